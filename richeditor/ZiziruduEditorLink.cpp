/*
 * Holds the editor back-link as a QPointer, read and written here.
 */
#include "ZiziruduEditorLink.h"

#include "ZiziruduEditor.h"

ZiziruduEditor* ZiziruduEditorLink::mParent() const {
    // This is null once the editor has been destroyed.
    return mmParent.data();
}

void ZiziruduEditorLink::setMParent(ZiziruduEditor* editor) {
    mmParent = editor;
}
