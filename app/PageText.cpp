#include "PageText.h"

#include "ZiziruduHTMLExporter.h"

#include <QStringList>

namespace PageText {

QString EOL() {
#ifdef Q_OS_WIN
    return QStringLiteral("\r\n");
#else
    return QStringLiteral("\n");
#endif
}

QString Assemble(const QString& title, const QString& styleSheet, const QString& body) {
    // The title's characters as references and the style sheet with no end tag of its element in it: neither can
    // end its element early. Each part is written as Divide gives it back, trimmed, so that a page opened and saved
    // again is the same text as the one first saved (a style sheet ending in a line end would otherwise leave a
    // blank line that opening drops).
    const QStringList lines = {QStringLiteral("<!DOCTYPE html>"),
                               QStringLiteral("<html lang=\"en\">"),
                               QStringLiteral("<head>"),
                               QStringLiteral("<meta charset=\"utf-8\">"),
                               QStringLiteral("<title>") + ZiziruduHTMLExporter::Escape(Trim(title)) +
                                   QStringLiteral("</title>"),
                               QStringLiteral("<style type=\"text/css\">"),
                               ZiziruduHTMLExporter::StyleElementText(Trim(styleSheet)),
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
    auto isSpace = [](QChar c) {
        return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r') ||
               c == QLatin1Char('\v') || c == QLatin1Char('\f');
    };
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
};

// Reads the text as the page's parser reads its tags, comments and text elements, for the first title and style
// element and the first body start tag; nothing inside a comment, an attribute value or an element's text counts.
Found findParts(const QString& text) {
    Found found;
    qsizetype i = 0;
    while (found.title.start < 0 || found.style.start < 0 || found.bodyStart < 0) {
        i = text.indexOf(u'<', i);
        if (i < 0) {
            break;
        }
        if (const qsizetype end = ZiziruduHTMLExporter::CommentEnd(text, i); end >= 0) {
            i = end; // a comment, a document type or an instruction: nothing in it counts
            continue;
        }
        if (!ZiziruduHTMLExporter::IsTagStart(text, i)) {
            ++i; // a "<" that starts no tag is text
            continue;
        }
        ZiziruduHTMLExporter::Tag tag;
        i = ZiziruduHTMLExporter::ReadTag(text, i, tag);
        if (i < 0) {
            break; // the text ends inside the tag
        }
        if (tag.end) {
            continue;
        }
        if (tag.name == QLatin1String("body")) {
            if (found.bodyStart < 0) {
                found.bodyStart = i;
            }
            continue;
        }
        if (!ZiziruduHTMLExporter::RawTextElements().contains(tag.name)) {
            continue;
        }
        const qsizetype close = ZiziruduHTMLExporter::RawTextEnd(text, i, tag.name);
        if (close < 0) {
            break; // the rest of the text is the element's
        }
        Span* span = tag.name == QLatin1String("title")   ? &found.title
                     : tag.name == QLatin1String("style") ? &found.style
                                                          : nullptr;
        if (span && span->start < 0) {
            *span = {i, close};
        }
        ZiziruduHTMLExporter::Tag closing;
        i = ZiziruduHTMLExporter::ReadTag(text, close, closing);
        if (i < 0) {
            break;
        }
    }
    return found;
}

// Where the last body end tag starts at or after the position, -1 when there is none: the page's parser puts
// what follows a first "</body>" into the body as well, and this way any body written between the tags comes back.
qsizetype lastBodyEnd(const QString& text, qsizetype from) {
    for (qsizetype at = text.lastIndexOf(QLatin1String("</body"), -1, Qt::CaseInsensitive); at >= from;
         at = at > 0 ? text.lastIndexOf(QLatin1String("</body"), at - 1, Qt::CaseInsensitive) : -1) {
        const QChar after = at + 6 < text.size() ? text.at(at + 6) : QChar();
        if (after == u' ' || after == u'\t' || after == u'\n' || after == u'\r' || after == u'\f' || after == u'/' ||
            after == u'>') {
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
    if (found.style.start >= 0) {
        parts.styleSheet = ZiziruduHTMLExporter::StyleElementSource(piece(text, found.style));
    }
    if (found.title.start >= 0) {
        // The title's references are its characters, as the page's parser reads them.
        parts.title = Trim(ZiziruduHTMLExporter::DecodeReferences(piece(text, found.title)));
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
