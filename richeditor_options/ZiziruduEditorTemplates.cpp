/*
 * Turns templates into the "templates" option value and keeps a linked editor's menu current:
 * every Add or removal re-sends it through changed.
 */
#include "ZiziruduEditorTemplates.h"

nlohmann::ordered_json ZiziruduEditorTemplate::toJSON() const {
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    object["name"] = Name.toStdString();
    object["html"] = HTML.toStdString();
    return object;
}

void ZiziruduEditorTemplates::changed() {
    if (ZiziruduEditorOptionsHost* editor = mParent()) {
        editor->updateTemplates();
    }
}

void ZiziruduEditorTemplates::Add(const EntryPointer& entry) {
    if (entry) {
        // If the re-send fails, the template is taken out again.
        insertAndNotify(entries.size(), entry);
    }
}

nlohmann::ordered_json ZiziruduEditorTemplates::toJSON() const {
    return jsonList([](auto& list, const ZiziruduEditorTemplate& entry) { list.append(entry.toJSON()); });
}
