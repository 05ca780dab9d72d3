// The appearance half of the colour module: the process's one observer, on the desktop layer.
#include "ZiziruduColors.h"

#include "ZiziruduAppearanceObserver.h"
#include "ZiziruduDesktopAppearance.h"

namespace ZiziruduColors {

namespace MacOS {

namespace {

ZiziruduAppearanceObserver& observer() {
    // Lives until the program ends, like the listeners it holds; never destroyed, so nothing of it runs after
    // the application object is gone.
    static ZiziruduAppearanceObserver* instance =
        new ZiziruduAppearanceObserver(std::make_unique<ZiziruduDesktopAppearance>());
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

} // namespace SystemAware

} // namespace ZiziruduColors
