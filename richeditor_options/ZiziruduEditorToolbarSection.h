#pragma once

#include "ZiziruduEditorOptionList.h"
#include "ZiziruduEditorToolbarItem.h"

#include <QString>
#include <QVariant>

#include <nlohmann/json.hpp>

#include <initializer_list>
#include <memory>

// One button group of the rich text editor's toolbar: an ordered list of items.
//
// While the section is linked to an editor, every list change asks the editor to re-send its toolbar, once per
// change; when that fails the change is undone and the failure passes on.
class ZiziruduEditorToolbarSection : public ZiziruduEditorOptionList<ZiziruduEditorToolbarItem>,
                                     public ZiziruduEditorOptionsLink {
public:
    using ItemPointer = EntryPointer;

    // The items are taken as given, in order; missing ones are left out. Links nothing, notifies nobody.
    explicit ZiziruduEditorToolbarSection(const QString& name = QString(),
                                          std::initializer_list<ItemPointer> items = {});

    // A missing item: nothing at all.
    void Add(const ItemPointer& item);
    // A missing item: nothing at all. An index outside 0 to LastIndex() + 1 raises ZiziruduOutOfBoundsError.
    void AddAt(qint64 index, const ItemPointer& item);
    // The index of the first item of that type; 0 when none has it.
    qint64 Item(ZiziruduEditorToolbarItem::Types type) const;
    // Item by index, LastIndex, Remove and RemoveAll as every option list has them.
    using ZiziruduEditorOptionList::Item;
    // One entry text per item; "{}" for an empty section.
    nlohmann::ordered_json toJSON() const;

    // Writing the link (mParent) passes it on to every item; it notifies nobody.
    void setMParent(ZiziruduEditorOptionsHost* editor);

    QString Name; // looked up by the toolbar; never sent to the page
    QVariant Tag; // the program's own

private:
    friend class ZiziruduEditorToolbar;
    // The links of the section and of its items, to put back when a change that linked them is undone.
    struct Links {
        ZiziruduEditorOptionsLink section;
        QList<ZiziruduEditorOptionsLink> items;
    };
    Links links() const;
    void restore(const Links& links);

    void insertLinked(qsizetype position, const ItemPointer& item);
    void changed() override;
};
