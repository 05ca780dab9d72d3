// What the user types lands and stays, and ordinary keys keep the body's structure: bodies of the shapes people write
// (a table or a code block last, a picture, a list after a heading, a quotation, a heading after an empty line, cells)
// opened in a new window and edited with real key and mouse events on the body's view. Per row, what the window would
// save holds every typed letter, has the blocks expected and none of the editor's marks of the moment, the body stays
// editable, and undoing back to the opened body gives the opened text with nothing left to ask on closing.
#include "App.h"
#include "GestureDriver.h"
#include "MenuCommandRouter.h"
#include "PreviewPage.h"
#include "WindowFixture.h"
#include "kqButton.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <initializer_list>

namespace {

// A table that ends the body, so no line follows its last cell. Rows pressing Down, End or
// clicking below it check where the caret goes when nothing follows the table; "p table p" means a
// new line was made after it.
const QString TableLast = QStringLiteral("<p>Before</p><table><tbody><tr><td>a1</td><td>b1</td></tr>"
                                         "<tr><td>a2</td><td>b2</td></tr></tbody></table>");
// The same two-by-two table with a line after it. Rows paste over that line, delete into it or
// select up from it. "!Below" in a row's runs means the line's words must be gone from the saved
// text.
const QString TableBetween = QStringLiteral("<p>Before</p><table><tbody><tr><td>a1</td><td>b1</td></tr>"
                                            "<tr><td>a2</td><td>b2</td></tr></tbody></table><p>Below</p>");
// A code block as the last block. Enter once must stay inside it ("p pre"), while Enter twice at
// its end must leave it for a new paragraph ("p pre p").
const QString CodeLast = QStringLiteral("<p>Before</p><pre>code line</pre>");
// The code block carries an id and a class. Beyond the block checks, the duplicate-id check in
// gestures() fails the row if Enter copies the id onto the line it makes.
const QString NamedCodeLast = QStringLiteral("<p>Before</p><pre id=\"listing\" class=\"code\">code line</pre>");
// A highlighted code block, its last line ending inside a span of the highlighter's.
const QString SpanCodeLast = QStringLiteral("<p>Before</p><pre>code <span class=\"n\">line</span></pre>");
// Bold type inside the highlighter's span. The expected piece "ne</strong></span>" shows the saved
// page writes the <b> as <strong>, and the new lines must come after both closing tags.
const QString NestedSpanCodeLast = QStringLiteral("<p>Before</p><pre>code <span class=\"n\">li<b>ne</b></span></pre>");
// A highlighted listing as generators write it: its last line end inside a span inside <code>.
const QString ListingCodeFirst =
    QStringLiteral("<pre><code>code <span class=\"n\">line\n</span></code></pre><p>Next</p>");
// A picture wrapped in a link, with a line after it. The rows expect "div p" for the blocks, so
// the picture's paragraph is saved as a div while the Next line stays a paragraph.
const QString LinkedPicture =
    QStringLiteral("<p><a href=\"https://example.org/\"><img src=\"https://example.org/a.png\" "
                   "alt=\"pic\"></a></p><p>Next</p>");
// The linked picture with a line before it as well. The Ctrl+A, copy and paste row expects the
// whole three-block shape repeated after the last line ("p div p p div p").
const QString PictureBetween = QStringLiteral("<p>Before</p><p><a href=\"https://example.org/\"><img "
                                              "src=\"https://example.org/a.png\" alt=\"pic\"></a></p><p>Next</p>");
// A heading followed by a two-item list. Rows check Enter on the last item, once to add an item
// and twice to leave the list, and Backspace at the first item's start, which lifts that item out
// as a paragraph ("h2 p ul").
const QString ListAfterHeading = QStringLiteral("<h2>Heading</h2><ul><li>one</li><li>two</li></ul>");
// A one-paragraph quotation between two lines. Enter twice at its end must add a paragraph after
// it, and Backspace at its start must turn it into a plain line ("p p p").
const QString Quotation = QStringLiteral("<p>Intro</p><blockquote><p>Quoted</p></blockquote><p>Outro</p>");
// A body that starts with an empty line. Backspace at the heading's start, or Delete on the empty
// line, must remove the empty line and leave the heading first ("h2 p").
const QString HeadingAfterEmptyLine = QStringLiteral("<p><br></p><h2>Heading</h2><p>Text</p>");
// A heading with an id. Enter at its end must give a new paragraph without that id, which the
// duplicate-id check in gestures() enforces.
const QString NamedHeading = QStringLiteral("<h2 id=\"intro\">Heading</h2><p>Text</p>");
// One empty paragraph, the shape of an empty page. Rows paste or insert into it, and the typed
// runs then sit around what was inserted.
const QString EmptyBody = QStringLiteral("<p><br></p>");
// Two plain lines. Rows use it wherever the shape of the body is not what is being checked:
// copying, the code view, keys during a command, rules.
const QString TwoLines = QStringLiteral("<p>First line</p><p>Second line</p>");
// A div that holds two paragraphs after a line. A list pasted at a line's start or in a line's
// middle must land inside the div, splitting the paragraph when pasted in its middle.
const QString Division = QStringLiteral("<p>Before</p><div><p>Wrapped words</p><p>Second</p></div>");
// A list and then a one-cell table. A list item copied by triple-click and pasted into the cell
// must join the cell's words ("a1one") without adding a block.
const QString ListBeforeTable =
    QStringLiteral("<ul><li>one</li><li>two</li></ul><table><tbody><tr><td>a1</td></tr></tbody></table>");

// One short line. A picture inserted one letter before its end splits it, so the typed runs "on"
// and "twoe" stand on either side of the picture.
const QString OneLine = QStringLiteral("<p>one</p>");
// A table that starts the body, then a line. After an Open, the first typing must land before the
// table in a new paragraph ("p table p").
const QString TableFirst =
    QStringLiteral("<table><tbody><tr><td>a1</td><td>b1</td></tr></tbody></table><p>after para</p>");
// A body between two lines that travels between host and page in pieces, as one of megabytes does.
const QString LargeList = [] {
    // Items are appended until the text reaches 400,000 UTF-16 units. The loop checks the size
    // only before each append, so the last item takes it a little past that bound.
    QString items;
    // The counter gives each item a different number, so no two items share their text.
    for (int i = 0; items.size() < 400'000; ++i) {
        items += QStringLiteral("<li>Item %1 of a long list.</li>").arg(i);
    }
    // The first and last lines are the only words the rows look for, so what the list holds never
    // matters to a row's checks.
    return QStringLiteral("<p>First line</p><ul>") + items + QStringLiteral("</ul><p>Second line</p>");
}();
// A video frame between two lines. Inserting a second video after the last line must keep both
// frames, in the order the expected pieces give ("a.mp4" before "b.mp4").
const QString VideoBetween =
    QStringLiteral("<p>First line</p><p><iframe src=\"https://example.org/a.mp4\"></iframe></p><p>Second line</p>");
// A link whose text has a blank in it, inside a line. Typing over the whole dragged link text must
// keep the link around the new words.
const QString LinkWords = QStringLiteral("<p>Some <a href=\"https://example.org/\">linkword here</a> after</p>");
// Three plain words. A row turns the middle one into a link through the dialog, then drags over it
// and types, expecting the link to hold the typed word.
const QString PlainWords = QStringLiteral("<p>Some words here</p>");
// Two list items. Copying the edge between them and pasting it inside the second item must split
// that item in two.
const QString TwoItems = QStringLiteral("<ul><li>One first</li><li>Two second third</li></ul>");
// A line, then a line that is one link, then a line. A selection dragged from the first line into
// the link and made a link is expected to merge those two lines into one paragraph.
const QString LinkAfterLine =
    QStringLiteral("<p>Before here</p><p><a href=\"https://example.com/x\">Linked words</a></p><p>After</p>");
// A quoted line that is entirely a link. Shift+Home selects the link's line, and the paste must
// replace it inside the quotation.
const QString QuotedLinkLine =
    QStringLiteral("<p>Before</p><blockquote><p><a href=\"https://example.com/x\">Linked words</a></p></blockquote>");
// A list item that is entirely a link. Home and then Shift+End select it, and a pasted paragraph
// must replace the link inside the list.
const QString LinkItem =
    QStringLiteral("<p>Before</p><ul><li><a href=\"https://example.com/x\">Linked words</a></li></ul>");
// Three lines before a list. Text dragged across the first two lines is pasted at the end of the
// third, and the copies must land as their own paragraphs before the list.
const QString LinesBeforeList =
    QStringLiteral("<p>alpha beta</p><p>gamma delta</p><p>target para</p><ul><li>list item</li></ul>");
// The same shape with a picture between the first lines. The copied selection then carries the
// picture, which must stand between the pasted lines.
const QString PictureBeforeList = QStringLiteral("<p>alpha beta</p><p><img src=\"https://example.org/a.png\" "
                                                 "alt=\"pic\"></p><p>gamma delta</p><p>target para</p>"
                                                 "<ul><li>list item</li></ul>");
// Code lines separated by <br>, one with four leading blanks and one with a tab. A copied part
// must keep both the breaks and that white space in the new code block.
const QString CodeLines =
    QStringLiteral("<pre>line0 line1<br>    indented line2<br>\ttab line3</pre><p>para words</p>");
// An ordered list that starts at 5. Dragging text out of it must keep start="5" on what stays, as
// the expected piece shows.
const QString NumberedItems = QStringLiteral("<ol start=\"5\"><li>num five</li><li>num six</li></ol><p>end words</p>");
// A picture after a line. A drag ending at the picture's top must not put the editor's component
// class on the clipboard ("clipboard lacks se-component").
const QString PictureAfterLine = QStringLiteral("<p>First line</p><p><img src=\"https://example.org/a.png\" "
                                                "alt=\"pic\"></p><p>Next</p>");
// A one-cell table that starts the body. A click in the cell's top padding must still put the
// caret in the cell, so the typed X lands before "a1".
const QString CellFirst = QStringLiteral("<table><tbody><tr><td>a1</td></tr></tbody></table><p>text</p>");
// A picture that stands bare at the body's start, not inside a paragraph. After Ctrl+A, typing,
// Delete or Backspace must leave one plain paragraph ("p").
const QString PictureFirst = QStringLiteral("<img src=\"x.png\" width=\"20\" height=\"20\"><p>text</p>");
// A picture alone in its paragraph. A cut of the whole body followed by a paste must bring back
// only the picture's block ("div"), with no text at all.
const QString PictureAlone = QStringLiteral("<p><img src=\"x.png\" width=\"20\" height=\"20\"></p>");
// A line and then a picture as the last block. Ctrl+A must reach past the picture, so typing
// replaces both of them.
const QString PictureLast = QStringLiteral("<p>text</p><p><img src=\"x.png\" width=\"20\" height=\"20\"></p>");
// A line of a code block whose blanks a paragraph would fold, as a listing's numbers and comments stand.
const QString CodeBlanks = QStringLiteral("<pre>1      # one</pre><p>para words</p>");
// A link that starts its line, in each block a line can be.
const QString LinkFirst = QStringLiteral("<p><a href=\"https://example.com/x\">Linkword</a> end1.</p>");
// A link alone on its line with a line after it. Typing over the double-clicked link must keep the
// link and both lines.
const QString LinkAlone = QStringLiteral("<p><a href=\"https://example.com/x\">Linkword</a></p><p>Next</p>");
// The link starts a list item. Typing over it must keep the item, the link and the words after it.
const QString LinkFirstInItem =
    QStringLiteral("<ul><li><a href=\"https://example.com/x\">Linkword</a> end1.</li></ul><p>Next</p>");
// The link starts a table cell. The new word must stay linked and stay in the cell.
const QString LinkFirstInCell = QStringLiteral("<table><tbody><tr><td><a href=\"https://example.com/x\">Linkword</a> "
                                               "end1.</td></tr></tbody></table><p>Next</p>");
// The link starts a heading. It is selected by a drag rather than a double-click, and the heading
// must stay a heading.
const QString LinkFirstInHeading =
    QStringLiteral("<h2><a href=\"https://example.com/x\">Linkword</a> end1.</h2><p>Next</p>");
// The link in the cell carries an id. A link inserted by the dialog at its start must stand before
// it, with the id kept on the first link only.
const QString NamedLinkFirstInCell =
    QStringLiteral("<table><tbody><tr><td><a id=\"target\" href=\"https://example.com/x\">Linkword</a> "
                   "end1.</td></tr></tbody></table><p>Next</p>");
// Bold words joined by a zero-width space, as a page may break a long name.
const QString ZeroWidthInBold = QStringLiteral("<p><strong>One\u200btwo</strong></p>");
// One line of two words. The link dialog is opened with the caret in the middle, at the end, or
// over the second word, and typing after the dialog must fall outside the new link.
const QString ParaOne = QStringLiteral("<p>Para one</p>");
// A rule that starts the body. After an Open, the caret must go to the paragraph after it
// ("TYPEDAfter para"), and a paste over that paragraph must keep the rule.
const QString RuleFirst = QStringLiteral("<hr><p>After para</p>");
// Beside a rule and a quotation that start the body: the blocks after rules, and quotations that hold other blocks.
const QString RulesThenList = QStringLiteral("<hr><hr><ul><li>Item</li></ul>");
// A rule and then a picture. The first typing must go into a paragraph before the picture, with
// the picture's wrapper kept.
const QString RuleThenPicture = QStringLiteral("<hr><p><img src=\"x.png\" width=\"20\" height=\"20\"></p><p>text</p>");
// A quotation inside a quotation. Typing, or a lone Shift, right after an Open must keep both
// levels of quoting in the saved page.
const QString NestedQuotations =
    QStringLiteral("<blockquote><blockquote><p>Quoted</p></blockquote></blockquote><p>after para</p>");
// A list inside a quotation. A lone Shift after the Open must change nothing in the saved page.
const QString QuotedList = QStringLiteral("<blockquote><ul><li>Quoted</li></ul></blockquote><p>after para</p>");
// A table inside a quotation, its cell text already wrapped in a div as the editor writes cells.
// Because that div is already there, the saved page is expected to be unchanged.
const QString QuotedTable =
    QStringLiteral("<blockquote><table><tbody><tr><td><div>Quoted</div></td></tr></tbody></table>"
                   "</blockquote><p>after para</p>");
// A heading inside a quotation. The expected piece keeps the heading inside the quotation.
const QString QuotedHeading = QStringLiteral("<blockquote><h2>Quoted</h2></blockquote><p>after para</p>");
// A quotation that starts with a rule. The rule must stay first inside the quotation.
const QString QuotedRule = QStringLiteral("<blockquote><hr><p>Quoted</p></blockquote><p>after para</p>");
// A bare picture inside a quotation. The saved page is expected to wrap it in the editor's
// component div while it stays inside the quotation.
const QString QuotedPicture =
    QStringLiteral("<blockquote><img src=\"x.png\" width=\"20\" height=\"20\"></blockquote><p>after para</p>");
// A picture starts the body, then two lines. A paste over a Ctrl+A selection must replace all
// three blocks with the pasted paragraph.
const QString PictureFirstLines = QStringLiteral("<p><img src=\"https://example.org/a.png\" alt=\"pic\"></p>"
                                                 "<p>Text here</p><p>Last</p>");
// The same blocks with the picture last. Ctrl+A must still take the picture into the selection.
const QString PictureLastLines = QStringLiteral("<p>Text here</p><p>Last</p><p><img src=\"https://example.org/a.png\" "
                                                "alt=\"pic\"></p>");
// A line of two words. Format keys and buttons with nothing typed after them must leave the saved
// line exactly as it was, with no zero-width space anywhere.
const QString OneTwo = QStringLiteral("<p>One two</p>");
// An ordered list of three items, then a bulleted one. Items two and three are dragged or cut into
// the second list, and the expected pieces give the nesting that results.
const QString TwoLists =
    QStringLiteral("<ol><li>one</li><li>two</li><li>three four</li></ol><ul><li>x</li><li>y</li></ul>");
// Four lines. The first two are dragged, or cut and pasted, before the fourth, and "a&nbsp;" is
// what stays of the first line.
const QString FourLines = QStringLiteral("<p>a one</p><p>b two</p><p>c three</p><p>d four</p>");
// A list that starts the body. After Ctrl+A and then Delete or typing, the body must stay a list.
const QString ListFirst = QStringLiteral("<ul><li>one</li><li>two</li></ul><p>after para</p>");
// A list in a list item, after the item's words.
const QString ListInItem = QStringLiteral("<ul><li>one<ul><li>two</li></ul></li></ul><p>after para</p>");
// A code block that starts the body. After Ctrl+A and then Delete or typing, the body must stay a
// code block.
const QString CodeFirst = QStringLiteral("<pre>code line</pre><p>after para</p>");
// A closed disclosure last: what it hides shows nowhere, and the engine's delete leaves it.
const QString DisclosureLast = QStringLiteral("<p>top</p><details><summary>S1</summary><div>D1</div></details>");
// Disclosures as a page leaves them, the second open as an older page writes it.
const QString DisclosureBetween =
    QStringLiteral("<p>top</p><details><summary>S1</summary><div>D1</div></details><p>after para</p>");
// An open disclosure that starts the body, written with open="open". Its marker is clicked once or
// twice, and the expected pieces keep open="open" unchanged after the edits.
const QString OpenDisclosureFirst =
    QStringLiteral("<details open=\"open\"><summary>S1</summary><div>D1</div></details><p>after para</p>");
// An open disclosure whose summary starts with bold words.
const QString DisclosureBoldTitle =
    QStringLiteral("<details open=\"open\"><summary><b>S1</b> title</summary><div>D1</div></details><p>after para</p>");
// A disclosure within an open one.
const QString NestedDisclosure = QStringLiteral("<details open=\"open\"><summary>Outer</summary><details open=\"open\">"
                                                "<summary>Inner</summary><div>D1</div></details></details>");
// A quotation that starts the body. Ctrl+A must keep the quotation as the only block after Delete
// or typing.
const QString QuotationFirst = QStringLiteral("<blockquote><p>quoted</p></blockquote><p>after para</p>");

// A picture of 24 by 12 pixels, typed into the picture dialog as its address where a row's gestures say {picture}.
const QString PictureAddress = QStringLiteral("data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAABgAAAAMCAIAAAD3Uuoi"
                                              "AAAAF0lEQVR42mO4YGBAFcQwatCoQaMG4UMA/bNWELJqg40AAAAASUVORK5CYII=");

// How the rules in a part of a page show: their top borders' styles and widths, called with the part.
const QString RuleLooks = QStringLiteral(
    "(function(root) { return Array.prototype.map.call(root.querySelectorAll('hr'), function(rule) { "
    "var look = getComputedStyle(rule); return look.borderTopStyle + ' ' + look.borderTopWidth; }).join(' '); })");

// Reads what the editor of a failing row was left as: its editing area's state and its table plug-in's.
const QString EditorStateQuery = QStringLiteral(
    "(function() { var area = editor.getContext().element.wysiwyg; var table = editor.core.plugins.table;"
    " return area.getAttribute('contenteditable') + ' ' + area.className + (table ? ' shift ' + table._shift : ''); "
    "})()");

} // namespace

// Each private slot pair links one part's _data function, which picks its rows from the shared
// table, to gestures(), which every part shares. A run therefore differs from another only in the
// rows it takes.
class TestWindowMainGestures : public QObject {
    Q_OBJECT

private slots:
    // QTest calls this before each row, so every row starts from a newly opened window.
    void init();
    // QTest calls this after each row, whether the row passed or failed.
    void cleanup();
    // Run apart (tests/app/CMakeLists.txt names the functions of each run): the rows named for a table or its
    // cells, those named for a code block, a list or a quotation, those of the pictures the toolbar's dialog inserts
    // and of typing over a selection, those of the toolbar's other inserts (videos, sounds and rules), those of
    // copying, cutting and dragging in the body, those of selections and clicks at an element's edge (a link's
    // text, a list after a line, cells, a code block's lines, a picture), those of keys typed during a command, those
    // of typing in the code view, those of where keys and formats land after an Open, a select-all or on a caret,
    // those of typing over and after links, those of keys over cells selected across a table and over the whole
    // body selected, those of lines and list items dragged in the body, and the others.
    void tablesAndCells_data() { addRows(Part::TablesAndCells); }
    // Like each test slot below, this only calls gestures(), which reads the row's columns from
    // QFETCH.
    void tablesAndCells() { gestures(); }
    void codeBlocksListsAndQuotations_data() { addRows(Part::CodeBlocksListsAndQuotations); }
    void codeBlocksListsAndQuotations() { gestures(); }
    void picturesAndSelections_data() { addRows(Part::PicturesAndSelections); }
    void picturesAndSelections() { gestures(); }
    void otherInserts_data() { addRows(Part::OtherInserts); }
    void otherInserts() { gestures(); }
    void otherShapes_data() { addRows(Part::Others); }
    void otherShapes() { gestures(); }
    void copyAndPasteInTheBody_data() { addRows(Part::Copying); }
    void copyAndPasteInTheBody() { gestures(); }
    void selectionsAtAnElementsEdge_data() { addRows(Part::Edges); }
    void selectionsAtAnElementsEdge() { gestures(); }
    void keysWhileACommandRuns_data() { addRows(Part::Keys); }
    void keysWhileACommandRuns() { gestures(); }
    void typingInTheCodeView_data() { addRows(Part::CodeView); }
    void typingInTheCodeView() { gestures(); }
    void keysWhereTheCaretShows_data() { addRows(Part::Caret); }
    void keysWhereTheCaretShows() { gestures(); }
    void typingOverAndAfterLinks_data() { addRows(Part::Links); }
    void typingOverAndAfterLinks() { gestures(); }
    void keysOverSelectedCells_data() { addRows(Part::SelectedCells); }
    void keysOverSelectedCells() { gestures(); }
    void keysOverTheWholeBody_data() { addRows(Part::WholeBody); }
    void keysOverTheWholeBody() { gestures(); }
    void linesAndItemsDragged_data() { addRows(Part::Dragging); }
    void linesAndItemsDragged() { gestures(); }

private:
    // Each value stands for one run. addRows assigns a row to a value by its name's leading words,
    // and Others takes every name that matches none of them.
    enum class Part {
        TablesAndCells,
        CodeBlocksListsAndQuotations,
        PicturesAndSelections,
        OtherInserts,
        Copying,
        Edges,
        Keys,
        CodeView,
        Caret,
        Links,
        SelectedCells,
        WholeBody,
        Dragging,
        Others
    };
    // Static, since it only reads the constant row table and declares QTest columns and rows; it
    // touches no fixture.
    static void addRows(Part part);
    // Opens the row's body, plays its gestures, then checks the saved page, the editor's state,
    // the rules and the undo back to the start.
    void gestures();
    // Returns the top-border style and width of each rule in the editor's editing area, or "no
    // answer" when the script gives none.
    QString rulesShown();

    // The fixture that owns the window, its dialogs and the helpers that parse a saved page.
    WindowFixture f;
    // A temporary folder for the files rows save to and open from, including the saved page the
    // rule checks write.
    QTemporaryDir dir;
    // Members are built in the order they are declared, so f and dir already exist when the driver
    // is handed references to them. Declaring d above them would give it objects that are not yet
    // built.
    GestureDriver d{f, dir};
};

void TestWindowMainGestures::init() {
    // Each row starts in a new window, as a user who opens a page starts: no click into the body yet.
    QVERIFY(dir.isValid());
    // QVERIFY returns from init on failure, and QTest then skips the row.
    QVERIFY(f.open());
    // Queues DontSave as the answer the fixture's dialogs give to a question about saving, for any
    // step that asks one.
    f.dialogs->saveAnswers = {DocumentDialogs::SaveAnswer::DontSave};
}

void TestWindowMainGestures::cleanup() {
    // Resetting the pointer destroys the window, so nothing of one row carries over to the next;
    // init opens a new one.
    f.window.reset();
}

// How the body's rules show in the editor.
QString TestWindowMainGestures::rulesShown() {
    // RuleLooks is a function expression, so appending the argument in parentheses calls it on the
    // editor's editing area. When there is no answer, the fallback text matches no expected rules
    // string, so the row fails.
    return d.editor()
        ->ExecuteJavaScriptSyncText(RuleLooks + QStringLiteral("(editor.getContext().element.wysiwyg)"))
        .value_or(QStringLiteral("no answer"));
}

// The one table of rows; a run takes those of its part.
void TestWindowMainGestures::addRows(Part part) {
    // The six columns match, in order, the values addRows streams into each row below.
    QTest::addColumn<QString>("opened");   // the body of the page opened
    QTest::addColumn<QString>("gestures"); // the user's gestures, separated by "; " (as step reads them)
    // Each run is looked for anywhere in the text, so "a1|b2" passes even across cell borders, and
    // a run such as "Second lineline" checks exactly where a paste landed.
    QTest::addColumn<QString>("typed");    // runs of the body's text afterwards separated by "|" ("!" before one: gone)
    // Compared exactly with the local names of the saved body's direct children, joined by single
    // blanks. Blocks nested in others are not listed.
    QTest::addColumn<QString>("blocks");   // the body's blocks afterwards
    // Each piece is looked for only after the end of the one before it, in the saved HTML rather
    // than in the text, so the markup matters.
    QTest::addColumn<QString>("inOrder");  // pieces of the saved body, separated by "|", that stand in this order
    QTest::addColumn<QString>("rules");    // how the saved page shows its rules: their top borders' styles and widths

    // The opened body is a reference to the namespace constants, which live until the program
    // ends. The two defaults of "" mean no order check and no rule check for a row that leaves
    // them out.
    struct Row {
        const char* name;
        const QString& opened;
        const char* gestures;
        const char* typed;
        const char* blocks;
        const char* inOrder = "";
        const char* rules = "";
    };
    // clang-format off
    static const Row rows[] = {
        {"table last, Down from the last cell", TableLast, "click end of tr:last-child td:last-child; key Down; type After", "After", "p table p"},
        {"table last, End in the last cell", TableLast, "click end of tr:last-child td:first-child; key End; type Tail", "a2Tail", "p table"},
        {"table last, click below it", TableLast, "click below; type After", "After", "p table p"},
        {"table last, Down then Ctrl+V", TableLast, "clip <p>Pasted</p>; click end of tr:last-child td:last-child; key Down; key Ctrl+V; type More", "Before|PastedMore", "p table p"},
        {"table, paragraphs pasted over the line after it", TableBetween, "clip <p>Pasted</p><p>again</p><p>more</p>; click end of p:last-child; key Shift+Home; key Ctrl+V", "a1|b2|Pasted|more|!Below", "p table p p p", "b2|</table><p>Pasted</p><p>again</p><p>more</p>"},
        {"table, a paragraph pasted by the Edit menu over the line after it, triple-clicked", TableBetween, "clip <p>Pasted</p>; triple-click end of p:last-child; menu EditPaste", "a1|b2|Pasted|!Below", "p table p", "b2|</table><p>Pasted</p>"},
        {"table, Enter in a cell", TableBetween, "click end of tr:first-child td:first-child; key Enter; type Next", "Next", "p table p"},
        {"table, Backspace at the start of the line below", TableBetween, "click end of p:last-child; key Home; key Backspace; type X", "XBelow|b2", "p table p"},
        {"table, Delete at the end of the line above", TableBetween, "click end of p:first-child; key Delete; type X", "BeforeX|a1", "p table p"},
        {"list, Ctrl+A and Ctrl+U over an item that holds a list", ListInItem, "click end of p; key Ctrl+A; key Ctrl+U", "one|two|after para", "ul p", "<ul><li><u>one</u><ul><li><u>two</u></li></ul></li></ul><p><u>after para</u></p>"},
        {"list, a heading pasted over the line after it", ListFirst, "clip <h2>Pasted</h2>; click end of p; key Shift+Home; key Ctrl+V", "one|two|Pasted|!after para", "ul h2", "two</li></ul><h2>Pasted</h2>"},
        {"code block last, Down from its end", CodeLast, "click end of pre; key Down; type After", "code lineAfter", "p pre"},
        {"code block last, Enter twice at its end", CodeLast, "click end of pre; key End; key Enter; key Enter; type After", "code line|After", "p pre p"},
        {"code block highlighted, last, Enter twice at the end of its span", SpanCodeLast, "click end of pre; key End; key Enter; key Enter; type After", "code line|After", "p pre p", "line</span><br></pre><p>After"},
        {"code block highlighted, first, Enter twice at the end of its last line, in a span in <code>", ListingCodeFirst, "click end of pre; key Enter; key Enter; type After", "code line|After|Next", "pre p p", "line</span></code><br></pre><p>After|Next"},
        {"code block highlighted, last, Enter twice at the end of bold type in its span", NestedSpanCodeLast, "click end of pre; key End; key Enter; key Enter; type After", "code line|After", "p pre p", "ne</strong></span><br></pre><p>After"},
        {"code block with an id last, Enter twice at its end", NamedCodeLast, "click end of pre; key End; key Enter; key Enter; type After", "code line|After", "p pre p"},
        {"code block with an id, Enter in a line", NamedCodeLast, "click end of pre; key End; key Enter; type second", "code line|second", "p pre"},
        {"code block last, click below it", CodeLast, "click below; type After", "code lineAfter", "p pre"},
        {"code block, Enter in a line", CodeLast, "click end of pre; key Enter; type second", "code line|second", "p pre"},
        {"list after a heading, Enter twice on the last item", ListAfterHeading, "click end of li:last-child; key Enter; key Enter; type Para", "Para", "h2 ul p"},
        {"list after a heading, Enter once", ListAfterHeading, "click end of li:last-child; key Enter; type three", "three", "h2 ul"},
        {"list after a heading, Backspace at the first item's start", ListAfterHeading, "click end of li:first-child; key Home; key Backspace; type X", "Heading|Xone", "h2 p ul"},
        {"quotation, Enter twice at its end", Quotation, "click end of blockquote p; key Enter; key Enter; type Out", "Quoted|Out|Outro", "p blockquote p p"},
        {"quotation, Backspace at its start", Quotation, "click end of blockquote p; key Home; key Backspace; type X", "X", "p p p"},
        {"quotation pasted at the body's start", TwoLines, "clip <blockquote><p>Pasted</p></blockquote>; click after First in body; key Home; key Ctrl+V; type X", "PastedX|First line|Second line", "blockquote p p"},
        {"quotation pasted at the start of the second line", TwoLines, "clip <blockquote><p>Pasted</p></blockquote>; click after Second in body; key Home; key Ctrl+V; type X", "First line|PastedX|Second line", "p blockquote p"},
        {"heading after an empty line, Backspace at its start", HeadingAfterEmptyLine, "click end of h2; key Home; key Backspace; type X", "XHeading", "h2 p"},
        {"heading after an empty line, Delete on the empty line", HeadingAfterEmptyLine, "click end of h2; key Home; key Up; key Delete; type X", "XHeading", "h2 p"},
        {"heading, Enter at its end", HeadingAfterEmptyLine, "click end of h2; key Enter; type Line", "Heading|Line", "p h2 p p"},
        {"cells, drag across them", TableLast, "drag end of tr:first-child td:first-child to end of tr:last-child td:last-child", "a1|b2", "p table"},
        {"cells, drag released outside the view", TableLast, "drag end of tr:first-child td:first-child to end of tr:last-child td:last-child outside; click end of tr:last-child td:first-child; type X", "a2X", "p table"},
        {"cells, drag from text into a cell and a capital", TableLast, "drag end of p to end of tr:first-child td:first-child; type Xy; click end of tr:last-child td:last-child; type Z", "Xy|b2Z", "p table"},
        {"cells, Shift released outside the view", TableLast, "click end of tr:first-child td:first-child; shift out; click end of tr:last-child td:last-child; type Z", "b2Z", "p table"},
        {"cells selected, dragged across and Delete", TableBetween, "drag end of tr:first-child td:first-child to end of tr:last-child td:last-child; key Delete", "Before|!a1|!b1|!a2|!b2|Below", "p table p", "<td><div><br></div></td>|Below"},
        {"cells selected, dragged across and Backspace", TableBetween, "drag end of tr:first-child td:first-child to end of tr:last-child td:last-child; key Backspace", "Before|!a1|!b1|!a2|!b2|Below", "p table p", "<td><div><br></div></td>|Below"},
        {"cells selected, dragged across a row, Delete and one undo", TableBetween, "drag end of tr:first-child td:first-child to end of tr:first-child td:last-child; key Delete; key Ctrl+Z", "a1|b1|a2|b2", "p table p"},
        {"cells selected, dragged across a row, Delete, undone and redone", TableBetween, "drag end of tr:first-child td:first-child to end of tr:first-child td:last-child; key Delete; key Ctrl+Z; key Ctrl+Y", "!a1|!b1|a2|b2", "p table p"},
        {"cells selected, dragged across and typing", TableBetween, "drag end of tr:first-child td:first-child to end of tr:last-child td:last-child; type New", "Before|New|!a1|!b1|!a2|!b2|Below", "p table p", "New|<td><div><br></div></td>|Below"},
        {"cells selected, from the line below by Shift+Up and cut", TableBetween, "click end of p:last-child; key Home; key Shift+Up; key Ctrl+X", "a1|b1|a2|!b2|Below", "p table p", "<td><div><br></div></td></tr></tbody></table><p>Below</p>"},
        {"cells selected, Backspace after a click in one", TableBetween, "click end of tr:first-child td:first-child; key Backspace; type X", "aX|b1", "p table p"},
        {"cells, Ctrl+V", TableLast, "clip <b>Bold</b>; click end of tr:first-child td:first-child; key Ctrl+V", "a1Bold", "p table"},
        {"cells, a list pasted at the end of a line, and typing", TableLast, "clip <ul><li>Pasted</li></ul>; click end of tr:first-child td:first-child; key Ctrl+V; type More", "a1|PastedMore|b1", "p table", "a1|<li>PastedMore</li>|b1"},
        {"cells, a paragraph pasted at the end of a line, and typing", TableLast, "clip <p>Pasted</p>; click end of tr:first-child td:first-child; key Ctrl+V; type More", "a1|PastedMore|b1", "p table", "a1|<p>PastedMore</p>|b1"},
        {"heading with an id, Enter at its end", NamedHeading, "click end of h2; key End; key Enter; type Line", "Heading|Line|Text", "h2 p p"},
        {"typing, undone and redone", TwoLines, "click end of p:first-child; type Xy; key Ctrl+Z; key Ctrl+Y", "First lineXy", "p p"},
        {"division, a list pasted at a line's start", Division, "clip <ul><li>Pasted</li></ul>; click after words in body; key Home; key Ctrl+V", "Before|Pasted|Wrapped words|Second", "p div", "<div><ul><li>Pasted</li></ul><p>Wrapped words</p><p>Second</p></div>"},
        {"division, a list pasted in a line's middle", Division, "clip <ul><li>Pasted</li></ul>; click after Wrapped in body; key Ctrl+V", "Before|Wrapped|Pasted|words|Second", "p div", "<div><p>Wrapped</p><ul><li>Pasted</li></ul><p> words</p><p>Second</p></div>"},
        {"a drop before any click", TwoLines, "drop <p>Dropped</p>", "First line|Second line|Dropped", "p p p"},
        {"picture, one undo after the code view", LinkedPicture, "click end of p:last-child; type Z; code view and back; key Ctrl+Z", "!NextZ|Next", "div p"},
        {"code view, a line typed there and typing on after leaving it", TwoLines, "code view button; click code view; key Ctrl+End; key Enter; type Coded; code view button; type More", "First line|Second line|Coded|More", "p p p"},
        {"code view, Ctrl+Z at its start keeps its text and the body", TwoLines, "code view button; click code view; key Ctrl+Z; code view holds <p>Second line</p>; code view button", "First line|Second line", "p p"},
        {"code view, Edit > Undo at its start keeps its text and the body", TwoLines, "code view button; click code view; menu EditUndo; code view holds <p>Second line</p>; code view button", "First line|Second line", "p p"},
        {"code view, X typed and Ctrl+Z twice keeps its text and the body", TwoLines, "code view button; click code view; key Ctrl+End; type X; key Ctrl+Z; key Ctrl+Z; code view holds <p>Second line</p>; code view button", "First line|Second line|!X", "p p"},
        {"code view, X typed and Edit > Undo twice keeps its text and the body", TwoLines, "code view button; click code view; key Ctrl+End; type X; menu EditUndo; menu EditUndo; code view holds <p>Second line</p>; code view button", "First line|Second line|!X", "p p"},
        {"code view, typing at once after its button", TwoLines, "code view button; type Coded; code view holds Coded<p>First line</p>; code view button", "Coded|First line|Second line", "p p p"},
        {"code view, typing during its button's switch", TwoLines, "code view button typing qwertyuiop; code view holds qwertyuiop<p>First line</p>; code view button", "qwertyuiop|First line|Second line", "p p p"},
        {"code view, typing during its button's switch of a large body", LargeList, "code view button typing qwertyuiop; code view holds qwertyuiop<p>First line</p>; code view button", "qwertyuiop|First line|Second line", "p p ul p"},
        {"code view, left without an edit, then typing in the body and the code view again", TwoLines, "code view button; code view button; click end of p:first-child; type Zed; code view button; code view holds First lineZed; code view button", "First lineZed", "p p"},
        {"empty body, a list pasted", EmptyBody, "clip <ul><li>One</li><li>Two</li></ul>; click end of p; key Ctrl+V", "One|Two", "ul"},
        {"empty body, a table pasted", EmptyBody, "clip <table><tr><td>a</td><td>b</td></tr></table>; click end of p; key Ctrl+V; type X", "X", "table p"},
        {"picture, typing beside it", LinkedPicture, "click end of p:last-child; key Home; type Z", "ZNext", "div p"},
        {"selection, triple-click in a line and typing", TwoLines, "triple-click end of p:first-child; type New", "New|Second line", "p p", "<p>New</p>|<p>Second line</p>"},
        {"selection, Shift+Down over a list item and typing", ListAfterHeading, "click end of li:first-child; key Home; key Shift+Down; type New", "Newtwo", "h2 ul", "<li>Newtwo"},
        {"selection, triple-click in a list item and typing", ListAfterHeading, "triple-click end of li:first-child; type New", "New|two", "h2 ul", "<li>New</li>|<li>two</li>"},
        {"inserted picture, typing on", EmptyBody, "click end of p; type one ; click button image; type {picture}; key Enter; type two", "one|two", "p div p", "one|<img|two"},
        {"inserted picture in a line's middle, typing on", OneLine, "click end of p; key Left; click button image; type {picture}; key Enter; type two", "on|twoe", "p div p", "on|<img|twoe"},
        {"inserted picture, Right then typing", EmptyBody, "click end of p; type one ; click button image; type {picture}; key Enter; key Right; type two", "one|two", "p div p", "one|<img|two"},
        {"inserted picture, Escape then typing", EmptyBody, "click end of p; type one ; click button image; type {picture}; key Enter; key Escape; type two", "one|two", "p div p", "one|<img|two"},
        {"inserted picture, Enter then typing", EmptyBody, "click end of p; type one ; click button image; type {picture}; key Enter; key Enter; type two", "one|two", "p div p p", "one|<img|two"},
        {"inserted picture, Ctrl+End then typing", EmptyBody, "click end of p; type one ; click button image; type {picture}; key Enter; key Ctrl+End; type two", "one|two", "p div p", "one|<img|two"},
        {"inserted video, typing on", EmptyBody, "click end of p; type one ; click button video; type https://example.org/v.mp4; key Enter; type two", "one|two", "p div p", "one|v.mp4|two"},
        {"inserted video, End then typing", EmptyBody, "click end of p; type one ; click button video; type https://example.org/v.mp4; key Enter; key End; type two", "one|two", "p div p", "one|v.mp4|two"},
        {"inserted videos, one at the end of each line", TwoLines, "click end of p:first-child; click button video; type https://example.org/a.mp4; key Enter; click end of p:last-child; click button video; type https://example.org/b.mp4; key Enter", "First line|Second line", "p div p p div p", "First line|a.mp4|Second line|b.mp4"},
        {"inserted video after one the page came with", VideoBetween, "click end of p:last-child; click button video; type https://example.org/b.mp4; key Enter; type two", "First line|Second line|two", "p div p div p", "First line|a.mp4|Second line|b.mp4|two"},
        {"inserted sound, typing on", EmptyBody, "click end of p; type one ; click button audio; type https://example.org/s.mp3; key Enter; type two", "one|two", "p div p", "one|s.mp3|two"},
        {"rule first, a paragraph pasted over the line after it", RuleFirst, "clip <p>Pasted</p>; click end of p; key Shift+Home; key Ctrl+V", "Pasted|!After para", "hr p", "<hr><p>Pasted</p>"},
        {"rule, dotted from the toolbar", TwoLines, "click end of p:first-child; click button horizontalRule; click button horizontalRule dotted", "First line|Second line", "p hr p p", "First line|<hr|Second line", "dotted 1px"},
        {"rule, dashed from the toolbar", TwoLines, "click end of p:first-child; click button horizontalRule; click button horizontalRule dashed", "First line|Second line", "p hr p p", "First line|<hr|Second line", "dashed 1px"},
        {"rule, solid from the toolbar", TwoLines, "click end of p:first-child; click button horizontalRule; click button horizontalRule solid", "First line|Second line", "p hr p p", "First line|<hr|Second line", "solid 1px"},
        {"copied, a word by the keys", TwoLines, "double-click last letter of p:first-child; key Ctrl+C; click end of p:last-child; key Ctrl+V", "First line|Second lineline", "p p"},
        {"copied, a word by the Edit menu", TwoLines, "double-click last letter of p:first-child; menu EditCopy; click end of p:last-child; menu EditPaste", "First line|Second lineline", "p p"},
        {"copied, a paragraph", TwoLines, "triple-click end of p:first-child; key Ctrl+C; click end of p:last-child; key Ctrl+V", "First line|Second line|First line", "p p p"},
        {"copied, a list item into a cell", ListBeforeTable, "triple-click end of li:first-child; key Ctrl+C; click end of td; key Ctrl+V", "a1one", "ul table"},
        {"copied, a word of a disclosure's summary, pasted into a line without the summary", DisclosureBetween, "double-click last letter of summary; key Ctrl+C; click end of p:last-child; key Ctrl+V", "S1|D1|after paraS1", "p details p", "<summary>S1</summary>|<p>after paraS1</p>"},
        {"copied, a summary from elsewhere pasted into a disclosure's summary, as its words", DisclosureBetween, "clip <summary>Pasted</summary>; click after S1 in summary; key Ctrl+V", "S1Pasted|D1", "p details p", "<details><summary>S1Pasted</summary><div>D1</div></details>"},
        {"copied, a word cut and pasted", TwoLines, "double-click last letter of p:first-child; key Ctrl+X; click end of p:last-child; key Ctrl+V", "!First line|Second lineline", "p p"},
        {"copied, a word cut and pasted by the Edit menu", TwoLines, "double-click last letter of p:first-child; menu EditCut; click end of p:last-child; menu EditPaste", "!First line|Second lineline", "p p"},
        {"copied, the edge between two lines by Shift+Right, deleted and pasted back", TwoLines, "click after line in p:first-child; key Shift+Right; key Ctrl+C; key Delete; key Ctrl+V", "First line|Second line", "p p", "<p>First line</p><p>Second line</p>"},
        {"copied, the edge between two lines by Shift+Left, deleted and pasted back", TwoLines, "click before Second in p:last-child; key Shift+Left; key Ctrl+C; key Delete; key Ctrl+V", "First line|Second line", "p p", "<p>First line</p><p>Second line</p>"},
        {"copied, the edge between two lines pasted amid a line, which it parts", TwoLines, "click after line in p:first-child; key Shift+Right; key Ctrl+C; click after Second in p:last-child; key Ctrl+V; type X", "First line|Second|X line", "p p p", "<p>First line</p><p>Second</p><p>X line</p>"},
        {"copied, the edge between two items pasted amid an item, which it parts", TwoItems, "click after first in li:first-child; key Shift+Right; key Ctrl+C; click after second in li:last-child; key Ctrl+V; type X", "One first|Two second|X third", "ul", "<li>One first</li><li>Two second</li><li>X third</li>"},
        {"copied, the whole body with a linked picture", PictureBetween, "click end of p:last-child; key Ctrl+A; key Ctrl+C; click end of p:last-child; key Ctrl+V", "NextBefore", "p div p p div p"},
        {"edge, typing over a link's whole text dragged", LinkWords, "drag before linkword in a to after here in a; type NEWTEXT", "Some NEWTEXT after", "p", "<a href=\"https://example.org/\">NEWTEXT</a>"},
        {"edge, typing over a link's text after the link dialog", PlainWords, "drag before words in p to after words in p; click button link; type https://example.org/; key Enter; drag before words in a to after words in a; type LNK", "Some LNK here", "p", "<a href=\"https://example.org/\">LNK</a>"},
        {"edge, lines pasted at the end of a line a list follows", LinesBeforeList, "drag before beta in p:first-child to after gamma in p:nth-child(2); key Ctrl+C; click end of p:nth-child(3); key Ctrl+V", "beta|gamma", "p p p p p ul", "<p>target para</p><p>beta</p><p>gamma</p><ul><li>list item</li></ul>"},
        {"edge, lines and a picture pasted at the end of a line a list follows", PictureBeforeList, "drag before beta in p:first-child to after gamma in p:nth-child(3); key Ctrl+C; click end of p:nth-child(4); key Ctrl+V", "beta|gamma", "p div p p p div p ul", "<p>target para</p><p>beta</p>|<img|<p>gamma</p><ul><li>list item</li></ul>"},
        {"edge, cells dragged across and copied", TableBetween, "clip <p>Old</p>; drag end of tr:first-child td:first-child to end of tr:last-child td:last-child; key Ctrl+C; clipboard text a1\tb1\na2\tb2; click end of p:last-child; key Ctrl+V", "!Old|b2", "p table p table p", "a1|b2|Below|a1|b1|a2|b2"},
        {"edge, cells dragged across and cut", TableBetween, "clip <p>Old</p>; drag end of tr:first-child td:first-child to end of tr:last-child td:last-child; key Ctrl+X; clipboard text a1\tb1\na2\tb2; click end of p:last-child; key Ctrl+V", "!Old|b2", "p table p table p", "<td><div><br></div></td>|Below|a1|b1|a2|b2"},
        {"copied, dragged cells by the Edit menu from the keys", TableBetween, "clip <p>Old</p>; drag end of tr:first-child td:first-child to end of tr:last-child td:last-child; Alt+E C; click end of p:last-child; key Ctrl+V", "!Old|b2", "p table p table p", "a1|b2|Below|a1|b1|a2|b2"},
        {"copied, dragged cells cut by the Edit menu from the keys", TableBetween, "clip <p>Old</p>; drag end of tr:first-child td:first-child to end of tr:last-child td:last-child; Alt+E T; click end of p:last-child; key Ctrl+V", "!Old|b2", "p table p table p", "<td><div><br></div></td>|Below|a1|b1|a2|b2"},
        {"copied, dragged cells pasted into the last cell, which holds words: they fill the cells from there, the table grown", TableBetween, "drag end of tr:first-child td:first-child to end of tr:last-child td:last-child; key Ctrl+C; click end of tr:last-child td:last-child; key Ctrl+V", "Before|Below", "p table p", "<tr><td><div>a1</div></td><td><div>b1</div></td><td><div><br></div></td></tr>|<td><div>b2</div><div>a1</div></td><td><div>b1</div></td></tr>|<td><div><br></div></td><td><div>a2</div></td><td><div>b2</div></td></tr></tbody></table><p>Below</p>"},
        {"copied, dragged cells pasted amid a cell's word: the caret's cell takes them at the caret, the others after their words", TableBetween, "drag end of tr:first-child td:first-child to end of tr:last-child td:last-child; key Ctrl+C; click end of tr:first-child td:first-child; key Left; key Ctrl+V", "Before|Below", "p table p", "<tr><td><div>a</div><div>a1</div><div>1</div></td><td><div>b1</div><div>b1</div></td></tr><tr><td><div>a2</div><div>a2</div></td><td><div>b2</div><div>b2</div></td></tr></tbody></table><p>Below</p>"},
        {"edge, part of a code block copied to a line of its own", CodeLines, "drag before line1 in pre to after line3 in pre; key Ctrl+C; click end of p; key Enter; key Ctrl+V", "para words", "pre p pre", "para words|<pre>line1<br>    indented line2<br>\ttab line3</pre>"},
        {"copied, part of a code line's run of blanks, to a line of its own", CodeBlanks, "drag before 1 in pre to after # in pre; key Ctrl+C; click end of p; key Enter; key Ctrl+V", "para words", "pre p pre", "para words|<pre>1      #</pre>"},
        {"edge, part of a code block copied into a paragraph", CodeLines, "drag before line1 in pre to after line3 in pre; key Ctrl+C; click after para in p; key Ctrl+V", "para", "pre p pre p", "para|<pre>line1<br>    indented line2<br>\ttab line3</pre>|words"},
        {"edge, text dragged across numbered items", NumberedItems, "drag before five in li:first-child to after six in li:last-child; drag selection after five in li:first-child to end of p", "end words|five|num six", "ol p ol", "<ol start=\"5\"><li>num&nbsp;</li></ol><p>end words</p>|five|num six"},
        {"edge, a selection that ends before a picture copied", PictureAfterLine, "drag before First in p:first-child to top of figure; key Ctrl+C; clipboard lacks se-component; click end of p:last-child; key Enter; key Ctrl+V", "First line|Next|First line", "p div p p"},
        {"edge, a click in a first cell's top padding", CellFirst, "hover top of td; click top of td; type X", "Xa1", "table p"},
        {"edge, a line's first letters copied", TwoLines, "drag before First in p:first-child to after Fir in p:first-child; key Ctrl+C; click end of p:last-child; key Ctrl+V", "First line|Second lineFir", "p p"},
        {"edge, Ctrl+A with a picture first", PictureFirst, "click end of p; key Ctrl+A; key Ctrl+C", "text", "div p"},
        {"edge, Ctrl+A with a picture first and typing", PictureFirst, "click end of p; key Ctrl+A; type New", "New|!text", "p"},
        {"edge, Ctrl+A with a picture first and Delete", PictureFirst, "click end of p; key Ctrl+A; key Delete; type New", "New|!text", "p"},
        {"edge, Ctrl+A with a picture alone, cut and typing", PictureAlone, "clip <p>Old</p>; key Ctrl+A; key Ctrl+X; clipboard lacks Old; type New", "New", "p"},
        {"edge, Ctrl+A with a picture alone, cut and pasted back", PictureAlone, "key Ctrl+A; key Ctrl+X; key Ctrl+V", "", "div"},
        {"edge, Ctrl+A with a picture first and Backspace", PictureFirst, "click end of p; key Ctrl+A; key Backspace; type New", "New|!text", "p"},
        {"copied, the whole body with a picture last", PictureLast, "click end of p; key Ctrl+A; key Ctrl+C", "text", "p div"},
        {"selection, Ctrl+A with a picture last and typing", PictureLast, "click end of p; key Ctrl+A; type New", "New|!text", "p"},
        {"disclosure, opened by its marker, typed into what it hides", DisclosureBetween, "click marker of summary; click after D1 in div; type X", "S1|D1X|after para", "p details p", "<p>top</p><details><summary>S1</summary><div>D1X</div></details>"},
        {"disclosure, opened by its marker, typed into, and the next edit undone", DisclosureBetween, "click marker of summary; click after D1 in div; type X; click end of p:first-child; type Y; key Ctrl+Z", "D1X|!topY", "p details p", "<p>top</p><details><summary>S1</summary><div>D1X</div></details>"},
        {"disclosure, words with a blank typed into a closed one's summary", DisclosureBetween, "click after S1 in summary; type A b", "S1A b|D1", "p details p", "<p>top</p><details><summary>S1A b</summary><div>D1</div></details>"},
        {"disclosure, Backspace at the start of a closed one's summary after a line", DisclosureBetween, "click after S1 in summary; key Home; key Backspace; type X", "top|XS1|D1|after para", "p details p", "<p>top</p><details><summary>XS1</summary><div>D1</div></details><p>after para</p>"},
        {"disclosure, Backspace at the start of a nested one's summary", NestedDisclosure, "click after Inner in details details summary; key Home; key Backspace; type X", "Outer|XInner|D1", "details", "<summary>Outer</summary><details open=\"open\"><summary>XInner</summary><div>D1</div></details></details>"},
        {"disclosure, typed into an open one's summary", OpenDisclosureFirst, "click after S1 in summary; type X", "S1X|D1", "details p", "<details open=\"open\"><summary>S1X</summary><div>D1</div></details>"},
        {"disclosure, opened by its marker and a word of its summary double-clicked and typed over", DisclosureBetween, "click marker of summary; double-click last letter of summary; type X", "D1|!S1", "p details p", "<details><summary>X</summary><div>D1</div></details>"},
        {"disclosure, an open one closed by its marker, typed into its summary", OpenDisclosureFirst, "click marker of summary; click after S1 in summary; type X", "S1X|D1", "details p", "<details open=\"open\"><summary>S1X</summary><div>D1</div></details>"},
        {"disclosure, an open one closed and opened again by its marker, typed into", OpenDisclosureFirst, "click marker of summary; click marker of summary; click after D1 in div; type X", "S1|D1X", "details p", "<details open=\"open\"><summary>S1</summary><div>D1X</div></details>"},
        {"disclosure, opened by its marker and copied whole into a line after it", DisclosureBetween, "click marker of summary; key Ctrl+A; key Ctrl+C; click end of p:last-child; key Ctrl+V", "S1|D1", "p details p p details p", "<p>top</p><details><summary>S1</summary><div>D1</div></details>|<details><summary>S1</summary><div>D1</div></details>"},
        {"whole body, Ctrl+A with a closed disclosure last, cut and pasted back", DisclosureLast, "click end of p; key Ctrl+A; key Ctrl+X; key Ctrl+V", "top|S1|D1", "p details", "<p>top</p><details><summary>S1</summary><div>D1</div></details>"},
        {"whole body, Ctrl+A with a table first and Delete", TableFirst, "click end of p; key Ctrl+A; key Delete; type New", "New|!a1|!after", "p", "<p>New</p>"},
        {"whole body, Ctrl+A with a table first and typing", TableFirst, "click end of p; key Ctrl+A; type New", "New|!a1|!after", "p", "<p>New</p>"},
        {"whole body, Ctrl+A with a list first and Delete", ListFirst, "click end of p; key Ctrl+A; key Delete; type New", "New|!one|!after", "ul"},
        {"whole body, Ctrl+A with a list first and typing", ListFirst, "click end of p; key Ctrl+A; type New", "New|!one|!after", "ul"},
        {"whole body, Ctrl+A with a code block first and Delete", CodeFirst, "click end of p; key Ctrl+A; key Delete; type New", "New|!code|!after", "pre"},
        {"whole body, Ctrl+A with a code block first and typing", CodeFirst, "click end of p; key Ctrl+A; type New", "New|!code|!after", "pre"},
        {"whole body, Ctrl+A with a quotation first and Delete", QuotationFirst, "click end of p:last-child; key Ctrl+A; key Delete; type New", "New|!quoted|!after", "blockquote"},
        {"whole body, Ctrl+A with a quotation first and typing", QuotationFirst, "click end of p:last-child; key Ctrl+A; type New", "New|!quoted|!after", "blockquote"},
        {"whole body, Ctrl+A with a rule first and Delete", RuleFirst, "click end of p; key Ctrl+A; key Delete; type New", "New|!After", "p", "<p>New</p>"},
        {"whole body, Ctrl+A with a rule first and typing", RuleFirst, "click end of p; key Ctrl+A; type New", "New|!After", "p", "<p>New</p>"},
        {"keys, typed during a Save to the clipboard", TwoLines, "click end of p:first-child; key Enter; save to clipboard typing qwertyuiopasdfghjkl", "First line|qwertyuiopasdfghjkl|Second line", "p p p"},
        {"keys, typed during a Save to a file", TwoLines, "click end of p:first-child; key Enter; save to file typing qwertyuiopasdfghjkl", "First line|qwertyuiopasdfghjkl|Second line", "p p p"},
        {"keys, typed during a Save of a large body to the clipboard", LargeList, "click end of p:first-child; key Enter; save to clipboard typing qwertyuiopasdfghjkl", "First line|qwertyuiopasdfghjkl|Second line", "p p ul p"},
        {"keys, typed during a Save of a large body to a file", LargeList, "click end of p:first-child; key Enter; save to file typing qwertyuiopasdfghjkl", "First line|qwertyuiopasdfghjkl|Second line", "p p ul p"},
        {"keys, typed during an Open from a file", TwoLines, "click end of p:last-child; open from file typing qwertyuiop", "qwertyuiopFirst line|Second line", "p p"},
        {"keys, typed during an Open from the clipboard", TwoLines, "click end of p:last-child; open from clipboard typing qwertyuiop", "qwertyuiopFirst line|Second line", "p p"},
        {"keys, typed during an Open of a large body from a file", LargeList, "click end of p:last-child; open from file typing qwertyuiop", "qwertyuiopFirst line|Second line", "p ul p"},
        {"keys, typed during an Open of a large body from the clipboard", LargeList, "click end of p:last-child; open from clipboard typing qwertyuiop", "qwertyuiopFirst line|Second line", "p ul p"},
        {"keys, typed after an Open from the clipboard", TwoLines, "open from clipboard; type Typed", "TypedFirst line|Second line", "p p"},
        {"keys, typed after an Open of a table first from a file", TableFirst, "type EDITMARK", "EDITMARK|a1|after para", "p table p", "EDITMARK|<table"},
        {"keys, typed after an Open of a table first from the clipboard", TableFirst, "open from clipboard; type EDITMARK", "EDITMARK|a1|after para", "p table p", "EDITMARK|<table"},
        {"link, typed over where it starts its line, double-clicked", LinkFirst, "double-click last letter of a; type NEW", "NEW end1.", "p", "<p><a href=\"https://example.com/x\">NEW</a> end1.</p>"},
        {"link, typed over where it starts its line, dragged", LinkFirst, "drag before Linkword in a to after Linkword in a; type NEW", "NEW end1.", "p", "<p><a href=\"https://example.com/x\">NEW</a> end1.</p>"},
        {"link, typed over alone on its line", LinkAlone, "double-click last letter of a; type NEW", "NEW|Next", "p p", "<p><a href=\"https://example.com/x\">NEW</a></p><p>Next</p>"},
        {"link, typed over where it starts a list item", LinkFirstInItem, "double-click last letter of a; type NEW", "NEW end1.", "ul p", "<li><a href=\"https://example.com/x\">NEW</a> end1.</li>"},
        {"link, typed over where it starts a cell", LinkFirstInCell, "double-click last letter of a; type NEW", "NEW end1.", "table p", "<a href=\"https://example.com/x\">NEW</a> end1."},
        {"link, typed over where it starts a heading", LinkFirstInHeading, "drag before Linkword in a to after Linkword in a; type NEW", "NEW end1.", "h2 p", "<h2><a href=\"https://example.com/x\">NEW</a> end1.</h2>"},
        {"link, from the dialog in a line's middle and typing after it", ParaOne, "click after Para in p; click button link; type https://example.com/l; key Tab; key Tab; type LinkText; key Enter; type AFTER", "ParaLinkTextAFTER one", "p", "<p>Para<a href=\"https://example.com/l\">LinkText</a>AFTER one</p>"},
        {"link, from the dialog at a line's end and typing after it", ParaOne, "click end of p; click button link; type https://example.com/l; key Tab; key Tab; type LinkText; key Enter; type AFTER", "Para oneLinkTextAFTER", "p", "<p>Para one<a href=\"https://example.com/l\">LinkText</a>AFTER</p>"},
        {"link, from the dialog over a selected word and typing after it", ParaOne, "double-click last letter of p; click button link; type https://example.com/l; key Enter; type AFTER", "Para oneAFTER", "p", "<p>Para <a href=\"https://example.com/l\">one</a>AFTER</p>"},
        {"link, from the dialog in a link's middle", LinkFirst, "click after Link in a; click button link; type https://example.com/l; key Tab; key Tab; type LinkText; key Enter; type AFTER", "LinkLinkTextAFTERword end1.", "p", "<p><a href=\"https://example.com/x\">Link</a><a href=\"https://example.com/l\">LinkText</a>AFTER<a href=\"https://example.com/x\">word</a> end1.</p>"},
        {"link, from the dialog at the start of a link with an id that starts a cell", NamedLinkFirstInCell, "click end of a; key Home; click button link; type https://example.com/l; key Tab; key Tab; type LinkText; key Enter", "LinkTextLinkword end1.", "table p", "<a href=\"https://example.com/l\">LinkText</a><a id=\"target\" href=\"https://example.com/x\">Linkword</a> end1."},
        {"link, from the dialog over a whole link", LinkFirst, "double-click last letter of a; click button link; type https://example.com/l; key Enter", "Linkword end1.", "p", "<p><a href=\"https://example.com/l\">Linkword</a> end1.</p>"},
        {"link, from the dialog over a selection from the line before into a link", LinkAfterLine, "drag before here in p to after Linked in a; click button link; type https://example.com/l; key Enter", "Before", "p p", "<p>Before&nbsp;<a href=\"https://example.com/l\">hereLinked</a><a href=\"https://example.com/x\">&nbsp;words</a></p><p>After</p>"},
        {"link, a paragraph pasted over a quoted line that is one link, selected by Shift+Home", QuotedLinkLine, "clip <p>Pasted</p>; click after words in a; key Shift+Home; key Ctrl+V", "Before|Pasted|!Linked", "p blockquote", "<p>Before</p><blockquote><p>Pasted</p></blockquote>"},
        {"link, a paragraph pasted over a list item that is one link, selected by Shift+End", LinkItem, "clip <p>Pasted</p>; click after Linked in a; key Home; key Shift+End; key Ctrl+V", "Before|Pasted|!Linked", "p ul", "<p>Before</p><ul><li>|Pasted"},
        {"caret, typing after an Open of a rule first from a file", RuleFirst, "type TYPED", "TYPEDAfter para", "hr p", "<hr><p>TYPEDAfter para</p>"},
        {"caret, typing after an Open of a rule first from the clipboard", RuleFirst, "open from clipboard; type TYPED", "TYPEDAfter para", "hr p", "<hr><p>TYPEDAfter para</p>"},
        {"caret, typing after an Open of two rules then a list", RulesThenList, "type TYPED", "TYPEDItem", "hr hr ul", "<hr><hr><ul><li>TYPEDItem</li></ul>"},
        {"caret, typing after an Open of a rule then a picture", RuleThenPicture, "type TYPED", "TYPED|text", "hr p div p", "<hr><p>TYPED|<img"},
        {"caret, typing after an Open of nested quotations", NestedQuotations, "type TYPED", "TYPEDQuoted", "blockquote p", "<blockquote><blockquote><p>TYPEDQuoted</p></blockquote></blockquote>"},
        {"caret, Shift alone after an Open of nested quotations", NestedQuotations, "key Shift", "Quoted", "blockquote p", "<blockquote><blockquote><p>Quoted</p></blockquote></blockquote><p>after para</p>"},
        {"caret, Shift alone after an Open of nested quotations from the clipboard", NestedQuotations, "open from clipboard; key Shift", "Quoted", "blockquote p", "<blockquote><blockquote><p>Quoted</p></blockquote></blockquote><p>after para</p>"},
        {"caret, Shift alone after an Open of a quoted list", QuotedList, "key Shift", "Quoted", "blockquote p", "<blockquote><ul><li>Quoted</li></ul></blockquote>"},
        {"caret, Shift alone after an Open of a quoted table", QuotedTable, "key Shift", "Quoted", "blockquote p", "<blockquote><table><tbody><tr><td><div>Quoted</div></td></tr></tbody></table></blockquote>"},
        {"caret, Shift alone after an Open of a quoted heading", QuotedHeading, "key Shift", "Quoted", "blockquote p", "<blockquote><h2>Quoted</h2></blockquote>"},
        {"caret, Shift alone after an Open of a quotation that starts with a rule", QuotedRule, "key Shift", "Quoted", "blockquote p", "<blockquote><hr><p>Quoted</p></blockquote>"},
        {"caret, Shift alone after an Open of a quoted picture", QuotedPicture, "key Shift", "after para", "blockquote p", "<blockquote><div class=\"se-component|<img|</blockquote><p>after para</p>"},
        {"caret, Ctrl+A and Ctrl+V with a picture first", PictureFirstLines, "clip <p>Pasted</p>; click end of p:last-child; key Ctrl+A; key Ctrl+V", "Pasted|!Text here|!Last", "p", "<p>Pasted</p>"},
        {"caret, Ctrl+A and Edit > Paste with a picture first", PictureFirstLines, "clip <p>Pasted</p>; click end of p:last-child; key Ctrl+A; menu EditPaste", "Pasted|!Text here|!Last", "p", "<p>Pasted</p>"},
        {"caret, Ctrl+A and Ctrl+V with a picture last", PictureLastLines, "clip <p>Pasted</p>; click end of p:first-child; key Ctrl+A; key Ctrl+V", "Pasted|!Text here|!Last", "p", "<p>Pasted</p>"},
        {"caret, Ctrl+B with nothing typed", OneTwo, "click end of p; key Ctrl+B; code view button; code view lacks \xe2\x80\x8b; code view button", "One two", "p", "<p>One two</p>"},
        {"caret, Ctrl+B with nothing typed and the line copied", OneTwo, "click end of p; key Ctrl+B; key Shift+Home; key Ctrl+C; clipboard lacks \xe2\x80\x8b", "One two", "p", "<p>One two</p>"},
        {"caret, Ctrl+B and typing", OneTwo, "click end of p; key Ctrl+B; type Bold", "One twoBold", "p", "<p>One two<strong>Bold</strong></p>"},
        {"caret, Ctrl+B, Ctrl+I and Ctrl+U with nothing typed in a line's middle", OneTwo, "click after One in p; key Ctrl+B; key Ctrl+I; key Ctrl+U", "One two", "p", "<p>One two</p>"},
        {"caret, Ctrl+U then Ctrl+I with nothing typed at a line's start", OneTwo, "click end of p; key Home; key Ctrl+U; key Ctrl+I", "One two", "p", "<p>One two</p>"},
        {"caret, the Italic, Underline and Bold buttons with nothing typed", OneTwo, "click end of p; click button italic; click button underline; click button bold", "One two", "p", "<p>One two</p>"},
        {"caret, Ctrl+B then Ctrl+I with nothing typed and the code view", OneTwo, "click end of p; key Ctrl+B; key Ctrl+I; code view button; code view lacks \xe2\x80\x8b; code view button", "One two", "p", "<p>One two</p>"},
        {"caret, Ctrl+B then Ctrl+I with nothing typed and the line copied", OneTwo, "click end of p; key Ctrl+B; key Ctrl+I; key Shift+Home; key Ctrl+C; clipboard lacks \xe2\x80\x8b", "One two", "p", "<p>One two</p>"},
        {"caret, Ctrl+B then Ctrl+I and typing", OneTwo, "click end of p; key Ctrl+B; key Ctrl+I; type Both", "One twoBoth", "p", "<p>One two<em><strong>Both</strong></em></p>"},
        {"caret, Ctrl+B then Ctrl+I, typing and one undo", OneTwo, "click end of p; key Ctrl+B; key Ctrl+I; type Both; key Ctrl+Z", "One two|!Both", "p", "<p>One two</p>"},
        {"caret, Ctrl+I then Ctrl+U with nothing typed after bold words with a zero-width space of the page's", ZeroWidthInBold, "click end of strong; key Ctrl+I; key Ctrl+U", "One", "p", "<p><strong>One\xe2\x80\x8btwo</strong></p>"},
        {"caret, Ctrl+U over all of a disclosure's summary", OpenDisclosureFirst, "click after S1 in summary; key Home; key Shift+End; key Ctrl+U", "S1|D1", "details p", "<details open=\"open\"><summary><u>S1</u></summary><div>D1</div></details><p>after para</p>"},
        {"caret, the remove-format button over all of a disclosure's summary", DisclosureBoldTitle, "click after title in summary; key Home; key Shift+End; click button removeFormat", "S1 title|D1", "details p", "<details open=\"open\"><summary>S1 title</summary><div>D1</div></details><p>after para</p>"},
        {"caret, Ctrl+B over dragged cells", TableLast, "drag end of tr:first-child td:first-child to end of tr:last-child td:last-child; key Ctrl+B", "a1|b2", "p table", "<strong>a1</strong>|<strong>b1</strong>|<strong>a2</strong>|<strong>b2</strong>"},
        {"caret, the Bold button over dragged cells", TableLast, "drag end of tr:first-child td:first-child to end of tr:last-child td:last-child; click button bold", "a1|b2", "p table", "<strong>a1</strong>|<strong>b1</strong>|<strong>a2</strong>|<strong>b2</strong>"},
        {"dragged, list items cut and pasted at another list's start, as the drag moves them", TwoLists, "drag before two in li:nth-child(2) to after three in li:nth-child(3); key Ctrl+X; click before x in ul li; key Ctrl+V", "one|two|three|four|x|y", "ol ul", "<ol><li>one</li><li>&nbsp;four<br></li></ol><ul><li><ol><li>two</li><li>three</li></ol>x</li><li>y</li></ul>"},
        {"dragged, list items to another list's start", TwoLists, "drag before two in li:nth-child(2) to after three in li:nth-child(3); drag selection after two in li:nth-child(2) to before x in ul li", "one|two|three|four|x|y", "ol ul", "<ol><li>one</li><li>&nbsp;four<br></li></ol><ul><li><ol><li>two</li><li>three</li></ol>x</li><li>y</li></ul>"},
        {"dragged, list items to another list's end", TwoLists, "drag before two in li:nth-child(2) to after three in li:nth-child(3); drag selection after two in li:nth-child(2) to end of ul li:last-child", "one|two|three|four|x|y", "ol ul", "<ul><li>x</li><li>y<ol><li>two</li><li>three</li></ol></li></ul>"},
        {"dragged, lines cut and pasted at a later line's start, as the drag moves them", FourLines, "drag before one in p:nth-child(1) to after two in p:nth-child(2); key Ctrl+X; click before d in p:last-child; key Ctrl+V", "one|two|three|four", "p p p p p", "<p>a&nbsp;</p><p>c three</p><p>one</p><p>b two</p><p>d four</p>"},
        {"dragged, lines to a later line's start", FourLines, "drag before one in p:nth-child(1) to after two in p:nth-child(2); drag selection after one in p:nth-child(1) to before d in p:last-child", "one|two|three|four", "p p p p p", "<p>a&nbsp;</p><p>c three</p><p>one</p><p>b two</p><p>d four</p>"},
        {"copied, a word dragged", TwoLines, "double-click last letter of p:first-child; drag selection last letter of p:first-child to end of p:last-child", "!First line|line", "p p"},
    };
    // clang-format on
    const auto partOf = [](const QString& name) {
        // True when the name begins with any of the given prefixes. Each prefix is compared as
        // Latin-1 against the row's name.
        const auto startsWithAny = [&name](std::initializer_list<const char*> starts) {
            return std::any_of(starts.begin(), starts.end(),
                               [&name](const char* start) { return name.startsWith(QLatin1String(start)); });
        };
        // The first matching test wins, so the order decides the part. "cells selected,
        // dragged..." must reach SelectedCells before the "cells" test, and "inserted picture,
        // ..." must reach PicturesAndSelections before the "inserted" test. Names such as
        // "picture, typing beside it" or "disclosure, ..." match none of these and fall to Others.
        return startsWithAny({"cells selected"})                    ? Part::SelectedCells
               : startsWithAny({"whole body"})                      ? Part::WholeBody
               : startsWithAny({"dragged"})                         ? Part::Dragging
               : startsWithAny({"table", "cells"})                  ? Part::TablesAndCells
               : startsWithAny({"code block", "list", "quotation"}) ? Part::CodeBlocksListsAndQuotations
               : startsWithAny({"inserted picture", "selection"})   ? Part::PicturesAndSelections
               : startsWithAny({"inserted", "rule"})                ? Part::OtherInserts
               : startsWithAny({"copied"})                          ? Part::Copying
               : startsWithAny({"edge"})                            ? Part::Edges
               : startsWithAny({"keys"})                            ? Part::Keys
               : startsWithAny({"code view"})                       ? Part::CodeView
               : startsWithAny({"caret"})                           ? Part::Caret
               : startsWithAny({"link"})                            ? Part::Links
                                                                    : Part::Others;
    };
    // Every run walks the whole table and keeps only the rows of its own part, so each row is run
    // by exactly one part.
    for (const Row& row : rows) {
        if (partOf(QLatin1String(row.name)) == part) {
            // The row's name becomes QTest's row tag. The gesture, text and piece strings go
            // through fromUtf8 so that byte escapes in them arrive as the characters they encode.
            QTest::newRow(row.name) << row.opened << QString::fromUtf8(row.gestures) << QString::fromUtf8(row.typed)
                                    << QString::fromUtf8(row.blocks) << QString::fromUtf8(row.inOrder)
                                    << QString::fromUtf8(row.rules);
        }
    }
}

// Runs once for each row of the current part, with that row's columns fetched by QFETCH.
void TestWindowMainGestures::gestures() {
    // QFETCH declares a local variable with the column's name and fills it from the current row.
    QFETCH(QString, opened);
    QFETCH(QString, gestures);
    QFETCH(QString, typed);
    QFETCH(QString, blocks);
    QFETCH(QString, inOrder);
    QFETCH(QString, rules);
    // Kept as a reference so the close and button checks below use the same window the fixture
    // holds.
    Window_Main& w = *f.window;

    // openPage reports failure through QTest rather than by returning a value, so the check that
    // follows is the only way to notice it.
    d.openPage(opened);
    // Stopping here keeps the later checks from running against a body that never opened.
    if (QTest::currentTestFailed()) {
        return;
    }
    // The page as saved right after opening. It is the start the undo loop must return to, and
    // marks already in it are not held against the row.
    const QString first = d.saved();

    // The picture placeholder is replaced before the split, and replace changes gestures itself,
    // so the later contains() checks read the replaced text. The separator holds a blank, so "type
    // one ; click button image" splits into "type one " (a trailing blank kept) and "click button
    // image".
    for (const QString& gesture :
         gestures.replace(QStringLiteral("{picture}"), PictureAddress).split(QStringLiteral("; "))) {
        // Each step is one gesture in the driver's wording, such as "key Ctrl+V", "click end of p"
        // or "clip <p>Pasted</p>".
        d.step(gesture);
        // A failed step ends the row at once, so later steps never act on a body left in the wrong
        // state.
        if (QTest::currentTestFailed()) {
            return;
        }
    }
    // QVERIFY leaves the row if the fixture's reportsIn gives false, before anything is read from
    // the editor.
    QVERIFY(f.reportsIn());
    // The page as the window would save it now; every check below reads this one string.
    const QString edited = d.saved();
    // Read before the undo loop changes anything. When the script gives no answer, the empty
    // string fails the startsWith("true ") check below.
    const QString state = d.editor()->ExecuteJavaScriptSyncText(EditorStateQuery).value_or(QString());
    // The text of the body once the saved page is parsed, with its tags gone, so runs are matched
    // against words only.
    const QString text = f.parsed(edited, QStringLiteral("document.body.textContent"));
    // A run that starts with "!" must be missing from the text; any other run must be present. For
    // example, "!Below" passes only once the pasted paragraph has replaced the line below the
    // table.
    for (const QString& run : typed.split(QLatin1Char('|'))) {
        if (run.startsWith(QLatin1Char('!'))) {
            // mid(1) drops the "!" before searching, and the failure message quotes the whole
            // saved page.
            QVERIFY2(!text.contains(run.mid(1)), qPrintable(run.mid(1) + QStringLiteral(" is still in ") + edited));
        } else {
            // An empty run, as in a row whose typed column is "", is found in any text, so such a
            // row checks only its blocks and pieces.
            QVERIFY2(text.contains(run), qPrintable(run + QStringLiteral(" is not in ") + edited));
        }
    }
    // Maps each direct child of the parsed body to its local name. A list inside a quotation
    // therefore shows only as "blockquote".
    const QString blocksSaved = f.parsed(edited, QStringLiteral("Array.prototype.map.call(document.body.children, "
                                                                "function(e) { return e.localName; }).join(' ')"));
    // An exact comparison, so one extra empty paragraph makes the row fail.
    QVERIFY2(blocksSaved == blocks, qPrintable(blocksSaved + QStringLiteral(" in ") + edited));
    // The search start. It moves past each piece once that piece is found.
    qsizetype from = 0;
    // SkipEmptyParts turns an empty inOrder into no pieces, so rows without it skip this check.
    for (const QString& piece : inOrder.split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
        // indexOf gives -1 when the piece is not at or after from; for example,
        // "b2|</table><p>Pasted</p>" demands the pasted paragraph after the table's end.
        from = edited.indexOf(piece, from);
        QVERIFY2(from >= 0, qPrintable(piece + QStringLiteral(" is not in its place in ") + edited));
        // Moving past the whole piece means two pieces can never be matched over the same
        // characters.
        from += piece.size();
    }
    // The editor's marks of the moment: its classes the page did not have, its records and placeholders, the
    // engine's own value of a line's alignment, and the style the engine's own copy writes of the editor's look
    // (a rule or a picture inserted from the toolbar is written with a style of its own).
    const bool inserts = gestures.contains(QLatin1String("click button"));
    QStringList marks;
    // Matches the editor's class and attribute names, the zero-width space in three spellings, and
    // every style attribute. Which of these count against the row is decided in the loop below.
    static const QRegularExpression markPattern(
        QStringLiteral("__se__[\\w-]*|se-table-selected-cell|se-disabled|data-image-link|contenteditable|"
                       "data-file-name|data-file-size|origin-size=\",\"|class=\"se-component \"|-webkit-match-parent|"
                       "\\x{200B}|&#8203;|&ZeroWidthSpace;|style=\"[^\"]*\""));
    // The wrapper of a picture, frame, video or sound is written as opening writes it, not editable in itself.
    static const QRegularExpression wrapperEditable(
        QStringLiteral("(<div class=\"se-component[^\"]*\") contenteditable=\"false\""));
    // The wrapper attribute is removed from a copy, so edited keeps its text for the messages and
    // comparisons below.
    for (auto found = markPattern.globalMatch(QString(edited).replace(wrapperEditable, QStringLiteral("\\1")));
         found.hasNext();) {
        const QString mark = found.next().captured();
        // Anything already somewhere in the opened page is not a mark; the check is on the text,
        // so one copy there excuses any number here.
        if (!first.contains(mark) && !(inserts && mark.startsWith(QLatin1String("style=")))) {
            marks << mark;
        }
    }
    // All the marks found are listed in the failure message, followed by the saved page.
    QVERIFY2(marks.isEmpty(), qPrintable(marks.join(QLatin1Char(' ')) + QStringLiteral(" in ") + edited));
    // No key copies an id: each link to a place in the page still finds one.
    QCOMPARE(f.parsed(edited, QStringLiteral("(function() { var seen = {}; return Array.prototype.filter.call("
                                             "document.querySelectorAll('[id]'), function(e) { var again = "
                                             "seen[e.id]; seen[e.id] = true; return again; }).map(function(e) { "
                                             "return e.id; }).join(' '); })()")),
             QString());
    // The body takes typing still.
    QVERIFY2(state.startsWith(QLatin1String("true ")) && !state.contains(QLatin1String("se-disabled")) &&
                 !state.endsWith(QLatin1String("shift true")),
             qPrintable(state));
    // The saved page shows its rules as the editor showed them, in a plain page of the engine.
    const QString savedPath = dir.filePath(QStringLiteral("saved.html"));
    // Only rows that give rules check them: first in the editor, then in a plain page loaded from
    // the written file. Both must give the same borders.
    if (!rules.isEmpty()) {
        QCOMPARE(rulesShown(), rules);
        QVERIFY(WebTest::writeFile(savedPath, edited.toUtf8()));
        // The same RuleLooks function is called with the whole document, since the file holds a
        // plain page rather than the editor.
        QCOMPARE(WebTest::evaluateInFile(savedPath, RuleLooks + QStringLiteral("(document)")).toString(), rules);
    }

    // Undone step by step with the menu's Undo, the body is the one opened, and closing asks nothing.
    for (int i = 0; i < 30 && d.saved() != first; ++i) {
        // The undo goes through the menu's command router, and Dispatch must return true for each
        // undo.
        QVERIFY(MenuCommandRouter::Dispatch(QStringLiteral("EditUndo"), d.editor()));
        // After each undo, reportsIn must give true before the page is read again in the loop's
        // condition.
        QVERIFY(f.reportsIn());
    }
    // The undone body must save to exactly the text saved after opening.
    QCOMPARE(d.saved(), first);
    // Questions asked during the row are cleared, so only those raised by the attempt to close are
    // checked.
    f.dialogs->asked.clear();
    // CancelClosing(false) must give false, meaning closing goes ahead.
    QVERIFY(!w.CancelClosing(false));
    // Unless the body was saved on the way: undone past that, it is a change to the page saved.
    if (!gestures.contains(QLatin1String("save to"))) {
        QVERIFY2(f.dialogs->asked.isEmpty(), qPrintable(f.dialogs->asked.join(QLatin1Char('\n'))));
    }

    // Opened again, the saved page's rules show as before, also after a trip through the code view, and it is saved
    // as it was.
    if (!rules.isEmpty()) {
        // The page written for the rule checks is opened as a file, which replaces the body that
        // the undo loop brought back.
        d.openFile(savedPath);
        QCOMPARE(rulesShown(), rules);
        // The reopened page must save to exactly the text saved before, so neither opening nor
        // saving changes it.
        QCOMPARE(d.saved(), edited);
        // The Open button going disabled is the sign waited on that the code view has taken over;
        // back in the visual view, the wait is for it to be enabled again.
        d.editor()->setView(ZiziruduEditor::Views::Code);
        QVERIFY(WebTest::waitUntil([&] { return !w.kqButton_Open->isEnabled(); }));
        // An edit in the code view before switching back. After it, the rules and the saved text
        // must still match.
        WebTest::editCodeView(d.editor());
        d.editor()->setView(ZiziruduEditor::Views::Visual);
        QVERIFY(WebTest::waitUntil([&] { return w.kqButton_Open->isEnabled(); }));
        QVERIFY(f.reportsIn());
        QCOMPARE(rulesShown(), rules);
        QCOMPARE(d.saved(), edited);
    }
}

// Sets up the application object and runs this one test object.
int main(int argc, char* argv[]) {
    // This attribute must be set before the application object is built, so it comes first.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // Called before App is built, which keeps this order.
    PreviewPage::RegisterScheme();
    App app(argc, argv);
    TestWindowMainGestures test;
    // qExec reads argc and argv, so one run can name the test functions it wants and leave the
    // other parts out.
    return QTest::qExec(&test, argc, argv);
}
#include "tst_window_main_gestures.moc"
