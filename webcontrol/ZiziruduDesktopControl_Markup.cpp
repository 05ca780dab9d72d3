// The control's text operations for page markup: file links, caption icons and header texts.
#include "ZiziruduDesktopControl.h"

#include "ZiziruduHTMLExporter.h"
#include "ZiziruduHTMLReader.h"

#include <QBuffer>

namespace {

// The file URL of an existing file, made safe for a single-quoted attribute; nothing otherwise.
std::optional<QString> fileUrlAttribute(const QFileInfo& file) {
    if (file.filePath().isEmpty() || !file.exists() || file.isDir()) {
        return std::nullopt;
    }
    QString url = QUrl::fromLocalFile(file.absoluteFilePath()).toString(QUrl::FullyEncoded);
    // A URL keeps "'" and "&" as they are; in the attribute they would end it or start a reference.
    url.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    url.replace(QLatin1Char('\''), QLatin1String("&#39;"));
    return url;
}

QString normaliseLineEnds(const QString& text) {
    QString result = text;
    result.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    result.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return result;
}

} // namespace

QString ZiziruduDesktopControl::AddCSSFile(const QFileInfo& file) {
    const std::optional<QString> url = fileUrlAttribute(file);
    return url ? QStringLiteral("<link rel='stylesheet' href='") + *url + QStringLiteral("'>") : QString();
}

QString ZiziruduDesktopControl::AddJSFile(const QFileInfo& file) {
    const std::optional<QString> url = fileUrlAttribute(file);
    return url ? QStringLiteral("<script src='") + *url + QStringLiteral("'></script>") : QString();
}

std::optional<QString> ZiziruduDesktopControl::ParseForIcon(const QString& caption, const QImage& picture, qint64 width,
                                                            qint64 height) {
    // The caption's tags as the page will read them (a ">" in a quoted value stays in its tag).
    QList<QPair<qsizetype, qsizetype>> tags;
    for (qsizetype at = 0; (at = caption.indexOf(u'<', at)) >= 0;) {
        ZiziruduHTMLReader::Tag read;
        const qsizetype end =
            ZiziruduHTMLReader::IsTagStart(caption, at) ? ZiziruduHTMLReader::ReadTag(caption, at, read) : -1;
        if (end < 0) {
            ++at;
            continue;
        }
        tags.append({at, end});
        at = end;
    }
    if (tags.isEmpty()) {
        // Plain captions stay as they are, not even encoded.
        return caption;
    }
    QString result;
    qsizetype position = 0;
    for (const auto& [start, end] : tags) {
        if (start > position) {
            result += ZiziruduHTMLExporter::HTMLEntityEncode(caption.mid(position, start - position));
        }
        const QString tag = caption.mid(start, end - start);
        if (tag.startsWith(QLatin1String("<fa"), Qt::CaseInsensitive)) {
            result += QStringLiteral("<i class='") + tag.mid(1, tag.size() - 2) + QStringLiteral("'></i>");
        } else if (tag.compare(QLatin1String("<icon>"), Qt::CaseInsensitive) == 0 && !picture.isNull()) {
            QByteArray png;
            QBuffer buffer(&png);
            if (!buffer.open(QIODevice::WriteOnly) || !picture.save(&buffer, "PNG") || png.isEmpty()) {
                return std::nullopt;
            }
            result += QStringLiteral("<img src='data:image/png;base64,") + QString::fromLatin1(png.toBase64()) +
                      QStringLiteral("' style='width:") + QString::number(width) + QStringLiteral("px;height:") +
                      QString::number(height) + QStringLiteral("px;'>");
        } else {
            result += tag;
        }
        position = end;
    }
    if (position < caption.size()) {
        result += ZiziruduHTMLExporter::HTMLEntityEncode(caption.mid(position));
    }
    return result;
}

QMap<QString, QString> ZiziruduDesktopControl::ParseHeaders(const QString& text) {
    QMap<QString, QString> headers;
    const QStringList lines = normaliseLineEnds(text).split(QLatin1Char('\n'));
    // The first line is never a header, whatever it holds.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString& line = lines.at(i);
        if (line.isEmpty()) {
            break;
        }
        const qsizetype colon = line.indexOf(QLatin1String(": "));
        if (colon < 0) {
            headers.insert(line, QString());
            continue;
        }
        const QString rest = line.mid(colon + 2);
        const qsizetype second = rest.indexOf(QLatin1String(": "));
        headers.insert(line.left(colon), second < 0 ? rest : rest.left(second));
    }
    return headers;
}

QString ZiziruduDesktopControl::ParseContent(const QString& text, const QString& unused) {
    Q_UNUSED(unused)
    const QStringList blocks = normaliseLineEnds(text).split(QLatin1String("\n\n"));
    return blocks.size() > 1 ? blocks.at(1) : QString();
}
