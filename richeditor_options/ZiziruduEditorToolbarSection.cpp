/*
 * Keeps a section's items linked to the same editor as the section and reports list changes to
 * that editor. An insert links the new item first and hands the option list a step that restores
 * the item's earlier link if the change is undone. links and restore save and put back the links
 * of the section and of every item, for the toolbar to use when one of its changes is undone.
 * toJSON writes each item's entry text in order.
 */
#include "ZiziruduEditorToolbarSection.h"

#include "ZiziruduEditorErrors.h"

ZiziruduEditorToolbarSection::ZiziruduEditorToolbarSection(const QString& name,
                                                           std::initializer_list<ItemPointer> items)
    : Name(name) {
    // Every walk over the list needs an item at each position.
    for (const ItemPointer& item : items) {
        if (item) {
            entries.append(item);
        }
    }
}

void ZiziruduEditorToolbarSection::setMParent(ZiziruduEditorOptionsHost* editor) {
    ZiziruduEditorOptionsLink::setMParent(editor);
    for (const ItemPointer& item : std::as_const(entries)) {
        item->setMParent(editor);
    }
}

ZiziruduEditorToolbarSection::Links ZiziruduEditorToolbarSection::links() const {
    // These are copies of the link objects, not references, because the live links may be
    // overwritten before restore runs.
    Links result{static_cast<const ZiziruduEditorOptionsLink&>(*this), {}};
    result.items.reserve(entries.size());
    for (const ItemPointer& item : entries) {
        result.items.append(static_cast<const ZiziruduEditorOptionsLink&>(*item));
    }
    return result;
}

void ZiziruduEditorToolbarSection::restore(const Links& links) {
    ZiziruduEditorOptionsLink::setMParent(links.section.mParent());
    // Pairs the saved links with items by position and stops at the shorter list, so items added
    // after the snapshot keep their current link.
    for (qsizetype i = 0; i < entries.size() && i < links.items.size(); ++i) {
        entries.at(i)->setMParent(links.items.at(i).mParent());
    }
}

void ZiziruduEditorToolbarSection::changed() {
    if (ZiziruduEditorOptionsHost* editor = mParent()) {
        editor->updateToolbar();
    }
}

void ZiziruduEditorToolbarSection::insertLinked(qsizetype position, const ItemPointer& item) {
    // Copied here because the next line overwrites the item's link.
    const ZiziruduEditorOptionsLink previousLink = static_cast<const ZiziruduEditorOptionsLink&>(*item);
    item->setMParent(mParent());
    insertAndNotify(position, item, [&] { item->setMParent(previousLink.mParent()); });
}

void ZiziruduEditorToolbarSection::Add(const ItemPointer& item) {
    if (item) {
        insertLinked(entries.size(), item);
    }
}

void ZiziruduEditorToolbarSection::AddAt(qint64 index, const ItemPointer& item) {
    if (!item) {
        return;
    }
    // An index of LastIndex() + 1 is accepted and appends the item.
    if (index < 0 || index > LastIndex() + 1) {
        throw ZiziruduOutOfBoundsError("Toolbar section index " + std::to_string(index) + " is outside 0 to " +
                                       std::to_string(LastIndex() + 1));
    }
    insertLinked(qsizetype(index), item);
}

qint64 ZiziruduEditorToolbarSection::Item(ZiziruduEditorToolbarItem::Types type) const {
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (entries.at(i)->Type == type) {
            return i;
        }
    }
    return 0;
}

nlohmann::ordered_json ZiziruduEditorToolbarSection::toJSON() const {
    // A custom item's text can raise for an icon without a name, and that error passes out of
    // toJSON.
    return jsonList([](auto& list, ZiziruduEditorToolbarItem& item) { list.append(item.toString().toStdString()); });
}
