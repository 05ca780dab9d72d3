// A page goes through the window and comes back as it went in: opened, shown in the code view and back three times
// without an edit, saved, opened again and saved again. The body after each step is the body the first opening
// made, the title and the style sheet come back, and both saves are the same text. Nothing of the editor's own (its
// page's address, its marks of the moment, its placeholder characters) reaches a saved page.
#include "App.h"
#include "PageText.h"
#include "PreviewPage.h"
#include "WindowFixture.h"
#include "kqButton.h"
#include "kqToggle.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

QString readText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QString pageFile(const char* name) {
    return readText(QStringLiteral(LUMIVRA_TEST_PAGES "/") + QLatin1String(name));
}

} // namespace

class TestWindowMainRoundTrip : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void aPageComesBackAsItWentIn_data();
    void aPageComesBackAsItWentIn();

private:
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
    WindowFixture::settle();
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
    const QVariantList rect = editor
                                  ->ExecuteJavaScriptSync(QStringLiteral(
                                      "(function() { var a = editor.getContext().element.wysiwyg.querySelector('a');"
                                      " a.scrollIntoView(); var r = a.getBoundingClientRect(); return [r.left + 2, "
                                      "r.top + r.height / 2]; })()"))
                                  .value_or(QVariant())
                                  .toList();
    QCOMPARE(rect.size(), 2);
    QWidget* target = editor->focusProxy() ? editor->focusProxy() : editor;
    QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(int(rect[0].toDouble()), int(rect[1].toDouble())));
    WindowFixture::settle(800);
}

void TestWindowMainRoundTrip::aPageComesBackAsItWentIn_data() {
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("title");      // typed after opening, when not empty
    QTest::addColumn<QString>("styleSheet"); // typed after opening, when not empty
    QTest::addColumn<bool>("clickALink");
    QTest::addColumn<QStringList>("kept");  // texts the first save holds, in this order
    QTest::addColumn<QString>("opened");    // the body the first opening makes, when not empty
    QTest::addColumn<QStringList>("shown"); // the title and the style sheet the first opening shows, when given

    const auto page = [](const QString& head, const QString& body) {
        return QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n") + head +
               QStringLiteral("\n</head>\n<body>\n") + body + QStringLiteral("\n</body>\n</html>\n");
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
        << pageFile("docbook.html") << QString() << QString() << false
        << QStringList{QStringLiteral("<title>Chapter 2. Installing the tools</title>"),
                       QStringLiteral(".programlisting { background: #eee; }")}
        << QString() << QStringList();
    QTest::newRow("body tag with attributes")
        << QStringLiteral("<html><head><title>Styled</title></head><body class=\"home\" id=\"top\">\n<p>Hello</p>\n"
                          "</body></html>")
        << QString() << QString() << false << QStringList{QStringLiteral("<title>Styled</title>")}
        << QStringLiteral("<p>Hello</p>") << QStringList();
    QTest::newRow("tutorial page") << pageFile("tutorial.html") << QString() << QString() << false
                                   << QStringList{QStringLiteral("        std::cout &lt;&lt; line")} << QString()
                                   << QStringList();
    QTest::newRow("notes written straight into the body")
        << pageFile("notes.html") << QString() << QString() << true
        << QStringList{QStringLiteral("<title>Notes &amp; links</title>")} << QString() << QStringList();
    QTest::newRow("DocBook-style tags, short")
        << QStringLiteral("<HTML\n><HEAD\n><TITLE\n>Guide</TITLE\n><STYLE\nTYPE=\"text/css\"\n>h1 { color: teal; }"
                          "</STYLE\n></HEAD\n><BODY\nCLASS=\"book\"\n><P\n>Chapter</P\n></BODY\n></HTML\n>")
        << QString() << QString() << false << QStringList() << QStringLiteral("<p>Chapter</p>")
        << QStringList{QStringLiteral("Guide"), QStringLiteral("h1 { color: teal; }")};
    QTest::newRow("title with references and markup")
        << QStringLiteral("<html><head><title>Tom &amp; Jerry &lt;/title&gt; &lt;b&gt; &#233;</title><style>b{}</style>"
                          "</head><body><p>Cartoon</p></body></html>")
        << QString() << QString() << false << QStringList() << QStringLiteral("<p>Cartoon</p>")
        << QStringList{QString::fromUtf8("Tom & Jerry </title> <b> \u00e9"), QStringLiteral("b{}")};
    QTest::newRow("end tags of the style sheet in its comment and a string")
        << page(head, QStringLiteral("<p>Styled</p>")) << QStringLiteral("S </title> & <b>")
        << QStringLiteral("/* </style> comes </STYLE > here */ p::after { content: \"</style><script>x()</script>\"; }")
        << false << QStringList() << QString() << QStringList();
    QTest::newRow("end tags written by another program")
        << QStringLiteral("<html><head><title>E</title ><style>p { color: red; }</style/><script>x()</script></style>"
                          "</head><body><p>Ended</p></body ></html>")
        << QString() << QString() << false << QStringList() << QStringLiteral("<p>Ended</p>")
        << QStringList{QStringLiteral("E"), QStringLiteral("p { color: red; }")};
}

void TestWindowMainRoundTrip::aPageComesBackAsItWentIn() {
    QFETCH(QString, page);
    QFETCH(QString, title);
    QFETCH(QString, styleSheet);
    QFETCH(bool, clickALink);
    QFETCH(QStringList, kept);
    QFETCH(QString, opened);
    QFETCH(QStringList, shown);
    QVERIFY(!page.isEmpty());
    Window_Main& w = *f.window;
    ZiziruduEditor* editor = w.ZiziruduEditor1;

    const QString source = dir.filePath(QStringLiteral("source.html"));
    {
        QFile file(source);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(page.toUtf8());
    }
    open(source);
    if (!title.isEmpty()) {
        w.TextField_Title->setText(title);
    }
    if (!styleSheet.isEmpty()) {
        w.ZiziruduSyntaxEditor_CSS->setText(styleSheet);
        WindowFixture::settle(300);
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
        editor->setView(ZiziruduEditor::Views::Visual);
        QTRY_VERIFY_WITH_TIMEOUT(w.kqButton_Open->isEnabled(), 20000);
        QCOMPARE(editor->HTML(), body);
    }
    if (title.isEmpty() && styleSheet.isEmpty()) {
        // Showing the source changed nothing, so nothing asks to be saved.
        WindowFixture::settle();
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
        if (!page.contains(mark)) {
            QVERIFY2(!first.contains(mark), qPrintable(mark + QStringLiteral(" in\n") + first));
        }
    }
    // Nor the class the library gives a wrapper without an alignment.
    QVERIFY2(!first.contains(QRegularExpression(QStringLiteral("__se__float-(?![a-z])"))), qPrintable(first));

    open(dir.filePath(QStringLiteral("first.html")));
    QCOMPARE(w.TextField_Title->text(), openedTitle);
    QCOMPARE(w.ZiziruduSyntaxEditor_CSS->Text(), openedStyleSheet);
    QCOMPARE(editor->HTML(), body);
    QCOMPARE(save(QStringLiteral("second.html")), first);
}

int main(int argc, char* argv[]) {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    PreviewPage::RegisterScheme();
    App app(argc, argv);
    TestWindowMainRoundTrip test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_window_main_roundtrip.moc"
