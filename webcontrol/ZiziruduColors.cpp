#include "ZiziruduColors.h"

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace ZiziruduColors {

namespace {

const QColor kOpaqueBlack(0, 0, 0);

// Out-of-range values are brought to the nearest end, never wrapped.
int clampByte(double value) {
    return int(std::clamp(std::trunc(value), 0.0, 255.0));
}

QColor fromRGBT(int red, int green, int blue, int transparency) {
    return QColor(red, green, blue, 255 - transparency);
}

// Two characters read as one base-16 number; a pair that is no number gives 0.
int hexPair(const QList<uint>& digits, qsizetype first, qsizetype second) {
    const char32_t pair[2] = {digits.at(first), digits.at(second)};
    bool ok = false;
    const int value = QString::fromUcs4(pair, 2).toInt(&ok, 16);
    return ok ? clampByte(value) : 0;
}

// The number at the start of the text, as a text-to-number conversion reads it: "17.5" gives 17, "50%" 50,
// and text that starts with no number gives 0.
double leadingNumber(const QString& text, const QRegularExpression& pattern) {
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch()) {
        return 0;
    }
    bool ok = false;
    const double value = QLocale::c().toDouble(match.captured(1), &ok);
    // Too many digits give an infinity, which clamping turns into the nearest end.
    return (ok || std::isinf(value)) ? value : 0;
}

double leadingInteger(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral("^([+-]?[0-9]+)"));
    return leadingNumber(text, pattern);
}

// Blanks before the number are allowed: the page writes "rgba(1, 2, 3, 0.5)".
double leadingReal(const QString& text) {
    static const QRegularExpression pattern(
        QStringLiteral("^\\s*([+-]?(?:[0-9]+(?:\\.[0-9]*)?|\\.[0-9]+)(?:[eE][+-]?[0-9]+)?)"));
    return leadingNumber(text, pattern);
}

QString hexByte(int value) {
    return QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')).toUpper();
}

} // namespace

QColor FromHex(const QString& text) {
    QString digits = text;
    digits.remove(QLatin1Char('#'));
    const QList<uint> characters = digits.toUcs4();
    switch (characters.size()) {
    case 3:
        return fromRGBT(hexPair(characters, 0, 0), hexPair(characters, 1, 1), hexPair(characters, 2, 2), 0);
    case 6:
        return fromRGBT(hexPair(characters, 0, 1), hexPair(characters, 2, 3), hexPair(characters, 4, 5), 0);
    case 8:
        return fromRGBT(hexPair(characters, 0, 1), hexPair(characters, 2, 3), hexPair(characters, 4, 5),
                        hexPair(characters, 6, 7));
    default:
        return kOpaqueBlack;
    }
}

QColor FromRGBAString(const QString& text) {
    const qsizetype open = text.indexOf(QLatin1Char('('));
    const qsizetype close = text.indexOf(QLatin1Char(')'));
    // A bracket that is the very first character does not count.
    if (open <= 0 && close <= 0) {
        return kOpaqueBlack;
    }
    QString inner;
    if (open >= 0) {
        qsizetype end = open + 1;
        while (end < text.size() && text.at(end) != QLatin1Char('(') && text.at(end) != QLatin1Char(')')) {
            ++end;
        }
        inner = text.mid(open + 1, end - open - 1);
    }
    const QStringList parts = inner.split(QLatin1Char(','));
    if (parts.size() < 3) {
        return kOpaqueBlack;
    }
    const int red = clampByte(leadingInteger(parts.at(0).trimmed()));
    const int green = clampByte(leadingInteger(parts.at(1).trimmed()));
    const int blue = clampByte(leadingInteger(parts.at(2).trimmed()));
    int transparency = 0;
    if (parts.size() >= 4) {
        // An opacity above 1 or below 0 ends at opaque or clear.
        transparency = clampByte(255.0 - 255.0 * leadingReal(parts.at(3)));
    }
    return fromRGBT(red, green, blue, transparency);
}

QString toHex(const QColor& color) {
    if (color.alpha() != 255) {
        return toHex8(color);
    }
    return QLatin1Char('#') + hexByte(color.red()) + hexByte(color.green()) + hexByte(color.blue());
}

QString toHex8(const QColor& color) {
    return QLatin1Char('#') + hexByte(color.red()) + hexByte(color.green()) + hexByte(color.blue()) +
           hexByte(255 - color.alpha());
}

QString toRGBAStringWeb(const QColor& color) {
    // QString::number ignores the locale: the point stays a point.
    return QStringLiteral("rgba(%1,%2,%3,%4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(QString::number(color.alpha() / 255.0, 'f', 2));
}

} // namespace ZiziruduColors
