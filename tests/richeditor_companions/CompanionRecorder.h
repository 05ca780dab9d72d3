#pragma once

#include "ZiziruduEditor.h"

#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>

// An editor whose page is never asked for anything: it records the scripts the companions send by each channel
// and answers each synchronous query with what the test's answer function gives for it (no answer by default).
class CompanionRecorder : public ZiziruduEditor {
public:
    using Answer = std::function<std::optional<QVariant>(const QString& query)>;

    QStringList direct;      // scripts run at once, unwrapped
    QStringList queued;      // scripts sent by the queued channel
    QStringList syncQueries; // scripts asked synchronously
    Answer answer = [](const QString&) { return std::optional<QVariant>(); };

    // Every query answered with the same value.
    void answerAll(const std::optional<QVariant>& value) {
        answer = [value](const QString&) { return value; };
    }
    // Nothing recorded, no answers.
    void clear() {
        direct.clear();
        queued.clear();
        syncQueries.clear();
        answerAll(std::nullopt);
    }
    QStringList sent() const { return direct + queued + syncQueries; }

    void ExecuteJavaScript(const QString& script) override { direct.append(script); }
    using ZiziruduDesktopControl::ExecuteJS;
    void ExecuteJS(const QString& script, bool = false) override { queued.append(script); }
    std::optional<QVariant> ExecuteJavaScriptSync(const QString& script) override {
        syncQueries.append(script);
        return answer(script);
    }

    // A page message, as the page would send it.
    void deliver(const QString& name, const QJsonValue& content) { onExecuteEvent(name, content); }
};
