#include "ZiziruduDesktopAppearance.h"

#include <QDBusMessage>
#include <QDBusVariant>
#include <QEvent>
#include <QGuiApplication>
#include <QPalette>
#include <QTimer>

namespace {

const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kSettingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString kAppearanceGroup = QStringLiteral("org.freedesktop.appearance");
const QString kColorSchemeKey = QStringLiteral("color-scheme");

// Older portals wrap the value of Read in a second variant.
QVariant unwrap(QVariant value) {
    while (value.metaType() == QMetaType::fromType<QDBusVariant>()) {
        value = value.value<QDBusVariant>().variant();
    }
    return value;
}

} // namespace

ZiziruduDesktopAppearance::~ZiziruduDesktopAppearance() {
    if (mOnChange && mBus && mBus->isConnected()) {
        mBus->disconnect(kPortalService, kPortalPath, kSettingsInterface, QStringLiteral("SettingChanged"), this,
                         SLOT(portalSettingChanged(QString, QString, QDBusVariant)));
    }
}

bool ZiziruduDesktopAppearance::Available() {
    // The palette needs a GUI application; a plain core application has none.
    return qGuiApp != nullptr;
}

bool ZiziruduDesktopAppearance::Watch(std::function<void()> onChange) {
    mOnChange = std::move(onChange);
    QCoreApplication::instance()->installEventFilter(this);
    if (!mBus) {
        // Only now: a bus made before the application object would warn.
        mBus = QDBusConnection::sessionBus();
    }
    if (mBus->isConnected()) {
        mBus->connect(kPortalService, kPortalPath, kSettingsInterface, QStringLiteral("SettingChanged"), this,
                      SLOT(portalSettingChanged(QString, QString, QDBusVariant)));
        QDBusMessage reply = readPortal(QStringLiteral("ReadOne"));
        if (reply.type() == QDBusMessage::ErrorMessage &&
            reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.UnknownMethod")) {
            // Portals before version 2 have only Read.
            reply = readPortal(QStringLiteral("Read"));
        }
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
            takePortalValue(reply.arguments().constFirst());
        }
    }
    return true;
}

bool ZiziruduDesktopAppearance::ReadDark() {
    if (mPortalDark) {
        return *mPortalDark;
    }
    // Without a stated preference, a palette whose text is lighter than its windows is a dark one.
    const QPalette palette = QGuiApplication::palette();
    return palette.color(QPalette::WindowText).lightness() > palette.color(QPalette::Window).lightness();
}

bool ZiziruduDesktopAppearance::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ApplicationPaletteChange && watched == QCoreApplication::instance()) {
        // The new palette is in place when the application hears of it.
        notice();
    } else if (event->type() == QEvent::ThemeChange && !mThemeNoticeQueued) {
        // A theme change reaches every window: one notice for them all.
        mThemeNoticeQueued = true;
        QTimer::singleShot(0, this, [this] {
            mThemeNoticeQueued = false;
            notice();
        });
    }
    return QObject::eventFilter(watched, event);
}

void ZiziruduDesktopAppearance::portalSettingChanged(const QString& group, const QString& key,
                                                     const QDBusVariant& value) {
    if (group != kAppearanceGroup || key != kColorSchemeKey) {
        return;
    }
    takePortalValue(value.variant());
    notice();
}

QDBusMessage ZiziruduDesktopAppearance::readPortal(const QString& method) {
    QDBusMessage call = QDBusMessage::createMethodCall(kPortalService, kPortalPath, kSettingsInterface, method);
    call << kAppearanceGroup << kColorSchemeKey;
    return mBus->call(call, QDBus::Block, PortalTimeoutMs);
}

void ZiziruduDesktopAppearance::takePortalValue(const QVariant& value) {
    // 1 prefers dark, 2 prefers light, 0 states no preference.
    bool ok = false;
    const uint scheme = unwrap(value).toUInt(&ok);
    if (ok && scheme == 1) {
        mPortalDark = true;
    } else if (ok && scheme == 2) {
        mPortalDark = false;
    } else {
        mPortalDark.reset();
    }
}

void ZiziruduDesktopAppearance::notice() {
    if (mOnChange) {
        mOnChange();
    }
}
