// The export's content style sheet and standalone page: the style sheet's text, the page's pieces in their order,
// the encoding of title and content, and style texts that try to end the style element.
#include "TestMain.h"
#include "ZiziruduEditorExport.h"
#include "ZiziruduHTMLExporter.h"

#include <QRegularExpression>
#include <QTest>

using Pieces = ZiziruduEditorExport::PagePieces;

Q_DECLARE_METATYPE(Pieces)

namespace {

// Builds the expected page with the exact blanks written between its tags, so rows can compare
// whole strings. Each piece is put in as given.
QString page(const QString& title, const QString& fontTags, const QString& css, const QString& content) {
    return QStringLiteral("<!DOCTYPE html><html>  <head>    <title> ") + title + QStringLiteral("</title>") + fontTags +
           QStringLiteral("    <style>") + css +
           QStringLiteral("    </style>  </head>  <body>    <div class='sun-editor-editable'>") + content +
           QStringLiteral("    </div>  </body></html>");
}

// The characters CSS reads in the text: an escape of one to six hex digits, with the one blank or line end after it,
// is the character of that code (U+FFFD for none), and any other escaped character that character.
QString readByCss(const QString& text) {
    QString read;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A backslash at the very end of the text stays as written.
        if (text.at(i) != u'\\' || i + 1 == text.size()) {
            read += text.at(i);
            continue;
        }
        qsizetype end = i + 1;
        // At most six hex digits are read: end stops at i + 7.
        while (end < text.size() && end - i <= 6 && QStringLiteral("0123456789abcdefABCDEF").contains(text.at(end))) {
            ++end;
        }
        if (end == i + 1) {
            // A backslash with no hex digit after it stands for the next character.
            read += text.at(++i);
            continue;
        }
        // For example, "\73 tyle" has the digits 73 with a blank after them, so it reads as code
        // 0x73 followed by "tyle".
        const char32_t code = text.mid(i + 1, end - i - 1).toUInt(nullptr, 16);
        read += code == 0 ? QString(QChar(0xFFFD)) : QString::fromUcs4(&code, 1);
        // A carriage return with a line feed counts as a single line end.
        if (text.mid(end, 2) == QLatin1String("\r\n")) {
            end += 2;
        } else if (end < text.size() && QStringLiteral(" \t\n\r\f").contains(text.at(end))) {
            ++end;
        }
        // The loop's ++i then lands on the first character after the escape.
        i = end - 1;
    }
    return read;
}

} // namespace

// Tests the export's page text and style sheet without any editor page.
class TestExportPage : public QObject {
    Q_OBJECT

private slots:
    void stylesheetText();
    void stylesheetSelectorsAllStartAtTheRoot();
    void pageAssembly_data();
    void pageAssembly();
    void styleTextCannotEndTheStyleElement_data();
    void styleTextCannotEndTheStyleElement();
};

void TestExportPage::stylesheetText() {
    const QString& css = ZiziruduEditorExport::Stylesheet();
    // These counts pin down the style sheet's text exactly, so any change to the sheet must change
    // them too.
    QCOMPARE(css.size(), 10870);
    QCOMPARE(css.count(QLatin1Char('\n')), 455);
    QVERIFY(!css.contains(QLatin1Char('\r')));
    QVERIFY(std::all_of(css.begin(), css.end(), [](QChar c) { return c.unicode() < 128; }));
    QCOMPARE(css.count(QLatin1String("/*")), 41);
    QCOMPARE(css.count(QLatin1Char('{')), 74);
    QVERIFY(css.startsWith(QLatin1String("/* All classes used must begin with \"__se__\". */\n")));
    QVERIFY(css.contains(QLatin1String("/* red color #b94a48 , #f2dede , #eed3d7 */\n\n/* suneditor contents */\n")));
    QVERIFY(css.endsWith(QLatin1String(".sun-editor-editable audio.active {\n    outline: 2px solid #80bdff;\n}")));
    QVERIFY(css.contains(QLatin1String("    font-family: Helvetica Neue;\n    font-size: 13px;\n")));
    // Of the table rules only the head row's lower border draws.
    QVERIFY(css.contains(QLatin1String("    border: 0px solid rgb(204, 204, 204);")));
    QVERIFY(css.contains(QLatin1String("table tr {\n    border: 0px solid #efefef;")));
    QVERIFY(css.contains(QLatin1String("table td {\n    border: 0px solid #e1e1e1;")));
    QVERIFY(css.contains(QLatin1String("border-bottom: 2px solid #333;")));
    // With no "</" in it, the sheet cannot close the style element it is written into.
    QVERIFY(!css.contains(QLatin1String("</")));
    // Every call returns the same string object.
    QCOMPARE(&ZiziruduEditorExport::Stylesheet(), &css);
}

void TestExportPage::stylesheetSelectorsAllStartAtTheRoot() {
    QString css = ZiziruduEditorExport::Stylesheet();
    // Comments are removed first, so only rules are left to split at their closing braces.
    css.remove(QRegularExpression(QStringLiteral("/\\*.*?\\*/"), QRegularExpression::DotMatchesEverythingOption));
    const QStringList blocks = css.split(QLatin1Char('}'), Qt::SkipEmptyParts);
    int rules = 0;
    for (const QString& block : blocks) {
        if (block.trimmed().isEmpty()) {
            continue;
        }
        ++rules;
        // The text before a block's opening brace holds its selectors, separated by commas.
        const QString selectors = block.left(block.indexOf(QLatin1Char('{')));
        for (const QString& selector : selectors.split(QLatin1Char(','))) {
            QVERIFY2(selector.trimmed().startsWith(QLatin1String(".sun-editor-editable")), qPrintable(selector));
        }
    }
    // The same 74 rules as the opening braces counted in stylesheetText.
    QCOMPARE(rules, 74);
}

void TestExportPage::pageAssembly_data() {
    QTest::addColumn<Pieces>("pieces");
    QTest::addColumn<QString>("expected");

    // Empty pieces give the page's frame with every slot empty.
    QTest::newRow("nothing at all") << Pieces{} << page(QString(), QString(), QString(), QString());

    Pieces order;
    order.title = QStringLiteral("T");
    order.fontTags = QStringLiteral("<link rel='stylesheet' href='f.css'>");
    order.customCSS = QStringLiteral("a{}");
    order.extraCSS = QStringLiteral("b{}");
    order.styleCSS = QStringLiteral(".__se__x{color: red}");
    order.html = QStringLiteral("<p>x</p>");
    QTest::newRow("custom, extra, then the style classes")
        << order << page("T", order.fontTags, "a{}b{}.__se__x{color: red}", "<p>x</p>");

    Pieces noExtra = order;
    noExtra.extraCSS.clear();
    QTest::newRow("no extra CSS adds nothing")
        << noExtra << page("T", order.fontTags, "a{}.__se__x{color: red}", "<p>x</p>");

    Pieces withSheet = noExtra;
    // The content style sheet is written first in the style element, ahead of the custom CSS.
    withSheet.includeStylesheet = true;
    QTest::newRow("the content style sheet first")
        << withSheet
        << page("T", order.fontTags, ZiziruduEditorExport::Stylesheet() + "a{}.__se__x{color: red}", "<p>x</p>");

    Pieces encoded;
    encoded.title = QStringLiteral("<Tom> & J\u00e9r\u00f4me");
    encoded.html = QStringLiteral("<p class=\"a\">Caf\u00e9 &amp; <b>bold</b>\u2014ok</p>");
    // In the title, < and > are encoded and & is left. In the content, tags and &amp; are kept
    // while é, ô and the dash become named entities.
    QTest::newRow("title and text encoded, tags kept")
        << encoded
        << page("&lt;Tom&gt; & J&eacute;r&ocirc;me", QString(), QString(),
                "<p class=\"a\">Caf&eacute; &amp; <b>bold</b>&mdash;ok</p>");
}

void TestExportPage::pageAssembly() {
    QFETCH(Pieces, pieces);
    QFETCH(QString, expected);
    QCOMPARE(ZiziruduEditorExport::Page(pieces), expected);
}

void TestExportPage::styleTextCannotEndTheStyleElement_data() {
    QTest::addColumn<QString>("css");
    QTest::addColumn<QString>("written");
    QTest::newRow("plain CSS") << "p { color: red }"
                               << "p { color: red }";
    // The s of an end tag is written as the escape \73, or \53 for an upper-case S, so "</style"
    // never appears in the text, not even inside a CSS string.
    QTest::newRow("end tag") << "p{}</style><script>alert(1)</script>"
                             << "p{}</\\73tyle><script>alert(1)</script>";
    QTest::newRow("end tag in upper case") << "</STYLE >"
                                           << "</\\53TYLE >";
    QTest::newRow("inside a string") << ".a::after{content:'</style>'}"
                                     << ".a::after{content:'</\\73tyle>'}";
    QTest::newRow("other end tags stay") << "/* </div> */"
                                         << "/* </div> */";
    // Escapes of the end tag's letter already in the text, in strings, which CSS reads.
    QTest::newRow("an escape of six digits") << ".a::after{content:'</\\000073tyle>'}"
                                             << ".a::after{content:'</\\73 tyle>'}";
    QTest::newRow("escapes of two to five digits, in either case")
        << "i::after{content:'</\\73tyle></\\0053TYLE></\\00073tyle>'}"
        << "i::after{content:'</\\073tyle></\\00053TYLE></\\000073tyle>'}";
    QTest::newRow("escapes with a blank after them") << "b::after{content:'</\\73 tyle></\\0053 TYLE>'}"
                                                     << "b::after{content:'</\\073 tyle></\\00053 TYLE>'}";
    // Only six digits are read, so the escape is code 7 and "3tyle" follows; no s is formed and
    // the text is left alone.
    QTest::newRow("seven digits, which escape no letter s") << "u::after{content:'</\\0000073tyle>'}"
                                                            << "u::after{content:'</\\0000073tyle>'}";
}

void TestExportPage::styleTextCannotEndTheStyleElement() {
    QFETCH(QString, css);
    QFETCH(QString, written);
    QCOMPARE(ZiziruduHTMLExporter::StyleElementText(css), written);
    // CSS reads the written text as it read the text, which comes back from it as it was.
    QCOMPARE(readByCss(written), readByCss(css));
    // StyleElementSource turns the written text back into the text it came from.
    QCOMPARE(ZiziruduHTMLExporter::StyleElementSource(written), css);

    Pieces pieces;
    pieces.customCSS = css;
    pieces.extraCSS = css;
    pieces.styleCSS = css;
    // The text is put in all three CSS slots. The page must then hold only its own closing style
    // tag, in any case, with the three written copies whole right before it.
    const QString text = ZiziruduEditorExport::Page(pieces);
    QCOMPARE(text.count(QRegularExpression(QStringLiteral("</style"), QRegularExpression::CaseInsensitiveOption)), 1);
    QVERIFY(text.contains(written + written + written + QStringLiteral("    </style>")));
}

LUMIVRA_TEST_MAIN(TestExportPage)
#include "tst_ziziruduEditorExport_page.moc"
