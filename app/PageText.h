#pragma once

#include <QString>

#include <optional>

// The one text form of a page: assembling the title, style sheet and body into it, and splitting any text back
// into those parts.
namespace PageText {

// The platform's line end, which ends every line of an assembled page.
QString EOL();

// The thirteen-line document: the title with its markup characters as references, the style sheet with every
// "</style" in it written as CSS reads the same ("</\73tyle"), the body as it is, each trimmed as Divide trims it. A
// NUL in the title or the style sheet is written as U+FFFD, the character the page's reader takes it for.
// Divide gives all three back, so the text is a fixed point: assembling what Divide gives back writes it again.
QString Assemble(const QString& title, const QString& styleSheet, const QString& body);

struct Parts {
    std::optional<QString> title;      // none when there is no title element with its end tag
    std::optional<QString> styleSheet; // none when there is no style element with its end tag
    QString body;                      // the whole text when there is no body start tag with an end tag after it
    bool frames = false;               // a frame set stands where the body would start: there is no body to edit
};

// Reads the text's tags as the page's parser does and takes the first title element (its references decoded),
// the first style element (its end tags as Assemble wrote them given back) and what lies between the first body
// start tag and the last body end tag, each trimmed.
Parts Divide(const QString& text);

// Removes HTML's blanks (spaces, tabs, line ends and form feeds) from both ends, as the page's parser does (not the
// no-break space, which is content).
QString Trim(const QString& text);

} // namespace PageText
