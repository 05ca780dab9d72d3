// Outside HTML: what the clean-up keeps and drops, including the usual ways of hiding a script in markup and which
// frames stay, and the decoding of character references for copied text.
#include "TestMain.h"
#include "ZiziruduClipboardHTML.h"
#include "ZiziruduEditorEntry.h"
#include "ZiziruduHTMLExporter.h"

#include <QTest>

namespace {

// Rows whose input survives, changed at most in how it is written: attributes get double quotes,
// names go to lower case, and references are encoded again where needed.
void keepsFormattingRows() {
    QTest::newRow("formatting stays") << R"(<p style="color: red"><b>bold</b> <i>it</i><br></p>)"
                                      << R"(<p style="color: red"><b>bold</b> <i>it</i><br></p>)";
    QTest::newRow("attributes are quoted anew") << R"(<a href=x.html title='say "hi"' data-n=1>l</a>)"
                                                << R"(<a href="x.html" title="say &quot;hi&quot;" data-n="1">l</a>)";
    // A bare attribute is written with an empty quoted value, so nowrap comes out as nowrap="".
    QTest::newRow("attribute without value") << "<td nowrap>c</td>"
                                             << R"(<td nowrap="">c</td>)";
    QTest::newRow("names in lower case") << R"(<P CLASS="a">x</P>)"
                                         << R"(<p class="a">x</p>)";
    QTest::newRow("office names") << "<o:p></o:p><st1:place>x</st1:place>"
                                  << "<o:p></o:p><st1:place>x</st1:place>";
    // References in text are kept exactly as written rather than decoded: &nbsp; stays &nbsp; and
    // does not become a raw non-breaking space.
    QTest::newRow("text keeps its references") << "a &amp; b &lt;script&gt; &nbsp;"
                                               << "a &amp; b &lt;script&gt; &nbsp;";
    QTest::newRow("stray brackets become references") << "1 < 2 > 0"
                                                      << "1 &lt; 2 &gt; 0";
    // Inside attribute values, references are decoded and then written again, so only characters
    // that need escaping return as references: &eacute; and &#233; both become é, while &lt; and
    // &amp; stay escaped.
    QTest::newRow("references in attributes are written anew") << R"(<img alt="&lt;&eacute;&#233;&amp;">)"
                                                               << "<img alt=\"&lt;\u00e9\u00e9&amp;\">";
    // Newer names such as &check; and &NotEqual; decode even inside an href. &copy followed by =
    // in an attribute stays literal text, so its ampersand is escaped and the result is
    // &amp;copy=2.
    QTest::newRow("newer named references in an address and an id, a legacy name before = stays")
        << R"(<a href="x?a=1&check;&copy=2" id="p&lbrace;q&NotEqual;">t</a>)"
        << "<a href=\"x?a=1\u2713&amp;copy=2\" id=\"p{q\u2260\">t</a>";
    // Line ends in attribute values are written as numeric references, so the later line-end rule
    // in clean cannot touch them; line ends in text stay raw.
    QTest::newRow("line breaks in attribute values are kept out of the text")
        << "<p title=\"a\nb\r\nc\">x\ny</p>"
        << "<p title=\"a&#10;b&#13;&#10;c\">x\ny</p>";
    // Self-closing SVG elements are written with a blank before the slash. Attribute names are
    // lowered here too, so viewBox becomes viewbox.
    QTest::newRow("self-closing SVG elements stay closed")
        << R"(<svg viewBox="0 0 1 1"><path d="M0 0"/><circle r=1 /></svg>)"
        << R"(<svg viewbox="0 0 1 1"><path d="M0 0" /><circle r="1" /></svg>)";
    // Of duplicate attributes only the first is kept, so a later href cannot replace an earlier
    // one.
    QTest::newRow("the first of two attributes wins") << R"(<a href="ok" href="javascript:x">l</a>)"
                                                      << R"(<a href="ok">l</a>)";
    QTest::newRow("img and links stay")
        << R"(<img src="data:image/png;base64,AA=="><a href="https://e.org/?a=1&amp;b=2">)"
        << R"(<img src="data:image/png;base64,AA=="><a href="https://e.org/?a=1&amp;b=2">)";
}

// Rows for elements that run code or embed other content: each goes together with its content, and
// one that is never closed takes the rest of the input with it.
void dropsWhatRunsOrEmbedsRows() {
    QTest::newRow("script with its content") << "a<script>document.write('</p>')</script>b"
                                             << "ab";
    QTest::newRow("script end tag in any case") << "<script type=x>1</SCRIPT >2"
                                                << "2";
    QTest::newRow("script that never ends") << "a<script>x<p>y</p>"
                                            << "a";
    // The end tag must match the name exactly; </scripts> does not close the script, so b goes
    // with it and only c is left.
    QTest::newRow("script whose text names a longer tag") << "<script>a</scripts>b</script>c"
                                                          << "c";
    QTest::newRow("style element") << "<style>p { color: red }</style>t"
                                   << "t";
    // Any attribute starting with on is dropped, whatever its case and quoting.
    QTest::newRow("event handlers") << R"(<img src=x onerror=alert(1) ONLOAD='y' onMouseOver="z">)"
                                    << R"(<img src="x">)";
    QTest::newRow("frames") << "<iframe srcdoc='<script>x</script>'>inner</iframe>a<frameset><frame src=x></frameset>"
                            << "a";
    // Nested objects are counted. The inner </object> closes only the inner one, so "still" is
    // inside the outer object and goes, and only text after the last end tag survives.
    QTest::newRow("objects with their fallback") << "<object data=x><p>fallback</p><object></object>still</object>out"
                                                 << "out";
    QTest::newRow("embed, applet, param") << "<embed src=x><applet code=x><param name=a>t</applet>u"
                                          << "u";
    QTest::newRow("SVG animations and use")
        << "<svg><set attributeName=href to=javascript:x /><animate attributeName=href values=javascript:y>"
           "</animate><use href=data:x /></svg>"
        << "<svg></svg>";
    QTest::newRow("SVG script") << "<svg><script>alert(1)</script><rect /></svg>"
                                << "<svg><rect /></svg>";
    QTest::newRow("meta, base and link")
        << R"(<meta http-equiv=refresh content="0;url=javascript:x"><base href=x><link rel=stylesheet href=x>t)"
        << "t";
    // The html, head and body tags themselves go while the body's content stays; the title goes
    // with its text, and body's onload goes with the body tag.
    QTest::newRow("document tags go, content stays")
        << "<html><head><title>T</title></head><body onload=x><p>t</p></body></html>"
        << "<p>t</p>";
    QTest::newRow("raw text elements never shown") << "<noscript><img src=x onerror=y></noscript><noembed><i></noembed>"
                                                      "<noframes><b></noframes>z"
                                                   << "z";
    QTest::newRow("template") << "<template><img src=x onerror=y></template>t"
                              << "t";
    QTest::newRow("comments, doctype and instructions")
        << "a<!--[if gte mso 9]><xml><o:x/></xml><![endif]-->b<!DOCTYPE html><?xml version='1.0'?>c<![CDATA[d]]>"
        << "abc";
    // The comment opener inside the script does not hide its end tag, so the script ends at the
    // first </script>. The img is then markup and loses its handler, and the stray --> becomes
    // text with its > escaped.
    QTest::newRow("a comment that hides an end tag") << "<script><!--</script><img src=x onerror=y>-->"
                                                     << R"(<img src="x">--&gt;)";
    // Here the commented part opens a nested script, so the first </script> no longer ends the
    // outer one. Everything up to the second </script> goes, including the img.
    QTest::newRow("a script's commented-out script holds its end tag back")
        << "a<script><!--<script></script><img src=x onerror=y></script>b"
        << "ab";
    // <!--> and <!---> each end at their own >, so b and c stay; the ordinary comment hides only
    // d.
    QTest::newRow("comments a browser closes at once") << "a<!-->b<!--->c<!-- d -->e"
                                                       << "abce";
    QTest::newRow("a comment closed by --!>") << "a<!-- x --!>b<i>c</i><!-- y -->d"
                                              << "ab<i>c</i>d";
    // The dashes of the opener cannot also close it, so this comment runs on to --> and hides b.
    QTest::newRow("<!--!> closes no comment") << "a<!--!>b-->c"
                                              << "ac";
    QTest::newRow("a comment that never closes hides the rest") << "a<!-- b<i>c</i>"
                                                                << "a";
    // Only the blank between the two removed elements remains.
    QTest::newRow("all of it, nothing left") << "<script>x</script> <iframe></iframe>"
                                             << " ";
}

// The elements that show their text as written keep it, as a preformatted block whose text holds no tag.
void textShownAsWrittenRows() {
    // Each of these becomes a pre that starts with a line end, with its content escaped as text: <
    // becomes &lt; and & becomes &amp;.
    QTest::newRow("xmp") << "a<xmp><b>x</b> & y</xmp>b"
                         << "a<pre>\n&lt;b&gt;x&lt;/b&gt; &amp; y</pre>b";
    QTest::newRow("xmp holding a script and an end of a preformatted block")
        << "<xmp><script>alert(1)</script></pre><img src=x onerror=y></xmp>"
        << "<pre>\n&lt;script&gt;alert(1)&lt;/script&gt;&lt;/pre&gt;&lt;img src=x onerror=y&gt;</pre>";
    // References in an xmp are not decoded, so their own ampersands are escaped. The end tag
    // matches regardless of case and a trailing blank.
    QTest::newRow("xmp's references stay as written") << "<XMP>&lt;i&gt;</XMP >"
                                                      << "<pre>\n&amp;lt;i&amp;gt;</pre>";
    // A browser drops one line end directly after <pre>, so the added line end is consumed and the
    // xmp's own first line end is kept.
    QTest::newRow("xmp's own first line end stays") << "<xmp>\nx</xmp>"
                                                    << "<pre>\n\nx</pre>";
    QTest::newRow("what follows an xmp's end is markup again") << "<xmp>a</xmp><img src=x onerror=y>"
                                                               << "<pre>\na</pre><img src=\"x\">";
    // A textarea differs from xmp: its references are decoded before escaping, so
    // &lt;/textarea&gt; cannot end it, and its first line end (here \r\n) is dropped.
    QTest::newRow("textarea: references decoded, escaped again, first line end dropped")
        << "<textarea>\r\n&lt;/textarea&gt;<img src=x onerror=y>\nz</textarea>t"
        << "<pre>\n&lt;/textarea&gt;&lt;img src=x onerror=y&gt;\nz</pre>t";
    // Plaintext has no end. Everything to the end of the input, end tags included, becomes its
    // text.
    QTest::newRow("plaintext holds the rest, end tags too") << "a<plaintext><b>x</plaintext><i>y"
                                                            << "a<pre>\n&lt;b&gt;x&lt;/plaintext&gt;&lt;i&gt;y</pre>";
    // Empty content produces no pre at all; a textarea holding only its first line end counts as
    // empty.
    QTest::newRow("empty ones leave nothing") << "<xmp></xmp><textarea>\n</textarea><plaintext>"
                                              << "";
    QTest::newRow("inside an element that goes, they go with it") << "<object><xmp>x</xmp></object>t"
                                                                  << "t";
}

// Frame rows. An iframe stays only when its first src is an http or https address and it has no
// srcdoc. A kept frame loses its content and handlers; any other frame goes entirely.
void framesRows() {
    QTest::newRow("a web frame stays, without its content")
        << R"(<iframe src="https://v.example/embed/1" width=500 allow="autoplay">inner <b>x</b></iframe>t)"
        << R"(<iframe src="https://v.example/embed/1" width="500" allow="autoplay"></iframe>t)";
    QTest::newRow("an http frame stays") << "<IFRAME SRC=http://v/x></IFRAME>"
                                         << R"(<iframe src="http://v/x"></iframe>)";
    QTest::newRow("a web frame loses its handlers") << R"(<iframe src="https://v/" onload="x"></iframe>)"
                                                    << R"(<iframe src="https://v/"></iframe>)";
    // &#9; decodes to a tab, which the scheme check skips the way the page does, so this reads as
    // https and the frame stays with the tab written raw.
    QTest::newRow("a tab inside the scheme is read as the page reads it") << R"(<iframe src="ht&#9;tps://v/"></iframe>)"
                                                                          << "<iframe src=\"ht\ttps://v/\"></iframe>";
    QTest::newRow("data frame") << R"(<iframe src="data:text/html,<script>x</script>">in</iframe>t)"
                                << "t";
    // Leading blanks and control characters, and the case of the scheme, do not hide data:.
    QTest::newRow("data frame in capitals after blanks") << "<iframe src=\" \t\x01"
                                                            "DATA:text/html,x\"></iframe>"
                                                         << "";
    QTest::newRow("data scheme written as a reference") << R"(<iframe src="&#100;ata:text/html,x"></iframe>)"
                                                        << "";
    // blob, javascript, vbscript, file, relative, scheme-relative, empty and missing addresses all
    // remove the frame.
    QTest::newRow("frames of other addresses")
        << R"(<iframe src="blob:null/1"></iframe><iframe src="javascript:x"></iframe><iframe src="vbscript:x">)"
           R"(</iframe><iframe src="file:///etc/passwd"></iframe><iframe src="page.html"></iframe>)"
           R"(<iframe src="//host/x"></iframe><iframe src=""></iframe><iframe></iframe>)"
        << "";
    QTest::newRow("srcdoc wins over a web address") << R"(<iframe src="https://v/" srcdoc="<b>x</b>"></iframe>)"
                                                    << "";
    QTest::newRow("srcdoc without a value") << R"(<iframe srcdoc src="https://v/"></iframe>)"
                                            << "";
    // With two src attributes only the first counts, matching the duplicate-attribute rule, so
    // only the frame whose first address is https remains.
    QTest::newRow("the first address decides") << R"(<iframe src="https://v/" src="data:x"></iframe>)"
                                                  R"(<iframe src="data:x" src="https://v/"></iframe>)"
                                               << R"(<iframe src="https://v/"></iframe>)";
    // A frame that is never closed is kept and closed in the output, and everything after its
    // start tag is dropped as its content.
    QTest::newRow("a frame that never ends") << R"(<iframe src="https://v/">rest <b>x</b>)"
                                             << R"(<iframe src="https://v/"></iframe>)";
    // A self-closing slash does not end an iframe: t is still its content and goes, and the frame
    // ends at </iframe>.
    QTest::newRow("a self-closed frame still holds text") << R"(<iframe src="https://v/" />t</iframe>u)"
                                                          << R"(<iframe src="https://v/"></iframe>u)";
    QTest::newRow("a web frame inside an object goes with it")
        << R"(<object><iframe src="https://v/"></iframe></object>t)"
        << "t";
}

// Rows for script addresses. The attribute carrying the address (href, action, formaction,
// xlink:href) is dropped and the element stays. The scheme is matched after decoding references,
// ignoring case, leading blanks and controls, and tabs or line breaks inside it.
void scriptAddressesRows() {
    QTest::newRow("plain") << R"x(<a href="javascript:alert(1)">x</a>)x"
                           << "<a>x</a>";
    QTest::newRow("mixed case") << R"(<a href="JaVaScRiPt:x">)"
                                << "<a>";
    QTest::newRow("spaces and controls in front") << "<a href=\" \x01 javascript:x\">"
                                                  << "<a>";
    QTest::newRow("tab and line break inside") << "<a href=\"java\tscr\nipt:x\">"
                                               << "<a>";
    QTest::newRow("decimal reference") << R"(<a href="&#106;avascript:x">)"
                                       << "<a>";
    QTest::newRow("hex reference") << R"(<a href="&#x6A;avascript:x">)"
                                   << "<a>";
    // A numeric reference still decodes without its semicolon, and leading zeros do not change its
    // value.
    QTest::newRow("reference without semicolon, leading zeros") << R"(<a href="&#0000106avascript:x">)"
                                                                << "<a>";
    QTest::newRow("line break reference inside") << R"(<a href="java&#10;script:x">)"
                                                 << "<a>";
    QTest::newRow("vbscript") << R"(<a href='vbscript:x'>)"
                              << "<a>";
    QTest::newRow("unquoted") << "<a href=javascript:x>"
                              << "<a>";
    QTest::newRow("form addresses") << "<form action=javascript:x><button formaction='javascript:y'>b</button></form>"
                                    << "<form><button>b</button></form>";
    QTest::newRow("namespaced link") << R"(<svg><a xlink:href="javascript:x"><text>t</text></a></svg>)"
                                     << "<svg><a><text>t</text></a></svg>";
    // A data: document runs its own script when its link is followed; a data: picture stays.
    QTest::newRow("data link addresses") << "<a href=\" \x01 DaTa:text/html,x\">a</a><svg><a xlink:href='data:x'>"
                                            "</a></svg><img src=\"data:image/png;base64,AA==\">"
                                         << R"(<a>a</a><svg><a></a></svg><img src="data:image/png;base64,AA==">)";
    // The page reads "&colon;" as ":", and so does the clean-up.
    QTest::newRow("a scheme spelled with a reference") << R"(<a href="javascript&colon;x">)"
                                                       << "<a>";
    // Only a scheme at the very start counts, so javascript: later in a path is left alone.
    QTest::newRow("an ordinary address stays") << R"(<a href="https://example.org/javascript:x">)"
                                               << R"(<a href="https://example.org/javascript:x">)";
}

// Rows for malformed markup. An unfinished tag at the end of the input goes entirely, but a bare <
// or </ at the end stays as escaped text.
void brokenMarkupRows() {
    QTest::newRow("tag cut off at the end") << "text<img src=x onerror="
                                            << "text";
    // The unclosed quote runs to the end of the input, so the whole img tag goes, y included.
    QTest::newRow("quote never closed") << "t<img alt=\"x>y"
                                        << "t";
    // The bracket does not start a new tag; a<b is read as a single tag, which is dropped, leaving
    // x.
    QTest::newRow("bracket inside a tag name") << "<a<b>x"
                                               << "x";
    // An attribute whose name holds quotes is dropped, and the valid attribute after it stays.
    QTest::newRow("attribute name with quotes") << R"(<p "onclick"=x data-x=1>)"
                                                << R"(<p data-x="1">)";
    // Slashes between attributes act like blanks, but inside an unquoted value a slash is part of
    // the value. onerror therefore ends up inside src rather than being a handler.
    QTest::newRow("slashes between attributes") << "<img/src=x/onerror=alert(1)>"
                                                << R"x(<img src="x/onerror=alert(1)">)x";
    QTest::newRow("equals sign first") << "<p =x>t</p>"
                                       << "<p>t</p>";
    // </> produces nothing, and </ x> is a bogus end tag that is dropped too.
    QTest::newRow("empty end tag and bogus end tag") << "a</>b</ x>c"
                                                     << "abc";
    // End tags keep no attributes.
    QTest::newRow("end tag with attributes") << R"(</p onclick="x">)"
                                             << "</p>";
    QTest::newRow("lone bracket at the end") << "a<"
                                             << "a&lt;";
    QTest::newRow("end tag opener at the end is text") << "a</"
                                                       << "a&lt;/";
    QTest::newRow("empty") << ""
                           << "";
}

} // namespace

class TestClipboardHTML : public QObject {
    Q_OBJECT

private slots:
    // Rows in five groups: what is kept, what runs or embeds, frames, script addresses, broken markup.
    void sanitize_data();
    void sanitize();
    // The clean-up and the line-end rule together: line ends as the white space they stand for.
    void clean_data();
    void clean();
    void plainText_data();
    void plainText();
};

// Every helper adds its rows to this one table, so the two columns must be declared before any of
// them run.
void TestClipboardHTML::sanitize_data() {
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("expected");
    keepsFormattingRows();
    dropsWhatRunsOrEmbedsRows();
    textShownAsWrittenRows();
    framesRows();
    scriptAddressesRows();
    brokenMarkupRows();
}

void TestClipboardHTML::sanitize() {
    QFETCH(QString, html);
    QFETCH(QString, expected);
    QCOMPARE(ZiziruduClipboardHTML::Sanitize(html), expected);
    // What comes out reads back as itself: cleaning it again changes nothing.
    QCOMPARE(ZiziruduClipboardHTML::Sanitize(expected), expected);
}

void TestClipboardHTML::clean_data() {
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("expected");
    // Outside a pre, \n, \r\n and \r each become one blank. Inside a pre, the first line end after
    // <pre> is dropped and the rest become <br>, so "\nx\r\ny\n" gives x<br>y<br>.
    QTest::newRow("a blank outside a preformatted block, a break inside")
        << "<p>a\nb\r\nc\rd</p>\n<pre>\nx\r\ny\n</pre>"
        << "<p>a b c d</p> <pre>x<br>y<br></pre>";
    // A line end directly after a <br> is removed instead of turning into a blank. Of two line
    // ends only the first goes, so "<br>\n\nd" gives "<br> d".
    QTest::newRow("nothing after a break") << "a<br>\nb<BR/>\r\nc<br>\n\nd"
                                           << "a<br>b<br />c<br> d";
    QTest::newRow("an element whose name begins with pre- is no preformatted block")
        << "<pre-x>a\nb</pre-x><p>c\nd</p><pre>e\nf</pre>"
        << "<pre-x>a b</pre-x><p>c d</p><pre>e<br>f</pre>";
    // The > inside the quoted title does not end the tag, so the pre is still recognised and its
    // first line end dropped; the title's > comes out escaped.
    QTest::newRow("a greater-than in a preformatted block's attribute") << "<pre title=\"a>b\">\nx\ny</pre>z\nw"
                                                                        << "<pre title=\"a&gt;b\">x<br>y</pre>z w";
    // Line ends after the inner </pre> still count as inside the outer pre, so d\ne gets a <br>.
    // After the outer end, f\ng gets a blank.
    QTest::newRow("a preformatted block inside another") << "<pre>a\n<pre>b\nc</pre>d\ne</pre>f\ng"
                                                         << "<pre>a<br><pre>b<br>c</pre>d<br>e</pre>f g";
    QTest::newRow("a preformatted block never closed keeps its lines to the end") << "<p>a\nb</p><pre>c\nd\ne"
                                                                                  << "<p>a b</p><pre>c<br>d<br>e";
    // The clean-up turns the xmp into "<pre>\n\na\n..."; the line-end rule then drops the first
    // line end after <pre> and turns each remaining one into <br>.
    QTest::newRow("the text of an xmp keeps its lines") << "<xmp>\na\n<b>\n</xmp>"
                                                        << "<pre><br>a<br>&lt;b&gt;<br></pre>";
    // The clean-up has already written this line end as &#10;, so the line-end rule leaves it in
    // the value.
    QTest::newRow("a line end in an attribute value stays in it") << "<p title=\"a\nb\">c</p>"
                                                                  << "<p title=\"a&#10;b\">c</p>";
}

void TestClipboardHTML::clean() {
    QFETCH(QString, html);
    QFETCH(QString, expected);
    QCOMPARE(ZiziruduEditorEntry::Clean(html), expected);
}

// PlainText rows: tags are stripped without adding separators, references decode, and non-breaking
// spaces, raw or written as a reference, become ordinary spaces.
void TestClipboardHTML::plainText_data() {
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("expected");
    QTest::newRow("tags go, references decode") << "<b>Tom &amp; Jerry</b>"
                                                << "Tom & Jerry";
    // References decode after tags are removed, so &lt;p&gt; comes out as the text <p> and is not
    // stripped as a tag.
    QTest::newRow("markup written as text stays text") << "&lt;p&gt;"
                                                       << "<p>";
    QTest::newRow("non-breaking spaces are spaces") << "x&nbsp;y\u00a0z"
                                                    << "x y z";
    // A block's end adds no line break, so the paragraphs' texts run together.
    QTest::newRow("blocks run together") << "<p>a</p><p>b</p>"
                                         << "ab";
}

void TestClipboardHTML::plainText() {
    QFETCH(QString, html);
    QFETCH(QString, expected);
    QCOMPARE(ZiziruduClipboardHTML::PlainText(html), expected);
}

LUMIVRA_TEST_MAIN(TestClipboardHTML)
#include "tst_ziziruduClipboardHTML_cleaning.moc"
