// The selection companion's scripts, answer parsing and clipboard traffic, against an editor that records what is
// sent and answers canned values, with the application's real clipboard.
#include "CompanionRecorder.h"
#include "TestMain.h"
#include "ZiziruduEditorErrors.h"
#include "ZiziruduEditorSelection.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTest>

using Range = ZiziruduEditorSelectionRange;
using Answer = std::optional<QVariant>;

// Lets QTest columns and QFETCH carry an optional answer and a selection range. Without these
// declarations, addColumn<Answer> and addColumn<Range> would not compile.
Q_DECLARE_METATYPE(Answer)
Q_DECLARE_METATYPE(Range)

namespace {

// An empty optional means the recorder answers a query with no value at all. That is not the same
// as an answer holding an empty string, and the "empty answer" and "no answer" rows test both.
const Answer kNoAnswer;

// Wraps a string as a present answer, so rows can write text("...") for what the page returns.
Answer text(const QString& value) {
    return QVariant(value);
}

// A selection companion linked to the test's recording editor, which starts with nothing recorded and answers
// every query with one value.
struct Linked {
    // Refers to the recorder owned by the test class. Linked never owns or destroys it.
    CompanionRecorder& editor;
    ZiziruduEditorSelection selection;
    // Clears earlier recordings and sets the canned answer before linking, so each test sees only
    // the traffic of its own calls. Because the recorder is shared, a second Linked wipes what the
    // first one recorded.
    explicit Linked(CompanionRecorder& recorder, const Answer& answer = kNoAnswer) : editor(recorder) {
        editor.clear();
        editor.answerAll(answer);
        // Until this call the companion has no editor, which is the state unlinkedSendsNothing and
        // copyAndCutFailWhenUnlinked exercise.
        selection.setMParent(&editor);
    }
};

// The editor's insert of outside content: the page converts it as its own paste does, then inserts it.
QString insertScript(const QString& fragment) {
    // Builds the exact script a paste queues. The fragment is escaped into a single-quoted
    // literal, cleaned by the page's paste whitelist, then inserted. The paste rows pass their
    // expected fragments through here, so the rows can hold plain HTML rather than escaped script
    // text.
    return QStringLiteral("editor.insertHTML(editor.core.cleanHTML('") +
           ZiziruduDesktopControl::EscapeString(fragment) +
           QStringLiteral("', editor.core.pasteTagsWhitelistRegExp), true, true);");
}

// Replaces the whole clipboard content. A null string leaves that format off entirely, so
// pasteText can offer text with no HTML at all. The clipboard takes ownership of the QMimeData
// given to setMimeData.
void putOnClipboard(const QString& html, const QString& plain) {
    auto* data = new QMimeData;
    if (!html.isNull()) {
        data->setHtml(html);
    }
    if (!plain.isNull()) {
        data->setText(plain);
    }
    QGuiApplication::clipboard()->setMimeData(data);
}

// The exact script Get sends as a synchronous query. It adds the text lengths of the earlier
// children of the enclosing .sun-editor-editable to the anchor and extent offsets. It answers with
// JSON holding start and length, where length is endIndex minus startIndex, so it is negative for
// a backwards selection.
const QString kRangeQuery = QStringLiteral(
    "function calculateOffset(child, relativeOffset) {  try {    var parent = "
    "child.parentElement.closest('.sun-editor-editable');    var children = [];    try {      for (var c of "
    "parent.childNodes) {        if (c === child) break;        children.push(c);      }    } catch {    }    "
    "return relativeOffset + children.reduce((a, c) => a + c.textContent.length, 0);  } catch {  }};var selection "
    "= window.getSelection(),    start = selection.anchorOffset,    end = selection.extentOffset,    anchorNode = "
    "selection.anchorNode,    extentNode = selection.extentNode,    startIndex = calculateOffset(anchorNode, "
    "start),    endIndex = calculateOffset(extentNode, end);console.log('getting selection');JSON.stringify({start: "
    "startIndex, length: endIndex - startIndex});");

} // namespace

// Each private slot checks one companion behaviour against the shared recorder. Each _data slot
// feeds the slot of the same name through QFETCH.
class TestSelectionScripts : public QObject {
    Q_OBJECT

private slots:
    // One recording editor for all rows: an editor is costly to make.
    void initTestCase() { mEditor = std::make_unique<CompanionRecorder>(); }
    // Drops the recorder once, after the last test and its last row.
    void cleanupTestCase() { mEditor.reset(); }

    void unlinkedSendsNothing();

    // Reading and writing the range: the query script, how its JSON answer is parsed, and the
    // script that sets a range.
    void rangeQuery();
    void rangeAnswers_data();
    void rangeAnswers();
    void setRange_data();
    void setRange();

    // The text query, and the direct scripts for replacing, deleting and selecting.
    void selectedText();
    void replaceSelectionIsEscaped_data();
    void replaceSelectionIsEscaped();
    void commands();

    // Copy and Cut use the application's real clipboard. Tests that expect the clipboard unchanged
    // therefore put known content there first.
    void copyPutsHTMLAndTextOnTheClipboard();
    void copyQueryLeavesTheDocumentAlone();
    void copyOfNothingLeavesTheClipboard_data();
    void copyOfNothingLeavesTheClipboard();
    void cutCopiesThenDeletes();
    void copyAndCutFailWhenUnlinked();

    // The clipboard HTML clean-up on its own, then the scripts that a paste of HTML or of plain
    // text queues.
    void clipboardCleanUp_data();
    void clipboardCleanUp();
    void pasteHTML_data();
    void pasteHTML();
    void pasteText_data();
    void pasteText();

    void formatStaysInPlace();

private:
    // Created in initTestCase and reached by every test through Linked, which clears it each time.
    std::unique_ptr<CompanionRecorder> mEditor;
};

// A companion that was never linked: every call gives an empty result or does nothing, even though
// the recorder would answer and the clipboard holds content.
void TestSelectionScripts::unlinkedSendsNothing() {
    CompanionRecorder& editor = *mEditor;
    editor.clear();
    // A valid range answer is set, so an empty Get here cannot come from a failed parse; it can
    // only come from not asking at all.
    editor.answerAll(text(QStringLiteral("{\"start\": 1, \"length\": 2}")));
    ZiziruduEditorSelection selection;
    // The clipboard holds something, so Paste had content to insert; an empty record still shows
    // it sent nothing.
    putOnClipboard(QStringLiteral("<b>x</b>"), QStringLiteral("x"));
    QCOMPARE(selection.Get(), std::nullopt);
    QCOMPARE(selection.Text(), QString());
    selection.Set(Range(1, 2));
    selection.setText(QStringLiteral("x"));
    selection.Delete();
    selection.Paste();
    selection.SelectAll();
    selection.DeselectAll();
    QVERIFY(editor.sent().isEmpty());
}

// Get sends exactly one synchronous query, compared character for character with kRangeQuery.
void TestSelectionScripts::rangeQuery() {
    Linked page(*mEditor);
    page.selection.Get();
    QCOMPARE(page.editor.syncQueries, QStringList{kRangeQuery});
}

// Well-formed answers become the range as given, including a zero length for a caret, a negative
// length for a backwards selection and a start beyond 32 bits. Every other shape, wrong type or
// missing answer gives Range(0, 0), not std::nullopt.
void TestSelectionScripts::rangeAnswers_data() {
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<Range>("expected");
    QTest::newRow("a selection") << text("{\"start\":3,\"length\":4}") << Range(3, 4);
    QTest::newRow("a caret") << text("{\"start\":12,\"length\":0}") << Range(12, 0);
    QTest::newRow("made backwards") << text("{\"start\":7,\"length\":-5}") << Range(7, -5);
    // 5000000000 does not fit in 32 bits, so this row fails if the start is read through a 32-bit
    // integer.
    QTest::newRow("beyond 32 bits") << text("{\"start\":5000000000,\"length\":1}") << Range(5000000000LL, 1);
    QTest::newRow("no selection: length null alone") << text("{\"length\":null}") << Range(0, 0);
    QTest::newRow("empty object") << text("{}") << Range(0, 0);
    // Both members must be present and be whole numbers. A lone member, the string "3" or 1.5 all
    // fall back to Range(0, 0).
    QTest::newRow("start alone") << text("{\"start\":3}") << Range(0, 0);
    QTest::newRow("length alone") << text("{\"length\":3}") << Range(0, 0);
    QTest::newRow("a number as text") << text("{\"start\":\"3\",\"length\":1}") << Range(0, 0);
    QTest::newRow("a fraction") << text("{\"start\":1.5,\"length\":1}") << Range(0, 0);
    QTest::newRow("an array") << text("[1,2]") << Range(0, 0);
    QTest::newRow("not JSON") << text("start=3") << Range(0, 0);
    QTest::newRow("empty answer") << text("") << Range(0, 0);
    // Even with no answer at all, a linked companion returns a range. Only an unlinked one gives
    // std::nullopt.
    QTest::newRow("no answer") << kNoAnswer << Range(0, 0);
}

void TestSelectionScripts::rangeAnswers() {
    QFETCH(Answer, answer);
    QFETCH(Range, expected);
    // The Linked temporary lives until the end of the full expression, so the companion is still
    // linked when Get runs.
    QCOMPARE(Linked(*mEditor, answer).selection.Get(), std::optional<Range>(expected));
}

// The script's offsets are start and start + length, kept in the given order. For example,
// Range(5, -3) gives start 5 and end 2.
void TestSelectionScripts::setRange_data() {
    QTest::addColumn<Range>("range");
    QTest::addColumn<QString>("offsets");
    QTest::newRow("forwards") << Range(2, 3) << "var start = 2, end = 5;";
    QTest::newRow("caret") << Range(4, 0) << "var start = 4, end = 4;";
    QTest::newRow("backwards") << Range(5, -3) << "var start = 5, end = 2;";
    // Range(-4, 2): start -4 clamps to 0, and end -4 + 2 = -2 also clamps to 0.
    QTest::newRow("negative offsets become 0") << Range(-4, 2) << "var start = 0, end = 0;";
    // Range(2, -9): end 2 - 9 = -7 clamps to 0, while start stays 2.
    QTest::newRow("backwards past the start") << Range(2, -9) << "var start = 2, end = 0;";
    // max + 10 would overflow qint64. The expected text holds end at the maximum instead of
    // wrapping to a negative number.
    QTest::newRow("no overflow") << Range(std::numeric_limits<qint64>::max(), 10)
                                 << "var start = 9223372036854775807, end = 9223372036854775807;";
}

void TestSelectionScripts::setRange() {
    QFETCH(Range, range);
    QFETCH(QString, offsets);
    Linked page(*mEditor);
    page.selection.Set(range);
    // Set sends one direct script aimed at the editor's wysiwyg element. The offsets are matched
    // as a substring, so the rest of the script may change without breaking this test.
    QCOMPARE(page.editor.direct.size(), 1);
    QVERIFY2(page.editor.direct.first().contains(offsets), qPrintable(page.editor.direct.first()));
    QVERIFY(page.editor.direct.first().contains(QLatin1String("editor.getContext().element.wysiwyg")));

    // Cleared so the next check sees only what Set(std::nullopt) sends.
    page.editor.clear();
    // Setting no range sends nothing at all.
    page.selection.Set(std::nullopt);
    QVERIFY(page.editor.sent().isEmpty());
}

void TestSelectionScripts::selectedText() {
    // Text returns the answer string unchanged. The next Linked wipes this temporary's records, so
    // the query list below holds only the second call.
    QCOMPARE(Linked(*mEditor, text("picked")).selection.Text(), QStringLiteral("picked"));
    Linked page(*mEditor);
    // With no answer, Text gives a null QString.
    QCOMPARE(page.selection.Text(), QString());
    QCOMPARE(page.editor.syncQueries, QStringList{"window.getSelection().toString();"});
}

// Replacement text becomes a single-quoted script literal. Quotes and backslashes gain a
// backslash, and each line end, a CRLF pair included, becomes one \r escape. For example,
// "a\r\nb\nc" gives a\rb\rc.
void TestSelectionScripts::replaceSelectionIsEscaped_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("literal");
    QTest::newRow("plain") << "new text"
                           << "new text";
    QTest::newRow("quotes") << "it's \"so\""
                            << "it\\'s \\\"so\\\"";
    QTest::newRow("backslash") << "a\\b"
                               << "a\\\\b";
    QTest::newRow("line breaks") << "a\r\nb\nc"
                                 << "a\\rb\\rc";
}

void TestSelectionScripts::replaceSelectionIsEscaped() {
    QFETCH(QString, value);
    QFETCH(QString, literal);
    Linked page(*mEditor);
    page.selection.setText(value);
    // The same literal appears twice: once for execCommand insertText, and once in the text node
    // of the fallback branch. The whole script goes out on the direct channel.
    QCOMPARE(page.editor.direct,
             QStringList{"if (document.queryCommandSupported('insertText')) {  document.execCommand('insertText', "
                         "false, '" +
                         literal +
                         "');} else {  var sel = window.getSelection();  if (sel.rangeCount) {    var range = "
                         "sel.getRangeAt(0);    range.deleteContents();    "
                         "range.insertNode(document.createTextNode('" +
                         literal + "'));  }}"});
}

// Delete, SelectAll and DeselectAll each send one fixed direct script, in call order.
void TestSelectionScripts::commands() {
    Linked page(*mEditor);
    page.selection.Delete();
    page.selection.SelectAll();
    page.selection.DeselectAll();
    QCOMPARE(page.editor.direct,
             (QStringList{"editor.core.removeNode();", "editor.core.commandHandler(null, 'selectAll');",
                          "if (window.getSelection) {  window.getSelection().removeAllRanges();} else if "
                          "(document.selection) {  document.selection.empty();}"}));
    // None of the three commands queries the page or queues anything.
    QVERIFY(page.editor.syncQueries.isEmpty());
    QVERIFY(page.editor.queued.isEmpty());
}

// The HTML reaches the clipboard unchanged, while the plain text is derived from it. Tags are
// dropped, &amp; and &lt; are decoded, &nbsp; becomes an ordinary space, and the trailing space is
// kept.
void TestSelectionScripts::copyPutsHTMLAndTextOnTheClipboard() {
    const QString html = QStringLiteral("<b>Tom &amp; Jerry</b>&nbsp;<i>&lt;3</i> ");
    Linked page(*mEditor, text(html));
    page.selection.Copy();
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    QVERIFY(data);
    QCOMPARE(data->html(), html);
    QCOMPARE(data->text(), QStringLiteral("Tom & Jerry <3 "));
    // Copy only reads; it runs no direct script.
    QVERIFY(page.editor.direct.isEmpty());
}

// The HTML is read from cloned range contents, so the query does not change the document. When the
// page has the contentEntry plugin's writtenAsThePagesOwn, the clone goes through it first.
void TestSelectionScripts::copyQueryLeavesTheDocumentAlone() {
    Linked page(*mEditor, text("x"));
    page.selection.Copy();
    QCOMPARE(page.editor.syncQueries,
             QStringList{"function getSelectionHtml() {  var html = '';  if (typeof window.getSelection != "
                         "'undefined') {    var sel = window.getSelection();    if (sel.rangeCount) {      var "
                         "container = document.createElement('div');      for (var i = 0, len = sel.rangeCount; i < "
                         "len; ++i) {        container.appendChild(sel.getRangeAt(i).cloneContents());      }      "
                         "var entry = window.editor && editor.core.plugins.contentEntry;      if (entry && "
                         "entry.writtenAsThePagesOwn) entry.writtenAsThePagesOwn(container);      "
                         "html = container.innerHTML;    }  } else if (typeof document.selection != 'undefined') {    "
                         "if (document.selection.type == 'Text') {      html = "
                         "document.selection.createRange().htmlText;    }  }  return html;};getSelectionHtml();"});
}

// An answer that is empty, holds only white space, or is missing counts as nothing to copy.
void TestSelectionScripts::copyOfNothingLeavesTheClipboard_data() {
    QTest::addColumn<Answer>("answer");
    QTest::newRow("empty answer") << text("");
    QTest::newRow("white space") << text(" \n\t ");
    QTest::newRow("no answer") << kNoAnswer;
}

void TestSelectionScripts::copyOfNothingLeavesTheClipboard() {
    QFETCH(Answer, answer);
    // Known content goes in first, so an unchanged clipboard proves Copy wrote neither format.
    putOnClipboard(QStringLiteral("<p>before</p>"), QStringLiteral("before"));
    Linked(*mEditor, answer).selection.Copy();
    QCOMPARE(QGuiApplication::clipboard()->mimeData()->html(), QStringLiteral("<p>before</p>"));
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
}

// Cut is one copy query followed by the same direct removeNode script that Delete sends.
void TestSelectionScripts::cutCopiesThenDeletes() {
    Linked page(*mEditor, text("<u>gone</u>"));
    page.selection.Cut();
    QCOMPARE(QGuiApplication::clipboard()->mimeData()->html(), QStringLiteral("<u>gone</u>"));
    QCOMPARE(page.editor.syncQueries.size(), 1);
    QCOMPARE(page.editor.direct, QStringList{"editor.core.removeNode();"});
}

// Unlinked, Copy and Cut throw ZiziruduNilObjectError instead of doing nothing as the other calls
// do, and the clipboard keeps its earlier text.
void TestSelectionScripts::copyAndCutFailWhenUnlinked() {
    putOnClipboard(QStringLiteral("<p>kept</p>"), QStringLiteral("kept"));
    ZiziruduEditorSelection selection;
    QVERIFY_THROWS_EXCEPTION(ZiziruduNilObjectError, selection.Copy());
    QVERIFY_THROWS_EXCEPTION(ZiziruduNilObjectError, selection.Cut());
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));
}

// ParseClipboardHTML: after a charset meta marker, the text runs to the next marker or to the body
// end tag; otherwise the body's content is taken. Markers match in any letter case, and font
// elements become span elements.
void TestSelectionScripts::clipboardCleanUp_data() {
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("expected");
    QTest::newRow("charset marker, one bold element") << "<meta charset='utf-8'><b>bold</b>"
                                                      << "<b>bold</b>";
    QTest::newRow("charset marker up to the body end") << "<html><body><meta charset='utf-8'><i>x</i></body></html>"
                                                       << "<i>x</i>";
    QTest::newRow("charset marker up to the next marker") << "<meta charset='utf-8'>a<meta charset='utf-8'>b"
                                                          << "a";
    QTest::newRow("whole document") << "<html><head><title>t</title></head><body class='x'><p>text</p></body></html>"
                                    << "<p>text</p>";
    QTest::newRow("body without end") << "<body><p>a</p>"
                                      << "<p>a</p>";
    QTest::newRow("markers in any case") << "<HTML><BODY bgcolor=white><P>a</P></BODY></HTML>"
                                         << "<P>a</P>";
    // A body start tag with no closing > leaves an empty result.
    QTest::newRow("body start tag that never ends") << "<p>x</p><body"
                                                    << "";
    // A body end tag before the body start is ignored; the text after <body> is kept to the end.
    QTest::newRow("body end before the body") << "</body><body>x"
                                              << "x";
    // With neither marker, the HTML passes through unchanged.
    QTest::newRow("neither marker") << "<p>plain</p>"
                                    << "<p>plain</p>";
    QTest::newRow("div with attributes") << "<div class=\"a\">x</div>"
                                         << "<div><span class=\"a\">x</div></span>";
    QTest::newRow("div without attributes") << "<div>x</div>"
                                            << "<div>x</div></span>";
    // font is renamed span, and its attributes stay as they were.
    QTest::newRow("font element") << "<font color=\"red\" face=\"Arial\">x</font>"
                                  << "<span color=\"red\" face=\"Arial\">x</span>";
}

void TestSelectionScripts::clipboardCleanUp() {
    QFETCH(QString, html);
    QFETCH(QString, expected);
    QCOMPARE(ZiziruduEditorSelection::ParseClipboardHTML(html), expected);
}

// Clipboard HTML goes through ParseClipboardHTML. Line ends become blanks. Script elements,
// event-handler attributes and javascript: addresses are removed, and attribute values come back
// double-quoted. If only white space remains, nothing is queued.
void TestSelectionScripts::pasteHTML_data() {
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("fragment"); // null: nothing is sent
    QTest::newRow("browser fragment") << "<meta charset='utf-8'><b>bold</b>"
                                      << "<b>bold</b>";
    // The line-end rule of every road in: a blank, which between paragraphs is nothing.
    QTest::newRow("a blank per line break") << "<p>a</p>\n<p>b</p>\r\n<p>c</p>\r<p>d</p>"
                                            << "<p>a</p> <p>b</p> <p>c</p> <p>d</p>";
    // A line break inside an attribute value becomes &#10; rather than a blank.
    QTest::newRow("line breaks inside an attribute stay there") << "<p title=\"a\nb\">x</p>"
                                                                << "<p title=\"a&#10;b\">x</p>";
    QTest::newRow("script goes") << "<p>x</p><script>alert(1)</script>"
                                 << "<p>x</p>";
    // onerror is dropped, and src=x comes back as src="x".
    QTest::newRow("handler goes") << "<meta charset='utf-8'><img src=x onerror=alert(1)>"
                                  << "<img src=\"x\">";
    // The javascript: href goes as a whole attribute, leaving <a>l</a>.
    QTest::newRow("script address goes") << "<a href='javascript:alert(1)'>l</a>"
                                         << "<a>l</a>";
    // The rewrites run before handler removal, so the onclick of the former font is also gone from
    // the span it became.
    QTest::newRow("font and div rewrites come first") << "<div style=\"color:red\"><font onclick=\"x\">t</font></div>"
                                                      << "<div><span style=\"color:red\"><span>t</span></div></span>";
    // After the script element is removed, only white space is left, which counts as nothing to
    // paste.
    QTest::newRow("nothing left after the clean-up") << "<script>x</script> \t " << QString();
    QTest::newRow("empty") << "" << QString();
}

void TestSelectionScripts::pasteHTML() {
    QFETCH(QString, html);
    QFETCH(QString, fragment);
    // Plain text is on the clipboard too, so these rows show that the HTML is used when both
    // formats are present.
    putOnClipboard(html, QStringLiteral("plain text that is not used"));
    Linked page(*mEditor);
    page.selection.Paste();
    // A paste queues one insert script and never a direct one. A null fragment means nothing is
    // queued.
    QCOMPARE(page.editor.queued, fragment.isNull() ? QStringList() : QStringList{insertScript(fragment)});
    QVERIFY(page.editor.direct.isEmpty());
}

// Plain text is HTML-escaped, and every kind of line end becomes <br>. Text that is only white
// space, or empty, queues nothing.
void TestSelectionScripts::pasteText_data() {
    QTest::addColumn<QString>("plain");
    QTest::addColumn<QString>("fragment"); // null: nothing is sent
    QTest::newRow("two lines") << "line one\nline two"
                               << "line one<br>line two";
    // CRLF counts as one break, so "a\r\nb\rc\nd" gives three <br>, not four.
    QTest::newRow("every kind of line end") << "a\r\nb\rc\nd"
                                            << "a<br>b<br>c<br>d";
    QTest::newRow("markup characters stay text") << "a < b & <i onmouseover=\"x\">c</i>"
                                                 << "a &lt; b &amp; &lt;i onmouseover=&quot;x&quot;&gt;c&lt;/i&gt;";
    // The apostrophe becomes &#39; in the fragment. The backslash stays as it is and is escaped
    // only by insertScript's literal.
    QTest::newRow("a quote as a reference, a backslash for the script literal") << "it's \\ here"
                                                                                << "it&#39;s \\ here";
    QTest::newRow("white space only") << " \t " << QString();
    QTest::newRow("empty") << "" << QString();
}

void TestSelectionScripts::pasteText() {
    QFETCH(QString, plain);
    QFETCH(QString, fragment);
    // A null HTML string puts only text on the clipboard, so Paste takes the plain-text path.
    putOnClipboard(QString(), plain);
    Linked page(*mEditor);
    page.selection.Paste();
    QCOMPARE(page.editor.queued, fragment.isNull() ? QStringList() : QStringList{insertScript(fragment)});
}

// Format keeps returning the same object after setFormat is given a different one.
void TestSelectionScripts::formatStaysInPlace() {
    ZiziruduEditorSelection selection;
    ZiziruduEditorFormat* format = selection.Format();
    QVERIFY(format);
    ZiziruduEditorFormat other;
    selection.setFormat(&other);
    QCOMPARE(selection.Format(), format);
}

LUMIVRA_TEST_MAIN(TestSelectionScripts)
#include "tst_ziziruduEditorSelection_scripts.moc"
