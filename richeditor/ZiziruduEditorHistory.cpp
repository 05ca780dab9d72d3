/*
 * Answers undo and redo queries and runs history commands on the linked editor's page, checking
 * the back-link on each call.
 */
#include "ZiziruduEditorHistory.h"

#include "ZiziruduEditor.h"
#include "ZiziruduEditorCompanionTexts.h"

namespace Texts = ZiziruduEditorCompanionTexts;

namespace {

bool askYesNo(ZiziruduEditor* editor, const QString& query) {
    // An empty answer, or anything but "1", reads as false.
    return editor && editor->ExecuteJavaScriptSyncText(query) == QStringLiteral("1");
}

// After the keys typed before the command: an undo must take back the last of them.
void run(ZiziruduEditor* editor, const QString& script) {
    // When the wait for queued keys fails or runs past syncTimeout, the command is dropped rather
    // than run ahead of those keys.
    if (editor && editor->WaitForKeys(ZiziruduDesktopControl::WaitInput::Queue, editor->syncTimeout())) {
        editor->ExecuteJavaScript(script);
    }
}

} // namespace

bool ZiziruduEditorHistory::CanRedo() {
    return askYesNo(mParent(), Texts::CanRedoQuery());
}

bool ZiziruduEditorHistory::CanUndo() {
    return askYesNo(mParent(), Texts::CanUndoQuery());
}

void ZiziruduEditorHistory::Redo() {
    run(mParent(), Texts::RedoScript());
}

void ZiziruduEditorHistory::Reset() {
    run(mParent(), Texts::HistoryResetScript());
}

void ZiziruduEditorHistory::Undo() {
    run(mParent(), Texts::UndoScript());
}
