/*
 * Asks the linked editor's page for its changed flag and clears it, stamping the editor's clock
 * into lastReset on each reset.
 */
#include "ZiziruduEditorState.h"

#include "ZiziruduEditor.h"
#include "ZiziruduEditorCompanionTexts.h"

namespace Texts = ZiziruduEditorCompanionTexts;

bool ZiziruduEditorState::IsDirty() {
    ZiziruduEditor* editor = mParent();
    return editor && editor->ExecuteJavaScriptSyncText(Texts::IsDirtyQuery()) == QStringLiteral("1");
}

void ZiziruduEditorState::Reset() {
    if (ZiziruduEditor* editor = mParent()) {
        // The stamp is taken before the clear script is sent; while unlinked, lastReset keeps its
        // old value.
        lastReset = qint64(editor->Microseconds());
        editor->ExecuteJavaScript(Texts::ClearChangedScript());
    }
}
