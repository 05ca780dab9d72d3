#pragma once

#include "ZiziruduAppearanceObserver.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QVariant>

#include <optional>

class QDBusVariant;

// The desktop's appearance: the portal's colour-scheme setting when a portal states a preference, otherwise
// the application palette's lightness. Notices come from palette and theme changes and the portal's signal.
class ZiziruduDesktopAppearance : public QObject, public ZiziruduAppearanceLayer {
    Q_OBJECT

public:
    // Asks the portal on the session bus, once watching starts.
    ZiziruduDesktopAppearance() = default;
    // Asks the portal on the given bus.
    explicit ZiziruduDesktopAppearance(const QDBusConnection& bus) : mBus(bus) {}
    ~ZiziruduDesktopAppearance() override;

    bool Available() override;
    bool Watch(std::function<void()> onChange) override;
    bool ReadDark() override;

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

    std::optional<QDBusConnection> mBus;
    std::function<void()> mOnChange;
    // The portal's preference, when it states one: true dark, false light.
    std::optional<bool> mPortalDark;
    bool mThemeNoticeQueued = false;
};
