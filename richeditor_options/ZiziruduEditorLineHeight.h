#pragma once

#include <QString>

#include <nlohmann/json.hpp>

// One choice of the line-height menu: a caption and a factor of the font size.
class ZiziruduEditorLineHeight {
public:
    ZiziruduEditorLineHeight(const QString& caption, double value) : Caption(caption), Value(value) {}

    // {"text": caption, "value": the factor as a JSON number}
    nlohmann::ordered_json toJSON() const;

    QString Caption;
    double Value = 1.0;
};
