#include "PageText.h"

#include "ZiziruduHTMLExporter.h"
#include "ZiziruduHTMLReader.h"
#include "ZiziruduLineEnd.h"

#include <QSet>
#include <QStringList>

#include <algorithm>

namespace PageText {

QString EOL() {
    return ZiziruduLineEnd::Platform();
}

namespace {

// A NUL is read as U+FFFD in a title element and in a style sheet (the body's parser, on its road in, drops it from
// text), and a file holding one is no text file to open: the part is written as it is read.
QString asRead(QString part) {
    return part.replace(QChar(0), QChar::ReplacementCharacter);
}

} // namespace

QString Assemble(const QString& title, const QString& styleSheet, const QString& body) {
    // The title's characters as references and the style sheet with no end tag of its element in it: neither can
    // end its element early. Each part is written as Divide gives it back, trimmed, so that a page opened and saved
    // again is the same text as the one first saved (a style sheet ending in a line end would otherwise leave a
    // blank line that opening drops).
    const QStringList lines = {QStringLiteral("<!DOCTYPE html>"),
                               QStringLiteral("<html lang=\"en\">"),
                               QStringLiteral("<head>"),
                               QStringLiteral("<meta charset=\"utf-8\">"),
                               QStringLiteral("<title>") + ZiziruduHTMLExporter::Escape(asRead(Trim(title))) +
                                   QStringLiteral("</title>"),
                               QStringLiteral("<style type=\"text/css\">"),
                               ZiziruduHTMLExporter::StyleElementText(asRead(Trim(styleSheet))),
                               QStringLiteral("</style>"),
                               QStringLiteral("</head>"),
                               QStringLiteral("<body>"),
                               Trim(body),
                               QStringLiteral("</body>"),
                               QStringLiteral("</html>")};
    const QString eol = EOL();
    QString page;
    for (const QString& line : lines) {
        page += line + eol;
    }
    return page;
}

QString Trim(const QString& text) {
    const auto isSpace = ZiziruduHTMLReader::IsHTMLBlank;
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isSpace(text.at(start))) {
        ++start;
    }
    while (end > start && isSpace(text.at(end - 1))) {
        --end;
    }
    return text.mid(start, end - start);
}

namespace {

// An element's content: from the end of its start tag to the start of its end tag.
struct Span {
    qsizetype start = -1;
    qsizetype end = -1;
};

struct Found {
    Span title;
    Span style;
    qsizetype bodyStart = -1; // after the body's start tag
    bool frames = false;      // a frame set's start tag came before any body start tag
};

// Start tags after which the page's parser no longer takes a frame set in place of the body (they clear its
// "frameset-ok" flag): what they show is the body's. Other elements, a div or a paragraph among them, may stand
// empty before a frame set that replaces them.
bool endsFramesetOk(const ZiziruduHTMLReader::Tag& tag) {
    static const QSet<QString> names{
        QStringLiteral("applet"),   QStringLiteral("area"),   QStringLiteral("body"),    QStringLiteral("br"),
        QStringLiteral("button"),   QStringLiteral("dd"),     QStringLiteral("dt"),      QStringLiteral("embed"),
        QStringLiteral("hr"),       QStringLiteral("iframe"), QStringLiteral("image"),   QStringLiteral("img"),
        QStringLiteral("keygen"),   QStringLiteral("li"),     QStringLiteral("listing"), QStringLiteral("marquee"),
        QStringLiteral("object"),   QStringLiteral("pre"),    QStringLiteral("select"),  QStringLiteral("table"),
        QStringLiteral("textarea"), QStringLiteral("wbr"),    QStringLiteral("xmp"),
    };
    if (tag.end) {
        // "</br>" is read as a line break.
        return tag.name == QLatin1String("br");
    }
    if (tag.name == QLatin1String("input")) {
        return std::none_of(tag.attributes.cbegin(), tag.attributes.cend(), [](const auto& attribute) {
            return attribute.name == QLatin1String("type") &&
                   attribute.value.compare(QLatin1String("hidden"), Qt::CaseInsensitive) == 0;
        });
    }
    return names.contains(tag.name);
}

// Whether the text between tags holds a character other than a blank, written as itself or as a reference: the
// parser puts it into a body, which then stands.
bool holdsCharacters(const QString& text, qsizetype from, qsizetype to) {
    const auto blank = ZiziruduHTMLReader::IsHTMLBlank;
    const QStringView piece = QStringView(text).sliced(from, to - from);
    if (std::all_of(piece.cbegin(), piece.cend(), blank)) {
        return false;
    }
    if (!piece.contains(u'&')) {
        return true;
    }
    const QString decoded = ZiziruduHTMLReader::DecodeReferences(piece.toString());
    return !std::all_of(decoded.cbegin(), decoded.cend(), blank);
}

bool isForeignRoot(const QString& name) {
    return name == QLatin1String("svg") || name == QLatin1String("math");
}

// Elements of a drawing or a formula whose content the page's parser reads as HTML again.
bool isIntegrationPoint(const QString& name) {
    static const QSet<QString> names{
        QStringLiteral("foreignobject"),
        QStringLiteral("desc"),
        QStringLiteral("title"),
        QStringLiteral("mi"),
        QStringLiteral("mo"),
        QStringLiteral("mn"),
        QStringLiteral("ms"),
        QStringLiteral("mtext"),
    };
    return names.contains(name);
}

// HTML start tags that end a drawing or a formula where they stand.
bool breaksOutOfForeign(const ZiziruduHTMLReader::Tag& tag) {
    static const QSet<QString> names{
        QStringLiteral("b"),       QStringLiteral("big"),    QStringLiteral("blockquote"), QStringLiteral("body"),
        QStringLiteral("br"),      QStringLiteral("center"), QStringLiteral("code"),       QStringLiteral("dd"),
        QStringLiteral("div"),     QStringLiteral("dl"),     QStringLiteral("dt"),         QStringLiteral("em"),
        QStringLiteral("embed"),   QStringLiteral("h1"),     QStringLiteral("h2"),         QStringLiteral("h3"),
        QStringLiteral("h4"),      QStringLiteral("h5"),     QStringLiteral("h6"),         QStringLiteral("head"),
        QStringLiteral("hr"),      QStringLiteral("i"),      QStringLiteral("img"),        QStringLiteral("li"),
        QStringLiteral("listing"), QStringLiteral("menu"),   QStringLiteral("meta"),       QStringLiteral("nobr"),
        QStringLiteral("ol"),      QStringLiteral("p"),      QStringLiteral("pre"),        QStringLiteral("ruby"),
        QStringLiteral("s"),       QStringLiteral("small"),  QStringLiteral("span"),       QStringLiteral("strong"),
        QStringLiteral("strike"),  QStringLiteral("sub"),    QStringLiteral("sup"),        QStringLiteral("table"),
        QStringLiteral("tt"),      QStringLiteral("u"),      QStringLiteral("ul"),         QStringLiteral("var"),
    };
    if (tag.end) {
        return false;
    }
    if (tag.name == QLatin1String("font")) {
        return std::any_of(tag.attributes.cbegin(), tag.attributes.cend(), [](const auto& attribute) {
            return attribute.name == QLatin1String("color") || attribute.name == QLatin1String("face") ||
                   attribute.name == QLatin1String("size");
        });
    }
    return names.contains(tag.name);
}

// Reads the text as the page's parser reads its tags, comments and text elements, for the first title and style
// element and the first body start tag; nothing inside a comment, an attribute value or an element's text counts,
// nor what a template holds (which is not part of the page) or a drawing's or formula's own title and style.
Found findParts(const QString& text) {
    Found found;
    bool framesetOk = true; // a frame set would still take the body's place
    int templates = 0;      // templates open around the position
    QStringList foreign;    // the drawing's or formula's elements open around the position, innermost last
    qsizetype i = 0;
    while (found.title.start < 0 || found.style.start < 0 || (found.bodyStart < 0 && !found.frames)) {
        const qsizetype next = text.indexOf(u'<', i);
        if (framesetOk && templates == 0 && holdsCharacters(text, i, next < 0 ? text.size() : next)) {
            framesetOk = false;
        }
        i = next;
        if (i < 0) {
            break;
        }
        if (const qsizetype end = ZiziruduHTMLReader::CommentEnd(text, i); end >= 0) {
            i = end; // a comment, a document type or an instruction: nothing in it counts
            continue;
        }
        if (!ZiziruduHTMLReader::IsTagStart(text, i)) {
            framesetOk = framesetOk && templates > 0;
            ++i; // a "<" that starts no tag is text
            continue;
        }
        ZiziruduHTMLReader::Tag tag;
        i = ZiziruduHTMLReader::ReadTag(text, i, tag);
        if (i < 0) {
            break; // the text ends inside the tag
        }
        if (!foreign.isEmpty() && !isIntegrationPoint(foreign.last())) {
            // Inside a drawing or a formula every element is its own and no text element is read as text.
            if (tag.end) {
                foreign.resize(std::max<qsizetype>(0, foreign.lastIndexOf(tag.name)));
                continue;
            }
            if (!breaksOutOfForeign(tag)) {
                if (!tag.selfClosing) {
                    foreign.append(tag.name);
                }
                continue;
            }
            foreign.clear();
        }
        if (tag.end && !foreign.isEmpty() && tag.name == foreign.last()) {
            foreign.removeLast(); // the end of an element holding HTML inside a drawing or formula
            continue;
        }
        if (isForeignRoot(tag.name)) {
            if (!tag.end && !tag.selfClosing) {
                foreign.append(tag.name);
            }
            continue;
        }
        if (tag.name == QLatin1String("template")) {
            templates = tag.end ? std::max(0, templates - 1) : templates + 1;
            continue;
        }
        const bool wasFramesetOk = framesetOk;
        framesetOk = framesetOk && (templates > 0 || !endsFramesetOk(tag));
        if (tag.end) {
            continue;
        }
        if (tag.name == QLatin1String("body") || tag.name == QLatin1String("frameset")) {
            // After a frame set the page's parser takes no body, nor a frame set once the body holds something.
            if (found.bodyStart < 0 && !found.frames && templates == 0) {
                found.frames = tag.name == QLatin1String("frameset") && wasFramesetOk;
                found.bodyStart = tag.name == QLatin1String("body") ? i : -1;
            }
            continue;
        }
        if (!ZiziruduHTMLReader::IsRawTextElement(tag.name)) {
            continue;
        }
        const qsizetype close = ZiziruduHTMLReader::RawTextEnd(text, i, tag.name);
        if (close < 0) {
            break; // the rest of the text is the element's
        }
        Span* span = templates > 0                        ? nullptr
                     : tag.name == QLatin1String("title") ? &found.title
                     : tag.name == QLatin1String("style") ? &found.style
                                                          : nullptr;
        if (span && span->start < 0) {
            *span = {i, close};
        }
        ZiziruduHTMLReader::Tag closing;
        i = ZiziruduHTMLReader::ReadTag(text, close, closing);
        if (i < 0) {
            break;
        }
    }
    return found;
}

// Where the last body end tag starts at or after the position, -1 when there is none: the page's parser puts
// what follows a first "</body>" into the body as well, and this way any body written between the tags comes back.
qsizetype lastBodyEnd(const QString& text, qsizetype from) {
    static const QString body = QStringLiteral("body");
    for (qsizetype at = text.lastIndexOf(QLatin1String("</"), -1); at >= from;
         at = at > 0 ? text.lastIndexOf(QLatin1String("</"), at - 1) : -1) {
        if (ZiziruduHTMLReader::IsEndTagOf(text, at, body)) {
            return at;
        }
    }
    return -1;
}

QString piece(const QString& text, const Span& span) {
    return Trim(text.mid(span.start, span.end - span.start));
}

} // namespace

Parts Divide(const QString& text) {
    const Found found = findParts(text);
    Parts parts;
    parts.frames = found.frames;
    if (found.style.start >= 0) {
        parts.styleSheet = ZiziruduHTMLExporter::StyleElementSource(piece(text, found.style));
    }
    if (found.title.start >= 0) {
        // The title's references are its characters, as the page's parser reads them.
        parts.title = Trim(ZiziruduHTMLReader::DecodeReferences(piece(text, found.title)));
    }
    const qsizetype bodyEnd = found.bodyStart >= 0 ? lastBodyEnd(text, found.bodyStart) : -1;
    if (bodyEnd >= 0) {
        parts.body = piece(text, {found.bodyStart, bodyEnd});
    } else {
        parts.body = text;
    }
    return parts;
}

} // namespace PageText
