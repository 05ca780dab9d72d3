#pragma once

#include "ZiziruduScriptValues.h"

#include <QList>

#include <nlohmann/json.hpp>

#include <memory>

// What the option models' lists share: shared entries in order, lookups by index, removal, and the rule that a
// change whose notification fails is undone before the failure passes on.
template <typename Entry> class ZiziruduEditorOptionList {
public:
    using EntryPointer = std::shared_ptr<Entry>;

    ZiziruduEditorOptionList() = default;
    ZiziruduEditorOptionList(const ZiziruduEditorOptionList&) = delete;
    ZiziruduEditorOptionList& operator=(const ZiziruduEditorOptionList&) = delete;
    virtual ~ZiziruduEditorOptionList() = default;

    // The entry at the index, or nothing outside 0 to LastIndex().
    EntryPointer Item(qint64 index) const {
        return index >= 0 && index <= LastIndex() ? entries.at(qsizetype(index)) : nullptr;
    }
    qint64 LastIndex() const { return qint64(entries.size()) - 1; }

    // An index outside 0 to LastIndex(): nothing at all, no notification.
    void Remove(qint64 index) {
        if (index < 0 || index > LastIndex()) {
            return;
        }
        const EntryPointer removed = entries.takeAt(qsizetype(index));
        notifyOrUndo([&] { removedEntry(*removed); }, [&] { entries.insert(qsizetype(index), removed); });
    }
    // Notifies also when the list was empty already.
    void RemoveAll() {
        QList<EntryPointer> removed;
        removed.swap(entries);
        notifyOrUndo([&] { removedAll(); }, [&] { entries.swap(removed); });
    }

protected:
    // Tells the linked editor about a change; does nothing while unlinked.
    virtual void changed() = 0;
    virtual void removedEntry(const Entry&) { changed(); }
    virtual void removedAll() { changed(); }

    // Inserts an entry and notifies; when the notification fails, takes the entry out again, lets the caller put
    // back what it changed besides, and passes the failure on.
    template <typename Undo> void insertAndNotify(qsizetype position, const EntryPointer& entry, Undo undoMore) {
        entries.insert(position, entry);
        notifyOrUndo([&] { changed(); },
                     [&] {
                         entries.removeAt(position);
                         undoMore();
                     });
    }
    void insertAndNotify(qsizetype position, const EntryPointer& entry) {
        insertAndNotify(position, entry, [] {});
    }

    template <typename Notify, typename Undo> static void notifyOrUndo(Notify notify, Undo undo) {
        try {
            notify();
        } catch (...) {
            undo();
            throw;
        }
    }

    // The list as an option value: one element per entry, or "{}" for no elements.
    template <typename ToJson> nlohmann::ordered_json jsonList(ToJson toJson) const {
        ZiziruduScriptValues::JsonList list;
        for (const EntryPointer& entry : entries) {
            toJson(list, *entry);
        }
        return list.take();
    }

    QList<EntryPointer> entries;
};
