/*
 * Formats and parses numbers independently of the locale, builds JSON lists, and writes compact
 * JSON text for page scripts.
 */
#include "ZiziruduScriptValues.h"

#include <QRegularExpression>

namespace ZiziruduScriptValues {

QString formatInteger(qint64 value) {
    return QString::number(value);
}

QString formatFraction(double value) {
    // QString::number always writes the C locale's point.
    QString text = QString::number(value, 'f', 2);
    // Drops at most one trailing zero: 1.50 gives 1.5, 2.00 gives 2.0, and 1.25 stays as it is.
    if (text.endsWith(QLatin1Char('0')) && text.contains(QLatin1Char('.'))) {
        text.chop(1);
    }
    // Small negative values round to "-0.00", which the chop above leaves as "-0.0".
    if (text == QLatin1String("-0.0")) {
        text = QStringLiteral("0.0");
    }
    return text;
}

double leadingNumber(const QString& text) {
    static const QRegularExpression number(QStringLiteral(R"(^\s*([+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?))"));
    const QRegularExpressionMatch match = number.match(text);
    if (!match.hasMatch()) {
        return 0.0;
    }
    // Only the matched prefix is converted; for example, "  -.5em" gives -0.5.
    return match.captured(1).toDouble();
}

void JsonList::append(nlohmann::ordered_json element) {
    if (!mValue.is_array()) {
        mValue = nlohmann::ordered_json::array();
    }
    mValue.push_back(std::move(element));
}

QString jsonText(const nlohmann::ordered_json& value) {
    // An indent of -1 means no line breaks, and false keeps non-ASCII characters as they are.
    return QString::fromStdString(value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

} // namespace ZiziruduScriptValues
