/*
 * Builds the exported HTML page of the editor's content. ToPage gathers the title, custom CSS,
 * font tags, style rules and HTML from the editor into PagePieces. Page then joins them in a fixed
 * order: title, font tags, then one style element holding the optional library stylesheet, the
 * custom CSS, any extra CSS and the style rules, and finally the HTML inside a div of class
 * sun-editor-editable. HTMLInline asks the page for the editing area's HTML with its style rules
 * written inline.
 */
#include "ZiziruduEditorExport.h"

#include "ZiziruduEditor.h"
#include "ZiziruduEditorCompanionTexts.h"
#include "ZiziruduEditorFonts.h"
#include "ZiziruduEditorStyles.h"
#include "ZiziruduHTMLExporter.h"

#include <QFile>

namespace ZiziruduEditorExport {

const QString& Stylesheet() {
    // Taken from the pinned script library when the program is configured (richeditor/CMakeLists.txt).
    static const QString text = [] {
        QFile file(QStringLiteral(":/richeditor_export/contentstylesheet.css"));
        // A function-local static, so the resource is read only on the first call. A file that
        // fails to open leaves the stylesheet empty for the rest of the run.
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }();
    return text;
}

QString HTMLInline(ZiziruduEditor& editor) {
    // No answer from the page gives an empty string.
    return editor.ExecuteJavaScriptSyncText(ZiziruduEditorCompanionTexts::InlineHTMLQuery()).value_or(QString());
}

QString Page(const PagePieces& pieces) {
    QString page = QStringLiteral("<!DOCTYPE html>") + QStringLiteral("<html>") + QStringLiteral("  <head>") +
                   QStringLiteral("    <title> ") + ZiziruduHTMLExporter::HTMLEntityEncode(pieces.title) +
                   QStringLiteral("</title>") + pieces.fontTags + QStringLiteral("    <style>");
    if (pieces.includeStylesheet) {
        page += Stylesheet();
    }
    page += ZiziruduHTMLExporter::StyleElementText(pieces.customCSS);
    // Only the extra CSS is left out when empty. In CSS the later of two equally specific rules
    // wins, so the style rules, coming last, override the custom and extra CSS and the stylesheet.
    if (!pieces.extraCSS.isEmpty()) {
        page += ZiziruduHTMLExporter::StyleElementText(pieces.extraCSS);
    }
    page += ZiziruduHTMLExporter::StyleElementText(pieces.styleCSS);
    return page + QStringLiteral("    </style>") + QStringLiteral("  </head>") + QStringLiteral("  <body>") +
           QStringLiteral("    <div class='sun-editor-editable'>") +
           ZiziruduHTMLExporter::HTMLEntityEncodeSkipTags(pieces.html) + QStringLiteral("    </div>") +
           QStringLiteral("  </body>") + QStringLiteral("</html>");
}

QString ToPage(ZiziruduEditor& editor, const QString& title, bool includeStylesheet, const QString& extraCSS) {
    PagePieces pieces;
    pieces.title = title;
    pieces.includeStylesheet = includeStylesheet;
    pieces.extraCSS = extraCSS;
    pieces.customCSS = editor.CustomCSS();
    pieces.fontTags = editor.Fonts()->getFontTags();
    pieces.styleCSS = editor.Styles()->toCSS();
    pieces.html = editor.HTML();
    return Page(pieces);
}

} // namespace ZiziruduEditorExport
