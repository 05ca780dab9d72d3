// Splitting any text into title, style sheet and body never fails and takes the body from the text; and a page
// assembled from any title, style sheet and body (the input's three pieces, split at its first two NUL bytes)
// splits back into the same three, trimmed at both ends, which assemble into the same page again.
#include "PageText.h"
#include "ZiziruduHTMLExporter.h"

#include <QStringList>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void mustHold(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "fuzz_divide: %s\n", what);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const PageText::Parts parts = PageText::Divide(text);
    mustHold(text.contains(parts.body), "the body is not from the text");

    const QStringList pieces = text.split(QChar(0));
    const QString title = pieces.value(0);
    const QString styleSheet = pieces.value(1);
    const QString body = pieces.mid(2).join(QChar(0));

    const QString written = ZiziruduHTMLExporter::StyleElementText(styleSheet);
    mustHold(!written.contains(QLatin1String("</style"), Qt::CaseInsensitive), "the style sheet can end its element");
    mustHold(ZiziruduHTMLExporter::StyleElementSource(written) == styleSheet, "the style sheet does not come back");

    const QString page = PageText::Assemble(title, styleSheet, body);
    const PageText::Parts back = PageText::Divide(page);
    mustHold(back.title && *back.title == PageText::Trim(title), "the title does not come back");
    mustHold(back.styleSheet && *back.styleSheet == PageText::Trim(styleSheet), "the style sheet is not the same");
    mustHold(back.body == PageText::Trim(body), "the body does not come back");
    mustHold(PageText::Assemble(*back.title, *back.styleSheet, back.body) == page, "the page saved again differs");
    return 0;
}
