#include "ZiziruduHTMLExporter.h"

#include "ZiziruduHTMLReader.h"

#include <QHash>

namespace ZiziruduHTMLExporter {

namespace {

struct EntityRow {
    char32_t first;
    char32_t second; // 0 when the row holds one code point
    const char* name;
};

// "&" (row 0) and the plain space (the last row) are in the table but never applied: every "&" stays, and
// spaces follow the double-space rule. The row "u" + U+0308 spells the decomposed form of U+00FC.
// HTML 4.01 names left out on purpose: shy, middot, ensp, emsp, thinsp, zwnj, zwj, lrm, rlm, frasl, image,
// weierp, real, alefsym, lang, rang; their characters get decimal references.
constexpr EntityRow kRows[] = {
    {0x0026, 0, "amp"},       {0x003C, 0, "lt"},      {0x003E, 0, "gt"},      {0x0022, 0, "quot"},
    {0x0027, 0, "apos"},      {0x00A9, 0, "copy"},    {0x00AE, 0, "reg"},     {0x20AC, 0, "euro"},
    {0x00E3, 0, "atilde"},    {0x2265, 0, "ge"},      {0x00E6, 0, "aelig"},   {0x00CA, 0, "Ecirc"},
    {0x00F3, 0, "oacute"},    {0x2208, 0, "isin"},    {0x00A1, 0, "iexcl"},   {0x03D6, 0, "piv"},
    {0x2282, 0, "sub"},       {0x03B8, 0, "theta"},   {0x0152, 0, "OElig"},   {0x2284, 0, "nsub"},
    {0x0394, 0, "Delta"},     {0x2666, 0, "diams"},   {0x039A, 0, "Kappa"},   {0x03A5, 0, "Upsilon"},
    {0x00CC, 0, "Igrave"},    {0x00BB, 0, "raquo"},   {0x03B1, 0, "alpha"},   {0x03BD, 0, "nu"},
    {0x00F6, 0, "ouml"},      {0x0395, 0, "Epsilon"}, {0x03A0, 0, "Pi"},      {0x00AC, 0, "not"},
    {0x00F5, 0, "otilde"},    {0x0192, 0, "fnof"},    {0x03A6, 0, "Phi"},     {0x00EF, 0, "iuml"},
    {0x00CD, 0, "Iacute"},    {0x00D1, 0, "Ntilde"},  {0x21D3, 0, "dArr"},    {0x201C, 0, "ldquo"},
    {0x00DA, 0, "Uacute"},    {0x0396, 0, "Zeta"},    {0x201E, 0, "bdquo"},   {0x03D2, 0, "upsih"},
    {0x00BE, 0, "frac34"},    {0x201A, 0, "sbquo"},   {0x2019, 0, "rsquo"},   {0x00ED, 0, "iacute"},
    {0x21D1, 0, "uArr"},      {0x00D7, 0, "times"},   {0x00AF, 0, "macr"},    {0x203A, 0, "rsaquo"},
    {0x00EE, 0, "icirc"},     {0x00D5, 0, "Otilde"},  {0x0178, 0, "Yuml"},    {0x039C, 0, "Mu"},
    {0x00DE, 0, "THORN"},     {0x00CB, 0, "Euml"},    {0x00FB, 0, "ucirc"},   {0x00DF, 0, "szlig"},
    {0x2308, 0, "lceil"},     {0x21D4, 0, "hArr"},    {0x00B9, 0, "sup1"},    {0x00A4, 0, "curren"},
    {0x03BE, 0, "xi"},        {0x00C5, 0, "Aring"},   {0x03A1, 0, "Rho"},     {0x03B6, 0, "zeta"},
    {0x00FE, 0, "thorn"},     {0x0398, 0, "Theta"},   {0x2191, 0, "uarr"},    {0x0392, 0, "Beta"},
    {0x0393, 0, "Gamma"},     {0x00D3, 0, "Oacute"},  {0x2200, 0, "forall"},  {0x220F, 0, "prod"},
    {0x00E0, 0, "agrave"},    {0x0397, 0, "Eta"},     {0x0399, 0, "Iota"},    {0x00E8, 0, "egrave"},
    {0x03A4, 0, "Tau"},       {0x039D, 0, "Nu"},      {0x00EA, 0, "ecirc"},   {0x2014, 0, "mdash"},
    {0x00C8, 0, "Egrave"},    {0x00E5, 0, "aring"},   {0x00C1, 0, "Aacute"},  {0x00FF, 0, "yuml"},
    {0x00F4, 0, "ocirc"},     {0x03C6, 0, "phi"},     {0x2295, 0, "oplus"},   {0x02DC, 0, "tilde"},
    {0x2211, 0, "sum"},       {0x00A6, 0, "brvbar"},  {0x2227, 0, "and"},     {0x2245, 0, "cong"},
    {0x00E4, 0, "auml"},      {0x22C5, 0, "sdot"},    {0x25CA, 0, "loz"},     {0x00D2, 0, "Ograve"},
    {0x2260, 0, "ne"},        {0x2207, 0, "nabla"},   {0x00D6, 0, "Ouml"},    {0x2018, 0, "lsquo"},
    {0x039B, 0, "Lambda"},    {0x03C3, 0, "sigma"},   {0x03A9, 0, "Omega"},   {0x03C2, 0, "sigmaf"},
    {0x2665, 0, "hearts"},    {0x00F1, 0, "ntilde"},  {0x2021, 0, "Dagger"},  {0x00C7, 0, "Ccedil"},
    {0x00AB, 0, "laquo"},     {0x03C8, 0, "psi"},     {0x2022, 0, "bull"},    {0x00B3, 0, "sup3"},
    {0x2033, 0, "Prime"},     {0x2013, 0, "ndash"},   {0x03C0, 0, "pi"},      {0x2286, 0, "sube"},
    {0x00C0, 0, "Agrave"},    {0x00E2, 0, "acirc"},   {0x03BF, 0, "omicron"}, {0x2663, 0, "clubs"},
    {0x2287, 0, "supe"},      {0x03C9, 0, "omega"},   {0x2020, 0, "dagger"},  {0x00A5, 0, "yen"},
    {0x22A5, 0, "perp"},      {0x03C1, 0, "rho"},     {0x230B, 0, "rfloor"},  {0x00FC, 0, "uuml"},
    {0x03B4, 0, "delta"},     {0x00BC, 0, "frac14"},  {0x2212, 0, "minus"},   {0x00FD, 0, "yacute"},
    {0x2229, 0, "cap"},       {0x222A, 0, "cup"},     {0x00D9, 0, "Ugrave"},  {0x00E1, 0, "aacute"},
    {0x00C9, 0, "Eacute"},    {0x03B2, 0, "beta"},    {0x00C3, 0, "Atilde"},  {0x00B1, 0, "plusmn"},
    {0x2283, 0, "sup"},       {0x00BF, 0, "iquest"},  {0x00CF, 0, "Iuml"},    {0x03C5, 0, "upsilon"},
    {0x00F0, 0, "eth"},       {0x00BD, 0, "frac12"},  {0x00FA, 0, "uacute"},  {0x00CE, 0, "Icirc"},
    {0x203E, 0, "oline"},     {0x2194, 0, "harr"},    {0x02C6, 0, "circ"},    {0x201D, 0, "rdquo"},
    {0x039F, 0, "Omicron"},   {0x03B3, 0, "gamma"},   {0x03B9, 0, "iota"},    {0x00C4, 0, "Auml"},
    {0x2122, 0, "trade"},     {0x2192, 0, "rarr"},    {0x00EC, 0, "igrave"},  {0x00D4, 0, "Ocirc"},
    {0x223C, 0, "sim"},       {0x21D0, 0, "lArr"},    {0x00B4, 0, "acute"},   {0x00F8, 0, "oslash"},
    {0x03BB, 0, "lambda"},    {0x2190, 0, "larr"},    {0x00DC, 0, "Uuml"},    {0x2209, 0, "notin"},
    {0x03B7, 0, "eta"},       {0x2030, 0, "permil"},  {0x00D8, 0, "Oslash"},  {0x221A, 0, "radic"},
    {0x00D0, 0, "ETH"},       {0x00B0, 0, "deg"},     {0x0153, 0, "oelig"},   {0x00C2, 0, "Acirc"},
    {0x00F9, 0, "ugrave"},    {0x230A, 0, "lfloor"},  {0x2261, 0, "equiv"},   {0x221D, 0, "prop"},
    {0x00BA, 0, "ordm"},      {0x00DB, 0, "Ucirc"},   {0x2309, 0, "rceil"},   {0x220B, 0, "ni"},
    {0x00C6, 0, "AElig"},     {0x03BA, 0, "kappa"},   {0x00F2, 0, "ograve"},  {0x2217, 0, "lowast"},
    {0x0160, 0, "Scaron"},    {0x00B8, 0, "cedil"},   {0x00AA, 0, "ordf"},    {0x2193, 0, "darr"},
    {0x00B5, 0, "micro"},     {0x03A7, 0, "Chi"},     {0x0391, 0, "Alpha"},   {0x2228, 0, "or"},
    {0x00A3, 0, "pound"},     {0x2205, 0, "empty"},   {0x00DD, 0, "Yacute"},  {0x00A2, 0, "cent"},
    {0x03D1, 0, "thetasym"},  {0x03C7, 0, "chi"},     {0x2026, 0, "hellip"},  {0x0161, 0, "scaron"},
    {0x00E7, 0, "ccedil"},    {0x221E, 0, "infin"},   {0x00A8, 0, "uml"},     {0x00F7, 0, "divide"},
    {0x00A7, 0, "sect"},      {0x2202, 0, "part"},    {0x00E9, 0, "eacute"},  {0x03BC, 0, "mu"},
    {0x2264, 0, "le"},        {0x2248, 0, "asymp"},   {0x2039, 0, "lsaquo"},  {0x2032, 0, "prime"},
    {0x03A8, 0, "Psi"},       {0x039E, 0, "Xi"},      {0x03B5, 0, "epsilon"}, {0x00B2, 0, "sup2"},
    {0x03C4, 0, "tau"},       {0x2203, 0, "exist"},   {0x00B6, 0, "para"},    {0x2234, 0, "there4"},
    {0x222B, 0, "int"},       {0x00EB, 0, "euml"},    {0x21B5, 0, "crarr"},   {0x2297, 0, "otimes"},
    {0x21D2, 0, "rArr"},      {0x03A3, 0, "Sigma"},   {0x2660, 0, "spades"},  {0x2220, 0, "ang"},
    {0x0075, 0x0308, "uuml"}, {0x0020, 0, "nbsp"},
};

constexpr qsizetype kRowCount = sizeof(kRows) / sizeof(kRows[0]);
static_assert(kRowCount == 238);

QString codePointText(char32_t c) {
    return QString::fromUcs4(&c, 1);
}

// Rows 1 to 236, the ones the encoder applies, looked up by their first code point.
struct Lookup {
    QHash<char32_t, QString> single;
    QHash<char32_t, QPair<char32_t, QString>> pairs;
};

const Lookup& lookup() {
    static const Lookup table = [] {
        Lookup result;
        for (qsizetype i = 1; i < kRowCount - 1; ++i) {
            const EntityRow& row = kRows[i];
            const QString entity = QLatin1Char('&') + QLatin1String(row.name) + QLatin1Char(';');
            if (row.second == 0) {
                result.single.insert(row.first, entity);
            } else {
                result.pairs.insert(row.first, {row.second, entity});
            }
        }
        return result;
    }();
    return table;
}

// A stretch of page text as the page's parser reads it (ZiziruduHTMLReader): text, markup (a tag, a comment or what
// it takes for one), the text of a raw-text element, or a tag the text ends inside.
enum class Stretch { Text, Markup, RawText, Unfinished };

// Calls piece(kind, start, end, element) for each stretch of the text in turn; element names the raw-text element
// whose text a RawText stretch is.
template <typename Piece> void readStretches(const QString& text, Piece&& piece) {
    const qsizetype n = text.size();
    qsizetype textStart = 0;
    const auto endText = [&](qsizetype at) {
        if (at > textStart) {
            piece(Stretch::Text, textStart, at, QString());
        }
    };
    for (qsizetype i = 0; (i = text.indexOf(u'<', i)) >= 0;) {
        if (const qsizetype end = ZiziruduHTMLReader::CommentEnd(text, i); end >= 0) {
            endText(i);
            piece(Stretch::Markup, i, end, QString());
            i = textStart = end;
            continue;
        }
        if (!ZiziruduHTMLReader::IsTagStart(text, i)) {
            ++i;
            continue;
        }
        ZiziruduHTMLReader::Tag tag;
        const qsizetype end = ZiziruduHTMLReader::ReadTag(text, i, tag);
        endText(i);
        if (end < 0) {
            piece(Stretch::Unfinished, i, n, QString());
            return;
        }
        piece(Stretch::Markup, i, end, QString());
        i = textStart = end;
        if (!tag.end && ZiziruduHTMLReader::IsRawTextElement(tag.name)) {
            const qsizetype rawEnd = ZiziruduHTMLReader::RawTextEnd(text, end, tag.name);
            i = textStart = rawEnd < 0 ? n : rawEnd;
            if (i > end) {
                piece(Stretch::RawText, end, i, tag.name);
            }
        }
    }
    endText(n);
}

// The escaped form of the "s" of "</style": its code as a CSS hex escape, which a letter ends.
QString styleLetterCode(QChar letter) {
    return letter == u's' ? QStringLiteral("73") : QStringLiteral("53");
}

bool isStyleTail(const QString& text, qsizetype at) {
    return QStringView(text).mid(at, 4).compare(QLatin1String("tyle"), Qt::CaseInsensitive) == 0;
}

// CSS reads at most six hex digits as one escape, and one blank after them as part of it.
constexpr qsizetype MostZeros = 4;

// At "</" + "\" + zeros + "73" or "53" + at most one blank + "tyle": the escaped form of "</style".
struct EscapedStyle {
    qsizetype zeros = -1; // -1 where there is none
    bool blank = false;
    qsizetype code = 0; // where the "73" or "53" starts
};
EscapedStyle escapedStyleAt(const QString& text, qsizetype at) {
    qsizetype i = at + 2;
    if (i >= text.size() || text.at(i) != u'\\') {
        return {};
    }
    ++i;
    const qsizetype zeros = i;
    while (i < text.size() && text.at(i) == u'0') {
        ++i;
    }
    const QStringView code = QStringView(text).mid(i, 2);
    if (code != QLatin1String("73") && code != QLatin1String("53")) {
        return {};
    }
    const bool blank = i + 2 < text.size() && text.at(i + 2) == u' ';
    if (!isStyleTail(text, i + 2 + (blank ? 1 : 0))) {
        return {};
    }
    return {i - zeros, blank, i};
}

} // namespace

const QList<EntityPair>& EntityPairs() {
    static const QList<EntityPair> pairs = [] {
        QList<EntityPair> result;
        result.reserve(kRowCount);
        for (const EntityRow& row : kRows) {
            QString character = codePointText(row.first);
            if (row.second != 0) {
                character += codePointText(row.second);
            }
            result.append({character, QLatin1Char('&') + QLatin1String(row.name) + QLatin1Char(';')});
        }
        return result;
    }();
    return pairs;
}

QString HTMLEntityEncode(const QString& text) {
    // One pass gives what replacing row by row, then the double spaces, then the rest would: no entity text
    // holds a space or a character that another row replaces.
    const Lookup& table = lookup();
    const QList<uint> codePoints = text.toUcs4();
    QString result;
    result.reserve(text.size() + text.size() / 4);
    qsizetype spaceRun = 0;
    for (qsizetype i = 0; i < codePoints.size(); ++i) {
        const char32_t c = codePoints.at(i);
        if (c == U' ') {
            // Every second space of a run: "  " becomes " &nbsp;", left to right.
            ++spaceRun;
            result += (spaceRun % 2 == 0) ? QStringLiteral("&nbsp;") : QStringLiteral(" ");
            continue;
        }
        spaceRun = 0;
        if (i + 1 < codePoints.size()) {
            const auto pair = table.pairs.constFind(c);
            if (pair != table.pairs.constEnd() && pair->first == codePoints.at(i + 1)) {
                result += pair->second;
                ++i;
                continue;
            }
        }
        const auto single = table.single.constFind(c);
        if (single != table.single.constEnd()) {
            result += *single;
        } else if (c > 126) {
            result += QStringLiteral("&#") + QString::number(c) + QLatin1Char(';');
        } else {
            result += QChar(char16_t(c));
        }
    }
    return result;
}

QString HTMLEntityEncodeSkipTags(const QString& text) {
    QString result;
    result.reserve(text.size() + text.size() / 4);
    readStretches(text, [&](Stretch kind, qsizetype start, qsizetype end, const QString& element) {
        const QString part = text.mid(start, end - start);
        // A raw text that the parser reads references in is text too; the others' characters stand as written.
        const bool escapable = element == QLatin1String("textarea") || element == QLatin1String("title");
        const bool markup = kind == Stretch::Markup || (kind == Stretch::RawText && !escapable);
        result += markup ? part : HTMLEntityEncode(part);
    });
    return result;
}

QString StripTags(const QString& text) {
    QString result;
    result.reserve(text.size());
    readStretches(text, [&](Stretch kind, qsizetype start, qsizetype end, const QString& element) {
        const QString part = text.mid(start, end - start);
        if (kind == Stretch::Text) {
            result += ZiziruduHTMLReader::DecodeReferences(part);
        } else if (kind == Stretch::RawText) {
            result += ZiziruduHTMLReader::ShownRawText(element, part);
        }
    });
    return result;
}

QString Escape(const QString& text) {
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'&':
            result += QLatin1String("&amp;");
            break;
        case u'<':
            result += QLatin1String("&lt;");
            break;
        case u'>':
            result += QLatin1String("&gt;");
            break;
        case u'"':
            result += QLatin1String("&quot;");
            break;
        case u'\'':
            result += QLatin1String("&#39;");
            break;
        default:
            result += c;
        }
    }
    return result;
}

// An escaped form already in the text is written as the next form of one series, each of which CSS reads as
// "</style" as long as the escape keeps to six digits: without a blank and with zero to four zeros, then with a
// blank and more and more zeros. An escape of more than six digits without a blank is no "s" and stays as it is.
QString StyleElementText(const QString& css) {
    QString result;
    result.reserve(css.size());
    qsizetype position = 0;
    for (qsizetype at = css.indexOf(QLatin1String("</")); at >= 0; at = css.indexOf(QLatin1String("</"), at + 2)) {
        const QChar letter = at + 2 < css.size() ? css.at(at + 2) : QChar();
        if ((letter == u's' || letter == u'S') && isStyleTail(css, at + 3)) {
            result += QStringView(css).mid(position, at - position);
            result += QLatin1String("</\\") + styleLetterCode(letter);
            position = at + 3;
            continue;
        }
        const EscapedStyle escaped = escapedStyleAt(css, at);
        if (escaped.zeros < 0 || (!escaped.blank && escaped.zeros > MostZeros)) {
            continue;
        }
        if (!escaped.blank && escaped.zeros == MostZeros) {
            result += QStringView(css).mid(position, at + 3 - position);
            result += QStringView(css).mid(escaped.code, 2);
            result += QLatin1Char(' ');
            position = escaped.code + 2;
        } else {
            result += QStringView(css).mid(position, at + 3 - position);
            result += QLatin1Char('0');
            position = at + 3;
        }
    }
    result += QStringView(css).mid(position);
    return result;
}

QString StyleElementSource(const QString& text) {
    QString result;
    result.reserve(text.size());
    qsizetype position = 0;
    for (qsizetype at = text.indexOf(QLatin1String("</")); at >= 0; at = text.indexOf(QLatin1String("</"), at + 2)) {
        const EscapedStyle escaped = escapedStyleAt(text, at);
        if (escaped.zeros < 0 || (!escaped.blank && escaped.zeros > MostZeros)) {
            continue;
        }
        if (escaped.zeros > 0) {
            result += QStringView(text).mid(position, at + 3 - position);
            position = at + 4;
        } else if (!escaped.blank) {
            const bool lower = text.at(at + 3) == u'7';
            result += QStringView(text).mid(position, at + 2 - position);
            result += QLatin1Char(lower ? 's' : 'S');
            position = at + 5;
        } else {
            result += QStringView(text).mid(position, at + 3 - position);
            result += QString(MostZeros, u'0');
            result += QStringView(text).mid(escaped.code, 2);
            position = escaped.code + 3;
        }
    }
    result += QStringView(text).mid(position);
    return result;
}

} // namespace ZiziruduHTMLExporter
