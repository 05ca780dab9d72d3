// The appearance half of the colour module: the process's one observer, on the desktop layer.
#include "ZiziruduColors.h"

#include "ZiziruduAppearanceObserver.h"
#include "ZiziruduDesktopAppearance.h"

namespace ZiziruduColors {

namespace MacOS {

namespace {

ZiziruduDesktopAppearance* desktopLayer = nullptr;

ZiziruduAppearanceObserver& observer() {
    // Lives until the program ends, like the listeners it holds; never destroyed, so nothing of it runs after
    // the application object is gone.
    static ZiziruduAppearanceObserver* instance = [] {
        auto layer = std::make_unique<ZiziruduDesktopAppearance>();
        desktopLayer = layer.get();
        return new ZiziruduAppearanceObserver(std::move(layer));
    }();
    return *instance;
}

} // namespace

bool IsDarkMode() {
    return observer().IsDarkMode();
}

void AppearanceListenerAdd(AppearanceChanged listener) {
    observer().AppearanceListenerAdd(nullptr, std::move(listener));
}

void AppearanceListenerAdd(const QObject* owner, AppearanceChanged listener) {
    observer().AppearanceListenerAdd(owner, std::move(listener));
}

} // namespace MacOS

namespace SystemAware {

bool IsDarkMode() {
    return MacOS::IsDarkMode();
}

void FollowInApplicationPalette() {
    // Set-up stays lazy: the palette is decided when the observer first watches, or now if it already does.
    MacOS::observer();
    MacOS::desktopLayer->FollowInApplicationPalette();
}

} // namespace SystemAware

} // namespace ZiziruduColors
