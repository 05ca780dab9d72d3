#pragma once

#include <QDBusContext>
#include <QDBusVariant>
#include <QObject>
#include <QProcess>
#include <QThread>

// The desktop portal's settings, as far as the appearance goes. Lives in its own thread, so a blocking call
// from the test's thread can be answered.
class FakePortal : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public:
    uint scheme = 0;
    bool hasReadOne = true;

public slots:
    QDBusVariant ReadOne(const QString& group, const QString& key);
    // Older portals wrap the value twice.
    QDBusVariant Read(const QString& group, const QString& key);
    void announce(const QString& group, const QString& key, uint newScheme);

signals:
    void SettingChanged(const QString& group, const QString& key, const QDBusVariant& value);

private:
    QVariant value(const QString& group, const QString& key);
};

// A session bus of the test's own, with a fake portal on it.
class FakePortalBus {
public:
    FakePortalBus() = default;
    FakePortalBus(const FakePortalBus&) = delete;
    FakePortalBus& operator=(const FakePortalBus&) = delete;
    ~FakePortalBus() { stop(); }

    // Starts the bus daemon at a new address and puts the portal on it; false when no daemon can run here.
    bool start();
    // Starts the daemon at an address chosen before, such as one the session bus variable names already.
    bool start(const QString& address);
    void stop();
    QString address() const { return mAddress; }

    // What the portal answers from now on.
    void set(uint scheme, bool hasReadOne = true);
    // The portal announces a new value of a setting (sent, not waited for).
    void announce(const QString& group, const QString& key, uint scheme);
    void announceColorScheme(uint scheme);

    // A fresh address in the temporary folder, for the session bus variable before the application starts;
    // nothing is made on disk until the bus starts.
    static QString NewAddress();

private:
    QProcess mDaemon;
    QString mAddress;
    QString mSocketFolder;
    QThread mThread;
    FakePortal* mPortal = nullptr;
};
