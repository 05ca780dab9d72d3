#pragma once

#include <QList>
#include <QString>

// Makes text safe to place in an HTML page, and turns markup back into plain text.
namespace ZiziruduHTMLExporter {

// One row of the entity table: the character text (one code point, in one row two) and its entity text.
struct EntityPair {
    QString Character;
    QString Entity;
};

// The entity table, 238 rows in a fixed order, built on first use and shared from then on.
const QList<EntityPair>& EntityPairs();

// Named references from the table, " &nbsp;" for every double space and decimal references for every other
// character above U+007E. A "&" is never touched, so references already in the text pass unchanged.
QString HTMLEntityEncode(const QString& text);
// The same for the text between tags, read as the page's parser reads it (ZiziruduHTMLReader): tags (a ">" in a
// quoted value stays in its tag), comments and the text of raw-text elements such as script and style are copied
// unchanged, and so is a "<" that starts no tag encoded as text. A tag the text ends inside is encoded as text.
QString HTMLEntityEncodeSkipTags(const QString& text);
// The text a browser shows of the markup, as plain text: tags and comments go, references are decoded, the text of a
// raw-text element shows as the page shows it (ZiziruduHTMLReader::ShownRawText), and a tag the text ends inside
// goes, as the page drops it. Blocks run together.
QString StripTags(const QString& text);

// Text written into a page as text or inside a quoted attribute value: "&", "<", ">", '"' and "'" as references,
// so that the page reads back exactly the text.
QString Escape(const QString& text);
// A style sheet fit to stand inside a <style> element: every "</style" (in any letter case), which would end the
// element there, is written with its "s" as a CSS escape ("</\73tyle"), which CSS reads as the same characters; an
// escape of that form already in the text is written as the next of a series of such escapes ("</\073tyle", ...,
// "</\000073tyle", "</\73 tyle", "</\073 tyle", ...), so that StyleElementSource gives back exactly the text. CSS
// reads each as the text did up to a six-digit escape with a blank after it, the series' fifth step past six digits.
QString StyleElementText(const QString& css);
// The style sheet that StyleElementText was given, from its result.
QString StyleElementSource(const QString& text);

} // namespace ZiziruduHTMLExporter
