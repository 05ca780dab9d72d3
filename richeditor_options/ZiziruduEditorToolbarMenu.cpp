/*
 * A menu adds a shared list of entries to the custom entry. toJavaScript passes that list, as
 * compact JSON, into the values placeholder of the menu plug-in template.
 */
#include "ZiziruduEditorToolbarMenu.h"

#include "ZiziruduEditorOptionTexts.h"
#include "ZiziruduScriptValues.h"

ZiziruduEditorToolbarMenu::ZiziruduEditorToolbarMenu(const QString& title, Icons icon,
                                                     std::shared_ptr<QStringList> values)
    : ZiziruduEditorToolbarCustomEntry(title, icon) {
    // A null list keeps the empty default, so values is never null.
    if (values) {
        this->values = std::move(values);
    }
}

QString ZiziruduEditorToolbarMenu::toPluginString() const {
    return ZiziruduEditorOptionTexts::MenuPluginName(ID);
}

QString ZiziruduEditorToolbarMenu::toJavaScript() {
    // With no entries the list stays an empty object and the script gets "{}"; entries "A" and "B"
    // give ["A","B"].
    ZiziruduScriptValues::JsonList list;
    for (const QString& entry : std::as_const(*values)) {
        list.append(entry.toStdString());
    }
    return fillTemplate(ZiziruduEditorOptionTexts::MenuPluginTemplate(), ZiziruduScriptValues::jsonText(list.take()));
}
