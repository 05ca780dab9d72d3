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
    std::unique_ptr<Window_Main> window;
    ScriptedDialogs* dialogs = nullptr;

    bool open() {
        window = std::make_unique<Window_Main>();
        auto scripted = std::make_unique<ScriptedDialogs>();
        dialogs = scripted.get();
        window->setDialogs(std::move(scripted));
        window->show();
        window->activateWindow();
        return QTest::qWaitForWindowActive(window.get()) && WebTest::waitForReady(window->ZiziruduEditor1, 30000) &&
               WebTest::waitForReady(window->ZiziruduSyntaxEditor_CSS, 30000) && readinessTaken();
    }

    // The window has taken in both editors' readiness: what it queued on their ready signals has run (events posted
    // to it run in turn, so one posted now runs after them), and each page has run every script sent to it so far
    // (the style sheet's history reset, the body's clean mark and caret), as its answer to a later one proves.
    bool readinessTaken() {
        auto reached = std::make_shared<bool>(false);
        QMetaObject::invokeMethod(
            window.get(), [reached] { *reached = true; }, Qt::QueuedConnection);
        return WebTest::waitUntil([reached] { return *reached; }) &&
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

    // A fixed pause for queued page scripts and the editors' change reports, kept for the tests that still call it:
    // readinessTaken, reportsIn, pageTimersRun or a page's answer wait for what such a pause stands for.
    static bool settle(int ms = 1500) {
        QTest::qWait(ms);
        return true;
    }

    // The page has run the timers it had set to run within delayMs (Ace files an edit as a step to undo from a timer
    // at once, the body's library from one 400 ms on): a timer set now for delayMs runs after them.
    static bool pageTimersRun(ZiziruduDesktopControl* page, int delayMs = 0) {
        return setMarkTimer(page, delayMs) && markTimerRan(page);
    }
    // A timer in the page, set now, that marks the page when it has run.
    static bool setMarkTimer(ZiziruduDesktopControl* page, int delayMs) {
        return page
            ->ExecuteJavaScriptSync(
                QStringLiteral("window.timersRun = false; setTimeout(function() { window.timersRun = true; }, ") +
                QString::number(delayMs) + QStringLiteral("); true;"))
            .has_value();
    }
    static bool markTimerRan(ZiziruduDesktopControl* page) {
        return WebTest::waitUntil([page] {
            return page->ExecuteJavaScriptSync(QStringLiteral("window.timersRun === true")).value_or(false).toBool();
        });
    }

    // The body editor has reported what was done to it so far and the window has taken the reports in: its library
    // files an edit and reports it from a timer of up to 400 ms, and what the window then asks the page is answered
    // before a script sent later.
    static bool bodyReportsIn(ZiziruduEditor* body) {
        return pageTimersRun(body, 400) && body->ExecuteJavaScriptSync(QStringLiteral("true")).has_value();
    }
    // Both editors' reports are in: the style sheet's come a second after its last edit.
    bool reportsIn() {
        ZiziruduSyntaxEditor* css = window->ZiziruduSyntaxEditor_CSS;
        return setMarkTimer(css, 1000) && bodyReportsIn(window->ZiziruduEditor1) && markTimerRan(css) &&
               css->ExecuteJavaScriptSync(QStringLiteral("true")).has_value();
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
