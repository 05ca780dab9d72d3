// A page goes through the window and comes back as it went in: opened, shown in the code view and back three times
// without an edit, saved, opened again and saved again. The body after each step is the body the first opening
// made, the title and the style sheet come back, and both saves are the same text. Nothing of the editor's own (its
// page's address, its marks of the moment, its placeholder characters, its records on pictures) reaches a saved page.
// A reader of the saved page, in the engine itself, reads the words the page had in their order, and every in-page
// link that found its place in the page still finds it. The pages include a corpus written in the shapes that
// documentation generators and people write (pages/corpus).
#include "App.h"
#include "PageText.h"
#include "PreviewPage.h"
#include "WindowFixture.h"
#include "kqButton.h"
#include "kqToggle.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <utility>

namespace {

QByteArray readBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString readText(const QString& path) {
    return QString::fromUtf8(readBytes(path));
}

QByteArray pageFile(const QString& name) {
    return readBytes(QStringLiteral(LUMIVRA_TEST_PAGES "/") + name);
}

// What a reader reads of a page file, as the engine lays it out: the body's text with every run of blanks made one
// space (media and frames have none), and the in-page links that find their place, by id or by an anchor's name.
struct Reading {
    bool answered = false;
    QString words;
    QStringList linksFound;
};

Reading read(const QString& path) {
    static const QString expression = QStringLiteral(
        "JSON.stringify((function() {"
        "  var finds = function(n) {"
        "    return n !== '' && (document.getElementById(n) !== null ||"
        "      Array.prototype.some.call(document.getElementsByName(n), function(e) { return e.localName === 'a'; }));"
        "  };"
        "  var found = [];"
        "  document.querySelectorAll('a[href^=\"#\"]').forEach(function(a) {"
        "    var name = a.getAttribute('href').slice(1), decoded = name;"
        "    try { decoded = decodeURIComponent(name); } catch (e) {}"
        "    if (finds(name) || finds(decoded)) found.push(a.getAttribute('href'));"
        "  });"
        // A text field shows its text to the reader, though innerText leaves it out.
        "  document.querySelectorAll('textarea').forEach(function(t) {"
        "    t.replaceWith(document.createTextNode(' ' + t.value + ' '));"
        "  });"
        "  return { words: document.body.innerText.replace(/\\s+/g, ' ').trim(), found: found };"
        "})())");
    const QJsonObject answer =
        QJsonDocument::fromJson(WebTest::evaluateInFile(path, expression).toString().toUtf8()).object();
    Reading reading{answer.contains(QLatin1String("words")), answer.value(QLatin1String("words")).toString(), {}};
    for (const QJsonValue& link : answer.value(QLatin1String("found")).toArray()) {
        reading.linksFound << link.toString();
    }
    return reading;
}

// Where two texts part, with some text on each side: short enough to read in a failure, long enough to see why.
QString firstDifference(const QString& was, const QString& now) {
    qsizetype at = 0;
    while (at < was.size() && at < now.size() && was.at(at) == now.at(at)) {
        ++at;
    }
    const qsizetype from = std::max<qsizetype>(0, at - 60);
    return QStringLiteral("part at %1 (of %2 and %3):\n    was: ...%4\n    now: ...%5")
        .arg(at)
        .arg(was.size())
        .arg(now.size())
        .arg(was.mid(from, at - from + 100), now.mid(from, at - from + 100));
}

// The links of the first reading that the second does not find, in the page's order.
QStringList lost(QStringList was, const QStringList& now) {
    for (const QString& link : now) {
        was.removeOne(link);
    }
    return was;
}

} // namespace

class TestWindowMainRoundTrip : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    // First, while the window is as it starts.
    void aFreshPageSavedOpenedAndSavedIsTheSameText();
    void aPageComesBackAsItWentIn_data();
    void aPageComesBackAsItWentIn() { comesBackAsItWentIn(); }
    // Run apart from those above (tests/app/CMakeLists.txt names the functions of each run).
    // Run apart (tests/app/CMakeLists.txt): the pages of documentation generators, and the other programs' pages.
    void aGeneratedDocumentationPageComesBackAsItWentIn_data() { addCorpus(true); }
    void aGeneratedDocumentationPageComesBackAsItWentIn() { comesBackAsItWentIn(); }
    void aPageFromAnotherProgramComesBackAsItWentIn_data() { addCorpus(false); }
    void aPageFromAnotherProgramComesBackAsItWentIn() { comesBackAsItWentIn(); }

private:
    static void addColumns();
    static void addCorpus(bool generatedDocumentation);
    void comesBackAsItWentIn();
    void open(const QString& path);
    QString save(const QString& name);
    void clickFirstLink();

    WindowFixture f;
    QTemporaryDir dir;
};

void TestWindowMainRoundTrip::initTestCase() {
    QVERIFY(dir.isValid());
    QVERIFY(f.open());
}

void TestWindowMainRoundTrip::init() {
    // A case that failed half-way leaves no question behind for the next one.
    *f.dialogs = ScriptedDialogs();
    f.dialogs->saveAnswers = {DocumentDialogs::SaveAnswer::DontSave};
    // Each page starts from the style sheet of a new window, which a page without one of its own keeps.
    QMetaObject::invokeMethod(f.window->kqButton_ResetCSS, "Action");
    if (f.window->ZiziruduEditor1->View() == ZiziruduEditor::Views::Code) {
        f.window->ZiziruduEditor1->setView(ZiziruduEditor::Views::Visual);
        QTRY_VERIFY_WITH_TIMEOUT(f.window->kqButton_Open->isEnabled(), 20000);
    }
}

void TestWindowMainRoundTrip::open(const QString& path) {
    Window_Main& w = *f.window;
    f.dialogs->menuChoices = {QStringLiteral("From File")};
    f.dialogs->openFiles = {path};
    QMetaObject::invokeMethod(w.kqButton_Open, "Action");
    QCOMPARE(w.LastFile, path);
    // What the library does with the new body a moment after it is done.
    QVERIFY(WebTest::pageCaughtUp(w.ZiziruduEditor1, WindowFixture::BodyReportDueMs));
}

QString TestWindowMainRoundTrip::save(const QString& name) {
    Window_Main& w = *f.window;
    const QString path = dir.filePath(name);
    QFile::remove(path);
    f.dialogs->menuChoices = {QStringLiteral("To File")};
    f.dialogs->saveFiles = {path};
    w.kqButton_Save->setPressed(true); // a push button's press by code is a click
    QMetaObject::invokeMethod(w.kqButton_Save, "Action");
    return readText(path);
}

// The user clicks the body's first link, as a person does before editing it: the library marks it for the moment.
void TestWindowMainRoundTrip::clickFirstLink() {
    ZiziruduEditor* editor = f.window->ZiziruduEditor1;
    const QVariantList rect =
        editor
            ->ExecuteJavaScriptSync(
                QStringLiteral("(function() { var a = editor.getContext().element.wysiwyg.querySelector('a');"
                               " a.scrollIntoView(); var r = a.getBoundingClientRect(); return [r.left + r.width / 2, "
                               "r.top + r.height / 2]; })()"))
            .value_or(QVariant())
            .toList();
    QCOMPARE(rect.size(), 2);
    // In its middle: a click at its left edge puts the caret before the link, which the library leaves unmarked.
    QWidget* target = editor->focusProxy() ? editor->focusProxy() : editor;
    QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(int(rect[0].toDouble()), int(rect[1].toDouble())));
    QTRY_VERIFY(editor
                    ->ExecuteJavaScriptSync(QStringLiteral(
                        "editor.getContext().element.wysiwyg.querySelector('a').classList.contains('on')"))
                    .value_or(false)
                    .toBool());
}

// The page as the window starts (the default style sheet, which ends in a line end, no title, the starting body),
// with the page template switched on, saved, opened again and saved again: the second file is the first, byte for
// byte.
void TestWindowMainRoundTrip::aFreshPageSavedOpenedAndSavedIsTheSameText() {
    Window_Main& w = *f.window;
    QCOMPARE(w.ZiziruduSyntaxEditor_CSS->Text(), Window_Main::DefaultPageCSS());
    QVERIFY(!w.kqToggle1->Value());
    w.kqToggle1->setValue(true);
    const QString first = save(QStringLiteral("fresh-first.html"));
    QVERIFY2(first.contains(QStringLiteral("/* Default Page CSS */")), qPrintable(first));
    open(dir.filePath(QStringLiteral("fresh-first.html")));
    QCOMPARE(save(QStringLiteral("fresh-second.html")), first);
    const auto bytes = [this](const char* name) {
        QFile file(dir.filePath(QLatin1String(name)));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    QCOMPARE(bytes("fresh-second.html"), bytes("fresh-first.html"));
}

void TestWindowMainRoundTrip::addColumns() {
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<QString>("title");      // typed after opening, when not empty
    QTest::addColumn<QString>("styleSheet"); // typed after opening, when not empty
    QTest::addColumn<bool>("clickALink");
    QTest::addColumn<QStringList>("kept");  // texts the first save holds, in this order
    QTest::addColumn<QString>("opened");    // the body the first opening makes, when not empty
    QTest::addColumn<QStringList>("shown"); // the title and the style sheet the first opening shows, when given
}

void TestWindowMainRoundTrip::aPageComesBackAsItWentIn_data() {
    addColumns();
    const auto page = [](const QString& head, const QString& body) {
        return (QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n") + head +
                QStringLiteral("\n</head>\n<body>\n") + body + QStringLiteral("\n</body>\n</html>\n"))
            .toUtf8();
    };
    const QString head = QStringLiteral("<title>Case</title>\n<style>p { margin: 0; }</style>");
    QTest::newRow("preformatted line breaks")
        << page(head, QStringLiteral("<pre>first\nsecond\n\nfourth</pre>")) << QString() << QString() << false
        << QStringList{QStringLiteral("first<br>second<br><br>fourth")}
        << QStringLiteral("<pre>first<br>second<br><br>fourth</pre>") << QStringList();
    QTest::newRow("preformatted lines starting with inline elements")
        << page(head, QStringLiteral("<pre>a\n    <span>b</span>\n\t<code>c</code> d</pre>")) << QString() << QString()
        << false << QStringList{QStringLiteral("    <span>b</span>"), QStringLiteral("\t<code>c</code> d")} << QString()
        << QStringList();
    QTest::newRow("loose body text") << page(head, QStringLiteral("one <code>two</code> three <b>four</b> five"))
                                     << QString() << QString() << false
                                     << QStringList{QStringLiteral(
                                            "one <code>two</code> three <strong>four</strong> five")}
                                     << QStringLiteral("<p>one <code>two</code> three <strong>four</strong> five</p>")
                                     << QStringList();
    QTest::newRow("picture between words")
        << page(head, QStringLiteral("<p>before <img src=\"https://example.org/a.png\" alt=\"a\"> after</p>"))
        << QString() << QString() << false
        << QStringList{QStringLiteral("before"), QStringLiteral("<img"), QStringLiteral("after")} << QString()
        << QStringList();
    QTest::newRow("linked picture")
        << page(head, QStringLiteral("<p><a href=\"#z\"><img src=\"https://example.org/a.png\" alt=\"z\"></a></p>"))
        << QString() << QString() << false << QStringList{QStringLiteral("href=\"#z\"")} << QString() << QStringList();
    // A picture, frame, video or sound keeps its place between the words of its list item, cell or paragraph, and
    // the list its items.
    QTest::newRow("pictures in list items")
        << page(head,
                QStringLiteral("<ol><li><img src=\"https://example.org/a.png\" alt=\"a\"></li>"
                               "<li>one <img src=\"https://example.org/b.png\" alt=\"b\"> two</li>"
                               "<li><p>three <img src=\"https://example.org/c.png\" alt=\"c\"> four</p></li></ol>"))
        << QString() << QString() << false
        << QStringList{QStringLiteral("<ol><li>"),
                       QStringLiteral("alt=\"a\""),
                       QStringLiteral("</li><li>one"),
                       QStringLiteral("alt=\"b\""),
                       QStringLiteral("two</li><li><p>three"),
                       QStringLiteral("alt=\"c\""),
                       QStringLiteral("four</p></li></ol>")}
        << QString() << QStringList();
    QTest::newRow("picture between words in a table cell")
        << page(head, QStringLiteral("<table><tbody><tr><td>one <img src=\"https://example.org/d.png\" alt=\"d\"> "
                                     "two</td><td>x</td></tr></tbody></table>"))
        << QString() << QString() << false
        << QStringList{QStringLiteral("<td><div>one"), QStringLiteral("alt=\"d\""), QStringLiteral("two</div></td>")}
        << QString() << QStringList();
    QTest::newRow("video, frame and sound between words")
        << page(head, QStringLiteral("<p>watch <video src=\"https://example.org/v.mp4\"></video> now</p>"
                                     "<ul><li>see <iframe src=\"https://example.org/f.html\"></iframe> here</li></ul>"
                                     "<table><tbody><tr><td>hear <audio src=\"https://example.org/s.mp3\"></audio> "
                                     "this</td></tr></tbody></table>"))
        << QString() << QString() << false
        << QStringList{QStringLiteral("watch"),   QStringLiteral("<video"),  QStringLiteral("now"),
                       QStringLiteral("<li>see"), QStringLiteral("<iframe"), QStringLiteral("here</li>"),
                       QStringLiteral("hear"),    QStringLiteral("<audio"),  QStringLiteral("this")}
        << QString() << QStringList();
    QTest::newRow("video and frame sized by attributes")
        << page(head,
                QStringLiteral("<p><video src=\"https://example.org/v.mp4\" width=\"200\" height=\"100\"></video></p>"
                               "<p><iframe src=\"https://example.org/f.html\" width=\"200\" height=\"100\">"
                               "</iframe></p>"))
        << QString() << QString() << false
        << QStringList{QStringLiteral("<video"), QStringLiteral("width: 200px; height: 100px"),
                       QStringLiteral("<iframe"), QStringLiteral("width: 200px; height: 100px")}
        << QString() << QStringList();
    QTest::newRow("clicked link") << page(head, QStringLiteral("<p>go <a href=\"next.html\">on</a> now</p>"))
                                  << QString() << QString() << true
                                  << QStringList{QStringLiteral("<a href=\"next.html\">on</a>")} << QString()
                                  << QStringList();
    QTest::newRow("title with & < </title>")
        << page(head, QStringLiteral("<p>body</p>")) << QStringLiteral("Fish & chips < </title> & more") << QString()
        << false << QStringList() << QString() << QStringList();
    QTest::newRow("style sheet with </style> in a comment")
        << page(head, QStringLiteral("<p>body</p>")) << QString()
        << QStringLiteral("/* ends with </style> here */\np { color: red; }") << false << QStringList() << QString()
        << QStringList();
    QTest::newRow("DocBook-style tags, real")
        << pageFile(QStringLiteral("docbook.html")) << QString() << QString() << false
        << QStringList{QStringLiteral("<title>Chapter 2. Installing the tools</title>"),
                       QStringLiteral(".programlisting { background: #eee; }")}
        << QString() << QStringList();
    QTest::newRow("body tag with attributes")
        << QByteArray("<html><head><title>Styled</title></head><body class=\"home\" id=\"top\">\n<p>Hello</p>\n"
                      "</body></html>")
        << QString() << QString() << false << QStringList{QStringLiteral("<title>Styled</title>")}
        << QStringLiteral("<p>Hello</p>") << QStringList();
    QTest::newRow("tutorial page") << pageFile(QStringLiteral("tutorial.html")) << QString() << QString() << false
                                   << QStringList{QStringLiteral("        std::cout &lt;&lt; line")} << QString()
                                   << QStringList();
    QTest::newRow("notes written straight into the body")
        << pageFile(QStringLiteral("notes.html")) << QString() << QString() << true
        << QStringList{QStringLiteral("<title>Notes &amp; links</title>")} << QString() << QStringList();
    QTest::newRow("DocBook-style tags, short")
        << QByteArray("<HTML\n><HEAD\n><TITLE\n>Guide</TITLE\n><STYLE\nTYPE=\"text/css\"\n>h1 { color: teal; }"
                      "</STYLE\n></HEAD\n><BODY\nCLASS=\"book\"\n><P\n>Chapter</P\n></BODY\n></HTML\n>")
        << QString() << QString() << false << QStringList() << QStringLiteral("<p>Chapter</p>")
        << QStringList{QStringLiteral("Guide"), QStringLiteral("h1 { color: teal; }")};
    QTest::newRow("title with references and markup")
        << QByteArray("<html><head><title>Tom &amp; Jerry &lt;/title&gt; &lt;b&gt; &#233;</title><style>b{}</style>"
                      "</head><body><p>Cartoon</p></body></html>")
        << QString() << QString() << false << QStringList() << QStringLiteral("<p>Cartoon</p>")
        << QStringList{QString::fromUtf8("Tom & Jerry </title> <b> \u00e9"), QStringLiteral("b{}")};
    QTest::newRow("end tags of the style sheet in its comment and a string")
        << page(head, QStringLiteral("<p>Styled</p>")) << QStringLiteral("S </title> & <b>")
        << QStringLiteral("/* </style> comes </STYLE > here */ p::after { content: \"</style><script>x()</script>\"; }")
        << false << QStringList() << QString() << QStringList();
    QTest::newRow("end tags written by another program")
        << QByteArray("<html><head><title>E</title ><style>p { color: red; }</style/><script>x()</script></style>"
                      "</head><body><p>Ended</p></body ></html>")
        << QString() << QString() << false << QStringList() << QStringLiteral("<p>Ended</p>")
        << QStringList{QStringLiteral("E"), QStringLiteral("p { color: red; }")};
    // A rule that starts the body, where the caret stands after opening when a table follows it: the library marks it
    // as selected for the moment, which is the editor's and not the page's.
    QTest::newRow("a rule first") << page(head, QStringLiteral("<hr><table><tbody><tr><td>a</td></tr></tbody></table>"))
                                  << QString() << QString() << false << QStringList{QStringLiteral("<hr><table>")}
                                  << QString() << QStringList();
    // Figures as documentation generators write them: a division named by an id, a picture first in it, then its
    // caption; the page's links lead to the division. So do they with a frame, a video, a sound or a table first.
    QTest::newRow("divisions named by ids, a picture, frame, video, sound or table first")
        << page(head,
                QStringLiteral(
                    "<div id=\"f1\"><img src=\"https://example.org/logo.png\"><p>Cap <a href=\"#f1\">P</a></p></div>"
                    "<div class=\"figure\" id=\"id3\"><img src=\"https://example.org/a.png\"><p class=\"caption\">"
                    "<span class=\"caption-text\">Cap</span></p></div>"
                    "<div id=\"f2\"><iframe src=\"https://example.org/f.html\"></iframe><p>Frame</p></div>"
                    "<div id=\"f3\"><video src=\"https://example.org/v.mp4\"></video><p>Video</p></div>"
                    "<div id=\"f4\"><audio src=\"https://example.org/s.mp3\"></audio><p>Sound</p></div>"
                    "<div id=\"f5\"><table><tbody><tr><td>cell</td></tr></tbody></table><p>Table</p></div>"
                    "<p><a href=\"#id3\">3</a> <a href=\"#f2\">2</a> <a href=\"#f3\">3</a> <a href=\"#f4\">4</a> "
                    "<a href=\"#f5\">5</a></p>"))
        << QString() << QString() << false << QStringList() << QString() << QStringList();
    // A figure of a documentation generator, its tags on lines of their own: the blank beside the picture makes no
    // line of its own to hold the figure's id, which goes to its caption.
    QTest::newRow("a figure with an id, its tags on lines of their own")
        << page(head, QStringLiteral("<figure id=\"id4\">\n<img src=\"https://example.org/b.png\" alt=\"b\">\n"
                                     "<figcaption>\n<p>Cap</p>\n</figcaption>\n</figure><p><a href=\"#id4\">4</a></p>"))
        << QString() << QString() << false << QStringList{QStringLiteral("</figure></div><p id=\"id4\">Cap</p>")}
        << QString() << QStringList();
    // Shapes whose first save the next opening read otherwise: a numbered list's start and a division between its
    // items, line ends written as references in words, blanks around an element that goes, a six-digit escape typed
    // into the style sheet.
    QTest::newRow("list numbers, line ends as references, blanks around a dropped element, a six-digit escape")
        << page(head, QStringLiteral("<ol start=\"2\"><li>two</li><div>note</div><li>three</li></ol>\n"
                                     "<p>one&#10;two&NewLine;three</p>\n<a href=\"#m\">Brand</a>\n    <button>\n"
                                     "<span></span></button>\n\n    <div id=\"m\">Menu</div>"))
        << QString() << QStringLiteral(".a::after { content: '</\\000073tyle>'; }") << false
        << QStringList{QStringLiteral("</\\73 tyle>"),
                       QStringLiteral("<ol start=\"2\"><li>two<br>note</li><li>three</li></ol>"),
                       QStringLiteral("<p>one two three</p>")}
        << QString() << QStringList();
}

// Whole pages as generators and people write them, opened as they lie on disk.
void TestWindowMainRoundTrip::addCorpus(bool generatedDocumentation) {
    addColumns();
    // The pages of documentation generators come first, up to the man page.
    const std::pair<const char*, const char*> corpus[] = {
        {"docbook-book.html", "DocBook book: contents as a definition list, <a name> anchors, a table's title"},
        {"docbook-chapter.html", "DocBook chapter: sections, <a name>, literals, notes, a numbered list"},
        {"texinfo-node.html", "texinfo node: <a name> and <a id> anchors, a menu table, node headers, option list"},
        {"texinfo-minitoc.html", "texinfo node, newer: section ids, a mini contents list, definition blocks"},
        {"sphinx-api.html", "Sphinx: section ids, function and class definitions, admonitions, a contents tree"},
        {"docutils-article.html", "docutils: field list, contents with back links, footnote table, literal block"},
        {"pandoc.html", "pandoc: heading ids, footnotes with back links, a definition list, a table with a caption"},
        {"markdown-github.html", "Markdown, GitHub style: heading anchors, a task list, an aligned table"},
        {"asciidoc.html", "AsciiDoc: sect1 blocks, a dlist, an admonition table, a callout list"},
        {"gtkdoc.html", "gtk-doc: refsect blocks, <a name> anchors, a name with a blank, function tables"},
        {"manpage.html", "man page: <a name> in headings, a name with a blank, an option table"},
        {"handwritten-old.html", "old hand-written page: capitals, <a name> around and inside headings, open <p>"},
        {"notes-pictures.html", "notes: pictures in list items, in table cells and amid words, with sizes"},
        {"media.html", "media amid words: video, audio and frames in paragraphs, list items and cells"},
        {"faq-options.html", "definition lists: questions, options with several terms, exit codes"},
        {"captions-figures.html", "captions: tables with captions, figures with figure captions"},
        {"details.html", "details and summary, open and closed"},
        {"comments.html", "comments in every form, conditional ones included, around and inside the body"},
        {"pre-code.html", "preformatted code with tabs, references, and > inside attribute values"},
        {"nested-lists.html", "lists nested four deep, mixed kinds, paragraphs in items"},
        {"loose-text.html", "only loose text in the body"},
        {"entities-utf8.html", "character references and non-ASCII text in UTF-8"},
        {"windows-1252.html", "a page in Windows-1252"},
        {"svg-diagrams.html", "syntax diagrams and an icon drawn in inline SVG, with labels"},
        {"pre-in-list.html", "preformatted blocks standing in lists and in their items"},
        {"docbook-table-para.html", "DocBook paragraphs ended by a stray end tag after their table"},
        {"faq-quotes-examples.html",
         "FAQ: quotations of words and inline elements, xmp and textarea examples, a space and words after a table"},
    };
    bool documentation = true;
    for (const auto& [file, name] : corpus) {
        if (documentation == generatedDocumentation) {
            const QByteArray bytes = pageFile(QStringLiteral("corpus/") + QLatin1String(file));
            QTest::newRow(name) << bytes << QString() << QString() << false << QStringList() << QString()
                                << QStringList();
        }
        documentation = documentation && QLatin1String(file) != QLatin1String("manpage.html");
    }
    if (generatedDocumentation) {
        return;
    }
    // A manual by hand: each term and definition on a line of its own, a table's caption before its table, and every
    // target of the page's own links kept where it stood.
    QTest::newRow("manual with definition lists, anchors and a caption")
        << pageFile("manual.html") << QString() << QString() << false
        << QStringList{QStringLiteral("<h2 id=\"ch1\">1. Introduction</h2>"),
                       QStringLiteral("<h3 id=\"users\">1.1. Users and Groups</h3>"),
                       QStringLiteral("<p>Table 1. Groups</p><table>"),
                       QStringLiteral("<p id=\"q-start\">How do I start?</p>"),
                       QStringLiteral("<p>Run <code>tools</code>.</p>"),
                       QStringLiteral("<p id=\"q-stop\">How do I stop?</p>"),
                       QStringLiteral("<p>Press Q.</p>")}
        << QString() << QStringList();
}

void TestWindowMainRoundTrip::comesBackAsItWentIn() {
    QFETCH(QByteArray, page);
    QFETCH(QString, title);
    QFETCH(QString, styleSheet);
    QFETCH(bool, clickALink);
    QFETCH(QStringList, kept);
    QFETCH(QString, opened);
    QFETCH(QStringList, shown);
    QVERIFY(!page.isEmpty());
    Window_Main& w = *f.window;
    ZiziruduEditor* editor = w.ZiziruduEditor1;
    // What differs is gathered, each told where it is found and all named at the end, so that one failing row tells
    // all that went wrong with its page.
    QStringList differences;
    const auto tell = [&differences](const QString& what, const QString& how) {
        differences << what;
        qWarning().noquote() << what + QStringLiteral(": ") + how;
    };
    const auto differ = [&tell](const QString& what, const QString& was, const QString& now) {
        if (was != now) {
            tell(what, firstDifference(was, now));
        }
        return was != now;
    };

    const QString source = dir.filePath(QStringLiteral("source.html"));
    QVERIFY(WebTest::writeFile(source, page));
    open(source);
    if (!title.isEmpty()) {
        w.TextField_Title->setText(title);
    }
    if (!styleSheet.isEmpty()) {
        w.ZiziruduSyntaxEditor_CSS->setText(styleSheet);
        QVERIFY(WindowFixture::styleSheetStepsFiled(w.ZiziruduSyntaxEditor_CSS));
    }
    if (clickALink) {
        clickFirstLink();
    }
    const QString body = editor->HTML();
    const QString openedTitle = w.TextField_Title->text();
    const QString openedStyleSheet = w.ZiziruduSyntaxEditor_CSS->Text();
    QVERIFY(!body.isEmpty());
    if (!opened.isEmpty()) {
        QCOMPARE(body, opened);
    }
    if (!shown.isEmpty()) {
        QCOMPARE(openedTitle, shown.at(0));
        QCOMPARE(openedStyleSheet, shown.at(1));
    }

    for (int trip = 1; trip <= 3; ++trip) {
        editor->setView(ZiziruduEditor::Views::Code);
        QTRY_VERIFY_WITH_TIMEOUT(!w.kqButton_Open->isEnabled(), 20000);
        // Edited, so the body is made again from the code view's text.
        WebTest::editCodeView(editor);
        editor->setView(ZiziruduEditor::Views::Visual);
        QTRY_VERIFY_WITH_TIMEOUT(w.kqButton_Open->isEnabled(), 20000);
        if (differ(QStringLiteral("body after %1 trips to the code view").arg(trip), body, editor->HTML())) {
            break;
        }
    }
    if (title.isEmpty() && styleSheet.isEmpty() && differences.isEmpty()) {
        // Showing the source changed nothing, so nothing asks to be saved.
        QVERIFY(WebTest::pageCaughtUp(editor, WindowFixture::BodyReportDueMs));
        QVERIFY(!w.htmlChanged());
    }

    const QString first = save(QStringLiteral("first.html"));
    QVERIFY(!first.isEmpty());
    qsizetype from = 0;
    for (const QString& text : kept) {
        from = first.indexOf(text, from);
        QVERIFY2(from >= 0, qPrintable(text + QStringLiteral(" is not in its place in\n") + first));
    }
    // A browser reads the saved page's title as the user has it, and one style element and no script in it.
    QCOMPARE(f.parsed(first, QStringLiteral("document.title")), openedTitle);
    QCOMPARE(f.parsed(first, QStringLiteral("document.querySelectorAll('style, script').length")), QStringLiteral("1"));
    // Nothing of the editor's own in the saved page, unless the page itself had it.
    const QString ownFolder = QFileInfo(editor->url().toLocalFile()).absolutePath();
    QVERIFY2(!first.contains(ownFolder) && !first.contains(QLatin1String("file:")), qPrintable(first));
    for (const QString& mark :
         {QStringLiteral("data-image-link"), QStringLiteral("class=\"on\""), QStringLiteral("\u200B"),
          QStringLiteral("data-index"), QStringLiteral("data-origin=\",\""), QStringLiteral("data-size=\",\""),
          QStringLiteral("frameborder"), QStringLiteral("allowfullscreen"), QStringLiteral("__se__float-none")}) {
        if (!QString::fromUtf8(page).contains(mark) && first.contains(mark)) {
            const qsizetype at = first.indexOf(mark);
            tell(mark + QStringLiteral(" saved"),
                 QStringLiteral("...") + first.mid(std::max<qsizetype>(0, at - 80), 160) + QStringLiteral("..."));
        }
    }
    // Nor the class the library gives a wrapper without an alignment, beside a page's own alignment.
    const QRegularExpressionMatch unaligned = QRegularExpression(QStringLiteral("__se__float-(?![a-z])")).match(first);
    if (unaligned.hasMatch()) {
        tell(QStringLiteral("an empty __se__float- saved"),
             first.mid(std::max<qsizetype>(0, unaligned.capturedStart() - 80), 160));
    }

    // The reader's words and the links that find their place, in the page as it came and as it was saved.
    const Reading original = read(source);
    const Reading saved = read(dir.filePath(QStringLiteral("first.html")));
    QVERIFY2(original.answered && saved.answered, "the engine did not read the pages");
    differ(QStringLiteral("words a reader reads"), original.words, saved.words);
    if (saved.linksFound.size() < original.linksFound.size()) {
        QStringList gone;
        QStringList targetGone;
        for (const QString& link : lost(original.linksFound, saved.linksFound)) {
            // A place is found by the address alone: when another link to it still finds it, this link went.
            (saved.linksFound.contains(link) ? gone : targetGone) << link;
        }
        tell(QStringLiteral("in-page links that lost their place"),
             QStringLiteral("their place is gone: ") + targetGone.join(QLatin1Char(' ')) +
                 QStringLiteral("\n    the link itself is gone: ") + gone.join(QLatin1Char(' ')));
    }

    open(dir.filePath(QStringLiteral("first.html")));
    differ(QStringLiteral("title opened from the saved page"), openedTitle, w.TextField_Title->text());
    // Saving writes the style sheet without the line ends at its ends, as opening reads it.
    differ(QStringLiteral("style sheet opened from the saved page"), PageText::Trim(openedStyleSheet),
           w.ZiziruduSyntaxEditor_CSS->Text());
    differ(QStringLiteral("body opened from the saved page"), body, editor->HTML());
    differ(QStringLiteral("second save"), first, save(QStringLiteral("second.html")));
    QVERIFY2(differences.isEmpty(),
             qPrintable(QStringLiteral("differs (told above): ") + differences.join(QStringLiteral("; "))));
}

int main(int argc, char* argv[]) {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    PreviewPage::RegisterScheme();
    App app(argc, argv);
    TestWindowMainRoundTrip test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_window_main_roundtrip.moc"
