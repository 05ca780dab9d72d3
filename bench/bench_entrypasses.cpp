// Prints the cost of the host's passes over a body on its way in (the clean-up with its line-end rule, and the
// splitting of a page) for bodies of shapes that once cost the square of their size, at three sizes each: the time
// grows as the size does.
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

struct Shape {
    const char* name;
    std::function<QString(qsizetype)> make;
};

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 3;
    const Shape shapes[] = {
        {"comments closed by --!>", [](qsizetype n) { return repeated(QStringLiteral("<!-- a --!><p>b</p>"), n); }},
        {"unclosed pre, line ends",
         [](qsizetype n) { return QStringLiteral("<pre>") + repeated(QStringLiteral("line\n"), n); }},
        {"unclosed pres, line ends", [](qsizetype n) { return repeated(QStringLiteral("<pre>a\nb\n"), n); }},
        {"pre- elements, line ends", [](qsizetype n) { return repeated(QStringLiteral("<pre-x>a\n</pre-x>"), n); }},
        {"xmp texts", [](qsizetype n) { return repeated(QStringLiteral("<xmp><b>a\n</b></xmp>"), n); }},
    };
    const qsizetype sizes[] = {1024 * 1024, 4 * 1024 * 1024, 16 * 1024 * 1024};
    std::printf("ms, median of %d\n%-28s %12s %12s %12s\n", rounds, "body", "clean", "divide", "size");
    for (const Shape& shape : shapes) {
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
