#pragma once

#include <QPointer>

class ZiziruduEditor;

// The non-owning back-link of a companion to the editor that owns it. It clears itself when the editor goes,
// so a companion that outlives its editor is simply unlinked.
class ZiziruduEditorLink {
public:
    ZiziruduEditor* mParent() const;
    void setMParent(ZiziruduEditor* editor);

private:
    QPointer<ZiziruduEditor> mmParent;
};
