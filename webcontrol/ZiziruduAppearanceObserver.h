#pragma once

#include <QList>
#include <QPointer>

#include <functional>
#include <memory>

// Where the observer learns about the system's appearance. The desktop has one layer; tests bring their own.
class ZiziruduAppearanceLayer {
public:
    virtual ~ZiziruduAppearanceLayer() = default;

    // Whether the appearance can be learned here at all; without it the answer stays light for good.
    virtual bool Available() = 0;
    // Starts calling onChange at every change notice; false when no notice will ever come.
    virtual bool Watch(std::function<void()> onChange) = 0;
    // The appearance as it is now: true when dark.
    virtual bool ReadDark() = 0;
};

// The appearance flag and its listeners. Set-up waits for the first question or listener; after it the flag
// changes only at a change notice, which then calls every listener registered before it, in order.
class ZiziruduAppearanceObserver {
public:
    using Listener = std::function<void()>;

    explicit ZiziruduAppearanceObserver(std::unique_ptr<ZiziruduAppearanceLayer> layer);
    ZiziruduAppearanceObserver(const ZiziruduAppearanceObserver&) = delete;
    ZiziruduAppearanceObserver& operator=(const ZiziruduAppearanceObserver&) = delete;

    void Init();
    bool IsDarkMode();
    // Appends the listener and calls it once, at once. With an owner, the listener is skipped once the owner
    // is gone; a null owner means none. An empty listener is refused.
    void AppearanceListenerAdd(const QObject* owner, Listener listener);

    bool IsObserving() const { return mObserving; }

private:
    struct Entry {
        Listener listener;
        bool owned = false;
        QPointer<const QObject> owner;
    };

    bool apiGetMode();
    void onThemeChange();
    void invokeDelegates();
    static void call(const Entry& entry);

    std::unique_ptr<ZiziruduAppearanceLayer> mLayer;
    bool isInit = false;
    bool mAvailable = false;
    bool mObserving = false;
    bool mIsDarkMode = false;
    // Only ever appended to, so a pass can fix its range at its start.
    QList<Entry> themeDelegates;
};
