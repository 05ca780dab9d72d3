#pragma once

#include "ZiziruduEditorLink.h"

// The rich text editor's undo history companion. The editor creates it and sets its back-link. It keeps no
// history of its own: queries ask the linked editor's page and answer false when it gives no answer, commands
// run there at once, ready or not. While unlinked, queries answer false and commands do nothing.
class ZiziruduEditorHistory : public ZiziruduEditorLink {
public:
    virtual ~ZiziruduEditorHistory() = default;

    // True when the page's undo stack has an entry after the current one.
    virtual bool CanRedo();
    // True when the current entry of the page's undo stack is past its first.
    virtual bool CanUndo();
    virtual void Redo();
    // Empties the page's undo stack.
    virtual void Reset();
    virtual void Undo();
};
