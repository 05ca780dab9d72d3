#include "ZiziruduClipboardHTML.h"

#include "ZiziruduHTMLExporter.h"
#include "ZiziruduHTMLReader.h"

#include <QHash>
#include <QList>
#include <QSet>

#include <algorithm>

namespace ZiziruduClipboardHTML {

namespace {

using Attribute = ZiziruduHTMLReader::TagAttribute;
using Tag = ZiziruduHTMLReader::Tag;

// A name we are willing to write back: plain letters, digits and the few marks that tag and attribute names
// use (namespaced SVG and Office names among them).
bool isWritableName(const QString& name, bool attribute) {
    if (name.isEmpty()) {
        return false;
    }
    const QChar first = name.at(0);
    if (!(ZiziruduHTMLReader::IsAsciiLetter(first) || (attribute && (first == u'_' || first == u':')))) {
        return false;
    }
    for (const QChar c : name) {
        if (!(ZiziruduHTMLReader::IsAsciiLetter(c) || ZiziruduHTMLReader::IsAsciiDigit(c) || c == u'-' || c == u'_' ||
              c == u':' || c == u'.')) {
            return false;
        }
    }
    return true;
}

// Elements that go with everything inside them: embedded documents and programs, inert templates, and the SVG
// elements that change attributes later (animations) or pull in another document (use).
bool isDroppedContainer(const QString& name) {
    static constexpr QLatin1StringView names[] = {
        QLatin1StringView("object"),
        QLatin1StringView("applet"),
        QLatin1StringView("template"),
        QLatin1StringView("portal"),
        QLatin1StringView("animate"),
        QLatin1StringView("animatemotion"),
        QLatin1StringView("animatetransform"),
        QLatin1StringView("animatecolor"),
        QLatin1StringView("set"),
        QLatin1StringView("use"),
    };
    return ZiziruduHTMLReader::IsOneOf(name, names);
}

// Tags that go on their own; what they held, if anything, is checked like the rest.
bool isDroppedTag(const QString& name) {
    static constexpr QLatin1StringView names[] = {
        QLatin1StringView("embed"),    QLatin1StringView("param"),   QLatin1StringView("base"),
        QLatin1StringView("meta"),     QLatin1StringView("link"),    QLatin1StringView("frame"),
        QLatin1StringView("frameset"), QLatin1StringView("bgsound"), QLatin1StringView("html"),
        QLatin1StringView("head"),     QLatin1StringView("body"),
    };
    return ZiziruduHTMLReader::IsOneOf(name, names);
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
    return ZiziruduHTMLReader::AsciiLower(compact);
}

// The schemes of addresses the page would run rather than load.
const QStringList& scriptSchemes() {
    static const QStringList schemes{QStringLiteral("javascript"), QStringLiteral("vbscript")};
    return schemes;
}

// The schemes a link may not have (see RefusedLinkSchemes), made once: every link of a body is checked.
const QStringList& refusedLinkSchemes() {
    static const QStringList schemes = scriptSchemes() + QStringList{QStringLiteral("data")};
    return schemes;
}

bool hasScheme(const QString& value, const QStringList& schemes) {
    const QString start = addressStart(value);
    return std::any_of(schemes.cbegin(), schemes.cend(), [&](const QString& scheme) {
        return start.size() > scheme.size() && start.startsWith(scheme) && start.at(scheme.size()) == u':';
    });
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
    return address && hasScheme(address->value, {QStringLiteral("http"), QStringLiteral("https")});
}

// A link's address, in HTML or in a namespace (xlink:href).
bool isLinkAddress(const QString& name) {
    return name == QLatin1String("href") || name.endsWith(QLatin1String(":href"));
}

bool isKeptAttribute(const Attribute& attribute) {
    return isWritableName(attribute.name, true) && !attribute.name.startsWith(QLatin1String("on")) &&
           !hasScheme(attribute.value, isLinkAddress(attribute.name) ? refusedLinkSchemes() : scriptSchemes());
}

QString escapeText(QStringView text) {
    // Most text holds neither bracket.
    if (!text.contains(u'<') && !text.contains(u'>')) {
        return text.toString();
    }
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
    return ZiziruduHTMLExporter::Escape(value)
        .replace(u'\n', QLatin1String("&#10;"))
        .replace(u'\r', QLatin1String("&#13;"));
}

// The text of a raw-text element that shows it, as a preformatted block of escaped text, so that nothing in it
// becomes a tag; nothing for the other raw-text elements, whose text is never shown.
QString shownText(const QString& name, const QString& raw) {
    const QString text = ZiziruduHTMLReader::ShownRawText(name, raw);
    if (text.isEmpty()) {
        return QString();
    }
    // A line end right after a preformatted block's start tag stands for nothing, so the text's own first one stays.
    return QStringLiteral("<pre>\n") + ZiziruduHTMLExporter::Escape(text) + QStringLiteral("</pre>");
}

QString writeTag(const Tag& tag) {
    if (tag.end) {
        return QStringLiteral("</") + tag.name + QLatin1Char('>');
    }
    QString result = QLatin1Char('<') + tag.name;
    // The page keeps the first of two attributes of the same name; so do we, having checked that one. A tag's few
    // names are compared one by one (hashing them cost more than the rest of the tag), many by hash.
    const qsizetype count = tag.attributes.size();
    constexpr qsizetype FewAttributes = 16;
    QSet<QString> written;
    for (qsizetype a = 0; a < count; ++a) {
        const Attribute& attribute = tag.attributes.at(a);
        const bool repeated =
            count <= FewAttributes
                ? std::any_of(tag.attributes.cbegin(), tag.attributes.cbegin() + a,
                              [&](const Attribute& earlier) { return earlier.name == attribute.name; })
                : written.contains(attribute.name);
        if (repeated) {
            continue;
        }
        if (count > FewAttributes) {
            written.insert(attribute.name);
        }
        if (isKeptAttribute(attribute)) {
            result += QLatin1Char(' ') + attribute.name + QStringLiteral("=\"") + escapeAttribute(attribute.value) +
                      QLatin1Char('"');
        }
    }
    // Self-closing matters inside SVG, where it ends the element.
    return result + (tag.selfClosing ? QStringLiteral(" />") : QStringLiteral(">"));
}

} // namespace

QStringList RefusedLinkSchemes() {
    // A data: document runs its own script when the link is followed.
    return refusedLinkSchemes();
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
        if (const qsizetype end = ZiziruduHTMLReader::CommentEnd(html, i); end >= 0) {
            // Comments, doctypes, processing instructions, CDATA and broken end tags go.
            i = end;
            continue;
        }
        if (!ZiziruduHTMLReader::IsTagStart(html, i)) {
            if (dropDepth == 0) {
                out += QLatin1String("&lt;");
            }
            ++i;
            continue;
        }
        Tag tag;
        const qsizetype tagEnd = ZiziruduHTMLReader::ReadTag(html, i, tag);
        if (tagEnd < 0) {
            break; // the text ends inside a tag, which the page would drop as well
        }
        i = tagEnd;
        if (ZiziruduHTMLReader::IsRawTextElement(tag.name)) {
            if (!tag.end) {
                const qsizetype textEnd = ZiziruduHTMLReader::RawTextEnd(html, i, tag.name);
                const qsizetype stop = textEnd < 0 ? n : textEnd;
                if (dropDepth == 0) {
                    out += shownText(tag.name, html.mid(i, stop - i));
                }
                i = stop;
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
        if (isDroppedContainer(tag.name)) {
            if (!tag.end && !tag.selfClosing) {
                dropping = tag.name;
                dropDepth = 1;
            }
            continue;
        }
        if (isDroppedTag(tag.name) || !isWritableName(tag.name, false)) {
            continue;
        }
        out += writeTag(tag);
    }
    return out;
}

QString PlainText(const QString& html) {
    QString text = ZiziruduHTMLExporter::StripTags(html);
    text.replace(QChar(0x00A0), QLatin1Char(' '));
    return text;
}

} // namespace ZiziruduClipboardHTML
