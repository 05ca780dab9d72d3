#pragma once

#include <QString>

#include <nlohmann/json.hpp>

// How host values are written into page scripts and option values, whatever the system's locale.
namespace ZiziruduScriptValues {

// Pattern "#0": plain decimal digits, a leading minus for negative values.
QString formatInteger(qint64 value);

// Pattern "#0.0#": at least one digit before the point, one or two after it, rounded.
QString formatFraction(double value);

// The leading decimal number of a text, as a page answers it ("17.5px" gives 17.5); 0 when there is none.
double leadingNumber(const QString& text);

// A list value as the script library's options take it: a new item that stays an empty object ("{}") until its
// first element turns it into an array.
class JsonList {
public:
    void append(nlohmann::ordered_json element);
    nlohmann::ordered_json take() { return std::move(mValue); }

private:
    nlohmann::ordered_json mValue = nlohmann::ordered_json::object();
};

// Compact JSON text; invalid text in the host's strings is replaced rather than thrown on.
QString jsonText(const nlohmann::ordered_json& value);

} // namespace ZiziruduScriptValues
