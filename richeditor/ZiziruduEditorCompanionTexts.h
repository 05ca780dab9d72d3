#pragma once

#include <QString>

// Every script the rich text editor's companions (selection, formatting, alerts, history, dirty state) and its
// export send to the page, in one place. Each script is its lines joined with nothing between them. Arguments
// named "escaped" must already be fit for a quoted script literal; every other argument is a fixed word or a
// number written by the caller.
namespace ZiziruduEditorCompanionTexts {

// ---- Selection and clipboard ----

// Answers {"start": ..., "length": ...} as JSON text, counted by the page's own offset rule.
QString SelectionRangeQuery();
// Selects from start to end (character offsets in the editing area's text, end before start for a selection
// made backwards); the caret when they are equal.
QString SelectionRangeScript(qint64 start, qint64 end);
QString SelectedTextQuery();
QString ReplaceSelectionScript(const QString& escapedText);
// Answers the HTML of the selection's ranges; the document is left as it was.
QString SelectionHTMLQuery();
QString DeleteSelectionScript();
QString SelectAllScript();
QString DeselectAllScript();

// ---- Text formatting ----

// The state of one of the fixed command names ("bold", "italic", ...) as "1" or "0".
QString CommandStateQuery(const QString& command);
// The one-line toggle or alignment command, e.g. "document.execCommand('bold');".
QString ExecCommandScript(const QString& command);
QString AlignmentQuery();
QString BlockQuery();
QString BlockScript(const QString& tag);
QString FontColorQuery();
QString FontColorScript(const QString& colorText);
QString HighlightColorQuery();
QString HighlightColorScript(const QString& colorText);
QString FontFaceQuery();
QString FontFaceScript(const QString& escapedFace);
QString FontSizeQuery();
QString FontSizeScript(const QString& pixels);
QString LineHeightQuery();
QString LineHeightScript(const QString& value);

// ---- Alerts, undo history and dirty state ----

QString NoticeOpenScript(const QString& escapedMessage);
QString NoticeCloseScript();
QString CanUndoQuery();
QString CanRedoQuery();
QString UndoScript();
QString RedoScript();
QString HistoryResetScript();
QString IsDirtyQuery();
// Clears the library's changed flag and disables its save button, as its save command does, without reporting a
// save.
QString ClearChangedScript();

// ---- Export ----

// Answers the editing area's HTML with every matching style rule written into each element's style attribute.
QString InlineHTMLQuery();

} // namespace ZiziruduEditorCompanionTexts
