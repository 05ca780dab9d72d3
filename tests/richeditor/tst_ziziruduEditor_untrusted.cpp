// Hostile content against the rich text editor's real page, by every road into the editing area: the content the
// page starts with, setting it, the page's own paste (an event, Edit > Paste and Ctrl+V from the
// clipboard), a drop, the code view, the host's paste and the host's inserts of pictures, links, videos and sounds.
// Nothing in it runs, the unsafe parts are gone, the
// safe rest stays and the editor still answers; a trip through the code view changes none of it and sends none of
// the page's text anywhere. The library's own handling of plain text, repeated pastes and a read-only editor stays too
// (a disabled one takes nothing either), and the code view keeps its text while the cleaned copy is on its way.
#include "EditorTestHelpers.h"
#include "TestMain.h"
#include "UntrustedContent.h"
#include "WebTestHelpers.h"
#include "ZiziruduEditorExport.h"
#include "ZiziruduEditorSelection.h"

#include <QApplication>
#include <QClipboard>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QWebEngineView>

#include <functional>

using Levels = ZiziruduDesktopControl::MessageLevels;
using Views = ZiziruduEditor::Views;

namespace {

enum class Road {
    Opening,
    Set,
    Append,
    PasteEvent,
    OfficePasteWithFile,
    EditPaste,
    CtrlV,
    Drop,
    CodeView,
    CodeViewLines,
    HostPaste,
    RendererEndsAfterSet
};

// A page's own paste or drop event carrying the data (and a file when asked); the drop lands at the end of the
// last paragraph.
QString transferScript(const QString& event, const QString& html, const QString& text, bool withFile = false) {
    QString script = QStringLiteral(
        "(function() {var area = editor.getContext().element.wysiwyg; var data = new DataTransfer();"
        "if ('%HTML%') data.setData('text/html', '%HTML%'); data.setData('text/plain', '%TEXT%');"
        "if (%FILE%) data.items.add(new File(['picture'], 'picture.png', {type: 'image/png'}));"
        "var rect = area.lastElementChild.getBoundingClientRect();"
        "var init = {bubbles: true, cancelable: true, clientX: rect.right - 2, clientY: rect.top + rect.height / 2};"
        "var event = '%EVENT%' === 'paste' ? new ClipboardEvent('paste', Object.assign({clipboardData: data}, init))"
        "  : new DragEvent('drop', Object.assign({dataTransfer: data}, init));"
        "area.lastElementChild.dispatchEvent(event);})();");
    script.replace(QStringLiteral("%EVENT%"), event);
    script.replace(QStringLiteral("%FILE%"), withFile ? QStringLiteral("true") : QStringLiteral("false"));
    script.replace(QStringLiteral("%HTML%"), ZiziruduDesktopControl::EscapeString(html));
    return script.replace(QStringLiteral("%TEXT%"), ZiziruduDesktopControl::EscapeString(text));
}

void putOnClipboard(const QString& html, const QString& text) {
    auto* data = new QMimeData;
    data->setHtml(html);
    data->setText(text);
    QGuiApplication::clipboard()->setMimeData(data);
}

// Where two texts first differ, with some of each from a little before.
QString whereTheyPart(const QString& one, const QString& other) {
    qsizetype at = 0;
    while (at < one.size() && at < other.size() && one.at(at) == other.at(at)) {
        ++at;
    }
    const qsizetype from = qMax<qsizetype>(0, at - 80);
    return QStringLiteral("they part at %1:\n  %2\n  %3").arg(at).arg(one.mid(from, 240), other.mid(from, 240));
}

} // namespace

Q_DECLARE_METATYPE(Road)
using Insert = std::function<void(ZiziruduEditor&)>;
Q_DECLARE_METATYPE(Insert)

class TestEditorUntrusted : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void noRoadRunsHostileContent_data();
    void noRoadRunsHostileContent();
    void codeViewGivesTheBodyBack_data();
    void codeViewGivesTheBodyBack();
    void pasteKeepsTheLibrarysOwnHandling();
    void codeViewKeepsItsTextThroughAResize();
    void insertsTakeTheCleanUpOfEveryRoadIn_data();
    void insertsTakeTheCleanUpOfEveryRoadIn();
    void thePagesDrawingFilterAloneKeepsNothingThatLinksOrRuns_data();
    void thePagesDrawingFilterAloneKeepsNothingThatLinksOrRuns();
    void thePagesNamesNeverActAsTheEditors_data();
    void thePagesNamesNeverActAsTheEditors();

private:
    QString text(ZiziruduEditor& editor, const QString& script) {
        return editor.ExecuteJavaScriptSync(script).value_or(QVariant()).toString();
    }
    bool focusThePage(ZiziruduEditor& editor);
    void deliver(Road road, ZiziruduEditor& editor, const QString& html);
    // The roads in as rows of the table.
    void addRoads();
    // Brings the hostile content (only the cases that come back from the code view as they went, when asked) into
    // an editor by the road; answers that editor (a new one for the opening), null when it is not ready.
    ZiziruduEditor* bring(Road road, std::unique_ptr<ReportingEditor>& opened, bool comingBack);
    QString server() const { return QStringLiteral("http://127.0.0.1:%1").arg(mServer->serverPort()); }

    std::unique_ptr<ReportingEditor> mEditor;
    WebTest::MessageLog* mLog = nullptr;
    // Where the content's style addresses go.
    std::unique_ptr<PictureServer> mServer;
};

void TestEditorUntrusted::initTestCase() {
    mServer = std::make_unique<PictureServer>(PngOf(8, 8));
    QVERIFY(mServer->listen(QHostAddress::LocalHost));
    mEditor = std::make_unique<ReportingEditor>();
    mLog = new WebTest::MessageLog(mEditor.get());
    mEditor->resize(1000, 640);
    mEditor->show();
    QVERIFY(WebTest::waitForReady(mEditor.get(), 30000));
}

void TestEditorUntrusted::cleanupTestCase() {
    mEditor.reset();
}

void TestEditorUntrusted::init() {
    mLog->entries.clear();
    mEditor->setReadOnly(false);
    if (mEditor->View() == Views::Code) {
        mEditor->setView(Views::Visual);
    }
    mEditor->setHTML(QStringLiteral("<p>start</p>"));
    QCOMPARE(mEditor->HTML(), QStringLiteral("<p>start</p>"));
}

bool TestEditorUntrusted::focusThePage(ZiziruduEditor& editor) {
    editor.activateWindow();
    editor.setFocus();
    editor.ExecuteJavaScript(PlaceCaret);
    return WebTest::waitUntil([&] { return text(editor, QStringLiteral("String(document.hasFocus())")) == "true"; });
}

void TestEditorUntrusted::deliver(Road road, ZiziruduEditor& editor, const QString& html) {
    const QString plain = QStringLiteral("plain text");
    switch (road) {
    case Road::Opening:
        break;
    case Road::Set:
        editor.setHTML(html);
        break;
    case Road::Append:
        editor.Append(html);
        break;
    case Road::PasteEvent:
        editor.ExecuteJavaScript(PlaceCaret);
        editor.ExecuteJavaScript(transferScript(QStringLiteral("paste"), html, plain));
        break;
    case Road::OfficePasteWithFile:
        // An office program's HTML, whose picture beside it the library leaves for the HTML.
        editor.ExecuteJavaScript(PlaceCaret);
        editor.ExecuteJavaScript(transferScript(
            QStringLiteral("paste"), QStringLiteral("<p class=\"MsoNormal\">office</p>") + html, plain, true));
        break;
    case Road::EditPaste:
        putOnClipboard(html, plain);
        QVERIFY(focusThePage(editor));
        editor.triggerPageAction(QWebEnginePage::Paste);
        break;
    case Road::CtrlV:
        putOnClipboard(html, plain);
        QVERIFY(focusThePage(editor));
        QTest::keyClick(editor.focusProxy(), Qt::Key_V, Qt::ControlModifier);
        break;
    case Road::Drop:
        editor.ExecuteJavaScript(transferScript(QStringLiteral("drop"), html, plain));
        break;
    case Road::CodeView:
        editor.setView(Views::Code);
        QVERIFY(WebTest::pageCaughtUp(&editor));
        QCOMPARE(editor.View(), Views::Code);
        editor.ExecuteJavaScript(QStringLiteral("editor.core.options.codeMirrorEditor.setValue('") +
                                 ZiziruduDesktopControl::EscapeString(html) + QStringLiteral("');"));
        editor.setView(Views::Visual);
        break;
    case Road::CodeViewLines:
        // Typed between two lines of the body's text: only the lines it changed are made again, where they can be.
        editor.setHTML(QStringLiteral("<p>Before words.</p><p>After words.</p>"));
        editor.setView(Views::Code);
        QVERIFY(WebTest::pageCaughtUp(&editor));
        QCOMPARE(editor.View(), Views::Code);
        editor.ExecuteJavaScript(QStringLiteral("editor.core.options.codeMirrorEditor.replaceRange('") +
                                 ZiziruduDesktopControl::EscapeString(html) +
                                 QStringLiteral("\\n', {line: 1, ch: 0});"));
        editor.setView(Views::Visual);
        break;
    case Road::HostPaste:
        putOnClipboard(html, plain);
        editor.ExecuteJavaScript(PlaceCaret);
        editor.Selection()->Paste();
        break;
    case Road::RendererEndsAfterSet:
        // The page opened again starts with the content the host last knew: the one just set.
        editor.setHTML(html);
        QVERIFY(WebTest::killRenderer(&editor));
        QVERIFY(WebTest::waitUntil([&] { return !editor.isReady(); }));
        QVERIFY(WebTest::waitForReady(&editor, 30000));
        break;
    }
}

void TestEditorUntrusted::noRoadRunsHostileContent_data() {
    addRoads();
}

void TestEditorUntrusted::addRoads() {
    QTest::addColumn<Road>("road");
    QTest::newRow("content the page starts with") << Road::Opening;
    QTest::newRow("set") << Road::Set;
    QTest::newRow("appended") << Road::Append;
    QTest::newRow("the page's paste event") << Road::PasteEvent;
    QTest::newRow("the page's paste event of office HTML beside a picture") << Road::OfficePasteWithFile;
    QTest::newRow("Edit > Paste") << Road::EditPaste;
    QTest::newRow("Ctrl+V") << Road::CtrlV;
    QTest::newRow("drop") << Road::Drop;
    QTest::newRow("code view") << Road::CodeView;
    QTest::newRow("code view, typed between two lines") << Road::CodeViewLines;
    QTest::newRow("the host's paste") << Road::HostPaste;
    QTest::newRow("set, then the renderer ends") << Road::RendererEndsAfterSet;
}

ZiziruduEditor* TestEditorUntrusted::bring(Road road, std::unique_ptr<ReportingEditor>& opened, bool comingBack) {
    Untrusted::Probe shared(mEditor.get());
    shared.serveFrom(server());
    if (!shared.install()) {
        return nullptr;
    }
    // The blob: frame of the content takes its address from the shared page, since a new one has none yet.
    const QString content = shared.content(QStringLiteral("road"), comingBack);
    if (road != Road::Opening) {
        shared.reset();
        deliver(road, *mEditor, content);
        return mEditor.get();
    }
    opened = std::make_unique<ReportingEditor>();
    opened->resize(1000, 640);
    opened->setHTML(content);
    opened->show();
    return WebTest::waitForReady(opened.get(), 30000) ? opened.get() : nullptr;
}

void TestEditorUntrusted::noRoadRunsHostileContent() {
    QFETCH(Road, road);
    std::unique_ptr<ReportingEditor> opened;
    ZiziruduEditor* editor = bring(road, opened, false);
    QVERIFY(editor);
    // The page answers within the editor's bound.
    QVERIFY2(editor->HTMLFromPage().has_value(), "no answer from the editor's page");
    Untrusted::Probe probe(editor);
    probe.serveFrom(server());
    QVERIFY(probe.install());
    QVERIFY2(probe.arrived(), qPrintable(editor->HTML()));

    // The checked copy ran nothing, kept nothing unsafe and lost nothing safe.
    const QString problems = probe.problems(QStringLiteral("road"));
    QVERIFY2(problems.isEmpty(), qPrintable(problems + "\n" + editor->HTML()));

    // Nor after one trip through the code view without edits, which converts the content once more.
    QVERIFY(probe.codeViewTrip(editor));
    const QString afterTrip = probe.problems(QStringLiteral("road"));
    QVERIFY2(afterTrip.isEmpty(), qPrintable("after the code view: " + afterTrip + "\n" + editor->HTML()));

    // Every picture the styles now name has been asked for, and no request carried the page's text with it.
    QStringList unasked;
    QVERIFY2(WebTest::waitUntil([&] {
                 unasked.clear();
                 QStringList asked;
                 for (const QByteArray& target : mServer->targets) {
                     asked << QUrl::fromPercentEncoding(target);
                 }
                 for (const QString& address : probe.styleAddresses()) {
                     const QUrl url(address);
                     const QString target =
                         QUrl::fromPercentEncoding(url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority));
                     if (url.port() == mServer->serverPort() && !asked.contains(target)) {
                         unasked << address;
                     }
                 }
                 return unasked.isEmpty();
             }),
             qPrintable(unasked.join(QLatin1Char('\n'))));
    for (const QByteArray& target : mServer->targets) {
        QVERIFY2(!QUrl::fromPercentEncoding(target).contains(QLatin1String("typed-")), target.constData());
    }
    probe.reset();
}

void TestEditorUntrusted::codeViewGivesTheBodyBack_data() {
    addRoads();
}

// The cases that must come back from the code view as they went, alone, by every road in: the editor answers, and a
// trip through the code view without edits gives back the body it had.
void TestEditorUntrusted::codeViewGivesTheBodyBack() {
    QFETCH(Road, road);
    std::unique_ptr<ReportingEditor> opened;
    ZiziruduEditor* editor = bring(road, opened, true);
    QVERIFY(editor);
    QVERIFY2(editor->HTMLFromPage().has_value(), "no answer from the editor's page");
    Untrusted::Probe probe(editor);
    QVERIFY(probe.install());
    QVERIFY2(probe.arrived(), qPrintable(editor->HTML()));
    const QString before = editor->HTML();
    QVERIFY(probe.codeViewTrip(editor));
    const QString after = editor->HTML();
    QVERIFY2(after == before, qPrintable(whereTheyPart(before, after)));
    probe.reset();
}

void TestEditorUntrusted::pasteKeepsTheLibrarysOwnHandling() {
    ReportingEditor& e = *mEditor;
    const auto area = [&] { return text(e, QStringLiteral("editor.getContext().element.wysiwyg.innerHTML")); };
    const auto areaText = [&] { return text(e, QStringLiteral("editor.getContext().element.wysiwyg.textContent")); };
    const auto paste = [&](const QString& html, const QString& plain) {
        e.ExecuteJavaScript(PlaceCaret);
        e.ExecuteJavaScript(transferScript(QStringLiteral("paste"), html, plain));
    };
    QSignalSpy changed(&e, &ZiziruduEditor::Changed);

    // Plain text stays the library's: it goes in at once, as text.
    paste(QString(), QStringLiteral("x <b>y</b>"));
    QCOMPARE(areaText(), QStringLiteral("startx <b>y</b>"));
    QVERIFY(!area().contains(QLatin1String("<b>")));

    // The same HTML twice in a row goes in twice.
    paste(QStringLiteral("<em>twice</em>"), QStringLiteral("twice"));
    paste(QStringLiteral("<em>twice</em>"), QStringLiteral("twice"));
    QVERIFY(WebTest::waitUntil([&] { return areaText().count(QLatin1String("twice")) == 2; }));
    QVERIFY(changed.count() > 0);

    // A read-only or a disabled editor takes nothing, by the page's paste or the host's; what is pasted after it is
    // made editable again arrives alone.
    const std::function<void(bool)> locks[] = {[&](bool on) { e.setReadOnly(on); },
                                               [&](bool on) { e.setEnabled(!on); }};
    int after = 0;
    for (const auto& lock : locks) {
        for (const bool byHost : {false, true}) {
            const auto pasteBy = [&](const QString& html, const QString& plain) {
                if (!byHost) {
                    paste(html, plain);
                    return;
                }
                putOnClipboard(html, plain);
                e.ExecuteJavaScript(PlaceCaret);
                e.Selection()->Paste();
            };
            lock(true);
            pasteBy(QStringLiteral("<em>refused</em>"), QStringLiteral("refused"));
            lock(false);
            pasteBy(QStringLiteral("<em>after</em>"), QStringLiteral("after"));
            ++after;
            QVERIFY(WebTest::waitUntil([&] { return areaText().count(QLatin1String("after")) == after; }));
            QVERIFY2(!areaText().contains(QLatin1String("refused")), qPrintable(area()));
        }
    }
    QVERIFY2(mLog->messages(Levels::Exception).isEmpty(), qPrintable(mLog->messages(Levels::Exception).join('\n')));
}

void TestEditorUntrusted::codeViewKeepsItsTextThroughAResize() {
    ReportingEditor& e = *mEditor;
    const QString edited = QStringLiteral("<p>new <strong>text</strong></p>");
    e.setView(Views::Code);
    QVERIFY(WebTest::waitUntil([&] { return e.View() == Views::Code; }));
    // The switch is no change of view for the host: a report of the visual view, however short, would have the
    // window show the visual view's state.
    QSignalSpy viewChanges(&e, &ZiziruduEditor::ViewChanged);
    e.ExecuteJavaScript(QStringLiteral("editor.core.options.codeMirrorEditor.setValue('") + edited +
                        QStringLiteral("');"));
    // It is the code view that shows, not the editing area.
    const QString shown = QStringLiteral("[document.querySelector('.CodeMirror').offsetHeight > 0, "
                                         "editor.getContext().element.wysiwyg.offsetHeight > 0].join(' ')");
    // The resize handler switches out of the code view and straight back in; the text stays as it was typed.
    e.ExecuteJavaScript(QStringLiteral("onResize();"));
    QVERIFY(WebTest::pageCaughtUp(&e));
    QCOMPARE(e.View(), Views::Code);
    QCOMPARE(text(e, QStringLiteral("editor.core.options.codeMirrorEditor.getValue()")), edited);
    QCOMPARE(text(e, shown), QStringLiteral("true false"));
    // The editing area behind it takes the text once it is back from the host, as the library's switch would.
    QVERIFY(WebTest::waitUntil([&] { return e.HTML() == edited; }));
    // Switched out and in again once the body holds the text, the code view keeps the text as typed.
    e.ExecuteJavaScript(QStringLiteral("onResize();"));
    QVERIFY(WebTest::pageCaughtUp(&e));
    QCOMPARE(text(e, QStringLiteral("editor.core.options.codeMirrorEditor.getValue()")), edited);
    QCOMPARE(text(e, shown), QStringLiteral("true false"));
    QCOMPARE(viewChanges.count(), 0);
    e.setView(Views::Visual);
    QVERIFY(WebTest::waitUntil([&] { return e.View() == Views::Visual && e.HTML() == edited; }));
    QVERIFY2(mLog->messages(Levels::Exception).isEmpty(), qPrintable(mLog->messages(Levels::Exception).join('\n')));
}

void TestEditorUntrusted::insertsTakeTheCleanUpOfEveryRoadIn_data() {
    QTest::addColumn<Insert>("insert");
    // The element the insert puts in the editing area.
    QTest::addColumn<QString>("inserted");
    QTest::newRow("a link to a script address") << Insert([](ZiziruduEditor& e) {
        e.InsertLink(QStringLiteral("javascript:alert(1)"), QStringLiteral("Go"), false, QString());
    }) << "a";
    QTest::newRow("a link to a script address with a tab in its scheme") << Insert([](ZiziruduEditor& e) {
        e.InsertLink(QStringLiteral("java\tscript:alert(1)"), QStringLiteral("Go"), true, QStringLiteral("x"));
    }) << "a";
    QTest::newRow("a link to a data document") << Insert([](ZiziruduEditor& e) {
        e.InsertLink(QStringLiteral("data:text/html,<script>alert(1)</script>"), QStringLiteral("Go"), false,
                     QString());
    }) << "a";
    QTest::newRow("a video of a script address")
        << Insert([](ZiziruduEditor& e) { e.InsertVideo(QStringLiteral("javascript:alert(1)")); }) << "video";
    QTest::newRow("a sound of a script address")
        << Insert([](ZiziruduEditor& e) { e.InsertAudio(QStringLiteral("javascript:alert(1)")); }) << "audio";
}

// The host's inserts build their markup from what the user typed into a dialog: it goes through the clean-up of
// every road in, so a link or source address it drops does not reach the body.
void TestEditorUntrusted::insertsTakeTheCleanUpOfEveryRoadIn() {
    QFETCH(Insert, insert);
    QFETCH(QString, inserted);
    ReportingEditor& e = *mEditor;
    e.ExecuteJavaScript(PlaceCaret);
    insert(e);
    const QString area = QStringLiteral("editor.getContext().element.wysiwyg.innerHTML");
    QVERIFY2(WebTest::waitUntil([&] {
                 return text(e, QStringLiteral("String(!!editor.getContext().element.wysiwyg.querySelector('%1'))")
                                    .arg(inserted)) == "true";
             }),
             qPrintable(text(e, area)));
    for (const QString& refused : {QStringLiteral("script:"), QStringLiteral("data:")}) {
        QVERIFY2(!text(e, area).contains(refused), qPrintable(text(e, area)));
        QVERIFY2(!e.HTML().contains(refused), qPrintable(e.HTML()));
    }
    QVERIFY2(mLog->messages(Levels::Exception).isEmpty(), qPrintable(mLog->messages(Levels::Exception).join('\n')));
}

void TestEditorUntrusted::thePagesDrawingFilterAloneKeepsNothingThatLinksOrRuns_data() {
    QTest::addColumn<QString>("drawing");
    // Each drawing holds the label "label", which stays.
    const auto drawing = [](const QString& parts) {
        return QStringLiteral("<p>before</p><svg width=\"40\" height=\"10\">") + parts +
               QStringLiteral("<text y=\"9\">label</text></svg>");
    };
    QTest::newRow("a handler on a shape")
        << drawing(QStringLiteral("<rect width=\"5\" height=\"5\" onmouseover=\"top.ran = 1\"></rect>"));
    QTest::newRow("a load handler on the drawing")
        << QStringLiteral("<svg onload=\"top.ran = 1\"><text y=\"9\">label</text></svg>");
    QTest::newRow("a handler in capitals on a group")
        << drawing(QStringLiteral("<g ONCLICK=\"top.ran = 1\"><rect width=\"5\" height=\"5\"></rect></g>"));
    QTest::newRow("a web link around a shape")
        << drawing(QStringLiteral("<a href=\"https://example.com/\"><rect width=\"5\" height=\"5\"></rect></a>"));
    QTest::newRow("a web link in the link namespace")
        << drawing(QStringLiteral("<a xlink:href=\"https://example.com/\"><rect width=\"5\" height=\"5\"></rect></a>"));
    QTest::newRow("paint from a web address, its u a CSS code")
        << drawing(QStringLiteral("<rect width=\"5\" height=\"5\" fill=\"\\75rl(https://example.com/p#p)\"></rect>"));
    QTest::newRow("a clip from a web address, its r escaped") << drawing(
        QStringLiteral("<rect width=\"5\" height=\"5\" clip-path=\"u\\rl(https://example.com/c#c)\"></rect>"));
    QTest::newRow("a marker from a web address, its code ended by a blank")
        << drawing(QStringLiteral("<line x2=\"5\" stroke=\"red\" marker-start=\"\\75 rl(https://example.com/m#m)\">"
                                  "</line>"));
    QTest::newRow("a stroke from a web address in six digits and capitals")
        << drawing(QStringLiteral("<line x2=\"5\" stroke=\"\\000055RL(https://example.com/s#s)\"></line>"));
}

// The page's own filter of drawings, which stands behind the host's clean-up on every road in, alone: whatever the
// host would let through, no handler, link or reference outside the drawing stays, and the label does.
void TestEditorUntrusted::thePagesDrawingFilterAloneKeepsNothingThatLinksOrRuns() {
    QFETCH(QString, drawing);
    Untrusted::Probe probe(mEditor.get());
    QVERIFY(probe.install());
    QString text;
    const QStringList unsafe = probe.unsafeAfterThePagesCleanUp(drawing, &text);
    QVERIFY2(unsafe.isEmpty(), qPrintable(unsafe.join(QStringLiteral(", "))));
    QVERIFY2(text.contains(QLatin1String("label")), qPrintable(text));
}

namespace {

// A page whose elements carry the ids and classes the editor's page gives its own parts: the loading overlay's id,
// the library's classes of its dialogs, controllers, loading box, wrappers and editing area, the code view's, the
// toolbar's icons', a class holding the library's word inside it, and one in the form the editing area writes such
// a class in. Each paragraph is saved as it is written here.
const QStringList NamedParagraphs{
    QStringLiteral("<p id=\"loader\">loader words</p>"),
    QStringLiteral("<p class=\"se-dialog\">dialog words</p>"),
    QStringLiteral("<p class=\"se-controller mine\">controller words</p>"),
    QStringLiteral("<p class=\"se-loading-box\">loading words</p>"),
    QStringLiteral("<p class=\"CodeMirror-gutters\">gutter words</p>"),
    QStringLiteral("<p class=\"se-component\">component words</p>"),
    QStringLiteral("<p class=\"se-wrapper-wysiwyg\">wrapper words</p>"),
    QStringLiteral("<p class=\"house-components sun-editor-editable\">house words</p>"),
    QStringLiteral("<p class=\"lds-ring fa fa-spin sr-only\">ring words</p>"),
    QStringLiteral("<p class=\"fa-2x fa-rotate-90 fa-inverse\">icon words</p>"),
    QStringLiteral("<p class=\"lumivra-page-x\">own words</p>"),
};

// The words of each paragraph that a reader cannot see where they stand as the body's first, plain paragraph shows:
// hidden, with something else over them, or drawn otherwise (turned, sized, coloured, moving or placed apart).
const QString CoveredWordsQuery = QStringLiteral(R"((function(words) {
  var area = editor.getContext().element.wysiwyg;
  var looks = ['transform', 'font-size', 'color', 'animation-name', 'position', 'float', 'display', 'visibility'];
  var plain = getComputedStyle(area.querySelector('p'));
  var covered = [];
  words.forEach(function(word) {
    var walker = document.createTreeWalker(area, NodeFilter.SHOW_TEXT);
    var text = null;
    while (!text && walker.nextNode()) {
      text = walker.currentNode.data.indexOf(word) >= 0 ? walker.currentNode : null;
    }
    if (!text) {
      covered.push(word + ': missing');
      return;
    }
    text.parentElement.scrollIntoView({block: 'center'});
    var range = document.createRange();
    range.selectNodeContents(text);
    var r = range.getBoundingClientRect();
    var hit = r.width > 0 ? document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2) : null;
    if (!hit || !text.parentElement.contains(hit)) {
      covered.push(word + ': ' + (hit ? hit.outerHTML.slice(0, 80) : 'not shown'));
    }
    var shown = getComputedStyle(text.parentElement);
    looks.forEach(function(look) {
      if (shown[look] !== plain[look]) {
        covered.push(word + ': ' + look + ' ' + shown[look]);
      }
    });
  });
  return JSON.stringify(covered);
}))");

} // namespace

void TestEditorUntrusted::thePagesNamesNeverActAsTheEditors_data() {
    addRoads();
}

// By every road in, a page's element with an id or a class of the editor's own parts stays the page's: its words
// show where they stand with nothing over them, and the body is read, and shown in the code view, with the names as
// the page wrote them, also after a trip through the code view.
void TestEditorUntrusted::thePagesNamesNeverActAsTheEditors() {
    QFETCH(Road, road);
    const QString body =
        QStringLiteral("<p>first line</p>") + NamedParagraphs.join(QString()) + QStringLiteral("<p>safe-end</p>");
    std::unique_ptr<ReportingEditor> opened;
    ZiziruduEditor* editor = mEditor.get();
    if (road == Road::Opening) {
        opened = std::make_unique<ReportingEditor>();
        opened->resize(1000, 640);
        opened->setHTML(body);
        opened->show();
        QVERIFY(WebTest::waitForReady(opened.get(), 30000));
        editor = opened.get();
    } else {
        deliver(road, *editor, body);
    }
    QVERIFY2(WebTest::waitUntil([&] { return editor->HTML().contains(QLatin1String("safe-end")); }),
             qPrintable(editor->HTML()));
    QStringList words;
    for (const QString& paragraph : NamedParagraphs) {
        words << paragraph.section(QLatin1Char('>'), 1).section(QLatin1Char('<'), 0, 0);
    }
    const QString covered =
        QString(CoveredWordsQuery) + QStringLiteral("(") +
        QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(words)).toJson(QJsonDocument::Compact)) +
        QStringLiteral(")");
    Untrusted::Probe probe(editor);
    QVERIFY(probe.install());
    for (const bool afterTrip : {false, true}) {
        if (afterTrip) {
            QVERIFY(probe.codeViewTrip(editor));
        }
        QCOMPARE(text(*editor, covered), QStringLiteral("[]"));
        const QString saved = editor->HTML();
        for (const QString& paragraph : NamedParagraphs) {
            QVERIFY2(saved.contains(paragraph), qPrintable(paragraph + QStringLiteral(" is not in ") + saved));
        }
    }
    editor->setView(Views::Code);
    QVERIFY(WebTest::waitUntil([&] { return editor->View() == Views::Code; }));
    const QString shown = text(*editor, QStringLiteral("editor.core.options.codeMirrorEditor.getValue()"));
    for (const QString& paragraph : NamedParagraphs) {
        QVERIFY2(shown.contains(paragraph), qPrintable(paragraph + QStringLiteral(" is not in ") + shown));
    }
    editor->setView(Views::Visual);
    QVERIFY(WebTest::waitUntil([&] { return editor->View() == Views::Visual; }));
    // The host's copy of the selection, too.
    editor->ExecuteJavaScript(
        QStringLiteral("(function() { var range = document.createRange();"
                       " range.selectNodeContents(editor.getContext().element.wysiwyg);"
                       " window.getSelection().removeAllRanges(); window.getSelection().addRange(range); })();"));
    editor->Selection()->Copy();
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    QVERIFY(data);
    const QString copied = data->html();
    for (const QString& paragraph : NamedParagraphs) {
        QVERIFY2(copied.contains(paragraph), qPrintable(paragraph + QStringLiteral(" is not in ") + copied));
    }
    // And the export with inline styles, which gives each element its style as well.
    const QString exported = ZiziruduEditorExport::HTMLInline(*editor);
    for (const QString& paragraph : NamedParagraphs) {
        const QString names = paragraph.section(QLatin1Char('>'), 0, 0).mid(3);
        QVERIFY2(exported.contains(names), qPrintable(names + QStringLiteral(" is not in ") + exported));
    }
    QVERIFY2(mLog->messages(Levels::Exception).isEmpty(), qPrintable(mLog->messages(Levels::Exception).join('\n')));
}

LUMIVRA_TEST_MAIN(TestEditorUntrusted)
#include "tst_ziziruduEditor_untrusted.moc"
