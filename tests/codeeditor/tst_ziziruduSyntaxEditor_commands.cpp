// The editor's commands against a recording double: the exact script of each command, whether it waits for the
// page or is dropped before the page is ready, and the host-side state the commands keep or steer by (clipboard,
// undo availability, the search-field focus, annotations, breakpoints, folds, the cached rows).
#include "MenuCommandRouter.h"
#include "RecordingSyntaxEditor.h"
#include "SyntaxEditorScripts.h"
#include "TestMain.h"
#include "ZiziruduSyntaxEditor.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

#include <functional>

using Editor = ZiziruduSyntaxEditor;
using Command = std::function<void(Editor&)>;
using SyntaxEditorScripts::wrapped;
// QTest data columns hold their values in QVariant, so the std::function type must be a declared
// metatype before addColumn and QFETCH can use it.
Q_DECLARE_METATYPE(Command)

namespace {

// What a command does before the page is ready.
enum class Gating {
    // Its script waits in the queue and runs right after the page script.
    Queued,
    // It does nothing, and nothing runs later.
    ReadyOnly,
};

} // namespace

// Q_DECLARE_METATYPE has to stand at global scope, which is why the anonymous namespace is closed
// after Gating and opened again below.
Q_DECLARE_METATYPE(Gating)

namespace {

const QString PasteScript = QStringLiteral(
    "var focusedEl = document.activeElement;if(focusedEl.className == 'ace_search_field') {"
    "var textInsert = 'it\\'s\\r\\\\ \\\"ok\\\"';var jqEl = $(focusedEl);"
    "jqEl.val(jqEl.val().substring(0, focusedEl.selectionStart) + textInsert + "
    "jqEl.val().substring(focusedEl.selectionEnd));} else {"
    "window.editor.getSession().replace(window.editor.getSelection().getRange(), 'it\\'s\\r\\\\ \\\"ok\\\"');}");
// One script for both cases: the page picks the search field or the whole code by what holds the
// focus, so the host sends the same text either way.
const QString SelectAllScript =
    QStringLiteral("var focusedEl = document.activeElement;if(focusedEl.className == 'ace_search_field') {"
                   "$(focusedEl).select();} else {window.editor.selectAll();}");
// Undo or Redo while the search field has the focus: the field's own undoManager if it has one,
// else the document's execCommand. Both %1 take the same name, so searchFieldHistory("undo") calls
// undo in both branches. The script does nothing when the field lacks the focus.
QString searchFieldHistory(const char* command) {
    return QStringLiteral("var focusedEl = document.activeElement;if(focusedEl.className == 'ace_search_field') {"
                          "if(focusedEl.undoManager) {focusedEl.undoManager.%1();} else {"
                          "document.execCommand('%1', false);}}")
        .arg(QLatin1String(command));
}
// Loads the search box and then hooks the focus of its fields to report focusShift [true] to the
// host, the same message the tests send by hand to put the focus there.
const QString ShowFindScript =
    QStringLiteral("ace.config.loadModule('ace/ext/searchbox', function(e) {e.Search(editor);});"
                   "$('input.ace_search_field').focus(function() {triggerServerEvent('focusShift',[true]);});");
// The same search box module with its replace flag set; no focus hook is added here.
const QString ShowReplaceScript =
    QStringLiteral("ace.config.loadModule('ace/ext/searchbox', function(e) {e.Search(editor, true);});");
// The prompt text is the one ShowGotoLine is given; a cancelled prompt or text that is no number
// gives NaN, and no jump is made.
const QString GotoLinePromptScript =
    QStringLiteral("line = parseInt(prompt('Enter line number: '), 10);if (!isNaN(line)) {editor.gotoLine(line);}");
// markUndoGroup closes the group still open before undoing, so keys typed just before count as a
// step of their own.
const QString UndoScript = QStringLiteral(
    "window.editor.getSession().markUndoGroup(); window.editor.getSession().getUndoManager().undo(true);");
const QString RedoScript = QStringLiteral(
    "window.editor.getSession().markUndoGroup(); window.editor.getSession().getUndoManager().redo(true);");
// Replacing the selection with empty text; Cut sends this same script once it has the selected
// text.
const QString DeleteScript =
    QStringLiteral("window.editor.getSession().replace(window.editor.getSelection().getRange(), '');");

// The content form of the seltextchange and change messages here: a one-element JSON array holding
// the text's UTF-8 in base64, so "xy" goes out as ["eHk="].
QString base64(const QString& text) {
    return QStringLiteral("[\"%1\"]").arg(QString::fromLatin1(text.toUtf8().toBase64()));
}

} // namespace

// Each test builds its own RecordingSyntaxEditor, so no editor state carries over; the one shared
// thing is the system clipboard, which init() resets.
class TestCommands : public QObject {
    Q_OBJECT

private slots:
    // Runs before every test function and every data row, so each Paste row sees the text
    // PasteScript was written for.
    void init();

    // Each row holds the command, its script without the error wrapper, and whether it waits for
    // the page or is dropped.
    void scriptsAndReadiness_data();
    void scriptsAndReadiness();
    void undoGoesToThePage();
    void searchFieldFocusSteersClipboardAndHistory();
    void copyAndCutInTheCode();
    void editMenuThroughTheRouter_data();
    void editMenuThroughTheRouter();
    void tabKey_data();
    void tabKey();
    void annotationsAreSentWhole();
    void breakpointsFromCode();
    void getFolds_data();
    void getFolds();
    void isRowFoldedDropsSelectionReportsWhileAsking();
    void getLineAnswersFromTheCachedRows();
    void textFromPageNeverPassesTheCacheOffAsThePage();
};

void TestCommands::init() {
    QGuiApplication::clipboard()->setText(QStringLiteral("it's\n\\ \"ok\""));
}

// The expected scripts show how arguments are written: numbers go in as given, with no range check
// (GotoLine 0, NavigateLeft -2), and texts go in quoted and escaped.
void TestCommands::scriptsAndReadiness_data() {
    QTest::addColumn<Command>("command");
    QTest::addColumn<QString>("script");
    QTest::addColumn<Gating>("gating");
    const Gating ready = Gating::ReadyOnly;
    const Gating queued = Gating::Queued;

    // Clipboard, undo and redo (with the code focused; the clipboard holds it's, a break, a backslash, quotes).
    QTest::newRow("ClearHistory") << Command([](Editor& e) { e.ClearHistory(); })
                                  << "window.editor.getSession().getUndoManager().reset();" << ready;
    QTest::newRow("Delete") << Command([](Editor& e) { e.Delete(); }) << DeleteScript << ready;
    QTest::newRow("DeselectAll") << Command([](Editor& e) { e.DeselectAll(); }) << "window.editor.clearSelection();"
                                 << ready;
    // Its expected script depends on the clipboard text from init().
    QTest::newRow("Paste escapes the clipboard") << Command([](Editor& e) { e.Paste(); }) << PasteScript << ready;
    // No historystate report was sent, yet Redo still sends its script; only readiness decides.
    QTest::newRow("Redo without a redo step") << Command([](Editor& e) { e.Redo(); }) << RedoScript << ready;
    QTest::newRow("SelectAll") << Command([](Editor& e) { e.SelectAll(); }) << SelectAllScript << ready;

    // Find, replace and go to line: the texts are taken literally.
    QTest::newRow("Find with quotes and pattern characters")
        << Command([](Editor& e) { e.Find(QStringLiteral("it's .* \"x\""), true, true, false, false); })
        << "window.editor.find('it\\'s .* \\\"x\\\"',{backwards: true,wrap: true,caseSensitive: false,"
           "wholeWord: false,regExp: false});"
        << ready;
    // The four flags map in order to backwards, wrap, caseSensitive and wholeWord; regExp is false
    // in both rows, so a pattern character like .* is searched for literally.
    QTest::newRow("Find, the other options")
        << Command([](Editor& e) { e.Find(QStringLiteral("a\\b"), false, false, true, true); })
        << "window.editor.find('a\\\\b',{backwards: false,wrap: false,caseSensitive: true,wholeWord: true,"
           "regExp: false});"
        << ready;
    // FindAll sends the text alone, with no options object.
    QTest::newRow("FindAll") << Command([](Editor& e) { e.FindAll(QStringLiteral("[a]'")); })
                             << "window.editor.findAll('[a]\\'');" << ready;
    QTest::newRow("FindNext") << Command([](Editor& e) { e.FindNext(); }) << "window.editor.findNext();" << ready;
    QTest::newRow("FindPrev") << Command([](Editor& e) { e.FindPrev(); }) << "window.editor.findPrevious();" << ready;
    QTest::newRow("GotoLine") << Command([](Editor& e) { e.GotoLine(12); }) << "window.editor.gotoLine(12);" << ready;
    // Row 0 goes out unchanged; the host does not turn it into 1.
    QTest::newRow("GotoLine 0") << Command([](Editor& e) { e.GotoLine(0); }) << "window.editor.gotoLine(0);" << ready;
    QTest::newRow("Replace") << Command([](Editor& e) { e.Replace(QStringLiteral("$1 'x'")); })
                             << "window.editor.replace('$1 \\'x\\'');" << ready;
    QTest::newRow("ReplaceAll") << Command([](Editor& e) { e.ReplaceAll(QStringLiteral("a\r\nb\\")); })
                                << "window.editor.replaceAll('a\\rb\\\\');" << ready;
    QTest::newRow("ShowFind") << Command([](Editor& e) { e.ShowFind(); }) << ShowFindScript << ready;
    QTest::newRow("ShowReplace") << Command([](Editor& e) { e.ShowReplace(); }) << ShowReplaceScript << ready;
    // With this prompt the script equals GotoLinePromptScript, which is also what the menu's
    // EditGotoLine row expects.
    QTest::newRow("ShowGotoLine") << Command([](Editor& e) { e.ShowGotoLine(QStringLiteral("Enter line number: ")); })
                                  << GotoLinePromptScript << ready;
    // Quotes in the prompt are escaped; parentheses and the question mark pass as they are.
    QTest::newRow("ShowGotoLine prompt escaped")
        << Command([](Editor& e) { e.ShowGotoLine(QStringLiteral("Line ('1')?")); })
        << "line = parseInt(prompt('Line (\\'1\\')?'), 10);if (!isNaN(line)) {editor.gotoLine(line);}" << ready;
    // One of the two menus that load their module and are kept in the queue until the page is
    // ready.
    QTest::newRow("ShowSettingsMenu")
        << Command([](Editor& e) { e.ShowSettingsMenu(); })
        << "ace.config.loadModule('ace/ext/settings_menu', function(module) {module.init(editor);"
           "editor.showSettingsMenu();});"
        << queued;
    QTest::newRow("ShowShortcutsMenu")
        << Command([](Editor& e) { e.ShowShortcutsMenu(); })
        << "ace.config.loadModule('ace/ext/keybinding_menu', function(module) {module.init(editor);"
           "editor.showKeyboardShortcuts();});"
        << queued;

    // Navigation, selection and line commands that need the page.
    QTest::newRow("GotoPageDown") << Command([](Editor& e) { e.GotoPageDown(); }) << "window.editor.gotoPageDown();"
                                  << ready;
    QTest::newRow("GotoPageUp") << Command([](Editor& e) { e.GotoPageUp(); }) << "window.editor.gotoPageUp();" << ready;
    QTest::newRow("Indent") << Command([](Editor& e) { e.Indent(); }) << "window.editor.indent();" << ready;
    // Each line becomes a quoted array element, a null QString becomes '', and the lines go in at
    // the row where the selection starts.
    QTest::newRow("InsertLines") << Command([](Editor& e) {
        e.InsertLines({QStringLiteral("a"), QStringLiteral("it's"), QString()});
    })
                                 << "var selRange = window.editor.getSelectionRange();var currRow = selRange.start.row;"
                                    "window.editor.getSession().getDocument().insertLines(currRow, ['a','it\\'s','']);"
                                 << ready;
    // A single line still goes as a one-element array, its backslash doubled.
    QTest::newRow("InsertLines, one line")
        << Command([](Editor& e) { e.InsertLines({QStringLiteral("x\\")}); })
        << "var selRange = window.editor.getSelectionRange();"
           "var currRow = selRange.start.row;"
           "window.editor.getSession().getDocument().insertLines(currRow, ['x\\\\']);"
        << ready;
    // A lone line feed also becomes the \r escape, next to the escaped quote.
    QTest::newRow("InsertText") << Command([](Editor& e) { e.InsertText(QStringLiteral("a'\nb")); })
                                << "window.editor.insert('a\\'\\rb');" << ready;
    QTest::newRow("NavigateDown") << Command([](Editor& e) { e.NavigateDown(3); }) << "window.editor.navigateDown(3);"
                                  << ready;
    QTest::newRow("NavigateEnd") << Command([](Editor& e) { e.NavigateEnd(); }) << "window.editor.navigateFileEnd();"
                                 << ready;
    // A negative count is passed on as it is.
    QTest::newRow("NavigateLeft negative")
        << Command([](Editor& e) { e.NavigateLeft(-2); }) << "window.editor.navigateLeft(-2);" << ready;
    QTest::newRow("NavigateLineEnd") << Command([](Editor& e) { e.NavigateLineEnd(); })
                                     << "window.editor.navigateLineEnd();" << ready;
    QTest::newRow("NavigateLineStart") << Command([](Editor& e) { e.NavigateLineStart(); })
                                       << "window.editor.navigateLineStart();" << ready;
    QTest::newRow("NavigateRight 0") << Command([](Editor& e) { e.NavigateRight(0); })
                                     << "window.editor.navigateRight(0);" << ready;
    QTest::newRow("NavigateStart") << Command([](Editor& e) { e.NavigateStart(); })
                                   << "window.editor.navigateFileStart();" << ready;
    // Row first, then column.
    QTest::newRow("NavigateTo row 0") << Command([](Editor& e) { e.NavigateTo(0, 5); })
                                      << "window.editor.navigateTo(0,5);" << ready;
    QTest::newRow("NavigateUp") << Command([](Editor& e) { e.NavigateUp(1); }) << "window.editor.navigateUp(1);"
                                << ready;
    QTest::newRow("NavigateWordLeft") << Command([](Editor& e) { e.NavigateWordLeft(); })
                                      << "window.editor.navigateWordLeft();" << ready;
    QTest::newRow("NavigateWordRight") << Command([](Editor& e) { e.NavigateWordRight(); })
                                       << "window.editor.navigateWordRight();" << ready;
    // Outdent sends blockOutdent.
    QTest::newRow("Outdent") << Command([](Editor& e) { e.Outdent(); }) << "window.editor.blockOutdent();" << ready;
    QTest::newRow("SelectLine") << Command([](Editor& e) { e.SelectLine(); })
                                << "window.editor.getSession().getSelection().selectLine();" << ready;
    QTest::newRow("SelectWord") << Command([](Editor& e) { e.SelectWord(); })
                                << "window.editor.getSelection().selectWord();" << ready;
    QTest::newRow("SelectWordLeft") << Command([](Editor& e) { e.SelectWordLeft(); })
                                    << "window.editor.getSelection().selectWordLeft();" << ready;
    QTest::newRow("SelectWordRight") << Command([](Editor& e) { e.SelectWordRight(); })
                                     << "window.editor.getSelection().selectWordRight();" << ready;

    // Navigation, selection and line commands that wait for the page.
    QTest::newRow("CenterSelection") << Command([](Editor& e) { e.CenterSelection(); }) << "editor.centerSelection();"
                                     << queued;
    // The queued commands name the page's editor as editor rather than window.editor.
    QTest::newRow("CommentBlockToggle") << Command([](Editor& e) { e.CommentBlockToggle(); })
                                        << "editor.toggleBlockComment();" << queued;
    QTest::newRow("CommentToggle") << Command([](Editor& e) { e.CommentToggle(); }) << "editor.toggleCommentLines();"
                                   << queued;
    QTest::newRow("MatchingExpandTo") << Command([](Editor& e) { e.MatchingExpandTo(); })
                                      << "editor.jumpToMatching(true,true);" << queued;
    QTest::newRow("MatchingJumpTo") << Command([](Editor& e) { e.MatchingJumpTo(); }) << "editor.jumpToMatching(true);"
                                    << queued;
    QTest::newRow("SelectDown") << Command([](Editor& e) { e.SelectDown(); }) << "editor.getSelection().selectDown();"
                                << queued;
    QTest::newRow("SelectionCopyLinesDown")
        << Command([](Editor& e) { e.SelectionCopyLinesDown(); }) << "editor.copyLinesDown();" << queued;
    QTest::newRow("SelectionCopyLinesUp")
        << Command([](Editor& e) { e.SelectionCopyLinesUp(); }) << "editor.copyLinesUp();" << queued;
    QTest::newRow("SelectionDuplicate") << Command([](Editor& e) { e.SelectionDuplicate(); })
                                        << "editor.duplicateSelection();" << queued;
    QTest::newRow("SelectionLowercase") << Command([](Editor& e) { e.SelectionLowercase(); }) << "editor.toLowerCase();"
                                        << queued;
    // A negative amount goes out signed.
    QTest::newRow("SelectionModifyNumber")
        << Command([](Editor& e) { e.SelectionModifyNumber(-10); }) << "editor.modifyNumber(-10);" << queued;
    // The command without a direction moves the lines down.
    QTest::newRow("SelectionMoveLines moves down")
        << Command([](Editor& e) { e.SelectionMoveLines(); }) << "editor.moveLinesDown();" << queued;
    QTest::newRow("SelectionMoveLinesUp")
        << Command([](Editor& e) { e.SelectionMoveLinesUp(); }) << "editor.moveLinesUp();" << queued;
    QTest::newRow("SelectionSplitLine") << Command([](Editor& e) { e.SelectionSplitLine(); }) << "editor.splitLine();"
                                        << queued;
    // Transpose sends transposeSelections with 1.
    QTest::newRow("SelectionTranspose") << Command([](Editor& e) { e.SelectionTranspose(); })
                                        << "editor.transposeSelections(1);" << queued;
    QTest::newRow("SelectionTransposeLetters")
        << Command([](Editor& e) { e.SelectionTransposeLetters(); }) << "editor.transposeLetters();" << queued;
    QTest::newRow("SelectionUppercase") << Command([](Editor& e) { e.SelectionUppercase(); }) << "editor.toUpperCase();"
                                        << queued;
    QTest::newRow("SelectPageDown") << Command([](Editor& e) { e.SelectPageDown(); })
                                    << "editor.getSelection().selectPageDown();" << queued;
    QTest::newRow("SelectPageUp") << Command([](Editor& e) { e.SelectPageUp(); })
                                  << "editor.getSelection().selectPageUp();" << queued;
    QTest::newRow("SelectToEnd") << Command([](Editor& e) { e.SelectToEnd(); })
                                 << "editor.getSelection().selectFileEnd();" << queued;
    QTest::newRow("SelectToStart") << Command([](Editor& e) { e.SelectToStart(); })
                                   << "editor.getSelection().selectFileStart();" << queued;
    QTest::newRow("SelectUp") << Command([](Editor& e) { e.SelectUp(); }) << "editor.getSelection().selectUp();"
                              << queued;

    // Annotations and breakpoints.
    QTest::newRow("ClearAnnotations") << Command([](Editor& e) { e.ClearAnnotations(); })
                                      << "window.editor.getSession().clearAnnotations();" << queued;
    // Breakpoint changes from code are dropped before the page; breakpointsFromCode checks the
    // host's list as well.
    QTest::newRow("AddBreakpoint row 0") << Command([](Editor& e) { e.AddBreakpoint(0); })
                                         << "window.editor.getSession().setBreakpoint(0);" << ready;
    QTest::newRow("RemoveBreakpoint") << Command([](Editor& e) { e.RemoveBreakpoint(7); })
                                      << "window.editor.getSession().clearBreakpoint(7);" << ready;
    QTest::newRow("ClearBreakpoints") << Command([](Editor& e) { e.ClearBreakpoints(); })
                                      << "window.editor.getSession().clearBreakpoints();" << ready;

    // Folds.
    QTest::newRow("Fold") << Command([](Editor& e) { e.Fold(); }) << "editor.session.toggleFold(true);" << queued;
    // The fold commands all wait in the queue; Fold and Unfold differ only in the flag given to
    // toggleFold.
    QTest::newRow("FoldAll") << Command([](Editor& e) { e.FoldAll(); }) << "editor.session.foldAll();" << queued;
    QTest::newRow("Unfold") << Command([](Editor& e) { e.Unfold(); }) << "editor.session.toggleFold(false);" << queued;
    QTest::newRow("UnfoldAll") << Command([](Editor& e) { e.UnfoldAll(); }) << "editor.session.unfold();" << queued;
}

// One row through three phases: before any probe, across the two probes, and once ready.
void TestCommands::scriptsAndReadiness() {
    QFETCH(Command, command);
    QFETCH(QString, script);
    QFETCH(Gating, gating);

    // A fresh double has not seen a probe, so the page counts as not ready.
    RecordingSyntaxEditor editor;
    command(editor);
    // Before the first probe nothing at all goes out, not even for a queued command.
    QCOMPARE(editor.scripts, QStringList());
    // The first probe's answer brings the page script, then any queued batch, then the second
    // probe.
    editor.answerFirstProbe();
    if (gating == Gating::Queued) {
        // The page script, the queued batch, the second probe.
        QCOMPARE(editor.scripts.size(), 3);
        // The batch in the middle holds exactly this one command, wrapped on its own.
        QCOMPARE(editor.scripts.at(1), wrapped(script));
    } else {
        // Only the page script and the second probe: a ready-only command left nothing in the
        // queue.
        QCOMPARE(editor.scripts.size(), 2);
    }
    editor.answerSecondProbe();
    if (gating == Gating::ReadyOnly) {
        // Dropped, not kept for later.
        QVERIFY(!editor.scripts.contains(wrapped(script)));
    }

    editor.scripts.clear();
    // Once ready, each call sends its own script at once; the two identical calls are neither
    // merged nor skipped.
    command(editor);
    command(editor);
    QCOMPARE(editor.scripts, (QStringList{wrapped(script), wrapped(script)}));
}

// Undo and Redo are gated on readiness only, never on the history the page last reported.
void TestCommands::undoGoesToThePage() {
    RecordingSyntaxEditor editor;
    // Before the page: nothing, also once the page reported an undo step.
    editor.send(QStringLiteral("historystate"), QStringLiteral("[true,false]"));
    editor.Undo();
    editor.Redo();
    // Answering the first probe would flush any queue, so the missing scripts show Undo and Redo
    // were dropped rather than kept.
    editor.answerFirstProbe();
    QVERIFY(!editor.scripts.join(QString()).contains(QStringLiteral("getUndoManager().undo")));
    QVERIFY(!editor.scripts.join(QString()).contains(QStringLiteral("getUndoManager().redo")));

    // The page knows its history: its last report may not hold the keys typed just before.
    editor.answerSecondProbe();
    editor.scripts.clear();
    // A report of no steps either way; the calls below go out all the same.
    editor.send(QStringLiteral("historystate"), QStringLiteral("[false,false]"));
    editor.Undo();
    editor.Redo();
    QCOMPARE(editor.scripts, (QStringList{wrapped(UndoScript), wrapped(RedoScript)}));
}

void TestCommands::searchFieldFocusSteersClipboardAndHistory() {
    RecordingSyntaxEditor editor;
    editor.makeReady();
    // Caches a code selection that Copy and Cut must not use while the field has the focus.
    editor.send(QStringLiteral("seltextchange"), base64(QStringLiteral("code selection")));
    // The message the ShowFind script's focus hook sends when a search field gets the focus.
    editor.send(QStringLiteral("focusShift"), QStringLiteral("[true]"));
    // A marker that shows Copy and Cut leave the clipboard to the page's answer.
    QGuiApplication::clipboard()->setText(QStringLiteral("unchanged"));

    editor.Copy();
    editor.Cut();
    // The search field's own history, whatever the code's.
    editor.Undo();
    editor.Redo();
    QCOMPARE(editor.scripts, (QStringList{wrapped(QStringLiteral("copyFocusedElement();")),
                                          wrapped(QStringLiteral("cutFocusedElement();")),
                                          wrapped(searchFieldHistory("undo")), wrapped(searchFieldHistory("redo"))}));
    // The page answers for the field; the code's cached selection is not used.
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("unchanged"));
    // The page's forCopy answer is a plain JSON string, not base64; its carriage return and line
    // feed reach the clipboard as one line feed.
    editor.send(QStringLiteral("forCopy"), QStringLiteral("[\"field\\r\\ntext\"]"));
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("field\ntext"));
    // Back in the code, Undo goes to the code's history.
    editor.scripts.clear();
    // The field loses the focus, so the code's history applies again.
    editor.send(QStringLiteral("focusShift"), QStringLiteral("[false]"));
    editor.Undo();
    QCOMPARE(editor.scripts, QStringList{wrapped(UndoScript)});
    editor.scripts.clear();

    // Paste and SelectAll leave the choice to the page, with one script either way.
    editor.send(QStringLiteral("focusShift"), QStringLiteral("[true]"));
    // Only SelectAll is checked, with the field focused, against the same script the code case
    // uses.
    editor.SelectAll();
    QCOMPARE(editor.scripts, QStringList{wrapped(SelectAllScript)});
}

// Copy and Cut with the focus in the code, across readiness and the cached selection.
void TestCommands::copyAndCutInTheCode() {
    RecordingSyntaxEditor editor;
    // Before the page is ready, Copy takes the cached selection; an empty selection empties the clipboard.
    editor.send(QStringLiteral("seltextchange"), base64(QStringLiteral("one\r\ntwo")));
    // Not ready: Copy reads the cached selection, and its carriage return and line feed turn into
    // one line feed.
    editor.Copy();
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("one\ntwo"));
    editor.send(QStringLiteral("seltextchange"), base64(QString()));
    // An empty cached selection empties the clipboard instead of leaving the old text there.
    editor.Copy();
    QCOMPARE(QGuiApplication::clipboard()->text(), QString());
    QCOMPARE(editor.scripts, QStringList());

    // Cut before the page: the page has no answer, nothing is removed.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    // The double has no answer for the selected-text query, the clipboard ends empty and no delete
    // script goes out.
    editor.Cut();
    QCOMPARE(QGuiApplication::clipboard()->text(), QString());
    QCOMPARE(editor.scripts, QStringList());

    // Cut with the page: its selected text goes to the clipboard and the selection is removed.
    editor.makeReady();
    // The double answers only on an exact match of the query text, so this key must equal the
    // editor's query.
    editor.answers.insert(QStringLiteral("window.editor.getSelectedText();"), QStringLiteral("cut\nthis"));
    editor.Cut();
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("cut\nthis"));
    // The query went through ExecuteJavaScriptSync, so the one recorded script is the delete.
    QCOMPARE(editor.scripts, QStringList{wrapped(DeleteScript)});
    // And the cache knows the selection is gone.
    editor.answers.clear();
    editor.Copy();
    // With no page answer Copy leaves the clipboard empty, though the Cut just before put text
    // there.
    QCOMPARE(QGuiApplication::clipboard()->text(), QString());

    // With the page, Copy takes the selection as it is now: the one the page last reported may be older (a Select
    // All just before).
    editor.send(QStringLiteral("seltextchange"), base64(QStringLiteral("reported")));
    editor.answers.insert(QStringLiteral("window.editor.getSelectedText();"), QStringLiteral("all\nof it"));
    editor.Copy();
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("all\nof it"));
}

// With the search field focused, Copy and Cut expect the focused-element scripts and Undo and Redo
// the field's history scripts.
void TestCommands::editMenuThroughTheRouter_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("script");
    QTest::newRow("EditCopy") << "EditCopy"
                              << "copyFocusedElement();";
    QTest::newRow("EditCut") << "EditCut"
                             << "cutFocusedElement();";
    QTest::newRow("EditDelete") << "EditDelete" << DeleteScript;
    QTest::newRow("EditFind") << "EditFind" << ShowFindScript;
    QTest::newRow("EditGotoLine") << "EditGotoLine" << GotoLinePromptScript;
    QTest::newRow("EditPaste") << "EditPaste" << PasteScript;
    QTest::newRow("EditRedo") << "EditRedo" << searchFieldHistory("redo");
    QTest::newRow("EditReplace") << "EditReplace" << ShowReplaceScript;
    QTest::newRow("EditSelectAll") << "EditSelectAll" << SelectAllScript;
    QTest::newRow("EditUndo") << "EditUndo" << searchFieldHistory("undo");
}

void TestCommands::editMenuThroughTheRouter() {
    QFETCH(QString, command);
    QFETCH(QString, script);

    RecordingSyntaxEditor editor;
    // The search field has the focus, so the clipboard commands go through the page too.
    editor.makeReady();
    // Puts the focus in the search field before any command is dispatched.
    editor.send(QStringLiteral("focusShift"), QStringLiteral("[true]"));
    // Registered the way the window registers them.
    using Handler = bool (ZiziruduSyntaxEditor::*)();
    const QList<QPair<QString, Handler>> handlers = {
        {QStringLiteral("EditCopy"), &Editor::EditCopy_Action},
        {QStringLiteral("EditCut"), &Editor::EditCut_Action},
        {QStringLiteral("EditDelete"), &Editor::EditDelete_Action},
        {QStringLiteral("EditFind"), &Editor::EditFind_Action},
        {QStringLiteral("EditGotoLine"), &Editor::EditGotoLine_Action},
        {QStringLiteral("EditPaste"), &Editor::EditPaste_Action},
        {QStringLiteral("EditRedo"), &Editor::EditRedo_Action},
        {QStringLiteral("EditReplace"), &Editor::EditReplace_Action},
        {QStringLiteral("EditSelectAll"), &Editor::EditSelectAll_Action},
        {QStringLiteral("EditUndo"), &Editor::EditUndo_Action},
    };
    for (const auto& [name, handler] : handlers) {
        // In C++17 a lambda cannot capture a structured binding, so handler is copied in by an
        // init-capture.
        MenuCommandRouter::Register(&editor, name, [&editor, handler = handler] { return (editor.*handler)(); });
    }

    // From the widget inside the view that holds the keyboard focus, up to the editor.
    auto* inner = new QWidget(&editor);
    // The child belongs to the editor and is freed with it; the dispatch from it must succeed and
    // give exactly one wrapped script.
    QVERIFY(MenuCommandRouter::Dispatch(command, inner));
    QCOMPARE(editor.scripts, QStringList{wrapped(script)});
    // The menu's Delete item is not the editor's to answer.
    QVERIFY(!MenuCommandRouter::Dispatch(QStringLiteral("EditClear"), inner));
    QCOMPARE(editor.scripts.size(), 1);
}

// Each row sets mode, soft tabs, tab size and readiness, presses a key, and gives whether the key
// is consumed and what is inserted.
void TestCommands::tabKey_data() {
    QTest::addColumn<Editor::Modes>("mode");
    QTest::addColumn<bool>("softTabs");
    QTest::addColumn<qint64>("tabSize");
    QTest::addColumn<bool>("ready");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("consumed");
    // The text inserted, or nothing when no script goes out.
    QTest::addColumn<QString>("inserted");

    // Soft tabs of size 4 insert four spaces.
    QTest::newRow("php, soft tabs of 4") << Editor::Modes::PHP << true << qint64(4) << true << "\t" << true << "    ";
    QTest::newRow("html, soft tabs of 2") << Editor::Modes::HTML << true << qint64(2) << true << "\t" << true << "  ";
    // With soft tabs off a tab character goes in, whatever the size.
    QTest::newRow("html, a tab character") << Editor::Modes::HTML << false << qint64(4) << true << "\t" << true << "\t";
    // A size of 0 still consumes the key and sends an insert of empty text.
    QTest::newRow("php, tab size 0") << Editor::Modes::PHP << true << qint64(0) << true << "\t" << true << "";
    QTest::newRow("php, tab size negative") << Editor::Modes::PHP << true << qint64(-3) << true << "\t" << true << "";
    // Before the page the key is still consumed, but no script goes out.
    QTest::newRow("php before the page: consumed, nothing inserted")
        << Editor::Modes::PHP << true << qint64(4) << false << "\t" << true << QString();
    // In CSS mode Tab is not consumed and nothing is sent.
    QTest::newRow("css passes Tab on") << Editor::Modes::CSS << true << qint64(4) << true << "\t" << false << QString();
    QTest::newRow("php passes other keys on")
        << Editor::Modes::PHP << true << qint64(4) << true << "a" << false << QString();
    QTest::newRow("php passes a key without text on")
        << Editor::Modes::PHP << true << qint64(4) << true << "" << false << QString();
}

// Setters run before readiness, so the key is judged by the stored mode and tab settings.
void TestCommands::tabKey() {
    QFETCH(Editor::Modes, mode);
    QFETCH(bool, softTabs);
    QFETCH(qint64, tabSize);
    QFETCH(bool, ready);
    QFETCH(QString, key);
    QFETCH(bool, consumed);
    QFETCH(QString, inserted);

    RecordingSyntaxEditor editor;
    editor.setMode(mode);
    editor.setUseSoftTabs(softTabs);
    editor.setTabSize(tabSize);
    if (ready) {
        editor.makeReady();
    }
    // Drops whatever the setters or the handshake sent, so only the key's output is compared.
    editor.scripts.clear();
    QCOMPARE(editor.keyDown(key), consumed);
    // A null QString means no script at all, while "" (tab size 0 or negative) expects an insert
    // of ''.
    if (inserted.isNull()) {
        QCOMPARE(editor.scripts, QStringList());
    } else {
        QCOMPARE(editor.scripts, QStringList{wrapped(QStringLiteral("window.editor.insert('%1');").arg(inserted))});
    }
}

// Every change after readiness sends the whole list again, in the order entries were added.
void TestCommands::annotationsAreSentWhole() {
    RecordingSyntaxEditor editor;
    // Before the page only the list changes.
    editor.AddAnnotation(3, QStringLiteral("first"), Editor::AnnotationTypes::Info);
    QCOMPARE(editor.scripts, QStringList());
    // makeReady clears the recorded scripts, so the kept entry shows up first inside the next
    // change's list.
    editor.makeReady();
    // The page gets the list with the next change.
    editor.AddAnnotation(4, QStringLiteral("Missing brace"), Editor::AnnotationTypes::Error);
    editor.AddAnnotation(3, QStringLiteral("it's \"second\"\nline \\"), Editor::AnnotationTypes::Warning);
    // A type value of 3 is written with an empty type.
    editor.AddAnnotation(0, QStringLiteral("kind unknown"), Editor::AnnotationTypes(3));
    // Row 3 holds two entries; only the first, first, is removed and the later one stays.
    editor.RemoveAnnotation(3);
    // Row 9 has no entry, yet the unchanged list is sent again.
    editor.RemoveAnnotation(9);
    editor.RemoveAnnotation(4);
    editor.RemoveAnnotation(3);
    editor.RemoveAnnotation(0);

    // The expected script for a list literal, inside the error wrapper.
    auto set = [](const QString& literal) {
        return wrapped(QStringLiteral("window.editor.getSession().setAnnotations(") + literal + QStringLiteral(");"));
    };
    // Rows go in as given and the column is always 1.
    const QString first = QStringLiteral("{ row: 3, column: 1, text: 'first', type: 'info' }");
    const QString brace = QStringLiteral("{ row: 4, column: 1, text: 'Missing brace', type: 'error' }");
    // Quote, double quotes, line break and backslash are escaped as in the other texts: \', \", \r
    // and \\.
    const QString second =
        QStringLiteral("{ row: 3, column: 1, text: 'it\\'s \\\"second\\\"\\rline \\\\', type: 'warning' }");
    const QString unknown = QStringLiteral("{ row: 0, column: 1, text: 'kind unknown', type: '' }");
    // Eight changes after readiness give eight scripts, each the full list at that moment.
    QCOMPARE(editor.scripts,
             (QStringList{
                 set(QStringLiteral("[ ") + first + QStringLiteral(" , ") + brace + QStringLiteral(" ]")),
                 set(QStringLiteral("[ %1 , %2 , %3 ]").arg(first, brace, second)),
                 set(QStringLiteral("[ %1 , %2 , %3 , %4 ]").arg(first, brace, second, unknown)),
                 // The row's first entry goes; a row without an entry sends the list all the same.
                 set(QStringLiteral("[ %1 , %2 , %3 ]").arg(brace, second, unknown)),
                 set(QStringLiteral("[ %1 , %2 , %3 ]").arg(brace, second, unknown)),
                 set(QStringLiteral("[ %1 , %2 ]").arg(second, unknown)),
                 set(QStringLiteral("[ %1 ]").arg(unknown)),
                 set(QStringLiteral("[ ]")),
             }));

    // Clearing before the page empties the list at once and the page's annotations once it is ready.
    RecordingSyntaxEditor early;
    // Cleared before the page: the entry is dropped at once, and the queued clearAnnotations
    // reaches the page with the first probe.
    early.AddAnnotation(1, QStringLiteral("gone"), Editor::AnnotationTypes::Info);
    early.ClearAnnotations();
    early.makeReady();
    early.AddAnnotation(2, QStringLiteral("kept"), Editor::AnnotationTypes::Info);
    // Only the entry added after readiness is sent; the cleared one does not come back.
    QCOMPARE(early.scripts, QStringList{set(QStringLiteral("[ { row: 2, column: 1, text: 'kept', type: 'info' } ]"))});
}

void TestCommands::breakpointsFromCode() {
    RecordingSyntaxEditor editor;
    int events = 0;
    // Both signals count into one number, so any event raised by code calls would show in the
    // total.
    connect(&editor, &Editor::BreakpointAdded, [&events] { ++events; });
    connect(&editor, &Editor::BreakpointRemoved, [&events] { ++events; });
    // Before the page a breakpoint from code is dropped.
    editor.AddBreakpoint(5);
    QVERIFY(!editor.IsBreakpoint(5));
    editor.makeReady();
    editor.AddBreakpoint(5);
    editor.AddBreakpoint(0);
    // After row 5 is added twice, one RemoveBreakpoint is enough to clear it.
    editor.AddBreakpoint(5);
    QVERIFY(editor.IsBreakpoint(5));
    QVERIFY(editor.IsBreakpoint(0));
    editor.RemoveBreakpoint(5);
    QVERIFY(!editor.IsBreakpoint(5));
    QVERIFY(editor.IsBreakpoint(0));
    // A gutter press reported by the page joins the same list.
    editor.send(QStringLiteral("addBreakpoint"), QStringLiteral("[9]"));
    QVERIFY(editor.IsBreakpoint(9));
    // Clears the entries from code and from the page alike.
    editor.ClearBreakpoints();
    QVERIFY(!editor.IsBreakpoint(0));
    QVERIFY(!editor.IsBreakpoint(9));
    // Only the page's report raises an event.
    QCOMPARE(events, 1);
}

// Each row is the page's JSON answer and the expected start and end row pairs, or no list at all.
void TestCommands::getFolds_data() {
    QTest::addColumn<QVariant>("answer");
    // Start and end of each fold, or nothing for no list.
    QTest::addColumn<QList<qint64>>("folds");
    QTest::addColumn<bool>("list");

    // No answer and an empty array both give no list, not an empty one.
    QTest::newRow("no answer") << QVariant() << QList<qint64>{} << false;
    QTest::newRow("no folds") << QVariant(QStringLiteral("[]")) << QList<qint64>{} << false;
    // Start rows are kept and end rows gain one, and columns are ignored: rows 0 to 2 give 0 and
    // 3, rows 4 to 9 give 4 and 10.
    QTest::newRow("two folds, end one past the last row")
        << QVariant(QStringLiteral(R"([{"start":{"row":0,"column":3},"end":{"row":2,"column":0}},)"
                                   R"({"start":{"row":4,"column":1},"end":{"row":9,"column":1}}])"))
        << QList<qint64>{0, 3, 4, 10} << true;
    QTest::newRow("not JSON") << QVariant(QStringLiteral("[{")) << QList<qint64>{} << false;
    // A single object where an array is expected is refused.
    QTest::newRow("an object") << QVariant(QStringLiteral(R"({"start":{"row":0},"end":{"row":1}})")) << QList<qint64>{}
                               << false;
    // One bad fold refuses the whole answer, even though the first fold is complete.
    QTest::newRow("one fold without an end")
        << QVariant(QStringLiteral(R"([{"start":{"row":0},"end":{"row":1}},{"start":{"row":2}}])")) << QList<qint64>{}
        << false;
    // A row given as text is refused rather than converted.
    QTest::newRow("a row that is text") << QVariant(QStringLiteral(R"([{"start":{"row":"0"},"end":{"row":1}}])"))
                                        << QList<qint64>{} << false;
    QTest::newRow("an element that is no object") << QVariant(QStringLiteral("[1]")) << QList<qint64>{} << false;
}

void TestCommands::getFolds() {
    QFETCH(QVariant, answer);
    QFETCH(QList<qint64>, folds);
    QFETCH(bool, list);

    RecordingSyntaxEditor editor;
    // Must match the editor's query text exactly, since the double looks answers up by that text.
    const QString query = QStringLiteral("var folds = editor.session.getAllFolds();var result = [];"
                                         "folds.forEach(function(fold, index) {"
                                         "  result[index] = {start:fold.start,end:fold.end};});"
                                         "JSON.stringify(result);");
    // An invalid QVariant stands for no table entry, so the query gets no answer.
    if (answer.isValid()) {
        editor.answers.insert(query, answer);
    }
    const std::optional<QList<QVariantMap>> result = editor.GetFolds();
    QCOMPARE(result.has_value(), list);
    if (list) {
        QList<qint64> rows;
        for (const QVariantMap& fold : *result) {
            // Each fold map holds only start and end.
            QCOMPARE(fold.size(), 2);
            rows << fold.value(QStringLiteral("start")).toLongLong() << fold.value(QStringLiteral("end")).toLongLong();
        }
        QCOMPARE(rows, folds);
    }
}

// Page reports that arrive while the editor waits on IsRowFolded's query do not raise SelChange.
void TestCommands::isRowFoldedDropsSelectionReportsWhileAsking() {
    RecordingSyntaxEditor editor;
    editor.answers.insert(QStringLiteral("editor.session.isRowFolded(0) ? '1' : '0';"), QStringLiteral("1"));
    editor.answers.insert(QStringLiteral("editor.session.isRowFolded(7) ? '1' : '0';"), QStringLiteral("0"));
    int selectionChanges = 0;
    connect(&editor, &Editor::SelChange, [&selectionChanges] { ++selectionChanges; });
    // Sends a selection report and a selected-text report during every query, as the page may do
    // while the host waits.
    editor.whileQuerying = [&editor] {
        editor.send(QStringLiteral("selectionstate"), QStringLiteral("[2,4]"));
        editor.send(QStringLiteral("seltextchange"), base64(QStringLiteral("xy")));
    };
    QCOMPARE(editor.IsRowFolded(0), true);
    QCOMPARE(editor.IsRowFolded(7), false);
    // No answer reads as not folded.
    QCOMPARE(editor.IsRowFolded(3), false);
    // Three queries each took two reports, and none raised SelChange.
    QCOMPARE(selectionChanges, 0);

    // Afterwards the reports count again.
    editor.whileQuerying = nullptr;
    // The same report as before still counts: each send moves the double's clock on by 20, so it
    // is not taken as a repeat.
    editor.send(QStringLiteral("selectionstate"), QStringLiteral("[2,4]"));
    QCOMPARE(selectionChanges, 1);
}

// GetLine reads the rows cached from the page's change messages and never queries the page.
void TestCommands::getLineAnswersFromTheCachedRows() {
    RecordingSyntaxEditor editor;
    // No change message yet, so there are no rows and row 0 is empty.
    QCOMPARE(editor.GetLine(0), QString());
    // The rows come from splitting the reported text at each carriage return and line feed.
    editor.send(QStringLiteral("change"), base64(QStringLiteral("a {\r\n  color: red;\r\n}")));
    QCOMPARE(editor.GetLine(0), QStringLiteral("a {"));
    QCOMPARE(editor.GetLine(2), QStringLiteral("}"));
    // Rows out of range on either side answer with empty text.
    QCOMPARE(editor.GetLine(-1), QString());
    QCOMPARE(editor.GetLine(3), QString());
    // The page is not asked.
    editor.answers.insert(QStringLiteral("window.editor.getValue();"), QStringLiteral("other"));
    QCOMPARE(editor.GetLine(1), QStringLiteral("  color: red;"));
}

void TestCommands::textFromPageNeverPassesTheCacheOffAsThePage() {
    RecordingSyntaxEditor editor;
    // Stored on the host, since the page is not ready.
    editor.setText(QStringLiteral("stored"));
    // Before the page, the stored text is the text.
    QCOMPARE(editor.TextFromPage(), std::optional<QString>(QStringLiteral("stored")));
    editor.makeReady();
    // A ready page without an answer: nothing, where Text() falls back to the cache.
    QCOMPARE(editor.TextFromPage(), std::nullopt);
    QCOMPARE(editor.Text(), QStringLiteral("stored"));
    // A lone carriage return comes back as a line feed, and reading the text also refreshes the
    // cached rows, so row 1 is b.
    editor.answers.insert(QStringLiteral("window.editor.getValue();"), QStringLiteral("a\rb"));
    QCOMPARE(editor.TextFromPage(), std::optional<QString>(QStringLiteral("a\nb")));
    QCOMPARE(editor.GetLine(1), QStringLiteral("b"));
    // An empty answer is real text: an empty value, not nothing.
    editor.answers.insert(QStringLiteral("window.editor.getValue();"), QString());
    QCOMPARE(editor.TextFromPage(), std::optional<QString>(QString()));
}

LUMIVRA_TEST_MAIN(TestCommands)
#include "tst_ziziruduSyntaxEditor_commands.moc"
