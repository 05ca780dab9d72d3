/*
 * Builds the notice box's open or close script and runs it at once on the page of the editor that
 * mParent returns, if any.
 */
#include "ZiziruduEditorAlert.h"

#include "ZiziruduEditor.h"
#include "ZiziruduEditorCompanionTexts.h"

namespace Texts = ZiziruduEditorCompanionTexts;

void ZiziruduEditorAlert::Hide() {
    if (ZiziruduEditor* editor = mParent()) {
        editor->ExecuteJavaScript(Texts::NoticeCloseScript());
    }
}

void ZiziruduEditorAlert::Show(const QString& message) {
    if (ZiziruduEditor* editor = mParent()) {
        // The message is escaped before it goes into the script's quoted literal.
        editor->ExecuteJavaScript(Texts::NoticeOpenScript(ZiziruduDesktopControl::EscapeString(message)));
    }
}
