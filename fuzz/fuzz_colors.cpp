// Fuzz target for the texts that arrive from a page: colour texts, and the entity encoder and tag stripper.
// Built by the fuzz project (see tools/fuzz.sh) from ZiziruduColors.cpp, ZiziruduHTMLExporter.cpp and the reader.
#include "ZiziruduColors.h"
#include "ZiziruduHTMLExporter.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));

    for (const QColor& color : {ZiziruduColors::FromHex(text), ZiziruduColors::FromRGBAString(text)}) {
        if (!color.isValid() || ZiziruduColors::FromHex(ZiziruduColors::toHex8(color)) != color) {
            std::abort();
        }
    }

    const QString encoded = ZiziruduHTMLExporter::HTMLEntityEncode(text);
    for (QChar c : encoded) {
        if (c.unicode() > 126) {
            std::abort();
        }
    }
    if (ZiziruduHTMLExporter::HTMLEntityEncode(encoded) != encoded) {
        std::abort();
    }
    ZiziruduHTMLExporter::HTMLEntityEncodeSkipTags(text);

    // Any text escaped for a page reads back as itself, and as the text of a paragraph.
    const QString escaped = ZiziruduHTMLExporter::Escape(text);
    if (ZiziruduHTMLExporter::StripTags(escaped) != text ||
        ZiziruduHTMLExporter::StripTags(QStringLiteral("<p title=\"") + escaped + QStringLiteral("\">") + escaped +
                                        QStringLiteral("</p>")) != text) {
        std::abort();
    }
    (void)ZiziruduHTMLExporter::StripTags(text);
    return 0;
}
