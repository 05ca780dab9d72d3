#include "ZiziruduEditorEntry.h"

#include "ZiziruduClipboardHTML.h"
#include "ZiziruduDesktopControl.h"
#include "ZiziruduPageTexts.h"

#include <QRegularExpression>

namespace ZiziruduEditorEntry {

namespace {

// The script library drops every line end of the HTML it is given, so words on either side of one would run
// together and a preformatted block would lose its lines. A line end becomes the white space it stands for: a
// line break inside a preformatted block (where one right after the opening tag stands for nothing), a blank
// elsewhere, except right after a line break, where it stands for nothing either (the code view writes one there).
QString keepLineEnds(const QString& html) {
    if (!html.contains(QLatin1Char('\n')) && !html.contains(QLatin1Char('\r'))) {
        return html;
    }
    static const QRegularExpression preformatted(QStringLiteral("(<pre\\b[^>]*>)(?:\r\n|\r|\n)?(.*?)(</pre\\s*>)"),
                                                 QRegularExpression::CaseInsensitiveOption |
                                                     QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    static const QRegularExpression afterBreak(QStringLiteral("(<br\\b[^>]*>)(?:\r\n|\r|\n)"),
                                               QRegularExpression::CaseInsensitiveOption);
    const auto outside = [](QString text) {
        return text.replace(afterBreak, QStringLiteral("\\1")).replace(lineEnd, QStringLiteral(" "));
    };
    QString result;
    result.reserve(html.size());
    qsizetype position = 0;
    for (const QRegularExpressionMatch& block : preformatted.globalMatch(html)) {
        result += outside(html.mid(position, block.capturedStart() - position));
        result += block.captured(1) + block.captured(2).replace(lineEnd, QStringLiteral("<br>")) + block.captured(3);
        position = block.capturedEnd();
    }
    return result + outside(html.mid(position));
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
    QString script = ZiziruduPageTexts::ResourceText(QStringLiteral(":/richeditor/page/contentEntry.js"));
    // The file's closing line end is not part of the plug-in's line.
    script.chop(1);
    script.replace(QStringLiteral("%REFUSED%"), ZiziruduDesktopControl::EscapeString(RefusedPictureMessage()));
    QStringList schemes;
    for (const QString& scheme : ZiziruduClipboardHTML::RefusedLinkSchemes()) {
        schemes << QLatin1Char('\'') + ZiziruduDesktopControl::EscapeString(scheme) + QLatin1Char('\'');
    }
    script.replace(QStringLiteral("/*%LINKSCHEMES%*/"), schemes.join(QLatin1Char(',')));
    script.replace(QStringLiteral("%LINKREFUSED%"), ZiziruduDesktopControl::EscapeString(RefusedLinkMessage()));
    return {script};
}

} // namespace ZiziruduEditorEntry
