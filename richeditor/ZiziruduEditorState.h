#pragma once

#include "ZiziruduEditorLink.h"

#include <QtGlobal>

// The rich text editor's dirty-state companion. The editor creates it and sets its back-link; its operations come
// with the companions' own work.
class ZiziruduEditorState : public ZiziruduEditorLink {
public:
    // The editor's microsecond clock at the last reset, truncated; 0 before the first. The editor reports a save
    // request from the page only when it comes more than 10 ms after this.
    qint64 lastReset = 0;
};
