#include "PageBytes.h"

#include "ZiziruduHTMLReader.h"

#include <QHash>
#include <QStringDecoder>

#include <algorithm>
#include <optional>

namespace PageBytes {

namespace {

// How many of the first bytes the pre-scan reads, as the HTML standard advises browsers.
constexpr qsizetype PrescanLength = 1024;

enum class Kind { Utf8, Utf16LE, Utf16BE, Windows1252, UserDefined, Replacement, Decoder };

// An encoding of the Encoding standard, with the decoder of Qt's that reads it (where the standard's encoding is a
// superset of the one of its name, the superset's) and every label the standard gives it.
struct Encoding {
    Kind kind;
    const char* decoder;
    const char* labels;
};

constexpr Encoding Encodings[] = {
    {Kind::Utf8, nullptr, "unicode-1-1-utf-8 unicode11utf8 unicode20utf8 utf-8 utf8 x-unicode20utf8"},
    {Kind::Decoder, "IBM866", "866 cp866 csibm866 ibm866"},
    {Kind::Decoder, "ISO-8859-2",
     "csisolatin2 iso-8859-2 iso-ir-101 iso8859-2 iso88592 iso_8859-2 iso_8859-2:1987 l2 latin2"},
    {Kind::Decoder, "ISO-8859-3",
     "csisolatin3 iso-8859-3 iso-ir-109 iso8859-3 iso88593 iso_8859-3 iso_8859-3:1988 l3 latin3"},
    {Kind::Decoder, "ISO-8859-4",
     "csisolatin4 iso-8859-4 iso-ir-110 iso8859-4 iso88594 iso_8859-4 iso_8859-4:1988 l4 latin4"},
    {Kind::Decoder, "ISO-8859-5",
     "csisolatincyrillic cyrillic iso-8859-5 iso-ir-144 iso8859-5 iso88595 iso_8859-5 iso_8859-5:1988"},
    {Kind::Decoder, "ISO-8859-6",
     "arabic asmo-708 csiso88596e csiso88596i csisolatinarabic ecma-114 iso-8859-6 iso-8859-6-e iso-8859-6-i "
     "iso-ir-127 iso8859-6 iso88596 iso_8859-6 iso_8859-6:1987"},
    {Kind::Decoder, "ISO-8859-7",
     "csisolatingreek ecma-118 elot_928 greek greek8 iso-8859-7 iso-ir-126 iso8859-7 iso88597 iso_8859-7 "
     "iso_8859-7:1987 sun_eu_greek"},
    {Kind::Decoder, "ISO-8859-8",
     "csiso88598e csisolatinhebrew hebrew iso-8859-8 iso-8859-8-e iso-ir-138 iso8859-8 iso88598 iso_8859-8 "
     "iso_8859-8:1988 visual"},
    {Kind::Decoder, "ISO-8859-8", "csiso88598i iso-8859-8-i logical"}, // the same characters, read logically
    {Kind::Decoder, "ISO-8859-10", "csisolatin6 iso-8859-10 iso-ir-157 iso8859-10 iso885910 l6 latin6"},
    {Kind::Decoder, "ISO-8859-13", "iso-8859-13 iso8859-13 iso885913"},
    {Kind::Decoder, "ISO-8859-14", "iso-8859-14 iso8859-14 iso885914"},
    {Kind::Decoder, "ISO-8859-15", "csisolatin9 iso-8859-15 iso8859-15 iso885915 iso_8859-15 l9"},
    {Kind::Decoder, "ISO-8859-16", "iso-8859-16"},
    {Kind::Decoder, "KOI8-R", "cskoi8r koi koi8 koi8-r koi8_r"},
    {Kind::Decoder, "KOI8-U", "koi8-ru koi8-u"},
    {Kind::Decoder, "macintosh", "csmacintosh mac macintosh x-mac-roman"},
    {Kind::Decoder, "windows-874", "dos-874 iso-8859-11 iso8859-11 iso885911 tis-620 windows-874"},
    {Kind::Decoder, "windows-1250", "cp1250 windows-1250 x-cp1250"},
    {Kind::Decoder, "windows-1251", "cp1251 windows-1251 x-cp1251"},
    {Kind::Windows1252, nullptr,
     "ansi_x3.4-1968 ascii cp1252 cp819 csisolatin1 ibm819 iso-8859-1 iso-ir-100 iso8859-1 iso88591 iso_8859-1 "
     "iso_8859-1:1987 l1 latin1 us-ascii windows-1252 x-cp1252"},
    {Kind::Decoder, "windows-1253", "cp1253 windows-1253 x-cp1253"},
    {Kind::Decoder, "windows-1254",
     "cp1254 csisolatin5 iso-8859-9 iso-ir-148 iso8859-9 iso88599 iso_8859-9 iso_8859-9:1989 l5 latin5 windows-1254 "
     "x-cp1254"},
    {Kind::Decoder, "windows-1255", "cp1255 windows-1255 x-cp1255"},
    {Kind::Decoder, "windows-1256", "cp1256 windows-1256 x-cp1256"},
    {Kind::Decoder, "windows-1257", "cp1257 windows-1257 x-cp1257"},
    {Kind::Decoder, "windows-1258", "cp1258 windows-1258 x-cp1258"},
    {Kind::Decoder, "x-mac-cyrillic", "x-mac-cyrillic x-mac-ukrainian"},
    // GBK by its own decoder, which reads the euro sign of its byte 0x80 as the standard's does (Qt's gb18030
    // decoder does not).
    {Kind::Decoder, "GBK", "chinese csgb2312 csiso58gb231280 gb2312 gb_2312 gb_2312-80 gbk iso-ir-58 x-gbk"},
    {Kind::Decoder, "GB18030", "gb18030"},
    {Kind::Decoder, "Big5-HKSCS", "big5 big5-hkscs cn-big5 csbig5 x-x-big5"},
    {Kind::Decoder, "EUC-JP", "cseucpkdfmtjapanese euc-jp x-euc-jp"},
    {Kind::Decoder, "ISO-2022-JP", "csiso2022jp iso-2022-jp"},
    {Kind::Decoder, "windows-31j", "csshiftjis ms932 ms_kanji shift-jis shift_jis sjis windows-31j x-sjis"},
    {Kind::Decoder, "windows-949",
     "cseuckr csksc56011987 euc-kr iso-ir-149 korean ks_c_5601-1987 ks_c_5601-1989 ksc5601 ksc_5601 windows-949"},
    {Kind::Replacement, nullptr, "csiso2022kr hz-gb-2312 iso-2022-cn iso-2022-cn-ext iso-2022-kr replacement"},
    {Kind::Utf16BE, nullptr, "unicodefffe utf-16be"},
    {Kind::Utf16LE, nullptr, "csunicode iso-10646-ucs-2 ucs-2 unicode unicodefeff utf-16 utf-16le"},
    {Kind::UserDefined, nullptr, "x-user-defined"},
};

bool isBlank(char byte) {
    return byte == '\t' || byte == '\n' || byte == '\f' || byte == '\r' || byte == ' ';
}

char lowered(char byte) {
    return byte >= 'A' && byte <= 'Z' ? char(byte + ('a' - 'A')) : byte;
}

// The Encoding standard's "get an encoding": the label without the blanks around it, in lower case; nothing for a
// label it does not list.
const Encoding* encodingFor(QByteArrayView label) {
    static const QHash<QByteArray, const Encoding*> byLabel = [] {
        QHash<QByteArray, const Encoding*> table;
        for (const Encoding& encoding : Encodings) {
            for (const QByteArray& name : QByteArray(encoding.labels).split(' ')) {
                table.insert(name, &encoding);
            }
        }
        return table;
    }();
    while (!label.isEmpty() && isBlank(label.front())) {
        label = label.sliced(1);
    }
    while (!label.isEmpty() && isBlank(label.back())) {
        label.chop(1);
    }
    QByteArray key(label.size(), Qt::Uninitialized);
    std::transform(label.begin(), label.end(), key.begin(), lowered);
    return byLabel.value(key, nullptr);
}

// The HTML standard's "algorithm for extracting a character encoding from a meta element", over a content
// attribute's value (in lower case, as the pre-scan reads it); nothing where it names none the table lists.
const Encoding* encodingInContent(QByteArrayView content) {
    qsizetype at = 0;
    while (true) {
        const qsizetype found = content.sliced(at).indexOf("charset");
        if (found < 0) {
            return nullptr;
        }
        at += found + 7;
        while (at < content.size() && isBlank(content[at])) {
            ++at;
        }
        if (at < content.size() && content[at] == '=') {
            break;
        }
    }
    ++at;
    while (at < content.size() && isBlank(content[at])) {
        ++at;
    }
    if (at >= content.size()) {
        return nullptr;
    }
    const char quote = content[at];
    if (quote == '"' || quote == '\'') {
        const qsizetype end = content.indexOf(quote, at + 1);
        return end < 0 ? nullptr : encodingFor(content.sliced(at + 1, end - at - 1));
    }
    qsizetype end = at;
    while (end < content.size() && !isBlank(content[end]) && content[end] != ';') {
        ++end;
    }
    return encodingFor(content.sliced(at, end - at));
}

const Encoding* firstOf(Kind kind) {
    return std::find_if(std::begin(Encodings), std::end(Encodings),
                        [kind](const Encoding& encoding) { return encoding.kind == kind; });
}

// The HTML standard's pre-scan over the bytes given: each of its steps that would run past their end ends it with no
// answer.
class Prescan {
public:
    explicit Prescan(QByteArrayView bytes) : mBytes(bytes) {}

    // "Prescan a byte stream to determine its encoding": nothing where none is declared that the table lists.
    const Encoding* encoding() {
        if (mBytes.startsWith(QByteArrayView("<\0?\0x\0", 6))) {
            return firstOf(Kind::Utf16LE);
        }
        if (mBytes.startsWith(QByteArrayView("\0<\0?\0x", 6))) {
            return firstOf(Kind::Utf16BE);
        }
        for (; mAt < mBytes.size(); ++mAt) {
            if (at("<!--")) {
                // To the '>' of the first "-->", whose dashes may be the opening's own.
                const qsizetype end = mBytes.sliced(mAt + 2).indexOf("-->");
                if (end < 0) {
                    return nullptr;
                }
                mAt += 2 + end + 2;
            } else if (atMeta()) {
                mAt += 5;
                const std::optional<const Encoding*> declared = readMeta();
                if (!declared || *declared) {
                    return declared.value_or(nullptr);
                }
            } else if (atTag()) {
                // Another tag: its attributes are read past, so a <meta> in their values is none.
                while (mAt < mBytes.size() && !isBlank(mBytes[mAt]) && mBytes[mAt] != '>') {
                    ++mAt;
                }
                Attribute got = Attribute::Got;
                while (got == Attribute::Got) {
                    got = getAttribute();
                }
                if (got == Attribute::OutOfBytes) {
                    return nullptr;
                }
            } else if (at("<!") || at("</") || at("<?")) {
                const qsizetype end = mBytes.indexOf('>', mAt + 2);
                if (end < 0) {
                    return nullptr;
                }
                mAt = end;
            }
        }
        return nullptr;
    }

private:
    enum class Attribute { Got, None, OutOfBytes };

    bool at(const char* text) const { return mBytes.sliced(mAt).startsWith(text); }

    // "<meta" in any case, and a blank or a slash.
    bool atMeta() const {
        if (mAt + 5 >= mBytes.size()) {
            return false;
        }
        QByteArray name(5, Qt::Uninitialized);
        std::transform(mBytes.begin() + mAt, mBytes.begin() + mAt + 5, name.begin(), lowered);
        return name == "<meta" && (isBlank(mBytes[mAt + 5]) || mBytes[mAt + 5] == '/');
    }

    // '<', maybe '/', and an ASCII letter.
    bool atTag() const {
        if (mBytes[mAt] != '<') {
            return false;
        }
        const qsizetype letter = mAt + (at("</") ? 2 : 1);
        return letter < mBytes.size() && lowered(mBytes[letter]) >= 'a' && lowered(mBytes[letter]) <= 'z';
    }

    // The attributes of a <meta>, from where its name ends to its '>', and the encoding they declare: nullptr where
    // they declare none the table lists, nothing where the bytes end first.
    std::optional<const Encoding*> readMeta() {
        QByteArrayList names;
        bool gotPragma = false;
        std::optional<bool> needPragma;
        std::optional<const Encoding*> charset; // nullptr: a label the table does not list
        for (Attribute got = getAttribute(); got != Attribute::None; got = getAttribute()) {
            if (got == Attribute::OutOfBytes) {
                return std::nullopt;
            }
            if (names.contains(mName)) {
                continue; // the first of a name counts
            }
            names << mName;
            if (mName == "http-equiv") {
                gotPragma = gotPragma || mValue == "content-type";
            } else if (mName == "content") {
                const Encoding* inContent = encodingInContent(mValue);
                if (inContent && !charset) {
                    charset = inContent;
                    needPragma = true;
                }
            } else if (mName == "charset") {
                charset = encodingFor(mValue);
                needPragma = false;
            }
        }
        if (!needPragma || (*needPragma && !gotPragma) || !charset || !*charset) {
            return nullptr;
        }
        const Kind kind = (*charset)->kind;
        return kind == Kind::Utf16LE || kind == Kind::Utf16BE ? firstOf(Kind::Utf8)
               : kind == Kind::UserDefined                    ? firstOf(Kind::Windows1252)
                                                              : *charset;
    }

    // "Get an attribute": its name and value in mName and mValue, their ASCII letters in lower case; None at the
    // tag's '>'.
    Attribute getAttribute() {
        mName.clear();
        mValue.clear();
        while (mAt < mBytes.size() && (isBlank(mBytes[mAt]) || mBytes[mAt] == '/')) {
            ++mAt;
        }
        if (mAt >= mBytes.size()) {
            return Attribute::OutOfBytes;
        }
        if (mBytes[mAt] == '>') {
            return Attribute::None;
        }
        for (;; ++mAt) {
            if (mAt >= mBytes.size()) {
                return Attribute::OutOfBytes;
            }
            const char byte = mBytes[mAt];
            if (byte == '=' && !mName.isEmpty()) {
                ++mAt;
                return getValue();
            }
            if (isBlank(byte)) {
                break;
            }
            if (byte == '/' || byte == '>') {
                return Attribute::Got;
            }
            mName += lowered(byte);
        }
        while (mAt < mBytes.size() && isBlank(mBytes[mAt])) {
            ++mAt;
        }
        if (mAt >= mBytes.size()) {
            return Attribute::OutOfBytes;
        }
        if (mBytes[mAt] != '=') {
            return Attribute::Got;
        }
        ++mAt;
        return getValue();
    }

    // The value after the '=', quoted or not.
    Attribute getValue() {
        while (mAt < mBytes.size() && isBlank(mBytes[mAt])) {
            ++mAt;
        }
        if (mAt >= mBytes.size()) {
            return Attribute::OutOfBytes;
        }
        const char first = mBytes[mAt];
        if (first == '>') {
            return Attribute::Got;
        }
        if (first == '"' || first == '\'') {
            for (++mAt; mAt < mBytes.size(); ++mAt) {
                if (mBytes[mAt] == first) {
                    ++mAt;
                    return Attribute::Got;
                }
                mValue += lowered(mBytes[mAt]);
            }
            return Attribute::OutOfBytes;
        }
        mValue += lowered(first);
        for (++mAt; mAt < mBytes.size(); ++mAt) {
            if (isBlank(mBytes[mAt]) || mBytes[mAt] == '>') {
                return Attribute::Got;
            }
            mValue += lowered(mBytes[mAt]);
        }
        return Attribute::OutOfBytes;
    }

    QByteArrayView mBytes;
    qsizetype mAt = 0;
    QByteArray mName;
    QByteArray mValue;
};

QString decodeWindows1252(QByteArrayView bytes) {
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char byte : bytes) {
        *out++ = ZiziruduHTMLReader::Windows1252Character(static_cast<quint8>(byte));
    }
    return text;
}

std::optional<QString> decodeWith(QStringDecoder&& decoder, QByteArrayView bytes) {
    if (!decoder.isValid()) {
        return std::nullopt;
    }
    QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
        return std::nullopt;
    }
    return text;
}

} // namespace

QString Decode(const QByteArray& bytes, bool* isText) {
    if (isText) {
        *isText = true;
    }
    const QByteArrayView all(bytes);
    // A byte-order mark decides; a UTF-32 one (which browsers read as UTF-16's) as files were read before.
    if (all.startsWith("\xEF\xBB\xBF")) {
        return QStringDecoder(QStringConverter::Utf8).decode(all.sliced(3));
    }
    if (all.startsWith(QByteArrayView("\xFF\xFE\x00\x00", 4))) {
        return QStringDecoder(QStringConverter::Utf32LE).decode(all.sliced(4));
    }
    if (all.startsWith(QByteArrayView("\x00\x00\xFE\xFF", 4))) {
        return QStringDecoder(QStringConverter::Utf32BE).decode(all.sliced(4));
    }
    if (all.startsWith("\xFF\xFE")) {
        return QStringDecoder(QStringConverter::Utf16LE).decode(all.sliced(2));
    }
    if (all.startsWith("\xFE\xFF")) {
        return QStringDecoder(QStringConverter::Utf16BE).decode(all.sliced(2));
    }
    const Encoding* declared = Prescan(all.first(qMin(all.size(), PrescanLength))).encoding();
    // Only the start of a UTF-16 XML declaration gives UTF-16 here: a <meta>'s counts as UTF-8.
    if (declared && declared->kind == Kind::Utf16LE) {
        return QStringDecoder(QStringConverter::Utf16LE).decode(all);
    }
    if (declared && declared->kind == Kind::Utf16BE) {
        return QStringDecoder(QStringConverter::Utf16BE).decode(all);
    }
    if (bytes.contains('\0')) {
        if (isText) {
            *isText = false;
        }
        return QString();
    }
    if (declared && declared->kind == Kind::Windows1252) {
        return decodeWindows1252(all);
    }
    if (declared && declared->kind == Kind::Replacement) {
        return QString(QChar::ReplacementCharacter);
    }
    if (declared && declared->kind == Kind::Decoder) {
        if (std::optional<QString> text =
                decodeWith(QStringDecoder(declared->decoder, QStringConverter::Flag::Stateless), all)) {
            return *text;
        }
    }
    if (std::optional<QString> utf8 = decodeWith(QStringDecoder(QStringConverter::Utf8), all)) {
        return *utf8;
    }
    return decodeWindows1252(all);
}

} // namespace PageBytes
