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
