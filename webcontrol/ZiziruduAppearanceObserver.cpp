#include "ZiziruduAppearanceObserver.h"

ZiziruduAppearanceObserver::ZiziruduAppearanceObserver(std::unique_ptr<ZiziruduAppearanceLayer> layer)
    : mLayer(std::move(layer)) {}

void ZiziruduAppearanceObserver::Init() {
    if (isInit) {
        return;
    }
    mAvailable = mLayer->Available();
    if (!mAvailable) {
        isInit = true;
        return;
    }
    mObserving = mLayer->Watch([this] { onThemeChange(); });
    mIsDarkMode = apiGetMode();
    isInit = true;
}

bool ZiziruduAppearanceObserver::IsDarkMode() {
    Init();
    return mIsDarkMode;
}

void ZiziruduAppearanceObserver::AppearanceListenerAdd(const QObject* owner, Listener listener) {
    if (!listener) {
        // Kept, it would end every later pass at its place.
        return;
    }
    Init();
    const Entry entry{std::move(listener), owner != nullptr, owner};
    themeDelegates.append(entry);
    call(entry);
}

bool ZiziruduAppearanceObserver::apiGetMode() {
    return mAvailable && mLayer->ReadDark();
}

void ZiziruduAppearanceObserver::onThemeChange() {
    // Listeners that ask during the pass already see the new flag.
    mIsDarkMode = apiGetMode();
    invokeDelegates();
}

void ZiziruduAppearanceObserver::invokeDelegates() {
    // Listeners added during the pass lie beyond this range: their registration has called them.
    const qsizetype last = themeDelegates.size() - 1;
    for (qsizetype i = 0; i <= last; ++i) {
        // A copy: a listener that adds another may move the list under it.
        const Entry entry = themeDelegates.at(i);
        call(entry);
    }
}

void ZiziruduAppearanceObserver::call(const Entry& entry) {
    if (entry.owned && entry.owner.isNull()) {
        return;
    }
    entry.listener();
}
