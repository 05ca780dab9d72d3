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
// The same for the text between tags; the tags themselves are copied unchanged.
QString HTMLEntityEncodeSkipTags(const QString& text);
// The text without its tags, removed until none is left; references are not decoded.
QString StripTags(const QString& text);

// What a tag is, for everything that looks for tags in page text.
QString TagPattern();

} // namespace ZiziruduHTMLExporter
