#pragma once

#include "ZiziruduEditorOptionList.h"
#include "ZiziruduEditorTemplate.h"

#include "ZiziruduEditorOptionsLink.h"

// The rich text editor's templates, the script library's "templates" option. While linked, every list change
// asks the editor to re-send the option once.
class ZiziruduEditorTemplates : public ZiziruduEditorOptionList<ZiziruduEditorTemplate>,
                                public ZiziruduEditorOptionsLink {
public:
    // A missing template is ignored.
    void Add(const EntryPointer& entry);
    // Item, LastIndex, Remove and RemoveAll as every option list has them.
    // The "templates" value; "{}" for an empty list.
    nlohmann::ordered_json toJSON() const;

private:
    void changed() override;
};
