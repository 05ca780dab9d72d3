// The notice box, undo history and dirty state companions: their scripts, how they read the page's answers, and
// what they do unlinked, against an editor that records what is sent and answers canned values.
#include "CompanionRecorder.h"
#include "TestMain.h"
#include "ZiziruduEditorAlert.h"
#include "ZiziruduEditorHistory.h"
#include "ZiziruduEditorState.h"

#include <QJsonArray>
#include <QSignalSpy>

#include <QTest>

using Answer = std::optional<QVariant>;

// As in the format tests, this lets data rows carry std::optional<QVariant>, with an empty
// optional meaning no answer.
Q_DECLARE_METATYPE(Answer)

namespace {

Answer text(const char* value) {
    return QVariant(QString::fromUtf8(value));
}

// Sent verbatim. Undo is possible when the stack is not empty and the current index is above 0.
const QString kCanUndo =
    QStringLiteral("var stackLength = editor.core.history.stack.length,    stackPosition = "
                   "editor.core.history.getCurrentIndex(),    result = (stackLength > 0 && stackPosition > 0);"
                   "result == true ? '1' : '0';");
// Redo is possible when the index is below the last position, which is the stack length minus one.
const QString kCanRedo =
    QStringLiteral("var stackLength = editor.core.history.stack.length,    stackPosition = "
                   "editor.core.history.getCurrentIndex(),    result = (stackLength > 0 && stackPosition < "
                   "stackLength - 1);result == true ? '1' : '0';");

} // namespace

class TestHistoryScripts : public QObject {
    Q_OBJECT

private slots:
    // One recording editor for all rows: an editor is costly to make.
    void initTestCase() { mEditor = std::make_unique<CompanionRecorder>(); }
    void cleanupTestCase() { mEditor.reset(); }

    void alertScripts_data();
    void alertScripts();
    void historyCommands();
    void historyQueries_data();
    void historyQueries();
    void dirtyStateQuery_data();
    void dirtyStateQuery();
    void resetStampsTheEditorsClockAndSaves();
    void theResetsOwnSaveReportIsNoButtonPress_data();
    void theResetsOwnSaveReportIsNoButtonPress();
    void unlinkedSendsNothing();

private:
    std::unique_ptr<CompanionRecorder> mEditor;
};

void TestHistoryScripts::alertScripts_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("literal");
    QTest::newRow("plain") << "Saved."
                           << "Saved.";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("quotes") << "It's \"done\""
                            << "It\\'s \\\"done\\\"";
    QTest::newRow("backslash") << "C:\\dir"
                               << "C:\\\\dir";
    // Both "\r\n" and a lone "\n" become the two characters backslash and r, so three lines give
    // two of them.
    QTest::newRow("line breaks") << "one\r\ntwo\nthree"
                                 << "one\\rtwo\\rthree";
}

void TestHistoryScripts::alertScripts() {
    QFETCH(QString, message);
    QFETCH(QString, literal);
    CompanionRecorder& editor = *mEditor;
    editor.clear();
    ZiziruduEditorAlert alert;
    alert.setMParent(&editor);
    alert.Show(message);
    alert.Hide();
    // Show and Hide each send one command and no query.
    QCOMPARE(editor.direct, (QStringList{"editor.noticeOpen('" + literal + "');", "editor.noticeClose();"}));
    QVERIFY(editor.syncQueries.isEmpty());
}

void TestHistoryScripts::historyCommands() {
    CompanionRecorder& editor = *mEditor;
    editor.clear();
    ZiziruduEditorHistory history;
    history.setMParent(&editor);
    history.Undo();
    history.Redo();
    history.Reset();
    QCOMPARE(editor.direct, (QStringList{"editor.core.history.undo();", "editor.core.history.redo();",
                                         "editor.core.history.reset();"}));
    QVERIFY(editor.syncQueries.isEmpty());
}

void TestHistoryScripts::historyQueries_data() {
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<bool>("expected");
    QTest::newRow("1") << text("1") << true;
    QTest::newRow("0") << text("0") << false;
    QTest::newRow("true is not 1") << text("true") << false;
    QTest::newRow("empty answer") << text("") << false;
    // Answer() is the empty optional, which reads the same as kNoAnswer.
    QTest::newRow("no answer") << Answer() << false;
}

void TestHistoryScripts::historyQueries() {
    QFETCH(Answer, answer);
    QFETCH(bool, expected);
    CompanionRecorder& editor = *mEditor;
    editor.clear();
    editor.answerAll(answer);
    ZiziruduEditorHistory history;
    history.setMParent(&editor);
    QCOMPARE(history.CanUndo(), expected);
    QCOMPARE(history.CanRedo(), expected);
    QCOMPARE(editor.syncQueries, (QStringList{kCanUndo, kCanRedo}));
    QVERIFY(editor.direct.isEmpty());
}

void TestHistoryScripts::dirtyStateQuery_data() {
    // IsDirty parses answers in the same way, accepting only "1", so the rows are shared.
    historyQueries_data();
}

void TestHistoryScripts::dirtyStateQuery() {
    QFETCH(Answer, answer);
    QFETCH(bool, expected);
    CompanionRecorder& editor = *mEditor;
    editor.clear();
    editor.answerAll(answer);
    ZiziruduEditorState state;
    state.setMParent(&editor);
    QCOMPARE(state.IsDirty(), expected);
    QCOMPARE(editor.syncQueries,
             QStringList{"console.log('getting state');editor.core._variable.isChanged == true ? '1' : '0';"});
}

void TestHistoryScripts::resetStampsTheEditorsClockAndSaves() {
    CompanionRecorder& editor = *mEditor;
    editor.clear();
    // The stamp is truncated, not rounded: 123456789.9 becomes 123456789. Before linking,
    // lastReset stays at 0.
    editor.setMicrosecondClock([] { return 123456789.9; });
    ZiziruduEditorState state;
    QCOMPARE(state.lastReset, 0);
    state.setMParent(&editor);
    state.Reset();
    QCOMPARE(state.lastReset, 123456789);
    QCOMPARE(editor.direct, QStringList{"editor.core._variable.isChanged = false;if (editor.core.context.tool.save) "
                                        "editor.core.context.tool.save.setAttribute('disabled', true);"});
    // An empty function restores the recorder's own clock for later tests.
    editor.setMicrosecondClock({});
}

void TestHistoryScripts::theResetsOwnSaveReportIsNoButtonPress_data() {
    QTest::addColumn<double>("arrival"); // microseconds after the reset
    QTest::addColumn<int>("presses");
    QTest::newRow("at once") << 0.0 << 0;
    // A report arriving exactly 10000 µs after the reset still counts as the reset's own save.
    // From 10001 µs on it is a button press.
    QTest::newRow("exactly 10 ms") << 10000.0 << 0;
    QTest::newRow("just after 10 ms") << 10001.0 << 1;
    QTest::newRow("much later") << 2e6 << 1;
}

void TestHistoryScripts::theResetsOwnSaveReportIsNoButtonPress() {
    QFETCH(double, arrival);
    QFETCH(int, presses);
    CompanionRecorder& editor = *mEditor;
    editor.clear();
    double now = 5e6;
    editor.setMicrosecondClock([&now] { return now; });
    // The reset is stamped at 5e6 µs. The spy is created after it, so only the delivered onSave
    // report is counted.
    editor.State()->Reset();
    QSignalSpy saves(&editor, &ZiziruduEditor::SaveButtonPressed);
    now += arrival;
    editor.deliver(QStringLiteral("onSave"), QJsonArray{false});
    QCOMPARE(saves.size(), presses);
    editor.setMicrosecondClock({});
}

void TestHistoryScripts::unlinkedSendsNothing() {
    CompanionRecorder& editor = *mEditor;
    editor.clear();
    editor.answerAll(text("1"));
    ZiziruduEditorAlert alert;
    ZiziruduEditorHistory history;
    ZiziruduEditorState state;
    // Unlinked Reset neither stamps the clock nor sends anything, so 42 must survive it.
    state.lastReset = 42;
    QCOMPARE(state.IsDirty(), false);
    state.Reset();
    QCOMPARE(state.lastReset, 42);
    alert.Show(QStringLiteral("x"));
    alert.Hide();
    QCOMPARE(history.CanUndo(), false);
    QCOMPARE(history.CanRedo(), false);
    history.Undo();
    history.Redo();
    history.Reset();
    // Every call above, queries included, must leave the recorder empty while nothing is linked.
    QVERIFY(editor.sent().isEmpty());
}

LUMIVRA_TEST_MAIN(TestHistoryScripts)
#include "tst_ziziruduEditorHistory_scripts.moc"
