#pragma once

#include "ZiziruduEditor.h"

#include <QStringList>
#include <QVariant>

#include <optional>

// An editor whose page is never asked for anything: it records the update operations the option models call, the
// scripts they lead to by each channel, and answers synchronous queries with a canned value.
class RecordingEditor : public ZiziruduEditor {
public:
    QStringList calls;       // update operations, in call order
    QStringList direct;      // scripts run at once, unwrapped
    QStringList queued;      // scripts sent by the queued channel
    QStringList syncQueries; // scripts asked synchronously
    std::optional<QVariant> syncAnswer;

    void clear() {
        calls.clear();
        direct.clear();
        queued.clear();
        syncQueries.clear();
    }
    qsizetype count(const QString& call) const { return calls.count(call); }

    void ExecuteJavaScript(const QString& script) override { direct.append(script); }
    using ZiziruduDesktopControl::ExecuteJS;
    void ExecuteJS(const QString& script, bool force = false) override {
        Q_UNUSED(force);
        queued.append(script);
    }
    std::optional<QVariant> ExecuteJavaScriptSync(const QString& script) override {
        syncQueries.append(script);
        return syncAnswer;
    }

    void updateToolbar() override {
        calls.append(QStringLiteral("updateToolbar"));
        ZiziruduEditor::updateToolbar();
    }
    void updateFonts() override {
        calls.append(QStringLiteral("updateFonts"));
        ZiziruduEditor::updateFonts();
    }
    void updateFontSizes() override {
        calls.append(QStringLiteral("updateFontSizes"));
        ZiziruduEditor::updateFontSizes();
    }
    void updateLineHeights() override {
        calls.append(QStringLiteral("updateLineHeights"));
        ZiziruduEditor::updateLineHeights();
    }
    void updateParagraphStyles() override {
        calls.append(QStringLiteral("updateParagraphStyles"));
        ZiziruduEditor::updateParagraphStyles();
    }
    void updateTextStyles() override {
        calls.append(QStringLiteral("updateTextStyles"));
        ZiziruduEditor::updateTextStyles();
    }
    void updateTemplates() override {
        calls.append(QStringLiteral("updateTemplates"));
        ZiziruduEditor::updateTemplates();
    }

    QStringList customButtons() { return loadCustomButtons(); }
};
