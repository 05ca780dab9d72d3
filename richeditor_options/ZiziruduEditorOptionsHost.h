#pragma once

#include <QString>

#include <optional>

class QObject;

// What the option models need of the editor that owns them: the operations that re-send one option each, and the
// editor's page for a script run at once or a query answered as text. The editor implements it; the models know
// their editor by this alone, so the option library does not depend on the editor's.
class ZiziruduEditorOptionsHost {
public:
    virtual ~ZiziruduEditorOptionsHost() = default;

    virtual void updateToolbar() = 0;
    virtual void updateFonts() = 0;
    virtual void updateLineHeights() = 0;
    virtual void updateParagraphStyles() = 0;
    virtual void updateTextStyles() = 0;
    virtual void updateTemplates() = 0;

    // Runs the script on the page at once: not queued, not wrapped in the error reporter, without a result.
    virtual void runOptionScript(const QString& script) = 0;
    // The value of the script's last expression as text, or nothing when the page gives no answer.
    virtual std::optional<QString> queryOptionScript(const QString& script) = 0;
    // The object whose destruction ends the host: the models' links clear themselves then.
    virtual QObject* optionsHostObject() = 0;
};
