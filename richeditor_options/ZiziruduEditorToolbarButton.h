#pragma once

#include "ZiziruduEditorToolbarCustomEntry.h"

// A custom toolbar command button; a click sends the page message "customButtonAction" with its ID.
class ZiziruduEditorToolbarButton : public ZiziruduEditorToolbarCustomEntry {
public:
    using ZiziruduEditorToolbarCustomEntry::ZiziruduEditorToolbarCustomEntry;

    QString toPluginString() const override;
    QString toJavaScript() override;
};
