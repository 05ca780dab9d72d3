#include "ZiziruduClipboardHTML.h"

#include "ZiziruduHTMLExporter.h"

#include <QHash>
#include <QList>
#include <QSet>

#include <algorithm>

namespace ZiziruduClipboardHTML {

namespace {

bool isSpace(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

bool isAsciiLetter(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isAsciiDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

int hexValue(QChar c) {
    if (isAsciiDigit(c)) {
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

// Names compare as the page's parser compares them: ASCII letters without regard to case, nothing else folded.
QString asciiLower(const QString& text) {
    QString result = text;
    for (QChar& c : result) {
        if (c >= u'A' && c <= u'Z') {
            c = QChar(c.unicode() + (u'a' - u'A'));
        }
    }
    return result;
}

// A name we are willing to write back: plain letters, digits and the few marks that tag and attribute names
// use (namespaced SVG and Office names among them).
bool isWritableName(const QString& name, bool attribute) {
    if (name.isEmpty()) {
        return false;
    }
    const QChar first = name.at(0);
    if (!(isAsciiLetter(first) || (attribute && (first == u'_' || first == u':')))) {
        return false;
    }
    for (const QChar c : name) {
        if (!(isAsciiLetter(c) || isAsciiDigit(c) || c == u'-' || c == u'_' || c == u':' || c == u'.')) {
            return false;
        }
    }
    return true;
}

// Elements the page reads as text up to their own end tag; none of them belongs in the content.
const QSet<QString>& rawTextElements() {
    static const QSet<QString> names{
        QStringLiteral("script"),  QStringLiteral("style"),     QStringLiteral("xmp"),      QStringLiteral("iframe"),
        QStringLiteral("noembed"), QStringLiteral("noframes"),  QStringLiteral("noscript"), QStringLiteral("textarea"),
        QStringLiteral("title"),   QStringLiteral("plaintext"),
    };
    return names;
}

// Elements that go with everything inside them: embedded documents and programs, inert templates, and the SVG
// elements that change attributes later (animations) or pull in another document (use).
const QSet<QString>& droppedContainers() {
    static const QSet<QString> names{
        QStringLiteral("object"),
        QStringLiteral("applet"),
        QStringLiteral("template"),
        QStringLiteral("portal"),
        QStringLiteral("animate"),
        QStringLiteral("animatemotion"),
        QStringLiteral("animatetransform"),
        QStringLiteral("animatecolor"),
        QStringLiteral("set"),
        QStringLiteral("use"),
    };
    return names;
}

// Tags that go on their own; what they held, if anything, is checked like the rest.
const QSet<QString>& droppedTags() {
    static const QSet<QString> names{
        QStringLiteral("embed"), QStringLiteral("param"), QStringLiteral("base"),     QStringLiteral("meta"),
        QStringLiteral("link"),  QStringLiteral("frame"), QStringLiteral("frameset"), QStringLiteral("bgsound"),
        QStringLiteral("html"),  QStringLiteral("head"),  QStringLiteral("body"),
    };
    return names;
}

struct Attribute {
    QString name;
    QString value; // references decoded
};

struct Tag {
    QString name;
    bool end = false;
    bool selfClosing = false;
    QList<Attribute> attributes;
};

// Reads the tag whose "<" stands at the position, the way the page's parser splits a tag into name and
// attributes. Answers the position after its ">", or -1 when the text ends inside the tag.
qsizetype readTag(const QString& in, qsizetype p, Tag& tag) {
    const qsizetype n = in.size();
    tag.end = in.at(p + 1) == u'/';
    p += tag.end ? 2 : 1;
    const qsizetype nameStart = p;
    while (p < n && !isSpace(in.at(p)) && in.at(p) != u'/' && in.at(p) != u'>') {
        ++p;
    }
    tag.name = asciiLower(in.mid(nameStart, p - nameStart));
    for (;;) {
        while (p < n && (isSpace(in.at(p)) || in.at(p) == u'/')) {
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
        while (p < n && !isSpace(in.at(p)) && in.at(p) != u'/' && in.at(p) != u'>' && in.at(p) != u'=') {
            ++p;
        }
        Attribute attribute{asciiLower(in.mid(attributeStart, p - attributeStart)), QString()};
        while (p < n && isSpace(in.at(p))) {
            ++p;
        }
        if (p < n && in.at(p) == u'=') {
            ++p;
            while (p < n && isSpace(in.at(p))) {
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
                while (p < n && !isSpace(in.at(p)) && in.at(p) != u'>') {
                    ++p;
                }
                attribute.value = in.mid(valueStart, p - valueStart);
            }
            attribute.value = DecodeReferences(attribute.value);
        }
        tag.attributes.append(attribute);
    }
}

// Where the text of a raw-text element ends: the start of its end tag, or the end of the text.
qsizetype rawTextEnd(const QString& in, qsizetype p, const QString& name) {
    const QString closing = QStringLiteral("</") + name;
    for (;;) {
        p = in.indexOf(closing, p, Qt::CaseInsensitive);
        if (p < 0) {
            return in.size();
        }
        const qsizetype after = p + closing.size();
        if (after >= in.size() || isSpace(in.at(after)) || in.at(after) == u'/' || in.at(after) == u'>') {
            return p;
        }
        p = after;
    }
}

// The start of an address as the page's address parser reads it: tabs and line breaks dropped anywhere, control
// characters and spaces in front dropped, letters in lower case (a scheme is read without regard to case).
QString addressStart(const QString& value) {
    QString compact;
    for (const QChar c : value) {
        if (c == u'\t' || c == u'\n' || c == u'\r') {
            continue;
        }
        if (compact.isEmpty() && c.unicode() <= 0x20) {
            continue;
        }
        compact += c;
        if (compact.size() > 16) {
            break;
        }
    }
    return asciiLower(compact);
}

// The schemes of addresses the page would run rather than load.
QStringList scriptSchemes() {
    return {QStringLiteral("javascript"), QStringLiteral("vbscript")};
}

bool hasScheme(const QString& value, const QStringList& schemes) {
    const QString start = addressStart(value);
    return std::any_of(schemes.cbegin(), schemes.cend(),
                       [&](const QString& scheme) { return start.startsWith(scheme + QLatin1Char(':')); });
}

// A frame stays only when it shows a page from the web, as the editor's video frames do. Any other address
// (data:, blob:, javascript:, a file beside the editor's own page, none at all) would run its document with the
// page's rights or an opaque origin of its own, and a srcdoc document takes the place of any address.
bool isKeptFrame(const Tag& tag) {
    const Attribute* address = nullptr;
    for (const Attribute& attribute : tag.attributes) {
        if (attribute.name == QLatin1String("srcdoc")) {
            return false;
        }
        if (!address && attribute.name == QLatin1String("src")) {
            address = &attribute;
        }
    }
    if (!address) {
        return false;
    }
    const QString start = addressStart(address->value);
    return start.startsWith(QLatin1String("http:")) || start.startsWith(QLatin1String("https:"));
}

// A link's address, in HTML or in a namespace (xlink:href).
bool isLinkAddress(const QString& name) {
    return name == QLatin1String("href") || name.endsWith(QLatin1String(":href"));
}

bool isKeptAttribute(const Attribute& attribute) {
    return isWritableName(attribute.name, true) && !attribute.name.startsWith(QLatin1String("on")) &&
           !hasScheme(attribute.value, isLinkAddress(attribute.name) ? RefusedLinkSchemes() : scriptSchemes());
}

QString escapeText(QStringView text) {
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        if (c == u'<') {
            result += QLatin1String("&lt;");
        } else if (c == u'>') {
            result += QLatin1String("&gt;");
        } else {
            result += c;
        }
    }
    return result;
}

// Line breaks as references, so that the paste's line-break handling leaves attribute values alone.
QString escapeAttribute(const QString& value) {
    QString result;
    result.reserve(value.size());
    for (const QChar c : value) {
        switch (c.unicode()) {
        case u'&':
            result += QLatin1String("&amp;");
            break;
        case u'"':
            result += QLatin1String("&quot;");
            break;
        case u'<':
            result += QLatin1String("&lt;");
            break;
        case u'>':
            result += QLatin1String("&gt;");
            break;
        case u'\n':
            result += QLatin1String("&#10;");
            break;
        case u'\r':
            result += QLatin1String("&#13;");
            break;
        default:
            result += c;
        }
    }
    return result;
}

QString writeTag(const Tag& tag) {
    if (tag.end) {
        return QStringLiteral("</") + tag.name + QLatin1Char('>');
    }
    QString result = QLatin1Char('<') + tag.name;
    QSet<QString> written;
    for (const Attribute& attribute : tag.attributes) {
        // The page keeps the first of two attributes of the same name; so do we, having checked that one.
        if (written.contains(attribute.name)) {
            continue;
        }
        written.insert(attribute.name);
        if (isKeptAttribute(attribute)) {
            result += QLatin1Char(' ') + attribute.name + QStringLiteral("=\"") + escapeAttribute(attribute.value) +
                      QLatin1Char('"');
        }
    }
    // Self-closing matters inside SVG, where it ends the element.
    return result + (tag.selfClosing ? QStringLiteral(" />") : QStringLiteral(">"));
}

const QHash<QString, QString>& namedReferences() {
    static const QHash<QString, QString> table = [] {
        QHash<QString, QString> result;
        for (const ZiziruduHTMLExporter::EntityPair& pair : ZiziruduHTMLExporter::EntityPairs()) {
            const QString name = pair.Entity.mid(1, pair.Entity.size() - 2);
            if (!result.contains(name)) {
                result.insert(name, pair.Character);
            }
        }
        // The table writes the encoder's double-space rule; as a reference it is the non-breaking space.
        result.insert(QStringLiteral("nbsp"), QString(QChar(0x00A0)));
        return result;
    }();
    return table;
}

void appendCodePoint(QString& out, quint32 value) {
    if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        out += QChar(0xFFFD);
        return;
    }
    const char32_t c = value;
    out += QString::fromUcs4(&c, 1);
}

} // namespace

QStringList RefusedLinkSchemes() {
    // A data: document runs its own script when the link is followed.
    return scriptSchemes() << QStringLiteral("data");
}

QString DecodeReferences(const QString& text) {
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
            while (j < n && (hex ? hexValue(text.at(j)) >= 0 : isAsciiDigit(text.at(j)))) {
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
            while (j < n && (isAsciiLetter(text.at(j)) || isAsciiDigit(text.at(j)))) {
                ++j;
            }
            if (j < n && j > i + 1 && text.at(j) == u';') {
                const auto found = namedReferences().constFind(text.mid(i + 1, j - i - 1));
                if (found != namedReferences().constEnd()) {
                    out += *found;
                    i = j + 1;
                    continue;
                }
            }
        }
        out += text.at(i++);
    }
    return out;
}

QString Sanitize(const QString& html) {
    const qsizetype n = html.size();
    QString out;
    out.reserve(n);
    QString dropping; // the container being left out, with how deep we are inside it
    int dropDepth = 0;
    qsizetype i = 0;
    while (i < n) {
        if (html.at(i) != u'<') {
            qsizetype next = html.indexOf(u'<', i);
            next = next < 0 ? n : next;
            if (dropDepth == 0) {
                out += escapeText(QStringView(html).mid(i, next - i));
            }
            i = next;
            continue;
        }
        const QChar after = i + 1 < n ? html.at(i + 1) : QChar();
        if (QStringView(html).mid(i, 4) == QLatin1String("<!--")) {
            const qsizetype end = html.indexOf(QLatin1String("-->"), i + 4);
            i = end < 0 ? n : end + 3;
            continue;
        }
        const bool endTagStart = after == u'/' && i + 2 < n && isAsciiLetter(html.at(i + 2));
        if (after == u'!' || after == u'?' || (after == u'/' && !endTagStart)) {
            // Doctypes, processing instructions, CDATA and broken end tags read as comments up to the next ">".
            const qsizetype end = html.indexOf(u'>', i + 1);
            i = end < 0 ? n : end + 1;
            continue;
        }
        if (!isAsciiLetter(after) && !endTagStart) {
            if (dropDepth == 0) {
                out += QLatin1String("&lt;");
            }
            ++i;
            continue;
        }
        Tag tag;
        const qsizetype tagEnd = readTag(html, i, tag);
        if (tagEnd < 0) {
            break; // the text ends inside a tag, which the page would drop as well
        }
        i = tagEnd;
        if (rawTextElements().contains(tag.name)) {
            if (!tag.end) {
                i = rawTextEnd(html, i, tag.name);
                // What a frame holds is never shown; the frame itself is closed right away.
                if (tag.name == QLatin1String("iframe") && dropDepth == 0 && isKeptFrame(tag)) {
                    tag.selfClosing = false;
                    out += writeTag(tag) + QStringLiteral("</iframe>");
                }
            }
            continue;
        }
        if (dropDepth > 0) {
            if (tag.name == dropping && !tag.selfClosing) {
                dropDepth += tag.end ? -1 : 1;
            }
            continue;
        }
        if (droppedContainers().contains(tag.name)) {
            if (!tag.end && !tag.selfClosing) {
                dropping = tag.name;
                dropDepth = 1;
            }
            continue;
        }
        if (droppedTags().contains(tag.name) || !isWritableName(tag.name, false)) {
            continue;
        }
        out += writeTag(tag);
    }
    return out;
}

QString PlainText(const QString& html) {
    QString text = DecodeReferences(ZiziruduHTMLExporter::StripTags(html));
    text.replace(QChar(0x00A0), QLatin1Char(' '));
    return text;
}

} // namespace ZiziruduClipboardHTML
