#pragma once

#include "ScriptedDialogs.h"
#include "WebTestHelpers.h"
#include "Window_Main.h"
#include "ZiziruduEditor.h"
#include "ZiziruduSyntaxEditor.h"

#include <QFile>
#include <QTest>

#include <memory>

// A main window with both editors ready and scripted dialogs.
struct WindowFixture {
    // The body editor's library files an edit as a step to undo and reports it from a timer of up to 400 ms (a
    // replacement at once or then): what it had due has come once a timer of the page set this much later has run.
    static constexpr int BodyReportDueMs = 600;

    std::unique_ptr<Window_Main> window;
    ScriptedDialogs* dialogs = nullptr;

    bool open() {
        window = std::make_unique<Window_Main>();
        auto scripted = std::make_unique<ScriptedDialogs>();
        dialogs = scripted.get();
        window->setDialogs(std::move(scripted));
        window->show();
        window->activateWindow();
        return QTest::qWaitForWindowActive(window.get()) && WebTest::waitForReady(window->ZiziruduEditor1) &&
               WebTest::waitForReady(window->ZiziruduSyntaxEditor_CSS) && readinessTaken();
    }

    // The window has taken in both editors' readiness: what it queued on their ready signals has run (events posted
    // to it run in turn, so one posted now runs after them), and each page has run every script sent to it so far
    // (the style sheet's history reset, the body's clean mark and caret), as its answer to a later one proves.
    bool readinessTaken() {
        return WebTest::runQueuedCalls() &&
               window->ZiziruduEditor1->ExecuteJavaScriptSync(QStringLiteral("true")).has_value() &&
               window->ZiziruduSyntaxEditor_CSS->ExecuteJavaScriptSync(QStringLiteral("true")).has_value();
    }

    // Saves the page into the file through the window's save, with the save dialog answered; what the file holds
    // then, nothing when it could not be read.
    QByteArray saveToFile(const QString& path) {
        dialogs->saveFiles = {path};
        window->SaveToFile();
        QFile saved(path);
        return saved.open(QIODevice::ReadOnly) ? saved.readAll() : QByteArray();
    }

    // The page answers true, asked until it does.
    static bool pageSays(ZiziruduDesktopControl* page, const QString& expression) {
        return WebTest::waitUntil([&] { return page->ExecuteJavaScriptSync(expression).value_or(false).toBool(); });
    }

    // Ace has filed every change of the style sheet as a step to undo (it does so from a timer).
    static bool styleSheetStepsFiled(ZiziruduSyntaxEditor* css) {
        return pageSays(css, QStringLiteral("(function(filing) { return !filing || !filing.isPending(); })("
                                            "window.editor.getSession().$informUndoManager)"));
    }

    // Both editors' reports are in: the style sheet's page holds no report back any more (it sends one a second after
    // the last edit), so the last one it sent came before its answer; and what the body's page set to run within
    // bodyDueMs has run.
    bool reportsIn(int bodyDueMs = BodyReportDueMs) {
        return pageSays(window->ZiziruduSyntaxEditor_CSS, QStringLiteral("!window.changeTimer")) &&
               WebTest::pageCaughtUp(window->ZiziruduEditor1, bodyDueMs);
    }

    // What a browser's parser makes of a page text: the expression's value over the parsed document.
    QString parsed(const QString& page, const QString& expression) const {
        return window->ZiziruduSyntaxEditor_CSS
            ->ExecuteJavaScriptSyncText(QStringLiteral("(function(document) { return String(") + expression +
                                        QStringLiteral("); })(new DOMParser().parseFromString('") +
                                        ZiziruduDesktopControl::EscapeString(page) + QStringLiteral("', 'text/html'))"))
            .value_or(QStringLiteral("no answer"));
    }

    // Types the text at the end of the body, in the page as typing does; returns before the page reports it.
    static void typeIntoBody(ZiziruduEditor* editor, const QString& text) {
        editor->ExecuteJavaScript(QStringLiteral("(function() { var area = editor.getContext().element.wysiwyg; "
                                                 "area.focus(); var range = document.createRange(); "
                                                 "range.selectNodeContents(area); range.collapse(false); "
                                                 "var selection = window.getSelection(); "
                                                 "selection.removeAllRanges(); selection.addRange(range); "
                                                 "document.execCommand('insertText', false, '") +
                                  text + QStringLiteral("'); })();"));
    }
};
