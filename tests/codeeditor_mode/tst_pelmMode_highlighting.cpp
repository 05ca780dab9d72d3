// The extra language mode in a real Ace page: its modules load, and rows of text come out as the expected tokens.
#include "PelmTestPage.h"
#include "TestMain.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include <memory>

// Each token as its type and its text.
using Tokens = QList<QStringList>;

// Checks that the mode loads and is wired into the editor, how rows turn into tokens, and how
// comment toggling and pairing behave; one shared page serves all tests, and cleanup fails any
// test that left a script error.
class TestPelmHighlighting : public QObject {
    Q_OBJECT

private slots:
    // Checks that every script file exists before the page loads them, so a missing file is named
    // instead of showing up only as load errors.
    void initTestCase();
    void cleanup();
    void modulesLoadAndTheEditorUsesTheMode();
    void modeMembers();
    void rowsComeOutAsTokens_data();
    void rowsComeOutAsTokens();
    void editingFollowsTheModesCommentAndPairing_data();
    void editingFollowsTheModesCommentAndPairing();

private:
    std::unique_ptr<PelmTestPage> page;
};

void TestPelmHighlighting::initTestCase() {
    for (const QString& file : PelmTestPage::scriptFiles()) {
        QVERIFY2(QFile::exists(file), qPrintable(file));
    }
    page = std::make_unique<PelmTestPage>();
    QVERIFY(WebTest::waitForReady(page.get()));
}

// No test may leave a script error behind, in the page or in the library's tokenizer.
void TestPelmHighlighting::cleanup() {
    QCOMPARE(page->takeScriptErrors(), QStringList());
}

void TestPelmHighlighting::modulesLoadAndTheEditorUsesTheMode() {
    // typeof on the three modules shows that the fold mode, the highlight rules and the mode
    // itself all registered under their ace/ names.
    QCOMPARE(page->json("[typeof ace.require('ace/mode/folding/pelm').FoldMode,"
                        "typeof ace.require('ace/mode/pelm_highlight_rules').PelmHighlightRules,"
                        "typeof ace.require('ace/mode/pelm').Mode]"),
             "[\"function\",\"function\",\"function\"]");
    // The session mode's $id shows that the page's setup script switched the editor to this mode.
    QCOMPARE(page->ExecuteJavaScriptSyncText("editor.session.getMode().$id"), "ace/mode/pelm");
    // The neighbours in the bundle are still their own modes.
    QCOMPARE(page->ExecuteJavaScriptSyncText("ace.require('ace/mode/xml').Mode.prototype.$id"), "ace/mode/xml");
    QCOMPARE(page->ExecuteJavaScriptSyncText("ace.require('ace/mode/xquery').Mode.prototype.$id"), "ace/mode/xquery");
}

// Checks what the mode inherits and carries: comment markers, base class, behaviour, folding rules
// and tokenizer states.
void TestPelmHighlighting::modeMembers() {
    const QString mode = "editor.session.getMode()";
    // Both comment markers are listed with the apostrophe first; toggling writes the apostrophe
    // and removes either marker, as the editing rows below show.
    QCOMPARE(page->json(mode + ".lineCommentStart"), "[\"'\",\"//\"]");
    QCOMPARE(page->ExecuteJavaScriptSyncText(mode + " instanceof ace.require('ace/mode/text').Mode"), "true");
    // The C-style behaviour is what pairs brackets and quotes in the editing tests.
    QCOMPARE(page->ExecuteJavaScriptSyncText(mode + ".$behaviour instanceof ace.require('ace/mode/behaviour/cstyle')"
                                                    ".CstyleBehaviour"),
             "true");
    // The folding rules are this mode's FoldMode, which the next check shows is also a subclass of
    // the library's base fold mode.
    QCOMPARE(page->ExecuteJavaScriptSyncText(mode + ".foldingRules instanceof "
                                                    "ace.require('ace/mode/folding/pelm').FoldMode"),
             "true");
    QCOMPARE(page->ExecuteJavaScriptSyncText(mode + ".foldingRules instanceof "
                                                    "ace.require('ace/mode/folding/fold_mode').FoldMode"),
             "true");
    // The tokenizer's states, in the order the rules give them.
    QCOMPARE(page->json("Object.keys(" + mode + ".getTokenizer().states)"),
             "[\"start\",\"state_3\",\"state_4\",\"comment\",\"string\"]");
}

// Each row gives a text, the row to read and the tokens expected on it; the constants below are
// the token types the rules produce.
void TestPelmHighlighting::rowsComeOutAsTokens_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("row");
    QTest::addColumn<Tokens>("tokens");

    // "text" and "identifier" are the types given to text that no rule of this mode names.
    const QString txt = "text", id = "identifier";
    const QString ctl = "keyword.control.pelm", type = "storage.type.pelm", modifier = "storage.modifier.pelm",
                  op = "keyword.operator.pelm", num = "constant.numeric.pelm";
    const QString cmt = "punctuation.definition.comment.pelm", apos = "comment.line.apostrophe.pelm",
                  slashes = "comment.line.doubleslash.pelm";
    const QString strBegin = "punctuation.definition.string.begin.pelm", str = "string.quoted.double.pelm",
                  esc = "constant.character.escape.apostrophe.pelm";
    const QString fn = "storage.type.function.pelm", fnName = "entity.name.function.pelm",
                  params = "punctuation.definition.parameters.pelm", param = "variable.parameter.function.pelm",
                  variable = "punctuation.definition.variable.pelm";
    // Leading tabs and blanks are typed by their position, alternating odd and even per tab or per
    // pair of blanks.
    const QString oddTab = "meta.odd-tab.tabs", evenTab = "meta.even-tab.tabs", oddBlanks = "meta.odd-tab.spaces",
                  evenBlanks = "meta.even-tab.spaces", leading = "meta.leading-space";

    // Comments.
    QTest::newRow("apostrophe starts a comment") << "' a comment" << 0 << Tokens{{cmt, "'"}, {apos, " a comment"}};
    // A comment begun by "//" still gets the apostrophe comment type for its body.
    QTest::newRow("double slash and a blank start a comment") << "// note" << 0 << Tokens{{cmt, "//"}, {apos, " note"}};
    // "//" right at the end of a row counts as a comment marker with an empty body.
    QTest::newRow("double slash at the line end starts a comment")
        << "x = 1 //" << 0 << Tokens{{id, "x"}, {txt, " "}, {op, "="}, {txt, " "}, {num, "1"}, {txt, " "}, {cmt, "//"}};
    // Without a blank or the row end after it, "//" is plain text and the word after it is read as
    // code.
    QTest::newRow("double slash before a letter is no comment") << "//x" << 0 << Tokens{{txt, "//"}, {id, "x"}};
    QTest::newRow("comment after code") << "Dim x ' count" << 0 << Tokens{{ctl, "Dim"}, {txt, " "}, {id, "x"},
                                                                          {txt, " "},   {cmt, "'"}, {apos, " count"}};
    // Inside a comment, "//" gets its own type and splits the body into apostrophe-comment pieces
    // on either side.
    QTest::newRow("double slash inside a comment stays comment")
        << "' see http://example.com" << 0
        << Tokens{{cmt, "'"}, {apos, " see http:"}, {slashes, "//"}, {apos, "example.com"}};
    QTest::newRow("double slash ending a comment") << "' a//" << 0 << Tokens{{cmt, "'"}, {apos, " a"}, {slashes, "//"}};
    // An apostrophe inside a string does not start a comment.
    QTest::newRow("apostrophe in a string is string")
        << "s = \"it's\"" << 0
        << Tokens{{id, "s"}, {txt, " "}, {op, "="}, {txt, " "}, {strBegin, "\""}, {str, "it's\""}};
    // Row 1 starts fresh after a comment row: a comment does not carry over a line break.
    QTest::newRow("comment ends with its row") << "' note\nDim" << 1 << Tokens{{ctl, "Dim"}};

    // Strings; the closing quote joins the string's last piece.
    QTest::newRow("doubled quotes are one escape each and the string goes on")
        << "s = \"He said \"\"hi\"\"\"" << 0
        << Tokens{{id, "s"},         {txt, " "},    {op, "="},   {txt, " "},    {strBegin, "\""},
                  {str, "He said "}, {esc, "\"\""}, {str, "hi"}, {esc, "\"\""}, {str, "\""}};
    // For an empty string the closing quote alone forms the string token after the opening one.
    QTest::newRow("empty string") << "\"\" & x" << 0 << Tokens{{strBegin, "\""}, {str, "\""}, {txt, " "},
                                                               {op, "&"},        {txt, " "},  {id, "x"}};
    QTest::newRow("code after a string") << "\"a\" + b" << 0 << Tokens{{strBegin, "\""}, {str, "a\""}, {txt, " "},
                                                                       {op, "+"},        {txt, " "},   {id, "b"}};
    QTest::newRow("keywords in a string are string")
        << "\"End If\"" << 0 << Tokens{{strBegin, "\""}, {str, "End If\""}};
    // An open string runs on into the next row, as the rules carry the state over.
    QTest::newRow("open string carries over a row")
        << "s = \"abc\nDim x\" Dim" << 1 << Tokens{{str, "Dim x\""}, {txt, " "}, {ctl, "Dim"}};

    // Keywords of each class; letter case does not matter.
    QTest::newRow("control, operator and type")
        << "Dim x As Integer" << 0
        << Tokens{{ctl, "Dim"}, {txt, " "}, {id, "x"}, {txt, " "}, {op, "As"}, {txt, " "}, {type, "Integer"}};
    QTest::newRow("control, operator and type in other cases")
        << "DIM x as integer" << 0
        << Tokens{{ctl, "DIM"}, {txt, " "}, {id, "x"}, {txt, " "}, {op, "as"}, {txt, " "}, {type, "integer"}};
    // "Shared" is a control word and "CFStringRef" a type, whatever the word next to them.
    QTest::newRow("modifier") << "Protected Shared s As CFStringRef" << 0 << Tokens{{modifier, "Protected"},
                                                                                    {txt, " "},
                                                                                    {ctl, "Shared"},
                                                                                    {txt, " "},
                                                                                    {id, "s"},
                                                                                    {txt, " "},
                                                                                    {op, "As"},
                                                                                    {txt, " "},
                                                                                    {type, "CFStringRef"}};
    QTest::newRow("word operators") << "If a IsA b And Not c Then" << 0
                                    << Tokens{{ctl, "If"}, {txt, " "}, {id, "a"},  {txt, " "},  {op, "IsA"},
                                              {txt, " "},  {id, "b"},  {txt, " "}, {op, "And"}, {txt, " "},
                                              {op, "Not"}, {txt, " "}, {id, "c"},  {txt, " "},  {ctl, "Then"}};
    // Keywords may contain digits and still match as whole words.
    QTest::newRow("words with digits") << "Inline68k UInt64" << 0
                                       << Tokens{{ctl, "Inline68k"}, {txt, " "}, {type, "UInt64"}};
    // A keyword must end where the word ends, so "Ending" stays an identifier.
    QTest::newRow("a word that only starts like a keyword") << "Ending" << 0 << Tokens{{id, "Ending"}};
    // The "#" is plain text, and the word after it is still read as a keyword.
    QTest::newRow("hash words are no keywords")
        << "#If TargetWin32" << 0 << Tokens{{txt, "#"}, {ctl, "If"}, {txt, " "}, {id, "TargetWin32"}};

    // Declarations.
    QTest::newRow("function declaration")
        << "Function Area(w As Double, h As Double) As Double" << 0
        << Tokens{{fn, "Function"}, {txt, " "}, {fnName, "Area"}, {params, "("}, {param, "w As Double, h As Double"},
                  {params, ")"},    {txt, " "}, {op, "As"},       {txt, " "},    {type, "Double"}};
    // Declarations match in lower case too; the blank before "(" is plain text and the two
    // parentheses are separate tokens.
    QTest::newRow("lower-case declaration")
        << "sub main ()" << 0
        << Tokens{{fn, "sub"}, {txt, " "}, {fnName, "main"}, {txt, " "}, {params, "("}, {params, ")"}};
    // After leading blanks the declaration rule does not apply, so "Sub" is a control word, "Run"
    // an identifier and "()" plain text.
    QTest::newRow("indented declaration is read word by word")
        << "  Sub Run()" << 0 << Tokens{{oddBlanks, "  "}, {ctl, "Sub"}, {txt, " "}, {id, "Run"}, {txt, "()"}};

    // Numbers, variables and operators.
    QTest::newRow("numbers") << "x = -1.5e3 + 0x1F" << 0
                             << Tokens{{id, "x"},  {txt, " "}, {op, "="},  {txt, " "},   {num, "-1.5e3"},
                                       {txt, " "}, {op, "+"},  {txt, " "}, {num, "0x1F"}};
    // The variable token takes the blank after the name with it, so the "=" follows with no text
    // token between them.
    QTest::newRow("variable with a dollar sign")
        << "$name = 1" << 0 << Tokens{{variable, "$name "}, {op, "="}, {txt, " "}, {num, "1"}};
    QTest::newRow("comparison operators")
        << "a <> b" << 0 << Tokens{{id, "a"}, {txt, " "}, {op, "<>"}, {txt, " "}, {id, "b"}};

    // Leading tabs and blanks.
    QTest::newRow("leading tabs in pairs")
        << "\t\t\tx" << 0 << Tokens{{oddTab, "\t"}, {evenTab, "\t"}, {oddTab, "\t"}, {id, "x"}};
    // Five blanks give two pairs, odd then even, and a single leftover blank typed as leading
    // space.
    QTest::newRow("leading blanks in pairs")
        << "     Next" << 0 << Tokens{{oddBlanks, "  "}, {evenBlanks, "  "}, {leading, " "}, {ctl, "Next"}};
    // An empty row has no tokens, so the comparison is against "[]".
    QTest::newRow("blank row") << "" << 0 << Tokens{};

    // Nested blocks, read across rows.
    const QString nested = "Class Shape\n"
                           "\tFunction Area() As Double\n"
                           "\t\tFor i As Integer = 1 To 10\n"
                           "\t\t\tIf i Mod 2 = 0 Then Continue\n"
                           "\t\tNext\n"
                           "\tEnd Function\n"
                           "End Class";
    QTest::newRow("nested: class row") << nested << 0 << Tokens{{ctl, "Class"}, {txt, " "}, {id, "Shape"}};
    // Row 1 starts with a tab, so the declaration rule does not apply: "Function" is a control
    // word, "Area" an identifier and "() " one text token.
    QTest::newRow("nested: declaration inside")
        << nested << 1 << Tokens{{oddTab, "\t"}, {ctl, "Function"}, {txt, " "}, {id, "Area"},
                                 {txt, "() "},   {op, "As"},        {txt, " "}, {type, "Double"}};
    QTest::newRow("nested: loop") << nested << 2 << Tokens{{oddTab, "\t"},    {evenTab, "\t"}, {ctl, "For"}, {txt, " "},
                                                           {id, "i"},         {txt, " "},      {op, "As"},   {txt, " "},
                                                           {type, "Integer"}, {txt, " "},      {op, "="},    {txt, " "},
                                                           {num, "1"},        {txt, " "},      {ctl, "To"},  {txt, " "},
                                                           {num, "10"}};
    QTest::newRow("nested: innermost") << nested << 3
                                       << Tokens{{oddTab, "\t"}, {evenTab, "\t"},  {oddTab, "\t"}, {ctl, "If"},
                                                 {txt, " "},     {id, "i"},        {txt, " "},     {op, "Mod"},
                                                 {txt, " "},     {num, "2"},       {txt, " "},     {op, "="},
                                                 {txt, " "},     {num, "0"},       {txt, " "},     {ctl, "Then"},
                                                 {txt, " "},     {ctl, "Continue"}};
    // Both words of the closing row are control words, and with no leading tab the row has no
    // indentation tokens.
    QTest::newRow("nested: closing row") << nested << 6 << Tokens{{ctl, "End"}, {txt, " "}, {ctl, "Class"}};
}

// Builds the expected [type, value] pairs as compact JSON and compares them with the tokens of the
// asked row only; the rows above it are read but their tokens are dropped.
void TestPelmHighlighting::rowsComeOutAsTokens() {
    QFETCH(QString, text);
    QFETCH(int, row);
    QFETCH(Tokens, tokens);
    QVERIFY(page->setText(text));
    QJsonArray expected;
    for (const QStringList& token : tokens) {
        expected.append(QJsonArray::fromStringList(token));
    }
    // Rows are read in order, so each starts from the state the one before ends in.
    QCOMPARE(page->json(QStringLiteral("(function() { var s = editor.session, t = [];"
                                       "for (var r = 0; r <= %1; r++) t = s.getTokens(r);"
                                       "return t.map(function(k) { return [k.type, k.value]; }); })()")
                            .arg(row)),
             QString::fromUtf8(QJsonDocument(expected).toJson(QJsonDocument::Compact)));
}

// Each row gives a starting text, a script action run with the cursor at the end of the text, and
// the whole text expected afterwards.
void TestPelmHighlighting::editingFollowsTheModesCommentAndPairing_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("result");

    // Toggling puts the apostrophe and a blank in front of the row.
    QTest::newRow("toggling comments writes an apostrophe") << "Dim x"
                                                            << "editor.toggleCommentLines()"
                                                            << "' Dim x";
    QTest::newRow("toggling removes an apostrophe") << "' Dim x"
                                                    << "editor.toggleCommentLines()"
                                                    << "Dim x";
    // Double slashes are removed as well, since both markers are listed on the mode.
    QTest::newRow("toggling removes double slashes") << "// Dim x"
                                                     << "editor.toggleCommentLines()"
                                                     << "Dim x";
    // The pairing comes from the mode's C-style behaviour: the closing bracket is inserted after
    // the cursor.
    QTest::newRow("bracket gets its pair") << "Foo"
                                           << "editor.insert('(')"
                                           << "Foo()";
    QTest::newRow("quote gets its pair") << "s = "
                                         << "editor.insert('\"')"
                                         << "s = \"\"";
}

// Moving to the file end first makes an insert append to the text; the action and the read-back
// run in one script, so the result is the text right after the action.
void TestPelmHighlighting::editingFollowsTheModesCommentAndPairing() {
    QFETCH(QString, text);
    QFETCH(QString, action);
    QFETCH(QString, result);
    QVERIFY(page->setText(text));
    QCOMPARE(page->ExecuteJavaScriptSyncText("editor.navigateFileEnd();" + action + "; editor.getValue()"), result);
}

LUMIVRA_TEST_MAIN(TestPelmHighlighting)
#include "tst_pelmMode_highlighting.moc"
