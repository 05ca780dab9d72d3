#pragma once

#include "ZiziruduEditorToolbarCustomEntry.h"

#include <QStringList>

#include <memory>

// A custom toolbar button with a drop-down list of fixed entries; picking one sends the page message
// "customSubmenu" with the menu's ID and the entry.
class ZiziruduEditorToolbarMenu : public ZiziruduEditorToolbarCustomEntry {
public:
    using ZiziruduEditorToolbarCustomEntry::ZiziruduEditorToolbarCustomEntry;
    // The menu keeps the caller's list itself: later changes to it appear in the next generated script.
    ZiziruduEditorToolbarMenu(const QString& title, Icons icon, std::shared_ptr<QStringList> values);

    QString toPluginString() const override;
    QString toJavaScript() override;

private:
    std::shared_ptr<QStringList> values = std::make_shared<QStringList>();
};
