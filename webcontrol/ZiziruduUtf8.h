#pragma once

#include <QByteArray>
#include <QLatin1String>
#include <QString>
#include <QStringDecoder>

// The hosting pages embed script libraries of megabytes, read from the resources as UTF-8: they go into the page
// text without a second copy on the way.
namespace ZiziruduUtf8 {

// Appends UTF-8 text to a string, decoded in place; reserve the room beforehand to keep it to one allocation.
inline void Append(QString& text, QByteArrayView utf8) {
    const qsizetype start = text.size();
    // UTF-16 never needs more units than UTF-8 has bytes.
    text.resize(start + utf8.size());
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    const QChar* end = decoder.appendToBuffer(text.data() + start, utf8);
    text.truncate(end - text.constData());
}

inline void AppendPiece(QString& text, const QByteArray& utf8) {
    Append(text, utf8);
}
inline void AppendPiece(QString& text, const QString& piece) {
    text += piece;
}
inline void AppendPiece(QString& text, QLatin1String piece) {
    text += piece;
}

// The pieces joined in one allocation: a QByteArray piece is UTF-8, a QString or QLatin1String piece is text.
template <typename... Pieces> QString Join(const Pieces&... pieces) {
    QString text;
    text.reserve((qsizetype(0) + ... + pieces.size()));
    (AppendPiece(text, pieces), ...);
    return text;
}

} // namespace ZiziruduUtf8
