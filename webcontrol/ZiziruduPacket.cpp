#include "ZiziruduPacket.h"

ZiziruduPacket ZiziruduPacket::Parse(const QString& text) {
    ZiziruduPacket packet;
    nlohmann::ordered_json parsed;
    try {
        parsed = nlohmann::ordered_json::parse(text.toStdString());
    } catch (const nlohmann::ordered_json::exception&) {
        // Not only syntax errors: a number out of range ("1E400") fails too, and no page text may escape here.
        packet.status = Status::NotJson;
        return packet;
    }
    if (!parsed.is_object() || !parsed.contains("name") || !parsed.contains("content")) {
        packet.status = Status::Invalid;
        return packet;
    }
    const nlohmann::ordered_json& name = parsed["name"];
    packet.name = name.is_string() ? QString::fromStdString(name.get<std::string>()) : Compact(name);
    packet.content = std::move(parsed["content"]);
    packet.status = Status::Ok;
    return packet;
}

QString ZiziruduPacket::Compact(const nlohmann::ordered_json& value) {
    return QString::fromStdString(value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}
