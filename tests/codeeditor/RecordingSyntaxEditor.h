#pragma once

#include "ZiziruduSyntaxEditor.h"

#include <QHash>
#include <QStringList>
#include <QVariant>

#include <functional>

// Stands in for the page: records the scripts the editor sends instead of running them, answers queries from a
// table (no entry: no answer) and takes page messages as packets through the page bridge.
class RecordingSyntaxEditor : public ZiziruduSyntaxEditor {
public:
    QStringList scripts;
    QHash<QString, QVariant> answers;
    // Runs while a query waits for the page, as page messages may arrive then.
    std::function<void()> whileQuerying;

    RecordingSyntaxEditor() {
        // Each packet comes a little later than the one before, so identical ones are all taken.
        setTickCounter([this] { return mNow; });
    }

    void ExecuteJavaScript(const QString& script) override { scripts.append(script); }
    std::optional<QVariant> ExecuteJavaScriptSync(const QString& script) override {
        if (whileQuerying) {
            whileQuerying();
        }
        if (!answers.contains(script)) {
            return std::nullopt;
        }
        return answers.value(script);
    }

    // The handshake as the page answers it: first probe (framework, then the queue), second probe (ready).
    void answerFirstProbe() { JavaScriptRequest(QStringLiteral("ready"), {}); }
    void answerSecondProbe() { JavaScriptRequest(QStringLiteral("ui"), {}); }
    void makeReady() {
        answerFirstProbe();
        answerSecondProbe();
        scripts.clear();
    }
    // A page message with its JSON content text.
    void send(const QString& name, const QString& content) {
        mNow += 20;
        JavaScriptRequest(QStringLiteral("event"),
                          {QStringLiteral("{\"name\" : \"%1\",\"content\" : %2}").arg(name, content)});
    }
    QString pageHeader() { return SetupHeader(); }
    QString pagePolicy() const { return ContentPolicyElement(); }
    QString pageScriptOpen() const { return ScriptElementOpen(); }
    QString pageMarkup() { return SetupHTML(); }
    QString pageScript() { return SetupJavascriptFramework(); }
    bool keyDown(const QString& key) { return KeyDown(key); }

private:
    qint64 mNow = 1000;
};
