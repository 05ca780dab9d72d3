// Character references decoded as the page's parser reads them; where a comment of page text ends.
#include "TestMain.h"
#include "WebTestHelpers.h"
#include "ZiziruduHTMLReader.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>
#include <QWebEnginePage>

using namespace ZiziruduHTMLReader;

Q_DECLARE_METATYPE(ZiziruduHTMLReader::ReferenceRules)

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

class TestHTMLReader : public QObject {
    Q_OBJECT

private slots:
    void commentEnd_data();
    void commentEnd();
    void decodeReferences_data();
    void decodeReferences();
    void everyNamedReferenceDecodesAsTheBrowserReadsIt();
};

void TestHTMLReader::commentEnd_data() {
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

void TestHTMLReader::commentEnd() {
    QFETCH(QString, text);
    QFETCH(int, end);
    QCOMPARE(CommentEnd(text, 0), qsizetype(end));
    // Found the same further on in a text.
    QCOMPARE(CommentEnd(QStringLiteral("ab") + text, 2), end < 0 ? qsizetype(-1) : qsizetype(end + 2));
}

void TestHTMLReader::decodeReferences_data() {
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

void TestHTMLReader::decodeReferences() {
    QFETCH(QString, text);
    QFETCH(ReferenceRules, rules);
    QFETCH(QString, expected);
    QCOMPARE(DecodeReferences(text, rules), expected);
}

// Every name of the table the host was built from, with ";" and the legacy ones without, before the end, a letter
// and "=", in text and in a value, decodes as the browser engine's parser reads it.
void TestHTMLReader::everyNamedReferenceDecodesAsTheBrowserReadsIt() {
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
LUMIVRA_TEST_MAIN(TestHTMLReader)
#include "tst_ziziruduHTMLReader_reading.moc"
