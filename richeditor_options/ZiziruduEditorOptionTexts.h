#pragma once

#include <QString>

// Every script the rich text editor's option models send to the page, in one place.
namespace ZiziruduEditorOptionTexts {

// Plug-in definitions of custom toolbar entries. Placeholders: %ID%, %TITLE%, %ICON% and, for menus, %VALUES%.
QString ButtonPluginTemplate();
QString MenuPluginTemplate();
inline constexpr char IdPlaceholder[] = "%ID%";
inline constexpr char TitlePlaceholder[] = "%TITLE%";
inline constexpr char IconPlaceholder[] = "%ICON%";
inline constexpr char ValuesPlaceholder[] = "%VALUES%";

// Names derived from a custom entry's ID.
QString ButtonPluginName(const QString& id);
QString MenuPluginName(const QString& id);

// Icon markup of the custom entries; the texts are escaped for a quoted literal afterwards.
QString PictureIcon(const QString& base64Png);
QString FontClassIcon(const QString& classes);
QString ImageUrlIcon(const QString& address);

// Toolbar page settings.
QString ToolbarEnabledScript(bool enabled);
QString ToolbarVisibleScript(bool visible);
QString SectionPaddingScript(const QString& halfPixels);

// Fonts and line height.
QString FontTagScript(const QString& escapedTag);
QString DefaultLineHeightQuery();
QString DefaultLineHeightScript(const QString& formattedValue);

// A style's rule as a style-sheet link in the page head.
QString StyleLinkScript(const QString& base64Rule, const QString& escapedName);

} // namespace ZiziruduEditorOptionTexts
