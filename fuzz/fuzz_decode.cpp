// Decoding any bytes of a page file never fails; text without NUL bytes is always taken as text.
#include "PageFile.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    bool isText = false;
    const QString text = PageFile::Decode(bytes, &isText);
    if (!bytes.contains('\0') && !isText) {
        std::abort();
    }
    (void)text;
    return 0;
}
