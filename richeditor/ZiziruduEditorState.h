#pragma once

#include "ZiziruduEditorLink.h"

#include <QtGlobal>

// The rich text editor's dirty-state companion. The editor creates it and sets its back-link. It asks the linked
// editor's page whether the content changed since the last save, and clears that flag; while unlinked it answers
// false and does nothing.
class ZiziruduEditorState : public ZiziruduEditorLink {
public:
    virtual ~ZiziruduEditorState() = default;

    // True once the content has changed since the page was set up or last reset; false when the page gives no
    // answer.
    virtual bool IsDirty();
    // Clears the page's changed flag (and disables the library's save button) as the library's save command does,
    // but without its save callback, so the page reports no save: that report would reach the editor too late
    // for the 10 ms window below and be taken for a press of the save button. Stamps lastReset all the same.
    virtual void Reset();

    // The editor's microsecond clock at the last reset, truncated; 0 before the first. The editor reports a save
    // request from the page only when it comes more than 10 ms after this.
    qint64 lastReset = 0;
};
