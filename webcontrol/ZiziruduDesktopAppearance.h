#pragma once

#include "ZiziruduAppearanceObserver.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QPalette>
#include <QVariant>

#include <optional>

class QDBusVariant;

// The desktop's appearance: the portal's colour-scheme setting when a portal states a preference, otherwise
// the lightness of the desktop's palette. Notices come from palette and theme changes and the portal's signal.
//
// While it follows the palette, the application palette takes the answer's tone: the desktop's own palette when
// that agrees, else a light or dark palette of ours. The desktop's palette is kept underneath ours and comes
// back when the two agree again, so widget text never sits on a background of its own tone.
class ZiziruduDesktopAppearance : public QObject, public ZiziruduAppearanceLayer {
    Q_OBJECT

public:
    // Asks the portal on the session bus, once watching starts.
    ZiziruduDesktopAppearance();
    // Asks the portal on the given bus.
    explicit ZiziruduDesktopAppearance(const QDBusConnection& bus);
    ~ZiziruduDesktopAppearance() override;

    bool Available() override;
    bool Watch(std::function<void()> onChange) override;
    bool ReadDark() override;

    // Starts keeping the application palette in the answer's tone: at once when watching has started, else
    // when it starts.
    void FollowInApplicationPalette();
    // Whether the portal's change signal reaches this layer.
    bool HearsPortal() const { return mHearsPortal; }
    // The palette the desktop gives, whether or not one of ours stands over it.
    QPalette DesktopPalette() const;

    static bool IsDarkPalette(const QPalette& palette);
    static QPalette LightPalette();
    static QPalette DarkPalette();

    // How long the set-up waits for the portal's answer.
    static constexpr int PortalTimeoutMs = 500;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void portalSettingChanged(const QString& group, const QString& key, const QDBusVariant& value);

private:
    QDBusMessage readPortal(const QString& method);
    void takePortalValue(const QVariant& value);
    void notice();
    void applyPalette();
    void setApplicationPalette(const QPalette& palette);

    std::optional<QDBusConnection> mBus;
    std::function<void()> mOnChange;
    bool mWatching = false;
    bool mHearsPortal = false;
    // The portal's preference, when it states one: true dark, false light.
    std::optional<bool> mPortalDark;
    bool mThemeNoticeQueued = false;

    bool mFollowPalette = false;
    // Set while this layer changes the application palette: that change is no news from the desktop.
    bool mSettingPalette = false;
    // Ours, while it stands over the desktop's palette, which is then kept in mDesktopPalette.
    std::optional<QPalette> mOverride;
    QPalette mDesktopPalette;
};
