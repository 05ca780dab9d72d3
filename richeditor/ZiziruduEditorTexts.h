#pragma once

#include <QString>

// Every script the rich text editor control sends to its page, in one place.
namespace ZiziruduEditorTexts {

// Options re-sent when an option model changes; the arguments are JSON texts or plug-in names.
QString ToolbarOptionsScript(const QString& pluginNames, const QString& buttonList);
QString FontsOptionScript(const QString& fonts);
QString FontSizesOptionScript(const QString& sizes);
QString LineHeightsOptionScript(const QString& lineHeights);
QString ParagraphStylesOptionScript(const QString& styles);
QString TextStylesOptionScript(const QString& styles);
QString TemplatesOptionScript(const QString& templates);

} // namespace ZiziruduEditorTexts
