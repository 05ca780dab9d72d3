#include "FakePortal.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUuid>

namespace {
const QString kAppearanceGroup = QStringLiteral("org.freedesktop.appearance");
const QString kColorSchemeKey = QStringLiteral("color-scheme");
const QString kConnectionName = QStringLiteral("fake-portal");
} // namespace

// With hasReadOne off, the portal answers as if it had no ReadOne method, so callers can be tested
// against a portal that only offers Read.
QDBusVariant FakePortal::ReadOne(const QString& group, const QString& key) {
    if (!hasReadOne) {
        sendErrorReply(QDBusError::UnknownMethod, QStringLiteral("No ReadOne here"));
        return {};
    }
    return QDBusVariant(value(group, key));
}

// Read wraps the value one level deeper than ReadOne does: a variant that holds a variant.
QDBusVariant FakePortal::Read(const QString& group, const QString& key) {
    return QDBusVariant(QVariant::fromValue(QDBusVariant(value(group, key))));
}

void FakePortal::announce(const QString& group, const QString& key, uint newScheme) {
    scheme = newScheme;
    emit SettingChanged(group, key, QDBusVariant(QVariant::fromValue(newScheme)));
}

// Only the appearance group's color-scheme key exists; any other pair gets an InvalidArgs error
// reply, which stands in place of the empty value returned here.
QVariant FakePortal::value(const QString& group, const QString& key) {
    if (group != kAppearanceGroup || key != kColorSchemeKey) {
        sendErrorReply(QDBusError::InvalidArgs, QStringLiteral("No such setting"));
        return {};
    }
    return QVariant::fromValue(scheme);
}

QString FakePortalBus::NewAddress() {
    // Only a name: the folder is made when the bus starts and goes when it stops.
    const QString folder = QDir::tempPath() + QStringLiteral("/lumivra-bus-") +
                           QUuid::createUuid().toString(QUuid::WithoutBraces).left(13);
    return QStringLiteral("unix:path=") + folder + QStringLiteral("/bus");
}

bool FakePortalBus::start() {
    return start(NewAddress());
}

bool FakePortalBus::start(const QString& address) {
    // A second start on a running bus returns true and keeps the old address, even if a different
    // one is passed.
    if (!mAddress.isEmpty()) {
        return true;
    }
    // Only unix path addresses are taken, since the socket folder is worked out from the path.
    if (!address.startsWith(QLatin1String("unix:path="))) {
        return false;
    }
    // The folder goes when the bus stops, also when it never started.
    mSocketFolder = QFileInfo(address.mid(int(qstrlen("unix:path=")))).absolutePath();
    QDir().mkpath(mSocketFolder);
    // Only the owner may read, write or enter the socket folder.
    QFile::setPermissions(mSocketFolder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (daemon.isEmpty()) {
        stop();
        return false;
    }
    mDaemon.start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
                           QStringLiteral("--address=") + address, QStringLiteral("--print-address=1")});
    // Waits up to 5 seconds for the daemon to start and another 5 for its first output; with
    // --print-address=1 that output is the bus address, which is read next.
    if (!mDaemon.waitForStarted(5000) || !mDaemon.waitForReadyRead(5000)) {
        stop();
        return false;
    }
    mAddress = QString::fromUtf8(mDaemon.readLine()).trimmed();
    mPortal = new FakePortal;
    mPortal->moveToThread(&mThread);
    // The portal is deleted on its own thread once that thread finishes.
    QObject::connect(&mThread, &QThread::finished, mPortal, &QObject::deleteLater);
    mThread.start();
    // The portal's connection and registration belong to its own thread.
    bool registered = false;
    // The blocking call makes start wait until the lambda has run on the portal's thread, so the
    // flag captured by reference is set before it is returned.
    QMetaObject::invokeMethod(
        mPortal,
        [&, portal = mPortal] {
            QDBusConnection bus = QDBusConnection::connectToBus(mAddress, kConnectionName);
            registered = bus.isConnected() &&
                         bus.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), portal,
                                            QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals) &&
                         bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop"));
        },
        Qt::BlockingQueuedConnection);
    return registered;
}

void FakePortalBus::stop() {
    // The bus connection is dropped on the portal's thread, where it was made, before that thread
    // is stopped.
    if (mThread.isRunning()) {
        QMetaObject::invokeMethod(
            mPortal, [] { QDBusConnection::disconnectFromBus(kConnectionName); }, Qt::BlockingQueuedConnection);
        mThread.quit();
        mThread.wait();
        mPortal = nullptr;
    }
    // The daemon is asked to stop, and it is killed if it has not ended within 3 seconds.
    if (mDaemon.state() != QProcess::NotRunning) {
        mDaemon.terminate();
        if (!mDaemon.waitForFinished(3000)) {
            mDaemon.kill();
            mDaemon.waitForFinished(3000);
        }
    }
    if (!mSocketFolder.isEmpty()) {
        QDir(mSocketFolder).removeRecursively();
        mSocketFolder.clear();
    }
    mAddress.clear();
}

// Blocks until both values are written on the portal's thread, so the next read over the bus sees
// them; mPortal is only set between a successful start and stop.
void FakePortalBus::set(uint scheme, bool hasReadOne) {
    QMetaObject::invokeMethod(
        mPortal,
        [portal = mPortal, scheme, hasReadOne] {
            portal->scheme = scheme;
            portal->hasReadOne = hasReadOne;
        },
        Qt::BlockingQueuedConnection);
}

void FakePortalBus::announce(const QString& group, const QString& key, uint scheme) {
    // Queued without blocking, so the SettingChanged signal is sent later from the portal's thread
    // and the stored scheme changes at that point.
    QMetaObject::invokeMethod(mPortal, [=, portal = mPortal] { portal->announce(group, key, scheme); });
}

void FakePortalBus::announceColorScheme(uint scheme) {
    announce(kAppearanceGroup, kColorSchemeKey, scheme);
}
