#pragma once

#include <QByteArrayList>
#include <QString>
#include <QStringDecoder>

// The hosting pages embed script libraries of megabytes, read from the resources as UTF-8. The page file takes them
// as they are; these give the same pieces as text, for those who read a page's pieces.
namespace ZiziruduUtf8 {

// The parts, joined with nothing between them, as text; one allocation.
inline QString Text(const QByteArrayList& parts) {
    qsizetype bytes = 0;
    for (const QByteArray& part : parts) {
        bytes += part.size();
    }
    // UTF-16 never needs more units than UTF-8 has bytes.
    QString text(bytes, Qt::Uninitialized);
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    QChar* end = text.data();
    for (const QByteArray& part : parts) {
        end = decoder.appendToBuffer(end, part);
    }
    text.truncate(end - text.constData());
    return text;
}

} // namespace ZiziruduUtf8
