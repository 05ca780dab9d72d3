#pragma once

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
// jQuery and the whole Ace build in one script element; the print page embeds the same text.
QString ScriptBundle();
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
} // namespace Messages

// ---- Modes and themes ----

inline constexpr qint64 ModeCount = 143;
inline constexpr qint64 ThemeCount = 34;
// The Ace identifier of a mode or theme value; the empty text outside the tables.
QString ModeIdentifier(qint64 mode);
QString ThemeIdentifier(qint64 theme);

} // namespace ZiziruduSyntaxEditorTexts
