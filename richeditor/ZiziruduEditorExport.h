#pragma once

#include <QString>

class ZiziruduEditor;

// The rich text editor's content in forms that stand outside the editor: with inline styles, and as a standalone
// page with the content style sheet. The editor's HTMLInline, Stylesheet and ToPage answer through these.
namespace ZiziruduEditorExport {

// The content style sheet for a root element of the class "sun-editor-editable": the script library's content
// rules up to its audio rules, with table, row and cell borders 0 px wide. The same text every time.
const QString& Stylesheet();

// The editor's content with the declarations of every style rule of its page that matches an element written
// into that element's style attribute, the element's own declarations winning. The editing area is left as it
// was. "" when the page gives no answer (no page yet, or no editing area).
QString HTMLInline(ZiziruduEditor& editor);

// What ToPage assembles, gathered from the editor.
struct PagePieces {
    QString title;
    bool includeStylesheet = false;
    QString extraCSS;
    QString customCSS;
    QString fontTags; // page markup, passed on as it is
    QString styleCSS; // the style list's classes
    QString html;     // the content
};

// A standalone page: the title and the text between the content's tags entity-encoded, the font tags, one style
// element (the content style sheet when asked for, the custom CSS, the extra CSS and the style classes) and the
// content in a root element of the class "sun-editor-editable".
QString Page(const PagePieces& pieces);

// The editor's standalone page: its content (the cached content before the page is ready, the page's after),
// its custom CSS, its font list's web-font tags and its style list's classes, with the title, the flag and the
// extra CSS given.
QString ToPage(ZiziruduEditor& editor, const QString& title, bool includeStylesheet, const QString& extraCSS);

} // namespace ZiziruduEditorExport
