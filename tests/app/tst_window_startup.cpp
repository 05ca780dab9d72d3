// The main window's start: both pages start loading as the window is made, no script reaches a page that is not
// there (start-up prints no page errors), the views show the panel colour until their pages paint, and the body
// editor's bare text area is hidden from the first moment of its page.
#include "TestMain.h"
#include "WebTestHelpers.h"
#include "WindowFixture.h"
#include "Window_Main.h"
#include "ZiziruduEditor.h"
#include "ZiziruduSyntaxEditor.h"

#include <QMutex>
#include <QPalette>
#include <QTest>
#include <QWebEnginePage>

#include <memory>

namespace {

// Everything the pages print to the console at warning level or above: the "js:" lines of the output.
QMutex pageLinesLock;
QStringList pageLines;
QtMessageHandler previousHandler = nullptr;

void capturePageLines(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (context.category && qstrcmp(context.category, "js") == 0 && type != QtDebugMsg && type != QtInfoMsg) {
        const QMutexLocker locker(&pageLinesLock);
        pageLines.append(message);
    }
    if (previousHandler) {
        previousHandler(type, context, message);
    }
}

QStringList takePageLines() {
    const QMutexLocker locker(&pageLinesLock);
    return std::exchange(pageLines, {});
}

} // namespace

class TestWindowStartup : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void startsWithoutPageErrors();
    void viewsShowThePanelColour();
    void bodyTextAreaIsHiddenBeforeTheLibraryRuns();
    void queriesBeforeThePageLoadsAnswerFromTheHost();

private:
    std::unique_ptr<Window_Main> startWindow();
};

void TestWindowStartup::initTestCase() {
    previousHandler = qInstallMessageHandler(capturePageLines);
}

void TestWindowStartup::cleanupTestCase() {
    qInstallMessageHandler(previousHandler);
}

std::unique_ptr<Window_Main> TestWindowStartup::startWindow() {
    auto window = std::make_unique<Window_Main>();
    window->show();
    return window;
}

void TestWindowStartup::startsWithoutPageErrors() {
    takePageLines();
    std::unique_ptr<Window_Main> window = startWindow();
    // Both pages are on their way as soon as the window exists, before the event loop has run once.
    QVERIFY(window->ZiziruduEditor1->IsOpened());
    QVERIFY(window->ZiziruduSyntaxEditor_CSS->IsOpened());
    QVERIFY(WebTest::waitForReady(window->ZiziruduEditor1, 30000));
    QVERIFY(WebTest::waitForReady(window->ZiziruduSyntaxEditor_CSS, 30000));
    // The pages' own timers (the editor's first resize comes half a second in) have had their turn: a timer of the
    // body's page set a second on, then one of the style sheet's, which runs after those of its page due earlier.
    QVERIFY(WebTest::pageCaughtUp(window->ZiziruduEditor1, 1000));
    QVERIFY(WebTest::pageCaughtUp(window->ZiziruduSyntaxEditor_CSS, 0));
    const QStringList lines = takePageLines();
    QVERIFY2(lines.isEmpty(), qPrintable(QStringLiteral("page errors at start-up:\n") + lines.join(QLatin1Char('\n'))));
    // The start-up set-up did reach the pages: the body editor holds its first heading, the style sheet its default.
    QVERIFY(window->ZiziruduEditor1->HTML().contains(QStringLiteral("<h1>Untitled</h1>")));
    QVERIFY(window->ZiziruduSyntaxEditor_CSS->TextFromPage().value_or(QString()).contains(
        QStringLiteral("/* Default Page CSS */")));
}

void TestWindowStartup::viewsShowThePanelColour() {
    std::unique_ptr<Window_Main> window = startWindow();
    const QList<ZiziruduDesktopControl*> editors = {window->ZiziruduEditor1, window->ZiziruduSyntaxEditor_CSS};
    for (ZiziruduDesktopControl* editor : editors) {
        QCOMPARE(editor->page()->backgroundColor(), editor->palette().color(QPalette::Window));
    }
    // A change of appearance brings the panel colour along, and back.
    for (ZiziruduDesktopControl* editor : editors) {
        const QColor before = editor->palette().color(QPalette::Window);
        QPalette dark = editor->palette();
        dark.setColor(QPalette::Window, QColor(0x2B, 0x2B, 0x2B));
        editor->setPalette(dark);
        QCOMPARE(editor->page()->backgroundColor(), QColor(0x2B, 0x2B, 0x2B));
        editor->setPalette(QPalette());
        QCOMPARE(editor->page()->backgroundColor(), before);
    }
}

void TestWindowStartup::bodyTextAreaIsHiddenBeforeTheLibraryRuns() {
    std::unique_ptr<Window_Main> window = startWindow();
    ZiziruduEditor* editor = window->ZiziruduEditor1;
    QVERIFY(WebTest::waitForReady(editor, 30000));
    // The hiding rule stands in the document ahead of the text area, so it was there before the text area was read.
    QCOMPARE(editor->ExecuteJavaScriptSyncText(QStringLiteral(R"((function() {
        var area = document.getElementById('ZiziruduEditor1_editor');
        var rules = Array.prototype.filter.call(document.querySelectorAll('style'), function(style) {
            return style.textContent.indexOf("textarea[id$='_editor']") >= 0;
        });
        return rules.length + ' ' + !!(rules[0].compareDocumentPosition(area) & Node.DOCUMENT_POSITION_FOLLOWING);
    })())")),
             QStringLiteral("1 true"));
    QCOMPARE(editor->ExecuteJavaScriptSyncText(
                 QStringLiteral("getComputedStyle(document.getElementById('ZiziruduEditor1_editor')).visibility")),
             QStringLiteral("hidden"));
    // The library's own editing area is not caught by the rule.
    QCOMPARE(editor->ExecuteJavaScriptSyncText(
                 QStringLiteral("getComputedStyle(document.querySelector('.sun-editor-editable')).visibility")),
             QStringLiteral("visible"));
}

void TestWindowStartup::queriesBeforeThePageLoadsAnswerFromTheHost() {
    takePageLines();
    ZiziruduSyntaxEditor editor;
    editor.setText(QStringLiteral("p { color: red; }"));
    ZiziruduEditor body;
    body.setHTML(QStringLiteral("<p>kept</p>"));
    body.setCustomCSS(QStringLiteral("p { margin: 0; }"));
    body.SetFocus();
    // Neither page has loaded: the answers are the kept values, and no script went to a page that is not there.
    QCOMPARE(editor.Text(), QStringLiteral("p { color: red; }"));
    QVERIFY(!editor.ExecuteJavaScriptSync(QStringLiteral("1 + 1")));
    QCOMPARE(body.HTML(), QStringLiteral("<p>kept</p>"));
    QCOMPARE(body.View(), ZiziruduEditor::Views::Visual);
    // Once loaded, the same controls answer from their pages.
    body.resize(700, 500);
    body.show();
    QVERIFY(WebTest::waitForReady(&body, 30000));
    QCOMPARE(body.ExecuteJavaScriptSyncText(QStringLiteral("1 + 1")), QStringLiteral("2"));
    QCOMPARE(body.ExecuteJavaScriptSyncText(QStringLiteral("$('#additionalCss').text()")),
             QStringLiteral("p { margin: 0; }"));
    QCOMPARE(takePageLines(), QStringList());
}

LUMIVRA_TEST_MAIN(TestWindowStartup)
#include "tst_window_startup.moc"
