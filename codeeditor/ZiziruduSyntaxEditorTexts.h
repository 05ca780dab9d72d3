#pragma once

#include <QByteArrayList>
#include <QString>
#include <QStringList>

// Every text that crosses between the code editor control and its page: the page pieces, the page script with
// its hooks, the scripts and queries the host sends, the page's message names and the Ace mode and theme
// identifiers.
namespace ZiziruduSyntaxEditorTexts {

// The host's line end: what page texts are turned into when they reach the host.
QString PlatformLineEnd();
// Every line end (CR LF, CR or LF) of the text replaced by the host's line end.
QString ToPlatformLineEnds(const QString& text);

// ---- Page pieces ----

// The style element: the breakpoint rule, then the given rules.
QString StyleElement(const QString& moreRules);
// jQuery and the whole Ace build in one script element; the print page embeds the same text. Read afresh each
// time, and as UTF-8 parts for the page file: the bundle is megabytes.
QString ScriptBundle();
QByteArrayList ScriptBundleParts(const QByteArray& scriptOpen);
// The editor element around the (HTML-escaped) initial text.
QString EditorElement(const QString& htmlText);

// ---- Page script ----

QString CreateEditor();
QString UnbindSettingsMenuKeys();
// The hooks that report to the host, rangeToCharPos, the search-field focus hook and its clipboard helpers.
QString PageHooks();

// ---- Option scripts (also the page script's start options) ----

QString SetTheme(const QString& identifier);
QString SetMode(const QString& identifier);
QString SetReadOnly(bool readOnly);
QString SetUseWrapMode(bool wrap);
QString SetTabSize(qint64 size);
QString SetUseSoftTabs(bool soft);
QString SetDisplayIndentGuides(bool show);
QString SetAutocomplete(bool enabled);
QString SetBehavioursEnabled(bool enabled);
QString SetFadeFoldWidgets(bool fade);
QString SetFontSize(qint64 size);
QString SetPrintMarginColumn(qint64 column);
QString SetShowFoldWidgets(bool show);
QString SetShowInvisibles(bool show);
QString SetShowPrintMargin(bool show);

// ---- Text and selection ----

// Replaces the whole text without a change report; the text is already escaped for a quoted literal.
QString SetValue(const QString& escapedText);
QString ReplaceSelection(const QString& escapedText);
// Selects from one character offset to another; the page converts them to rows and columns.
QStringList SelectOffsets(qint64 start, qint64 end);
QString Indent();

// ---- Clipboard, undo and redo ----

inline constexpr char CopyFocusedElement[] = "copyFocusedElement();";
inline constexpr char CutFocusedElement[] = "cutFocusedElement();";
// Into a focused search field, else over the code's selection; the text is already escaped.
QStringList Paste(const QString& escapedText);
QStringList SelectAll();
inline constexpr char DeselectAll[] = "window.editor.clearSelection();";
// A change Ace has not filed in its history yet (one the host made outside Ace's commands, which file theirs as they
// end) is filed first: Undo takes it back, and after it there is nothing to redo.
inline constexpr char Undo[] =
    "window.editor.getSession().markUndoGroup(); window.editor.getSession().getUndoManager().undo(true);";
inline constexpr char Redo[] =
    "window.editor.getSession().markUndoGroup(); window.editor.getSession().getUndoManager().redo(true);";
// Undo or redo in the focused search field.
QStringList SearchFieldHistory(bool redo);
inline constexpr char ClearHistory[] = "window.editor.getSession().getUndoManager().reset();";

// ---- Find, replace and go to line (texts already escaped) ----

QStringList Find(const QString& escapedText, bool backwards, bool wrap, bool caseSensitive, bool wholeWord);
QString FindAll(const QString& escapedText);
inline constexpr char FindNext[] = "window.editor.findNext();";
inline constexpr char FindPrev[] = "window.editor.findPrevious();";
QString Replace(const QString& escapedText);
QString ReplaceAll(const QString& escapedText);
QString GotoLine(qint64 line);
// Opens the search box and tells the host whenever one of its fields gains the focus.
QStringList ShowFind();
inline constexpr char ShowReplace[] =
    "ace.config.loadModule('ace/ext/searchbox', function(e) {e.Search(editor, true);});";
QString ShowGotoLine(const QString& escapedPrompt);
inline constexpr char ShowSettingsMenu[] = "ace.config.loadModule('ace/ext/settings_menu', function(module) "
                                           "{module.init(editor);editor.showSettingsMenu();});";
inline constexpr char ShowShortcutsMenu[] = "ace.config.loadModule('ace/ext/keybinding_menu', function(module) "
                                            "{module.init(editor);editor.showKeyboardShortcuts();});";

// ---- Navigation, selection and line commands ----

// Sent only to a ready page, through window.editor.
namespace ReadyCommands {
inline constexpr char GotoPageDown[] = "window.editor.gotoPageDown();";
inline constexpr char GotoPageUp[] = "window.editor.gotoPageUp();";
inline constexpr char NavigateEnd[] = "window.editor.navigateFileEnd();";
inline constexpr char NavigateLineEnd[] = "window.editor.navigateLineEnd();";
inline constexpr char NavigateLineStart[] = "window.editor.navigateLineStart();";
inline constexpr char NavigateStart[] = "window.editor.navigateFileStart();";
inline constexpr char NavigateWordLeft[] = "window.editor.navigateWordLeft();";
inline constexpr char NavigateWordRight[] = "window.editor.navigateWordRight();";
inline constexpr char Outdent[] = "window.editor.blockOutdent();";
inline constexpr char SelectLine[] = "window.editor.getSession().getSelection().selectLine();";
inline constexpr char SelectWord[] = "window.editor.getSelection().selectWord();";
inline constexpr char SelectWordLeft[] = "window.editor.getSelection().selectWordLeft();";
inline constexpr char SelectWordRight[] = "window.editor.getSelection().selectWordRight();";
} // namespace ReadyCommands
QString InsertText(const QString& escapedText);
QStringList InsertLines(const QStringList& escapedLines);
QString NavigateDown(qint64 count);
QString NavigateLeft(qint64 count);
QString NavigateRight(qint64 count);
QString NavigateUp(qint64 count);
QString NavigateTo(qint64 row, qint64 column);

// Always queued, through the page's global editor.
namespace QueuedCommands {
inline constexpr char CenterSelection[] = "editor.centerSelection();";
inline constexpr char CommentBlockToggle[] = "editor.toggleBlockComment();";
inline constexpr char CommentToggle[] = "editor.toggleCommentLines();";
inline constexpr char MatchingExpandTo[] = "editor.jumpToMatching(true,true);";
inline constexpr char MatchingJumpTo[] = "editor.jumpToMatching(true);";
inline constexpr char SelectDown[] = "editor.getSelection().selectDown();";
inline constexpr char SelectionCopyLinesDown[] = "editor.copyLinesDown();";
inline constexpr char SelectionCopyLinesUp[] = "editor.copyLinesUp();";
inline constexpr char SelectionDuplicate[] = "editor.duplicateSelection();";
inline constexpr char SelectionLowercase[] = "editor.toLowerCase();";
inline constexpr char SelectionMoveLines[] = "editor.moveLinesDown();";
inline constexpr char SelectionMoveLinesUp[] = "editor.moveLinesUp();";
inline constexpr char SelectionSplitLine[] = "editor.splitLine();";
inline constexpr char SelectionTranspose[] = "editor.transposeSelections(1);";
inline constexpr char SelectionTransposeLetters[] = "editor.transposeLetters();";
inline constexpr char SelectionUppercase[] = "editor.toUpperCase();";
inline constexpr char SelectPageDown[] = "editor.getSelection().selectPageDown();";
inline constexpr char SelectPageUp[] = "editor.getSelection().selectPageUp();";
inline constexpr char SelectToEnd[] = "editor.getSelection().selectFileEnd();";
inline constexpr char SelectToStart[] = "editor.getSelection().selectFileStart();";
inline constexpr char SelectUp[] = "editor.getSelection().selectUp();";
} // namespace QueuedCommands
QString SelectionModifyNumber(qint64 amount);

// ---- Annotations, breakpoints and folds ----

// An annotation as a script object literal; the text is already escaped.
QString AnnotationLiteral(qint64 row, const QString& escapedText, const QString& type);
// Annotation literals as a script array literal.
QString AnnotationsLiteral(const QStringList& annotations);
QString SetAnnotations(const QString& annotationsLiteral);
inline constexpr char ClearAnnotations[] = "window.editor.getSession().clearAnnotations();";
QString SetBreakpoint(qint64 row);
QString ClearBreakpoint(qint64 row);
inline constexpr char ClearBreakpoints[] = "window.editor.getSession().clearBreakpoints();";
inline constexpr char Fold[] = "editor.session.toggleFold(true);";
inline constexpr char FoldAll[] = "editor.session.foldAll();";
inline constexpr char Unfold[] = "editor.session.toggleFold(false);";
inline constexpr char UnfoldAll[] = "editor.session.unfold();";
QString QueryFolds();
QString QueryRowFolded(qint64 row);

// ---- File drop zone ----

// The zone's style rules, its markup around the (escaped) caption and its page script.
QString DropZoneStyle();
QString DropZoneMarkup(const QString& escapedCaption);
QString DropZoneScript();
inline constexpr char HideDropZone[] = "hideDropZone();";
QString SetAllowFileDrop(bool allowed);
QString SetDropCaption(const QString& escapedCaption);
QString SetDropCaptionWorking(const QString& escapedCaption);

// ---- Print page ----

struct PrintSettings {
    // Both already entity-encoded.
    QString htmlTitle;
    QString htmlText;
    QString themeIdentifier;
    QString modeIdentifier;
    bool wordWrap = false;
    qint64 tabSize = 4;
    bool useSoftTabs = true;
    bool displayIndentGuides = true;
};
// The whole print page: a read-only editor over the text that prints itself once loaded.
QString PrintPage(const PrintSettings& settings);

// Synchronous queries.
QString QueryValue();
QString QuerySelectionOffsets();
QString QuerySelectedText();
QString QueryCurrentRow();
QString QueryCurrentColumn();
QString QueryHasUndo();
QString QueryHasRedo();

// ---- Page messages ----

namespace Messages {
inline constexpr char ChangeFold[] = "changeFold";
inline constexpr char IsDirty[] = "isDirty";
inline constexpr char LoadingFile[] = "loadingfile";
inline constexpr char DragEnter[] = "dragenter";
inline constexpr char FileDrop[] = "fileDrop";
inline constexpr char ForCopy[] = "forCopy";
inline constexpr char Change[] = "change";
inline constexpr char Blur[] = "blur";
inline constexpr char Focus[] = "focus";
inline constexpr char FocusShift[] = "focusShift";
inline constexpr char HistoryState[] = "historystate";
inline constexpr char SelectionState[] = "selectionstate";
inline constexpr char SelTextChange[] = "seltextchange";
inline constexpr char AddBreakpoint[] = "addBreakpoint";
inline constexpr char ClearBreakpoint[] = "clearBreakpoint";
inline constexpr char ChangeBreakpoint[] = "changeBreakpoint";
inline constexpr char CursorPos[] = "cursorPos";
inline constexpr char TabPress[] = "tabPress";
// Sent by the drop zone when a drop brought no file or the file could not be read.
inline constexpr char FileDropFailed[] = "fileDropFailed";
} // namespace Messages

// ---- Modes and themes ----

inline constexpr qint64 ModeCount = 143;
inline constexpr qint64 ThemeCount = 34;
// The Ace identifier of a mode or theme value; the empty text outside the tables.
QString ModeIdentifier(qint64 mode);
QString ThemeIdentifier(qint64 theme);

} // namespace ZiziruduSyntaxEditorTexts
