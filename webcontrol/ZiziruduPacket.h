#pragma once

#include <QString>

#include <nlohmann/json.hpp>

// A page-to-host packet: {"name" : ...,"content" : ...} as the page writes it.
struct ZiziruduPacket {
    enum class Status { Ok, NotJson, Invalid };

    Status status = Status::Invalid;
    QString name;                   // as received, in its own letter case
    nlohmann::ordered_json content; // null when the packet carried none

    static ZiziruduPacket Parse(const QString& text);

    // Compact JSON text of a value, keys in the order they came.
    static QString Compact(const nlohmann::ordered_json& value);
};
