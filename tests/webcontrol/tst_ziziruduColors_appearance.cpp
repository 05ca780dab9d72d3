// The appearance observer: set-up, listeners and change passes over a fake layer, then the desktop layer with
// the application palette and with a desktop portal on a private bus.
#include "ZiziruduAppearanceObserver.h"
#include "ZiziruduColors.h"
#include "ZiziruduDesktopAppearance.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QPalette>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QThread>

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

QPalette lightPalette() {
    QPalette palette(QColor(0xEF, 0xEF, 0xEF));
    palette.setColor(QPalette::WindowText, Qt::black);
    palette.setColor(QPalette::Text, Qt::black);
    return palette;
}

} // namespace

// The desktop portal's settings, as far as the appearance goes. Lives in its own thread, so the observer's
// blocking call can be answered.
class FakePortal : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public:
    uint scheme = 0;
    bool hasReadOne = true;

public slots:
    QDBusVariant ReadOne(const QString& group, const QString& key) {
        if (!hasReadOne) {
            sendErrorReply(QDBusError::UnknownMethod, QStringLiteral("No ReadOne here"));
            return {};
        }
        return QDBusVariant(value(group, key));
    }
    // Older portals wrap the value twice.
    QDBusVariant Read(const QString& group, const QString& key) {
        return QDBusVariant(QVariant::fromValue(QDBusVariant(value(group, key))));
    }
    void announce(const QString& group, const QString& key, uint newScheme) {
        scheme = newScheme;
        emit SettingChanged(group, key, QDBusVariant(QVariant::fromValue(newScheme)));
    }

signals:
    void SettingChanged(const QString& group, const QString& key, const QDBusVariant& value);

private:
    QVariant value(const QString& group, const QString& key) {
        if (group != QLatin1String("org.freedesktop.appearance") || key != QLatin1String("color-scheme")) {
            sendErrorReply(QDBusError::InvalidArgs, QStringLiteral("No such setting"));
            return {};
        }
        return QVariant::fromValue(scheme);
    }
};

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

private:
    bool startPrivateBus();
    void setPortal(uint scheme, bool hasReadOne);

    QProcess mBusDaemon;
    QString mBusAddress;
    QThread mPortalThread;
    FakePortal* mPortal = nullptr;
};

void TestAppearance::cleanup() {
    QApplication::setPalette(lightPalette());
}

void TestAppearance::cleanupTestCase() {
    QDBusConnection::disconnectFromBus(QStringLiteral("observer"));
    if (mPortalThread.isRunning()) {
        QDBusConnection::disconnectFromBus(QStringLiteral("portal"));
        mPortalThread.quit();
        mPortalThread.wait();
    }
    if (mBusDaemon.state() != QProcess::NotRunning) {
        mBusDaemon.terminate();
        if (!mBusDaemon.waitForFinished(3000)) {
            mBusDaemon.kill();
            mBusDaemon.waitForFinished(3000);
        }
    }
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
    QTRY_COMPARE(seen, QList<bool>{false});
    QTest::qWait(50);
    QCOMPARE(seen, QList<bool>{false});
}

bool TestAppearance::startPrivateBus() {
    if (!mBusAddress.isEmpty()) {
        return true;
    }
    const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (daemon.isEmpty()) {
        return false;
    }
    mBusDaemon.start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
                              QStringLiteral("--print-address=1")});
    if (!mBusDaemon.waitForStarted(5000) || !mBusDaemon.waitForReadyRead(5000)) {
        return false;
    }
    mBusAddress = QString::fromUtf8(mBusDaemon.readLine()).trimmed();
    mPortal = new FakePortal;
    mPortal->moveToThread(&mPortalThread);
    connect(&mPortalThread, &QThread::finished, mPortal, &QObject::deleteLater);
    mPortalThread.start();
    // The portal's connection and registration belong to its own thread.
    bool registered = false;
    QMetaObject::invokeMethod(
        mPortal,
        [&, portal = mPortal] {
            QDBusConnection portalBus = QDBusConnection::connectToBus(mBusAddress, QStringLiteral("portal"));
            registered =
                portalBus.isConnected() &&
                portalBus.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), portal,
                                         QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals) &&
                portalBus.registerService(QStringLiteral("org.freedesktop.portal.Desktop"));
        },
        Qt::BlockingQueuedConnection);
    return registered;
}

void TestAppearance::setPortal(uint scheme, bool hasReadOne) {
    QMetaObject::invokeMethod(
        mPortal,
        [portal = mPortal, scheme, hasReadOne] {
            portal->scheme = scheme;
            portal->hasReadOne = hasReadOne;
        },
        Qt::BlockingQueuedConnection);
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
    setPortal(scheme, hasReadOne);
    QApplication::setPalette(paletteIsDark ? darkPalette() : lightPalette());
    const QDBusConnection bus = QDBusConnection::connectToBus(mBusAddress, QStringLiteral("observer"));
    ZiziruduAppearanceObserver observer(std::make_unique<ZiziruduDesktopAppearance>(bus));
    QCOMPARE(observer.IsDarkMode(), expected);
}

void TestAppearance::portalSignalStartsAPass() {
    if (!startPrivateBus()) {
        QSKIP("No private D-Bus daemon could be started here");
    }
    setPortal(2, true);
    const QDBusConnection bus = QDBusConnection::connectToBus(mBusAddress, QStringLiteral("observer"));
    ZiziruduAppearanceObserver observer(std::make_unique<ZiziruduDesktopAppearance>(bus));
    QList<bool> seen;
    observer.AppearanceListenerAdd(nullptr, [&] { seen << observer.IsDarkMode(); });
    QCOMPARE(seen, QList<bool>{false});

    const auto announce = [this](const QString& group, const QString& key, uint scheme) {
        QMetaObject::invokeMethod(mPortal, [=, portal = mPortal] { portal->announce(group, key, scheme); });
    };
    // Another setting is no appearance change; the colour scheme is.
    announce(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("accent-color"), 1);
    announce(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"), 1);
    QTRY_COMPARE(seen, (QList<bool>{false, true}));
    // "No preference" hands the answer back to the palette, which is light.
    announce(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"), 0);
    QTRY_COMPARE(seen, (QList<bool>{false, true, false}));
    QApplication::setPalette(darkPalette());
    QCOMPARE(seen, (QList<bool>{false, true, false, true}));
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
