// The extra language mode's folding in a real Ace page: fold widgets and ranges, and a fold made from a widget.
#include "PelmTestPage.h"
#include "TestMain.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include <memory>

// A fold range as start row, start column, end row and end column; empty for none.
using Range = QList<int>;

// One page serves every row and test; each row loads its own text, and cleanup after each test
// requires that no script error was left, so a fault in the fold mode fails the row that caused
// it.
class TestPelmFolding : public QObject {
    Q_OBJECT

private slots:
    // Builds the page once and waits until it is ready, since every later test runs script against
    // the editor it creates.
    void initTestCase();
    void cleanup();
    void rowsGetWidgetsAndRanges_data();
    void rowsGetWidgetsAndRanges();
    void aWidgetFoldsItsRange();

private:
    // Made in initTestCase and shared by all tests, so each row must set its own text and fold
    // style.
    std::unique_ptr<PelmTestPage> page;
};

void TestPelmFolding::initTestCase() {
    page = std::make_unique<PelmTestPage>();
    QVERIFY(WebTest::waitForReady(page.get()));
}

void TestPelmFolding::cleanup() {
    QCOMPARE(page->takeScriptErrors(), QStringList());
}

void TestPelmFolding::rowsGetWidgetsAndRanges_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("foldStyle");
    QTest::addColumn<QString>("widget");
    QTest::addColumn<Range>("range");

    // With "markbegin" only rows that open a block get a widget; "markbeginend" also gives closing
    // rows an "end" widget, as the rows on row 2 below show.
    const QString markBegin = "markbegin";
    const QString markBoth = "markbeginend";

    const QString function = "function area()\n  x = 1\nend";
    // "function area()" is 15 characters, so the range starts at the end of row 0 and stops at
    // column 0 of row 2, before "end", leaving the closing word outside the fold.
    QTest::newRow("function to the start of end") << function << 0 << markBegin << "start" << Range{0, 15, 2, 0};
    QTest::newRow("body row has no widget") << function << 1 << markBegin << "" << Range{};
    QTest::newRow("end row has no widget when only starts are marked") << function << 2 << markBegin << "" << Range{};
    QTest::newRow("end row gets an end widget when both ends are marked")
        << function << 2 << markBoth << "end" << Range{};
    // The start marker is tried first, so a closing row that names its block word looks like a start.
    QTest::newRow("end function row gets a start widget without range")
        << "function area()\nend function" << 1 << markBoth << "start" << Range{};
    // Folding matches only lower-case block words, unlike the highlighting, which ignores letter
    // case.
    QTest::newRow("capitalised words do not fold")
        << "Function Area()\n  x = 1\nEnd Function" << 0 << markBoth << "" << Range{};
    QTest::newRow("capitalised End is not an end widget")
        << "Function Area()\n  x = 1\nEnd Function" << 2 << markBoth << "" << Range{};

    // The closing word comes from the row's last token.
    QTest::newRow("for row ending in 1 closes at next")
        << "for i = 10 downto 1\n  total = total + i\nnext" << 0 << markBegin << "start" << Range{0, 19, 2, 0};
    // With both ends marked, a row holding just "next" is a closing row and gets an "end" widget.
    QTest::newRow("next is an end widget")
        << "for i = 10 downto 1\n  total = total + i\nnext" << 2 << markBoth << "end" << Range{};
    // "for i = 1 to 10" ends in "10", not "1", so the "next" on row 2 is passed over and the range
    // runs to the "end" on row 3; the opening row is 15 characters long.
    QTest::newRow("for row ending otherwise closes at end")
        << "for i = 1 to 10\n  total = total + i\nnext\nend" << 0 << markBegin << "start" << Range{0, 15, 3, 0};
    QTest::newRow("bare while closes at wend")
        << "while\n  x = x - 1\nwend" << 0 << markBegin << "start" << Range{0, 5, 2, 0};
    // A "try" block stops at "catch" on row 2, at column 0, and "try" is 3 characters long.
    QTest::newRow("try closes at catch") << "try\n  risky\ncatch\n  recover\nend" << 0 << markBegin << "start"
                                         << Range{0, 3, 2, 0};
    // The "catch" row both closes the try and opens its own range: it starts after the 5
    // characters of "catch" and runs to the "end" on row 4.
    QTest::newRow("catch closes at end") << "try\n  risky\ncatch\n  recover\nend" << 2 << markBegin << "start"
                                         << Range{2, 5, 4, 0};
    // "enum colours" is 12 characters long, and the range stops before "end enum" on row 2.
    QTest::newRow("enum") << "enum colours\n  red\nend enum" << 0 << markBegin << "start" << Range{0, 12, 2, 0};
    // "event opened()" is 14 characters long, and the range stops at the start of row 1.
    QTest::newRow("event") << "event opened()\nend event" << 0 << markBegin << "start" << Range{0, 14, 1, 0};
    QTest::newRow("if at the row start") << "if ready then\n  go\nend if" << 0 << markBegin << "start"
                                         << Range{0, 13, 2, 0};

    // Only a whole token of exactly the closing word ends the range.
    QTest::newRow("words containing end do not close")
        << "do\n  endless = endless + 1\nloop\nend" << 0 << markBegin << "start" << Range{0, 2, 3, 0};
    // The "end" inside the string on row 1 and inside the two comments on rows 2 and 3 are
    // skipped, so the range runs to row 4; "function f()" is 12 characters long.
    QTest::newRow("end in strings and comments does not close")
        << "function f()\n  s = \"end\"\n  ' end\n  // end\nend" << 0 << markBegin << "start" << Range{0, 12, 4, 0};
    // "End" on row 1 is skipped for its capital letter, so the range ends at row 2; "module m" is
    // 8 characters long.
    QTest::newRow("capitalised End does not close")
        << "module m\nEnd\nend" << 0 << markBegin << "start" << Range{0, 8, 2, 0};
    // With no closing word anywhere below, the row still gets its widget, but there is no range.
    QTest::newRow("no closing word, no range") << "function f()\n  x = 1" << 0 << markBegin << "start" << Range{};
    // "done" begins with "do", but only a whole word opens a block.
    QTest::newRow("do inside a word is no start") << "done = 1\nend" << 0 << markBegin << "" << Range{};

    // Nested blocks: blocks are not counted, the first closing word ends the range.
    const QString nested = "class shape\n  function area()\n    x = 1\n  end\nend";
    // The outer range stops at the inner function's "end" on row 3, at column 2 where that word
    // begins after two blanks; "class shape" is 11 characters long.
    QTest::newRow("nested: outer block ends at the first end")
        << nested << 0 << markBegin << "start" << Range{0, 11, 3, 2};
    // "  function area()" is 17 characters long with its two leading blanks.
    QTest::newRow("nested: indented function folds") << nested << 1 << markBegin << "start" << Range{1, 17, 3, 2};
    // An indented "function" opens a block in the row above, but an indented "if" gets no widget.
    QTest::newRow("nested: indented if is no start")
        << "function f()\n  if x then\n  end if\nend" << 1 << markBegin << "" << Range{};
}

// Asks the page for the row's widget and range in one script and compares the pair as compact
// JSON, for example ["start",[0,15,2,0]] or ["",null].
void TestPelmFolding::rowsGetWidgetsAndRanges() {
    QFETCH(QString, text);
    QFETCH(int, row);
    QFETCH(QString, foldStyle);
    QFETCH(QString, widget);
    QFETCH(Range, range);
    QVERIFY(page->setText(text));
    QJsonArray expectedRange;
    for (int position : range) {
        expectedRange.append(position);
    }
    // An empty Range becomes a JSON null, matching the script's null when getFoldWidgetRange
    // returns nothing.
    const QJsonArray expected{widget, range.isEmpty() ? QJsonValue() : QJsonValue(expectedRange)};
    // The fold style is set in the same script before the widget is asked for, because the widget
    // a row gets depends on it.
    QCOMPARE(page->json(QStringLiteral("(function() { var s = editor.session; s.setFoldStyle('%1');"
                                       "var r = s.getFoldWidgetRange(%2);"
                                       "return [s.getFoldWidget(%2),"
                                       "r ? [r.start.row, r.start.column, r.end.row, r.end.column] : null]; })()")
                            .arg(foldStyle)
                            .arg(row)),
             QString::fromUtf8(QJsonDocument(expected).toJson(QJsonDocument::Compact)));
}

// A click on the widget folds exactly its range, leaving the closing word visible on the row.
void TestPelmFolding::aWidgetFoldsItsRange() {
    // Row 1 is "while" (5 characters) and its "wend" is on row 4 of the 6 rows.
    QVERIFY(page->setText(QStringLiteral("x = 0\nwhile\n  x = x + 1\n  y = x\nwend\ny = 2")));
    // $toggleFoldWidget(1, {}) acts as a click on row 1's widget: one fold [1,5,4,0] results, rows
    // 1 to 4 show as one screen row so 6 rows become 3, and the folded row reads "while...wend".
    QCOMPARE(page->json(QStringLiteral("(function() { var s = editor.session; s.setFoldStyle('markbegin');"
                                       "s.$toggleFoldWidget(1, {});"
                                       "return [s.getAllFolds().map(function(f) {"
                                       "return [f.start.row, f.start.column, f.end.row, f.end.column]; }),"
                                       "s.getScreenLength(), s.getFoldDisplayLine(s.getFoldLine(1))]; })()")),
             "[[[1,5,4,0]],3,\"while...wend\"]");
    // A second toggle on the same row removes the fold made above, so this comparison only holds
    // after the previous one, and all 6 rows show again.
    QCOMPARE(page->json(QStringLiteral("(function() { var s = editor.session; s.$toggleFoldWidget(1, {});"
                                       "return [s.getAllFolds().length, s.getScreenLength()]; })()")),
             QStringLiteral("[0,6]"));
}

LUMIVRA_TEST_MAIN(TestPelmFolding)
#include "tst_pelmMode_folding.moc"
