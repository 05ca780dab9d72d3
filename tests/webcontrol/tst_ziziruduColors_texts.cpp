// Colour texts: reading the page's hexadecimal and functional colours, and writing them back.
#include "ZiziruduColors.h"

#include <QLocale>
#include <QTest>

namespace {

// The colour as the page texts see it: red, green, blue and the transparency byte (0 opaque, 255 clear).
QString channels(const QColor& color) {
    // The transparency byte is 255 minus QColor's alpha, so alpha 255 reads as 0 here. Comparing
    // this text shows all four channels of both sides when a row fails.
    return QStringLiteral("%1,%2,%3,%4").arg(color.red()).arg(color.green()).arg(color.blue()).arg(255 - color.alpha());
}

// The inverse of channels: rgbt(255, 128, 0, 128) stores alpha 127, which channels reports back as
// transparency 128.
QColor rgbt(int red, int green, int blue, int transparency) {
    return QColor(red, green, blue, 255 - transparency);
}

// What both readers are expected to return for any text they do not accept: opaque black, in the
// form channels writes.
const QString kBlack = QStringLiteral("0,0,0,0");

} // namespace

// Data-driven tests: each *_data slot fills a table, and the slot of the same name runs once per
// row, fetching the columns by name.
class TestColorTexts : public QObject {
    Q_OBJECT

private slots:
    void fromHex_data();
    void fromHex();
    void fromRGBAString_data();
    void fromRGBAString();
    void writers_data();
    void writers();
    void hexRoundTrip();
    void rgbaReadBackLosesTransparencySteps();
    void commaLocaleChangesNothing();
};

// Rows for FromHex. After every hash is removed, only three, six or eight characters are read, and
// any other count gives black. Blanks count as characters, so " #abc" fails as four characters.
void TestColorTexts::fromHex_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("three digits are doubled") << "#abc"
                                              << "170,187,204,0";
    QTest::newRow("six digits") << "#AABBCC"
                                << "170,187,204,0";
    QTest::newRow("eight digits: last pair is transparency") << "#AABBCC80"
                                                             << "170,187,204,128";
    QTest::newRow("no hash") << "abc"
                             << "170,187,204,0";
    QTest::newRow("hashes anywhere are dropped") << "a#b#c"
                                                 << "170,187,204,0";
    QTest::newRow("two leading hashes") << "##abc"
                                        << "170,187,204,0";
    QTest::newRow("transparency byte 00 is opaque") << "#FF000000"
                                                    << "255,0,0,0";
    QTest::newRow("transparency byte FF is clear") << "#0A0B0CFF"
                                                   << "10,11,12,255";
    QTest::newRow("lower and upper case mix") << "#aAbBcC"
                                              << "170,187,204,0";
    QTest::newRow("functional text is black") << "rgb(1, 2, 3)" << kBlack;
    QTest::newRow("functional text with opacity is black") << "rgba(1,2,3,0.5)" << kBlack;
    QTest::newRow("blank before counts") << " #abc" << kBlack;
    QTest::newRow("blank after counts") << "#abc " << kBlack;
    QTest::newRow("four digits") << "#abcd" << kBlack;
    QTest::newRow("two digits") << "#ab" << kBlack;
    QTest::newRow("hash alone") << "#" << kBlack;
    QTest::newRow("empty") << "" << kBlack;
    // Each pair is read on its own: "zz" gives 0 while "80" and "00" still give 128 and 0.
    QTest::newRow("non-hex pair reads 0") << "#zz8000"
                                          << "0,128,0,0";
    // "-18000" is six characters; its first pair "-1" reads below 0 and is clamped to 0 instead of
    // wrapping to a high byte.
    QTest::newRow("negative pair is clamped, not wrapped") << "#-18000"
                                                           << "0,128,0,0";
    // Characters, not bytes or UTF-16 units: one emoji and two digits are three characters.
    QTest::newRow("astral character counts once") << QString::fromUtf8("#\U0001F600bc") << "0,187,204,0";
}

// Reads the row's text and compares the resulting four channels with the row's expectation.
void TestColorTexts::fromHex() {
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(channels(ZiziruduColors::FromHex(text)), expected);
}

// Rows for FromRGBAString. Transparency is expected as (1 - opacity) × 255, truncated: opacity
// 0.75 gives 63.75, kept as 63, and opacity 0.5 gives 127.5, kept as 127.
void TestColorTexts::fromRGBAString_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("rgb with blanks") << "rgb(1, 2, 3)"
                                     << "1,2,3,0";
    QTest::newRow("rgba half opacity") << "rgba(1,2,3,0.5)"
                                       << "1,2,3,127";
    QTest::newRow("page's computed form") << "rgba(1, 2, 3, 0.5)"
                                          << "1,2,3,127";
    QTest::newRow("opacity 1 is opaque") << "rgba(1,2,3,1)"
                                         << "1,2,3,0";
    QTest::newRow("opacity 0 is clear") << "rgba(1,2,3,0)"
                                        << "1,2,3,255";
    QTest::newRow("opacity 0.75 truncates") << "rgba(1,2,3,0.75)"
                                            << "1,2,3,63";
    QTest::newRow("opacity 0.25 truncates") << "rgba(1,2,3,0.25)"
                                            << "1,2,3,191";
    QTest::newRow("page's clear background") << "rgba(0, 0, 0, 0)"
                                             << "0,0,0,255";
    QTest::newRow("parts after the fourth are ignored") << "rgba(1,2,3,0.5,9)"
                                                        << "1,2,3,127";
    QTest::newRow("word before the bracket is not looked at") << "hsl(10,20,30)"
                                                              << "10,20,30,0";
    QTest::newRow("leading bracket, closing bracket found") << "(1,2,3)"
                                                            << "1,2,3,0";
    QTest::newRow("no closing bracket after a word") << "rgb(1,2,3"
                                                     << "1,2,3,0";
    // Only the first bracketed list is read; the numbers in the second one are ignored.
    QTest::newRow("second bracket ends the list") << "rgb(1,2,3)(4,5,6)"
                                                  << "1,2,3,0";
    QTest::newRow("three empty parts") << "rgb(,,)"
                                       << "0,0,0,0";
    // A word and an opening bracket are enough without a closing bracket, but a text that starts
    // at the bracket needs the closing one or it reads as black.
    QTest::newRow("leading bracket and no closing one") << "(1,2,3" << kBlack;
    QTest::newRow("two parts") << "rgb(1,2)" << kBlack;
    QTest::newRow("no opening bracket") << "1,2,3)" << kBlack;
    QTest::newRow("named colour") << "transparent" << kBlack;
    QTest::newRow("hex text") << "#abc" << kBlack;
    QTest::newRow("empty") << "" << kBlack;
    // Channels are clamped to 0–255. Even a number too large for a 64-bit integer gives 255 rather
    // than failing.
    QTest::newRow("channels above 255 and below 0 are clamped") << "rgb(300, -5, 256)"
                                                                << "255,0,255,0";
    QTest::newRow("huge channel is clamped") << "rgb(99999999999999999999,0,0)"
                                             << "255,0,0,0";
    QTest::newRow("opacity above 1 clamps to opaque") << "rgba(1,2,3,1.5)"
                                                      << "1,2,3,0";
    QTest::newRow("opacity below 0 clamps to clear") << "rgba(1,2,3,-1)"
                                                     << "1,2,3,255";
    // Each channel keeps only its leading digits: "1.5" gives 1, "50%" gives 50 (not half of 255),
    // and "7px" gives 7.
    QTest::newRow("channels read up to their first non-digit") << "rgb(1.5, 50%, 7px)"
                                                               << "1,50,7,0";
    // An opacity that does not parse ends up like opacity 0: transparency 255.
    QTest::newRow("opacity that is no number is clear") << "rgba(1,2,3,x)"
                                                        << "1,2,3,255";
    QTest::newRow("opacity with exponent") << "rgba(1,2,3,5e-1)"
                                           << "1,2,3,127";
}

void TestColorTexts::fromRGBAString() {
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(channels(ZiziruduColors::FromRGBAString(text)), expected);
}

// Rows for the three writers. toHex writes six digits for opaque colours and adds the transparency
// pair otherwise; toHex8 always writes eight. The rgba opacity is alpha/255 with two decimals, so
// transparency 128 leaves alpha 127, 127/255 ≈ 0.498, written as 0.50.
void TestColorTexts::writers_data() {
    QTest::addColumn<QColor>("color");
    QTest::addColumn<QString>("hex");
    QTest::addColumn<QString>("hex8");
    QTest::addColumn<QString>("rgba");
    QTest::newRow("opaque black") << rgbt(0, 0, 0, 0) << "#000000"
                                  << "#00000000"
                                  << "rgba(0,0,0,1.00)";
    QTest::newRow("opaque orange") << rgbt(255, 128, 0, 0) << "#FF8000"
                                   << "#FF800000"
                                   << "rgba(255,128,0,1.00)";
    QTest::newRow("half clear orange") << rgbt(255, 128, 0, 128) << "#FF800080"
                                       << "#FF800080"
                                       << "rgba(255,128,0,0.50)";
    QTest::newRow("clear, small channels get a leading zero") << rgbt(10, 11, 12, 255) << "#0A0B0CFF"
                                                              << "#0A0B0CFF"
                                                              << "rgba(10,11,12,0.00)";
    // Alpha 254 gives 254/255 ≈ 0.996, which rounds to 1.00, so in the rgba form this colour is
    // written exactly like an opaque one.
    QTest::newRow("transparency 1 rounds to 1.00") << rgbt(1, 2, 3, 1) << "#01020301"
                                                   << "#01020301"
                                                   << "rgba(1,2,3,1.00)";
    // Alpha 253 gives ≈ 0.992, the first step that shows below 1.00.
    QTest::newRow("transparency 2 rounds to 0.99") << rgbt(1, 2, 3, 2) << "#01020302"
                                                   << "#01020302"
                                                   << "rgba(1,2,3,0.99)";
}

// All three writers take the same colour. QCOMPARE ends the row at the first mismatch, so a later
// writer is checked only when the earlier ones match.
void TestColorTexts::writers() {
    QFETCH(QColor, color);
    QFETCH(QString, hex);
    QFETCH(QString, hex8);
    QFETCH(QString, rgba);
    QCOMPARE(ZiziruduColors::toHex(color), hex);
    QCOMPARE(ZiziruduColors::toHex8(color), hex8);
    QCOMPARE(ZiziruduColors::toRGBAStringWeb(color), rgba);
}

// Both hex forms must read back to exactly the same four channels. Channels 9/10 and 15/16 sit on
// either side of the carry into the high digit. Transparency 0 exercises toHex's six-digit form,
// while the other transparencies take eight digits.
void TestColorTexts::hexRoundTrip() {
    for (int transparency : {0, 1, 127, 128, 254, 255}) {
        for (int channel : {0, 9, 10, 15, 16, 170, 255}) {
            // Green and blue are derived from the one loop value so the channels differ, e.g.
            // channel 10 gives 10,245,5.
            const QColor color = rgbt(channel, 255 - channel, channel / 2, transparency);
            QCOMPARE(channels(ZiziruduColors::FromHex(ZiziruduColors::toHex(color))), channels(color));
            QCOMPARE(channels(ZiziruduColors::FromHex(ZiziruduColors::toHex8(color))), channels(color));
        }
    }
}

void TestColorTexts::rgbaReadBackLosesTransparencySteps() {
    // Two decimals of opacity cannot carry every transparency byte.
    QCOMPARE(channels(ZiziruduColors::FromRGBAString(ZiziruduColors::toRGBAStringWeb(rgbt(4, 5, 6, 128)))),
             QStringLiteral("4,5,6,127"));
    QCOMPARE(channels(ZiziruduColors::FromRGBAString(ZiziruduColors::toRGBAStringWeb(rgbt(4, 5, 6, 1)))),
             QStringLiteral("4,5,6,0"));
    QCOMPARE(channels(ZiziruduColors::FromRGBAString(ZiziruduColors::toRGBAStringWeb(rgbt(4, 5, 6, 255)))),
             QStringLiteral("4,5,6,255"));
}

// German formats decimals with a comma, yet writing must still use a point and reading must still
// accept "0.5". The previous default is restored before any QCOMPARE, because a failing QCOMPARE
// returns from the slot and would leave the locale changed for the slots after it.
void TestColorTexts::commaLocaleChangesNothing() {
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QString written = ZiziruduColors::toRGBAStringWeb(rgbt(255, 128, 0, 128));
    const QString read = channels(ZiziruduColors::FromRGBAString(QStringLiteral("rgba(1, 2, 3, 0.5)")));
    QLocale::setDefault(before);
    QCOMPARE(written, QStringLiteral("rgba(255,128,0,0.50)"));
    QCOMPARE(read, QStringLiteral("1,2,3,127"));
}

// Generates main, which runs every private slot in declaration order under a QCoreApplication,
// without a window system.
QTEST_GUILESS_MAIN(TestColorTexts)
#include "tst_ziziruduColors_texts.moc"
