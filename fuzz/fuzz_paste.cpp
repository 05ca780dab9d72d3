// Cleaning pasted HTML never fails, and what it leaves is already clean: cleaning it again changes nothing.
#include "ZiziruduClipboardHTML.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString html = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString clean = ZiziruduClipboardHTML::Sanitize(html);
    if (ZiziruduClipboardHTML::Sanitize(clean) != clean) {
        std::abort();
    }
    (void)ZiziruduClipboardHTML::PlainText(clean);
    return 0;
}
