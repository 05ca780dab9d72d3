// Prints the cost of the host's passes over a body on its way in (the clean-up with its line-end rule, and the
// splitting of a page) for bodies of shapes that once cost the square of their size, elements nested thousands deep
// among them, at three sizes each: the time grows as the size does.
//
// Usage: bench_entrypasses [rounds, 3] [words the names of the shapes to time hold, all]
#include "PageText.h"
#include "ZiziruduEditorEntry.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <functional>

#include "BenchSupport.h"

namespace {

using Bench::timeMs;

QString repeated(const QString& unit, qsizetype bytes) {
    QString text;
    text.reserve(bytes + unit.size());
    while (text.size() < bytes) {
        text += unit;
    }
    return text;
}

// Elements opened one inside the other, then all closed: about the given size.
QString nested(const QString& open, const QString& close, qsizetype bytes) {
    const qsizetype depth = bytes / (open.size() + close.size()) + 1;
    return repeated(open, depth * open.size()) + QStringLiteral("deep words") + repeated(close, depth * close.size());
}

struct Shape {
    const char* name;
    std::function<QString(qsizetype)> make;
};

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 3;
    const QString only = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    const Shape shapes[] = {
        {"comments closed by --!>", [](qsizetype n) { return repeated(QStringLiteral("<!-- a --!><p>b</p>"), n); }},
        {"unclosed pre, line ends",
         [](qsizetype n) { return QStringLiteral("<pre>") + repeated(QStringLiteral("line\n"), n); }},
        {"unclosed pres, line ends", [](qsizetype n) { return repeated(QStringLiteral("<pre>a\nb\n"), n); }},
        {"pre- elements, line ends", [](qsizetype n) { return repeated(QStringLiteral("<pre-x>a\n</pre-x>"), n); }},
        {"xmp texts", [](qsizetype n) { return repeated(QStringLiteral("<xmp><b>a\n</b></xmp>"), n); }},
        {"quotes, lists, tables nested",
         [](qsizetype n) {
             return nested(QStringLiteral("<blockquote><ul><li><table><tr><td><p><i>w "),
                           QStringLiteral("</i></p></td></tr></table></li></ul></blockquote>"), n);
         }},
        {"list items nested",
         [](qsizetype n) { return nested(QStringLiteral("<ul><li>"), QStringLiteral("</li></ul>"), n); }},
        {"divisions, spans, bolds nested",
         [](qsizetype n) { return nested(QStringLiteral("<div><span><b>"), QStringLiteral("</b></span></div>"), n); }},
        {"unclosed items and lists", [](qsizetype n) { return repeated(QStringLiteral("<li>item<ul>"), n); }},
        {"italic left open, divisions", [](qsizetype n) { return repeated(QStringLiteral("<i>t<div>"), n); }},
        {"small tables in a row",
         [](qsizetype n) { return repeated(QStringLiteral("<table><tr><td>a</td><td>b</td></tr></table>"), n); }},
    };
    const qsizetype sizes[] = {1024 * 1024, 4 * 1024 * 1024, 16 * 1024 * 1024};
    std::printf("ms, median of %d\n%-28s %12s %12s %12s\n", rounds, "body", "clean", "divide", "size");
    for (const Shape& shape : shapes) {
        if (!QLatin1String(shape.name).contains(only)) {
            continue;
        }
        for (const qsizetype size : sizes) {
            const QString body = shape.make(size);
            const QString page = QStringLiteral("<html><head><title>t</title></head><body>") + body;
            std::vector<double> clean, divide;
            for (int i = 0; i < rounds; ++i) {
                clean.push_back(timeMs([&] { ZiziruduEditorEntry::Clean(body); }));
                divide.push_back(timeMs([&] { PageText::Divide(page); }));
            }
            std::printf("%-28s %12.1f %12.1f %10lld KB\n", shape.name, Bench::median(clean), Bench::median(divide),
                        static_cast<long long>(size / 1024));
        }
    }
    return 0;
}
