#pragma once

#include "ZiziruduEditorLineHeight.h"
#include "ZiziruduEditorOptionList.h"

#include "ZiziruduEditorOptionsLink.h"

// The choices of the rich text editor's line-height menu, the script library's "lineHeights" option. While
// linked, every list change asks the editor to re-send the option once.
class ZiziruduEditorLineHeights : public ZiziruduEditorOptionList<ZiziruduEditorLineHeight>,
                                  public ZiziruduEditorOptionsLink {
public:
    // Half 0.5, Single 1, Double 2 and Triple 3. Notifies nobody.
    ZiziruduEditorLineHeights();

    // Appends without a duplicate test; a missing entry is ignored.
    void Add(const EntryPointer& item);
    // Item, LastIndex, Remove and RemoveAll as every option list has them.
    // The "lineHeights" value; "{}" for an empty list.
    nlohmann::ordered_json toJSON() const;

private:
    void changed() override;
};
