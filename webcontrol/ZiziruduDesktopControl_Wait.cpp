// The one way the program waits on a page: a nested event loop that ends when the answer comes, the bound passes,
// the page's renderer ends or the application is asked to exit, and that queues the user's input meanwhile or sets
// it aside, as the caller asks.
#include "ZiziruduDesktopControl.h"

#include "ZiziruduPageTexts.h"
#include "ZiziruduStartupTrace.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QDeadlineTimer>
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

#include <algorithm>
#include <exception>
#include <memory>
#include <optional>
#include <vector>

// Whoever makes a wait's condition true calls wake(); it may come after the wait has ended, and then does nothing.
struct ZiziruduDesktopControl::WaitWake {
    QEventLoop* loop = nullptr;
    bool woken = false;
    void wake() {
        woken = true;
        if (loop) {
            loop->quit();
        }
    }
};

namespace {

// How long a wait that sets input aside runs before the window shows the busy cursor: a short one should not make
// it flicker.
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

// Typing: held during a wait and handed on after it, in order, as the system holds keys for a busy window.
bool isTyping(QEvent::Type type) {
    return type == QEvent::KeyPress || type == QEvent::KeyRelease || type == QEvent::InputMethod;
}

// The Quit command: it starts nothing, but asks every window to close, and a window that waits holds that close.
bool isQuit(QObject* receiver) {
    const auto* action = qobject_cast<QAction*>(receiver);
    return action && action->menuRole() == QAction::QuitRole;
}

// Sets aside the user's input to the windows that wait with it set aside, and shows the busy cursor while any such
// wait runs long. Keys, and a close of a window that waits (however the wait takes input), are kept and given to
// their receiver once the command that waited is over: a letter typed meanwhile is the user's text, typed as it would
// be a moment later, and not into what the command is reading; a close (Quit's too) is answered then, with the
// question about unsaved work, rather than lost or taken in the middle of the command. A click or a shortcut would
// start another command in the middle of this one, so those are dropped. A wait that queues input keeps the keys
// that reach its window all the same (the system's own holding back covers only those it has not handed on yet), so
// that they too come after the command, in the order typed.
class InputHold : public QObject {
public:
    static InputHold& instance() {
        static InputHold* hold = new InputHold(qApp);
        return *hold;
    }

    void begin(QWidget* window, bool aside) {
        if (mDepth++ == 0 && mKeys.empty()) {
            // The level of the command's own loop: the keys go once control is back there.
            mCommandLevel = QThread::currentThread()->loopLevel();
            qApp->installEventFilter(this);
        }
        if (aside && mAsideDepth++ == 0) {
            mCursorTimer.start(BusyCursorAfterMs);
        }
        if (window) {
            ++mWindows[window];
        }
        if (window && aside) {
            ++mAsideWindows[window];
        }
    }

    std::optional<ZiziruduDesktopControl::WaitInput> waiting(const QWidget* window) const {
        QWidget* key = const_cast<QWidget*>(window);
        if (mAsideWindows.contains(key)) {
            return ZiziruduDesktopControl::WaitInput::SetAside;
        }
        if (mWindows.contains(key)) {
            return ZiziruduDesktopControl::WaitInput::Queue;
        }
        return std::nullopt;
    }

    void end(QWidget* window, bool aside) {
        if (window && --mWindows[window] <= 0) {
            mWindows.remove(window);
        }
        if (window && aside && --mAsideWindows[window] <= 0) {
            mAsideWindows.remove(window);
        }
        if (aside && --mAsideDepth == 0) {
            mCursorTimer.stop();
            if (mCursorShown) {
                mCursorShown = false;
                QGuiApplication::restoreOverrideCursor();
            }
        }
        if (--mDepth == 0) {
            if (mKeys.empty()) {
                qApp->removeEventFilter(this);
            } else {
                mHandOn.start(0);
            }
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Shortcut && mAsideDepth > 0 && !isQuit(watched)) {
            // A menu command in the middle of another one. Quit goes on: the close it asks of this window is held.
            return true;
        }
        if (!isUserInput(event->type())) {
            return false;
        }
        QWidget* window = windowOf(watched);
        // A wait that queues input holds the keys handed to its window as the system hands them on; the engine's
        // own keys (those the page did not take, sent on to the view's parents) go on as they come.
        const bool holdsKeys =
            mDepth > 0 && mWindows.contains(window) && (mAsideWindows.contains(window) || watched->isWindowType());
        if (isTyping(event->type()) && (holdsKeys || heldFor(window))) {
            // Taken, so that it goes no further up to the receiver's parents, and kept behind those held before.
            hold(watched, window, event);
            event->accept();
            return true;
        }
        if (event->type() == QEvent::Close && (watched == window || watched->isWindowType()) &&
            (waiting(window) || heldFor(window))) {
            // Refused for now: the window stays open until the close held is answered. The system hands a close on
            // whatever the wait does with input.
            hold(watched, window, event);
            event->ignore();
            return true;
        }
        if (mAsideDepth == 0 || !mAsideWindows.contains(window)) {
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
        mHandOn.setSingleShot(true);
        connect(&mHandOn, &QTimer::timeout, this, [this] { handOnKeys(); });
    }

    // The window an object's input is for: a widget's own, or the one the system's window shows (the system hands
    // keys to that window first, which gives them to its widget with the focus).
    // Input can reach an object of the engine's own while it is being destroyed (a renderer that ends takes its
    // view item down, which hands the focus on with a key event). Its class is private to the engine's library, so
    // the undefined-behaviour checker cannot tell its type and takes the call for one on an object of no known
    // type; the object is still whole up to its QObject part, which is all this reads.
    __attribute__((no_sanitize("vptr"))) static QWidget* windowOf(QObject* watched) {
        if (watched->isWidgetType()) {
            return static_cast<QWidget*>(watched)->window();
        }
        if (watched->isWindowType()) {
            const QWidgetList windows = QApplication::topLevelWidgets();
            const auto shown = std::find_if(windows.cbegin(), windows.cend(), [watched](const QWidget* window) {
                return window->windowHandle() == watched;
            });
            return shown == windows.cend() ? nullptr : *shown;
        }
        return nullptr;
    }

    // Keeps the input behind what is held before; a second close of a window, its own or Quit's, asks nothing more.
    void hold(QObject* receiver, QWidget* window, QEvent* event) {
        const bool closing = event->type() == QEvent::Close;
        if (closing && std::any_of(mKeys.cbegin(), mKeys.cend(), [window](const HeldKey& key) {
                return key.window == window && key.event->type() == QEvent::Close;
            })) {
            return;
        }
        mKeys.push_back(
            {QPointer<QObject>(receiver), QPointer<QWidget>(window), std::unique_ptr<QEvent>(event->clone())});
    }

    // A window whose keys are held: later keys to it, through it or to any of its widgets, queue behind them.
    bool heldFor(const QWidget* window) const {
        return window &&
               std::any_of(mKeys.cbegin(), mKeys.cend(), [window](const HeldKey& key) { return key.window == window; });
    }

    // Once no wait runs and the command's loop is back (a later wait of the same command, or its short queries,
    // run loops of their own), in the order typed; a receiver gone since (a view's input widget is made again at
    // each load) gives its keys to the widget that has its window's focus now.
    void handOnKeys() {
        if (mDepth > 0) {
            return; // the wait that runs now hands them on at its end
        }
        if (QThread::currentThread()->loopLevel() > mCommandLevel) {
            mHandOn.start(HandOnRetryMs);
            return;
        }
        qApp->removeEventFilter(this);
        std::vector<HeldKey> keys;
        keys.swap(mKeys);
        for (HeldKey& key : keys) {
            // Keys for a window that has gone are typed nowhere else, and a close of it is answered by its going.
            if (!key.window) {
                continue;
            }
            if (key.event->type() == QEvent::Close) {
                // As the user asked it, with the window's own question about unsaved work.
                key.window->close();
                continue;
            }
            QObject* receiver = key.receiver ? key.receiver.data() : key.window->focusWidget();
            if (receiver) {
                QCoreApplication::sendEvent(receiver, key.event.get());
            }
        }
    }

    static constexpr int HandOnRetryMs = 10;
    struct HeldKey {
        QPointer<QObject> receiver;
        QPointer<QWidget> window;
        std::unique_ptr<QEvent> event;
    };
    std::vector<HeldKey> mKeys;
    int mCommandLevel = 0;
    QTimer mHandOn;
    int mDepth = 0;
    int mAsideDepth = 0;
    // The windows that wait, and those of them that wait with input set aside; a window cannot close while it
    // waits, so none is gone before its wait ends.
    QHash<QWidget*, int> mWindows;
    QHash<QWidget*, int> mAsideWindows;
    QTimer mCursorTimer;
    bool mCursorShown = false;
};

class HoldScope {
public:
    HoldScope(QWidget* window, bool aside) : mWindow(window ? window->window() : nullptr), mAside(aside) {
        InputHold::instance().begin(mWindow, mAside);
    }
    ~HoldScope() { InputHold::instance().end(mWindow, mAside); }
    HoldScope(const HoldScope&) = delete;
    HoldScope& operator=(const HoldScope&) = delete;

private:
    QWidget* mWindow;
    bool mAside;
};

} // namespace

ZiziruduDesktopControl::WaitEnd ZiziruduDesktopControl::wait(QWidget* window, ZiziruduDesktopControl* control,
                                                             WaitInput input, int timeoutMs,
                                                             const std::function<bool()>& done, WaitWake& wake) {
    if (done()) {
        return WaitEnd::Answered;
    }
    QElapsedTimer clock;
    clock.start();
    const HoldScope hold(window, input == WaitInput::SetAside);
    QEventLoop loop;
    bool pageEnded = false;
    if (control) {
        // A renderer that ends answers nothing more.
        QObject::connect(control->page(), &QWebEnginePage::renderProcessTerminated, &loop, [&] {
            pageEnded = true;
            loop.quit();
        });
    }
    bool timedOut = false;
    QTimer deadline;
    deadline.setTimerType(Qt::PreciseTimer);
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        loop.quit();
    });
    if (timeoutMs >= 0) {
        deadline.start(timeoutMs);
    }
    wake.loop = &loop;
    WaitEnd end = WaitEnd::Answered;
    for (;;) {
        if (done()) {
            end = WaitEnd::Answered;
            break;
        }
        if (pageEnded || (control && !control->mPageLive)) {
            end = WaitEnd::PageEnded;
            break;
        }
        if (timedOut) {
            end = WaitEnd::TimedOut;
            break;
        }
        wake.woken = false;
        loop.exec(input == WaitInput::Queue ? QEventLoop::ExcludeUserInputEvents : QEventLoop::AllEvents);
        if (!wake.woken && !pageEnded && !timedOut && !done()) {
            // Nothing of ours ended the loop: the application was asked to exit, which ends every loop and lets
            // none run again, so waiting on would only spin.
            end = WaitEnd::Quitting;
            break;
        }
    }
    wake.loop = nullptr;

    const double waited = double(clock.nsecsElapsed()) / 1e6;
    if (control && end != WaitEnd::Answered) {
        control->debugMessage(MessageLevels::Debug, [&] {
            switch (end) {
            case WaitEnd::TimedOut:
                return QStringLiteral("No answer from the page within %1 ms.").arg(timeoutMs);
            case WaitEnd::PageEnded:
                return QStringLiteral("The page's renderer ended during a wait for its answer.");
            default:
                return QStringLiteral("The application is ending: the wait for the page stopped.");
            }
        });
    }
    if (ZiziruduStartupTrace::Enabled()) {
        if (input == WaitInput::Queue) {
            ZiziruduStartupTrace::AddBlocked(waited);
        }
        ZiziruduStartupTrace::Step(control ? control->objectName() : QStringLiteral("wait"),
                                   (input == WaitInput::Queue ? QStringLiteral("synchronous query waited %1 ms")
                                                              : QStringLiteral("wait with input set aside took %1 ms"))
                                       .arg(waited));
    }
    return end;
}

ZiziruduDesktopControl::PageAnswer ZiziruduDesktopControl::AskPage(const QString& script, WaitInput input,
                                                                   int timeoutMs) {
    if (!mPageLive) {
        // Nothing could answer: a page not loaded yet, or one whose renderer has ended.
        trace(QStringLiteral("No page to answer the query."));
        return {WaitEnd::PageEnded, std::nullopt};
    }
    QElapsedTimer clock;
    clock.start();
    // What the script reads or does must come after what the user typed before it.
    if (!WaitForKeys(input, timeoutMs)) {
        return {mPageLive ? WaitEnd::Quitting : WaitEnd::PageEnded, std::nullopt};
    }
    const int left = timeoutMs < 0 ? timeoutMs : std::max(0, timeoutMs - int(clock.elapsed()));
    return askPage(script, input, left);
}

ZiziruduDesktopControl::PageAnswer ZiziruduDesktopControl::askPage(const QString& script, WaitInput input,
                                                                   int timeoutMs) {
    // The answer may come after the wait gave up, so its state outlives this call.
    struct State : WaitWake {
        bool arrived = false;
        QVariant value;
    };
    auto state = std::make_shared<State>();
    std::weak_ptr<State> weak = state;
    page()->runJavaScript(script, [weak](const QVariant& value) {
        if (auto answer = weak.lock()) {
            answer->arrived = true;
            answer->value = value;
            answer->wake();
        }
    });
    const WaitEnd end = wait(
        window(), this, input, timeoutMs, [&state] { return state->arrived; }, *state);
    if (end != WaitEnd::Answered || !state->value.isValid()) {
        return {end, std::nullopt};
    }
    return {end, state->value};
}

bool ZiziruduDesktopControl::WaitForKeys(WaitInput input, int timeoutMs) {
    if (mKeysTaken >= mKeysSent) {
        return true;
    }
    // A key the page never sees (one the engine drops, one typed into a frame of the body) would hold every later
    // question: past the bound, the count starts again from what was sent.
    const int bound = timeoutMs < 0 ? mSyncTimeoutMs : std::min(timeoutMs, mSyncTimeoutMs);
    QElapsedTimer clock;
    clock.start();
    const quint64 sent = mKeysSent;
    const quint64 run = mPageRun;
    while (mKeysTaken < sent) {
        const int left = bound - int(clock.elapsed());
        const PageAnswer answer = left > 0 ? askPage(ZiziruduPageTexts::KeysTakenQuery(), input, left)
                                           : PageAnswer{WaitEnd::TimedOut, std::nullopt};
        if (answer.end == WaitEnd::PageEnded || answer.end == WaitEnd::Quitting || run != mPageRun) {
            return false;
        }
        bool counted = false;
        const quint64 taken = answer.value ? answer.value->toULongLong(&counted) : 0;
        if (!counted) {
            // A page that does not count, or no answer in time.
            debugMessage(MessageLevels::Debug, [&] {
                return QStringLiteral("The page did not take %1 of the keys sent to it.").arg(sent - mKeysTaken);
            });
            mKeysTaken = std::max(mKeysTaken, sent);
            break;
        }
        mKeysTaken = std::max(mKeysTaken, taken);
    }
    return true;
}

std::optional<QVariant> ZiziruduDesktopControl::ExecuteJavaScriptSync(const QString& script) {
    return AskPage(script, WaitInput::Queue, mSyncTimeoutMs).value;
}

std::optional<QString> ZiziruduDesktopControl::ExecuteJavaScriptSyncText(const QString& script) {
    const std::optional<QVariant> value = ExecuteJavaScriptSync(script);
    return value ? std::optional<QString>(TextOf(*value)) : std::nullopt;
}

QString ZiziruduDesktopControl::TextOf(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::Double:
        return QString::number(value.toDouble(), 'g', 17);
    default:
        return value.toString();
    }
}

void ZiziruduDesktopControl::AskPageLater(const QString& script, std::function<void(std::optional<QVariant>)> answer) {
    askPageLater(script, std::move(answer), QDeadlineTimer(mSyncTimeoutMs));
}

void ZiziruduDesktopControl::askPageLater(const QString& script, std::function<void(std::optional<QVariant>)> answer,
                                          QDeadlineTimer keysBound) {
    // A page being destroyed answers its pending questions from its destructor, when its control is half gone: the
    // answer goes through the event loop, which drops it once the control is gone.
    QPointer<QObject> alive(this);
    if (mKeysTaken < mKeysSent) {
        // Asked once the page has taken what the user typed before, as a question that waits is.
        const quint64 sent = mKeysSent;
        const quint64 run = mPageRun;
        page()->runJavaScript(ZiziruduPageTexts::KeysTakenQuery(), [this, alive, sent, run, script, keysBound,
                                                                    answer = std::move(answer)](const QVariant& value) {
            if (!alive) {
                return;
            }
            bool counted = false;
            const quint64 taken = value.toULongLong(&counted);
            if (run == mPageRun) {
                // A page that does not count, or keys it has not taken within the bound, hold nothing back.
                mKeysTaken = std::max(mKeysTaken, counted && !keysBound.hasExpired() ? taken : sent);
            }
            QMetaObject::invokeMethod(
                this, [this, script, answer, keysBound] { askPageLater(script, answer, keysBound); },
                Qt::QueuedConnection);
        });
        return;
    }
    page()->runJavaScript(script, [alive, answer = std::move(answer)](const QVariant& value) {
        if (!alive) {
            return;
        }
        const std::optional<QVariant> result = value.isValid() ? std::optional<QVariant>(value) : std::nullopt;
        QMetaObject::invokeMethod(
            alive.data(), [answer, result] { answer(result); }, Qt::QueuedConnection);
    });
}

std::optional<ZiziruduDesktopControl::WaitInput> ZiziruduDesktopControl::CommandWait(const QWidget* window) {
    return window ? InputHold::instance().waiting(window->window()) : std::nullopt;
}

void ZiziruduDesktopControl::WaitOffThread(QWidget* window, const std::function<void()>& work) {
    std::exception_ptr failure;
    std::unique_ptr<QThread> thread(QThread::create([&work, &failure] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
    }));
    WaitWake wake;
    // The thread's end is told on this thread, where the wait runs.
    QObject receiver;
    QObject::connect(thread.get(), &QThread::finished, &receiver, [&wake] { wake.wake(); });
    QThread* running = thread.get();
    running->start();
    wait(
        window, nullptr, WaitInput::SetAside, -1, [running] { return running->isFinished(); }, wake);
    // Even when the application is ending, the work uses the caller's data until it is over.
    running->wait();
    if (failure) {
        std::rethrow_exception(failure);
    }
}
