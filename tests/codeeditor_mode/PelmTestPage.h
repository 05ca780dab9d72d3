#pragma once

#include "WebTestHelpers.h"
#include "ZiziruduDesktopControl.h"

#include <QStringList>
#include <QUrl>
#include <QWebEngineSettings>

// A page with Ace and the extra mode loaded the way the code editor's bundle carries them: the library, its xml
// mode, our mode, its xquery mode. The editor starts in our mode.
class PelmTestPage : public ZiziruduDesktopControl {
public:
    PelmTestPage() {
        // The page links the library's files on disk, which a control's page may not read unless allowed.
        settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
    }

    static QString aceFile(const QString& name) {
        return QStringLiteral(LUMIVRA_SOURCE_DIR "/assets/node_modules/ace-builds/src-min-noconflict/") + name;
    }
    static QString modeFile() { return QStringLiteral(LUMIVRA_SOURCE_DIR "/assets/ace/mode-pelm.js"); }
    static QStringList scriptFiles() {
        return {aceFile(QStringLiteral("ace.js")), aceFile(QStringLiteral("mode-xml.js")), modeFile(),
                aceFile(QStringLiteral("mode-xquery.js"))};
    }

    // Replaces the whole text; the page splits it into rows at the line breaks.
    bool setText(const QString& text) {
        return ExecuteJavaScriptSyncText(QStringLiteral("editor.session.setValue('") + EscapeString(text) +
                                         QStringLiteral("'); editor.session.getLength()")) ==
               QString::number(text.count(QLatin1Char('\n')) + 1);
    }

    // The value of an expression as compact JSON, or "<no answer>".
    QString json(const QString& expression) {
        return ExecuteJavaScriptSyncText(QStringLiteral("JSON.stringify(") + expression + QStringLiteral(")"))
            .value_or(QStringLiteral("<no answer>"));
    }

    // Script errors of any kind since the last call: thrown while loading or later, or written to the console.
    QStringList takeScriptErrors() {
        QStringList errors = log->messages(MessageLevels::Exception) + log->messages(MessageLevels::Error);
        log->entries.clear();
        const QString uncaught = json(QStringLiteral("window.pageErrors.splice(0, window.pageErrors.length)"));
        if (uncaught != QStringLiteral("[]")) {
            errors.append(uncaught);
        }
        return errors;
    }

    WebTest::MessageLog* const log = new WebTest::MessageLog(this);

protected:
    QString SetupHeader() override {
        // Collects errors thrown outside the control's error wrapper, parse errors of the scripts included.
        QString header = QStringLiteral("<script>window.pageErrors = []; window.addEventListener('error', "
                                        "function(e) { window.pageErrors.push(String(e.message)); });</script>");
        for (const QString& file : scriptFiles()) {
            header += QStringLiteral("<script src='") +
                      QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded).toHtmlEscaped() +
                      QStringLiteral("'></script>");
        }
        return header;
    }
    QString SetupHTML() override {
        return QStringLiteral("<div id='editor' style='position:absolute;top:0;left:0;right:0;bottom:0;'></div>");
    }
    QString SetupJavascriptFramework() override {
        // $blockScrolling quiets the library's notice about scrolling on selection changes.
        return QStringLiteral("window.editor = ace.edit('editor'); window.editor.$blockScrolling = Infinity;"
                              "window.editor.getSession().setMode('ace/mode/pelm');");
    }
};
