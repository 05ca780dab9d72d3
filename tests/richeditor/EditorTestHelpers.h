#pragma once

#include "ZiziruduEditor.h"

#include <QString>

// An editor that still reports what the base reports about its page (script errors, console output), which the
// editor itself keeps from its owner, so a test can see that the page ran cleanly.
class ReportingEditor : public ZiziruduEditor {
public:
    using ZiziruduEditor::ZiziruduEditor;

    using ZiziruduEditor::AppearanceChanged;
    using ZiziruduEditor::getFontTags;
    using ZiziruduEditor::loadCustomButtons;

protected:
    void onDebugMessage(MessageLevels level, const QString& message) override { emit DebugMessage(level, message); }
    bool handlesDebugMessage() const override { return true; }
};

// The caret at the end of the editing area's last paragraph, with the keyboard focus in the page.
inline const QString PlaceCaret = QStringLiteral(
    "(function() {var area = editor.getContext().element.wysiwyg; area.focus();"
    "var range = document.createRange(); range.selectNodeContents(area.lastElementChild); range.collapse(false);"
    "var selection = window.getSelection(); selection.removeAllRanges(); selection.addRange(range);"
    "editor.core._editorRange();})();");
