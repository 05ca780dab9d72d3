// The control's one wait on a page, against a real page: it ends at once when the page's renderer ends and when the
// application is asked to exit (without spinning on the processor), and it sets the user's input aside with the
// busy cursor, or queues it, as asked, giving the window back as it was afterwards.
#include "TestMain.h"
#include "WebTestHelpers.h"
#include "ZiziruduDesktopControl.h"

#include <QCursor>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEnginePage>

#include <ctime>
#include <memory>

#include <signal.h>

using WaitInput = ZiziruduDesktopControl::WaitInput;
using WaitEnd = ZiziruduDesktopControl::WaitEnd;
Q_DECLARE_METATYPE(ZiziruduDesktopControl::WaitInput)

namespace {

class PageControl : public ZiziruduDesktopControl {
protected:
    QString SetupHTML() override { return QStringLiteral("<p>Hello</p>"); }
};

// Keeps the page's main thread busy for the given time, then answers the text.
QString busyPage(int milliseconds, const QString& answer = QStringLiteral("late")) {
    return QStringLiteral("(function() { var end = Date.now() + %1; while (Date.now() < end) {} return '%2'; })();")
        .arg(milliseconds)
        .arg(answer);
}

// The processor time this process has used, in milliseconds.
double processorMs() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1e6;
}

// Typing as the system hands keys on: to the window, which gives them to its widget with the focus.
void typeTo(QWindow* window, const QString& text) {
    for (const QChar letter : text) {
        QTest::keyClick(window, letter.toLatin1());
    }
}

// A window with a text field beside the control.
struct Window {
    QWidget widget;
    QLineEdit* field = new QLineEdit;
    PageControl* control = new PageControl;
    Window() {
        auto* layout = new QVBoxLayout(&widget);
        layout->addWidget(field);
        layout->addWidget(control);
        widget.resize(600, 400);
        widget.show();
    }
};

// After QCoreApplication::exit no event loop runs until the application's own loop has started again.
void startEventLoopsAgain() {
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
}

void bothInputPolicies() {
    QTest::addColumn<WaitInput>("input");
    QTest::newRow("input queued") << WaitInput::Queue;
    QTest::newRow("input set aside") << WaitInput::SetAside;
}

} // namespace

class TestWait : public QObject {
    Q_OBJECT

private slots:
    void aWaitEndsAtOnceWhenTheRendererEnds_data();
    void aWaitEndsAtOnceWhenTheRendererEnds();
    void aWaitEndsWhenTheApplicationExits_data();
    void aWaitEndsWhenTheApplicationExits();
    void anOffThreadWaitEndsWithItsWorkWhenTheApplicationExits();
    void aWaitEndsAtItsBoundAndTheLateAnswerIsDropped();
    void inputIsSetAsideAndGivenBack();
    void keysThroughTheWindowLandInOrder();
    void keysHeldForAWindowThatHasGoneAreDropped();
    void keysDuringAQueuedWaitComeAfterIt();
    void aQueuedWaitShowsNoBusyCursor();
    void aFailureOfOffThreadWorkReachesTheCaller();
};

void TestWait::aWaitEndsAtOnceWhenTheRendererEnds_data() {
    bothInputPolicies();
}

void TestWait::aWaitEndsAtOnceWhenTheRendererEnds() {
    QFETCH(WaitInput, input);
    Window window;
    QVERIFY(WebTest::waitForReady(window.control));
    WebTest::MessageLog log(window.control);
    const qint64 pid = window.control->page()->renderProcessPid();
    QTimer::singleShot(300, window.control, [pid] { ::kill(pid_t(pid), SIGKILL); });
    QElapsedTimer clock;
    clock.start();
    // The page would answer after a minute, and the bound is longer still.
    const ZiziruduDesktopControl::PageAnswer answer = window.control->AskPage(busyPage(60000), input, 10 * 60 * 1000);
    QCOMPARE(answer.end, WaitEnd::PageEnded);
    QCOMPARE(answer.value, std::nullopt);
    QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(log.messages(ZiziruduDesktopControl::MessageLevels::Debug)
                .contains(QStringLiteral("The page's renderer ended during a wait for its answer.")));
    // The page opened again answers the next question.
    QVERIFY(WebTest::waitForReady(window.control));
    QCOMPARE(window.control->AskPage(QStringLiteral("6 * 7"), input, 10000).value, std::optional<QVariant>(42));
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

void TestWait::aWaitEndsWhenTheApplicationExits_data() {
    bothInputPolicies();
}

void TestWait::aWaitEndsWhenTheApplicationExits() {
    QFETCH(WaitInput, input);
    Window window;
    QVERIFY(WebTest::waitForReady(window.control));
    QTimer::singleShot(300, qApp, [] { QCoreApplication::exit(0); });
    QElapsedTimer clock;
    clock.start();
    const double processorBefore = processorMs();
    const ZiziruduDesktopControl::PageAnswer answer = window.control->AskPage(busyPage(6000), input, 10 * 60 * 1000);
    const qint64 waited = clock.elapsed();
    const double used = processorMs() - processorBefore;
    startEventLoopsAgain();
    QCOMPARE(answer.end, WaitEnd::Quitting);
    QCOMPARE(answer.value, std::nullopt);
    QVERIFY2(waited < 3000, qPrintable(QString::number(waited)));
    QVERIFY2(used < 1000, qPrintable(QString::number(used)));
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

void TestWait::anOffThreadWaitEndsWithItsWorkWhenTheApplicationExits() {
    QWidget window;
    window.show();
    QTimer::singleShot(200, qApp, [] { QCoreApplication::exit(0); });
    bool worked = false;
    QElapsedTimer clock;
    clock.start();
    const double processorBefore = processorMs();
    ZiziruduDesktopControl::WaitOffThread(&window, [&worked] {
        // Kept: the work itself, which must outlast the exit by far for the wait to be seen ending with it.
        QThread::msleep(2000);
        worked = true;
    });
    const qint64 waited = clock.elapsed();
    const double used = processorMs() - processorBefore;
    startEventLoopsAgain();
    // The work uses the caller's data: the wait ends with it, sleeping rather than spinning meanwhile.
    QVERIFY(worked);
    QVERIFY2(waited >= 1900, qPrintable(QString::number(waited)));
    QVERIFY2(used < 1000, qPrintable(QString::number(used)));
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

void TestWait::aWaitEndsAtItsBoundAndTheLateAnswerIsDropped() {
    Window window;
    QVERIFY(WebTest::waitForReady(window.control));
    WebTest::MessageLog log(window.control);
    const ZiziruduDesktopControl::PageAnswer late = window.control->AskPage(busyPage(1500), WaitInput::SetAside, 300);
    QCOMPARE(late.end, WaitEnd::TimedOut);
    QCOMPARE(late.value, std::nullopt);
    QVERIFY(log.messages(ZiziruduDesktopControl::MessageLevels::Debug)
                .contains(QStringLiteral("No answer from the page within 300 ms.")));
    // The answer that comes after the wait gave up is not taken for the next question's.
    QCOMPARE(window.control->AskPage(QStringLiteral("'next'"), WaitInput::Queue, 10000).value,
             std::optional<QVariant>(QStringLiteral("next")));
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

void TestWait::inputIsSetAsideAndGivenBack() {
    Window window;
    QVERIFY(WebTest::waitForReady(window.control));
    window.widget.activateWindow();
    window.field->setFocus();
    bool ranDuringTheWait = false;
    Qt::CursorShape cursorDuringTheWait = Qt::ArrowCursor;
    QTimer::singleShot(600, &window.widget, [&] {
        ranDuringTheWait = true;
        if (const QCursor* cursor = QGuiApplication::overrideCursor()) {
            cursorDuringTheWait = cursor->shape();
        }
        QTest::keyClicks(window.field, QStringLiteral("aside"));
    });
    const ZiziruduDesktopControl::PageAnswer answer =
        window.control->AskPage(busyPage(1500, QStringLiteral("answer")), WaitInput::SetAside, 20000);
    QCOMPARE(answer.end, WaitEnd::Answered);
    QCOMPARE(answer.value, std::optional<QVariant>(QStringLiteral("answer")));
    QVERIFY(ranDuringTheWait);
    QCOMPARE(cursorDuringTheWait, Qt::BusyCursor);
    // The keys typed meanwhile come after the wait, in order.
    QCOMPARE(window.field->text(), QString());
    QTRY_COMPARE(window.field->text(), QStringLiteral("aside"));
    // Afterwards the window takes input again, under its own cursor.
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    QTest::keyClicks(window.field, QStringLiteral("back"));
    QCOMPARE(window.field->text(), QStringLiteral("asideback"));
}

void TestWait::keysThroughTheWindowLandInOrder() {
    Window window;
    QVERIFY(WebTest::waitForReady(window.control));
    window.widget.activateWindow();
    window.field->setFocus();
    QTimer::singleShot(300, &window.widget, [&] { typeTo(window.widget.windowHandle(), QStringLiteral("as")); });
    QCOMPARE(window.control->AskPage(busyPage(1000), WaitInput::SetAside, 20000).end, WaitEnd::Answered);
    // Typed after the wait and before the command is over: behind those held.
    typeTo(window.widget.windowHandle(), QStringLiteral("ide"));
    QTRY_COMPARE(window.field->text(), QStringLiteral("aside"));
}

// Keys held for a window that is gone by the time they would be typed reach no other window.
void TestWait::keysHeldForAWindowThatHasGoneAreDropped() {
    auto gone = std::make_unique<Window>();
    Window other;
    QVERIFY(WebTest::waitForReady(gone->control) && WebTest::waitForReady(other.control));
    gone->widget.activateWindow();
    gone->field->setFocus();
    QTimer::singleShot(300, &gone->widget, [&] { typeTo(gone->widget.windowHandle(), QStringLiteral("gone")); });
    QCOMPARE(gone->control->AskPage(busyPage(1000), WaitInput::SetAside, 20000).end, WaitEnd::Answered);
    gone.reset();
    other.widget.activateWindow();
    other.field->setFocus();
    // Held behind them, and handed on with them.
    QTimer::singleShot(300, &other.widget, [&] { typeTo(other.widget.windowHandle(), QStringLiteral("kept")); });
    QCOMPARE(other.control->AskPage(busyPage(1000), WaitInput::SetAside, 20000).end, WaitEnd::Answered);
    QTRY_COMPARE(other.field->text(), QStringLiteral("kept"));
}

// The system holds its own keys back during such a wait; those that reach the window all the same (sent by the
// program itself or an input method) wait too, rather than go into what the command is in the middle of.
void TestWait::keysDuringAQueuedWaitComeAfterIt() {
    Window window;
    QVERIFY(WebTest::waitForReady(window.control));
    window.widget.activateWindow();
    window.field->setFocus();
    QString duringTheWait = QStringLiteral("no key typed");
    QTimer::singleShot(300, &window.widget, [&] {
        typeTo(window.widget.windowHandle(), QStringLiteral("q"));
        duringTheWait = window.field->text();
    });
    QCOMPARE(window.control->AskPage(busyPage(1000), WaitInput::Queue, 20000).end, WaitEnd::Answered);
    QCOMPARE(duringTheWait, QString());
    QTRY_COMPARE(window.field->text(), QStringLiteral("q"));
}

void TestWait::aQueuedWaitShowsNoBusyCursor() {
    Window window;
    QVERIFY(WebTest::waitForReady(window.control));
    bool busy = false;
    QTimer::singleShot(600, &window.widget, [&busy] { busy = QGuiApplication::overrideCursor() != nullptr; });
    QCOMPARE(window.control->AskPage(busyPage(1000, QStringLiteral("q")), WaitInput::Queue, 20000).value,
             std::optional<QVariant>(QStringLiteral("q")));
    QVERIFY(!busy);
    QCOMPARE(window.control->ExecuteJavaScriptSync(QStringLiteral("'sync'")),
             std::optional<QVariant>(QStringLiteral("sync")));
}

void TestWait::aFailureOfOffThreadWorkReachesTheCaller() {
    QWidget window;
    QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                             ZiziruduDesktopControl::WaitOffThread(&window, [] { throw std::runtime_error("work"); }));
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

LUMIVRA_TEST_MAIN(TestWait)
#include "tst_ziziruduDesktopControl_wait.moc"
