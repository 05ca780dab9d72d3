// The companions on the editor's own page: selection, copy and paste through the real clipboard, formatting set
// and read back, the notice box, undo and redo, the dirty state, and the inline and standalone page exports.
#include "EditorTestHelpers.h"
#include "TestMain.h"
#include "WebTestHelpers.h"
#include "ZiziruduEditorAlert.h"
#include "ZiziruduEditorExport.h"
#include "ZiziruduEditorFonts.h"
#include "ZiziruduEditorFormat.h"
#include "ZiziruduEditorHistory.h"
#include "ZiziruduEditorSelection.h"
#include "ZiziruduEditorState.h"
#include "ZiziruduEditorStyles.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>

using Alignments = ZiziruduEditorFormat::Alignments;
using Blocks = ZiziruduEditorFormat::Blocks;
using Range = ZiziruduEditorSelectionRange;

// One shown editor page serves every test. initTestCase builds it once, and init puts a
// seven-letter paragraph back before each test, so a test's offsets count from "abcdefg" unless it
// sets content of its own.
class TestCompanionsInPage : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void rangeAndTextOfTheSelection();
    void selectAllDeselectAllAndDelete();
    void replaceSelectionWithText();
    void copyThenPasteKeepsFormattingAndCopyChangesNothing();
    void copiedTextReadsAsThePageShowsIt_data();
    void copiedTextReadsAsThePageShowsIt();
    void pasteOfHTMLWithScriptsRunsNothing();
    void pasteOfTextStaysText();

    void formattingRoundTrip_data();
    void formattingRoundTrip();
    void fontColourWithTransparency();

    void noticeBox();
    void undoAndRedoMoveTheContent();
    void dirtyStateTurnsOnWithAnEditAndOffAfterAReset();

    void inlineExportGivesStylesAndLeavesTheArea();
    void standalonePage();
    void standalonePageBeforeThePageIsReady();

private:
    // Runs the script in the page and waits for its value. An empty answer becomes an invalid
    // QVariant, which the callers' conversions read as an empty string, false or zero.
    QVariant ask(const QString& script) { return mPage->ExecuteJavaScriptSync(script).value_or(QVariant()); }
    void setContents(const QString& html);
    // contents reads the content through the library's getContents call, while areaHTML reads the
    // editable element's markup straight from the DOM. Checks on what is actually in the area use
    // the latter.
    QString contents() { return ask(QStringLiteral("editor.getContents(true)")).toString(); }
    QString areaHTML() {
        return ask(QStringLiteral("document.querySelector('.sun-editor-editable').innerHTML")).toString();
    }

    // Waits until a picture of ours that cannot load, put in the page now, has told its failure: a picture or a
    // frame placed in the page before it has told its own by then.
    bool earlierLoadsEnded();

    // Owned here for the whole run. mSelection and mFormat point at its companions and are only
    // set once initTestCase has seen the page ready.
    std::unique_ptr<ReportingEditor> mPage;
    ZiziruduEditorSelection* mSelection = nullptr;
    ZiziruduEditorFormat* mFormat = nullptr;
};

// Selection and format calls script the library's core object, so the test stops here unless the
// page reports ready and that object exists.
void TestCompanionsInPage::initTestCase() {
    mPage = std::make_unique<ReportingEditor>();
    mPage->resize(900, 500);
    mPage->show();
    QVERIFY(WebTest::waitForReady(mPage.get(), 30000));
    QCOMPARE(ask(QStringLiteral("typeof editor.core")).toString(), QStringLiteral("object"));
    mSelection = mPage->Selection();
    mFormat = mSelection->Format();
}

void TestCompanionsInPage::init() {
    setContents(QStringLiteral("<p>abcdefg</p>"));
}

// The HTML is escaped to sit inside a single-quoted script string. The area is focused after the
// content is set, and the trailing true gives the synchronous call a plain value to return.
void TestCompanionsInPage::setContents(const QString& html) {
    ask(QStringLiteral("editor.setContents('") + ZiziruduDesktopControl::EscapeString(html) +
        QStringLiteral("'); editor.core.focus(); true"));
}

bool TestCompanionsInPage::earlierLoadsEnded() {
    // The flag is cleared first so that an earlier probe's failure cannot count, and 'none:probe'
    // is an address the page cannot load, so onerror is what sets it.
    ask(QStringLiteral("window.probeFailed = false; var probe = new Image();"
                       "probe.onerror = function() { window.probeFailed = true; }; probe.src = 'none:probe'; true"));
    return WebTest::waitUntil([&] { return ask(QStringLiteral("window.probeFailed")).toBool(); });
}

void TestCompanionsInPage::rangeAndTextOfTheSelection() {
    // Range(2, 3) starts after "ab" and spans three letters: c, d, e.
    mSelection->Set(Range(2, 3));
    QCOMPARE(mSelection->Text(), QStringLiteral("cde"));
    // A point inside a paragraph counts the text of all the area's children and then its own offset.
    QCOMPARE(mSelection->Get(), Range(7 + 2, 3));

    // A negative length selects backward from the start, here from 5 back to 2, giving the same
    // text. Get keeps the sign, so the direction survives the round trip.
    mSelection->Set(Range(5, -3));
    QCOMPARE(mSelection->Text(), QStringLiteral("cde"));
    QCOMPARE(mSelection->Get(), Range(7 + 5, -3));

    // A length of zero is a bare caret with no text.
    mSelection->Set(Range(4, 0));
    QCOMPARE(mSelection->Text(), QString());
    QCOMPARE(mSelection->Get(), Range(7 + 4, 0));

    // Offsets run through the paragraphs in order.
    setContents(QStringLiteral("<p>abc</p><p>defg</p>"));
    // Offset 4 passes the three letters of "abc" and lands after the "d" of the second paragraph,
    // so two letters give "ef".
    mSelection->Set(Range(4, 2));
    QCOMPARE(mSelection->Text(), QStringLiteral("ef"));
    // A length past the end stops at the last letter. The line break read between paragraphs is
    // removed before the compare.
    mSelection->Set(Range(1, 100));
    QCOMPARE(mSelection->Text().remove(QLatin1Char('\n')), QStringLiteral("bcdefg"));

    // A point in a node that is itself a child of the area counts the children before it.
    ask(QStringLiteral("var area = document.querySelector('.sun-editor-editable');"
                       "area.innerHTML = '<p>abc</p>xyz';"
                       "window.getSelection().collapse(area.lastChild, 2); true"));
    // The paragraph "abc" counts 3 and the caret sits 2 letters into the text node "xyz", giving
    // 5.
    QCOMPARE(mSelection->Get(), Range(3 + 2, 0));
}

void TestCompanionsInPage::selectAllDeselectAllAndDelete() {
    setContents(QStringLiteral("<p>one</p><p>two</p>"));
    mSelection->SelectAll();
    QCOMPARE(mSelection->Text().remove(QLatin1Char('\n')), QStringLiteral("onetwo"));
    // DeselectAll leaves a caret that Get reports at the very start, Range(0, 0).
    mSelection->DeselectAll();
    QCOMPARE(mSelection->Text(), QString());
    QCOMPARE(mSelection->Get(), Range(0, 0));

    setContents(QStringLiteral("<p>abcdefg</p>"));
    mSelection->Set(Range(2, 3));
    // Removes "cde" from "abcdefg", leaving "abfg".
    mSelection->Delete();
    QCOMPARE(contents(), QStringLiteral("<p>abfg</p>"));
    // The library keeps a range of its own; a selection made by script replaces it.
    mSelection->Set(Range(0, 1));
    mSelection->Delete();
    QCOMPARE(contents(), QStringLiteral("<p>bfg</p>"));
}

void TestCompanionsInPage::replaceSelectionWithText() {
    mSelection->Set(Range(2, 3));
    // setText puts the string in as text. The tag, quotes and backslash stay characters, and the
    // newline reads back from textContent as a carriage return.
    mSelection->setText(QStringLiteral("<i>'\"\\\n"));
    QCOMPARE(ask(QStringLiteral("document.querySelector('.sun-editor-editable').textContent")).toString(),
             QStringLiteral("ab<i>'\"\\\rfg"));
    // Had the string been taken as markup, an italic element would show up here.
    QVERIFY(!contents().contains(QLatin1String("<i>")));
}

void TestCompanionsInPage::copyThenPasteKeepsFormattingAndCopyChangesNothing() {
    setContents(QStringLiteral("<p>Plain <strong>bold</strong> and <em>it &amp; more</em></p>"));
    mSelection->Set(Range(6, 20));
    // Copy must read the selection without touching the area, so the markup is taken before and
    // compared after.
    const QString before = areaHTML();
    mSelection->Copy();
    QCOMPARE(areaHTML(), before);

    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    QVERIFY(data->hasHtml());
    // The clipboard carries both the selected markup and its plain text. In the text, the entity
    // &amp; reads as a bare &.
    QCOMPARE(data->html(), QStringLiteral("<strong>bold</strong> and <em>it &amp; more</em>"));
    QCOMPARE(data->text(), QStringLiteral("bold and it & more"));

    mSelection->Set(Range(26, 0));
    mSelection->Paste();
    // The pasted markup shows up only after a wait, so the test polls until the bold run is there
    // twice.
    QVERIFY(WebTest::waitUntil([&] { return contents().count(QLatin1String("<strong>bold</strong>")) == 2; }));
    QCOMPARE(contents().count(QLatin1String("<em>it &amp; more</em>")), 2);
}

void TestCompanionsInPage::copiedTextReadsAsThePageShowsIt_data() {
    QTest::addColumn<QString>("body");
    // Each row holds characters that a reading of text out of markup could take wrongly: a >
    // inside attribute values, markup written as escaped text, and < and > right beside a tag.
    QTest::newRow("a > in a link's address and title")
        << "<p>see <a href=\"https://example.test/?a>b\" title=\"1 > 0\">the link</a> after</p>";
    QTest::newRow("markup written as text")
        << "<p>&lt;b&gt;x&lt;/b&gt; 1 &lt; 2 &amp;&amp; 3 &gt; 2 &lt;!-- no --&gt;</p>";
    QTest::newRow("a < and > around a tag") << "<p>a&lt;<strong>b</strong>&gt;c</p>";
}

// The plain text the host's copy puts beside the body's HTML is what the page itself reads in the selection.
void TestCompanionsInPage::copiedTextReadsAsThePageShowsIt() {
    QFETCH(QString, body);
    setContents(body);
    // The first paragraph is selected by a DOM range rather than through the companion, so the
    // reference text is the browser's own reading of the selection.
    ask(QStringLiteral("var range = document.createRange(); range.selectNodeContents("
                       "document.querySelector('.sun-editor-editable').firstElementChild);"
                       " window.getSelection().removeAllRanges(); window.getSelection().addRange(range); true"));
    const QString shown = ask(QStringLiteral("window.getSelection().toString()")).toString();
    QVERIFY(!shown.isEmpty());
    mSelection->Copy();
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    QVERIFY(data && data->hasHtml());
    // Non-breaking spaces in the page's string are compared as plain spaces, so the copied text is
    // expected to have them as ordinary blanks.
    QCOMPARE(data->text(), QString(shown).replace(QChar(0x00A0), QLatin1Char(' ')));
}

void TestCompanionsInPage::pasteOfHTMLWithScriptsRunsNothing() {
    // The library inserts markup as it is, handler and all; only the page's content policy keeps it from running.
    ask(QStringLiteral("editor.insertHTML('<img src=\"none:\" onerror=\"window.unchecked = 1\">', true, true); true"));
    // Waiting until the handler's text is in the markup shows the image went in as it was.
    // earlierLoadsEnded then makes sure its failed load has already fired before the flag is
    // checked.
    QVERIFY(WebTest::waitUntil([&] { return areaHTML().contains(QLatin1String("window.unchecked = 1")); }));
    QVERIFY(earlierLoadsEnded());
    QCOMPARE(ask(QStringLiteral("typeof window.unchecked")).toString(), QStringLiteral("undefined"));

    setContents(QStringLiteral("<p>x</p>"));
    mSelection->Set(Range(1, 0));
    // Each element in this markup would write a different number to window.ran if it ran. The
    // clipboard takes ownership of the data once it is set.
    auto* data = new QMimeData;
    data->setHtml(QStringLiteral(
        "<html><body><p>safe</p><img src=\"none:\" onerror=\"window.ran = 1\">"
        "<script>window.ran = 2</script><a href=\"javascript:window.ran = 3\">link</a>"
        "<iframe src=\"javascript:parent.ran = 4\"></iframe><svg onload=\"window.ran = 5\"><rect /></svg>"
        "<object data=\"x\"></object><embed src=\"x\"></body></html>"));
    QGuiApplication::clipboard()->setMimeData(data);
    mSelection->Paste();
    QVERIFY(WebTest::waitUntil([&] { return contents().contains(QLatin1String("safe")); }));
    QVERIFY(earlierLoadsEnded());
    QCOMPARE(ask(QStringLiteral("typeof window.ran")).toString(), QStringLiteral("undefined"));
    const QString area = areaHTML();
    // None of these words may stay anywhere in the area, in any case.
    for (const char* word : {"onerror", "onload", "script", "javascript", "iframe", "object", "embed"}) {
        QVERIFY2(!area.contains(QLatin1String(word), Qt::CaseInsensitive), word);
    }
    // The link's text and element stay; only what could run is gone.
    QVERIFY(area.contains(QLatin1String(">link</a>")));
}

void TestCompanionsInPage::pasteOfTextStaysText() {
    // A clipboard holding only text, with markup and a handler written in it.
    QGuiApplication::clipboard()->setText(QStringLiteral("<b>not bold</b> & <img src=x onerror=\"window.ranText=1\">"));
    // Offset 7 is the end of "abcdefg" from init.
    mSelection->Set(Range(7, 0));
    mSelection->Paste();
    QVERIFY(WebTest::waitUntil([&] { return contents().contains(QLatin1String("not bold")); }));
    // The pasted characters arrive escaped as entities, so no tag or image is made.
    QVERIFY(contents().contains(QLatin1String("&lt;b&gt;not bold&lt;/b&gt; &amp; &lt;img")));
    QCOMPARE(ask(QStringLiteral("typeof window.ranText")).toString(), QStringLiteral("undefined"));
}

void TestCompanionsInPage::formattingRoundTrip_data() {
    // Each row names the property to set and the value it should read back as. The plain toggles
    // use true, and Alignment and Block carry the format's own enums.
    QTest::addColumn<QString>("property");
    QTest::addColumn<QVariant>("value");
    QTest::newRow("bold") << "Bold" << QVariant(true);
    QTest::newRow("italic") << "Italic" << QVariant(true);
    QTest::newRow("underline") << "Underline" << QVariant(true);
    QTest::newRow("strikethrough") << "Strikethrough" << QVariant(true);
    QTest::newRow("subscript") << "Subscript" << QVariant(true);
    QTest::newRow("superscript") << "Superscript" << QVariant(true);
    QTest::newRow("align left") << "Alignment" << QVariant::fromValue(Alignments::Left);
    QTest::newRow("align center") << "Alignment" << QVariant::fromValue(Alignments::Center);
    QTest::newRow("align right") << "Alignment" << QVariant::fromValue(Alignments::Right);
    QTest::newRow("align justify") << "Alignment" << QVariant::fromValue(Alignments::Justify);
    QTest::newRow("heading 2") << "Block" << QVariant::fromValue(Blocks::Heading2);
    QTest::newRow("heading 6") << "Block" << QVariant::fromValue(Blocks::Heading6);
    QTest::newRow("blockquote") << "Block" << QVariant::fromValue(Blocks::Blockquote);
    QTest::newRow("preformatted") << "Block" << QVariant::fromValue(Blocks::Preformatted);
    QTest::newRow("font colour") << "FontColor" << QVariant(QColor(200, 10, 30));
    QTest::newRow("highlight colour") << "HighlightColor" << QVariant(QColor(255, 255, 0));
    QTest::newRow("font face") << "FontFace" << QVariant(QStringLiteral("Courier New"));
    QTest::newRow("font size") << "FontSize" << QVariant(qint64(18));
    QTest::newRow("line height") << "LineHeight" << QVariant(2.0);
    QTest::newRow("line height 1.25") << "LineHeight" << QVariant(1.25);
}

void TestCompanionsInPage::formattingRoundTrip() {
    QFETCH(QString, property);
    QFETCH(QVariant, value);
    setContents(QStringLiteral("<p>Hello world</p>"));
    // In "Hello world", offset 6 passes "Hello " and 5 letters take "world".
    mSelection->Set(Range(6, 5));
    QCOMPARE(mSelection->Text(), QStringLiteral("world"));
    ZiziruduEditorFormat& f = *mFormat;
    // The read value must equal the row's value as a QVariant.
    const auto check = [&](const QVariant& read) { QCOMPARE(read, value); };
    if (property == QLatin1String("Bold")) {
        QCOMPARE(f.Bold(), false);
        f.setBold(true);
        QCOMPARE(f.Bold(), true);
        // Setting the same value again must not toggle it off.
        f.setBold(true); // the same value again changes nothing
        QCOMPARE(f.Bold(), true);
        f.setBold(false);
        QCOMPARE(f.Bold(), false);
    } else if (property == QLatin1String("Italic")) {
        f.setItalic(true);
        QCOMPARE(f.Italic(), true);
        // Setting italic must leave bold off.
        QVERIFY(!f.Bold());
    } else if (property == QLatin1String("Underline")) {
        f.setUnderline(true);
        QCOMPARE(f.Underline(), true);
    } else if (property == QLatin1String("Strikethrough")) {
        f.setStrikethrough(true);
        QCOMPARE(f.Strikethrough(), true);
    } else if (property == QLatin1String("Subscript")) {
        f.setSubscript(true);
        QCOMPARE(f.Subscript(), true);
    } else if (property == QLatin1String("Superscript")) {
        f.setSuperscript(true);
        QCOMPARE(f.Superscript(), true);
    } else if (property == QLatin1String("Alignment")) {
        f.setAlignment(value.value<Alignments>());
        check(QVariant::fromValue(f.Alignment()));
    } else if (property == QLatin1String("Block")) {
        f.setBlock(value.value<Blocks>());
        check(QVariant::fromValue(f.Block()));
    } else if (property == QLatin1String("FontColor")) {
        f.setFontColor(value.value<QColor>());
        check(f.FontColor());
    } else if (property == QLatin1String("HighlightColor")) {
        f.setHighlightColor(value.value<QColor>());
        check(f.HighlightColor());
    } else if (property == QLatin1String("FontFace")) {
        f.setFontFace(value.toString());
        check(f.FontFace());
    } else if (property == QLatin1String("FontSize")) {
        f.setFontSize(value.toLongLong());
        check(f.FontSize());
    } else if (property == QLatin1String("LineHeight")) {
        f.setLineHeight(value.toDouble());
        // Line height is compared within 0.01, not exactly; the read value is printed if it falls
        // outside.
        QVERIFY2(qAbs(f.LineHeight() - value.toDouble()) < 0.01, qPrintable(QString::number(f.LineHeight())));
    }
    // The formatted text is still the selected word.
    QCOMPARE(mSelection->Text(), QStringLiteral("world"));
}

void TestCompanionsInPage::fontColourWithTransparency() {
    // 25 % transparent is 75 % opaque; read back within the two decimals the opacity is written with.
    QColor colour(255, 0, 0);
    // 255 - 0x40 is 191, and 191 / 255 is about 0.749, which is written as 0.75.
    colour.setAlpha(255 - 0x40);
    mSelection->Set(Range(0, 3));
    mFormat->setFontColor(colour);
    const QColor read = mFormat->FontColor();
    QCOMPARE(read.rgb(), colour.rgb());
    // 0.75 × 255 is 191.25, so the alpha read back may land one away from 191.
    QVERIFY2(qAbs(read.alpha() - colour.alpha()) <= 1, qPrintable(QString::number(read.alpha())));
    QVERIFY(contents().contains(QLatin1String("rgba(255, 0, 0, 0.75)")));
}

void TestCompanionsInPage::noticeBox() {
    ZiziruduEditorAlert* alert = mPage->Alert();
    // The message holds an apostrophe, quotes, a backslash and a newline. The notice's text must
    // keep them, with the newline read back as a carriage return.
    alert->Show(QStringLiteral("It's \"done\"\\\nnext"));
    // The box shows and hides through its CSS display value, which is polled until it changes.
    QVERIFY(WebTest::waitUntil([&] { return ask(QStringLiteral("$('.se-notice').css('display')")) == "block"; }));
    QCOMPARE(ask(QStringLiteral("$('.se-notice span').text()")).toString(), QStringLiteral("It's \"done\"\\\rnext"));
    alert->Hide();
    QVERIFY(WebTest::waitUntil([&] { return ask(QStringLiteral("$('.se-notice').css('display')")) == "none"; }));
}

void TestCompanionsInPage::undoAndRedoMoveTheContent() {
    ZiziruduEditorHistory* history = mPage->History();
    setContents(QStringLiteral("<p>one</p>"));
    // After a reset neither stack has a step, whatever came before.
    history->Reset();
    QCOMPARE(history->CanUndo(), false);
    QCOMPARE(history->CanRedo(), false);

    // Each setContents after the reset counts as one undo step.
    setContents(QStringLiteral("<p>two</p>"));
    setContents(QStringLiteral("<p>three</p>"));
    QCOMPARE(history->CanUndo(), true);
    QCOMPARE(history->CanRedo(), false);

    history->Undo();
    QCOMPARE(contents(), QStringLiteral("<p>two</p>"));
    QCOMPARE(history->CanUndo(), true);
    QCOMPARE(history->CanRedo(), true);
    history->Undo();
    QCOMPARE(contents(), QStringLiteral("<p>one</p>"));
    QCOMPARE(history->CanUndo(), false);
    QCOMPARE(history->CanRedo(), true);
    history->Redo();
    QCOMPARE(contents(), QStringLiteral("<p>two</p>"));
    history->Redo();
    QCOMPARE(contents(), QStringLiteral("<p>three</p>"));
    QCOMPARE(history->CanRedo(), false);

    history->Reset();
    QCOMPARE(history->CanUndo(), false);
    // Undo with nothing to undo leaves the content as it is.
    history->Undo();
    QCOMPARE(contents(), QStringLiteral("<p>three</p>"));
}

void TestCompanionsInPage::inlineExportGivesStylesAndLeavesTheArea() {
    setContents(QStringLiteral("<h1>Title</h1><pre style=\"color: red;\">code</pre><p>a <span>plain</span></p>"));
    const QString before = areaHTML();
    // HTMLInline must return styled markup without leaving its work in the page. The area must be
    // unchanged, and no element with the sun-editor-inline class may remain.
    const QString inlined = ZiziruduEditorExport::HTMLInline(*mPage);
    QCOMPARE(areaHTML(), before);
    QCOMPARE(ask(QStringLiteral("document.querySelectorAll('.sun-editor-inline').length")).toInt(), 0);

    // Parse the answer in the page to read each element's inline declarations.
    const auto style = [&](const QString& selector, const QString& property) {
        return ask(QStringLiteral("var d = document.createElement('div'); d.innerHTML = '") +
                   ZiziruduDesktopControl::EscapeString(inlined) + QStringLiteral("'; d.querySelector('") + selector +
                   QStringLiteral("').style.getPropertyValue('") + property + QStringLiteral("')"))
            .toString();
    };
    // Each element in the answer carries the values of the rules that match it, written as its own
    // declarations.
    QCOMPARE(style(QStringLiteral("h1"), QStringLiteral("font-size")), QStringLiteral("2em"));
    QCOMPARE(style(QStringLiteral("h1"), QStringLiteral("font-weight")), QStringLiteral("bold"));
    QCOMPARE(style(QStringLiteral("pre"), QStringLiteral("font-family")), QStringLiteral("monospace"));
    // The element's own declaration wins over the rule's (#666).
    QCOMPARE(style(QStringLiteral("pre"), QStringLiteral("color")), QStringLiteral("red"));
    QCOMPARE(style(QStringLiteral("p"), QStringLiteral("margin-bottom")), QStringLiteral("10px"));
    // Even a bare span gets the declarations of the rules that match it.
    QCOMPARE(style(QStringLiteral("span"), QStringLiteral("display")), QStringLiteral("inline"));
    QVERIFY(inlined.contains(QLatin1String(">Title</h1>")));
}

void TestCompanionsInPage::dirtyStateTurnsOnWithAnEditAndOffAfterAReset() {
    ZiziruduEditorState* state = mPage->State();
    state->Reset();
    QCOMPARE(state->IsDirty(), false);
    setContents(QStringLiteral("<p>changed</p>"));
    QCOMPARE(state->IsDirty(), true);
    // Taken from the editor's clock before the reset, so the reset's recorded time must be at or
    // after it.
    const qint64 before = qint64(mPage->Microseconds());
    QSignalSpy saves(mPage.get(), &ZiziruduEditor::SaveButtonPressed);
    // Reports are cleared so the count below holds only those sent after this point.
    mPage->reports.clear();
    state->Reset();
    QVERIFY(state->lastReset >= before);
    QCOMPARE(state->IsDirty(), false);
    // The reset is not a press of the save button; the library's own save command still is, and is the only one
    // once the mark reported after it is handled. A save reported within 10 ms of the reset is taken for the reset's
    // own: the command comes once the editor's clock is past that.
    QVERIFY(WebTest::waitUntil([&] { return mPage->Microseconds() - double(state->lastReset) > 10000.0; }));
    const WebTest::PageMark saved = WebTest::pageMark();
    ask(QStringLiteral("editor.core.actionCall('save'); ") + saved.script + QStringLiteral(" true"));
    QVERIFY(WebTest::markHandled(mPage.get(), saved));
    // Exactly one save signal, from the command, and none from the reset.
    QCOMPARE(saves.size(), 1);
    // Nor does the page report one for the reset, which the editor could tell from a press only by its time.
    QCOMPARE(mPage->reports.count(QStringLiteral("onSave")), 1);
    // Typing is an edit too; the library records it a moment later.
    mSelection->Set(Range(0, 0));
    // execCommand types at the caret as a user would, without going through setContents.
    ask(QStringLiteral("document.execCommand('insertText', false, 'typed'); true"));
    QVERIFY(WebTest::waitUntil([&] { return state->IsDirty(); }));
}

void TestCompanionsInPage::standalonePage() {
    // Content with an accented letter and an entity, next to the custom CSS, a font tag and a
    // style class.
    setContents(QStringLiteral("<p>Caf\u00e9 &amp; <strong>bold</strong></p>"));
    mPage->setCustomCSS(QStringLiteral("p { margin: 0 }"));
    mPage->Fonts()->Add(QStringLiteral("Lobster"), QStringLiteral("<link rel='stylesheet' href='lobster.css'>"));
    mPage->Styles()->Add(std::make_shared<ZiziruduEditorStyle>(ZiziruduEditorStyle::Types::Text, QStringLiteral("red"),
                                                               QStringLiteral("Red"), QStringLiteral("color: red")));
    const QString page = ZiziruduEditorExport::ToPage(*mPage, QStringLiteral("<Menu> & more"), true,
                                                      QStringLiteral("h1 { color: blue }"));
    // The expected page has the title with < and > encoded but & left as is, then the font's tag,
    // then in the style element the content style sheet, the custom CSS, the extra CSS and the
    // style class. The content follows, with é as &eacute;.
    QCOMPARE(page, QStringLiteral("<!DOCTYPE html><html>  <head>    <title> &lt;Menu&gt; & more</title>"
                                  "<link rel='stylesheet' href='lobster.css'>    <style>") +
                       ZiziruduEditorExport::Stylesheet() +
                       QStringLiteral("p { margin: 0 }h1 { color: blue }.__se__red{color: red}    </style>  </head>"
                                      "  <body>    <div class='sun-editor-editable'><p>Caf&eacute; &amp; "
                                      "<strong>bold</strong></p>    </div>  </body></html>"));
    // The page is shared with later tests, so its custom CSS is cleared again.
    mPage->setCustomCSS(QString());
}

void TestCompanionsInPage::standalonePageBeforeThePageIsReady() {
    // An editor that is never shown, so its page never reaches ready.
    ZiziruduEditor fresh;
    // With false for the style sheet and nothing set, every slot of the page is empty.
    QCOMPARE(ZiziruduEditorExport::ToPage(fresh, QStringLiteral("T"), false, QString()),
             QStringLiteral("<!DOCTYPE html><html>  <head>    <title> T</title>    <style>    </style>  </head>  <body>"
                            "    <div class='sun-editor-editable'>    </div>  </body></html>"));
    // HTML set on the unshown editor is still what ToPage writes, with ü encoded as &uuml;.
    fresh.setHTML(QStringLiteral("<p>cached \u00fc</p>"));
    QVERIFY(ZiziruduEditorExport::ToPage(fresh, QStringLiteral("T"), false, QString())
                .contains(QLatin1String("<div class='sun-editor-editable'><p>cached &uuml;</p>    </div>")));
}

LUMIVRA_TEST_MAIN(TestCompanionsInPage)
#include "tst_ziziruduEditorCompanions_page.moc"
