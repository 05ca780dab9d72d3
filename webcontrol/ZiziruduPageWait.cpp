#include "ZiziruduPageWait.h"

#include "ZiziruduDesktopControl.h"

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QHash>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QWebEnginePage>
#include <QWidget>
#include <QWindow>

#include <exception>
#include <memory>

namespace {

// How long a wait runs before the window shows the busy cursor: a short wait should not make it flicker.
constexpr int BusyCursorAfterMs = 150;

bool isUserInput(QEvent::Type type) {
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::ContextMenu:
    case QEvent::InputMethod:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::Close:
        return true;
    default:
        return false;
    }
}

// Sets aside the user's input to the windows that wait, and shows the busy cursor while any wait runs long.
class InputHold : public QObject {
public:
    static InputHold& instance() {
        static InputHold* hold = new InputHold(qApp);
        return *hold;
    }

    void begin(QWidget* window) {
        if (mDepth++ == 0) {
            qApp->installEventFilter(this);
            mCursorTimer.start(BusyCursorAfterMs);
        }
        if (window) {
            ++mWindows[window];
        }
    }

    void end(QWidget* window) {
        if (window && mWindows.contains(window) && --mWindows[window] <= 0) {
            mWindows.remove(window);
        }
        if (--mDepth == 0) {
            qApp->removeEventFilter(this);
            mCursorTimer.stop();
            if (mCursorShown) {
                mCursorShown = false;
                QGuiApplication::restoreOverrideCursor();
            }
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Shortcut) {
            // A menu command in the middle of another one.
            return true;
        }
        if (!isUserInput(event->type())) {
            return false;
        }
        if (!holds(watched)) {
            return false;
        }
        event->ignore();
        return true;
    }

private:
    explicit InputHold(QObject* parent) : QObject(parent) {
        mCursorTimer.setSingleShot(true);
        connect(&mCursorTimer, &QTimer::timeout, this, [this] {
            if (!mCursorShown) {
                mCursorShown = true;
                QGuiApplication::setOverrideCursor(QCursor(Qt::BusyCursor));
            }
        });
    }

    bool holds(QObject* watched) const {
        for (auto it = mWindows.cbegin(); it != mWindows.cend(); ++it) {
            QWidget* window = it.key();
            if (watched->isWidgetType()) {
                if (static_cast<QWidget*>(watched)->window() == window) {
                    return true;
                }
            } else if (watched->isWindowType() && window->windowHandle() == watched) {
                return true;
            }
        }
        return false;
    }

    int mDepth = 0;
    // The windows that wait; a window cannot close while it waits, so none is gone before its wait ends.
    QHash<QWidget*, int> mWindows;
    QTimer mCursorTimer;
    bool mCursorShown = false;
};

class HoldScope {
public:
    explicit HoldScope(QWidget* window) : mWindow(window ? window->window() : nullptr) {
        InputHold::instance().begin(mWindow);
    }
    ~HoldScope() { InputHold::instance().end(mWindow); }
    HoldScope(const HoldScope&) = delete;
    HoldScope& operator=(const HoldScope&) = delete;

private:
    QWidget* mWindow;
};

// Runs a local event loop until done() holds (checked whenever wake() quits the loop, and every few milliseconds),
// or the bound passes; a negative bound waits for good.
bool runUntil(QWidget* window, const std::function<bool()>& done, int timeoutMs,
              const std::function<void(QEventLoop*)>& wake = {}) {
    if (done()) {
        return true;
    }
    HoldScope hold(window);
    QEventLoop loop;
    if (wake) {
        wake(&loop);
    }
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done()) {
            loop.quit();
        }
    });
    QElapsedTimer clock;
    clock.start();
    QTimer deadline;
    deadline.setTimerType(Qt::PreciseTimer);
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    while (!done()) {
        if (timeoutMs >= 0) {
            const qint64 left = timeoutMs - clock.elapsed();
            if (left <= 0) {
                return false;
            }
            deadline.start(int(left));
        }
        poll.start();
        loop.exec(QEventLoop::AllEvents);
    }
    return true;
}

} // namespace

namespace ZiziruduPageWait {

bool Until(QWidget* window, const std::function<bool()>& done, int timeoutMs) {
    return runUntil(window, done, timeoutMs);
}

void Yield(QWidget* window) {
    HoldScope hold(window);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

std::optional<QVariant> Ask(ZiziruduDesktopControl* control, const QString& script, int timeoutMs) {
    if (!control) {
        return std::nullopt;
    }
    // The answer may come after the wait gave up, so its state outlives this call.
    struct Answer {
        bool arrived = false;
        QVariant value;
        QPointer<QEventLoop> loop;
    };
    auto answer = std::make_shared<Answer>();
    std::weak_ptr<Answer> weak = answer;
    control->page()->runJavaScript(script, [weak](const QVariant& value) {
        if (auto state = weak.lock()) {
            state->arrived = true;
            state->value = value;
            if (state->loop) {
                state->loop->quit();
            }
        }
    });
    runUntil(
        control->window(), [&answer] { return answer->arrived; }, timeoutMs,
        [&answer](QEventLoop* loop) { answer->loop = loop; });
    if (!answer->arrived || !answer->value.isValid()) {
        return std::nullopt;
    }
    return answer->value;
}

void AskLater(ZiziruduDesktopControl* control, const QString& script,
              std::function<void(std::optional<QVariant>)> answer) {
    if (!control) {
        return;
    }
    // A page being destroyed answers its pending questions from its destructor, when its control is half gone: the
    // answer goes through the event loop, which drops it once the control is gone.
    QPointer<QObject> alive(control);
    control->page()->runJavaScript(script, [alive, answer = std::move(answer)](const QVariant& value) {
        if (!alive) {
            return;
        }
        const std::optional<QVariant> result = value.isValid() ? std::optional<QVariant>(value) : std::nullopt;
        QMetaObject::invokeMethod(
            alive.data(), [answer, result] { answer(result); }, Qt::QueuedConnection);
    });
}

void OffThread(QWidget* window, const std::function<void()>& work) {
    std::exception_ptr failure;
    std::unique_ptr<QThread> thread(QThread::create([&work, &failure] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
    }));
    QThread* running = thread.get();
    running->start();
    runUntil(
        window, [running] { return running->isFinished(); }, -1,
        [running](QEventLoop* loop) { QObject::connect(running, &QThread::finished, loop, &QEventLoop::quit); });
    running->wait();
    if (failure) {
        std::rethrow_exception(failure);
    }
}

} // namespace ZiziruduPageWait
