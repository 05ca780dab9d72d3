#pragma once

#include "ZiziruduEditor.h"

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
