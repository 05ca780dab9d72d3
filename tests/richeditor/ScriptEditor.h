#pragma once

#include "RecordingEditor.h"

#include <functional>

// The text of a single-quoted literal that EscapeString wrote.
inline QString unescaped(const QString& literal) {
    QString text;
    for (qsizetype i = 0; i < literal.size(); ++i) {
        if (literal.at(i) == QLatin1Char('\\') && i + 1 < literal.size()) {
            const QChar next = literal.at(++i);
            text += next == QLatin1Char('r') ? QChar(QLatin1Char('\r')) : next;
        } else {
            text += literal.at(i);
        }
    }
    return text;
}

// The option models' recording editor (scripts by channel, canned synchronous answers), which also records the
// fragments that reach the page's insert as they are (from the builders and the page's own paste) and opens up the
// editor's page set-up for inspection.
class ScriptEditor : public RecordingEditor {
public:
    QStringList inserted;

    ScriptEditor() { setObjectName(QStringLiteral("ZiziruduEditor1")); }

    void clearAll() {
        clear();
        inserted.clear();
    }

    using RecordingEditor::ExecuteJS;
    void ExecuteJS(const QString& script, bool force = false) override {
        static const QString start = QStringLiteral("editor.insertHTML('");
        static const QString end = QStringLiteral("', true, true);");
        if (script.startsWith(start) && script.endsWith(end)) {
            inserted.append(unescaped(script.mid(start.size(), script.size() - start.size() - end.size())));
        }
        RecordingEditor::ExecuteJS(script, force);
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
