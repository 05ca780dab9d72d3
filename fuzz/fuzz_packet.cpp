// Any packet text parses into a packet, a JSON error or an invalid packet; a parsed one writes back as JSON.
#include "ZiziruduPacket.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const ZiziruduPacket packet = ZiziruduPacket::Parse(text);
    if (packet.status == ZiziruduPacket::Status::Ok) {
        const QString compact = ZiziruduPacket::Compact(packet.content);
        if (ZiziruduPacket::Parse(QStringLiteral("{\"name\":\"x\",\"content\":") + compact + QStringLiteral("}"))
                .status != ZiziruduPacket::Status::Ok) {
            std::abort();
        }
    }
    return 0;
}
