#include "ZiziruduEditorEntry.h"

#include "ZiziruduEditorEntryParts.h"

#include "ZiziruduClipboardHTML.h"
#include "ZiziruduDesktopControl.h"
#include "ZiziruduHTMLReader.h"
#include "ZiziruduPageTexts.h"

#include <algorithm>

namespace ZiziruduEditorEntry {

namespace {

// The line end at the position: its length, 0 when there is none.
qsizetype lineEndAt(const QString& html, qsizetype at) {
    if (html.at(at) == u'\n') {
        return 1;
    }
    if (html.at(at) == u'\r') {
        return at + 1 < html.size() && html.at(at + 1) == u'\n' ? 2 : 1;
    }
    return 0;
}

// The script library drops every line end of the HTML it is given, so words on either side of one would run
// together and a preformatted block would lose its lines. A line end becomes the white space it stands for: a
// line break inside a preformatted block (where one right after the opening tag stands for nothing), a blank
// elsewhere, except right after a line break, where it stands for nothing either (the code view writes one there).
QString keepLineEnds(const QString& html) {
    if (!html.contains(QLatin1Char('\n')) && !html.contains(QLatin1Char('\r'))) {
        return html;
    }
    // One pass over the tags as the page reads them; a line end's meaning depends only on the tag before it and on
    // whether a preformatted block is open.
    const qsizetype n = html.size();
    QString result;
    result.reserve(n);
    int preformatted = 0; // preformatted blocks open around the position
    qsizetype i = 0;
    while (i < n) {
        if (const qsizetype length = lineEndAt(html, i)) {
            result += preformatted > 0 ? QStringLiteral("<br>") : QStringLiteral(" ");
            i += length;
            continue;
        }
        if (html.at(i) != u'<' || !ZiziruduHTMLReader::IsTagStart(html, i)) {
            // Words go as they are, up to the next tag or line end.
            qsizetype end = i + 1;
            while (end < n && html.at(end) != u'<' && html.at(end) != u'\n' && html.at(end) != u'\r') {
                ++end;
            }
            result += QStringView(html).mid(i, end - i);
            i = end;
            continue;
        }
        ZiziruduHTMLReader::Tag tag;
        const qsizetype end = ZiziruduHTMLReader::ReadTag(html, i, tag);
        if (end < 0) {
            result += QStringView(html).mid(i);
            break;
        }
        result += QStringView(html).mid(i, end - i);
        i = end;
        bool skipLineEnd = false;
        if (tag.name == QLatin1String("pre")) {
            preformatted = tag.end ? std::max(0, preformatted - 1) : preformatted + 1;
            skipLineEnd = !tag.end;
        } else if (tag.name == QLatin1String("br")) {
            skipLineEnd = !tag.end && preformatted == 0;
        }
        if (skipLineEnd && i < n) {
            i += lineEndAt(html, i);
        }
    }
    return result;
}

} // namespace

QString Clean(const QString& html) {
    // The library's own clean-up keeps frames of any address (a data: or blob: frame runs its script) and links
    // whose javascript: address hides a tab, so what reaches the page has been through ours first.
    return keepLineEnds(ZiziruduClipboardHTML::Sanitize(html));
}

QString RefusedPictureMessage() {
    return QStringLiteral("This picture address cannot be used. Use a web address (http or https), a data:image "
                          "address or an address relative to the page.");
}

QString RefusedLinkMessage() {
    QStringList schemes = ZiziruduClipboardHTML::RefusedLinkSchemes();
    for (QString& scheme : schemes) {
        scheme += QLatin1Char(':');
    }
    const QString last = schemes.takeLast();
    return QStringLiteral("This link address cannot be used: a link may not be a %1 or %2 address.")
        .arg(schemes.join(QStringLiteral(", ")), last);
}

QStringList PluginLines() {
    // In the order of the one list of them (richeditor/CMakeLists.txt).
    QStringList schemes;
    for (const QString& scheme : ZiziruduClipboardHTML::RefusedLinkSchemes()) {
        schemes << QLatin1Char('\'') + ZiziruduDesktopControl::EscapeString(scheme) + QLatin1Char('\'');
    }
    QStringList lines;
    for (const char* file : PartFiles) {
        QString script = ZiziruduPageTexts::ResourceText(QStringLiteral(":/richeditor/page/") + QLatin1String(file));
        script.replace(QStringLiteral("%REFUSED%"), ZiziruduDesktopControl::EscapeString(RefusedPictureMessage()));
        script.replace(QStringLiteral("/*%LINKSCHEMES%*/"), schemes.join(QLatin1Char(',')));
        script.replace(QStringLiteral("%LINKREFUSED%"), ZiziruduDesktopControl::EscapeString(RefusedLinkMessage()));
        lines << script;
    }
    // The last file's closing line end is not part of the plug-in's line.
    lines.last().chop(1);
    return lines;
}

} // namespace ZiziruduEditorEntry
