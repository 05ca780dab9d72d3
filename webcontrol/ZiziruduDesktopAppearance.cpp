/*
 * Supplies the appearance layer for the desktop. It reads the portal's colour-scheme preference
 * once in Watch and then follows its SettingChanged signal, and it watches the application's
 * palette and theme events through an event filter. ReadDark prefers the portal's explicit
 * preference and otherwise judges the desktop palette by its lightness. Once
 * FollowInApplicationPalette is set, applyPalette puts a built-in light or dark palette over the
 * desktop's when their tones disagree, keeps the desktop palette in mDesktopPalette, and restores
 * it when they agree again. Each change path ends in notice, which applies the palette before it
 * calls the observer's callback.
 */
#include "ZiziruduDesktopAppearance.h"

#include <QDBusMessage>
#include <QDBusVariant>
#include <QEvent>
#include <QGuiApplication>
#include <QPalette>
#include <QScopeGuard>
#include <QTimer>

namespace {

// Service, object path and interface of the portal's settings, the group and key asked for, and
// the signal listened to.
const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kSettingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString kAppearanceGroup = QStringLiteral("org.freedesktop.appearance");
const QString kColorSchemeKey = QStringLiteral("color-scheme");
const QString kSettingChanged = QStringLiteral("SettingChanged");

// Older portals wrap the value of Read in a second variant.
QVariant unwrap(QVariant value) {
    // A loop rather than one step, so a value nested in any number of D-Bus variants is reached.
    while (value.metaType() == QMetaType::fromType<QDBusVariant>()) {
        value = value.value<QDBusVariant>().variant();
    }
    return value;
}

// QColor::fromRgb ignores the alpha byte, so values written as 0xRRGGBB give opaque colours.
QColor rgb(QRgb value) {
    return QColor::fromRgb(value);
}

// The colours of a palette; the disabled group dims the texts.
struct Tone {
    // The first nine fields feed QPalette's nine-colour constructor in this order; the rest are
    // set one by one in paletteOf.
    QRgb windowText, button, light, dark, mid, text, brightText, base, window;
    QRgb shadow, highlight, highlightedText, link, linkVisited, alternateBase, toolTipBase, toolTipText, placeholder;
    QRgb midlight, buttonText, disabledText, disabledBase, disabledButton;
};

QPalette paletteOf(const Tone& t) {
    // The constructor and the role-only setColor calls set every colour group; the Disabled calls
    // come after them so they override that group alone.
    QPalette p(rgb(t.windowText), rgb(t.button), rgb(t.light), rgb(t.dark), rgb(t.mid), rgb(t.text), rgb(t.brightText),
               rgb(t.base), rgb(t.window));
    p.setColor(QPalette::Shadow, rgb(t.shadow));
    p.setColor(QPalette::Midlight, rgb(t.midlight));
    p.setColor(QPalette::ButtonText, rgb(t.buttonText));
    p.setColor(QPalette::Highlight, rgb(t.highlight));
    p.setColor(QPalette::HighlightedText, rgb(t.highlightedText));
    p.setColor(QPalette::Link, rgb(t.link));
    p.setColor(QPalette::LinkVisited, rgb(t.linkVisited));
    p.setColor(QPalette::AlternateBase, rgb(t.alternateBase));
    p.setColor(QPalette::ToolTipBase, rgb(t.toolTipBase));
    p.setColor(QPalette::ToolTipText, rgb(t.toolTipText));
    p.setColor(QPalette::PlaceholderText, rgb(t.placeholder));
    // Five text roles share one disabled colour.
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText,
                                           QPalette::HighlightedText, QPalette::ToolTipText}) {
        p.setColor(QPalette::Disabled, role, rgb(t.disabledText));
    }
    p.setColor(QPalette::Disabled, QPalette::Base, rgb(t.disabledBase));
    p.setColor(QPalette::Disabled, QPalette::Button, rgb(t.disabledButton));
    // The disabled highlight reuses the mid colour rather than a field of its own.
    p.setColor(QPalette::Disabled, QPalette::Highlight, rgb(t.mid));
    return p;
}

} // namespace

// mBus stays empty here; Watch opens the session bus later.
ZiziruduDesktopAppearance::ZiziruduDesktopAppearance() {
    // A slot taking a D-Bus variant can be connected to a bus signal only once the type is known.
    qRegisterMetaType<QDBusVariant>();
}

// A bus given here is used by Watch as it is.
ZiziruduDesktopAppearance::ZiziruduDesktopAppearance(const QDBusConnection& bus) : mBus(bus) {
    qRegisterMetaType<QDBusVariant>();
}

ZiziruduDesktopAppearance::~ZiziruduDesktopAppearance() {
    // Disconnects only what Watch connected, and only while the connection still stands.
    if (mHearsPortal && mBus && mBus->isConnected()) {
        mBus->disconnect(kPortalService, kPortalPath, kSettingsInterface, kSettingChanged, this,
                         SLOT(portalSettingChanged(QString, QString, QDBusVariant)));
    }
}

// Checked at each call, not cached.
bool ZiziruduDesktopAppearance::Available() {
    // The palette needs a GUI application; a plain core application has none.
    return qGuiApp != nullptr;
}

bool ZiziruduDesktopAppearance::Watch(std::function<void()> onChange) {
    mOnChange = std::move(onChange);
    // Needs the application object; the filter receives the ApplicationPaletteChange and
    // ThemeChange events handled in eventFilter.
    QCoreApplication::instance()->installEventFilter(this);
    if (!mBus) {
        // Only now: a bus made before the application object would warn.
        mBus = QDBusConnection::sessionBus();
    }
    // Without a connected bus no portal value is read, so ReadDark falls back to the palette.
    if (mBus->isConnected()) {
        mHearsPortal = mBus->connect(kPortalService, kPortalPath, kSettingsInterface, kSettingChanged, this,
                                     SLOT(portalSettingChanged(QString, QString, QDBusVariant)));
        if (!mHearsPortal) {
            // The answer read below still counts; only later changes of it go unheard.
            qWarning("The desktop portal's colour-scheme changes cannot be heard");
        }
        // A blocking call bounded by PortalTimeoutMs; an error or timeout reply leaves mPortalDark
        // as it was.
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
    // From here on FollowInApplicationPalette applies at once; if it was called earlier, the
    // applyPalette below applies it.
    mWatching = true;
    applyPalette();
    return true;
}

bool ZiziruduDesktopAppearance::ReadDark() {
    // DesktopPalette answers from the saved desktop palette while an override is in place, so the
    // override never feeds back into this answer.
    if (mPortalDark) {
        return *mPortalDark;
    }
    return IsDarkPalette(DesktopPalette());
}

void ZiziruduDesktopAppearance::FollowInApplicationPalette() {
    mFollowPalette = true;
    if (mWatching) {
        applyPalette();
    }
}

QPalette ZiziruduDesktopAppearance::DesktopPalette() const {
    return mOverride ? mDesktopPalette : QGuiApplication::palette();
}

// LightPalette's window text is darker than its windows and DarkPalette's is lighter, so each
// reads as its own tone and one override settles applyPalette.
bool ZiziruduDesktopAppearance::IsDarkPalette(const QPalette& palette) {
    // A palette whose text is lighter than its windows is a dark one.
    return palette.color(QPalette::WindowText).lightness() > palette.color(QPalette::Window).lightness();
}

// Built on the first call and kept; both built-in palettes are static.
QPalette ZiziruduDesktopAppearance::LightPalette() {
    static const QPalette palette = paletteOf({.windowText = 0x000000,
                                               .button = 0xEFEFEF,
                                               .light = 0xFFFFFF,
                                               .dark = 0x9F9F9F,
                                               .mid = 0xB8B8B8,
                                               .text = 0x000000,
                                               .brightText = 0xFFFFFF,
                                               .base = 0xFFFFFF,
                                               .window = 0xEFEFEF,
                                               .shadow = 0x767676,
                                               .highlight = 0x2568FE,
                                               .highlightedText = 0xFFFFFF,
                                               .link = 0x0B57D0,
                                               .linkVisited = 0x6A3EB5,
                                               .alternateBase = 0xF7F7F7,
                                               .toolTipBase = 0xFFFFDC,
                                               .toolTipText = 0x000000,
                                               .placeholder = 0x808080,
                                               .midlight = 0xCACACA,
                                               .buttonText = 0x000000,
                                               .disabledText = 0x8C8C8C,
                                               .disabledBase = 0xF4F4F4,
                                               .disabledButton = 0xE8E8E8});
    return palette;
}

QPalette ZiziruduDesktopAppearance::DarkPalette() {
    static const QPalette palette = paletteOf({.windowText = 0xE5E5E5,
                                               .button = 0x2E2E2E,
                                               .light = 0x4A4A4A,
                                               .dark = 0x141414,
                                               .mid = 0x3A3A3A,
                                               .text = 0xE5E5E5,
                                               .brightText = 0xFFFFFF,
                                               .base = 0x2A2A2A,
                                               .window = 0x1E1E1E,
                                               .shadow = 0x000000,
                                               .highlight = 0x2568FE,
                                               .highlightedText = 0xFFFFFF,
                                               .link = 0x6FA8FF,
                                               .linkVisited = 0xB79CFF,
                                               .alternateBase = 0x323232,
                                               .toolTipBase = 0x2E2E2E,
                                               .toolTipText = 0xE5E5E5,
                                               .placeholder = 0x8A8A8A,
                                               .midlight = 0x3E3E3E,
                                               .buttonText = 0xE5E5E5,
                                               .disabledText = 0x7A7A7A,
                                               .disabledBase = 0x232323,
                                               .disabledButton = 0x262626});
    return palette;
}

bool ZiziruduDesktopAppearance::eventFilter(QObject* watched, QEvent* event) {
    // Only the palette change sent to the application object counts; the same event type sent to
    // widgets is ignored.
    if (event->type() == QEvent::ApplicationPaletteChange && watched == QCoreApplication::instance()) {
        // The flag is up only while setApplicationPalette runs, so a change made there is not
        // taken for the desktop's.
        if (!mSettingPalette) {
            // Someone else's palette took the place of ours: it is the desktop's now. It is in place when the
            // application hears of it.
            mOverride.reset();
            notice();
        }
    } else if (event->type() == QEvent::ThemeChange && !mThemeNoticeQueued) {
        // A theme change reaches every window: one notice for them all.
        mThemeNoticeQueued = true;
        // A zero-delay timer folds all ThemeChange events of this pass into one notice; the flag
        // is cleared first, so a later change queues again.
        QTimer::singleShot(0, this, [this] {
            mThemeNoticeQueued = false;
            if (mOverride) {
                // The desktop's palette under ours may have changed with the theme: let it show, then decide again.
                const QPalette desktop = mDesktopPalette;
                mOverride.reset();
                // The desktop palette is shown again so that notice judges it afresh and puts an
                // override back only if its tone still disagrees.
                setApplicationPalette(desktop);
            }
            notice();
        });
    }
    return QObject::eventFilter(watched, event);
}

void ZiziruduDesktopAppearance::portalSettingChanged(const QString& group, const QString& key,
                                                     const QDBusVariant& value) {
    // Other portal settings arrive on the same signal and are dropped.
    if (group != kAppearanceGroup || key != kColorSchemeKey) {
        return;
    }
    // The cached preference is replaced before notice asks ReadDark.
    takePortalValue(value.variant());
    notice();
}

QDBusMessage ZiziruduDesktopAppearance::readPortal(const QString& method) {
    QDBusMessage call = QDBusMessage::createMethodCall(kPortalService, kPortalPath, kSettingsInterface, method);
    // ReadOne and Read both take the group and the key as their two arguments.
    call << kAppearanceGroup << kColorSchemeKey;
    return mBus->call(call, QDBus::Block, PortalTimeoutMs);
}

// An unreadable value or any other number clears the cached preference, which hands the decision
// back to the palette.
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

// Shared end of every change path: the portal signal, a foreign palette change and the queued
// theme notice.
void ZiziruduDesktopAppearance::notice() {
    // The palette first, so the listeners of the change already find it in place.
    applyPalette();
    // Skips a callback that Watch was given empty.
    if (mOnChange) {
        mOnChange();
    }
}

void ZiziruduDesktopAppearance::applyPalette() {
    // Nothing happens until FollowInApplicationPalette is set, or when there is no GUI
    // application.
    if (!mFollowPalette || !qGuiApp) {
        return;
    }
    const bool dark = ReadDark();
    // The desktop already shows the wanted tone, so an override, if any, is withdrawn and the
    // saved desktop palette put back.
    if (IsDarkPalette(DesktopPalette()) == dark) {
        if (mOverride) {
            const QPalette desktop = mDesktopPalette;
            // Reset before the palette is set, so DesktopPalette reads the application palette
            // from then on.
            mOverride.reset();
            setApplicationPalette(desktop);
        }
        return;
    }
    // The desktop palette is saved only while no override is in place, so switching between the
    // two overrides keeps the desktop's own palette and never saves an override.
    if (!mOverride) {
        mDesktopPalette = QGuiApplication::palette();
    }
    // Example: the portal prefers dark and the desktop palette is light, so the test above fails,
    // the light desktop palette is saved and DarkPalette set; a later light preference matches
    // that saved palette, which is restored.
    mOverride = dark ? DarkPalette() : LightPalette();
    setApplicationPalette(*mOverride);
}

void ZiziruduDesktopAppearance::setApplicationPalette(const QPalette& palette) {
    // An identical palette with the same resolve mask is skipped, so an unneeded palette change
    // event is never sent.
    if (QGuiApplication::palette() == palette && QGuiApplication::palette().resolveMask() == palette.resolveMask()) {
        return;
    }
    // The guard lowers the flag on every way out, so the event filter takes only the change made
    // by this call as its own.
    mSettingPalette = true;
    const auto done = qScopeGuard([this] { mSettingPalette = false; });
    QGuiApplication::setPalette(palette);
}
