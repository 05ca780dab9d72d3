// Reading any bytes of a page file never fails: bytes without NUL are always text, and give none.
#include "PageBytes.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    bool isText = false;
    const QString text = PageBytes::Decode(bytes, &isText);
    if (!bytes.contains('\0') && (!isText || text.contains(QChar(0)))) {
        std::abort();
    }
    return 0;
}
