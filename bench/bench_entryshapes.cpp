// Prints what the way in costs for the body shapes whose conversion used to grow faster than the body: runs of empty
// link targets, runs of empty sections with ids, sections and definition lists inside a division, pictures amid
// the words of one paragraph, an element with thousands of attributes, numbered lists with divisions between their
// items, a table of cells in Japanese, elements nested deep (divisions, spans and bolds; quotes, lists, tables and
// paragraphs; list items; items and lists left open), italic or bold type or spans left open before divisions, and
// many small tables one after another. Each shape is set into the rich text editor at
// three sizes, each twice the one before (of the nested shape, its depth), and timed until the body read back holds
// its last paragraph, whose size is printed too; in proportion to the body, each time and size is about twice the one
// before.
//
// Usage: bench_entryshapes [smallest count of repeated parts, 200] [bound for one body in s, 300] [words the names of
// the shapes to time hold, all]. The nested shapes show at depths of thousands, e.g. bench_entryshapes 2500 600 nested
#include "ZiziruduEditor.h"

#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <functional>

#include "BenchSupport.h"

using Bench::waitFor;

namespace {

// A 4 x 4 picture as a data address.
const char Picture[] =
    "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAQAAAAECAIAAAAmkwkpAAAAEElEQVR4nGNgYPiPhIjiAACOsw/"
    "xs6MvMwAAAABJRU5ErkJggg==";

struct Shape {
    const char* name;
    // The body of count repeated parts, without the closing paragraph.
    std::function<QString(int)> body;
};

QString repeated(int count, const std::function<QString(int)>& part) {
    QString text;
    for (int i = 0; i < count; ++i) {
        text += part(i);
    }
    return text;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    const int smallest = argc > 1 ? std::max(1, atoi(argv[1])) : 200;
    const int boundMs = (argc > 2 ? std::max(1, atoi(argv[2])) : 300) * 1000;
    const QString only = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();

    const Shape shapes[] = {
        {"empty link targets in a row",
         [](int n) {
             return QStringLiteral("<p>Index</p>") +
                    repeated(n, [](int i) { return QStringLiteral("<a name=\"index-%1\"></a>").arg(i); }) +
                    QStringLiteral("<p>Entry</p>");
         }},
        {"empty sections with ids in a row",
         [](int n) {
             return repeated(n, [](int i) { return QStringLiteral("<section id=\"s%1\"></section>").arg(i); }) +
                    QStringLiteral("<p>Text</p>");
         }},
        {"sections inside a division",
         [](int n) {
             return QStringLiteral("<div class=\"body\">") +
                    repeated(n,
                             [](int i) {
                                 return QStringLiteral(
                                            "<section id=\"s%1\"><h2>Part %1</h2><p>Words of part %1.</p></section>")
                                     .arg(i);
                             }) +
                    QStringLiteral("</div>");
         }},
        {"terms and definitions inside a division",
         [](int n) {
             return QStringLiteral("<div class=\"options\"><dl>") +
                    repeated(n,
                             [](int i) {
                                 return QStringLiteral("<dt><code>--option-%1</code></dt><dd>What option %1 does.</dd>")
                                     .arg(i);
                             }) +
                    QStringLiteral("</dl></div>");
         }},
        {"pictures amid the words of one paragraph",
         [](int n) {
             return QStringLiteral("<p>") +
                    repeated(n,
                             [](int i) {
                                 return QStringLiteral("word %1 <img src=\"%2\" alt=\"p\"> ")
                                     .arg(i)
                                     .arg(QLatin1String(Picture));
                             }) +
                    QStringLiteral("end</p>");
         }},
        // Fifty attributes for each part, so the sizes are those of the pages that showed it.
        {"many attributes on one paragraph",
         [](int n) {
             return QStringLiteral("<p id=\"many\"") +
                    repeated(n * 50, [](int i) { return QStringLiteral(" data-a%1=\"v\"").arg(i); }) +
                    QStringLiteral(">words</p>");
         }},
        {"numbered lists with divisions between their items",
         [](int n) {
             return repeated(n, [](int i) {
                 return QStringLiteral("<h3>Release %1</h3><ol>").arg(i) +
                        repeated(4,
                                 [i](int j) {
                                     return QStringLiteral("<li><p>Change %1.%2 of the <code>code</code>.</p></li>"
                                                           "<div class=\"note\"><p>Note on %1.%2.</p></div>")
                                         .arg(i)
                                         .arg(j);
                                 }) +
                        QStringLiteral("</ol>");
             });
         }},
        {"table cells of Japanese words",
         [](int n) {
             return QStringLiteral("<table>") +
                    repeated(n,
                             [](int i) {
                                 return QStringLiteral("<tr><td><kbd>C-%1</kbd></td><td>"
                                                       "\u30DA\u30FC\u30B8\u3092\u4E0B\u306B\u79FB\u52D5"
                                                       "\u3057\u307E\u3059 %1</td></tr>")
                                     .arg(i);
                             }) +
                    QStringLiteral("</table>");
         }},
        // Each part one level deeper: a division, a span and a bold, with the words at the bottom.
        {"divisions, spans and bolds nested deep",
         [](int n) {
             return repeated(n, [](int) { return QStringLiteral("<div><span><b>"); }) + QStringLiteral("deep words") +
                    repeated(n, [](int) { return QStringLiteral("</b></span></div>"); });
         }},
        // A quote holding a list holding a table whose cell holds a paragraph in italics, and so on down, a word at
        // each level.
        {"quotes, lists, tables and paragraphs nested deep",
         [](int n) {
             return repeated(n,
                             [](int i) {
                                 return QStringLiteral("<blockquote><ul><li><table><tr><td><p><i>w%1 ").arg(i % 10);
                             }) +
                    QStringLiteral("deep words") + repeated(n, [](int) {
                        return QStringLiteral("</i></p></td></tr></table></li></ul></blockquote>");
                    });
         }},
        {"list items nested deep",
         [](int n) {
             return repeated(n, [](int) { return QStringLiteral("<ul><li>"); }) + QStringLiteral("deep words") +
                    repeated(n, [](int) { return QStringLiteral("</li></ul>"); });
         }},
        // Each part an inline element left open before a division, as careless pages leave them: every division is
        // in all the elements opened before it.
        {"italic type left open before divisions",
         [](int n) { return repeated(n, [](int) { return QStringLiteral("<i>t<div>"); }); }},
        {"bold type left open before divisions",
         [](int n) { return repeated(n, [](int) { return QStringLiteral("<b>t<div>"); }); }},
        {"spans left open before divisions",
         [](int n) { return repeated(n, [](int) { return QStringLiteral("<span>t<div>"); }); }},
        // Twenty-five tables for each part, so the sizes are those of the pages that showed it (214 KB at 200).
        {"small tables one after another",
         [](int n) {
             return repeated(n * 25,
                             [](int) { return QStringLiteral("<table><tr><td>a</td><td>b</td></tr></table>"); });
         }},
        // Items and lists opened and never closed, as a page cut short leaves them.
        {"unclosed items and lists nested deep",
         [](int n) { return repeated(n, [](int i) { return QStringLiteral("<li>item %1<ul>").arg(i); }); }},
    };

    ZiziruduEditor editor;
    editor.resize(1000, 640);
    editor.setSyncTimeout(boundMs);
    bool ready = false;
    QObject::connect(&editor, &ZiziruduEditor::Ready, [&ready] { ready = true; });
    editor.show();
    if (!waitFor([&ready] { return ready; })) {
        std::fprintf(stderr, "the editor did not become ready\n");
        return 1;
    }
    const QString marker = QStringLiteral("closing paragraph");
    for (const Shape& shape : shapes) {
        if (!QLatin1String(shape.name).contains(only)) {
            continue;
        }
        std::printf("%s:", shape.name);
        // Set once untimed at the smallest size, so that the first figure holds no warming up of the page's scripts.
        editor.setHTML(shape.body(smallest) + QStringLiteral("<p>") + marker + QStringLiteral("</p>"));
        waitFor([&editor, &marker] { return editor.HTMLFromPage().value_or(QString()).contains(marker); }, boundMs);
        for (int count = smallest; count <= smallest * 4; count *= 2) {
            const QString html = shape.body(count) + QStringLiteral("<p>") + marker + QStringLiteral("</p>");
            editor.setHTML(QStringLiteral("<p>before</p>"));
            waitFor([&editor] { return editor.HTMLFromPage().value_or(QString()).contains(QLatin1String("before")); });
            QElapsedTimer timer;
            timer.start();
            editor.setHTML(html);
            QString body;
            const bool in = waitFor(
                [&editor, &marker, &body] {
                    body = editor.HTMLFromPage().value_or(QString());
                    return body.contains(marker);
                },
                boundMs);
            const double ms = timer.nsecsElapsed() / 1e6;
            if (!in) {
                std::printf("  %d parts (%lld KB): no body after %d s\n", count,
                            static_cast<long long>(html.size() / 1024), boundMs / 1000);
                break;
            }
            std::printf("  %d parts (%lld KB): %.0f ms, body %lld KB", count,
                        static_cast<long long>(html.size() / 1024), ms, static_cast<long long>(body.size() / 1024));
            std::fflush(stdout);
        }
        std::printf("\n");
    }
    return 0;
}
