// HTML entity encoding and tag stripping, and the entity table they rest on.
#include "TestMain.h"
#include "WebTestHelpers.h"
#include "ZiziruduHTMLExporter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>
#include <QWebEnginePage>

using namespace ZiziruduHTMLExporter;

namespace {

QString u(const char* utf8) {
    return QString::fromUtf8(utf8);
}

} // namespace

class TestHTMLExporter : public QObject {
    Q_OBJECT

private slots:
    void tableRowsInOrder();
    void tableRowsMapTheirNamedCharacter();
    void encode_data();
    void encode();
    void encodingTwiceChangesNothing_data();
    void encodingTwiceChangesNothing();
    void skipTags_data();
    void skipTags();
    void stripTags_data();
    void stripTags();
};

void TestHTMLExporter::tableRowsInOrder() {
    const QStringList expected =
        QStringLiteral(
            "amp lt gt quot apos copy reg euro atilde ge aelig Ecirc oacute isin iexcl piv sub theta OElig nsub "
            "Delta diams Kappa Upsilon Igrave raquo alpha nu ouml Epsilon Pi not otilde fnof Phi iuml Iacute Ntilde "
            "dArr ldquo Uacute Zeta bdquo upsih frac34 sbquo rsquo iacute uArr times macr rsaquo icirc Otilde Yuml "
            "Mu THORN Euml ucirc szlig lceil hArr sup1 curren xi Aring Rho zeta thorn Theta uarr Beta Gamma Oacute "
            "forall prod agrave Eta Iota egrave Tau Nu ecirc mdash Egrave aring Aacute yuml ocirc phi oplus tilde "
            "sum brvbar and cong auml sdot loz Ograve ne nabla Ouml lsquo Lambda sigma Omega sigmaf hearts ntilde "
            "Dagger Ccedil laquo psi bull sup3 Prime ndash pi sube Agrave acirc omicron clubs supe omega dagger yen "
            "perp rho rfloor uuml delta frac14 minus yacute cap cup Ugrave aacute Eacute beta Atilde plusmn sup "
            "iquest Iuml upsilon eth frac12 uacute Icirc oline harr circ rdquo Omicron gamma iota Auml trade rarr "
            "igrave Ocirc sim lArr acute oslash lambda larr Uuml notin eta permil Oslash radic ETH deg oelig Acirc "
            "ugrave lfloor equiv prop ordm Ucirc rceil ni AElig kappa ograve lowast Scaron cedil ordf darr micro "
            "Chi Alpha or pound empty Yacute cent thetasym chi hellip scaron ccedil infin uml divide sect part "
            "eacute mu le asymp lsaquo prime Psi Xi epsilon sup2 tau exist para there4 int euml crarr otimes rArr "
            "Sigma spades ang uuml nbsp")
            .split(QLatin1Char(' '));
    const QList<EntityPair>& table = EntityPairs();
    QCOMPARE(table.size(), 238);
    QStringList names;
    QSet<QString> characters;
    for (const EntityPair& row : table) {
        names.append(row.Entity.mid(1, row.Entity.size() - 2));
        QVERIFY(row.Entity.startsWith(QLatin1Char('&')) && row.Entity.endsWith(QLatin1Char(';')));
        characters.insert(row.Character);
    }
    QCOMPARE(names, expected);
    QCOMPARE(characters.size(), 238);
    QCOMPARE(table.at(4).Character, QStringLiteral("'"));
    QCOMPARE(table.at(236).Character, u("u\u0308"));
    QCOMPARE(table.at(237).Character, QStringLiteral(" "));
    for (const char* leftOut : {"shy", "middot", "ensp", "emsp", "thinsp", "zwnj", "zwj", "lrm", "rlm", "frasl",
                                "image", "weierp", "real", "alefsym", "lang", "rang"}) {
        QVERIFY2(!names.contains(QLatin1String(leftOut)), leftOut);
    }
}

void TestHTMLExporter::tableRowsMapTheirNamedCharacter() {
    // The browser engine's HTML reader is the reference: every row with a standard name must decode to its
    // character. (Qt's rich text reader gets "and" and "or" wrong.)
    QStringList entities;
    for (const EntityPair& row : EntityPairs()) {
        entities << row.Entity;
    }
    QWebEnginePage page;
    QSignalSpy loaded(&page, &QWebEnginePage::loadFinished);
    page.setHtml(QStringLiteral("<!DOCTYPE html><html><body></body></html>"));
    QVERIFY(loaded.wait(20000));
    QVariant answer;
    bool answered = false;
    page.runJavaScript(QStringLiteral("JSON.stringify(%1.map(function (e) {"
                                      "  var t = document.createElement('textarea'); t.innerHTML = e; return t.value;"
                                      "}))")
                           .arg(QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(entities)).toJson())),
                       [&](const QVariant& result) {
                           answer = result;
                           answered = true;
                       });
    QVERIFY(WebTest::waitUntil([&] { return answered; }));
    const QJsonArray decoded = QJsonDocument::fromJson(answer.toString().toUtf8()).array();
    QCOMPARE(decoded.size(), EntityPairs().size());

    QStringList wrong;
    for (qsizetype i = 0; i < EntityPairs().size(); ++i) {
        const EntityPair& row = EntityPairs().at(i);
        if (i == 236 || i == 237) {
            continue; // The decomposed uuml and nbsp on a plain space are this table's own.
        }
        if (decoded.at(i).toString() != row.Character) {
            wrong << row.Entity;
        }
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char(' '))));
}

void TestHTMLExporter::encode_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("existing references stay") << "&amp; &lt; &eacute;"
                                              << "&amp; &lt; &eacute;";
    QTest::newRow("lone ampersand stays") << "a & b"
                                          << "a & b";
    QTest::newRow("tag is encoded") << "<b>"
                                    << "&lt;b&gt;";
    QTest::newRow("quotes") << "\"'"
                            << "&quot;&apos;";
    QTest::newRow("named characters") << u("é€—üΔδ") << "&eacute;&euro;&mdash;&uuml;&Delta;&delta;";
    QTest::newRow("u with combining diaeresis is one entity") << u("u\u0308") << "&uuml;";
    QTest::newRow("U with combining diaeresis keeps the U") << u("U\u0308") << "U&#776;";
    QTest::newRow("combining diaeresis alone") << u("a\u0308") << "a&#776;";
    QTest::newRow("no-break space is decimal") << u("\u00A0") << "&#160;";
    QTest::newRow("left-out names are decimal")
        << u("\u00AD\u00B7\u2009\u2002\u200D\u2044\u2329") << "&#173;&#183;&#8201;&#8194;&#8205;&#8260;&#9001;";
    QTest::newRow("DEL is decimal, tilde stays") << u("\u007F~") << "&#127;~";
    QTest::newRow("astral code point is one reference") << u("\U0001F600") << "&#128512;";
    QTest::newRow("astral between letters") << u("a\U0001D11Eb") << "a&#119070;b";
    QTest::newRow("controls and line ends stay") << "a\tb\r\nc"
                                                 << "a\tb\r\nc";
    QTest::newRow("single space stays") << "a b"
                                        << "a b";
    QTest::newRow("two spaces") << "a  b"
                                << "a &nbsp;b";
    QTest::newRow("three spaces") << "a   b"
                                  << "a &nbsp; b";
    QTest::newRow("four spaces") << "a    b"
                                 << "a &nbsp; &nbsp;b";
    QTest::newRow("runs are counted separately") << "  x   "
                                                 << " &nbsp;x &nbsp; ";
}

void TestHTMLExporter::encode() {
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(HTMLEntityEncode(text), expected);
}

void TestHTMLExporter::encodingTwiceChangesNothing_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("markup and quotes") << "<p class=\"a\">it's</p>";
    QTest::newRow("spaces") << "a    b  c";
    QTest::newRow("non-ASCII and astral") << u("Grüße u\u0308 \U0001F600 — ok");
}

void TestHTMLExporter::encodingTwiceChangesNothing() {
    QFETCH(QString, text);
    const QString once = HTMLEntityEncode(text);
    QCOMPARE(HTMLEntityEncode(once), once);
}

void TestHTMLExporter::skipTags_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("no tags encodes the whole text") << u("a < é  b") << "a &lt; &eacute; &nbsp;b";
    QTest::newRow("tags copied with quotes, non-ASCII and line breaks inside")
        << u("é<a title=\"ü'\nx\">é</a>é") << u("&eacute;<a title=\"ü'\nx\">&eacute;</a>&eacute;");
    // Where the page's parser reads otherwise than a pattern of "<", no "<" or ">", then ">" did.
    QTest::newRow("a < before a letter starts a tag, whatever follows") << "a<b</p>"
                                                                        << "a<b</p>";
    QTest::newRow("a < before a blank is text") << "x < y z > w"
                                                << "x &lt; y z &gt; w";
    QTest::newRow("a > in a quoted value stays in its tag")
        << u("<a title=\"1 > 0\">é</a>") << "<a title=\"1 > 0\">&eacute;</a>";
    QTest::newRow("a comment is copied, a tag in it too")
        << u("é<!-- <b> é > -->é") << u("&eacute;<!-- <b> é > -->&eacute;");
    QTest::newRow("a style sheet and a script are copied as written")
        << u("<style>p > b { content: 'é  x' }</style><script>if (a<b && c>d) f('é');</script>é")
        << u("<style>p > b { content: 'é  x' }</style><script>if (a<b && c>d) f('é');</script>&eacute;");
    QTest::newRow("a text area's text is text")
        << u("<textarea><b>é</textarea>") << "<textarea>&lt;b&gt;&eacute;</textarea>";
    QTest::newRow("a tag the text ends inside is text") << u("é<b title=\"x") << "&eacute;&lt;b title=&quot;x";
    QTest::newRow("one character after the last tag") << u("<b>x</b>é") << "<b>x</b>&eacute;";
    QTest::newRow("adjacent tags") << "<p></p>"
                                   << "<p></p>";
    QTest::newRow("a run of spaces split by a tag is two runs") << "a <br>  b"
                                                                << "a <br> &nbsp;b";
    QTest::newRow("stray > stays encoded") << "a > b<i>"
                                           << "a &gt; b<i>";
}

void TestHTMLExporter::skipTags() {
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(HTMLEntityEncodeSkipTags(text), expected);
}

void TestHTMLExporter::stripTags_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("paragraph") << "<p>Hello <b>world</b></p>"
                               << "Hello world";
    // Each row reads as a browser shows the markup; the pattern of "<", no "<" or ">", then ">" read each otherwise.
    QTest::newRow("a < before a blank is text") << "x < y z > w"
                                                << "x < y z > w";
    QTest::newRow("a < before a digit is text") << "1 <2 and 3> 4"
                                                << "1 <2 and 3> 4";
    QTest::newRow("< with no later >") << "1 < 2"
                                       << "1 < 2";
    QTest::newRow("> with no earlier <") << "2 > 1"
                                         << "2 > 1";
    QTest::newRow("a > in a quoted value stays in its tag") << "<a title=\"1 > 0\" href='x>y'>link</a>"
                                                            << "link";
    QTest::newRow("a comment goes whole, a > and a tag in it too") << "a<!-- <b>x</b> > -->b"
                                                                   << "ab";
    QTest::newRow("an unclosed comment runs to the end") << "a<!-- b <p>c</p>"
                                                         << "a";
    QTest::newRow("a script's text is not shown") << "<script>if (a<b && c>d) f('<p>x</p>');</script>t"
                                                  << "t";
    QTest::newRow("a style sheet is not shown") << "<style>p > b { color: red }</style>t"
                                                << "t";
    QTest::newRow("a text area shows its text, tags as text") << "<textarea>\n<b>x</b> &amp;</textarea>t"
                                                              << "<b>x</b> &t";
    QTest::newRow("an xmp shows its text as written") << "<xmp><b>&amp;</b></xmp>"
                                                      << "<b>&amp;</b>";
    QTest::newRow("a tag named with a <") << "<a<b>c>d"
                                          << "c>d";
    QTest::newRow("a tag the text ends inside goes") << "a<b title=\"x>y"
                                                     << "a";
    QTest::newRow("references are decoded") << "<i>&amp;&lt;b&gt;&#233;</i>" << u("&<b>é");
    QTest::newRow("text joined around a tag stays text") << "&lt;<b></b>p>"
                                                         << "<p>";
    QTest::newRow("tag across lines") << "a<span\nclass='x'>b</span>"
                                      << "ab";
}

void TestHTMLExporter::stripTags() {
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(StripTags(text), expected);
}

LUMIVRA_TEST_MAIN(TestHTMLExporter)
#include "tst_ziziruduHTMLExporter_encoding.moc"
