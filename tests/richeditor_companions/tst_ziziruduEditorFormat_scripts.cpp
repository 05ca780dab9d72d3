// The text formatter's scripts and how it reads the page's answers, against an editor that records what is sent
// and answers canned values: the exact script texts, the answer parsing, and the fallbacks when the formatter is
// unlinked or the page gives no answer.
#include "CompanionRecorder.h"
#include "TestMain.h"
#include "ZiziruduEditorFonts.h"
#include "ZiziruduEditorFormat.h"

#include <QColor>
#include <QLocale>
#include <QTest>

using Alignments = ZiziruduEditorFormat::Alignments;
using Blocks = ZiziruduEditorFormat::Blocks;
using Answer = std::optional<QVariant>;

// Registers std::optional<QVariant> with Qt's meta-type system so that data rows can carry it
// through QTest::addColumn and QFETCH. An empty optional stands for a page that gave no answer at
// all, which the rows keep apart from an answer that is an empty string.
Q_DECLARE_METATYPE(Answer)

namespace {

// The empty optional. Linked defaults to it, so a formatter made without an answer gets nothing
// back from any query, which suits the tests that only check what setters send.
const Answer kNoAnswer;

// Wraps a UTF-8 literal as a string QVariant, the form most canned page answers take here.
// fontSizeAnswers also builds a double QVariant directly, to show that answers which are not
// strings are read too.
Answer text(const char* value) {
    return QVariant(QString::fromUtf8(value));
}

// A formatter linked to the test's recording editor, which starts with nothing recorded and answers every query
// with one value.
struct Linked {
    // Only a reference: every row shares the one recorder that the test class owns, so a Linked
    // never outlives it.
    CompanionRecorder& editor;
    ZiziruduEditorFormat format;
    explicit Linked(CompanionRecorder& recorder, const Answer& answer = kNoAnswer) : editor(recorder) {
        // The recorder is shared across rows, so clearing first makes each row's checks see only
        // the scripts its own calls sent. answerAll then replaces whatever answer an earlier row
        // left behind.
        editor.clear();
        editor.answerAll(answer);
        format.setMParent(&editor);
    }
};

// The six on/off styles by their state names.
bool readStyle(ZiziruduEditorFormat& format, const QString& state) {
    // Maps a state name to its getter. Any name other than the first five reads Superscript, so
    // the names must match kStyleStates exactly.
    if (state == QLatin1String("bold")) {
        return format.Bold();
    }
    if (state == QLatin1String("italic")) {
        return format.Italic();
    }
    if (state == QLatin1String("underline")) {
        return format.Underline();
    }
    if (state == QLatin1String("strikeThrough")) {
        return format.Strikethrough();
    }
    if (state == QLatin1String("subscript")) {
        return format.Subscript();
    }
    return format.Superscript();
}

// The setter counterpart of readStyle, with the same fall-through to Superscript for any unlisted
// name.
void writeStyle(ZiziruduEditorFormat& format, const QString& state, bool value) {
    if (state == QLatin1String("bold")) {
        format.setBold(value);
    } else if (state == QLatin1String("italic")) {
        format.setItalic(value);
    } else if (state == QLatin1String("underline")) {
        format.setUnderline(value);
    } else if (state == QLatin1String("strikeThrough")) {
        format.setStrikethrough(value);
    } else if (state == QLatin1String("subscript")) {
        format.setSubscript(value);
    } else {
        format.setSuperscript(value);
    }
}

// These names also appear verbatim in the expected scripts: styleSetterSendsOnlyWhenItDiffers
// builds "document.execCommand('" + state + "');" from them. For that reason the capital T in
// strikeThrough matters.
const QStringList kStyleStates{QStringLiteral("bold"),      QStringLiteral("italic"),
                               QStringLiteral("underline"), QStringLiteral("strikeThrough"),
                               QStringLiteral("subscript"), QStringLiteral("superscript")};

// Qt's alpha is opacity, so a transparency byte is subtracted from 255. For example,
// transparentBy(Qt::blue, 127) gives alpha 128, and a byte of 255 gives alpha 0, which is fully
// clear.
QColor transparentBy(QColor color, int transparencyByte) {
    color.setAlpha(255 - transparencyByte);
    return color;
}

} // namespace

// QtTest runs these private slots in declaration order, and each name_data slot fills the rows for
// the slot of the same name without the suffix.
class TestFormatScripts : public QObject {
    Q_OBJECT

private slots:
    // One recording editor for all rows: an editor is costly to make.
    void initTestCase() { mEditor = std::make_unique<CompanionRecorder>(); }
    // Destroys the shared recorder once every row of every test has run.
    void cleanupTestCase() { mEditor.reset(); }

    void unlinkedAnswersNeutralValuesAndSendsNothing();

    void styleStateQuery();
    void styleStateAnswers_data();
    void styleStateAnswers();
    void styleSetterSendsOnlyWhenItDiffers_data();
    void styleSetterSendsOnlyWhenItDiffers();

    void alignmentQuery();
    void alignmentAnswers_data();
    void alignmentAnswers();
    void alignmentCommands_data();
    void alignmentCommands();

    void blockAnswers_data();
    void blockAnswers();
    void blockCommands_data();
    void blockCommands();

    void colourAnswers_data();
    void colourAnswers();
    void colourCommands_data();
    void colourCommands();

    void fontFaceAnswers_data();
    void fontFaceAnswers();
    void fontFaceIsEscaped_data();
    void fontFaceIsEscaped();

    void fontSizeAnswers_data();
    void fontSizeAnswers();
    void fontSizeCommand();

    void lineHeightAnswers_data();
    void lineHeightAnswers();
    void lineHeightCommandIgnoresTheLocale_data();
    void lineHeightCommandIgnoresTheLocale();

private:
    // Created in initTestCase and owned here. Tests reach it either through Linked or by
    // dereferencing it and clearing it themselves.
    std::unique_ptr<CompanionRecorder> mEditor;
};

// The recorder answers "1" to everything. Any getter that came back true, or returned anything
// other than its unlinked value, would show that an unlinked formatter had queried the page.
void TestFormatScripts::unlinkedAnswersNeutralValuesAndSendsNothing() {
    CompanionRecorder& editor = *mEditor;
    editor.clear();
    editor.answerAll(text("1"));
    ZiziruduEditorFormat format;
    for (const QString& state : kStyleStates) {
        // This still reads false even though the recorder would answer "1", because no editor is
        // linked.
        QCOMPARE(readStyle(format, state), false);
        writeStyle(format, state, true);
    }
    // The unlinked fallbacks are not the linked ones. Unlinked gives Justify, white for both
    // colours, an empty face, size 0 and line height 1.0. Linked without an answer gives black
    // font colour, Helvetica and size 10.
    QCOMPARE(format.Alignment(), Alignments::Justify);
    QCOMPARE(format.Block(), Blocks::Paragraph);
    QCOMPARE(format.FontColor(), QColor(255, 255, 255));
    QCOMPARE(format.HighlightColor(), QColor(255, 255, 255));
    QCOMPARE(format.FontFace(), QString());
    QCOMPARE(format.FontSize(), 0);
    QCOMPARE(format.LineHeight(), 1.0);
    format.setAlignment(Alignments::Center);
    format.setBlock(Blocks::Heading1);
    format.setFontColor(Qt::red);
    format.setHighlightColor(Qt::yellow);
    format.setFontFace(QStringLiteral("Arial"));
    format.setFontSize(18);
    format.setLineHeight(1.5);
    // Covers the getters above as well as the setters, because sent() holds everything the
    // formatter sent, queries included.
    QVERIFY(editor.sent().isEmpty());

    // Linking afterwards is all it takes.
    format.setMParent(&editor);
    // The same "1" answer now reads as bold, so nothing but setMParent separates the unlinked
    // formatter from a working one.
    QCOMPARE(format.Bold(), true);
}

void TestFormatScripts::styleStateQuery() {
    Linked page(*mEditor, text("0"));
    page.format.Strikethrough();
    // The script reduces the page's state to '1' or '0' and has a fallback of false when
    // queryCommandState is missing. The getter sends it once per read.
    QCOMPARE(page.editor.syncQueries,
             QStringList{"var value = false;if (document.queryCommandState) {  value = "
                         "document.queryCommandState('strikeThrough');}value == true ? '1' : '0';"});
}

// Only the exact answer "1" counts as on. "true", "" and no answer all read off.
void TestFormatScripts::styleStateAnswers_data() {
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<bool>("expected");
    QTest::newRow("1 is on") << text("1") << true;
    QTest::newRow("0 is off") << text("0") << false;
    QTest::newRow("true is not 1") << text("true") << false;
    QTest::newRow("empty answer is off") << text("") << false;
    QTest::newRow("no answer is off") << kNoAnswer << false;
}

void TestFormatScripts::styleStateAnswers() {
    QFETCH(Answer, answer);
    QFETCH(bool, expected);
    Linked page(*mEditor, answer);
    // A single canned answer covers all six getters, so each row checks that they parse alike.
    for (const QString& state : kStyleStates) {
        QCOMPARE(readStyle(page.format, state), expected);
    }
}

// The setter first reads the page state. It then sends the same toggle command to turn a style on
// or off, and sends nothing when the page already matches.
void TestFormatScripts::styleSetterSendsOnlyWhenItDiffers_data() {
    QTest::addColumn<QString>("state");
    QTest::addColumn<Answer>("pageState");
    QTest::addColumn<bool>("value");
    QTest::addColumn<QStringList>("commands");
    for (const QString& state : kStyleStates) {
        const QStringList toggle{QStringLiteral("document.execCommand('") + state + QStringLiteral("');")};
        const QByteArray name = state.toUtf8();
        QTest::newRow(name + " off, set on") << state << text("0") << true << toggle;
        QTest::newRow(name + " on, set off") << state << text("1") << false << toggle;
        QTest::newRow(name + " on, set on") << state << text("1") << true << QStringList();
        QTest::newRow(name + " off, set off") << state << text("0") << false << QStringList();
    }
    // No answer reads as off, so setting bold on still sends the toggle.
    QTest::newRow("no answer reads off, set on")
        << "bold" << kNoAnswer << true << QStringList{"document.execCommand('bold');"};
}

void TestFormatScripts::styleSetterSendsOnlyWhenItDiffers() {
    QFETCH(QString, state);
    QFETCH(Answer, pageState);
    QFETCH(bool, value);
    QFETCH(QStringList, commands);
    Linked page(*mEditor, pageState);
    writeStyle(page.format, state, value);
    // Exactly one query is made, whether or not a command follows it.
    QCOMPARE(page.editor.syncQueries.size(), 1);
    QVERIFY(page.editor.syncQueries.first().contains(QStringLiteral("queryCommandState('") + state + "')"));
    QCOMPARE(page.editor.direct, commands);
}

void TestFormatScripts::alignmentQuery() {
    Linked page(*mEditor, text("left"));
    page.format.Alignment();
    // The script starts at 'full', and each later check overwrites the earlier ones, so a page
    // that reports several states ends on the last one that is true.
    QCOMPARE(page.editor.syncQueries,
             QStringList{"var value = 'full';if (document.queryCommandState) {  if "
                         "(document.queryCommandState('justifyLeft')) value = 'left';  if "
                         "(document.queryCommandState('justifyCenter')) value = 'center';  if "
                         "(document.queryCommandState('justifyRight')) value = 'right';}value;"});
}

// Matching ignores case. Any answer other than left, center or right, including "full", empty or
// none, reads as Justify.
void TestFormatScripts::alignmentAnswers_data() {
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<Alignments>("expected");
    QTest::newRow("left") << text("left") << Alignments::Left;
    QTest::newRow("center") << text("center") << Alignments::Center;
    QTest::newRow("right") << text("right") << Alignments::Right;
    QTest::newRow("case is ignored") << text("RIGHT") << Alignments::Right;
    QTest::newRow("full") << text("full") << Alignments::Justify;
    QTest::newRow("empty answer") << text("") << Alignments::Justify;
    QTest::newRow("no answer") << kNoAnswer << Alignments::Justify;
}

void TestFormatScripts::alignmentAnswers() {
    QFETCH(Answer, answer);
    QFETCH(Alignments, expected);
    // A temporary Linked is enough here, since only the getter's result is checked.
    QCOMPARE(Linked(*mEditor, answer).format.Alignment(), expected);
}

void TestFormatScripts::alignmentCommands_data() {
    QTest::addColumn<Alignments>("value");
    QTest::addColumn<QString>("script");
    QTest::newRow("justify") << Alignments::Justify << "document.execCommand('justifyFull');";
    QTest::newRow("left") << Alignments::Left << "document.execCommand('justifyLeft');";
    QTest::newRow("center") << Alignments::Center << "document.execCommand('justifyCenter');";
    QTest::newRow("right") << Alignments::Right << "document.execCommand('justifyRight');";
}

void TestFormatScripts::alignmentCommands() {
    QFETCH(Alignments, value);
    QFETCH(QString, script);
    // The page answers "right" in every row, and the "right" row still sends justifyRight: the
    // setter never compares against the page.
    Linked page(*mEditor, text("right"));
    page.format.setAlignment(value);
    // The setter does not ask first.
    QCOMPARE(page.editor.syncQueries, QStringList());
    QCOMPARE(page.editor.direct, QStringList{script});
}

// Tag names are matched without regard to case. div, anything unrecognised and no answer all read
// Paragraph.
void TestFormatScripts::blockAnswers_data() {
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<Blocks>("expected");
    QTest::newRow("p") << text("p") << Blocks::Paragraph;
    QTest::newRow("blockquote") << text("blockquote") << Blocks::Blockquote;
    QTest::newRow("pre") << text("pre") << Blocks::Preformatted;
    QTest::newRow("h1") << text("h1") << Blocks::Heading1;
    QTest::newRow("H2, case ignored") << text("H2") << Blocks::Heading2;
    QTest::newRow("h3") << text("h3") << Blocks::Heading3;
    QTest::newRow("h4") << text("h4") << Blocks::Heading4;
    QTest::newRow("h5") << text("h5") << Blocks::Heading5;
    QTest::newRow("h6") << text("h6") << Blocks::Heading6;
    QTest::newRow("div") << text("div") << Blocks::Paragraph;
    QTest::newRow("empty answer") << text("") << Blocks::Paragraph;
    // 'rgba(0,0,0)' is the script's own starting value, which it keeps when queryCommandValue is
    // missing. The getter must read it as Paragraph.
    QTest::newRow("page without command values") << text("rgba(0,0,0)") << Blocks::Paragraph;
    QTest::newRow("no answer") << kNoAnswer << Blocks::Paragraph;
}

void TestFormatScripts::blockAnswers() {
    QFETCH(Answer, answer);
    QFETCH(Blocks, expected);
    Linked page(*mEditor, answer);
    QCOMPARE(page.format.Block(), expected);
    QCOMPARE(page.editor.syncQueries, QStringList{"var value = 'rgba(0,0,0)';if (document.queryCommandValue) {  "
                                                  "value = document.queryCommandValue('formatBlock');}value;"});
}

void TestFormatScripts::blockCommands_data() {
    QTest::addColumn<Blocks>("value");
    QTest::addColumn<QString>("tag");
    // Five of the nine block values are checked here, each mapped to the tag passed to
    // formatBlock.
    QTest::newRow("paragraph") << Blocks::Paragraph << "p";
    QTest::newRow("blockquote") << Blocks::Blockquote << "blockquote";
    QTest::newRow("preformatted") << Blocks::Preformatted << "pre";
    QTest::newRow("heading 3") << Blocks::Heading3 << "h3";
    QTest::newRow("heading 6") << Blocks::Heading6 << "h6";
}

void TestFormatScripts::blockCommands() {
    QFETCH(Blocks, value);
    QFETCH(QString, tag);
    Linked page(*mEditor, text("h1"));
    page.format.setBlock(value);
    QCOMPARE(page.editor.syncQueries, QStringList());
    // The command is wrapped in an existence check for execCommand and is sent without a prior
    // query, whatever the page reports.
    QCOMPARE(page.editor.direct,
             QStringList{"if (document.execCommand) {  document.execCommand('formatBlock', false, '" + tag + "');}"});
}

// rgb and rgba are matched without regard to case. An opacity of 0.5 becomes alpha 128, which is
// transparentBy(blue, 127). A word such as "transparent" falls back: to black for the font colour
// and to white for the highlight.
void TestFormatScripts::colourAnswers_data() {
    QTest::addColumn<bool>("highlight");
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<QColor>("expected");
    QTest::newRow("font rgb") << false << text("rgb(255, 0, 0)") << QColor(255, 0, 0);
    QTest::newRow("font RGBA with opacity") << false << text("RGBA(0, 0, 255, 0.5)") << transparentBy(Qt::blue, 127);
    QTest::newRow("font hex") << false << text("#00ff00") << QColor(0, 255, 0);
    QTest::newRow("font word") << false << text("transparent") << QColor(0, 0, 0);
    QTest::newRow("font page without command values") << false << text("rgba(0,0,0)") << QColor(0, 0, 0);
    QTest::newRow("font no answer") << false << kNoAnswer << QColor(0, 0, 0);
    QTest::newRow("highlight rgb") << true << text("rgb(255, 0, 0)") << QColor(255, 0, 0);
    QTest::newRow("highlight word") << true << text("transparent") << QColor(255, 255, 255);
    // A background of rgba(0, 0, 0, 0) is parsed rather than treated as a fallback, so it reads as
    // fully clear black instead of white.
    QTest::newRow("highlight no background") << true << text("rgba(0, 0, 0, 0)") << transparentBy(Qt::black, 255);
    QTest::newRow("highlight no answer") << true << kNoAnswer << QColor(255, 255, 255);
}

void TestFormatScripts::colourAnswers() {
    QFETCH(bool, highlight);
    QFETCH(Answer, answer);
    QFETCH(QColor, expected);
    Linked page(*mEditor, answer);
    QCOMPARE(highlight ? page.format.HighlightColor() : page.format.FontColor(), expected);
    // The highlight comes from the computed background-color of the parent of the selection's
    // common ancestor, while the font colour comes from queryCommandValue('foreColor').
    const QString query =
        highlight ? QStringLiteral("var sel = window.getSelection();window.getComputedStyle(sel.getRangeAt(0)."
                                   "commonAncestorContainer.parentNode)['background-color'];")
                  : QStringLiteral("var value = 'rgba(0,0,0)';if (document.queryCommandValue) {  value = "
                                   "document.queryCommandValue('foreColor');}value;");
    QCOMPARE(page.editor.syncQueries, QStringList{query});
}

void TestFormatScripts::colourCommands_data() {
    QTest::addColumn<bool>("highlight");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<QString>("script");
    // The font colour is sent with CSS styling on. The highlight is sent with it off and uses
    // hiliteColor.
    const QString font = QStringLiteral("if (document.execCommand) {  var newValue = '%1';  "
                                        "document.execCommand('styleWithCSS', false, true);  "
                                        "document.execCommand('foreColor', false, newValue);}");
    const QString back = QStringLiteral("if (document.execCommand) {  var newValue = '%1';  "
                                        "document.execCommand('styleWithCSS', false, false);  "
                                        "document.execCommand('hiliteColor', false, newValue);}");
    // An opaque font colour is written as upper-case #RRGGBB.
    QTest::newRow("font opaque red") << false << QColor(255, 0, 0) << font.arg("#FF0000");
    // A transparency byte of 0x40 is 75 % opaque; CSS would read "#FF000040" as 25 % opaque.
    QTest::newRow("font half transparent")
        << false << transparentBy(QColor(18, 52, 86), 0x80) << font.arg("rgba(18,52,86,0.50)");
    // A transparency of 0x40 leaves alpha 191, and 191 / 255 is about 0.749, which is written with
    // two decimals as 0.75.
    QTest::newRow("font quarter transparent")
        << false << transparentBy(QColor(255, 0, 0), 0x40) << font.arg("rgba(255,0,0,0.75)");
    // The highlight is always written as rgba, even when fully opaque, with alpha 1.00.
    QTest::newRow("highlight opaque yellow") << true << QColor(255, 255, 0) << back.arg("rgba(255,255,0,1.00)");
    QTest::newRow("highlight opaque black") << true << QColor(0, 0, 0) << back.arg("rgba(0,0,0,1.00)");
    // A transparency of 255 leaves alpha 0, which is written as 0.00.
    QTest::newRow("highlight clear") << true << transparentBy(Qt::white, 255) << back.arg("rgba(255,255,255,0.00)");
}

void TestFormatScripts::colourCommands() {
    QFETCH(bool, highlight);
    QFETCH(QColor, colour);
    QFETCH(QString, script);
    // No answer is given, because colour setters must not query: syncQueries stays empty.
    Linked page(*mEditor);
    if (highlight) {
        page.format.setHighlightColor(colour);
    } else {
        page.format.setFontColor(colour);
    }
    QCOMPARE(page.editor.syncQueries, QStringList());
    QCOMPARE(page.editor.direct, QStringList{script});
}

void TestFormatScripts::fontFaceAnswers_data() {
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<QString>("expected");
    // Surrounding double quotes are stripped and single quotes are kept. An answer that is empty,
    // or left empty after stripping, becomes Helvetica.
    QTest::newRow("plain") << text("Arial") << "Arial";
    QTest::newRow("double quotes go") << text("\"Times New Roman\"") << "Times New Roman";
    QTest::newRow("single quotes stay") << text("'Courier'") << "'Courier'";
    QTest::newRow("empty answer is the default face") << text("") << "Helvetica";
    QTest::newRow("only quotes is the default face") << text("\"\"") << "Helvetica";
    QTest::newRow("no answer is the default face") << kNoAnswer << "Helvetica";
}

void TestFormatScripts::fontFaceAnswers() {
    QFETCH(Answer, answer);
    QFETCH(QString, expected);
    Linked page(*mEditor, answer);
    QCOMPARE(page.format.FontFace(), expected);
    // The script's fallback is an empty string, which the getter turns into Helvetica.
    QCOMPARE(page.editor.syncQueries, QStringList{"var value = '';if (document.queryCommandValue) {  value = "
                                                  "document.queryCommandValue('fontName');}value;"});
}

// Single quotes, double quotes and backslashes each gain a backslash. A line break is written as
// the two characters backslash and r.
void TestFormatScripts::fontFaceIsEscaped_data() {
    QTest::addColumn<QString>("face");
    QTest::addColumn<QString>("literal");
    QTest::newRow("plain") << "Georgia"
                           << "Georgia";
    QTest::newRow("single quote") << "O'Font"
                                  << "O\\'Font";
    QTest::newRow("double quote") << "A \"B\""
                                  << "A \\\"B\\\"";
    QTest::newRow("backslash") << "a\\b"
                               << "a\\\\b";
    QTest::newRow("line break") << "a\nb"
                                << "a\\rb";
}

void TestFormatScripts::fontFaceIsEscaped() {
    QFETCH(QString, face);
    QFETCH(QString, literal);
    Linked page(*mEditor);
    page.format.setFontFace(face);
    // With CSS styling on, as for the font colour: the content rules give every element the inherited face, which
    // would hide a face given as an attribute.
    QCOMPARE(page.editor.direct, QStringList{"if (document.execCommand) {  var newValue = '" + literal +
                                             "';  document.execCommand('styleWithCSS', false, true);  "
                                             "document.execCommand('fontName', false, newValue);}"});
}

void TestFormatScripts::fontSizeAnswers_data() {
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<qint64>("expected");
    // Fractions round, so 13.5 becomes 14. A double answer is read as well as a string. Zero, an
    // empty answer, text without a number, and no answer all give 10.
    QTest::newRow("16") << text("16") << qint64(16);
    QTest::newRow("a fraction rounds") << text("13.5") << qint64(14);
    QTest::newRow("a number answer") << Answer(QVariant(20.0)) << qint64(20);
    QTest::newRow("0 is the default size") << text("0") << qint64(10);
    QTest::newRow("empty answer is the default size") << text("") << qint64(10);
    QTest::newRow("no number is the default size") << text("medium") << qint64(10);
    QTest::newRow("no answer is the default size") << kNoAnswer << qint64(10);
}

void TestFormatScripts::fontSizeAnswers() {
    QFETCH(Answer, answer);
    QFETCH(qint64, expected);
    Linked page(*mEditor, answer);
    QCOMPARE(page.format.FontSize(), expected);
    // The script strips "px" from the computed font size before answering, so the getter parses a
    // bare number.
    QCOMPARE(page.editor.syncQueries,
             QStringList{"var sel = window.getSelection();window.getComputedStyle(sel.getRangeAt(0)."
                         "commonAncestorContainer.parentNode)['fontSize'].replaceAll('px', '').toString(10);"});
}

void TestFormatScripts::fontSizeCommand() {
    Linked page(*mEditor);
    page.format.setFontSize(18);
    // The size is applied as CSS in pixels, directly when the selection's parent is a SPAN and
    // otherwise after a new SPAN is made around the selection. The setter sends no query.
    QCOMPARE(page.editor.direct,
             QStringList{"var element = window.getSelection().getRangeAt(0).commonAncestorContainer.parentNode;"
                         "if (element.tagName == 'SPAN') {  $(element).css('font-size', '18px');} else {  "
                         "var newNode = editor.util.createElement('SPAN');  "
                         "editor.core.nodeChange(newNode, ['font-size'], null, null);  "
                         "var $span = $(window.getSelection().getRangeAt(0).commonAncestorContainer.parentNode);  "
                         "$span.css('font-size', '18px');}"});
}

void TestFormatScripts::lineHeightAnswers_data() {
    QTest::addColumn<Answer>("lineHeight");
    QTest::addColumn<Answer>("fontSize");
    QTest::addColumn<double>("expected");
    // The result is the computed line height divided by the font size, both in pixels: 24 / 16 =
    // 1.5 and 19.5 / 13 = 1.5. With an empty font size the default 10 applies, so 15 / 10 = 1.5.
    // "normal" in any case, empty, or no answer gives the page's default of 1.7.
    QTest::addColumn<int>("queries");
    // The page's default line height answers 1.7 here.
    QTest::newRow("24 px at 16 px") << text("24") << text("16") << 1.5 << 2;
    QTest::newRow("fraction of pixels") << text("19.5") << text("13") << 1.5 << 2;
    QTest::newRow("font size falls back") << text("15") << text("") << 1.5 << 2;
    QTest::newRow("normal is the default") << text("normal") << text("16") << 1.7 << 2;
    QTest::newRow("NORMAL is the default") << text("NORMAL") << text("16") << 1.7 << 2;
    QTest::newRow("empty answer is the default") << text("") << text("16") << 1.7 << 2;
    QTest::newRow("no answer is the default") << kNoAnswer << text("16") << 1.7 << 2;
}

void TestFormatScripts::lineHeightAnswers() {
    QFETCH(Answer, lineHeight);
    QFETCH(Answer, fontSize);
    QFETCH(double, expected);
    QFETCH(int, queries);
    Linked page(*mEditor);
    // This per-query answer replaces answerAll. It tells the two computed-style queries apart by
    // the property name in brackets, and answers anything else with the default line height.
    page.editor.answer = [&](const QString& query) {
        if (query.contains(QLatin1String("['lineHeight']"))) {
            return lineHeight;
        }
        if (query.contains(QLatin1String("['fontSize']"))) {
            return fontSize;
        }
        return text("1.7"); // the font list's default line height, which lives in the page
    };
    QCOMPARE(page.format.LineHeight(), expected);
    // Every row makes two queries: the line height first, then either the font size or the page
    // default.
    QCOMPARE(page.editor.syncQueries.size(), queries);
    QCOMPARE(page.editor.syncQueries.first(),
             QStringLiteral("var sel = window.getSelection();window.getComputedStyle(sel.getRangeAt(0)."
                            "commonAncestorContainer.parentNode)['lineHeight'].replaceAll('px', '').toString(10);"));
}

void TestFormatScripts::lineHeightCommandIgnoresTheLocale_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("written");
    QTest::newRow("1.25") << 1.25 << "1.25";
    // A whole number keeps its ".0", so 2.0 is written as "2.0" and not "2".
    QTest::newRow("2") << 2.0 << "2.0";
    QTest::newRow("1.5") << 1.5 << "1.5";
}

void TestFormatScripts::lineHeightCommandIgnoresTheLocale() {
    QFETCH(double, value);
    QFETCH(QString, written);
    // The German default uses a decimal comma. The previous default is restored right after the
    // setter and before QCOMPARE, which returns on failure, so a failing row cannot leave German
    // as the default for later tests.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    Linked page(*mEditor);
    page.format.setLineHeight(value);
    QLocale::setDefault(previous);
    // The line height goes on a P element in the same way the font size goes on a SPAN, with the
    // number written with a decimal point.
    QCOMPARE(page.editor.direct,
             QStringList{"var element = window.getSelection().getRangeAt(0).commonAncestorContainer.parentNode;"
                         "if (element.tagName == 'P') {  $(element).css('line-height', '" +
                         written +
                         "');} else {  var newNode = editor.util.createElement('P');  "
                         "editor.core.nodeChange(newNode, ['line-height'], null, null);  "
                         "var $para = $(window.getSelection().getRangeAt(0).commonAncestorContainer.parentNode);  "
                         "$para.css('line-height', '" +
                         written + "');}"});
}

LUMIVRA_TEST_MAIN(TestFormatScripts)
#include "tst_ziziruduEditorFormat_scripts.moc"
