// The rich text editor when its page's renderer ends, against the real page: in the middle of a large body sent or
// read in pieces the road stops at once and the editor opened again holds the body; and what was typed a few
// seconds before the renderer ended, in the visual or the code view, is back in it, since the host reads the body
// once the page has been quiet. An element of the body named as the page's loading overlay is not taken for it.
#include "EditorTestHelpers.h"
#include "TestMain.h"
#include "WebTestHelpers.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>

#include <functional>

#include <signal.h>

namespace {

// Far beyond the test's own time limit: a road that waited for an answer would fail the test.
constexpr int Forever = 24 * 60 * 60 * 1000;

QString paragraphs(const QString& text, int count) {
    QString body;
    for (int i = 0; i < count; ++i) {
        body += QStringLiteral("<p>%1 %2</p>").arg(text).arg(i);
    }
    return body;
}

// Makes each call of the page's named body operation from its given call on take the given time, or for good when
// it is negative: a page busy with a body of megabytes, or a slow machine.
QString holdUp(const QString& operation, int fromCall, int milliseconds) {
    return QStringLiteral("(function() { var original = editorContent.%1; var calls = 0; "
                          "editorContent.%1 = function() { if (++calls >= %2) { var end = Date.now() + %3; "
                          "while (%3 < 0 || Date.now() < end) {} } "
                          "return original.apply(editorContent, arguments); }; })();")
        .arg(operation)
        .arg(fromCall)
        .arg(milliseconds);
}

using Read = std::function<std::optional<QString>(ZiziruduEditor&)>;

} // namespace

Q_DECLARE_METATYPE(Read)

class TestEditorRecovery : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void rendererEndsInTheMiddleOfALargeWrite();
    void aPageBusyBeyondTheBoundStillTakesALargeBodyWhole();
    void aQuietReadDuringALargeWriteKeepsNoOldBody_data();
    void aQuietReadDuringALargeWriteKeepsNoOldBody();
    void rendererEndsInTheMiddleOfALargeRead_data();
    void rendererEndsInTheMiddleOfALargeRead();
    void typingIsKeptWhenTheRendererEnds_data();
    void typingIsKeptWhenTheRendererEnds();
    void codeViewEditIsKeptWhenTheRendererEndsOnTheWayBack();
    void theBodysIdsDoNotReachThePagesOwnElements_data();
    void theBodysIdsDoNotReachThePagesOwnElements();

private:
    // Ends the renderer after the given time, from the event loop that the editor's road runs.
    void killRendererAfter(int milliseconds);
    void placeCaretAtTheEnd();

    std::unique_ptr<ReportingEditor> mEditor;
};

void TestEditorRecovery::init() {
    mEditor = std::make_unique<ReportingEditor>();
    mEditor->resize(900, 600);
    mEditor->show();
    QVERIFY(WebTest::waitForReady(mEditor.get(), 30000));
    mEditor->setPieceLength(64);
}

void TestEditorRecovery::cleanup() {
    mEditor.reset();
}

void TestEditorRecovery::killRendererAfter(int milliseconds) {
    const qint64 pid = mEditor->page()->renderProcessPid();
    QTimer::singleShot(milliseconds, mEditor.get(), [pid] { ::kill(pid_t(pid), SIGKILL); });
}

void TestEditorRecovery::placeCaretAtTheEnd() {
    mEditor->activateWindow();
    mEditor->SetFocus();
    QVERIFY(mEditor
                ->ExecuteJavaScriptSync(QStringLiteral(
                    "(function() { var area = editor.getContext().element.wysiwyg; area.focus(); "
                    "var text = area.lastElementChild.lastChild; var range = document.createRange(); "
                    "range.setStart(text, text.length); range.collapse(true); var selection = window.getSelection(); "
                    "selection.removeAllRanges(); selection.addRange(range); editor.core._editorRange(); "
                    "return true; })();"))
                .value_or(false)
                .toBool());
}

void TestEditorRecovery::rendererEndsInTheMiddleOfALargeWrite() {
    mEditor->setHTML(QStringLiteral("<p>before</p>"));
    QCOMPARE(mEditor->HTML(), QStringLiteral("<p>before</p>"));
    const QString body = paragraphs(QStringLiteral("Sent in pieces"), 100);
    mEditor->setSyncTimeout(Forever);
    mEditor->ExecuteJavaScript(holdUp(QStringLiteral("put"), 3, -1));
    killRendererAfter(500);
    QElapsedTimer clock;
    clock.start();
    mEditor->setHTML(body);
    QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(WebTest::waitForReady(mEditor.get(), 30000));
    QCOMPARE(mEditor->HTML(), body);
    // Nothing queued for the page that is gone empties the one opened again. The write ended when setHTML returned;
    // what the host sends at readiness or from its event loop right after goes before a mark the page reports now,
    // and a read after the mark reaches the page after all of it.
    QVERIFY(WebTest::pageCaughtUp(mEditor.get()));
    QCOMPARE(mEditor->HTML(), body);
}

void TestEditorRecovery::aPageBusyBeyondTheBoundStillTakesALargeBodyWhole() {
    const QString body = paragraphs(QStringLiteral("Sent to a busy page"), 100);
    mEditor->setSyncTimeout(300);
    mEditor->ExecuteJavaScript(
        QStringLiteral("(function() { var end = Date.now() + 2000; while (Date.now() < end) {} })();"));
    QElapsedTimer clock;
    clock.start();
    mEditor->setHTML(body);
    // One wait of the bound, not one for every piece.
    QVERIFY2(clock.elapsed() < 1500, qPrintable(QString::number(clock.elapsed())));
    mEditor->setSyncTimeout(20000);
    QCOMPARE(mEditor->HTML(), body);
}

void TestEditorRecovery::aQuietReadDuringALargeWriteKeepsNoOldBody_data() {
    QTest::addColumn<bool>("endDuringTheWrite");
    QTest::newRow("renderer ends during the write") << true;
    QTest::newRow("renderer ends right after the write") << false;
}

void TestEditorRecovery::aQuietReadDuringALargeWriteKeepsNoOldBody() {
    QFETCH(bool, endDuringTheWrite);
    mEditor->setHTML(QStringLiteral("<p>before</p>"));
    QCOMPARE(mEditor->HTML(), QStringLiteral("<p>before</p>"));
    placeCaretAtTheEnd();
    // A change report sets the quiet read going; it comes due while the pieces of the next body go, each slowly.
    QSignalSpy changed(mEditor.get(), &ZiziruduEditor::Changed);
    QTest::keyClicks(mEditor->focusProxy(), QStringLiteral(" hoTyped"));
    QVERIFY(changed.wait(5000));
    const QString body = paragraphs(QStringLiteral("Sent in pieces"), 100);
    mEditor->ExecuteJavaScript(holdUp(QStringLiteral("put"), 1, 50));
    if (endDuringTheWrite) {
        killRendererAfter(1600);
    }
    mEditor->setHTML(body);
    if (!endDuringTheWrite) {
        QVERIFY(WebTest::killRenderer(mEditor.get()));
    }
    QVERIFY(WebTest::waitUntil([&] { return !mEditor->isReady(); }));
    QVERIFY(WebTest::waitForReady(mEditor.get(), 30000));
    QCOMPARE(mEditor->HTML(), body);
}

void TestEditorRecovery::rendererEndsInTheMiddleOfALargeRead_data() {
    QTest::addColumn<Read>("read");
    QTest::newRow("input queued") << Read([](ZiziruduEditor& e) { return e.HTMLFromPage(); });
    QTest::newRow("input set aside") << Read([](ZiziruduEditor& e) { return e.ReadHTML(); });
}

void TestEditorRecovery::rendererEndsInTheMiddleOfALargeRead() {
    QFETCH(Read, read);
    const QString body = paragraphs(QStringLiteral("Read in pieces"), 100);
    mEditor->setHTML(body);
    QCOMPARE(read(*mEditor), std::optional<QString>(body));
    mEditor->setSyncTimeout(Forever);
    mEditor->ExecuteJavaScript(holdUp(QStringLiteral("piece"), 3, -1));
    killRendererAfter(500);
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(read(*mEditor), std::nullopt);
    QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(WebTest::waitForReady(mEditor.get(), 30000));
    QCOMPARE(read(*mEditor), std::optional<QString>(body));
}

void TestEditorRecovery::typingIsKeptWhenTheRendererEnds_data() {
    QTest::addColumn<QString>("typing");
    QTest::addColumn<int>("paragraphCount");
    QTest::newRow("typed, short body") << "keys" << 1;
    QTest::newRow("typed, body in pieces") << "keys" << 100;
    QTest::newRow("the library's insert, body in pieces") << "insert" << 100;
    QTest::newRow("typed in the code view, short body") << "code view" << 1;
    QTest::newRow("typed in the code view, body in pieces") << "code view" << 100;
}

void TestEditorRecovery::typingIsKeptWhenTheRendererEnds() {
    QFETCH(QString, typing);
    QFETCH(int, paragraphCount);
    const bool codeView = typing == QLatin1String("code view");
    QSignalSpy replaced(mEditor.get(), &ZiziruduEditor::Changed);
    mEditor->setHTML(paragraphs(QStringLiteral("Untitled"), paragraphCount));
    QVERIFY(WebTest::waitUntil([&] { return mEditor->HTML().contains(QStringLiteral("Untitled 0")); }));
    // The replacement's own change report goes by first.
    QVERIFY(!replaced.isEmpty() || replaced.wait(5000));
    if (codeView) {
        mEditor->setView(ZiziruduEditor::Views::Code);
        QVERIFY(WebTest::pageCaughtUp(mEditor.get()));
        QCOMPARE(mEditor->View(), ZiziruduEditor::Views::Code);
        // As the code view takes a typed key: text at the caret, marked as input.
        mEditor->ExecuteJavaScript(QStringLiteral(
            "editor.core.options.codeMirrorEditor.replaceRange(' hoTyped', {line: 0, ch: 3}, null, '+input');"));
    } else {
        placeCaretAtTheEnd();
        if (typing == QLatin1String("insert")) {
            mEditor->ExecuteJavaScript(QStringLiteral("editor.insertHTML(' <strong>hoTyped</strong>', true, true);"));
        } else {
            QTest::keyClicks(mEditor->focusProxy(), QStringLiteral(" hoTyped"));
        }
    }
    const QString shown = codeView ? QStringLiteral("editor.core.options.codeMirrorEditor.getValue();")
                                   : QStringLiteral("editor.getContents(true);");
    QVERIFY(WebTest::waitUntil([&] {
        return mEditor->ExecuteJavaScriptSync(shown)
            .value_or(QVariant())
            .toString()
            .contains(QStringLiteral("hoTyped"));
    }));
    // Once the host has read the body by itself, with nothing read by anyone else meanwhile, the renderer ends.
    QTRY_VERIFY_WITH_TIMEOUT(mEditor->KeptHTML().contains(QStringLiteral("hoTyped")), 15000);
    QVERIFY(WebTest::killRenderer(mEditor.get()));
    QVERIFY(WebTest::waitUntil([&] { return !mEditor->isReady(); }));
    QVERIFY(mEditor->HTML().contains(QStringLiteral("hoTyped")));
    QVERIFY(WebTest::waitForReady(mEditor.get(), 30000));
    const QString reopened = mEditor->HTML();
    QVERIFY2(reopened.contains(QStringLiteral("hoTyped")), qPrintable(reopened.right(200)));
    QVERIFY(reopened.contains(QStringLiteral("Untitled %1").arg(paragraphCount - 1)));
    // The page opened again shows what was typed in the code view as the body, in the visual view.
    QCOMPARE(mEditor->View(), ZiziruduEditor::Views::Visual);
}

// Typed in the code view and taken out of it at once, before the host has read the body by itself: the renderer ends
// as the body comes back, and the page opened again has what was typed.
void TestEditorRecovery::codeViewEditIsKeptWhenTheRendererEndsOnTheWayBack() {
    mEditor->setHTML(paragraphs(QStringLiteral("Untitled"), 100));
    QVERIFY(WebTest::waitUntil([&] { return mEditor->HTML().contains(QStringLiteral("Untitled 99")); }));
    mEditor->setView(ZiziruduEditor::Views::Code);
    QVERIFY(WebTest::waitUntil([&] { return mEditor->View() == ZiziruduEditor::Views::Code; }));
    mEditor->ExecuteJavaScript(QStringLiteral(
        "editor.core.options.codeMirrorEditor.replaceRange(' hoTyped', {line: 0, ch: 3}, null, '+input');"));
    mEditor->setView(ZiziruduEditor::Views::Visual);
    // The page reports the view after it has sent the code view's text.
    QVERIFY(WebTest::waitUntil([&] { return mEditor->View() == ZiziruduEditor::Views::Visual; }));
    QVERIFY(WebTest::killRenderer(mEditor.get()));
    QVERIFY(WebTest::waitUntil([&] { return !mEditor->isReady(); }));
    QVERIFY(WebTest::waitForReady(mEditor.get(), 30000));
    const QString reopened = mEditor->HTML();
    QVERIFY2(reopened.contains(QStringLiteral("hoTyped")), qPrintable(reopened.left(200)));
    QVERIFY(reopened.contains(QStringLiteral("Untitled 99")));
}

void TestEditorRecovery::theBodysIdsDoNotReachThePagesOwnElements_data() {
    QTest::addColumn<QString>("named");
    QTest::addColumn<int>("paragraphCount");
    QTest::addColumn<bool>("reopened");
    const QString id = QStringLiteral("<p id=\"loader\">Mine</p>");
    const QString name = QStringLiteral("<p><a name=\"loader\">Mine</a></p>");
    QTest::newRow("an id, body in pieces") << id << 100 << false;
    QTest::newRow("an anchor's name, body in pieces") << name << 100 << false;
    QTest::newRow("an id, reopened after the renderer ended") << id << 1 << true;
    QTest::newRow("an anchor's name, reopened after the renderer ended") << name << 1 << true;
}

// The page shows its loading overlay while a body goes in pieces and hides it once the page is ready: the overlay is
// hidden, and the user's element keeps its look and takes typing.
void TestEditorRecovery::theBodysIdsDoNotReachThePagesOwnElements() {
    QFETCH(QString, named);
    QFETCH(int, paragraphCount);
    QFETCH(bool, reopened);
    const QString body = named + paragraphs(QStringLiteral("Untitled"), paragraphCount);
    mEditor->setHTML(body);
    QVERIFY(WebTest::waitUntil([&] { return mEditor->HTML().contains(QStringLiteral("Mine")); }));
    if (reopened) {
        QVERIFY(WebTest::killRenderer(mEditor.get()));
        QVERIFY(WebTest::waitUntil([&] { return !mEditor->isReady(); }));
        QVERIFY(WebTest::waitForReady(mEditor.get(), 30000));
        QVERIFY(WebTest::pageCaughtUp(mEditor.get()));
    }
    const QString saved = mEditor->HTML();
    QVERIFY2(saved.contains(QLatin1String("Mine")) && !saved.contains(QLatin1String("display")), qPrintable(saved));
    QCOMPARE(mEditor->ExecuteJavaScriptSyncText(
                 QStringLiteral("getComputedStyle(document.body.querySelector(':scope > #loader')).display")),
             std::optional<QString>(QStringLiteral("none")));
    placeCaretAtTheEnd();
    QTest::keyClicks(mEditor->focusProxy(), QStringLiteral(" hoTyped"));
    QVERIFY2(WebTest::waitUntil([&] { return mEditor->HTML().contains(QStringLiteral("hoTyped")); }),
             qPrintable(mEditor->HTML().left(300)));
}

LUMIVRA_TEST_MAIN(TestEditorRecovery)
#include "tst_ziziruduEditor_recovery.moc"
