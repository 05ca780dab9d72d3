/*
 * Builds the line-height menu's four default choices and keeps the list in step with a linked
 * editor: each Add or removal calls changed, which asks the editor to re-send "lineHeights".
 */
#include "ZiziruduEditorLineHeights.h"

nlohmann::ordered_json ZiziruduEditorLineHeight::toJSON() const {
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    object["text"] = Caption.toStdString();
    // Stored as a JSON number, so 0.5 stays a number and not text.
    object["value"] = Value;
    return object;
}

ZiziruduEditorLineHeights::ZiziruduEditorLineHeights() {
    entries = {
        std::make_shared<ZiziruduEditorLineHeight>(QStringLiteral("Half"), 0.5),
        std::make_shared<ZiziruduEditorLineHeight>(QStringLiteral("Single"), 1.0),
        std::make_shared<ZiziruduEditorLineHeight>(QStringLiteral("Double"), 2.0),
        std::make_shared<ZiziruduEditorLineHeight>(QStringLiteral("Triple"), 3.0),
    };
}

void ZiziruduEditorLineHeights::changed() {
    if (ZiziruduEditorOptionsHost* editor = mParent()) {
        editor->updateLineHeights();
    }
}

void ZiziruduEditorLineHeights::Add(const EntryPointer& item) {
    if (item) {
        // Appends at the end. If the editor's update throws, the entry is taken out again before
        // the failure passes on.
        insertAndNotify(entries.size(), item);
    }
}

nlohmann::ordered_json ZiziruduEditorLineHeights::toJSON() const {
    return jsonList([](auto& list, const ZiziruduEditorLineHeight& entry) { list.append(entry.toJSON()); });
}
