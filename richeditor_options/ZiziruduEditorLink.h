#pragma once

#include <QPointer>

class ZiziruduEditor;

// The non-owning back-link of an option model to the editor that owns it. It clears itself when the editor goes,
// so a model that outlives its editor (a section or item the program still holds) is simply unlinked.
class ZiziruduEditorLink {
public:
    ZiziruduEditor* mParent() const;
    void setMParent(ZiziruduEditor* editor);

private:
    QPointer<ZiziruduEditor> mmParent;
};
