// Printing through a generated page: the page against a golden file, where it is written, the opener it is
// handed to, and what the real engine shows when it loads the page.
#include "RecordingSyntaxEditor.h"
#include "TestMain.h"
#include "WebTestHelpers.h"
#include "ZiziruduFileOpener.h"
#include "ZiziruduSyntaxEditor.h"
#include "ZiziruduSyntaxEditorTexts.h"

#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWebEngineView>

using Editor = ZiziruduSyntaxEditor;

namespace {

const QString Title = QStringLiteral("Tom & Jerry's <b>page</b> &amp; \"more\" \u00A9");
// Quotes, markup, a reference that must print as it stands, both rare line ends, a double blank, a tab,
// letters with and without a name in the entity table, and a character outside the basic plane.
const QString Text = QStringLiteral("a < b && c > \"d\" 'e' &lt;\r\nf  g\rh\tx\n\u00C6\u0131 \U0001F600");

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Keeps the opener's calls and answers as told.
struct FakeOpener {
    QStringList opened;
    bool answer = true;
    ZiziruduFileOpener::Handler previous;

    FakeOpener() {
        previous = ZiziruduFileOpener::SetHandler([this](const QString& path) {
            opened.append(path);
            return answer;
        });
    }
    ~FakeOpener() { ZiziruduFileOpener::SetHandler(previous); }
};

std::optional<QFileInfo> printSmallText(RecordingSyntaxEditor& editor) {
    editor.setText(Text);
    editor.setMode(Editor::Modes::CSS);
    editor.setTabSize(2);
    editor.setUseSoftTabs(false);
    editor.setDisplayIndentGuides(false);
    return editor.PrintDocument(Title, Editor::Themes::XCode, true);
}

// The answer of a script in a plain view.
QString ask(QWebEngineView& view, const QString& script) {
    QString result;
    QEventLoop loop;
    view.page()->runJavaScript(script, [&](const QVariant& value) {
        result = value.toString();
        loop.quit();
    });
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    loop.exec();
    return result;
}

} // namespace

class TestPrint : public QObject {
    Q_OBJECT

private slots:
    void pageEqualsTheGoldenFile();
    void eachPageIsANewFileInAPrivateFolder();
    void aFailedOpenIsReported();
    void printPageShowsTheTextExactly();
    void themeOrModeOutsideTheTables();
};

void TestPrint::pageEqualsTheGoldenFile() {
    FakeOpener opener;
    RecordingSyntaxEditor editor;
    const std::optional<QFileInfo> file = printSmallText(editor);
    QVERIFY(file);
    QCOMPARE(opener.opened, QStringList{file->absoluteFilePath()});

    // The golden file stands for the script bundle with one line of its own.
    QByteArray golden = readFile(QFINDTESTDATA("golden/print_page.html"));
    QVERIFY(!golden.isEmpty());
    golden.replace("@SCRIPT_BUNDLE@", ZiziruduSyntaxEditorTexts::ScriptBundle().toUtf8());
    const QByteArray page = readFile(file->absoluteFilePath());
    if (page != golden) {
        QFile actual(QDir::temp().filePath(QStringLiteral("print_page.actual.html")));
        if (actual.open(QIODevice::WriteOnly)) {
            actual.write(
                QByteArray(page).replace(ZiziruduSyntaxEditorTexts::ScriptBundle().toUtf8(), "@SCRIPT_BUNDLE@"));
        }
        QFAIL(qPrintable(QStringLiteral("The page differs from the golden file; it is in ") + actual.fileName()));
    }
    // Pure ASCII: nothing depends on how a browser guesses the encoding of a page that does not name one.
    QVERIFY(!QString::fromLatin1(page).contains(QRegularExpression(QStringLiteral("[^\\x00-\\x7F]"))));
}

void TestPrint::eachPageIsANewFileInAPrivateFolder() {
    FakeOpener opener;
    RecordingSyntaxEditor editor;
    const QDateTime start = QDateTime::currentDateTime();
    const std::optional<QFileInfo> first = printSmallText(editor);
    const std::optional<QFileInfo> second = printSmallText(editor);
    const QDateTime end = QDateTime::currentDateTime();
    QVERIFY(first && second);

    // Named after the local time in seconds since 1904, in a folder of its own.
    const QRegularExpressionMatch name =
        QRegularExpression(QStringLiteral("^(\\d+)_print\\.html$")).match(first->fileName());
    QVERIFY(name.hasMatch());
    const QDateTime epoch(QDate(1904, 1, 1), QTime(0, 0));
    auto seconds = [&](const QDateTime& at) {
        return epoch.date().daysTo(at.date()) * 86400 + at.time().msecsSinceStartOfDay() / 1000;
    };
    QVERIFY(name.captured(1).toLongLong() >= seconds(start));
    QVERIFY(name.captured(1).toLongLong() <= seconds(end));
    QVERIFY(first->absolutePath() != second->absolutePath());
    for (const QFileInfo& file : {*first, *second}) {
        const QFileInfo folder(file.absolutePath());
        QVERIFY(folder.fileName().startsWith(QStringLiteral("lumivra-print-")));
        QCOMPARE(QDir(folder.absolutePath()), QDir(QDir::tempPath()));
        QCOMPARE(folder.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther |
                                         QFile::ExeGroup | QFile::ExeOther),
                 QFileDevice::Permissions());
    }
    // The first page is whole: the second went elsewhere.
    QCOMPARE(readFile(first->absoluteFilePath()), readFile(second->absoluteFilePath()));
    QCOMPARE(opener.opened, (QStringList{first->absoluteFilePath(), second->absoluteFilePath()}));
}

void TestPrint::aFailedOpenIsReported() {
    FakeOpener opener;
    opener.answer = false;
    RecordingSyntaxEditor editor;
    QVERIFY(!printSmallText(editor));
    QCOMPARE(opener.opened.size(), 1);
}

void TestPrint::printPageShowsTheTextExactly() {
    FakeOpener opener;
    RecordingSyntaxEditor editor;
    const std::optional<QFileInfo> file = printSmallText(editor);
    QVERIFY(file);

    QWebEngineView view;
    view.resize(600, 400);
    QSignalSpy loaded(&view, &QWebEngineView::loadFinished);
    QSignalSpy printRequested(view.page(), &QWebEnginePage::printRequested);
    view.load(QUrl::fromLocalFile(file->absoluteFilePath()));
    QVERIFY(loaded.wait(20000));
    QCOMPARE(loaded.first().first().toBool(), true);

    // Line ends as line feeds and one more at the end; the double blank comes back as a blank and a no-break
    // space; every other character as it was, the reference included.
    QString expected = Text;
    expected.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    expected.replace(QLatin1String("  "), QStringLiteral(" \u00A0"));
    QCOMPARE(ask(view, QStringLiteral("window.editor.getValue()")), expected + QLatin1Char('\n'));
    QCOMPARE(ask(view, QStringLiteral("document.title")), Title);
    QCOMPARE(ask(view, QStringLiteral("[window.editor.getTheme(), window.editor.getSession().getMode().$id,"
                                      "window.editor.getReadOnly(), window.editor.getSession().getUseWrapMode(),"
                                      "window.editor.getSession().getTabSize(),"
                                      "window.editor.getSession().getUseSoftTabs()].join(',')")),
             QStringLiteral("ace/theme/xcode,ace/mode/css,true,true,2,false"));
    // And it asks to be printed.
    QVERIFY(WebTest::waitUntil([&] { return !printRequested.isEmpty(); }, 5000));
}

void TestPrint::themeOrModeOutsideTheTables() {
    FakeOpener opener;
    RecordingSyntaxEditor editor;
    editor.setMode(Editor::Modes(143));
    const std::optional<QFileInfo> file = editor.PrintDocument(QString(), Editor::Themes(34), false);
    QVERIFY(file);
    const QByteArray page = readFile(file->absoluteFilePath());
    QVERIFY(page.contains("\nwindow.editor.setTheme('ace/theme/');\n"));
    QVERIFY(page.contains("\nwindow.editor.getSession().setMode('ace/mode/');\n"));
    QVERIFY(page.contains("\nwindow.editor.getSession().setUseWrapMode(false);\n"));
    QVERIFY(page.startsWith("<html><head><title></title>\n"));
}

LUMIVRA_TEST_MAIN(TestPrint)
#include "tst_ziziruduSyntaxEditor_print.moc"
