// The notice box, undo history and dirty state companions: their scripts, how they read the page's answers, and
// what they do unlinked, against an editor that records what is sent and answers canned values.
#include "CompanionRecorder.h"
#include "TestMain.h"
#include "ZiziruduEditorAlert.h"
#include "ZiziruduEditorHistory.h"

#include <QTest>

using Answer = std::optional<QVariant>;

Q_DECLARE_METATYPE(Answer)

namespace {

Answer text(const char* value) {
    return QVariant(QString::fromUtf8(value));
}

const QString kCanUndo =
    QStringLiteral("var stackLength = editor.core.history.stack.length,    stackPosition = "
                   "editor.core.history.getCurrentIndex(),    result = (stackLength > 0 && stackPosition > 0);"
                   "result == true ? '1' : '0';");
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

void TestHistoryScripts::unlinkedSendsNothing() {
    CompanionRecorder& editor = *mEditor;
    editor.clear();
    editor.answerAll(text("1"));
    ZiziruduEditorAlert alert;
    ZiziruduEditorHistory history;
    alert.Show(QStringLiteral("x"));
    alert.Hide();
    QCOMPARE(history.CanUndo(), false);
    QCOMPARE(history.CanRedo(), false);
    history.Undo();
    history.Redo();
    history.Reset();
    QVERIFY(editor.sent().isEmpty());
}

LUMIVRA_TEST_MAIN(TestHistoryScripts)
#include "tst_ziziruduEditorHistory_scripts.moc"
