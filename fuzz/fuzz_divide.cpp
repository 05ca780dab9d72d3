// Splitting any text into title, style sheet and body never fails, and every piece comes from the text.
#include "PageText.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const PageText::Parts parts = PageText::Divide(text);
    if (!text.contains(parts.body) || (parts.title && !text.contains(*parts.title)) ||
        (parts.styleSheet && !text.contains(*parts.styleSheet))) {
        std::abort();
    }
    return 0;
}
