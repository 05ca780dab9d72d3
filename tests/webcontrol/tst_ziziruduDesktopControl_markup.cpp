// The control's markup texts: file links (also in a real page), header and content parsing, caption icons.
#include "TestMain.h"
#include "WebTestHelpers.h"
#include "ZiziruduDesktopControl.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEngineSettings>

using Headers = QMap<QString, QString>;

// Reaches the control's protected and private markup operations.
struct ZiziruduDesktopControlMarkupAccess {
    // Each helper calls the control's operation without an instance, so these are static
    // operations and the tests here need no page except in pageLoadsLinkedFilesFromAwkwardPaths.
    static QString css(const QFileInfo& file) { return ZiziruduDesktopControl::AddCSSFile(file); }
    static QString js(const QFileInfo& file) { return ZiziruduDesktopControl::AddJSFile(file); }
    // The defaults give an empty picture at 16 by 16, so a caption-only case passes just its text;
    // only iconTagBecomesThePicture passes a real picture and sizes.
    static std::optional<QString> icon(const QString& caption, const QImage& picture = QImage(), qint64 width = 16,
                                       qint64 height = 16) {
        return ZiziruduDesktopControl::ParseForIcon(caption, picture, width, height);
    }
    static Headers headers(const QString& text) { return ZiziruduDesktopControl::ParseHeaders(text); }
    // The second text is passed along unchanged; parseContent calls this with a null and with an
    // unrelated text and expects the same result both times.
    static QString content(const QString& text, const QString& second) {
        return ZiziruduDesktopControl::ParseContent(text, second);
    }
};
using Access = ZiziruduDesktopControlMarkupAccess;

namespace {

// Returns true only when the file opens for writing and every byte is written, so a short write
// also counts as a failure.
bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A control whose header links a style sheet and a script from wherever the test put them.
class LinkingControl : public ZiziruduDesktopControl {
public:
    // Set by the test before the control is shown, because the header is only read when the page
    // is set up.
    QString header;

protected:
    QString SetupHeader() override { return header; }
    // The probe element's computed colour shows whether the linked style sheet was applied.
    QString SetupHTML() override { return QStringLiteral("<p id='probe'>x</p>"); }
};

// A 3 by 2 picture, transparent except an opaque red pixel at (0,0) and a half-transparent blue
// one at (2,1), so a PNG round trip checks both pixel position and alpha.
QImage testPicture() {
    QImage picture(3, 2, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    picture.setPixel(0, 0, qRgba(255, 0, 0, 255));
    picture.setPixel(2, 1, qRgba(0, 0, 255, 128));
    return picture;
}

} // namespace

class TestMarkup : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void linksGiveNothingWithoutAFile_data();
    void linksGiveNothingWithoutAFile();
    void linksOfAnExistingFile_data();
    void linksOfAnExistingFile();
    void pageLoadsLinkedFilesFromAwkwardPaths_data();
    void pageLoadsLinkedFilesFromAwkwardPaths();

    void parseHeaders_data();
    void parseHeaders();
    void parseContent_data();
    void parseContent();

    void parseForIcon_data();
    void parseForIcon();
    void iconTagBecomesThePicture_data();
    void iconTagBecomesThePicture();

private:
    // Holds the files made in initTestCase for the whole run; QTemporaryDir removes it when the
    // test object is destroyed.
    QTemporaryDir mDir;
};

// The folder named with an apostrophe, an ampersand and spaces is what the escaping and
// page-loading cases link to.
void TestMarkup::initTestCase() {
    QVERIFY(mDir.isValid());
    QVERIFY(QDir(mDir.path()).mkpath(QStringLiteral("folder")));
    QVERIFY(QDir(mDir.path()).mkpath(QStringLiteral("it's & co")));
    QVERIFY(writeFile(mDir.filePath(QStringLiteral("plain.css")), "p{}"));
    QVERIFY(writeFile(mDir.filePath(QStringLiteral("it's & co/style.css")), "#probe { color: rgb(1, 2, 3); }"));
    QVERIFY(writeFile(mDir.filePath(QStringLiteral("it's & co/script.js")), "window.linkedScript = 42;"));
}

// Three ways to have no file: a null path, a path that does not exist, and a path that is a
// folder.
void TestMarkup::linksGiveNothingWithoutAFile_data() {
    QTest::addColumn<QString>("path");
    QTest::newRow("no file") << QString();
    QTest::newRow("missing file") << mDir.filePath(QStringLiteral("missing.css"));
    QTest::newRow("folder") << mDir.filePath(QStringLiteral("folder"));
}

void TestMarkup::linksGiveNothingWithoutAFile() {
    QFETCH(QString, path);
    // A null path gives a default QFileInfo rather than one built from an empty string.
    const QFileInfo file = path.isNull() ? QFileInfo() : QFileInfo(path);
    QCOMPARE(Access::css(file), QString());
    QCOMPARE(Access::js(file), QString());
}

void TestMarkup::linksOfAnExistingFile_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("urlInAttribute");
    // FullyEncoded makes the expected URL percent-encoded, so in the second row the spaces become
    // %20 while the apostrophe and ampersand are left for the markup references.
    const QString base = QUrl::fromLocalFile(mDir.path()).toString(QUrl::FullyEncoded);
    QTest::newRow("plain name") << "plain.css" << base + "/plain.css";
    // An apostrophe would end the attribute and an ampersand start a reference: both are written as references.
    QTest::newRow("apostrophe and ampersand") << "it's & co/style.css" << base + "/it&#39;s%20&amp;%20co/style.css";
}

void TestMarkup::linksOfAnExistingFile() {
    QFETCH(QString, name);
    QFETCH(QString, urlInAttribute);
    const QFileInfo file(mDir.filePath(name));
    QCOMPARE(Access::css(file), "<link rel='stylesheet' href='" + urlInAttribute + "'>");
    QCOMPARE(Access::js(file), "<script src='" + urlInAttribute + "'></script>");
}

// The expected text is the probe's colour and window.linkedScript joined by a bar, as one query in
// pageLoadsLinkedFilesFromAwkwardPaths returns them.
void TestMarkup::pageLoadsLinkedFilesFromAwkwardPaths_data() {
    QTest::addColumn<bool>("fileAccess");
    QTest::addColumn<QString>("expected");
    // A page reads no local files unless its control allows it.
    QTest::newRow("local file access allowed") << true << "rgb(1, 2, 3)|42";
    QTest::newRow("as the control comes") << false << "rgb(0, 0, 0)|undefined";
}

void TestMarkup::pageLoadsLinkedFilesFromAwkwardPaths() {
    QFETCH(bool, fileAccess);
    QFETCH(QString, expected);
    LinkingControl control;
    if (fileAccess) {
        control.settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
    }
    // Both links point into the awkward folder, so the page only gets the colour and the 42 if the
    // escaped URLs resolve to the real files.
    control.header = Access::css(QFileInfo(mDir.filePath(QStringLiteral("it's & co/style.css")))) +
                     Access::js(QFileInfo(mDir.filePath(QStringLiteral("it's & co/script.js"))));
    control.resize(400, 300);
    control.show();
    QVERIFY(WebTest::waitForReady(&control));
    // One synchronous query reads both results, so a single comparison covers the style sheet and
    // the script.
    const std::optional<QString> answer = control.ExecuteJavaScriptSyncText(
        QStringLiteral("getComputedStyle(document.getElementById('probe')).color + '|' + window.linkedScript"));
    // A query with no answer becomes the text "no answer" and fails the comparison visibly instead
    // of comparing an empty optional.
    QCOMPARE(answer.value_or(QStringLiteral("no answer")), expected);
}

// The rows describe the rules the parser keeps: the first line is always skipped, each later line
// is split at its first ": " with the value ending at the next ": ", a line without ": " is a name
// with an empty value, and the first empty line after the first ends the headers; for example
// "first\nkey: a: b" gives key mapped to a.
void TestMarkup::parseHeaders_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<Headers>("expected");
    QTest::newRow("empty") << "" << Headers();
    QTest::newRow("one line") << "HTTP/1.1 200 OK" << Headers();
    QTest::newRow("headers, then content") << "HTTP/1.1 200 OK\nContent-Type: text/html\nX-Id: 7\n\nBody: not a header"
                                           << Headers{{"Content-Type", "text/html"}, {"X-Id", "7"}};
    QTest::newRow("colon without space is a name") << "first\nkey:value" << Headers{{"key:value", ""}};
    QTest::newRow("line ending in colon space") << "first\nkey: " << Headers{{"key", ""}};
    QTest::newRow("second colon space ends the value") << "first\nkey: a: b" << Headers{{"key", "a"}};
    QTest::newRow("leading colon space gives the empty name") << "first\n: value" << Headers{{"", "value"}};
    QTest::newRow("a line of spaces is a name") << "first\n   \nkey: v" << Headers{{"   ", ""}, {"key", "v"}};
    QTest::newRow("name and value kept as they stand") << "first\n Key :  V " << Headers{{" Key ", " V "}};
    QTest::newRow("first line with colon space is skipped") << "a: b\nc: d" << Headers{{"c", "d"}};
    QTest::newRow("empty first line is skipped") << "\nc: d" << Headers{{"c", "d"}};
    QTest::newRow("empty second line ends at once") << "first\n\nc: d" << Headers();
    QTest::newRow("later line of the same name wins") << "first\nk: 1\nk: 2" << Headers{{"k", "2"}};
    QTest::newRow("names keep their case") << "first\nK: 1\nk: 2" << Headers{{"K", "1"}, {"k", "2"}};
    QTest::newRow("CR LF line ends") << "first\r\nk: 1\r\nj: 2\r\n\r\nx: 3" << Headers{{"k", "1"}, {"j", "2"}};
    QTest::newRow("CR line ends") << "first\rk: 1\rj: 2\r\rx: 3" << Headers{{"k", "1"}, {"j", "2"}};
}

void TestMarkup::parseHeaders() {
    QFETCH(QString, text);
    QFETCH(Headers, expected);
    QCOMPARE(Access::headers(text), expected);
}

// The expected content is the block after the first empty line, up to the next empty line or the
// end, with its lines joined by a line feed; CR and CR LF endings give the same result as LF.
void TestMarkup::parseContent_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("second block alone") << "head\nh: 1\n\nline 1\nline 2\n\nthird"
                                        << "line 1\nline 2";
    QTest::newRow("content to the end") << "head\n\nbody"
                                        << "body";
    QTest::newRow("no empty line") << "head\nbody"
                                   << "";
    QTest::newRow("ends right after the empty line") << "head\n\n"
                                                     << "";
    QTest::newRow("three line feeds keep one") << "head\n\n\nbody"
                                               << "\nbody";
    QTest::newRow("four line feeds give nothing") << "head\n\n\n\nbody"
                                                  << "";
    QTest::newRow("CR LF line ends") << "head\r\nh: 1\r\n\r\nbody\r\nmore\r\n\r\nrest"
                                     << "body\nmore";
    QTest::newRow("CR line ends") << "head\r\rbody\r\rrest"
                                  << "body";
    QTest::newRow("empty") << ""
                           << "";
}

// Running each row with a null and with an arbitrary second text checks that the second argument
// does not change the result for these inputs.
void TestMarkup::parseContent() {
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(Access::content(text, QString()), expected);
    QCOMPARE(Access::content(text, QStringLiteral("anything\n\nat all")), expected);
}

// The rows show that text outside tags is HTML-encoded (é as &eacute;, a second space as &nbsp;, >
// as &gt;), other tags are copied as they stand, and a tag starting with fa becomes an i element
// with the tag's text as its class; a caption with no tag at all comes back unencoded.
void TestMarkup::parseForIcon_data() {
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("no tag comes back unencoded") << QString::fromUtf8("a > é  b") << QString::fromUtf8("a > é  b");
    QTest::newRow("lone < without tag comes back unchanged") << "a<b<c"
                                                             << "a<b<c";
    QTest::newRow("icon-font tag") << "Go <fa fa-home> now"
                                   << "Go <i class='fa fa-home'></i> now";
    QTest::newRow("bare fa tag") << "<fa>"
                                 << "<i class='fa'></i>";
    QTest::newRow("capitals kept") << "<FA FA-X>"
                                   << "<i class='FA FA-X'></i>";
    QTest::newRow("any name starting fa") << "<fab fa-github>"
                                          << "<i class='fab fa-github'></i>";
    QTest::newRow("line break stays in the class") << "<fa\nfa-x>"
                                                   << "<i class='fa\nfa-x'></i>";
    QTest::newRow("icon without picture is copied") << "<ICON> x"
                                                    << "<ICON> x";
    QTest::newRow("other tags copied byte for byte")
        << QString::fromUtf8("<b title=\"ü'\n\">é</b>") << QString::fromUtf8("<b title=\"ü'\n\">&eacute;</b>");
    QTest::newRow("text around tags is encoded")
        << QString::fromUtf8("é  <b>\"x\"</b> > ü") << "&eacute; &nbsp;<b>&quot;x&quot;</b> &gt; &uuml;";
    QTest::newRow("one character after the last tag") << "<b>x</b>y"
                                                      << "<b>x</b>y";
    QTest::newRow("adjacent tags") << "<fa a><fa b>"
                                   << "<i class='fa a'></i><i class='fa b'></i>";
    // As the page reads them: a "<" before a letter starts a tag whatever follows, a ">" in a quoted value stays in
    // its tag.
    QTest::newRow("< before a letter starts a tag") << "a<b</p>"
                                                    << "a<b</p>";
    QTest::newRow("a > in a quoted value") << "<b title=\"a>b\">é</b>"
                                           << "<b title=\"a>b\">&eacute;</b>";
}

void TestMarkup::parseForIcon() {
    QFETCH(QString, caption);
    QFETCH(QString, expected);
    // An empty optional becomes "no text" so it cannot be mistaken for the empty string of the
    // first row.
    QCOMPARE(Access::icon(caption).value_or(QStringLiteral("no text")), expected);
}

// The sizes go into the style exactly as passed, with no clamping, so zero, a negative number and
// a value beyond 32 bits all show up unchanged.
void TestMarkup::iconTagBecomesThePicture_data() {
    QTest::addColumn<QString>("tag");
    QTest::addColumn<qint64>("width");
    QTest::addColumn<qint64>("height");
    QTest::addColumn<QString>("style");
    QTest::newRow("lower case") << "<icon>" << qint64(16) << qint64(12) << "width:16px;height:12px;";
    QTest::newRow("mixed case") << "<IcOn>" << qint64(16) << qint64(12) << "width:16px;height:12px;";
    QTest::newRow("zero and negative sizes as passed")
        << "<icon>" << qint64(0) << qint64(-5) << "width:0px;height:-5px;";
    QTest::newRow("64-bit size") << "<icon>" << qint64(5000000000) << qint64(1) << "width:5000000000px;height:1px;";
}

void TestMarkup::iconTagBecomesThePicture() {
    QFETCH(QString, tag);
    QFETCH(qint64, width);
    QFETCH(qint64, height);
    QFETCH(QString, style);
    const QImage picture = testPicture();
    // Surrounding the tag with a and b checks that the text on both sides of the replaced tag is
    // kept.
    const QString result = Access::icon("a" + tag + "b", picture, width, height).value_or(QString());

    const QString prefix = QStringLiteral("a<img src='data:image/png;base64,");
    const QString suffix = "' style='" + style + "'>b";
    QVERIFY2(result.startsWith(prefix) && result.endsWith(suffix), qPrintable(result));
    // The base64 text is what lies between the fixed prefix and the style suffix.
    const QByteArray base64 = result.mid(prefix.size(), result.size() - prefix.size() - suffix.size()).toLatin1();
    // The data URL has to stay inside one quoted attribute, so the encoding must not be split into
    // lines.
    QVERIFY(!base64.contains('\n'));
    // Aborting on decoding errors makes stray characters fail the test instead of being skipped
    // quietly.
    QByteArray png = QByteArray::fromBase64(base64, QByteArray::AbortOnBase64DecodingErrors);
    // The decoded bytes must begin with the PNG signature, matching the image/png type in the URL.
    QVERIFY(png.startsWith("\x89PNG"));
    QBuffer buffer(&png);
    QImageReader reader(&buffer, "PNG");
    const QImage decoded = reader.read();
    // The reader can return another pixel format, so the decoded picture is converted to ARGB32
    // before it is compared pixel for pixel with the original.
    QCOMPARE(decoded.convertToFormat(QImage::Format_ARGB32), picture);

    // Anything more inside the tag makes it another tag.
    QCOMPARE(Access::icon("<icon >", picture, width, height).value_or(QString()), QStringLiteral("<icon >"));
}

LUMIVRA_TEST_MAIN(TestMarkup)
#include "tst_ziziruduDesktopControl_markup.moc"
