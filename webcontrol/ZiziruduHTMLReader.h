#pragma once

#include <QList>
#include <QString>

#include <algorithm>
#include <iterator>

// Reads page text as the page's parser reads it: its tags, comments and raw text, and its character references.
namespace ZiziruduHTMLReader {

// Where references stand: in text, or in an attribute's value, where a name read without its ";" followed by "="
// or a letter or digit stays as written.
enum class ReferenceRules { Text, Attribute };
// The character references of a text replaced by their characters, as the page's parser reads them: numeric ones,
// with or without ";" (U+0080 to U+009F as Windows-1252 reads them, none of zero, surrogate or out of range:
// U+FFFD), and the named ones the parser knows, the longest name that matches ("&notit;" is "&not;" and "it;"),
// the legacy ones also without ";". Anything else stays as written.
QString DecodeReferences(const QString& text, ReferenceRules rules = ReferenceRules::Text);

// The letters and digits of ASCII, which the page's parser reads tag names and references by.
bool IsAsciiLetter(QChar c);
bool IsAsciiDigit(QChar c);

// Names (of tags, attributes, schemes) as the page's parser compares them: ASCII letters in lower case, nothing else
// folded.
QString AsciiLower(const QString& text);

// An attribute of a tag: its name in lower case and its value with its references decoded.
struct TagAttribute {
    QString name;
    QString value;
};

// A tag of page text, split into name (in lower case) and attributes as the page's parser splits it.
struct Tag {
    QString name;
    bool end = false;
    bool selfClosing = false;
    QList<TagAttribute> attributes;
};

// Whether the character is one of HTML's blanks: space, tab, line feed, carriage return or form feed.
bool IsHTMLBlank(QChar c);
// The character Windows-1252 gives the byte: Latin-1's, except in 0x80-0x9F (where its five holes stay the C1
// controls).
QChar Windows1252Character(quint8 byte);
// Whether an end tag of the element (given in lower case) starts at the position: "</" and the name in any letter
// case followed by a blank, "/" or ">".
bool IsEndTagOf(const QString& text, qsizetype at, const QString& name);
// Whether the "<" at the position starts a tag: a letter follows it, or "/" and a letter.
bool IsTagStart(const QString& text, qsizetype at);
// Reads the tag (start or end) whose "<" stands at the position, where IsTagStart holds. Answers the position after
// its ">" (a ">" inside a quoted value does not end it), or -1 when the text ends inside the tag.
qsizetype ReadTag(const QString& text, qsizetype at, Tag& tag);
// Where the comment whose "<" stands at the position ends, as the page's parser reads comments and what it takes for
// them: "<!--" opens one that the first "-->" or "--!>" closes ("<!-->" and "<!--->" close at once); a document type,
// another "<!", a processing instruction "<?" and a "</" followed by neither a letter nor the text's end run to the
// next ">". Answers the position after the comment (the text's length when the text ends first: it runs to the end),
// or -1 when no comment starts there.
qsizetype CommentEnd(const QString& text, qsizetype at);
// Whether the name is one of the names, compared one by one: asked of every tag of a page, a look-up by hash cost more
// than the rest of the tag's reading.
template <std::size_t N> bool IsOneOf(QStringView name, const QLatin1StringView (&names)[N]) {
    return std::any_of(std::begin(names), std::end(names), [&](QLatin1StringView known) { return name == known; });
}
// Whether the element (its lower-case name) is one whose content the page's parser reads as text up to its own end
// tag.
bool IsRawTextElement(QStringView name);
// The text a browser shows of such an element's text: a textarea's with its references decoded and without a line
// end right after its start tag, an xmp's and a plaintext's as written; nothing for the others (script, style, a
// frame's, noscript's and the rest), whose text is never shown.
QString ShownRawText(const QString& name, const QString& text);
// Where the text of such an element, from the position on, ends: the start of its end tag, "</" and the name in
// any letter case followed by a blank, "/" or ">"; -1 when the text ends first, and always for plaintext, which
// runs to the end. A script's text is read as the parser reads it: inside "<!--" a "<script" start tag holds the
// next "</script" back, up to "-->".
qsizetype RawTextEnd(const QString& text, qsizetype from, const QString& name);

} // namespace ZiziruduHTMLReader
