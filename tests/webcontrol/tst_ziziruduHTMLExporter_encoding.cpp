// HTML entity encoding and tag stripping, and the entity table they rest on; character references decoded as the
// page's parser reads them; where a comment of page text ends.
#include "TestMain.h"
#include "WebTestHelpers.h"
#include "ZiziruduHTMLExporter.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>
#include <QWebEnginePage>

using namespace ZiziruduHTMLExporter;

Q_DECLARE_METATYPE(ZiziruduHTMLExporter::ReferenceRules)

namespace {

QString u(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// The array the browser engine's script writes as JSON, once it has answered.
QJsonArray pageArray(QWebEnginePage& page, const QString& script) {
    QVariant answer;
    bool answered = false;
    page.runJavaScript(QStringLiteral("JSON.stringify(") + script + QLatin1Char(')'), [&](const QVariant& result) {
        answer = result;
        answered = true;
    });
    WebTest::waitUntil([&] { return answered; });
    return QJsonDocument::fromJson(answer.toString().toUtf8()).array();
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
    void commentEnd_data();
    void commentEnd();
    void decodeReferences_data();
    void decodeReferences();
    void everyNamedReferenceDecodesAsTheBrowserReadsIt();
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
    QTest::newRow("a second < before any > starts no tag") << "a<b</p>"
                                                           << "a&lt;b</p>";
    QTest::newRow("tag with spaces inside") << "x < y z > w"
                                            << "x < y z > w";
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
    QTest::newRow("spaces around a spaced tag stay") << "x < y z > w"
                                                     << "x  w";
    QTest::newRow("< with no later >") << "1 < 2"
                                       << "1 < 2";
    QTest::newRow("> with no earlier <") << "2 > 1"
                                         << "2 > 1";
    QTest::newRow("references are not decoded") << "<i>&amp;&lt;</i>"
                                                << "&amp;&lt;";
    QTest::newRow("tag joined by a removal is removed too") << "<a<b>c>d"
                                                            << "d";
    QTest::newRow("tag across lines") << "a<span\nclass='x'>b</span>"
                                      << "ab";
}

void TestHTMLExporter::stripTags() {
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(StripTags(text), expected);
}

void TestHTMLExporter::commentEnd_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("end"); // -1: no comment starts at the text's start
    QTest::newRow("a comment") << "<!-- x -->y" << 10;
    QTest::newRow("<!--> closes at once") << "<!-->x-->" << 5;
    QTest::newRow("<!---> closes at once") << "<!--->x-->" << 6;
    QTest::newRow("<!----> is a whole comment") << "<!---->x-->" << 7;
    QTest::newRow("--!> closes") << "<!-- x --!>y-->" << 11;
    QTest::newRow("<!--!> does not close") << "<!--!>x-->" << 10;
    QTest::newRow("a --!> after the first --> is text") << "<!-- a --> b --!>" << 10;
    QTest::newRow("a comment that never closes runs to the end") << "<!-- x" << 6;
    QTest::newRow("a document type") << "<!DOCTYPE html>x" << 15;
    QTest::newRow("a processing instruction") << "<?xml version='1.0'?>x" << 21;
    QTest::newRow("CDATA to the first >") << "<![CDATA[a>b]]>" << 11;
    QTest::newRow("an empty end tag") << "</>x" << 3;
    QTest::newRow("an end tag without a name") << "</ x>y" << 5;
    QTest::newRow("<! at the end runs to the end") << "<!" << 2;
    QTest::newRow("an end tag") << "</p>" << -1;
    QTest::newRow("a start tag") << "<p>" << -1;
    QTest::newRow("a lone <") << "<" << -1;
    QTest::newRow("</ at the end") << "</" << -1;
    QTest::newRow("a < before a blank") << "< !-- -->" << -1;
}

void TestHTMLExporter::commentEnd() {
    QFETCH(QString, text);
    QFETCH(int, end);
    QCOMPARE(CommentEnd(text, 0), qsizetype(end));
    // Found the same further on in a text.
    QCOMPARE(CommentEnd(QStringLiteral("ab") + text, 2), end < 0 ? qsizetype(-1) : qsizetype(end + 2));
}

void TestHTMLExporter::decodeReferences_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<ReferenceRules>("rules");
    QTest::addColumn<QString>("expected");
    const auto both = [](const char* name, const QString& text, const QString& expected) {
        QTest::addRow("%s, in text", name) << text << ReferenceRules::Text << expected;
        QTest::addRow("%s, in a value", name) << text << ReferenceRules::Attribute << expected;
    };
    both("the markup five", "&amp;&lt;&gt;&quot;&apos;", "&<>\"'");
    both("numeric", "&#65;&#x42;&#X43;&#68", "ABCD");
    both("named with ;", "&eacute;&euro;&nbsp;", u("\u00e9\u20ac\u00a0"));
    both("names only the newer table has", "&check;&lbrace;&NotEqual;&Afr;", u("\u2713{\u2260\U0001D504"));
    both("a name standing for two characters", "&NotEqualTilde;", u("\u2242\u0338"));
    both("no digits", "&#;&#x;", "&#;&#x;");
    both("outside Unicode", "&#0;&#xD800;&#x110000;&#99999999999999;", u("\ufffd\ufffd\ufffd\ufffd"));
    both("the C1 range as Windows-1252 reads it", "&#150;&#x80;&#x81;&#159;", u("\u2013\u20ac\u0081\u0178"));
    both("astral", "&#x1F600;", u("\U0001F600"));
    both("unknown names stay", "&unknown; &Check; &check", "&unknown; &Check; &check");
    both("a bare ampersand", "a & b &", "a & b &");
    both("a legacy name without ; before a blank, a mark or the end", "&copy 2 &AMP. &amp", u("\u00a9 2 &. &"));
    both("the longest name that is one, with ;", "&notin;", u("\u2209"));
    // Text reads the longest legacy name at the start of letters it knows no name for; a value leaves them.
    QTest::newRow("a legacy name before letters or =, in text")
        << "&notit; &copyx &copy=2" << ReferenceRules::Text << u("\u00acit; \u00a9x \u00a9=2");
    QTest::newRow("a legacy name before letters or =, in a value")
        << "&notit; &copyx &copy=2 &amp1" << ReferenceRules::Attribute << "&notit; &copyx &copy=2 &amp1";
    QTest::newRow("an address's parameters in a value")
        << "x?a=1&check;&copy=2&lt=3&lbrace;&gt" << ReferenceRules::Attribute << u("x?a=1\u2713&copy=2&lt=3{>");
}

void TestHTMLExporter::decodeReferences() {
    QFETCH(QString, text);
    QFETCH(ReferenceRules, rules);
    QFETCH(QString, expected);
    QCOMPARE(DecodeReferences(text, rules), expected);
}

// Every name of the table the host was built from, with ";" and the legacy ones without, before the end, a letter
// and "=", in text and in a value, decodes as the browser engine's parser reads it.
void TestHTMLExporter::everyNamedReferenceDecodesAsTheBrowserReadsIt() {
    QStringList texts;
    for (const char* map : {"entities.json", "legacy.json"}) {
        QFile file(QStringLiteral(REFERENCE_MAPS "/") + QLatin1String(map));
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
        const QStringList names = QJsonDocument::fromJson(file.readAll()).object().keys();
        QVERIFY(!names.isEmpty());
        for (const QString& name : names) {
            const QString reference = QLatin1Char('&') + name + (map[0] == 'e' ? QStringLiteral(";") : QString());
            texts << reference << reference + QLatin1Char('x') << reference + QLatin1Char('=');
        }
    }
    QCOMPARE(texts.size(), 3 * 2231);
    QWebEnginePage page;
    QSignalSpy loaded(&page, &QWebEnginePage::loadFinished);
    page.setHtml(QStringLiteral("<!DOCTYPE html><html><body></body></html>"));
    QVERIFY(loaded.wait(20000));
    const QString list = QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(texts)).toJson());
    const QJsonArray inText = pageArray(page, list + QStringLiteral(".map(function (e) {"
                                                                    "  var t = document.createElement('textarea');"
                                                                    "  t.innerHTML = e; return t.value;})"));
    const QJsonArray inValue = pageArray(page, list + QStringLiteral(".map(function (e) {"
                                                                     "  var d = document.createElement('div');"
                                                                     "  d.innerHTML = '<p title=\"' + e + '\"></p>';"
                                                                     "  return d.firstChild.getAttribute('title');})"));
    QCOMPARE(inText.size(), texts.size());
    QCOMPARE(inValue.size(), texts.size());
    QStringList wrong;
    for (qsizetype i = 0; i < texts.size(); ++i) {
        if (DecodeReferences(texts.at(i), ReferenceRules::Text) != inText.at(i).toString()) {
            wrong << texts.at(i) + QStringLiteral(" (text)");
        }
        if (DecodeReferences(texts.at(i), ReferenceRules::Attribute) != inValue.at(i).toString()) {
            wrong << texts.at(i) + QStringLiteral(" (value)");
        }
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.mid(0, 40).join(QLatin1Char(' '))));
}

LUMIVRA_TEST_MAIN(TestHTMLExporter)
#include "tst_ziziruduHTMLExporter_encoding.moc"
