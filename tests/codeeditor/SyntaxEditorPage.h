#pragma once

#include "WebTestHelpers.h"
#include "ZiziruduSyntaxEditor.h"

#include <QJsonArray>
#include <QJsonValue>
#include <QString>
#include <QTest>

// Helpers for tests against the editor's real page.
namespace SyntaxEditorPage {

// The page's answer as text; the empty text for none.
inline QString ask(ZiziruduDesktopControl& control, const QString& script) {
    return control.ExecuteJavaScriptSyncText(script).value_or(QString());
}

// Answers from its own cache when muted, so a test can see what the page's reports left there; and tells when the
// page's messages up to a moment are in.
class MutableEditor : public ZiziruduSyntaxEditor {
public:
    bool muted = false;

    std::optional<QVariant> ExecuteJavaScriptSync(const QString& script) override {
        return muted ? std::nullopt : ZiziruduSyntaxEditor::ExecuteJavaScriptSync(script);
    }

    // Waits until every message the page sent before now, and every one sent by a timer it set before now with a
    // delay of at most delayMs, has reached the editor: the page sends a mark of the test's from a timer of its own
    // with that delay, which fires after theirs, and its messages arrive in the order sent. For checks that
    // something did not come.
    bool waitForPageTimers(int delayMs) {
        const int mark = ++mSentMarks;
        ExecuteJavaScript(QStringLiteral("setTimeout(function() { triggerServerEvent('%1', [%2]); }, %3);")
                              .arg(QLatin1String(MarkMessage))
                              .arg(mark)
                              .arg(delayMs));
        return WebTest::waitUntil([&] { return mArrivedMark >= mark; }, delayMs + 10000);
    }

protected:
    void onExecuteEvent(const QString& name, const QJsonValue& content) override {
        if (name == QLatin1String(MarkMessage)) {
            mArrivedMark = content.toArray().at(0).toInt();
            return;
        }
        ZiziruduSyntaxEditor::onExecuteEvent(name, content);
    }

private:
    static constexpr const char* MarkMessage = "testMark";
    int mSentMarks = 0;
    int mArrivedMark = 0;
};

// Whether the selection the host keeps, as the page's reports left it, is the one the page shows.
inline bool selectionReported(MutableEditor& editor) {
    editor.muted = false;
    const QString shown = ask(editor, QStringLiteral("JSON.stringify(window.rangeToCharPos("
                                                     "window.editor.selection.getRange()))"));
    editor.muted = true;
    const qint64 start = editor.SelStart();
    const QString kept = QStringLiteral("[%1,%2]").arg(start).arg(start + editor.SelLength());
    editor.muted = false;
    return shown == kept;
}

// Gives the window and the page's editor the keyboard focus.
inline bool focus(ZiziruduSyntaxEditor& editor) {
    editor.show();
    editor.activateWindow();
    editor.setFocus();
    return WebTest::waitUntil(
        [&] {
            return ask(editor, QStringLiteral("window.editor.focus(); String(window.editor.isFocused())")) == "true";
        },
        3000);
}

} // namespace SyntaxEditorPage
