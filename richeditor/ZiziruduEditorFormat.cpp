/*
 * Reads and applies the selection's formatting by sending query and command scripts to the linked
 * editor's page through ExecuteJavaScriptSyncText and ExecuteJavaScript. Getters turn the page's
 * text answer into a value: "1" for the on/off styles, a word matched without regard to case for
 * alignment and block, colour text through colorOf, and numbers through ZiziruduScriptValues.
 * Every public method checks the back-link first, so the private ask, which dereferences mParent
 * without a check, is only reached while linked. No formatting is kept between calls.
 */
#include "ZiziruduEditorFormat.h"

#include "ZiziruduColors.h"
#include "ZiziruduEditor.h"
#include "ZiziruduEditorCompanionTexts.h"
#include "ZiziruduEditorFonts.h"
#include "ZiziruduScriptValues.h"

namespace Texts = ZiziruduEditorCompanionTexts;

namespace {

// Pairs each block kind with the tag the page names it by. Block and setBlock both search
// kBlockTags, so a kind added to the enum needs an entry here, or it reads and writes as a
// paragraph.
struct BlockTag {
    ZiziruduEditorFormat::Blocks block;
    const char* tag;
};

constexpr BlockTag kBlockTags[] = {
    {ZiziruduEditorFormat::Blocks::Paragraph, "p"},      {ZiziruduEditorFormat::Blocks::Blockquote, "blockquote"},
    {ZiziruduEditorFormat::Blocks::Preformatted, "pre"}, {ZiziruduEditorFormat::Blocks::Heading1, "h1"},
    {ZiziruduEditorFormat::Blocks::Heading2, "h2"},      {ZiziruduEditorFormat::Blocks::Heading3, "h3"},
    {ZiziruduEditorFormat::Blocks::Heading4, "h4"},      {ZiziruduEditorFormat::Blocks::Heading5, "h5"},
    {ZiziruduEditorFormat::Blocks::Heading6, "h6"},
};

bool equalsIgnoringCase(const QString& text, const char* word) {
    return text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

// A colour as the page writes it: rgb()/rgba() or #hex; anything else is the fallback.
QColor colorOf(const QString& answer, const QColor& fallback) {
    // Any answer whose first three letters are "rgb" without regard to case goes to the RGBA
    // parser, so "rgba(...)" and "RGB(1, 2, 3)" both do.
    if (answer.left(3).compare(QLatin1String("rgb"), Qt::CaseInsensitive) == 0) {
        return ZiziruduColors::FromRGBAString(answer);
    }
    if (answer.startsWith(QLatin1Char('#'))) {
        return ZiziruduColors::FromHex(answer);
    }
    // The empty answer of a failed query lands here too.
    return fallback;
}

const QColor kOpaqueWhite(255, 255, 255);
const QColor kOpaqueBlack(0, 0, 0);

} // namespace

// Gives the answer text, or "" when the page gives none. The back-link is dereferenced without a
// check, so callers must test mParent first.
QString ZiziruduEditorFormat::ask(const QString& script) {
    return mParent()->ExecuteJavaScriptSyncText(script).value_or(QString());
}

bool ZiziruduEditorFormat::queryCommandState(const QString& command) {
    if (!mParent()) {
        return false;
    }
    // Only the exact text "1" counts as on; "", "0" or any other answer counts as off.
    return ask(Texts::CommandStateQuery(command)) == QLatin1String("1");
}

void ZiziruduEditorFormat::setCommandState(const QString& command, bool value) {
    ZiziruduEditor* editor = mParent();
    // The page's command toggles, so it is sent only when the reported state differs.
    // setBold(true) on text that is already bold sends nothing, whereas an unconditional toggle
    // would unbold it.
    if (editor && queryCommandState(command) != value) {
        editor->ExecuteJavaScript(Texts::ExecCommandScript(command));
    }
}

bool ZiziruduEditorFormat::Bold() {
    return queryCommandState(QStringLiteral("bold"));
}

void ZiziruduEditorFormat::setBold(bool value) {
    setCommandState(QStringLiteral("bold"), value);
}

bool ZiziruduEditorFormat::Italic() {
    return queryCommandState(QStringLiteral("italic"));
}

void ZiziruduEditorFormat::setItalic(bool value) {
    setCommandState(QStringLiteral("italic"), value);
}

bool ZiziruduEditorFormat::Underline() {
    return queryCommandState(QStringLiteral("underline"));
}

void ZiziruduEditorFormat::setUnderline(bool value) {
    setCommandState(QStringLiteral("underline"), value);
}

bool ZiziruduEditorFormat::Strikethrough() {
    return queryCommandState(QStringLiteral("strikeThrough"));
}

void ZiziruduEditorFormat::setStrikethrough(bool value) {
    setCommandState(QStringLiteral("strikeThrough"), value);
}

bool ZiziruduEditorFormat::Subscript() {
    return queryCommandState(QStringLiteral("subscript"));
}

void ZiziruduEditorFormat::setSubscript(bool value) {
    setCommandState(QStringLiteral("subscript"), value);
}

bool ZiziruduEditorFormat::Superscript() {
    return queryCommandState(QStringLiteral("superscript"));
}

void ZiziruduEditorFormat::setSuperscript(bool value) {
    setCommandState(QStringLiteral("superscript"), value);
}

ZiziruduEditorFormat::Alignments ZiziruduEditorFormat::Alignment() {
    if (!mParent()) {
        return Alignments::Justify;
    }
    const QString answer = ask(Texts::AlignmentQuery());
    // Each word is compared whole, so an answer such as "start" or "" falls through to Justify.
    if (equalsIgnoringCase(answer, "left")) {
        return Alignments::Left;
    }
    if (equalsIgnoringCase(answer, "right")) {
        return Alignments::Right;
    }
    if (equalsIgnoringCase(answer, "center")) {
        return Alignments::Center;
    }
    return Alignments::Justify;
}

void ZiziruduEditorFormat::setAlignment(Alignments value) {
    ZiziruduEditor* editor = mParent();
    if (!editor) {
        return;
    }
    // Justify is the starting choice, so its case below leaves the command as it is.
    const char* command = "justifyFull";
    switch (value) {
    case Alignments::Left:
        command = "justifyLeft";
        break;
    case Alignments::Center:
        command = "justifyCenter";
        break;
    case Alignments::Right:
        command = "justifyRight";
        break;
    case Alignments::Justify:
        break;
    }
    editor->ExecuteJavaScript(Texts::ExecCommandScript(QLatin1String(command)));
}

ZiziruduEditorFormat::Blocks ZiziruduEditorFormat::Block() {
    if (!mParent()) {
        return Blocks::Paragraph;
    }
    const QString answer = ask(Texts::BlockQuery());
    // An answer of "H2" matches "h2" and gives Heading2; an unknown tag such as "div" gives
    // Paragraph.
    for (const BlockTag& entry : kBlockTags) {
        if (equalsIgnoringCase(answer, entry.tag)) {
            return entry.block;
        }
    }
    return Blocks::Paragraph;
}

void ZiziruduEditorFormat::setBlock(Blocks value) {
    ZiziruduEditor* editor = mParent();
    if (!editor) {
        return;
    }
    const char* tag = "p";
    // There is no break, so the loop visits every entry. Each kind has one entry, so the single
    // match is the tag that is sent; a kind without an entry keeps "p".
    for (const BlockTag& entry : kBlockTags) {
        if (entry.block == value) {
            tag = entry.tag;
        }
    }
    editor->ExecuteJavaScript(Texts::BlockScript(QLatin1String(tag)));
}

QColor ZiziruduEditorFormat::FontColor() {
    if (!mParent()) {
        // While unlinked the answer is opaque white, while a linked page's unreadable answer gives
        // opaque black below.
        return kOpaqueWhite;
    }
    return colorOf(ask(Texts::FontColorQuery()), kOpaqueBlack);
}

void ZiziruduEditorFormat::setFontColor(const QColor& value) {
    ZiziruduEditor* editor = mParent();
    if (!editor) {
        return;
    }
    // CSS reads the last pair of #RRGGBBAA as opacity, the inverse of our transparency byte: a colour that is
    // not opaque goes in the form whose opacity CSS reads as meant.
    const QString text = value.alpha() == 255 ? ZiziruduColors::toHex(value) : ZiziruduColors::toRGBAStringWeb(value);
    editor->ExecuteJavaScript(Texts::FontColorScript(text));
}

QColor ZiziruduEditorFormat::HighlightColor() {
    if (!mParent()) {
        return kOpaqueWhite;
    }
    // The fallback here is white, the usual background, where FontColor's fallback is black.
    return colorOf(ask(Texts::HighlightColorQuery()), kOpaqueWhite);
}

void ZiziruduEditorFormat::setHighlightColor(const QColor& value) {
    if (ZiziruduEditor* editor = mParent()) {
        editor->ExecuteJavaScript(Texts::HighlightColorScript(ZiziruduColors::toRGBAStringWeb(value)));
    }
}

QString ZiziruduEditorFormat::FontFace() {
    ZiziruduEditor* editor = mParent();
    if (!editor) {
        return QString();
    }
    QString face = ask(Texts::FontFaceQuery());
    // Quotes are dropped, so a family the page reports as "Times New Roman" in quotes comes back
    // as the bare name. An answer made only of quotes becomes empty and takes the default face.
    face.remove(QLatin1Char('"'));
    return face.isEmpty() ? editor->Fonts()->DefaultFace() : face;
}

void ZiziruduEditorFormat::setFontFace(const QString& value) {
    if (ZiziruduEditor* editor = mParent()) {
        // The name is escaped for the script's string literal before it goes into the script.
        editor->ExecuteJavaScript(Texts::FontFaceScript(ZiziruduDesktopControl::EscapeString(value)));
    }
}

qint64 ZiziruduEditorFormat::FontSize() {
    ZiziruduEditor* editor = mParent();
    if (!editor) {
        return 0;
    }
    // Takes the answer's leading number rounded to the nearest whole: "13.6px" gives 14. A result
    // of 0, which an empty or non-numeric answer also gives, means no size and takes the default.
    const qint64 size = qRound64(ZiziruduScriptValues::leadingNumber(ask(Texts::FontSizeQuery())));
    return size != 0 ? size : editor->Fonts()->DefaultSize();
}

void ZiziruduEditorFormat::setFontSize(qint64 pixels) {
    if (ZiziruduEditor* editor = mParent()) {
        // The pixel count is written as script text by formatInteger and sent as it is; no range
        // is checked here.
        editor->ExecuteJavaScript(Texts::FontSizeScript(ZiziruduScriptValues::formatInteger(pixels)));
    }
}

double ZiziruduEditorFormat::LineHeight() {
    ZiziruduEditor* editor = mParent();
    if (!editor) {
        return 1.0;
    }
    const QString answer = ask(Texts::LineHeightQuery());
    // An answer of "normal" counts as no number, as an unreadable one does, and both take the
    // default line height.
    const double pixels = equalsIgnoringCase(answer, "normal") ? 0.0 : ZiziruduScriptValues::leadingNumber(answer);
    if (pixels == 0.0) {
        return editor->Fonts()->DefaultLineHeight();
    }
    // The page answers in pixels, so the value is divided by the font size, which FontSize has
    // already defaulted: "24px" over a size of 16 gives 1.5.
    const qint64 size = FontSize();
    // A default size of 0 would divide by nothing; the default line height is the sound answer then.
    return size > 0 ? pixels / double(size) : editor->Fonts()->DefaultLineHeight();
}

void ZiziruduEditorFormat::setLineHeight(double value) {
    if (ZiziruduEditor* editor = mParent()) {
        // The multiple goes to the page as text written by formatFraction.
        editor->ExecuteJavaScript(Texts::LineHeightScript(ZiziruduScriptValues::formatFraction(value)));
    }
}
