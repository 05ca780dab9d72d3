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
    QTest::newRow("the title's markup characters as references")
        << "A & <b>\"B\"</b> 'C'"
        << "p { color: red; }"
        << "<p>x</p>"
        << (head + QStringList{"<title>A &amp; &lt;b&gt;&quot;B&quot;&lt;/b&gt; &#39;C&#39;</title>",
                               "<style type=\"text/css\">", "p { color: red; }", "</style>", "</head>", "<body>",
                               "<p>x</p>", "</body>", "</html>", ""});
    QTest::newRow("a style sheet's </style> with its s as a CSS escape")
        << "t"
        << "a{}</style>b{}/* </STYLE > */"
        << "body"
        << (head + QStringList{"<title>t</title>", "<style type=\"text/css\">", "a{}</\\73tyle>b{}/* </\\53TYLE > */",
                               "</style>", "</head>", "<body>", "body", "</body>", "</html>", ""});
    QTest::newRow("each part trimmed as opening trims it")
        << " \tT \n"
        << "/* default */\np{}\n"
        << "\r\n<p>b</p>\n\n"
        << (head + QStringList{"<title>T</title>", "<style type=\"text/css\">", "/* default */\np{}", "</style>",
                               "</head>", "<body>", "<p>b</p>", "</body>", "</html>", ""});
    // As the page's reader reads it: a file with a NUL in it would be no text file to open again.
    const QString nul(QChar(0));
    const QString replacement(QChar::ReplacementCharacter);
    QTest::newRow("a NUL in the title and the style sheet as the character read for it")
        << nul + "A" + nul + "B" + nul << "p::after { content: '" + nul + "'; }" + nul << "<p>x</p>"
        << (head + QStringList{"<title>" + replacement + "A" + replacement + "B" + replacement + "</title>",
                               "<style type=\"text/css\">",
                               "p::after { content: '" + replacement + "'; }" + replacement, "</style>", "</head>",
                               "<body>", "<p>x</p>", "</body>", "</html>", ""});
    QTest::newRow("the body goes in as it is")
        << "t"
        << ""
        << "<p title=\"</body>\">a &amp; b</p>"
        << (head + QStringList{"<title>t</title>", "<style type=\"text/css\">", "", "</style>", "</head>", "<body>",
                               "<p title=\"</body>\">a &amp; b</p>", "</body>", "</html>", ""});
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
    QTest::newRow("body with attributes")
        << "<html><title> T </title><style>x{}</style><body class='a' onload=\"go()\"> b </body></html>"
        << QVariant("T") << QVariant("x{}") << "b";
    QTest::newRow("style tag with attributes")
        << "<style media=\"screen\" type=\"text/css\">\n a{} \n</style>" << untouched << QVariant("a{}")
        << "<style media=\"screen\" type=\"text/css\">\n a{} \n</style>";
    QTest::newRow("two style blocks: the first one")
        << "<style>one{}</style><style>two{}</style><body>b</body>" << untouched << QVariant("one{}") << "b";
    QTest::newRow("only an opening title keeps the title") << "<title>lost" << untouched << untouched << "<title>lost";
    QTest::newRow("no-break space is content, not trimmed")
        << QString::fromUtf8("<title>\u00a0T\u00a0 </title>") << QVariant(QString::fromUtf8("\u00a0T\u00a0"))
        << untouched << QString::fromUtf8("<title>\u00a0T\u00a0 </title>");

    // Tags as pages write them.
    QTest::newRow("tags ended on the next line (DocBook)")
        << "<html\n><head\n><title\n>Guide</title\n><style\ntype=\"text/css\"\n>h1{}</style\n></head\n><body\n><p>b</p"
           "\n></body\n></html\n>"
        << QVariant("Guide") << QVariant("h1{}") << "<p>b</p\n>";
    QTest::newRow("upper case and attributes everywhere")
        << "<HTML><HEAD><TITLE LANG=en>T</TITLE><STYLE TYPE=\"text/css\" MEDIA=all>A{}</STYLE></HEAD>"
           "<BODY BGCOLOR=white>B</BODY></HTML>"
        << QVariant("T") << QVariant("A{}") << "B";
    QTest::newRow("end tags with blanks, a slash or attributes")
        << "<title>T</title foo=\"x\"><style>s{}</style ><body>b</body >" << QVariant("T") << QVariant("s{}") << "b";
    QTest::newRow("</style/> ends the style sheet")
        << "<style>s{}</style/><body>b</body/>" << untouched << QVariant("s{}") << "b";
    QTest::newRow("a > inside a quoted attribute does not end the tag")
        << "<body data-x=\"a>b\" title='c>d'>B</body>" << untouched << untouched << "B";
    QTest::newRow("</styles> and </style at the end are no end tags")
        << "<style>a{}</styles>b{}</style" << untouched << untouched << "<style>a{}</styles>b{}</style";
    QTest::newRow("the style sheet ends at its first end tag")
        << "<style>p{}</style ><script>alert(1)</script></style><body>b</body>" << untouched << QVariant("p{}") << "b";

    // Text is text: what lies in a title, a style sheet, a script, a comment or an attribute value is no tag.
    QTest::newRow("a title holding <body> as text")
        << "<title><body>x</body></title><p>rest</p>" << QVariant("<body>x</body>") << untouched
        << "<title><body>x</body></title><p>rest</p>";
    QTest::newRow("a style sheet holding <title> and <body>")
        << "<style>/* <title>no</title> <body> */ a{}</style><title>yes</title><body>b</body>" << QVariant("yes")
        << QVariant("/* <title>no</title> <body> */ a{}") << "b";
    QTest::newRow("a commented-out head")
        << "<!-- <title>old</title><style>old{}</style><body> --><title>new</title><style>new{}</style><body>b</body>"
        << QVariant("new") << QVariant("new{}") << "b";
    QTest::newRow("a script writing tags")
        << "<script>document.write('<title>no</title><body>');</script><title>yes</title><body>b</body>"
        << QVariant("yes") << untouched << "b";
    QTest::newRow("a script's commented-out script holds its end tag back")
        << "<script><!--<script></script><title>no</title><style>no{}</style>--></script><title>yes</title>"
           "<style>yes{}</style><body>b</body>"
        << QVariant("yes") << QVariant("yes{}") << "b";
    QTest::newRow("a script's comment ends at its end tag after a commented-out script")
        << "<script><!--<script></script><title>no</title></script><title>yes</title><body>b</body>" << QVariant("yes")
        << untouched << "b";
    QTest::newRow("--> ends a script's commented-out script")
        << "<script><!--<SCRIPT>--></script><title>yes</title>" << QVariant("yes") << untouched
        << "<script><!--<SCRIPT>--></script><title>yes</title>";
    QTest::newRow("a script's comment closed at once or holding another tag name")
        << "<script><!--><script></script><title>yes</title><script><!--<scripts></script><style>s{}</style>"
        << QVariant("yes") << QVariant("s{}")
        << "<script><!--><script></script><title>yes</title><script><!--<scripts></script><style>s{}</style>";
    QTest::newRow("a script whose commented-out script never ends hides the rest")
        << "<script><!--<script></script><title>no</title>" << untouched << untouched
        << "<script><!--<script></script><title>no</title>";
    QTest::newRow("no end tag ends plaintext")
        << "<plaintext><title>no</title></plaintext><style>no{}</style>" << untouched << untouched
        << "<plaintext><title>no</title></plaintext><style>no{}</style>";
    QTest::newRow("comments a browser closes at once")
        << "<!--><title>yes</title><!---><style>yes{}</style><body>b</body><!-- -->" << QVariant("yes")
        << QVariant("yes{}") << "b";
    QTest::newRow("a comment closed by --!>")
        << "<!-- <title>no</title> --!><title>yes</title><body>b</body><!-- -->" << QVariant("yes") << untouched << "b";
    QTest::newRow("<!--!> closes no comment") << "<!--!><title>no</title>--><title>yes</title>" << QVariant("yes")
                                              << untouched << "<!--!><title>no</title>--><title>yes</title>";
    QTest::newRow("a comment that never closes runs to the end")
        << "<title>yes</title><!-- <style>no{}</style><body>b</body>" << QVariant("yes") << untouched
        << "<title>yes</title><!-- <style>no{}</style><body>b</body>";
    QTest::newRow("tags inside attribute values")
        << "<meta content=\"<title>no</title>\"><title>yes</title><body>b</body>" << QVariant("yes") << untouched
        << "b";
    QTest::newRow("a title's references are its characters")
        << "<title>A &amp; B &lt;C&gt; &#233;&#xE9;&eacute; &#150; &unknown; &</title>"
        << QVariant(QString::fromUtf8("A & B <C> \u00e9\u00e9\u00e9 \u2013 &unknown; &")) << untouched
        << "<title>A &amp; B &lt;C&gt; &#233;&#xE9;&eacute; &#150; &unknown; &</title>";
    QTest::newRow("a title's end tag as text")
        << "<title>&lt;/title&gt;</title>" << QVariant("</title>") << untouched << "<title>&lt;/title&gt;</title>";
    QTest::newRow("a style sheet's escaped end tag comes back")
        << "<style>/* </\\73tyle> </\\073tyle> */</style>" << untouched << QVariant("/* </style> </\\73tyle> */")
        << "<style>/* </\\73tyle> </\\073tyle> */</style>";

    // The body is what lies between its tags, up to the last end tag.
    QTest::newRow("a second </body> stays in the body")
        << "<body><p>a</p></body><p>b</p></body>" << untouched << untouched << "<p>a</p></body><p>b</p>";
    QTest::newRow("an end tag before the start tag is none")
        << "</body><body>b" << untouched << untouched << "</body><body>b";
    QTest::newRow("markers out of order find nothing") << "</title><title></style><style></body><body>" << untouched
                                                       << untouched << "</title><title></style><style></body><body>";
    QTest::newRow("a style tag without its > is no style tag")
        << "<style</style>" << untouched << untouched << "<style</style>";
    QTest::newRow("a body end tag is read as a tag, not a longer name")
        << "<body>a</body-x>b</BODY\n>c" << untouched << untouched << "a</body-x>b";

    // A template's and a drawing's own title and style are not the page's.
    QTest::newRow("a head template's") << "<head><template><title>t</title><style>s{}</style></template></head>"
                                          "<body>b</body>"
                                       << untouched << untouched << "b";
    QTest::newRow("a drawing's, then the page's")
        << "<body><svg><title>t</title><style>s{}</style></svg><title>T</title><style>S{}</style></body>"
        << QVariant("T") << QVariant("S{}")
        << "<svg><title>t</title><style>s{}</style></svg><title>T</title><style>S{}</style>";
    QTest::newRow("a body start tag in a template is none")
        << "<template><body></template>a</body>" << untouched << untouched << "<template><body></template>a</body>";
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
    QTest::newRow("markup characters in the title") << "Tom & Jerry <b>&amp; </title><body>\"'"
                                                    << "p{}"
                                                    << "<p>b</p>";
    QTest::newRow("references written in the title stay written") << "&lt; &#60; &amp &nbsp;"
                                                                  << ""
                                                                  << "";
    QTest::newRow("end tags in style sheet comments and strings")
        << "t"
        << "/* </style> </STYLE > </style/> */ a::after { content: \"</style><script>x()</script>\"; }"
        << "b";
    QTest::newRow("escapes of the escaped form in the style sheet")
        << "t"
        << "/* </\\73tyle> </\\53TYLE> </\\0073tyle> <\\/style> </\\73 tyle> */"
        << "b";
    QTest::newRow("comment and tag openers in the head") << "<!-- <title>"
                                                         << "<!-- p{} --> <body> </head>"
                                                         << "<p>b</p>";
    QTest::newRow("end tags of the body inside the body")
        << "t"
        << ""
        << "<p title=\"</body>\">a</p><!-- </body> --><pre>&lt;/body&gt;</pre></body>";
    QTest::newRow("an unclosed comment in the body") << "t"
                                                     << ""
                                                     << "<p>a</p><!-- open";
    QTest::newRow("line ends and blanks at the parts' ends") << "\tT \n"
                                                             << "/* default */\np{}\n"
                                                             << "\n<p>b</p>\r\n ";
}

void TestPageText::roundTrip() {
    QFETCH(QString, title);
    QFETCH(QString, css);
    QFETCH(QString, body);
    const QString page = PageText::Assemble(title, css, body);
    const PageText::Parts parts = PageText::Divide(page);
    QCOMPARE(parts.title.value_or(QStringLiteral("<none>")), PageText::Trim(title));
    QCOMPARE(parts.styleSheet.value_or(QStringLiteral("<none>")), PageText::Trim(css));
    QCOMPARE(parts.body, PageText::Trim(body));
    // What opening gives back is saved as the same text.
    QCOMPARE(PageText::Assemble(*parts.title, *parts.styleSheet, parts.body), page);
}

QTEST_APPLESS_MAIN(TestPageText)
#include "tst_pageText.moc"
