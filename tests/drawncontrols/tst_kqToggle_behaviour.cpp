// What the drawn switch does with Value, clicks and its slide timer.
#include "DrawnTestHelpers.h"
#include "TestMain.h"
#include "kqToggle.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <climits>

using DrawnTest::Stage;

namespace {

// Every QTimer in the switch's object tree, searched recursively; the tests compare this list to
// see whether a slide timer was kept, replaced or dropped.
QList<QTimer*> timers(kqToggle& toggle) {
    return toggle.findChildren<QTimer*>();
}

// The first active timer among them, taken as the running slide, or nullptr when none runs.
QTimer* runningTimer(kqToggle& toggle) {
    for (QTimer* timer : timers(toggle)) {
        if (timer->isActive()) {
            return timer;
        }
    }
    return nullptr;
}

} // namespace

// QtTest runs the private slots as test functions, and each _data slot feeds its rows to the slot
// of the same name.
class TestToggleBehaviour : public QObject {
    Q_OBJECT

private slots:
    void everyAssignmentRaisesAction();
    void click_data();
    void click();
    void openingPutsTheKnobAtRest();

    void slideTicksUntilTheLastStep();
    void aNewSlideReplacesTheTimer();
    void withoutAnimationNoTimer();
    void aSlideEndsAfterAnimationIsTurnedOff();
    void guardedValues_data();
    void guardedValues();
    void periodBeyondTheTimersRange();
};

void TestToggleBehaviour::everyAssignmentRaisesAction() {
    kqToggle toggle;
    QList<bool> seen;
    // The lambda reads Value() inside the handler, so each entry records the value as it stands
    // when Action fires.
    connect(&toggle, &kqToggle::Action, this, [&] { seen.append(toggle.Value()); });
    toggle.setValue(true);
    toggle.setValue(true);
    toggle.setValue(false);
    // A write through Qt's property system raises Action just as setValue does, although the value
    // is already false.
    toggle.setProperty("Value", false);
    // The handler sees the new value, also when nothing changed.
    QCOMPARE(seen, (QList<bool>{true, true, false, false}));
}

void TestToggleBehaviour::click_data() {
    // Each row gives whether the switch is enabled, where the release lands in switch coordinates,
    // the signals logged in order, and Value afterwards.
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QPoint>("releaseAt");
    QTest::addColumn<QString>("events");
    QTest::addColumn<bool>("value");

    QTest::newRow("click flips the value; Action comes before MouseUp")
        << true << QPoint(20, 9) << "Down(10,9) Action(1) Up(20,9)" << true;
    QTest::newRow("release outside flips it too") << true << QPoint(20, 60) << "Down(10,9) Action(1) Up(20,60)" << true;
    QTest::newRow("disabled takes no input") << false << QPoint(20, 9) << "" << false;
}

void TestToggleBehaviour::click() {
    QFETCH(bool, enabled);
    QFETCH(QPoint, releaseAt);
    QFETCH(QString, events);
    QFETCH(bool, value);

    Stage stage;
    auto* toggle = new kqToggle;
    // The switch is 40 x 18 at (20, 20) in the stage; every point passed to move, press and
    // release below is relative to the switch, as the logged coordinates show.
    stage.place(toggle, QPoint(20, 20), QSize(40, 18));
    toggle->setEnabled(enabled);
    QVERIFY(stage.showAndWait());
    QStringList log;
    connect(toggle, &kqToggle::MouseDown, &stage,
            [&](int x, int y) { log.append(QStringLiteral("Down(%1,%2)").arg(x).arg(y)); });
    connect(toggle, &kqToggle::MouseUp, &stage,
            [&](int x, int y) { log.append(QStringLiteral("Up(%1,%2)").arg(x).arg(y)); });
    connect(toggle, &kqToggle::Action, &stage,
            [&] { log.append(QStringLiteral("Action(%1)").arg(int(toggle->Value()))); });

    stage.move(toggle, QPoint(10, 9));
    stage.press(toggle, QPoint(10, 9));
    stage.move(toggle, releaseAt);
    stage.release(toggle, releaseAt);
    QCOMPARE(log.join(QLatin1Char(' ')), events);
    QCOMPARE(toggle->Value(), value);
}

void TestToggleBehaviour::openingPutsTheKnobAtRest() {
    Stage stage;
    auto* toggle = new kqToggle;
    stage.place(toggle, QPoint(20, 20), QSize(40, 18));
    // The spy starts before the first show, so the hide and show afterwards must not add a second
    // Opening.
    QSignalSpy opening(toggle, &kqToggle::Opening);
    QVERIFY(stage.showAndWait());
    toggle->hide();
    toggle->show();
    QCOMPARE(opening.count(), 1);
}

void TestToggleBehaviour::slideTicksUntilTheLastStep() {
    kqToggle toggle;
    toggle.ensureOpened();
    toggle.setAnimation(true);
    toggle.setValue(true);
    QTimer* timer = runningTimer(toggle);
    QVERIFY(timer);
    // With AnimationTimer left as constructed, the slide timer repeats every 10 ms.
    QCOMPARE(timer->interval(), 10);
    QVERIFY(!timer->isSingleShot());
    QSignalSpy ticks(timer, &QTimer::timeout);
    // Positions 1 to 6: five ticks, about 50 ms; the timer stays with the switch, stopped.
    QTRY_VERIFY_WITH_TIMEOUT(!timer->isActive(), 2000);
    QCOMPARE(ticks.count(), 5);
    QCOMPARE(timers(toggle), QList<QTimer*>{timer});
}

void TestToggleBehaviour::aNewSlideReplacesTheTimer() {
    kqToggle toggle;
    toggle.ensureOpened();
    toggle.setAnimation(true);
    // A period of 1,000,000 ms keeps the first timer from firing during the test, so its spy has
    // to stay at zero.
    toggle.AnimationTimer = 1000000;
    toggle.setValue(true);
    QTimer* first = runningTimer(toggle);
    QVERIFY(first);
    QSignalSpy firstTicks(first, &QTimer::timeout);
    toggle.setValue(false);
    QTimer* second = runningTimer(toggle);
    QVERIFY(second && second != first);
    // The replaced timer is either already gone from the switch or at least stopped.
    QVERIFY(!timers(toggle).contains(first) || !first->isActive());
    // Retried while the event loop runs, so a timer that is removed only later still lets the list
    // settle to the new one alone.
    QTRY_COMPARE(timers(toggle), QList<QTimer*>{second});
    QCOMPARE(firstTicks.count(), 0);
}

void TestToggleBehaviour::withoutAnimationNoTimer() {
    kqToggle toggle;
    toggle.ensureOpened();
    toggle.setValue(true);
    toggle.setValue(false);
    // With animation left as constructed, changing Value in either direction creates no timer.
    QVERIFY(timers(toggle).isEmpty());
}

void TestToggleBehaviour::aSlideEndsAfterAnimationIsTurnedOff() {
    kqToggle toggle;
    toggle.ensureOpened();
    toggle.setAnimation(true);
    toggle.AnimationTimer = 1000000;
    toggle.setValue(true);
    QTimer* timer = runningTimer(toggle);
    QVERIFY(timer);
    toggle.setAnimation(false);
    toggle.setValue(false);
    // The move without animation leaves the timer alone; its next tick finds the knob at rest and stops.
    QVERIFY(timer->isActive());
    // Invoking the timeout signal by name fires one tick at once instead of waiting out the
    // 1,000,000 ms period.
    QMetaObject::invokeMethod(timer, "timeout");
    QVERIFY(!timer->isActive());
}

void TestToggleBehaviour::guardedValues_data() {
    QTest::addColumn<qint64>("steps");
    QTest::addColumn<qint64>("period");
    QTest::addColumn<int>("interval");
    QTest::addColumn<int>("ticks");

    // Columns: AnimationSteps, AnimationTimer in ms, the interval the slide timer gets, and how
    // many ticks it fires before stopping; steps of 0 or less behave like 1, and a negative period
    // becomes interval 0.
    QTest::newRow("one step: the first tick ends the slide") << qint64(1) << qint64(1) << 1 << 1;
    QTest::newRow("zero steps count as one") << qint64(0) << qint64(1) << 1 << 1;
    QTest::newRow("negative steps count as one") << qint64(-4) << qint64(1) << 1 << 1;
    QTest::newRow("negative period runs as fast as it can") << qint64(3) << qint64(-5) << 0 << 2;
}

void TestToggleBehaviour::guardedValues() {
    QFETCH(qint64, steps);
    QFETCH(qint64, period);
    QFETCH(int, interval);
    QFETCH(int, ticks);

    kqToggle toggle;
    // Both values are set before the switch is opened and before the slide starts.
    toggle.AnimationSteps = steps;
    toggle.AnimationTimer = period;
    toggle.ensureOpened();
    toggle.setAnimation(true);
    toggle.setValue(true);
    // Painting with such a count must neither divide by zero nor misplace the knob (the paint test looks).
    toggle.grab();
    QTimer* timer = runningTimer(toggle);
    QVERIFY(timer);
    // The interval is checked before the spy starts; the spy then counts every tick until the
    // timer stops, waiting at most 2000 ms.
    QCOMPARE(timer->interval(), interval);
    QSignalSpy spy(timer, &QTimer::timeout);
    QTRY_VERIFY_WITH_TIMEOUT(!timer->isActive(), 2000);
    QCOMPARE(spy.count(), ticks);
}

void TestToggleBehaviour::periodBeyondTheTimersRange() {
    kqToggle toggle;
    toggle.ensureOpened();
    toggle.setAnimation(true);
    // 2^40 ms is about 1.1 × 10^12, far beyond what an int interval holds; the timer is expected
    // to take INT_MAX (2,147,483,647) instead.
    toggle.AnimationTimer = qint64(1) << 40;
    toggle.setValue(true);
    QTimer* timer = runningTimer(toggle);
    QVERIFY(timer);
    QCOMPARE(timer->interval(), INT_MAX);
}

LUMIVRA_TEST_MAIN(TestToggleBehaviour)
#include "tst_kqToggle_behaviour.moc"
