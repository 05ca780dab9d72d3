// The rich text editor's road for large bodies, against its real page: a body written and read in pieces arrives
// and comes back exactly, the page's kept serialisation follows every change of the editing area, the body a
// replacement left is told from an edit, and a paste of many lines or paragraphs (a real paste from the clipboard)
// lands where the library places it, as one undo step.
#include "EditorTestHelpers.h"
#include "TestMain.h"
#include "WebTestHelpers.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonArray>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QWebEnginePage>

using Levels = ZiziruduDesktopControl::MessageLevels;

namespace {

// A body of paragraphs, each holding the text once.
QString paragraphs(const QString& text, int count) {
    QString body;
    for (int i = 0; i < count; ++i) {
        body += QStringLiteral("<p>") + text + QStringLiteral("</p>");
    }
    return body;
}

// An editor that also keeps the selection reports its page sends.
class SelectionRecordingEditor : public ReportingEditor {
public:
    QList<QJsonArray> selectionReports;

protected:
    void onExecuteEvent(const QString& name, const QJsonValue& content) override {
        if (name == QLatin1String("onSelChange")) {
            selectionReports.append(content.toArray());
        }
        ReportingEditor::onExecuteEvent(name, content);
    }
};

} // namespace

class TestEditorLargeBodies : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void bodyTravelsInPieces_data();
    void bodyTravelsInPieces();
    void keptSerialisationFollowsEveryChange_data();
    void keptSerialisationFollowsEveryChange();
    void aBodySetIsWrittenAsTheLibraryWritesIt_data();
    void aBodySetIsWrittenAsTheLibraryWritesIt();
    void replacementIsToldFromAnEdit();
    void pastedLinesLandAtTheCaret_data();
    void pastedLinesLandAtTheCaret();
    void pastedParagraphsLandAsTheLibraryPlacesThem_data();
    void pastedParagraphsLandAsTheLibraryPlacesThem();
    void aLongPasteIsOneUndoStep();
    void selectionReportsCountTheTextKeptBetweenChanges();
    void codeViewLeftAfterAnEditGivesTheTextBackAtTenMegabytes();

private:
    QVariant ask(const QString& script) { return mEditor->ExecuteJavaScriptSync(script).value_or(QVariant()); }
    QString text(const QString& script) { return ask(script).toString(); }
    QStringList exceptions() const { return mLog->messages(Levels::Exception); }
    QString textBeforeCaret() {
        return text(QStringLiteral("(function() { var caret = window.getSelection().getRangeAt(0); var before = "
                                   "document.createRange(); before.selectNodeContents(editor.getContext().element."
                                   "wysiwyg); before.setEnd(caret.startContainer, caret.startOffset); return "
                                   "before.toString(); })()"));
    }
    // Sets the body and puts the selection at the given places: a path of child indexes from the editing area and
    // an offset, the end the same way (none for a caret).
    void place(const QString& html, const QString& start, int startOffset, const QString& end = QString(),
               int endOffset = 0);
    // Pastes what the clipboard holds as a user would, and waits until the body changed.
    void paste(QMimeData* data);
    std::optional<bool> replacementKept();

    // The start the page reports for a caret in the paragraph's text.
    qint64 reportedStart(int paragraph, int offset);

    std::unique_ptr<SelectionRecordingEditor> mEditor;
    WebTest::MessageLog* mLog = nullptr;
};

void TestEditorLargeBodies::initTestCase() {
    mEditor = std::make_unique<SelectionRecordingEditor>();
    mLog = new WebTest::MessageLog(mEditor.get());
    mEditor->resize(1000, 640);
    mEditor->show();
    QVERIFY(WebTest::waitForReady(mEditor.get(), 30000));
    QCOMPARE(text(QStringLiteral("typeof editorContent")), QStringLiteral("object"));
}

void TestEditorLargeBodies::init() {
    mEditor->setPieceLength(qsizetype(1) << 19);
    mLog->entries.clear();
}

void TestEditorLargeBodies::bodyTravelsInPieces_data() {
    QTest::addColumn<QString>("html");
    QTest::addColumn<int>("pieceLength");
    const QString emoji = QString::fromUtf8("😀");
    QTest::newRow("short body in one answer") << QStringLiteral("<p>short</p>") << 1000;
    QTest::newRow("letters outside ASCII") << paragraphs(QString::fromUtf8("Größe Ελληνικά 日本語 ✓"), 40) << 7;
    // Odd lengths put piece boundaries between the two halves of the pairs, writing and reading.
    QTest::newRow("surrogate pairs across boundaries") << paragraphs(emoji.repeated(9) + QStringLiteral("a"), 30) << 5;
    QTest::newRow("surrogate pairs, pieces of two") << paragraphs(emoji.repeated(4), 10) << 2;
    QTest::newRow("line and paragraph separators")
        << paragraphs(QString::fromUtf8("a\u2028b\u2029c \u0085 d"), 50) << 11;
    QTest::newRow("quotes and backslashes")
        << paragraphs(QStringLiteral("It's \"quoted\", a back\\slash, \\' and \\\\ &amp; &lt;tag&gt;"), 40) << 13;
}

void TestEditorLargeBodies::bodyTravelsInPieces() {
    QFETCH(QString, html);
    QFETCH(int, pieceLength);
    mEditor->setPieceLength(pieceLength);
    mEditor->setHTML(html);
    // The library's own single read sees what the pieces built; the read in pieces gives exactly the same.
    QCOMPARE(mEditor->HTMLFromPage(), std::optional<QString>(html));
    QCOMPARE(mEditor->ReadHTML(), std::optional<QString>(html));
    QCOMPARE(text(QStringLiteral("$('#loader').css('display')")), QStringLiteral("none"));
    QVERIFY2(exceptions().isEmpty(), qPrintable(exceptions().join('\n')));
}

void TestEditorLargeBodies::keptSerialisationFollowsEveryChange_data() {
    QTest::addColumn<QString>("change");
    QTest::newRow("typing") << QStringLiteral(
        "editor.core.focus(); document.execCommand('insertText', false, 'typed');");
    QTest::newRow("text of a nested node")
        << QStringLiteral("editor.getContext().element.wysiwyg.querySelector('strong').firstChild.data += 'z';");
    QTest::newRow("attribute of a nested element")
        << QStringLiteral("editor.getContext().element.wysiwyg.querySelector('strong').setAttribute('title', 'x');");
    // The editing area's own attributes are no part of the body; those of the elements in it are.
    QTest::newRow("attribute of a line") << QStringLiteral(
        "editor.getContext().element.wysiwyg.firstElementChild.setAttribute('title', 'x');");
    QTest::newRow("element removed") << QStringLiteral(
        "editor.getContext().element.wysiwyg.lastElementChild.remove();");
    QTest::newRow("element added") << QStringLiteral(
        "editor.getContext().element.wysiwyg.insertAdjacentHTML('beforeend', '<h2>added</h2>');");
    QTest::newRow("undo") << QStringLiteral("editor.core.history.undo();");
}

void TestEditorLargeBodies::keptSerialisationFollowsEveryChange() {
    QFETCH(QString, change);
    mEditor->setHTML(QStringLiteral("<p>first</p><p>a <strong>bold</strong> word</p><p>last</p>"));
    QCOMPARE(mEditor->HTML(), QStringLiteral("<p>first</p><p>a <strong>bold</strong> word</p><p>last</p>"));
    // Kept, then the change, then in the same script the library's serialisation against a fresh one.
    const QString fresh =
        QStringLiteral("(function() { var copy = document.createElement('div'); "
                       "copy.innerHTML = editor.getContext().element.wysiwyg.innerHTML; return copy.innerHTML; })()");
    const QVariantList answer =
        ask(QStringLiteral("editor.getContents(true); ") + change + QStringLiteral(" [editor.getContents(true), ") +
            fresh + QStringLiteral(", editor.getContents(true) === editor.core.getContents(true)];"))
            .toList();
    QCOMPARE(answer.size(), 3);
    QCOMPARE(answer.at(0).toString(), answer.at(1).toString());
    QVERIFY(answer.at(2).toBool());
    QVERIFY(answer.at(0).toString() != QStringLiteral("<p>first</p><p>a <strong>bold</strong> word</p><p>last</p>"));
    QCOMPARE(mEditor->HTMLFromPage(), std::optional<QString>(answer.at(0).toString()));
}

void TestEditorLargeBodies::aBodySetIsWrittenAsTheLibraryWritesIt_data() {
    QTest::addColumn<QString>("html");
    QTest::addColumn<bool>("byCodeView");
    QTest::newRow("lines, links and a table")
        << QStringLiteral("<h2 id=\"a\">Title</h2><p>a <a href=\"#a\">link</a> &amp; <code>x &lt; y</code></p>"
                          "<table><tbody><tr><td><div>cell</div></td></tr></tbody></table><pre>one\ntwo</pre>")
        << false;
    // The library takes its editing attribute off a caption as it writes the body.
    QTest::newRow("a caption the library edits")
        << QStringLiteral("<p>before</p><div class=\"se-component se-image-container __se__float-none\"><figure>"
                          "<img src=\"a.png\"><figcaption contenteditable=\"true\">words</figcaption></figure></div>"
                          "<p>after</p>")
        << false;
    QTest::newRow("a caption the library edits, without a picture")
        << QStringLiteral("<p>before</p><div class=\"se-component\"><figure><figcaption contenteditable=\"true\">"
                          "words</figcaption></figure></div><p>after</p>")
        << false;
    // A carriage return the text names in a preformatted block is a line end once the editing area reads it, so the
    // area writes the body otherwise than the text it was read from.
    QTest::newRow("a named carriage return in a preformatted block")
        << QStringLiteral("<pre>one&#13;two</pre><p>after</p>") << false;
    QTest::newRow("the same body made from the code view's text")
        << QStringLiteral(
               "<p>before</p><div class=\"se-component se-image-container __se__float-none\"><figure><img "
               "src=\"a.png\">"
               "<figcaption contenteditable=\"true\">words</figcaption></figure></div><pre>one&#13;two</pre><h2 "
               "id=\"a\">Title</h2><p><a href=\"#a\">link</a></p>")
        << true;
}

// What the page keeps as the body is what the library's own writing gives, after each road that sets a body.
void TestEditorLargeBodies::aBodySetIsWrittenAsTheLibraryWritesIt() {
    QFETCH(QString, html);
    QFETCH(bool, byCodeView);
    mEditor->setHTML(html);
    if (byCodeView) {
        mEditor->setHTML(QStringLiteral("<p>other</p>"));
        QCOMPARE(mEditor->HTML(), QStringLiteral("<p>other</p>"));
        mEditor->setView(ZiziruduEditor::Views::Code);
        QVERIFY(
            WebTest::waitUntil([this] { return ask(QStringLiteral("editor.core._variable.isCodeView")).toBool(); }));
        ask(QStringLiteral("editor.core.options.codeMirrorEditor.setValue('") +
            ZiziruduDesktopControl::EscapeString(html) + QStringLiteral("'); true"));
        mEditor->setView(ZiziruduEditor::Views::Visual);
        QVERIFY(WebTest::waitUntil([this] {
            return text(QStringLiteral("editor.getContext().element.wysiwyg.textContent"))
                .contains(QStringLiteral("Title"));
        }));
    }
    // The library's writing: the editing area's text read again in a division of its own, without the caption's
    // editing attribute.
    const QVariantList answer =
        ask(QStringLiteral("(function() { var area = editor.getContext().element.wysiwyg; "
                           "var copy = document.createElement('div'); copy.innerHTML = area.innerHTML; "
                           "copy.querySelectorAll('figcaption').forEach(function(caption) { "
                           "caption.removeAttribute('contenteditable'); }); "
                           "return [editor.getContents(true), copy.innerHTML, "
                           "!!area.querySelector('figcaption[contenteditable]')]; })()"))
            .toList();
    QCOMPARE(answer.size(), 3);
    QCOMPARE(answer.at(0).toString(), answer.at(1).toString());
    // The caption in the editing area is one the library edits.
    QCOMPARE(answer.at(2).toBool(), html.contains(QStringLiteral("figcaption")));
    QVERIFY2(exceptions().isEmpty(), qPrintable(exceptions().join('\n')));
}

std::optional<bool> TestEditorLargeBodies::replacementKept() {
    std::optional<std::optional<bool>> answer;
    mEditor->AskReplacementKept([&answer](std::optional<bool> kept) { answer = kept; });
    if (!WebTest::waitUntil([&answer] { return answer.has_value(); })) {
        return std::nullopt;
    }
    return *answer;
}

void TestEditorLargeBodies::replacementIsToldFromAnEdit() {
    mEditor->setPieceLength(16);
    mEditor->setHTML(paragraphs(QStringLiteral("replaced body"), 8));
    mEditor->NoteReplacement();
    QCOMPARE(replacementKept(), std::optional<bool>(true));
    // A change that is taken back leaves the body the replacement left.
    mEditor->ExecuteJavaScript(QStringLiteral("var p = editor.getContext().element.wysiwyg.firstChild; "
                                              "p.setAttribute('title', 'x'); p.removeAttribute('title');"));
    QCOMPARE(replacementKept(), std::optional<bool>(true));
    mEditor->ExecuteJavaScript(
        QStringLiteral("editor.core.focus(); document.execCommand('insertText', false, 'edit');"));
    QCOMPARE(replacementKept(), std::optional<bool>(false));
    mEditor->setHTML(QStringLiteral("<p>next</p>"));
    mEditor->NoteReplacement();
    QCOMPARE(replacementKept(), std::optional<bool>(true));
}

void TestEditorLargeBodies::place(const QString& html, const QString& start, int startOffset, const QString& end,
                                  int endOffset) {
    mEditor->setHTML(html);
    mEditor->activateWindow();
    mEditor->SetFocus();
    QVERIFY(ask(QStringLiteral("(function() { var area = editor.getContext().element.wysiwyg; area.focus(); "
                               "var find = function(path) { var node = area; path.forEach(function(i) { "
                               "node = node.childNodes[i]; }); return node; }; "
                               "var range = document.createRange(); range.setStart(find([%1]), %2); ")
                    .arg(start)
                    .arg(startOffset) +
                (end.isNull() ? QStringLiteral("range.collapse(true); ")
                              : QStringLiteral("range.setEnd(find([%1]), %2); ").arg(end).arg(endOffset)) +
                QStringLiteral("var selection = window.getSelection(); selection.removeAllRanges(); "
                               "selection.addRange(range); editor.core._editorRange(); return true; })();"))
                .toBool());
    // The content's own change report goes by first, and a mark after it: the paste's report, coming right after
    // the content's, would be taken for a repeat of it and dropped.
    QVERIFY(WebTest::pageCaughtUp(mEditor.get()));
}

void TestEditorLargeBodies::paste(QMimeData* data) {
    const QString before = mEditor->HTML();
    QGuiApplication::clipboard()->setMimeData(data);
    QTest::keyClick(mEditor->focusProxy(), Qt::Key_V, Qt::ControlModifier);
    QVERIFY(WebTest::waitUntil([this, &before] { return mEditor->HTML() != before; }, 20000));
}

void TestEditorLargeBodies::pastedLinesLandAtTheCaret_data() {
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("startOffset");
    QTest::addColumn<QString>("end");
    QTest::addColumn<int>("endOffset");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("expected");
    QTest::newRow("at the end of a paragraph") << "<p>Hello world</p>"
                                               << "0, 0" << 11 << QString() << 0 << "A\nB\nC"
                                               << "<p>Hello worldA<br>B<br>C</p>";
    // The library joins the text after the caret to the first line; it stays after the last one.
    QTest::newRow("in the middle of a word") << "<p>Hello world</p>"
                                             << "0, 0" << 6 << QString() << 0 << "A\nB\nC"
                                             << "<p>Hello A<br>B<br>Cworld</p>";
    QTest::newRow("into an empty paragraph") << "<p><br></p>"
                                             << "0" << 0 << QString() << 0 << "A\nB\nC"
                                             << "<p>A<br>B<br>C<br></p>";
    QTest::newRow("over a selection") << "<p>Hello world!</p>"
                                      << "0, 0" << 6 << "0, 0" << 11 << "A\nB\nC"
                                      << "<p>Hello A<br>B<br>C!</p>";
    QTest::newRow("inside bold text") << "<p>a<strong>bold</strong>b</p>"
                                      << "0, 1, 0" << 2 << QString() << 0 << "A\nB"
                                      << "<p>a<strong>boA<br>Bld</strong>b</p>";
    QTest::newRow("markup characters stay text") << "<p>x</p>"
                                                 << "0, 0" << 1 << QString() << 0 << "<b>&amp;</b>\n\"q\" <i>"
                                                 << "<p>x&lt;b&gt;&amp;amp;&lt;/b&gt;<br>\"q\" &lt;i&gt;</p>";
    QTest::newRow("empty lines") << "<p>x</p>"
                                 << "0, 0" << 1 << QString() << 0 << "A\n\nB"
                                 << "<p>xA<br><br>B</p>";
    QTest::newRow("breaks at both ends") << "<p>x</p>"
                                         << "0, 0" << 1 << QString() << 0 << "\nA\n"
                                         << "<p>x<br>A<br></p>";
}

void TestEditorLargeBodies::pastedLinesLandAtTheCaret() {
    QFETCH(QString, html);
    QFETCH(QString, start);
    QFETCH(int, startOffset);
    QFETCH(QString, end);
    QFETCH(int, endOffset);
    QFETCH(QString, pasted);
    QFETCH(QString, expected);
    place(html, start, startOffset, end, endOffset);
    QSignalSpy changed(mEditor.get(), &ZiziruduEditor::Changed);
    const int step = ask(QStringLiteral("editor.core.history.getCurrentIndex()")).toInt();
    auto* data = new QMimeData;
    data->setText(pasted);
    paste(data);
    QCOMPARE(mEditor->HTML(), expected);
    QVERIFY(changed.count() > 0 || changed.wait(5000));
    QCOMPARE(ask(QStringLiteral("editor.core.history.getCurrentIndex()")).toInt(), step + 1);
    // One undo step takes the whole paste back.
    mEditor->ExecuteJavaScript(QStringLiteral("editor.core.history.undo();"));
    QTRY_COMPARE(mEditor->HTML(), html);
    QVERIFY2(exceptions().isEmpty(), qPrintable(exceptions().join('\n')));
}

void TestEditorLargeBodies::pastedParagraphsLandAsTheLibraryPlacesThem_data() {
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("startOffset");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("beforeCaret"); // the body's text before the caret: the user types on after the paste
    const QString three = QStringLiteral("<p>One</p><p>Two</p><p>Three</p>");
    QTest::newRow("in the middle of a paragraph")
        << "<p>Hello world</p>"
        << "0, 0" << 6 << three << "<p>Hello </p><p>One</p><p>Two</p><p>Three</p><p>world</p>"
        << "Hello OneTwoThree";
    QTest::newRow("at the end") << "<p>Hello</p>"
                                << "0, 0" << 5 << three << "<p>Hello</p><p>One</p><p>Two</p><p>Three</p>"
                                << "HelloOneTwoThree";
    QTest::newRow("at the end, before an empty line of the body's own")
        << "<p>Hello</p><p><br></p>"
        << "0, 0" << 5 << three << "<p>Hello</p><p>One</p><p>Two</p><p>Three</p><p><br></p>"
        << "HelloOneTwoThree";
    QTest::newRow("a list among them, at the end") << "<p>Hello</p>"
                                                   << "0, 0" << 5 << "<p>One</p><ul><li>Two</li></ul><p>Three</p>"
                                                   << "<p>Hello</p><p>One</p><ul><li>Two</li></ul><p>Three</p>"
                                                   << "HelloOneTwoThree";
    QTest::newRow("at the start") << "<p>Hello</p>"
                                  << "0, 0" << 0 << three << "<p>One</p><p>Two</p><p>Three</p><p>Hello</p>"
                                  << "OneTwoThree";
    // The library drops the empty lines among what it places, and the empty line it was placed in.
    QTest::newRow("into an empty paragraph, empty lines dropped")
        << "<p><br></p>"
        << "0" << 0 << "<p>One</p><p><br></p><p>Two</p><p><br></p><h2>Three</h2>"
        << "<p>One</p><p>Two</p><h2>Three</h2>"
        << "OneTwoThree";
    // Not paragraphs only: the library places each block in turn.
    QTest::newRow("a list and a last line with markup")
        << "<p><br></p>"
        << "0" << 0 << "<p>One</p><ul><li>Two</li></ul><p>Three <strong>bold</strong></p>"
        << "<p>One</p><ul><li>Two</li></ul><p>Three <strong>bold</strong></p>"
        << "OneTwoThree bold";
}

void TestEditorLargeBodies::pastedParagraphsLandAsTheLibraryPlacesThem() {
    QFETCH(QString, html);
    QFETCH(QString, start);
    QFETCH(int, startOffset);
    QFETCH(QString, pasted);
    QFETCH(QString, expected);
    QFETCH(QString, beforeCaret);
    place(html, start, startOffset);
    auto* data = new QMimeData;
    data->setHtml(pasted);
    data->setText(QStringLiteral("plain"));
    paste(data);
    QCOMPARE(mEditor->HTML(), expected);
    QCOMPARE(textBeforeCaret(), beforeCaret);
    mEditor->ExecuteJavaScript(QStringLiteral("editor.core.history.undo();"));
    QTRY_COMPARE(mEditor->HTML(), html);
    QVERIFY2(exceptions().isEmpty(), qPrintable(exceptions().join('\n')));
}

void TestEditorLargeBodies::aLongPasteIsOneUndoStep() {
    place(QStringLiteral("<p>Start: </p>"), QStringLiteral("0, 0"), 7);
    QString pasted;
    for (int i = 0; i < 3000; ++i) {
        pasted += QStringLiteral("Line %1 with a < b & c\n").arg(i);
    }
    pasted += QStringLiteral("the end");
    auto* data = new QMimeData;
    data->setText(pasted);
    paste(data);
    const QString body = mEditor->HTML();
    QCOMPARE(body.count(QStringLiteral("<br>")), 3000);
    QVERIFY(body.startsWith(QStringLiteral("<p>Start: Line 0 with a &lt; b &amp; c<br>Line 1 ")));
    QVERIFY(body.endsWith(QStringLiteral("<br>the end</p>")));
    mEditor->ExecuteJavaScript(QStringLiteral("editor.core.history.undo();"));
    QTRY_COMPARE(mEditor->HTML(), QStringLiteral("<p>Start: </p>"));
}

qint64 TestEditorLargeBodies::reportedStart(int paragraph, int offset) {
    mEditor->selectionReports.clear();
    mEditor->ExecuteJavaScript(QStringLiteral("(function() { var text = $('.sun-editor-editable p')[%1].firstChild; "
                                              "document.getSelection().setBaseAndExtent(text, %2, text, %2); })();")
                                   .arg(paragraph)
                                   .arg(offset));
    if (!WebTest::waitUntil([this] { return !mEditor->selectionReports.isEmpty(); })) {
        return -1;
    }
    return qint64(mEditor->selectionReports.last().at(0).toDouble());
}

void TestEditorLargeBodies::selectionReportsCountTheTextKeptBetweenChanges() {
    mEditor->setHTML(QStringLiteral("<p>Hello world</p><p>Second</p>"));
    QCOMPARE(mEditor->HTML(), QStringLiteral("<p>Hello world</p><p>Second</p>"));
    // A caret below the area's children counts the text of all of them, then its own offset.
    QCOMPARE(reportedStart(1, 1), qint64(1 + 11 + 6));
    QCOMPARE(reportedStart(1, 2), qint64(2 + 11 + 6));
    mEditor->ExecuteJavaScript(QStringLiteral("$('.sun-editor-editable p')[0].firstChild.data += 'xyz';"));
    QCOMPARE(reportedStart(1, 1), qint64(1 + 14 + 6));
    // A comment among the area's children counts with its text.
    mEditor->ExecuteJavaScript(QStringLiteral("var area = editor.getContext().element.wysiwyg; "
                                              "area.insertBefore(document.createComment('note'), area.firstChild);"));
    QCOMPARE(reportedStart(1, 2), qint64(2 + 4 + 14 + 6));
}

// A body of ten megabytes as documentation generators write one, a line end and a word typed at the end of the code
// view's text: leaving the code view gives back the body made from that text.
void TestEditorLargeBodies::codeViewLeftAfterAnEditGivesTheTextBackAtTenMegabytes() {
    const QString section = QStringLiteral(
        "<h3 id=\"part%1\">Part %1: <code>call_%1()</code></h3>\n"
        "<pre>if (call(&quot;%1&quot;) &gt; 0) {\n    fail();\n}</pre>\n"
        "<ol><li><p>Give <var>x</var> a <strong>value</strong>.</p></li><li>See <a href=\"#part%1\">above</a>"
        "</li><li><em>Then</em> <kbd>Enter</kbd></li></ol>\n"
        "<p>Each <a class=\"internal\" href=\"#grid%1\"><span class=\"ref\">grid</span></a> names a "
        "<em>kind</em> of <strong>call</strong>; <a href=\"https://example.org/%1\" title=\"the &quot;site&quot;\">"
        "the site</a> says why, with <code>x &lt; y</code> &amp; more.</p>\n"
        "<table id=\"grid%1\"><thead><tr><th>Kind</th><th>Use</th></tr></thead><tbody><tr><td><code>k</code></td>"
        "<td>The <em>usual</em> one</td></tr><tr><td><code>m</code></td><td><a href=\"#part%1\">Up</a></td></tr>"
        "</tbody></table>\n"
        "<blockquote><p>Mind the <em>order</em>.</p></blockquote>\n");
    QString html;
    for (int i = 0; html.size() < 10 * 1024 * 1024; ++i) {
        html += section.arg(i);
    }
    html += QStringLiteral("<p>the last line</p>");
    QSignalSpy ended(mEditor->page(), &QWebEnginePage::renderProcessTerminated);
    // The page takes tens of seconds over each step on a busy machine: every question waits for its answer.
    mEditor->setSyncTimeout(300000);
    mEditor->setHTML(html);
    const QString body = mEditor->HTML();
    QVERIFY(body.endsWith(QStringLiteral("<p>the last line</p>")));
    const auto codeViewText = [this] {
        return text(QStringLiteral("editor.core._variable.isCodeView ? "
                                   "editor.core.options.codeMirrorEditor.getValue().slice(-40) : ''"));
    };
    const auto lastLineShown = [this] {
        return text(QStringLiteral("(function() { var area = editor.getContext().element.wysiwyg; return "
                                   "!editor.core._variable.isCodeView && area.style.contentVisibility !== 'hidden' && "
                                   "area.lastElementChild ? area.lastElementChild.textContent : ''; })()"));
    };
    mEditor->setView(ZiziruduEditor::Views::Code);
    QVERIFY(WebTest::waitUntil(
        [&] { return codeViewText().contains(QStringLiteral("the last line")) || !ended.isEmpty(); }, 300000));
    QVERIFY2(ended.isEmpty(), "the page process ended");
    mEditor->activateWindow();
    QTest::keyClick(mEditor->focusProxy(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(mEditor->focusProxy(), Qt::Key_Return);
    QTest::keyClicks(mEditor->focusProxy(), QStringLiteral("hoTyped"));
    QVERIFY(WebTest::waitUntil([&] { return codeViewText().endsWith(QStringLiteral("\nhoTyped")); }, 300000));
    mEditor->setView(ZiziruduEditor::Views::Visual);
    QVERIFY(
        WebTest::waitUntil([&] { return lastLineShown() == QLatin1String("hoTyped") || !ended.isEmpty(); }, 300000));
    // The body from before, the text's conversion and the body made from it are not all held at once: the page
    // process keeps within what it may map, and the body shown is the one made from the text.
    QVERIFY2(ended.isEmpty(), "the page process ended on the way back");
    QCOMPARE(mEditor->HTML(), body + QStringLiteral("<p>hoTyped</p>"));
    QVERIFY2(exceptions().isEmpty(), qPrintable(exceptions().join('\n')));
}

LUMIVRA_TEST_MAIN(TestEditorLargeBodies)
#include "tst_ziziruduEditor_largeBodies.moc"
