#pragma once

#include "ZiziruduEditorToolbarItem.h"

// What the custom toolbar button and menu share: an icon value for the icon kinds 75 to 78, the entry text that
// is the ID alone, and a plug-in definition script for the script library.
class ZiziruduEditorToolbarCustomEntry : public ZiziruduEditorToolbarItem {
public:
    using ZiziruduEditorToolbarItem::ZiziruduEditorToolbarItem;

    // A picture (QImage or QPixmap) for Icons::Picture, a text for FontClass, ImageURL and Markup. Setting it on a
    // linked entry re-sends the toolbar, also for the same value.
    QVariant IconValue() const { return mIconValue; }
    void setIconValue(const QVariant& value);

    QString toString() override { return ID; }
    // The page global that holds the plug-in, as the "plugins" option names it.
    virtual QString toPluginString() const = 0;
    // The plug-in definition script. An icon code without a drawing raises ZiziruduKeyNotFoundError, a picture
    // that cannot be encoded ZiziruduPictureError.
    virtual QString toJavaScript() = 0;

protected:
    // The toolbar button's content, ready for a single-quoted literal.
    QString iconText();
    // Fills the template's placeholders in one pass, so text that one placeholder brings in is never searched
    // for another: a title that reads "%ICON%" stays that text.
    QString fillTemplate(const QString& templateText, const QString& values = QString());

private:
    QVariant mIconValue;
};
