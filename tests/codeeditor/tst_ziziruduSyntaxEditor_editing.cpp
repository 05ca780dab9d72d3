// Editing commands against the real page: undo and redo, the real clipboard, the page's search field, the Tab key,
// the Edit menu through the menu command router, and the navigation, selection and line commands.
#include "MenuCommandRouter.h"
#include "SyntaxEditorPage.h"
#include "TestMain.h"
#include "WebTestHelpers.h"
#include "ZiziruduSyntaxEditor.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <memory>

using Editor = ZiziruduSyntaxEditor;
using Command = std::function<void(Editor&)>;
using SyntaxEditorPage::ask;
Q_DECLARE_METATYPE(Command)

class TestEditing : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void undoAndRedoRestoreTheText();
    void cutCopyAndPasteThroughTheClipboard();
    void pasteKeepsQuotesBackslashesAndLineBreaks();
    void searchFieldTakesClipboardCommands();
    void tabKeyInPhpIsTheHostsToInsert();
    void editMenuThroughTheRouter();
    void lineCommands_data();
    void lineCommands();
    void getLineFollowsTheReportedText();

private:
    // Replaces the text and waits until the page's reports of it have reached the host.
    void setTextAndSettle(const QString& text) {
        mEditor->setText(text);
        QVERIFY(WebTest::waitUntil([&] { return SyntaxEditorPage::selectionReported(*mEditor); }, 3000));
    }
    QClipboard* clipboard() { return QGuiApplication::clipboard(); }
    bool textBecomes(const QString& text) {
        return WebTest::waitUntil([&] { return mEditor->Text() == text; }, 3000);
    }
    // Ace hands an edit to its undo history from a timer of its own; an edit that comes before joins the same step.
    bool historyHoldsTheEdit() {
        return WebTest::waitUntil(
            [&] {
                return ask(*mEditor, QStringLiteral("String(!window.editor.getSession()"
                                                    ".$informUndoManager.isPending())")) == "true";
            },
            3000);
    }

    std::unique_ptr<SyntaxEditorPage::MutableEditor> mEditor;
};

void TestEditing::initTestCase() {
    mEditor = std::make_unique<SyntaxEditorPage::MutableEditor>();
    mEditor->resize(640, 480);
    mEditor->setMode(Editor::Modes::CSS);
    mEditor->show();
    QVERIFY(WebTest::waitForReady(mEditor.get()));
}

void TestEditing::cleanupTestCase() {
    mEditor.reset();
}

void TestEditing::init() {
    mEditor->setMode(Editor::Modes::CSS);
    mEditor->ExecuteJavaScript(QStringLiteral("window.editor.focus();"));
}

void TestEditing::undoAndRedoRestoreTheText() {
    setTextAndSettle(QStringLiteral("a {}"));
    mEditor->ClearHistory();
    // Nothing to undo: the text stays. The page runs scripts in the order sent and undoes at once, so the text read
    // after the step already shows any undo.
    mEditor->Undo();
    QCOMPARE(mEditor->Text(), QStringLiteral("a {}"));

    // One edit by the user, and no focus change after it: Undo takes it back, and so on. The host takes Undo only
    // once the page's report of its history, which comes a moment after each step, says there is something to
    // undo; a step taken before does nothing, and is taken again, as the user clicks again.
    const QString one = QStringLiteral("a {}");
    const QString two = QStringLiteral("a {}\nb {}");
    mEditor->ExecuteJavaScript(QStringLiteral("window.editor.navigateFileEnd();window.editor.insert('\\nb {}');"));
    QVERIFY(textBecomes(two));
    const QList<QPair<void (Editor::*)(), QString>> steps = {
        {&Editor::Undo, one}, {&Editor::Redo, two}, {&Editor::Undo, one}, {&Editor::Redo, two}};
    for (const auto& [step, text] : steps) {
        QVERIFY(WebTest::waitUntil(
            [&, step = step, text = text] {
                (mEditor.get()->*step)();
                return mEditor->Text() == text;
            },
            3000));
    }

    // After the history is emptied there is nothing to undo.
    QVERIFY(mEditor->CanUndo());
    mEditor->ClearHistory();
    QCOMPARE(mEditor->CanUndo(), false);
    mEditor->Undo();
    QCOMPARE(mEditor->Text(), QStringLiteral("a {}\nb {}"));
}

void TestEditing::cutCopyAndPasteThroughTheClipboard() {
    setTextAndSettle(QStringLiteral("one two\nthree"));
    mEditor->setSelStart(4);
    mEditor->setSelLength(9);
    // Copy takes the selection as the page last reported it, once its report has come.
    clipboard()->setText(QStringLiteral("before"));
    QVERIFY(WebTest::waitUntil(
        [&] {
            mEditor->Copy();
            return clipboard()->text() == QStringLiteral("two\nthree");
        },
        3000));

    clipboard()->setText(QStringLiteral("before"));
    mEditor->Cut();
    QCOMPARE(clipboard()->text(), QStringLiteral("two\nthree"));
    QVERIFY(textBecomes(QStringLiteral("one ")));

    mEditor->NavigateStart();
    mEditor->Paste();
    QVERIFY(textBecomes(QStringLiteral("two\nthreeone ")));

    // Delete removes the selection without touching the clipboard.
    mEditor->setSelStart(0);
    mEditor->setSelLength(4);
    mEditor->Delete();
    QVERIFY(textBecomes(QStringLiteral("threeone ")));
    QCOMPARE(clipboard()->text(), QStringLiteral("two\nthree"));

    // An empty clipboard pastes nothing over the selection, which goes.
    clipboard()->clear();
    mEditor->SelectAll();
    mEditor->Paste();
    QVERIFY(textBecomes(QString()));
}

void TestEditing::pasteKeepsQuotesBackslashesAndLineBreaks() {
    setTextAndSettle(QStringLiteral("[]"));
    mEditor->NavigateTo(0, 1);
    clipboard()->setText(QStringLiteral("it's \"q\" \\n \\\r\n</script>"));
    mEditor->Paste();
    QVERIFY(textBecomes(QStringLiteral("[it's \"q\" \\n \\\n</script>]")));
}

void TestEditing::searchFieldTakesClipboardCommands() {
    setTextAndSettle(QStringLiteral("code stays"));
    QVERIFY(SyntaxEditorPage::focus(*mEditor));
    mEditor->ShowFind();
    QVERIFY(WebTest::waitUntil([&] { return ask(*mEditor, QStringLiteral("$('.ace_search_field').length")) == "2"; },
                               3000));
    // The user clicks into the search field: the page tells the host.
    const QString field = QStringLiteral("$('.ace_search_field')[0]");
    // Opening the box focused its field before the host listened; the user comes back to it from the code.
    // (Ace's own focus call takes the focus once more from a timer of its own: the field is focused from a timer
    // set later, which the page runs after Ace's.)
    mEditor->ExecuteJavaScript(QStringLiteral("window.editor.focus();"));
    QVERIFY(WebTest::waitUntil(
        [&] { return ask(*mEditor, QStringLiteral("document.activeElement.className")) == "ace_text-input"; }, 3000));
    mEditor->ExecuteJavaScript(QStringLiteral("setTimeout(function() {var f = %1;f.focus();f.value = 'find me';"
                                              "f.setSelectionRange(5, 7);}, 0);")
                                   .arg(field));
    QVERIFY(WebTest::waitUntil(
        [&] { return ask(*mEditor, QStringLiteral("document.activeElement.className")) == "ace_search_field"; }, 3000));
    // Copy goes to the field once the page's report of the focus has reached the host; before, it copies the code's
    // selection.
    clipboard()->setText(QStringLiteral("before"));
    QVERIFY(WebTest::waitUntil(
        [&] {
            mEditor->Copy();
            return clipboard()->text() == QStringLiteral("me");
        },
        3000));

    clipboard()->setText(QStringLiteral("you"));
    mEditor->Paste();
    QVERIFY(WebTest::waitUntil([&] { return ask(*mEditor, field + QStringLiteral(".value")) == "find you"; }, 3000));
    mEditor->SelectAll();
    QVERIFY(WebTest::waitUntil(
        [&] {
            return ask(*mEditor, QStringLiteral("var f = %1;f.selectionStart + ',' + f.selectionEnd").arg(field)) ==
                   "0,8";
        },
        3000));
    mEditor->Cut();
    QVERIFY(WebTest::waitUntil([&] { return clipboard()->text() == QStringLiteral("find you"); }, 3000));
    QVERIFY(WebTest::waitUntil([&] { return ask(*mEditor, field + QStringLiteral(".value")).isEmpty(); }, 3000));
    // The code was never touched.
    QCOMPARE(mEditor->Text(), QStringLiteral("code stays"));

    // Back in the code the commands act on the code again: the page's own, as soon as the focus is there, Copy once
    // the page's report of the focus has reached the host.
    mEditor->ExecuteJavaScript(QStringLiteral("window.editor.focus();"));
    QVERIFY(WebTest::waitUntil(
        [&] { return ask(*mEditor, QStringLiteral("document.activeElement.className")) == "ace_text-input"; }, 3000));
    mEditor->SelectAll();
    QVERIFY(WebTest::waitUntil([&] { return mEditor->SelText() == QStringLiteral("code stays"); }, 3000));
    QVERIFY(WebTest::waitUntil(
        [&] {
            mEditor->Copy();
            return clipboard()->text() == QStringLiteral("code stays");
        },
        3000));
}

void TestEditing::tabKeyInPhpIsTheHostsToInsert() {
    QVERIFY(SyntaxEditorPage::focus(*mEditor));
    QWidget* target = mEditor->focusProxy();
    QVERIFY(target);
    auto pressTab = [target](bool shift = false) {
        QKeyEvent press(QEvent::KeyPress, shift ? Qt::Key_Backtab : Qt::Key_Tab,
                        shift ? Qt::ShiftModifier : Qt::NoModifier, QStringLiteral("\t"));
        QApplication::sendEvent(target, &press);
    };

    // In php the host inserts the soft tab and the page never sees the key.
    mEditor->setMode(Editor::Modes::PHP);
    mEditor->setTabSize(3);
    setTextAndSettle(QStringLiteral("a"));
    mEditor->NavigateStart();
    pressTab();
    QVERIFY(textBecomes(QStringLiteral("   a")));
    // A key the page saw too would add its own indent a moment after the host's: for a while the text stays.
    QVERIFY2(!WebTest::waitUntil([&] { return mEditor->Text() != QStringLiteral("   a"); }, 200),
             qPrintable(mEditor->Text()));
    // Shift+Tab is left to the page, which outdents.
    pressTab(true);
    QVERIFY(textBecomes(QStringLiteral("a")));

    // In css the key goes on to the page, whose editor indents by its own rules.
    mEditor->setMode(Editor::Modes::CSS);
    setTextAndSettle(QStringLiteral("b"));
    mEditor->NavigateStart();
    pressTab();
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
    QApplication::sendEvent(target, &release);
    QVERIFY(textBecomes(QStringLiteral("   b")));
    mEditor->setTabSize(4);
}

void TestEditing::editMenuThroughTheRouter() {
    const QList<QPair<QString, bool (Editor::*)()>> handlers = {
        {QStringLiteral("EditCopy"), &Editor::EditCopy_Action},
        {QStringLiteral("EditCut"), &Editor::EditCut_Action},
        {QStringLiteral("EditPaste"), &Editor::EditPaste_Action},
        {QStringLiteral("EditSelectAll"), &Editor::EditSelectAll_Action},
        {QStringLiteral("EditUndo"), &Editor::EditUndo_Action},
    };
    Editor* editor = mEditor.get();
    for (const auto& [name, handler] : handlers) {
        MenuCommandRouter::Register(editor, name, [editor, handler = handler] { return (editor->*handler)(); });
    }
    setTextAndSettle(QStringLiteral("menu text"));
    QVERIFY(SyntaxEditorPage::focus(*mEditor));
    // The menu asks the focused widget, the view's inner widget, which passes the command up to the editor.
    QWidget* focused = QApplication::focusWidget();
    QVERIFY(focused);
    QVERIFY(focused != editor);

    mEditor->NavigateEnd();
    // The page's report of the caret's move goes by first, so that the selection reported next is the menu's.
    QVERIFY(WebTest::waitUntil([&] { return SyntaxEditorPage::selectionReported(*mEditor); }, 3000));
    QSignalSpy selectionChanges(editor, &Editor::SelChange);
    QVERIFY(MenuCommandRouter::Dispatch(QStringLiteral("EditSelectAll"), focused));
    QVERIFY(WebTest::waitUntil([&] { return !selectionChanges.isEmpty(); }, 3000));
    QVERIFY(MenuCommandRouter::Dispatch(QStringLiteral("EditCut"), focused));
    QCOMPARE(clipboard()->text(), QStringLiteral("menu text"));
    QVERIFY(textBecomes(QString()));
    QVERIFY(MenuCommandRouter::Dispatch(QStringLiteral("EditPaste"), focused));
    // Apart, so that the page's history keeps them as two steps.
    QVERIFY(historyHoldsTheEdit());
    QVERIFY(MenuCommandRouter::Dispatch(QStringLiteral("EditPaste"), focused));
    QVERIFY(textBecomes(QStringLiteral("menu textmenu text")));
    QVERIFY(historyHoldsTheEdit());
    QVERIFY(MenuCommandRouter::Dispatch(QStringLiteral("EditUndo"), focused));
    QVERIFY(textBecomes(QStringLiteral("menu text")));
    // The Delete item is left to the view.
    QVERIFY(!MenuCommandRouter::Dispatch(QStringLiteral("EditClear"), focused));

    for (const auto& entry : handlers) {
        MenuCommandRouter::Unregister(editor, entry.first);
    }
}

void TestEditing::lineCommands_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("selStart");
    QTest::addColumn<qint64>("selLength");
    QTest::addColumn<Command>("command");
    QTest::addColumn<QString>("after");
    // The selected text afterwards, where the command is about the selection.
    QTest::addColumn<QString>("selected");

    const QString rows = QStringLiteral("r0\nr1\nr2\nr3");
    QTest::newRow("InsertLines in front of the selection's row")
        << rows << qint64(7) << qint64(4) << Command([](Editor& e) {
               e.InsertLines({QStringLiteral("a"), QStringLiteral("it's \"b\"")});
           })
        << "r0\nr1\na\nit's \"b\"\nr2\nr3" << QString();
    QTest::newRow("InsertText over the selection")
        << rows << qint64(3) << qint64(2) << Command([](Editor& e) { e.InsertText(QStringLiteral("x'\ny")); })
        << "r0\nx'\ny\nr2\nr3" << QString();
    QTest::newRow("NavigateTo row 0") << rows << qint64(0) << qint64(0) << Command([](Editor& e) {
        e.NavigateTo(0, 1);
        e.InsertText(QStringLiteral("|"));
    }) << "r|0\nr1\nr2\nr3" << QString();
    QTest::newRow("SelectionUppercase") << QStringLiteral("abc def") << qint64(4) << qint64(3)
                                        << Command([](Editor& e) { e.SelectionUppercase(); }) << "abc DEF"
                                        << "DEF";
    QTest::newRow("SelectionMoveLines moves down")
        << rows << qint64(0) << qint64(0) << Command([](Editor& e) { e.SelectionMoveLines(); }) << "r1\nr0\nr2\nr3"
        << QString();
    QTest::newRow("SelectionCopyLinesDown")
        << rows << qint64(3) << qint64(0) << Command([](Editor& e) { e.SelectionCopyLinesDown(); })
        << "r0\nr1\nr1\nr2\nr3" << QString();
    QTest::newRow("MatchingJumpTo selects to the matching bracket")
        << QStringLiteral("a {b;c}") << qint64(3) << qint64(0) << Command([](Editor& e) { e.MatchingJumpTo(); })
        << "a {b;c}"
        << "b;c";
    QTest::newRow("SelectionModifyNumber")
        << QStringLiteral("width: 19px") << qint64(9) << qint64(0)
        << Command([](Editor& e) { e.SelectionModifyNumber(-10); }) << "width: 9px" << QString();
    QTest::newRow("SelectToEnd") << rows << qint64(7) << qint64(0) << Command([](Editor& e) { e.SelectToEnd(); })
                                 << rows << "2\nr3";
    QTest::newRow("SelectLine") << rows << qint64(4) << qint64(0) << Command([](Editor& e) { e.SelectLine(); }) << rows
                                << "r1\n";
}

void TestEditing::lineCommands() {
    QFETCH(QString, text);
    QFETCH(qint64, selStart);
    QFETCH(qint64, selLength);
    QFETCH(Command, command);
    QFETCH(QString, after);
    QFETCH(QString, selected);

    mEditor->ExecuteJavaScript(QStringLiteral("window.editor.getSession().setNewLineMode('unix');"));
    setTextAndSettle(text);
    mEditor->setSelStart(selStart);
    mEditor->setSelLength(selLength);
    command(*mEditor);
    QVERIFY(textBecomes(after));
    if (!selected.isNull()) {
        QVERIFY(WebTest::waitUntil([&] { return mEditor->SelText() == selected; }, 3000));
    }
    mEditor->ExecuteJavaScript(QStringLiteral("window.editor.getSession().setNewLineMode('auto');"));
}

void TestEditing::getLineFollowsTheReportedText() {
    setTextAndSettle(QStringLiteral("first"));
    QSignalSpy changes(mEditor.get(), &Editor::Change);
    // The user types; the page reports the text a second later and the rows follow it.
    mEditor->ExecuteJavaScript(QStringLiteral("window.editor.navigateFileEnd();window.editor.insert('\\nsecond\\n');"));
    QVERIFY(changes.wait(5000));
    QCOMPARE(mEditor->GetLine(0), QStringLiteral("first"));
    QCOMPARE(mEditor->GetLine(1), QStringLiteral("second"));
    QCOMPARE(mEditor->GetLine(2), QString());
    QCOMPARE(mEditor->GetLine(3), QString());
}

LUMIVRA_TEST_MAIN(TestEditing)
#include "tst_ziziruduSyntaxEditor_editing.moc"
