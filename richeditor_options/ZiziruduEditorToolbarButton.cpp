/*
 * Fills the button plug-in template with no extra values; the plug-in name depends on the ID
 * alone.
 */
#include "ZiziruduEditorToolbarButton.h"

#include "ZiziruduEditorOptionTexts.h"

QString ZiziruduEditorToolbarButton::toPluginString() const {
    return ZiziruduEditorOptionTexts::ButtonPluginName(ID);
}

QString ZiziruduEditorToolbarButton::toJavaScript() {
    return fillTemplate(ZiziruduEditorOptionTexts::ButtonPluginTemplate());
}
