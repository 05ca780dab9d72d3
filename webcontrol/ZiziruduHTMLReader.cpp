#include "ZiziruduHTMLReader.h"

#include "ZiziruduCharacterReferenceTable.h"

#include <algorithm>
#include <iterator>

namespace ZiziruduHTMLReader {

namespace {

int hexValue(QChar c) {
    if (IsAsciiDigit(c)) {
        return c.unicode() - u'0';
    }
    if (c >= u'a' && c <= u'f') {
        return c.unicode() - u'a' + 10;
    }
    if (c >= u'A' && c <= u'F') {
        return c.unicode() - u'A' + 10;
    }
    return -1;
}

// The named reference the name stands for, as written after the "&" (with its ";" when it has one); none when the
// page's parser knows no such name.
const ZiziruduCharacterReferenceTable::Reference* findReference(QStringView name) {
    using ZiziruduCharacterReferenceTable::Reference;
    using ZiziruduCharacterReferenceTable::references;
    const auto found = std::lower_bound(std::cbegin(references), std::cend(references), name,
                                        [](const Reference& row, QStringView key) { return row.name < key; });
    return found != std::cend(references) && found->name == name ? found : nullptr;
}

// The longest named reference at the start of the letters and digits after an "&" (and the ";" after them): the
// whole name with its ";", else the longest of its beginnings that is read without one.
const ZiziruduCharacterReferenceTable::Reference* longestReference(QStringView name, bool semicolonFollows) {
    using ZiziruduCharacterReferenceTable::longestName;
    if (semicolonFollows && name.size() < longestName) {
        if (const auto* found = findReference(name.toString() + u';')) {
            return found;
        }
    }
    for (qsizetype length = qMin(name.size(), longestName); length > 0; --length) {
        if (const auto* found = findReference(name.left(length))) {
            return found;
        }
    }
    return nullptr;
}

void appendCodePoint(QString& out, quint32 value) {
    if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        out += QChar(0xFFFD);
        return;
    }
    if (value >= 0x80 && value <= 0x9F) {
        // Numeric references in this range name Windows-1252's characters, as pages written in it meant them.
        out += Windows1252Character(quint8(value));
        return;
    }
    const char32_t c = value;
    out += QString::fromUcs4(&c, 1);
}

// At "<" + the name in any letter case (after "/" when an end tag) + a blank, "/" or ">": the position after the
// name; -1 elsewhere. The text's end after the name makes no tag either.
qsizetype namedTagAt(const QString& in, qsizetype at, const QString& name, bool end) {
    const qsizetype start = at + (end ? 2 : 1);
    const qsizetype after = start + name.size();
    if (after >= in.size() || (end && in.at(at + 1) != u'/') ||
        QStringView(in).mid(start, name.size()).compare(name, Qt::CaseInsensitive) != 0) {
        return -1;
    }
    const QChar c = in.at(after);
    return IsHTMLBlank(c) || c == u'/' || c == u'>' ? after : -1;
}

// The end of a script's text, read as the page's tokenizer reads it: "<!--" starts an escaped stretch, which "-->"
// ends; in it a "<script" tag starts a double-escaped stretch, which "</script" takes back to the escaped one and
// "-->" ends altogether. Only outside a double-escaped stretch does "</script" end the script, so that
// "<!--<script></script>" leaves the script open.
qsizetype scriptTextEnd(const QString& in, qsizetype p) {
    static const QString script = QStringLiteral("script");
    enum class Stretch { Plain, Escaped, DoubleEscaped };
    Stretch stretch = Stretch::Plain;
    int dashes = 0; // the dashes read right before, in an escaped stretch
    const qsizetype n = in.size();
    while (p < n) {
        if (stretch == Stretch::Plain) {
            p = in.indexOf(u'<', p);
            if (p < 0) {
                return -1;
            }
            if (IsEndTagOf(in, p, script)) {
                return p;
            }
            if (QStringView(in).mid(p, 4) == QLatin1String("<!--")) {
                // The opener's own two dashes count: "<!-->" is over at once.
                stretch = Stretch::Escaped;
                dashes = 2;
                p += 4;
            } else {
                ++p;
            }
            continue;
        }
        const QChar c = in.at(p);
        if (c == u'-') {
            ++dashes;
            ++p;
            continue;
        }
        if (c == u'>' && dashes >= 2) {
            stretch = Stretch::Plain;
        } else if (c == u'<' && stretch == Stretch::Escaped) {
            if (IsEndTagOf(in, p, script)) {
                return p;
            }
            if (const qsizetype after = namedTagAt(in, p, script, false); after >= 0) {
                stretch = Stretch::DoubleEscaped;
                p = after;
            }
        } else if (c == u'<') {
            if (const qsizetype after = namedTagAt(in, p, script, true); after >= 0) {
                stretch = Stretch::Escaped;
                p = after;
            }
        }
        dashes = 0;
        ++p;
    }
    return -1;
}

} // namespace

QString DecodeReferences(const QString& text, ReferenceRules rules) {
    if (!text.contains(u'&')) {
        return text;
    }
    const qsizetype n = text.size();
    QString out;
    out.reserve(n);
    qsizetype i = 0;
    while (i < n) {
        if (text.at(i) != u'&') {
            out += text.at(i++);
            continue;
        }
        if (i + 1 < n && text.at(i + 1) == u'#') {
            qsizetype j = i + 2;
            const bool hex = j < n && (text.at(j) == u'x' || text.at(j) == u'X');
            j += hex ? 1 : 0;
            const qsizetype digits = j;
            quint32 value = 0;
            while (j < n && (hex ? hexValue(text.at(j)) >= 0 : IsAsciiDigit(text.at(j)))) {
                const int digit = hex ? hexValue(text.at(j)) : text.at(j).unicode() - u'0';
                value = qMin<quint32>(value * (hex ? 16 : 10) + digit, 0x110000);
                ++j;
            }
            if (j > digits) {
                if (j < n && text.at(j) == u';') {
                    ++j;
                }
                appendCodePoint(out, value);
                i = j;
                continue;
            }
        } else {
            qsizetype j = i + 1;
            while (j < n && (IsAsciiLetter(text.at(j)) || IsAsciiDigit(text.at(j)))) {
                ++j;
            }
            const QStringView name = QStringView(text).mid(i + 1, j - i - 1);
            if (const auto* found = longestReference(name, j < n && text.at(j) == u';')) {
                const qsizetype after = i + 1 + found->name.size();
                // In a value, a name read without its ";" stays as written before "=" or a letter or digit, so
                // that an address's "&copy=2" keeps its parameter.
                const bool kept =
                    rules == ReferenceRules::Attribute && !found->name.endsWith(u';') && after < n &&
                    (text.at(after) == u'=' || IsAsciiLetter(text.at(after)) || IsAsciiDigit(text.at(after)));
                if (!kept) {
                    out += found->text;
                    i = after;
                    continue;
                }
            }
        }
        out += text.at(i++);
    }
    return out;
}

bool IsAsciiLetter(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool IsAsciiDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

QString AsciiLower(const QString& text) {
    QString result = text;
    for (QChar& c : result) {
        if (c >= u'A' && c <= u'Z') {
            c = QChar(c.unicode() + (u'a' - u'A'));
        }
    }
    return result;
}

bool IsRawTextElement(QStringView name) {
    static constexpr QLatin1StringView names[] = {
        QLatin1StringView("script"),    QLatin1StringView("style"),    QLatin1StringView("xmp"),
        QLatin1StringView("iframe"),    QLatin1StringView("noembed"),  QLatin1StringView("noframes"),
        QLatin1StringView("noscript"),  QLatin1StringView("textarea"), QLatin1StringView("title"),
        QLatin1StringView("plaintext"),
    };
    return IsOneOf(name, names);
}

bool IsHTMLBlank(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

QChar Windows1252Character(quint8 byte) {
    static constexpr char16_t high[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                          0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                          0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                          0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    return QChar(byte >= 0x80 && byte < 0xA0 ? high[byte - 0x80] : char16_t(byte));
}

bool IsEndTagOf(const QString& in, qsizetype at, const QString& name) {
    return namedTagAt(in, at, name, true) >= 0;
}

bool IsTagStart(const QString& in, qsizetype at) {
    const qsizetype n = in.size();
    return at + 1 < n &&
           (IsAsciiLetter(in.at(at + 1)) || (in.at(at + 1) == u'/' && at + 2 < n && IsAsciiLetter(in.at(at + 2))));
}

qsizetype CommentEnd(const QString& in, qsizetype at) {
    const qsizetype n = in.size();
    if (at + 1 >= n || in.at(at) != u'<') {
        return -1;
    }
    const QChar next = in.at(at + 1);
    if (next == u'/' ? at + 2 >= n || IsAsciiLetter(in.at(at + 2)) : next != u'!' && next != u'?') {
        return -1;
    }
    if (QStringView(in).mid(at, 4) == QLatin1String("<!--")) {
        // The opener's own dashes close "<!-->" and "<!--->" there; after the opener the first "-->" or "--!>"
        // closes it. One pass forward to that close, so that many comments cost no more than their length.
        for (qsizetype p = at + 2; p <= at + 3; ++p) {
            if (QStringView(in).mid(p, 3) == QLatin1String("-->")) {
                return p + 3;
            }
        }
        for (qsizetype p = at + 4; (p = in.indexOf(QLatin1String("--"), p)) >= 0; ++p) {
            if (QStringView(in).mid(p + 2, 1) == QLatin1String(">")) {
                return p + 3;
            }
            if (QStringView(in).mid(p + 2, 2) == QLatin1String("!>")) {
                return p + 4;
            }
        }
        return n;
    }
    const qsizetype close = in.indexOf(u'>', at + 2);
    return close < 0 ? n : close + 1;
}

qsizetype ReadTag(const QString& in, qsizetype p, Tag& tag) {
    const qsizetype n = in.size();
    tag.end = in.at(p + 1) == u'/';
    p += tag.end ? 2 : 1;
    const qsizetype nameStart = p;
    while (p < n && !IsHTMLBlank(in.at(p)) && in.at(p) != u'/' && in.at(p) != u'>') {
        ++p;
    }
    tag.name = AsciiLower(in.mid(nameStart, p - nameStart));
    for (;;) {
        while (p < n && (IsHTMLBlank(in.at(p)) || in.at(p) == u'/')) {
            tag.selfClosing = in.at(p) == u'/' && p + 1 < n && in.at(p + 1) == u'>';
            ++p;
        }
        if (p >= n) {
            return -1;
        }
        if (in.at(p) == u'>') {
            return p + 1;
        }
        tag.selfClosing = false;
        const qsizetype attributeStart = p;
        ++p; // a first "=" belongs to the name
        while (p < n && !IsHTMLBlank(in.at(p)) && in.at(p) != u'/' && in.at(p) != u'>' && in.at(p) != u'=') {
            ++p;
        }
        TagAttribute attribute{AsciiLower(in.mid(attributeStart, p - attributeStart)), QString()};
        while (p < n && IsHTMLBlank(in.at(p))) {
            ++p;
        }
        if (p < n && in.at(p) == u'=') {
            ++p;
            while (p < n && IsHTMLBlank(in.at(p))) {
                ++p;
            }
            if (p >= n) {
                return -1;
            }
            const QChar quote = in.at(p);
            qsizetype valueStart = p;
            if (quote == u'"' || quote == u'\'') {
                valueStart = p + 1;
                p = in.indexOf(quote, valueStart);
                if (p < 0) {
                    return -1;
                }
                attribute.value = in.mid(valueStart, p - valueStart);
                ++p;
            } else {
                while (p < n && !IsHTMLBlank(in.at(p)) && in.at(p) != u'>') {
                    ++p;
                }
                attribute.value = in.mid(valueStart, p - valueStart);
            }
            attribute.value = DecodeReferences(attribute.value, ReferenceRules::Attribute);
        }
        tag.attributes.append(attribute);
    }
}

QString ShownRawText(const QString& name, const QString& text) {
    if (name == QLatin1String("textarea")) {
        QString shown = DecodeReferences(text);
        shown.remove(0,
                     shown.startsWith(QLatin1String("\r\n")) ? 2 : shown.startsWith(u'\r') || shown.startsWith(u'\n'));
        return shown;
    }
    return name == QLatin1String("xmp") || name == QLatin1String("plaintext") ? text : QString();
}

qsizetype RawTextEnd(const QString& in, qsizetype p, const QString& name) {
    if (name == QLatin1String("script")) {
        return scriptTextEnd(in, p);
    }
    if (name == QLatin1String("plaintext")) {
        return -1; // no end tag ends it
    }
    for (; (p = in.indexOf(u'<', p)) >= 0; ++p) {
        if (IsEndTagOf(in, p, name)) {
            return p;
        }
    }
    return -1;
}

} // namespace ZiziruduHTMLReader
