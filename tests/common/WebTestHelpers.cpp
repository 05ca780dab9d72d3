#include "WebTestHelpers.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QTest>
#include <QWebEnginePage>

#include <memory>
#include <optional>

#include <signal.h>

namespace WebTest {

bool waitUntil(const std::function<bool()>& predicate, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    while (!predicate()) {
        if (deadline.hasExpired()) {
            return false;
        }
        QTest::qWait(10);
    }
    return true;
}

bool runQueuedCalls(int timeoutMs) {
    QObject context;
    bool ran = false;
    QMetaObject::invokeMethod(
        &context, [&ran] { ran = true; }, Qt::QueuedConnection);
    return waitUntil([&ran] { return ran; }, timeoutMs);
}

QVariant evaluate(QWebEnginePage* page, const QString& script, int timeoutMs, quint32 worldId) {
    auto result = std::make_shared<std::optional<QVariant>>();
    page->runJavaScript(script, worldId, [result](const QVariant& value) { *result = value; });
    waitUntil([&] { return result->has_value(); }, timeoutMs);
    return result->value_or(QVariant());
}

PageMark pageMark() {
    static int marks = 0;
    const int number = ++marks;
    return {number, QStringLiteral("triggerServerEvent('%1', [%2]); "
                                   "window.testMarkSent = Math.max(window.testMarkSent || 0, %2);")
                        .arg(QLatin1String(PageMarkMessage))
                        .arg(number)};
}

bool markHandled(ZiziruduDesktopControl* control, const PageMark& mark, int timeoutMs) {
    const QString sent = QStringLiteral("(window.testMarkSent || 0) >= %1").arg(mark.number);
    if (!waitUntil([&] { return evaluate(control->page(), sent).toBool(); }, timeoutMs)) {
        return false;
    }
    // The mark came ahead of that answer; the host takes the page's messages from its event loop, and may ask the
    // page about them: one more round trip brings those answers in.
    QCoreApplication::processEvents();
    const bool answered = evaluate(control->page(), QStringLiteral("true")).toBool();
    QCoreApplication::processEvents();
    return answered;
}

bool pageCaughtUp(ZiziruduDesktopControl* control, int delayMs) {
    const PageMark mark = pageMark();
    control->ExecuteJavaScript(QStringLiteral("setTimeout(function() { %1 }, %2);").arg(mark.script).arg(delayMs));
    return markHandled(control, mark, delayMs + 20000);
}

QVariant evaluateInFile(const QString& path, const QString& expression, int timeoutMs) {
    QWebEnginePage page;
    std::optional<bool> loaded;
    QObject::connect(&page, &QWebEnginePage::loadFinished, [&loaded](bool ok) { loaded = ok; });
    page.load(QUrl::fromLocalFile(path));
    if (!waitUntil([&] { return loaded.has_value(); }, timeoutMs) || !*loaded) {
        return QVariant();
    }
    return evaluate(&page, expression, timeoutMs);
}

void editCodeView(ZiziruduDesktopControl* control) {
    control->ExecuteJavaScript(QStringLiteral("(function() { var code = editor.core.options.codeMirrorEditor; "
                                              "code.replaceRange('\\n', {line: code.lineCount()}); "
                                              "code.replaceRange('\\n', {line: 0, ch: 0}); })();"));
}

bool killRenderer(ZiziruduDesktopControl* control) {
    const qint64 pid = control->page()->renderProcessPid();
    return pid > 0 && ::kill(pid_t(pid), SIGKILL) == 0;
}

void dropFiles(ZiziruduDesktopControl* control, const QList<QUrl>& files, const QPointF& at) {
    QWidget* target = control->focusProxy() ? control->focusProxy() : control;
    QMimeData mime;
    mime.setUrls(files);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDragMoveEvent move(at.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
}

BrowserRecorder::BrowserRecorder() {
    mPrevious = ZiziruduUrlOpener::SetHandler([this](const QUrl& url) {
        opened.append(url);
        return true;
    });
}

BrowserRecorder::~BrowserRecorder() {
    ZiziruduUrlOpener::SetHandler(mPrevious);
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}

void drag(ZiziruduDesktopControl* control, QMimeData& mime, DragEnd end, QPoint at) {
    QWidget* target = control->focusProxy() ? control->focusProxy() : control;
    at = at.isNull() ? target->rect().center() : at;
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    // The engine hands the move to the page and waits for the page's answer, the drop action, before the event
    // returns: by then the page has handled the enter and the move, and a drop or leave sent after them follows.
    QDragMoveEvent move(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    if (end == DragEnd::Drop) {
        QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
    } else if (end == DragEnd::Leave) {
        QDragLeaveEvent leave;
        QApplication::sendEvent(target, &leave);
    }
}

bool waitForReady(ZiziruduDesktopControl* control, int timeoutMs) {
    return waitUntil([control] { return control->isReady(); }, timeoutMs);
}

MessageLog::MessageLog(ZiziruduDesktopControl* control) : QObject(control) {
    connect(control, &ZiziruduDesktopControl::DebugMessage, this,
            [this](ZiziruduDesktopControl::MessageLevels level, const QString& message) {
                entries.append({level, message});
            });
}

QStringList MessageLog::messages(ZiziruduDesktopControl::MessageLevels level) const {
    QStringList result;
    for (const auto& entry : entries) {
        if (entry.first == level) {
            result.append(entry.second);
        }
    }
    return result;
}

} // namespace WebTest
