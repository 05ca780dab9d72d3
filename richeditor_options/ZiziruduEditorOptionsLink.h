#pragma once

#include "ZiziruduEditorOptionsHost.h"

#include <QObject>
#include <QPointer>

// The non-owning back-link of an option model to the editor that owns it. It clears itself when the editor goes,
// so a model that outlives its editor (a section or item the program still holds) is simply unlinked.
class ZiziruduEditorOptionsLink {
public:
    ZiziruduEditorOptionsHost* mParent() const { return mHostObject ? mHost : nullptr; }
    void setMParent(ZiziruduEditorOptionsHost* host) {
        mHost = host;
        mHostObject = host ? host->optionsHostObject() : nullptr;
    }

private:
    ZiziruduEditorOptionsHost* mHost = nullptr;
    QPointer<QObject> mHostObject;
};
