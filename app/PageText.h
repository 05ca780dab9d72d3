#pragma once

#include <QString>

#include <optional>

// The one text form of a page: assembling the title, style sheet and body into it, and splitting any text back
// into those parts.
namespace PageText {

// The platform's line end, which ends every line of an assembled page.
QString EOL();

// The thirteen-line document with the parts put in as they are.
QString Assemble(const QString& title, const QString& styleSheet, const QString& body);

struct Parts {
    std::optional<QString> title;      // none when the title markers are missing
    std::optional<QString> styleSheet; // none when the style markers are missing
    QString body;                      // the whole text when the body markers are missing
};

// Finds the first of each marker, in any letter case, and takes the pieces between them, trimmed.
Parts Divide(const QString& text);

// Removes spaces, tabs and line ends from both ends (not the no-break space, which is content).
QString Trim(const QString& text);

} // namespace PageText
