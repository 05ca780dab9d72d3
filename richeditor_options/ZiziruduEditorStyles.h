#pragma once

#include "ZiziruduEditorOptionList.h"
#include "ZiziruduEditorStyle.h"

#include "ZiziruduEditorOptionsLink.h"

// The rich text editor's text and paragraph styles, one list told apart by each style's type. While linked,
// adding a style puts its rule into the page, and every list change re-sends the option of the type it touched:
// removing a style of any type but Paragraph re-sends the text styles, RemoveAll re-sends both.
class ZiziruduEditorStyles : public ZiziruduEditorOptionList<ZiziruduEditorStyle>, public ZiziruduEditorOptionsLink {
public:
    // Appends a complete style (name, CSS and display name all set); anything else is ignored.
    void Add(const EntryPointer& style);
    // Item, LastIndex, Remove and RemoveAll as every option list has them. The page keeps removed rules.
    // Puts the style's rule into the linked editor's page as a style-sheet link; nothing while unlinked.
    void load(const EntryPointer& style);
    // Every rule in list order, for the page export.
    QString toCSS() const;
    // The "textStyles" or "paragraphStyles" value; "{}" when no style has the type.
    nlohmann::ordered_json toJSON(ZiziruduEditorStyle::Types type) const;

private:
    // Styles are re-sent by type, never as one list.
    void changed() override {}
    void removedEntry(const ZiziruduEditorStyle& style) override;
    void removedAll() override;
};
