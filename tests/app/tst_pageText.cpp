// Assembling a page from its three parts and splitting any text back into them.
#include "PageText.h"

#include <QTest>

using PageText::EOL;

class TestPageText : public QObject {
    Q_OBJECT

private slots:
    void assemble_data();
    void assemble();
    void divide_data();
    void divide();
    void roundTrip_data();
    void roundTrip();
};

void TestPageText::assemble_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("css");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QStringList>("lines");
    const QStringList head = {"<!DOCTYPE html>", "<html lang=\"en\">", "<head>", "<meta charset=\"utf-8\">"};
    QTest::newRow("empty parts") << ""
                                 << ""
                                 << ""
                                 << (head + QStringList{"<title></title>", "<style type=\"text/css\">", "", "</style>",
                                                        "</head>", "<body>", "", "</body>", "</html>", ""});
    QTest::newRow("markup in the title goes in unchanged")
        << "A & <b>B</b>"
        << "p { color: red; }"
        << "<p>x</p>"
        << (head + QStringList{"<title>A & <b>B</b></title>", "<style type=\"text/css\">", "p { color: red; }",
                               "</style>", "</head>", "<body>", "<p>x</p>", "</body>", "</html>", ""});
    QTest::newRow("a style sheet holding </style> is not altered")
        << "t"
        << "a{}</style>b{}"
        << "body"
        << (head + QStringList{"<title>t</title>", "<style type=\"text/css\">", "a{}</style>b{}", "</style>", "</head>",
                               "<body>", "body", "</body>", "</html>", ""});
}

void TestPageText::assemble() {
    QFETCH(QString, title);
    QFETCH(QString, css);
    QFETCH(QString, body);
    QFETCH(QStringList, lines);
    QCOMPARE(PageText::Assemble(title, css, body), lines.join(EOL()));
}

void TestPageText::divide_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVariant>("title"); // invalid: untouched
    QTest::addColumn<QVariant>("css");
    QTest::addColumn<QString>("body");
    const QVariant untouched;
    QTest::newRow("empty text") << "" << untouched << untouched << "";
    QTest::newRow("upper-case body markers only")
        << "junk<BODY>\n  <p>Hi</p>\n</BODY>tail" << untouched << untouched << "<p>Hi</p>";
    QTest::newRow("body with attributes is not a body marker")
        << "<html><title> T </title><style>x{}</style><body class='a'> b </body></html>" << QVariant("T")
        << QVariant("x{}") << "<html><title> T </title><style>x{}</style><body class='a'> b </body></html>";
    QTest::newRow("style tag with attributes")
        << "<style media=\"screen\" type=\"text/css\">\n a{} \n</style>" << untouched << QVariant("a{}")
        << "<style media=\"screen\" type=\"text/css\">\n a{} \n</style>";
    QTest::newRow("two style blocks: the first one")
        << "<style>one{}</style><style>two{}</style><body>b</body>" << untouched << QVariant("one{}") << "b";
    QTest::newRow("markers out of order give empty pieces")
        << "</title><title></style><style></body><body>" << QVariant("") << QVariant("") << "";
    QTest::newRow("only an opening title keeps the title") << "<title>lost" << untouched << untouched << "<title>lost";
    QTest::newRow("no-break space is content, not trimmed")
        << QString::fromUtf8("<title>\u00a0T\u00a0 </title>") << QVariant(QString::fromUtf8("\u00a0T\u00a0"))
        << untouched << QString::fromUtf8("<title>\u00a0T\u00a0 </title>");
    QTest::newRow("style without a closing > of its tag")
        << "<style</style>" << untouched << QVariant("") << "<style</style>";
}

void TestPageText::divide() {
    QFETCH(QString, text);
    QFETCH(QVariant, title);
    QFETCH(QVariant, css);
    QFETCH(QString, body);
    const PageText::Parts parts = PageText::Divide(text);
    QCOMPARE(parts.title.has_value(), title.isValid());
    if (title.isValid()) {
        QCOMPARE(*parts.title, title.toString());
    }
    QCOMPARE(parts.styleSheet.has_value(), css.isValid());
    if (css.isValid()) {
        QCOMPARE(*parts.styleSheet, css.toString());
    }
    QCOMPARE(parts.body, body);
}

void TestPageText::roundTrip_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("css");
    QTest::addColumn<QString>("body");
    QTest::newRow("plain") << "Title"
                           << "body { color: red; }"
                           << "<h1>Hi</h1>";
    QTest::newRow("multi-line parts") << "A & B"
                                      << "a{}\n\tb{}\n"
                                      << "<p>1</p>\r\n<p>2</p>";
    QTest::newRow("non-ASCII") << QString::fromUtf8("Zürich 😀") << "/* é */" << QString::fromUtf8("<p>ß</p>");
    QTest::newRow("empty") << ""
                           << ""
                           << "";
}

void TestPageText::roundTrip() {
    QFETCH(QString, title);
    QFETCH(QString, css);
    QFETCH(QString, body);
    const PageText::Parts parts = PageText::Divide(PageText::Assemble(title, css, body));
    QCOMPARE(parts.title.value_or(QStringLiteral("<none>")), PageText::Trim(title));
    QCOMPARE(parts.styleSheet.value_or(QStringLiteral("<none>")), PageText::Trim(css));
    QCOMPARE(parts.body, PageText::Trim(body));
}

QTEST_APPLESS_MAIN(TestPageText)
#include "tst_pageText.moc"
