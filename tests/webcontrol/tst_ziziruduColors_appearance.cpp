// The appearance observer: set-up, listeners and change passes over a fake layer, then the desktop layer with
// the application palette and with a desktop portal on a private bus.
#include "FakePortal.h"
#include "WebTestHelpers.h"
#include "ZiziruduAppearanceObserver.h"
#include "ZiziruduColors.h"
#include "ZiziruduDesktopAppearance.h"

#include <QApplication>
#include <QDBusConnection>
#include <QPalette>
#include <QTest>

#include <stdexcept>

namespace {

// Answers what the test sets and hands the test the observer's change handler.
class FakeLayer : public ZiziruduAppearanceLayer {
public:
    bool available = true;
    bool watchable = true;
    bool dark = false;
    int watches = 0;
    int reads = 0;
    std::function<void()> onChange;

    bool Available() override { return available; }
    bool Watch(std::function<void()> handler) override {
        ++watches;
        if (watchable) {
            onChange = std::move(handler);
        }
        return watchable;
    }
    bool ReadDark() override {
        ++reads;
        return dark;
    }
    void notify() { onChange(); }
};

struct FakeSetup {
    FakeLayer* layer;
    std::unique_ptr<ZiziruduAppearanceObserver> observer;
};

FakeSetup makeObserver() {
    auto layer = std::make_unique<FakeLayer>();
    FakeLayer* raw = layer.get();
    return {raw, std::make_unique<ZiziruduAppearanceObserver>(std::move(layer))};
}

QPalette darkPalette() {
    QPalette palette(QColor(0x30, 0x30, 0x30));
    palette.setColor(QPalette::WindowText, Qt::white);
    palette.setColor(QPalette::Text, Qt::white);
    return palette;
}

// The colours of the roles that text and its background take, in every group: what a widget shows.
QString colours(const QPalette& palette) {
    QStringList names;
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        for (const QPalette::ColorRole role : {QPalette::Window, QPalette::WindowText, QPalette::Base, QPalette::Text,
                                               QPalette::Button, QPalette::ButtonText}) {
            names << palette.color(group, role).name();
        }
    }
    return names.join(QLatin1Char(' '));
}

QPalette lightPalette() {
    QPalette palette(QColor(0xEF, 0xEF, 0xEF));
    palette.setColor(QPalette::WindowText, Qt::black);
    palette.setColor(QPalette::Text, Qt::black);
    return palette;
}

} // namespace

class TestAppearance : public QObject {
    Q_OBJECT

private slots:
    void cleanup();
    void cleanupTestCase();

    void setUpIsLazyAndHappensOnce();
    void registrationCallsOnlyTheNewListener();
    void changeCallsEveryLiveListenerInOrder();
    void listenerAddedDuringAPassWaitsForTheNextPass();
    void destroyedOwnersListenerIsSkipped();
    void failingListenerEndsThePass();
    void unavailableLayerStaysLight();
    void unwatchableLayerKeepsItsFirstAnswer();

    void desktopLayerFollowsTheApplicationPalette();
    void portalPreference_data();
    void portalPreference();
    void portalSignalStartsAPass();
    void paletteTakesTheAnswersTone_data();
    void paletteTakesTheAnswersTone();
    void paletteFollowsLivePortalChanges();

private:
    bool startPrivateBus();
    // An observer over the desktop layer on the private bus; the layer stays the observer's.
    struct DesktopSetup {
        ZiziruduDesktopAppearance* layer;
        std::unique_ptr<ZiziruduAppearanceObserver> observer;
    };
    DesktopSetup makeDesktopObserver();

    FakePortalBus mPortal;
};

void TestAppearance::cleanup() {
    QApplication::setPalette(lightPalette());
}

void TestAppearance::cleanupTestCase() {
    QDBusConnection::disconnectFromBus(QStringLiteral("observer"));
    mPortal.stop();
}

void TestAppearance::setUpIsLazyAndHappensOnce() {
    FakeSetup fake = makeObserver();
    QCOMPARE(fake.layer->watches + fake.layer->reads, 0);
    fake.layer->dark = true;
    QVERIFY(fake.observer->IsDarkMode());
    QVERIFY(fake.observer->IsDarkMode());
    QCOMPARE(fake.layer->watches, 1);
    QCOMPARE(fake.layer->reads, 1);
    // After set-up the flag is only read again at a notice.
    fake.layer->dark = false;
    QVERIFY(fake.observer->IsDarkMode());
    fake.observer->AppearanceListenerAdd(nullptr, [] {});
    QCOMPARE(fake.layer->reads, 1);
    QVERIFY(fake.observer->IsObserving());
}

void TestAppearance::registrationCallsOnlyTheNewListener() {
    FakeSetup fake = makeObserver();
    fake.layer->dark = true;
    QStringList calls;
    QList<bool> seen;
    fake.observer->AppearanceListenerAdd(nullptr, [&] {
        calls << "first";
        seen << fake.observer->IsDarkMode();
    });
    // The first registration set up the observer, and the listener saw the flag read then.
    QCOMPARE(calls, QStringList{"first"});
    QCOMPARE(seen, QList<bool>{true});
    QCOMPARE(fake.layer->reads, 1);
    fake.observer->AppearanceListenerAdd(nullptr, [&] { calls << "second"; });
    QCOMPARE(calls, (QStringList{"first", "second"}));
    // An empty listener is refused, so a later pass does not end at it.
    fake.observer->AppearanceListenerAdd(nullptr, {});
    fake.layer->notify();
    QCOMPARE(calls, (QStringList{"first", "second", "first", "second"}));
}

void TestAppearance::changeCallsEveryLiveListenerInOrder() {
    FakeSetup fake = makeObserver();
    QStringList calls;
    QList<bool> seen;
    const auto twice = [&] { calls << "twice"; };
    fake.observer->AppearanceListenerAdd(nullptr, [&] {
        calls << "a";
        seen << fake.observer->IsDarkMode();
    });
    fake.observer->AppearanceListenerAdd(nullptr, twice);
    fake.observer->AppearanceListenerAdd(nullptr, [&] { calls << "b"; });
    fake.observer->AppearanceListenerAdd(nullptr, twice);
    calls.clear();
    seen.clear();

    fake.layer->dark = true;
    fake.layer->notify();
    QCOMPARE(calls, (QStringList{"a", "twice", "b", "twice"}));
    // Listeners already see the new flag.
    QCOMPARE(seen, QList<bool>{true});

    // A notice while the flag is already right still calls everyone.
    fake.layer->notify();
    QCOMPARE(calls.size(), 8);
    QVERIFY(fake.observer->IsDarkMode());
}

void TestAppearance::listenerAddedDuringAPassWaitsForTheNextPass() {
    FakeSetup fake = makeObserver();
    QStringList calls;
    bool addNow = false;
    fake.observer->AppearanceListenerAdd(nullptr, [&] {
        calls << "adder";
        if (addNow) {
            addNow = false;
            fake.observer->AppearanceListenerAdd(nullptr, [&] { calls << "late"; });
        }
    });
    fake.observer->AppearanceListenerAdd(nullptr, [&] { calls << "after"; });
    calls.clear();

    addNow = true;
    fake.layer->notify();
    // "late" is called once, by its registration, and not again by the pass that was running.
    QCOMPARE(calls, (QStringList{"adder", "late", "after"}));
    calls.clear();
    fake.layer->notify();
    QCOMPARE(calls, (QStringList{"adder", "after", "late"}));
}

void TestAppearance::destroyedOwnersListenerIsSkipped() {
    FakeSetup fake = makeObserver();
    QStringList calls;
    auto owner = std::make_unique<QObject>();
    auto doomed = std::make_unique<QObject>();
    fake.observer->AppearanceListenerAdd(owner.get(), [&] { calls << "owned"; });
    fake.observer->AppearanceListenerAdd(doomed.get(), [&] { calls << "doomed"; });
    fake.observer->AppearanceListenerAdd(nullptr, [&] { calls << "unowned"; });
    calls.clear();

    doomed.reset();
    fake.layer->notify();
    QCOMPARE(calls, (QStringList{"owned", "unowned"}));

    // An owner destroyed by an earlier listener of the same pass is skipped too.
    calls.clear();
    auto late = std::make_unique<QObject>();
    bool destroyNow = false;
    fake.observer->AppearanceListenerAdd(owner.get(), [&] {
        if (destroyNow) {
            late.reset();
        }
    });
    fake.observer->AppearanceListenerAdd(late.get(), [&] { calls << "late"; });
    calls.clear();
    destroyNow = true;
    fake.layer->notify();
    QCOMPARE(calls, (QStringList{"owned", "unowned"}));
}

void TestAppearance::failingListenerEndsThePass() {
    FakeSetup fake = makeObserver();
    QStringList calls;
    bool fail = true;
    fake.observer->AppearanceListenerAdd(nullptr, [&] { calls << "first"; });
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, fake.observer->AppearanceListenerAdd(nullptr, [&] {
        calls << "failing";
        if (fail) {
            throw std::runtime_error("listener failed");
        }
    }));
    fake.observer->AppearanceListenerAdd(nullptr, [&] { calls << "last"; });
    calls.clear();

    fake.layer->dark = true;
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, fake.layer->notify());
    QCOMPARE(calls, (QStringList{"first", "failing"}));
    QVERIFY(fake.observer->IsDarkMode());

    // The failing listener stayed registered.
    fail = false;
    calls.clear();
    fake.layer->notify();
    QCOMPARE(calls, (QStringList{"first", "failing", "last"}));
}

void TestAppearance::unavailableLayerStaysLight() {
    FakeSetup fake = makeObserver();
    fake.layer->available = false;
    fake.layer->dark = true;
    int calls = 0;
    fake.observer->AppearanceListenerAdd(nullptr, [&] { ++calls; });
    QVERIFY(!fake.observer->IsDarkMode());
    QCOMPARE(calls, 1);
    QCOMPARE(fake.layer->watches + fake.layer->reads, 0);
    QVERIFY(!fake.observer->IsObserving());
}

void TestAppearance::unwatchableLayerKeepsItsFirstAnswer() {
    FakeSetup fake = makeObserver();
    fake.layer->watchable = false;
    fake.layer->dark = true;
    QVERIFY(fake.observer->IsDarkMode());
    QVERIFY(!fake.observer->IsObserving());
    fake.layer->dark = false;
    QVERIFY(fake.observer->IsDarkMode());
    QCOMPARE(fake.layer->reads, 1);
}

void TestAppearance::desktopLayerFollowsTheApplicationPalette() {
    // The module's own observer, on the desktop layer; this test's bus address leads nowhere, so no portal.
    QApplication::setPalette(lightPalette());
    QVERIFY(!ZiziruduColors::MacOS::IsDarkMode());
    QObject owner;
    QList<bool> seen;
    ZiziruduColors::MacOS::AppearanceListenerAdd(&owner, [&] { seen << ZiziruduColors::SystemAware::IsDarkMode(); });
    QCOMPARE(seen, QList<bool>{false});

    QApplication::setPalette(darkPalette());
    QCOMPARE(seen, (QList<bool>{false, true}));
    QVERIFY(ZiziruduColors::SystemAware::IsDarkMode());

    QApplication::setPalette(lightPalette());
    QCOMPARE(seen, (QList<bool>{false, true, false}));
    QVERIFY(!ZiziruduColors::MacOS::IsDarkMode());

    // A theme change that reaches every window makes one pass.
    QWidget first;
    QWidget second;
    first.show();
    second.show();
    seen.clear();
    QEvent themeChange(QEvent::ThemeChange);
    QApplication::sendEvent(&first, &themeChange);
    QApplication::sendEvent(&second, &themeChange);
    QVERIFY(WebTest::runQueuedCalls());
    QCOMPARE(seen, QList<bool>{false});
}

bool TestAppearance::startPrivateBus() {
    return mPortal.start();
}

TestAppearance::DesktopSetup TestAppearance::makeDesktopObserver() {
    const QDBusConnection bus = QDBusConnection::connectToBus(mPortal.address(), QStringLiteral("observer"));
    auto layer = std::make_unique<ZiziruduDesktopAppearance>(bus);
    ZiziruduDesktopAppearance* raw = layer.get();
    return {raw, std::make_unique<ZiziruduAppearanceObserver>(std::move(layer))};
}

void TestAppearance::portalPreference_data() {
    QTest::addColumn<uint>("scheme");
    QTest::addColumn<bool>("hasReadOne");
    QTest::addColumn<bool>("paletteIsDark");
    QTest::addColumn<bool>("expected");
    QTest::newRow("prefers dark over a light palette") << 1u << true << false << true;
    QTest::newRow("prefers light over a dark palette") << 2u << true << true << false;
    QTest::newRow("no preference: dark palette") << 0u << true << true << true;
    QTest::newRow("no preference: light palette") << 0u << true << false << false;
    QTest::newRow("older portal with Read only") << 1u << false << false << true;
}

void TestAppearance::portalPreference() {
    QFETCH(uint, scheme);
    QFETCH(bool, hasReadOne);
    QFETCH(bool, paletteIsDark);
    QFETCH(bool, expected);
    if (!startPrivateBus()) {
        QSKIP("No private D-Bus daemon could be started here");
    }
    mPortal.set(scheme, hasReadOne);
    QApplication::setPalette(paletteIsDark ? darkPalette() : lightPalette());
    DesktopSetup desktop = makeDesktopObserver();
    QCOMPARE(desktop.observer->IsDarkMode(), expected);
    QVERIFY(desktop.layer->HearsPortal());
}

void TestAppearance::portalSignalStartsAPass() {
    if (!startPrivateBus()) {
        QSKIP("No private D-Bus daemon could be started here");
    }
    mPortal.set(2);
    DesktopSetup desktop = makeDesktopObserver();
    ZiziruduAppearanceObserver& observer = *desktop.observer;
    QList<bool> seen;
    observer.AppearanceListenerAdd(nullptr, [&] { seen << observer.IsDarkMode(); });
    QCOMPARE(seen, QList<bool>{false});
    // The signal is connected, which is what a run of this function alone used to miss.
    QVERIFY(desktop.layer->HearsPortal());

    // Another setting is no appearance change; the colour scheme is.
    mPortal.announce(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("accent-color"), 1);
    mPortal.announceColorScheme(1);
    QTRY_COMPARE(seen, (QList<bool>{false, true}));
    // "No preference" hands the answer back to the palette, which is light.
    mPortal.announceColorScheme(0);
    QTRY_COMPARE(seen, (QList<bool>{false, true, false}));
    QApplication::setPalette(darkPalette());
    QCOMPARE(seen, (QList<bool>{false, true, false, true}));
}

void TestAppearance::paletteTakesTheAnswersTone_data() {
    QTest::addColumn<uint>("scheme");
    QTest::addColumn<bool>("desktopIsDark");
    QTest::addColumn<bool>("expectDark");
    QTest::addColumn<bool>("keepsDesktopPalette");
    QTest::newRow("portal dark over a light palette") << 1u << false << true << false;
    QTest::newRow("portal light over a dark palette") << 2u << true << false << false;
    QTest::newRow("portal and palette agree: dark") << 1u << true << true << true;
    QTest::newRow("portal and palette agree: light") << 2u << false << false << true;
    QTest::newRow("no preference keeps the palette") << 0u << true << true << true;
}

void TestAppearance::paletteTakesTheAnswersTone() {
    QFETCH(uint, scheme);
    QFETCH(bool, desktopIsDark);
    QFETCH(bool, expectDark);
    QFETCH(bool, keepsDesktopPalette);
    if (!startPrivateBus()) {
        QSKIP("No private D-Bus daemon could be started here");
    }
    mPortal.set(scheme);
    const QPalette desktopPalette = desktopIsDark ? darkPalette() : lightPalette();
    QApplication::setPalette(desktopPalette);
    DesktopSetup desktop = makeDesktopObserver();
    desktop.layer->FollowInApplicationPalette();
    // Set-up stays lazy: nothing changes before the first question.
    QCOMPARE(colours(QApplication::palette()), colours(desktopPalette));

    int passes = 0;
    QList<bool> paletteSeen;
    desktop.observer->AppearanceListenerAdd(nullptr, [&] {
        ++passes;
        paletteSeen << ZiziruduDesktopAppearance::IsDarkPalette(QApplication::palette());
    });
    QCOMPARE(desktop.observer->IsDarkMode(), expectDark);
    // The listener already found the palette in the answer's tone, and setting it started no pass of its own.
    QCOMPARE(paletteSeen, QList<bool>{expectDark});
    QVERIFY(WebTest::runQueuedCalls());
    QCOMPARE(passes, 1);
    QCOMPARE(ZiziruduDesktopAppearance::IsDarkPalette(QApplication::palette()), expectDark);
    QCOMPARE(colours(QApplication::palette()) == colours(desktopPalette), keepsDesktopPalette);
    QCOMPARE(colours(desktop.layer->DesktopPalette()), colours(desktopPalette));
    // Widgets read their text and background from it: text stands out on both windows and fields.
    QWidget widget;
    const QPalette used = widget.palette();
    QVERIFY(qAbs(used.color(QPalette::WindowText).lightness() - used.color(QPalette::Window).lightness()) > 120);
    QVERIFY(qAbs(used.color(QPalette::Text).lightness() - used.color(QPalette::Base).lightness()) > 120);
}

void TestAppearance::paletteFollowsLivePortalChanges() {
    if (!startPrivateBus()) {
        QSKIP("No private D-Bus daemon could be started here");
    }
    mPortal.set(0);
    QApplication::setPalette(lightPalette());
    DesktopSetup desktop = makeDesktopObserver();
    desktop.layer->FollowInApplicationPalette();
    QList<bool> seen;
    desktop.observer->AppearanceListenerAdd(nullptr, [&] {
        // Each pass finds the palette already in the tone of the answer it reads.
        seen << desktop.observer->IsDarkMode();
        QCOMPARE(ZiziruduDesktopAppearance::IsDarkPalette(QApplication::palette()), seen.last());
    });
    QCOMPARE(seen, QList<bool>{false});
    QCOMPARE(colours(QApplication::palette()), colours(lightPalette()));

    mPortal.announceColorScheme(1);
    QTRY_COMPARE(seen, (QList<bool>{false, true}));
    QCOMPARE(colours(QApplication::palette()), colours(ZiziruduDesktopAppearance::DarkPalette()));
    // The desktop changes its own palette meanwhile: it is kept underneath, and the portal still decides.
    QPalette desktopLater = lightPalette();
    desktopLater.setColor(QPalette::Window, QColor(0xF8, 0xF8, 0xF8));
    QApplication::setPalette(desktopLater);
    QTRY_COMPARE(seen.size(), 3);
    QCOMPARE(seen.last(), true);
    QCOMPARE(colours(QApplication::palette()), colours(ZiziruduDesktopAppearance::DarkPalette()));
    QCOMPARE(colours(desktop.layer->DesktopPalette()), colours(desktopLater));

    // Back to no preference: the desktop's own palette returns, as it was.
    mPortal.announceColorScheme(0);
    QTRY_COMPARE(seen.size(), 4);
    QCOMPARE(seen.last(), false);
    QCOMPARE(colours(QApplication::palette()), colours(desktopLater));
    QVERIFY(WebTest::runQueuedCalls());
    QCOMPARE(seen.size(), 4);
}

int main(int argc, char* argv[]) {
    // The desktop layer must not find the session's portal: the palette tests need the palette to decide.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/lumivra-test-bus");
    QApplication app(argc, argv);
    TestAppearance test;
    QTEST_SET_MAIN_SOURCE_PATH
    const int result = QTest::qExec(&test, argc, argv);
    return result;
}

#include "tst_ziziruduColors_appearance.moc"
