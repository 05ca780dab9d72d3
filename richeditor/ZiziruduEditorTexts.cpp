#include "ZiziruduEditorTexts.h"

namespace ZiziruduEditorTexts {

namespace {

QString setOption(const char* name, const QString& json) {
    return QStringLiteral("editor.setOptions({") + QLatin1String(name) + QStringLiteral(": ") + json +
           QStringLiteral("});");
}

} // namespace

QString ToolbarOptionsScript(const QString& pluginNames, const QString& buttonList) {
    return QStringLiteral("editor.setOptions({") + QStringLiteral("  plugins: [") + pluginNames + QStringLiteral("],") +
           QStringLiteral("  buttonList: ") + buttonList + QStringLiteral("});");
}

QString FontsOptionScript(const QString& fonts) {
    return setOption("font", fonts);
}

QString FontSizesOptionScript(const QString& sizes) {
    return setOption("fontSize", sizes);
}

QString LineHeightsOptionScript(const QString& lineHeights) {
    return setOption("lineHeights", lineHeights);
}

QString ParagraphStylesOptionScript(const QString& styles) {
    return setOption("paragraphStyles", styles);
}

QString TextStylesOptionScript(const QString& styles) {
    return setOption("textStyles", styles);
}

QString TemplatesOptionScript(const QString& templates) {
    return setOption("templates", templates);
}

} // namespace ZiziruduEditorTexts
