#pragma once

#include "WebTestHelpers.h"
#include "ZiziruduSyntaxEditor.h"

#include <QString>
#include <QTest>

// Helpers for tests against the editor's real page.
namespace SyntaxEditorPage {

// The page's answer as text; the empty text for none.
inline QString ask(ZiziruduDesktopControl& control, const QString& script) {
    return control.ExecuteJavaScriptSyncText(script).value_or(QString());
}

// Answers from its own cache when muted, so a test can see what the page's reports left there.
class MutableEditor : public ZiziruduSyntaxEditor {
public:
    bool muted = false;

    std::optional<QVariant> ExecuteJavaScriptSync(const QString& script) override {
        return muted ? std::nullopt : ZiziruduSyntaxEditor::ExecuteJavaScriptSync(script);
    }
};

// Whether the selection the host keeps, as the page's reports left it, is the one the page shows.
inline bool selectionReported(MutableEditor& editor) {
    editor.muted = false;
    const QString shown = ask(editor, QStringLiteral("JSON.stringify(window.rangeToCharPos("
                                                     "window.editor.selection.getRange()))"));
    editor.muted = true;
    const qint64 start = editor.SelStart();
    const QString kept = QStringLiteral("[%1,%2]").arg(start).arg(start + editor.SelLength());
    editor.muted = false;
    return shown == kept;
}

// Gives the window and the page's editor the keyboard focus.
inline bool focus(ZiziruduSyntaxEditor& editor) {
    editor.show();
    editor.activateWindow();
    editor.setFocus();
    return WebTest::waitUntil(
        [&] {
            return ask(editor, QStringLiteral("window.editor.focus(); String(window.editor.isFocused())")) == "true";
        },
        3000);
}

} // namespace SyntaxEditorPage
