#pragma once

#include "RecordingEditor.h"

#include <functional>

// The option models' recording editor (scripts by channel, canned synchronous answers), which also records the
// fragments that the insert builders hand to Insert and opens up the editor's page set-up for inspection.
class ScriptEditor : public RecordingEditor {
public:
    QStringList inserted;

    ScriptEditor() { setObjectName(QStringLiteral("ZiziruduEditor1")); }

    void clearAll() {
        clear();
        inserted.clear();
    }

    void Insert(const QString& html) override {
        inserted.append(html);
        RecordingEditor::Insert(html);
    }

    using ZiziruduEditor::AppearanceChanged;
    using ZiziruduEditor::ContentPolicyElement;
    using ZiziruduEditor::getFontTags;
    using ZiziruduEditor::localeToString;
    using ZiziruduEditor::onExecuteEvent;
    using ZiziruduEditor::onFocusReceived;
    using ZiziruduEditor::ScriptElementOpen;
    using ZiziruduEditor::setThemeDark;
    using ZiziruduEditor::SetupHeader;
    using ZiziruduEditor::SetupHTML;
    using ZiziruduEditor::SetupJavascriptFramework;
};

using EditorAction = std::function<void(ScriptEditor&)>;
Q_DECLARE_METATYPE(EditorAction)
