// The rich text editor against its real page, offscreen: readiness, content in and out, the page's messages
// through the real hooks, settings, inserts, view, zoom, languages and appearance, and screenshots for review.
#include "EditorTestHelpers.h"
#include "WebTestHelpers.h"
#include "ZiziruduEditorFonts.h"
#include "ZiziruduEditorState.h"
#include "ZiziruduEditorToolbar.h"
#include "ZiziruduEditorToolbarButton.h"
#include "ZiziruduEditorToolbarMenu.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPalette>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using Languages = ZiziruduEditor::Languages;
using Views = ZiziruduEditor::Views;
using Icons = ZiziruduEditorToolbarItem::Icons;
using Levels = ZiziruduDesktopControl::MessageLevels;

namespace {

// Content in the library's own form, with what a script literal has to carry: quotes, backslashes, markup, entities
// and letters outside ASCII.
const QString Canonical = QString::fromUtf8(
    "<h1>It's \"quoted\"</h1><p>back\\slash \\\\ \\' \\\" Größe Ελληνικά 日本語 ✓ 😀 &lt;tag&gt; &amp; "
    "&nbsp;</p><p><strong>bold</strong><a href=\"https://example.com/?a=1&amp;b='2'\">link</a></p>");

// Only the window and text roles are set, dark backgrounds with light text.
// appearanceTogglesWithoutReload sets this as the application palette and then waits for the
// page's body to take the dark-mode class.
QPalette darkPalette() {
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(30, 30, 30));
    palette.setColor(QPalette::WindowText, QColor(240, 240, 240));
    palette.setColor(QPalette::Base, QColor(20, 20, 20));
    palette.setColor(QPalette::Text, QColor(240, 240, 240));
    return palette;
}

// Resolves the name against the test executable's folder rather than the working directory, so the
// screenshots land next to the binary wherever the test is started from.
QString screenshotPath(const QString& name) {
    return QDir(QCoreApplication::applicationDirPath()).filePath(name);
}

} // namespace

// Most tests share one editor, built and shown once in initTestCase with a custom button and menu
// in its toolbar. Tests that need a fresh page build their own editor and leave the shared one as
// it was. The shared editor carries state from test to test, so tests that change its settings set
// them back before they return. init clears the message log before each test function and data
// row, so each exception check sees only that test's messages.
class TestEditorPage : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void pageStartsFromTheStoredSettings();
    void openingHandlerPreparesTheNewPage();
    void htmlSetAfterSetUpReachesThePageAtReadiness();
    void htmlRoundTripsWhenReady_data();
    void htmlRoundTripsWhenReady();
    void typingRaisesChanged();
    void viewTogglesRaiseViewChanged();
    void viewChangesWaitForNoAnswer();
    void customButtonAndMenuRaiseTheirEvents();
    void selectionAndSaveReports();
    void bodyFocusFocusesTheEditingArea();
    void settingsChangeThePage();
    void insertsReachThePageIntact();
    void zoomScalesTheEditingArea();
    void everyLanguageLoads_data();
    void everyLanguageLoads();
    void appearanceTogglesWithoutReload();
    // Shows editors of its own, then gives the window's activation back to the shared one.
    void selectionReportsWhateverTheDefaultFace_data();
    void selectionReportsWhateverTheDefaultFace();

private:
    // Yields an invalid QVariant when the synchronous call has no answer, so text() gives an empty
    // string and the comparison fails, rather than the test stopping on an empty optional.
    QVariant ask(const QString& script) { return mEditor->ExecuteJavaScriptSync(script).value_or(QVariant()); }
    QString text(const QString& script) { return ask(script).toString(); }
    // Reads only the Exception-level entries of the log built on the shared editor; other levels
    // are left out of every test's final check.
    QStringList exceptions() const { return mLog->messages(Levels::Exception); }
    // The editor as it shows once the page has drawn the element: the grab has the element's own background colour
    // just inside its lower right corner, and nothing in the page is moving. Null when that did not come in time.
    QImage drawn(const QString& selector);

    // Owned here so cleanupTestCase can destroy the page before it restores the palette. The log
    // is created against this editor in initTestCase and is used only while the editor lives.
    std::unique_ptr<ReportingEditor> mEditor;
    WebTest::MessageLog* mLog = nullptr;
    // Kept as shared pointers because the signals hand back the same objects: tests compare the
    // signal's argument to these by pointer. Their IDs are the data-command values that the page's
    // buttons carry.
    std::shared_ptr<ZiziruduEditorToolbarButton> mButton;
    std::shared_ptr<ZiziruduEditorToolbarMenu> mMenu;
};

void TestEditorPage::initTestCase() {
    // A light palette is set before the editor exists, so the page starts in its light appearance,
    // which appearanceTogglesWithoutReload takes as its starting point.
    QApplication::setPalette(QPalette(QColor(240, 240, 240)));
    mEditor = std::make_unique<ReportingEditor>();
    mLog = new WebTest::MessageLog(mEditor.get());
    mEditor->resize(1000, 640);
    mButton = std::make_shared<ZiziruduEditorToolbarButton>(QStringLiteral("Stamp"), Icons::FontClass);
    mButton->setIconValue(QStringLiteral("fas fa-stamp"));
    mMenu = std::make_shared<ZiziruduEditorToolbarMenu>(
        QStringLiteral("Snippets"), Icons::FontClass,
        std::make_shared<QStringList>(QStringList{QStringLiteral("Greeting"), QStringLiteral("It's <b>bold</b>")}));
    mMenu->setIconValue(QStringLiteral("fas fa-paste"));
    // Both entries go into toolbar item 6 before the editor is shown, so the page is built with
    // them already in place and every later test can click them by ID.
    mEditor->Toolbar()->Item(6)->Add(mButton);
    mEditor->Toolbar()->Item(6)->Add(mMenu);

    // All three spies are connected before show(), so no emission during set-up is missed.
    QSignalSpy ready(mEditor.get(), &ZiziruduEditor::Ready);
    QSignalSpy controlReady(mEditor.get(), &ZiziruduDesktopControl::ControlReady);
    QSignalSpy uiReady(mEditor.get(), &ZiziruduDesktopControl::UIReady);
    mEditor->show();
    QVERIFY(ready.wait(30000));
    QVERIFY(mEditor->isReady());
    QCOMPARE(ready.count(), 1);
    // The shared editor reports its readiness through Ready alone. Neither of the base control's
    // readiness signals is raised during set-up.
    QCOMPARE(controlReady.count() + uiReady.count(), 0);
    QCOMPARE(text(QStringLiteral("typeof editor.core")), QStringLiteral("object"));
    QCOMPARE(text(QStringLiteral("typeof CodeMirror")), QStringLiteral("function"));
    // Eighteen packs are loaded. everyLanguageLoads has nineteen languages, and its Ukrainian row
    // falls back to English for that reason.
    QCOMPARE(text(QStringLiteral("Object.keys(SUNEDITOR_LANG).length")).toInt(), 18);
    QVERIFY2(exceptions().isEmpty(), qPrintable(exceptions().join('\n')));

    // The icon font's face is in the page and draws the custom button's icon.
    QVERIFY(WebTest::waitUntil(
        [this] { return ask(QStringLiteral("document.fonts.check('900 16px \"Font Awesome 5 Free\"')")).toBool(); }));
    // The ::before of the button's icon element resolves to the icon face, which shows that the
    // icon value set on mButton reached the page as a font class.
    QCOMPARE(text(QStringLiteral("getComputedStyle(document.querySelector('button[data-command=\"") + mButton->ID +
                  QStringLiteral("\"] i'), '::before').fontFamily")),
             QStringLiteral("\"Font Awesome 5 Free\""));
}

// Restores the same light palette that initTestCase set, whatever an earlier test left as the
// application palette. The editor goes first, so no page reacts to the change.
void TestEditorPage::cleanupTestCase() {
    mEditor.reset();
    QApplication::setPalette(QPalette(QColor(240, 240, 240)));
}

// Runs before every test function and every data row, so exceptions() reports only what happened
// since this point.
void TestEditorPage::init() {
    mLog->entries.clear();
}

// The probe returns the element's right and bottom edges minus 4, the first three integers of its
// computed background colour, and the page's running-animation count. For example, if the toolbar
// ends at (1000, 40) with rgb(34, 34, 34), the probe gives 996, 36, 34, 34, 34, 0. The helper then
// waits until the grab has that colour at (996, 36).
QImage TestEditorPage::drawn(const QString& selector) {
    QImage image;
    const QString probe =
        QStringLiteral("(function() {var e = document.querySelector('%1'); var r = e.getBoundingClientRect();"
                       "var c = getComputedStyle(e).backgroundColor.match(/\\d+/g);"
                       "return [r.right - 4, r.bottom - 4, c[0], c[1], c[2], document.getAnimations().length];})()");
    // The grab happens inside the wait, so the image returned is the very one whose pixel matched,
    // not a later one.
    const bool shown = WebTest::waitUntil([&] {
        const QVariantList answer = ask(probe.arg(selector)).toList();
        // Anything other than six values means the script threw, for example because the selector
        // matched nothing. Any running animation means the page is still moving. Either case
        // retries without grabbing.
        if (answer.size() != 6 || answer.at(5).toInt() != 0) {
            return false;
        }
        image = mEditor->grab().toImage();
        const QPoint at(answer.at(0).toInt(), answer.at(1).toInt());
        const QColor wanted(answer.at(2).toInt(), answer.at(3).toInt(), answer.at(4).toInt());
        // valid() keeps a point outside the grabbed image from being read. A point like that
        // simply counts as not yet drawn.
        return image.valid(at) && image.pixelColor(at) == wanted;
    });
    // A timeout yields a null image, which the callers' isNull checks turn into a failure before
    // anything is saved.
    return shown ? image : QImage();
}

// Everything is set before show(), so each setting has to reach the page through its set-up rather
// than through a live call. The checks after Ready read each one back from the page.
void TestEditorPage::pageStartsFromTheStoredSettings() {
    // A plain editor, as the owner has it: it hears nothing of the base's own events.
    ZiziruduEditor editor;
    editor.setObjectName(QStringLiteral("ZiziruduEditor1"));
    editor.resize(800, 500);
    const QString before = Canonical + QStringLiteral("<p>line one\r\nline two\nline three</p><pre>a\nb\r\nc</pre>");
    editor.setHTML(before);
    editor.setRTL(true);
    editor.setSpellCheck(false);
    editor.setSpellCheckLanguage(QStringLiteral("de_DE"));
    editor.setPadding(24);
    editor.setCustomCSS(QStringLiteral(".sun-editor-editable h1 { color: rgb(1, 2, 3); }"));
    editor.setReadOnly(true);
    editor.setLocale(Languages::German);
    // Disabling and then enabling again leaves the editor enabled: the page must read isDisabled
    // as false, not the first value.
    editor.setEnabled(false);
    editor.setEnabled(true);
    // Before the page exists, HTML() gives back exactly the string that was set, line ends
    // included.
    QCOMPARE(editor.HTML(), before);

    QSignalSpy opening(&editor, &ZiziruduDesktopControl::Opening);
    // The handler sets the default size before the page is built. The page's 14px font size below
    // shows that Opening runs before the page reads its fonts.
    connect(&editor, &ZiziruduDesktopControl::Opening, &editor, [&editor] { editor.Fonts()->setDefaultSize(14); });
    QSignalSpy ready(&editor, &ZiziruduEditor::Ready);
    // A plain editor must raise none of DebugMessage, Resized or ControlReady on its way to Ready.
    QSignalSpy others(&editor, &ZiziruduDesktopControl::DebugMessage);
    QSignalSpy resized(&editor, &ZiziruduDesktopControl::Resized);
    QSignalSpy controlReady(&editor, &ZiziruduDesktopControl::ControlReady);
    editor.show();
    QVERIFY(ready.wait(30000));
    QCOMPARE(opening.count(), 1);
    QCOMPARE(others.count() + resized.count() + controlReady.count(), 0);

    const auto ask = [&editor](const QString& script) {
        return editor.ExecuteJavaScriptSync(script).value_or(QVariant()).toString();
    };
    // Line ends arrive as the white space they stand for, the rest as it was set.
    QCOMPARE(editor.HTML(), Canonical + QStringLiteral("<p>line one line two line three</p><pre>a<br>b<br>c</pre>"));
    // Both the library's option and the editing area's se-rtl class are checked, because each can
    // be set without the other.
    QCOMPARE(ask(QStringLiteral("String(editor.core.options.rtl)")), QStringLiteral("true"));
    QCOMPARE(ask(QStringLiteral("$('.sun-editor-editable').hasClass('se-rtl')")), QStringLiteral("true"));
    QCOMPARE(ask(QStringLiteral("$('.sun-editor-editable').attr('spellcheck')")), QStringLiteral("false"));
    QCOMPARE(ask(QStringLiteral("$('.sun-editor-editable').attr('lang')")), QStringLiteral("de_DE"));
    QCOMPARE(ask(QStringLiteral("$('.sun-editor-editable').css('padding-top')")), QStringLiteral("24px"));
    QCOMPARE(ask(QStringLiteral("$('.sun-editor-editable h1').css('color')")), QStringLiteral("rgb(1, 2, 3)"));
    QCOMPARE(ask(QStringLiteral("String(editor.core.isReadOnly)")), QStringLiteral("true"));
    QCOMPARE(ask(QStringLiteral("String(editor.core.isDisabled)")), QStringLiteral("false"));
    // The German locale arrives as the library's "de" pack.
    QCOMPARE(ask(QStringLiteral("editor.core.lang.code")), QStringLiteral("de"));
    // No default face is set on this editor, and the editing area reads Helvetica.
    QCOMPARE(ask(QStringLiteral("$('.sun-editor-editable').css('font-family')")), QStringLiteral("Helvetica"));
    QCOMPARE(ask(QStringLiteral("$('.sun-editor-editable').css('font-size')")), QStringLiteral("14px"));
    // A freshly shown editor is in the visual view.
    QCOMPARE(editor.View(), Views::Visual);
}

void TestEditorPage::openingHandlerPreparesTheNewPage() {
    // The main window's road: fonts and the first heading from its Opening handler, before the page is ready.
    ZiziruduEditor editor;
    // Fonts and content are set from inside Opening, before the page is ready, and both must
    // survive into the ready page.
    connect(&editor, &ZiziruduDesktopControl::Opening, &editor, [&editor] {
        editor.Fonts()->setDefaultFace(QStringLiteral("Helvetica"));
        editor.Fonts()->setDefaultSize(14);
        editor.Fonts()->setDefaultLineHeight(1.25);
        editor.Insert(QStringLiteral("<h1>Untitled</h1>"));
    });
    QSignalSpy ready(&editor, &ZiziruduEditor::Ready);
    editor.show();
    QVERIFY(ready.wait(30000));
    // The inserted heading is the whole content. An empty editor would otherwise read as the
    // library's empty paragraph, as htmlRoundTripsWhenReady's empty row shows.
    QCOMPARE(editor.HTML(), QStringLiteral("<h1>Untitled</h1>"));
    QCOMPARE(editor.ExecuteJavaScriptSync(QStringLiteral("$('.sun-editor-editable').css('font-size')"))->toString(),
             QStringLiteral("14px"));
}

void TestEditorPage::htmlSetAfterSetUpReachesThePageAtReadiness() {
    // The content changes once the page set-up has read it and before the page is ready.
    class LateContent : public ZiziruduEditor {
    protected:
        // The base builds its script first, so the set-up has already read the early content. The
        // setHTML and Append after it change the content while the page is loading.
        QString SetupJavascriptFramework() override {
            const QString script = ZiziruduEditor::SetupJavascriptFramework();
            setHTML(QStringLiteral("<p>late \"content\"</p>"));
            Append(QStringLiteral("<p>then appended</p>"));
            return script;
        }
    };
    LateContent editor;
    editor.setHTML(QStringLiteral("<p>early</p>"));
    QSignalSpy ready(&editor, &ZiziruduEditor::Ready);
    editor.show();
    QVERIFY(ready.wait(30000));
    // Only the late content plus the appended paragraph arrive. The early content, which the
    // set-up script carried, is replaced.
    QCOMPARE(editor.HTML(), QStringLiteral("<p>late \"content\"</p><p>then appended</p>"));
}

// Each row gives what is set and what the page gives back. Example: "one\r\ntwo\rthree\nfour"
// reads as "one two three four", because each of the three kinds of line end becomes one space,
// and the "\n" between the paragraphs disappears.
void TestEditorPage::htmlRoundTripsWhenReady_data() {
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("read");
    QTest::newRow("quotes, backslashes, letters, markup") << Canonical << Canonical;
    // A null QString reads back as the library's empty paragraph holding a br, not as an empty
    // string.
    QTest::newRow("empty") << QString() << QStringLiteral("<p><br></p>");
    QTest::newRow("line ends in text") << QStringLiteral("<p>one\r\ntwo\rthree\nfour</p>\n<p>five</p>")
                                       << QStringLiteral("<p>one two three four</p><p>five</p>");
    // In a pre block the line end right after the opening tag is dropped, and each later "\r\n" or
    // "\n" becomes a br.
    QTest::newRow("line ends in a preformatted block")
        << QStringLiteral("<pre class=\"x\">\nif (a) {\r\n  b();\n}</pre>")
        << QStringLiteral("<pre class=\"x\">if (a) {<br>  b();<br>}</pre>");
    // The closing script tag and the quote-plus-concatenation text must come back unchanged, so
    // the content stays text inside the page's script.
    QTest::newRow("script end inside text") << QStringLiteral("<p>&lt;/script&gt;' + alert(1) + '</p>")
                                            << QStringLiteral("<p>&lt;/script&gt;' + alert(1) + '</p>");
    // U+2028 and U+2029 end lines in older JavaScript string literals, so these two must reach the
    // page without breaking the script and come back unchanged.
    QTest::newRow("line and paragraph separators")
        << QString::fromUtf8("<p>a\u2028b\u2029c</p>") << QString::fromUtf8("<p>a\u2028b\u2029c</p>");
}

// The editor's HTML() and the page's own answer through HTMLFromPage() must both equal the
// expected text, and the round trip must raise no page exception.
void TestEditorPage::htmlRoundTripsWhenReady() {
    QFETCH(QString, html);
    QFETCH(QString, read);
    mEditor->setHTML(html);
    QCOMPARE(mEditor->HTML(), read);
    QCOMPARE(mEditor->HTMLFromPage(), std::optional<QString>(read));
    QVERIFY2(exceptions().isEmpty(), qPrintable(exceptions().join('\n')));
}

// Both the window and the page have to hold the focus before keys are sent. Otherwise the key
// clicks reach the widget but not the editing area.
void TestEditorPage::typingRaisesChanged() {
    mEditor->setHTML(QStringLiteral("<p>typed</p>"));
    mEditor->activateWindow();
    mEditor->SetFocus();
    // The keys go to the page once it has the focus and its editing area is the element focused.
    QVERIFY(WebTest::waitUntil([&] {
        return text(QStringLiteral("String(document.hasFocus() && "
                                   "document.activeElement.classList.contains('sun-editor-editable'))")) == "true";
    }));
    // The content's own change report goes by first, and a mark after it, so the typing's report is the one heard
    // and is not dropped as a repeat of the content's.
    QVERIFY(WebTest::pageCaughtUp(mEditor.get()));
    // The spy is connected only after pageCaughtUp, so it cannot catch the report that setHTML
    // caused.
    QSignalSpy changed(mEditor.get(), &ZiziruduEditor::Changed);
    QTest::keyClicks(mEditor->focusProxy(), QStringLiteral("abc"));
    QVERIFY(changed.wait(5000));
    // The Changed report can come before the page has the new text, so the content is polled
    // instead of read once.
    QVERIFY2(WebTest::waitUntil([&] { return mEditor->HTML().contains(QStringLiteral("abc")); }),
             qPrintable(mEditor->HTML()));

    // A change made inside the page takes the same road.
    QVERIFY(WebTest::pageCaughtUp(mEditor.get()));
    // The spy is cleared after the page caught up, so only the insert made by the page script
    // counts.
    changed.clear();
    mEditor->ExecuteJavaScript(QStringLiteral("editor.core.focus();document.execCommand('insertText', false, 'xyz');"));
    QVERIFY(changed.wait(5000));
}

// setView(Visual) while the editor is already in the visual view raises nothing, which is why
// exactly one ViewChanged follows the switch to the code view.
void TestEditorPage::viewTogglesRaiseViewChanged() {
    mEditor->setHTML(QStringLiteral("<p>view</p>"));
    QSignalSpy viewChanged(mEditor.get(), &ZiziruduEditor::ViewChanged);
    QCOMPARE(mEditor->View(), Views::Visual);
    mEditor->setView(Views::Visual);
    mEditor->setView(Views::Code);
    QVERIFY(viewChanged.wait(5000));
    QCOMPARE(viewChanged.count(), 1);
    QCOMPARE(mEditor->View(), Views::Code);
    QVERIFY(text(QStringLiteral("$('.CodeMirror').length")).toInt() > 0);
    // The code view's CodeMirror instance holds the content that was set, as markup.
    QVERIFY(text(QStringLiteral("$('.CodeMirror')[0].CodeMirror.getValue()")).contains(QStringLiteral("<p>view</p>")));

    // The library's own code-view button takes the same road back.
    mEditor->ExecuteJavaScript(QStringLiteral("document.querySelector('button[data-command=\"codeView\"]').click();"));
    // The click makes the page switch back by itself, so the second report is awaited by count.
    // The spy already holds the first report.
    QVERIFY(WebTest::waitUntil([&] { return viewChanged.count() == 2; }));
    QCOMPARE(mEditor->View(), Views::Visual);
}

// Asking for the view and changing it hold the window for no answer of the page: a page that answers late, or not at
// all, cannot keep it waiting. A wait for the page would run the calls queued before it. A second request for the view
// shown or asked for already changes nothing.
void TestEditorPage::viewChangesWaitForNoAnswer() {
    // The queued lambda detects a nested event loop: if View() or setView() waited for the page,
    // Qt would run the queued call and queuedRan would turn true.
    mEditor->setHTML(QStringLiteral("<p>view</p>"));
    QVERIFY(WebTest::pageCaughtUp(mEditor.get()));
    QSignalSpy viewChanged(mEditor.get(), &ZiziruduEditor::ViewChanged);
    bool queuedRan = false;
    QMetaObject::invokeMethod(
        this, [&queuedRan] { queuedRan = true; }, Qt::QueuedConnection);
    QCOMPARE(mEditor->View(), Views::Visual);
    // Two identical requests in a row must cause one switch: the count of 1 is checked once the
    // page has caught up.
    mEditor->setView(Views::Code);
    mEditor->setView(Views::Code);
    // The view reads as visual right after the request. The editor's view changes only when the
    // page reports the switch, not at the call.
    QCOMPARE(mEditor->View(), Views::Visual);
    QVERIFY(!queuedRan);
    QVERIFY(WebTest::waitUntil([&] { return mEditor->View() == Views::Code; }));
    QVERIFY(WebTest::pageCaughtUp(mEditor.get()));
    QCOMPARE(viewChanged.count(), 1);
    // The page itself is in the code view, not only the editor's record of it.
    QCOMPARE(text(QStringLiteral("String(editor.core._variable.isCodeView)")), QStringLiteral("true"));

    // The same checks run again for the switch back, with a fresh queued call.
    queuedRan = false;
    QMetaObject::invokeMethod(
        this, [&queuedRan] { queuedRan = true; }, Qt::QueuedConnection);
    mEditor->setView(Views::Visual);
    mEditor->setView(Views::Visual);
    QVERIFY(!queuedRan);
    QVERIFY(WebTest::waitUntil([&] { return mEditor->View() == Views::Visual; }));
    QVERIFY(WebTest::pageCaughtUp(mEditor.get()));
    QCOMPARE(viewChanged.count(), 2);
    QCOMPARE(text(QStringLiteral("String(editor.core._variable.isCodeView)")), QStringLiteral("false"));
}

// Clicks go through page script, so the press travels the page's own road to CustomButtonPressed.
// The signal's argument must be the very button object added in initTestCase.
void TestEditorPage::customButtonAndMenuRaiseTheirEvents() {
    QSignalSpy pressed(mEditor.get(), &ZiziruduEditor::CustomButtonPressed);
    mEditor->ExecuteJavaScript(QStringLiteral("document.querySelector('button[data-command=\"") + mButton->ID +
                               QStringLiteral("\"]').click();"));
    QVERIFY(pressed.wait(5000));
    QCOMPARE(pressed.first().at(0).value<std::shared_ptr<ZiziruduEditorToolbarButton>>(), mButton);

    // The library builds a menu's drop-down when its button is first pressed.
    QSignalSpy selected(mEditor.get(), &ZiziruduEditor::CustomMenuSelected);
    mEditor->ExecuteJavaScript(QStringLiteral("document.querySelector('button[data-command=\"") + mMenu->ID +
                               QStringLiteral("\"]').click();"));
    // The drop-down's layer is found by the se-list- class followed by the menu's ID. The wait for
    // display block covers the library building it on the first press.
    const QString layer = QStringLiteral("document.querySelector('.se-list-") + mMenu->ID + QStringLiteral("')");
    QVERIFY(WebTest::waitUntil([&] { return text(layer + QStringLiteral(".style.display")) == "block"; }));
    // Index 1 is the menu's second entry, so the report must carry "It's <b>bold</b>" with its
    // quote and markup intact.
    mEditor->ExecuteJavaScript(layer + QStringLiteral(".querySelectorAll('button.se-btn-list')[1].click();"));
    QVERIFY(selected.wait(5000));
    QCOMPARE(selected.first().at(0).value<std::shared_ptr<ZiziruduEditorToolbarMenu>>(), mMenu);
    QCOMPARE(selected.first().at(1).toString(), QStringLiteral("It's <b>bold</b>"));
    QVERIFY2(exceptions().isEmpty(), qPrintable(exceptions().join('\n')));
}

// The select template takes the paragraph index and the start and end offsets within its first
// text node. For example, arguments 0, 2, 7 select "llo w" in "Hello world".
void TestEditorPage::selectionAndSaveReports() {
    mEditor->setHTML(QStringLiteral("<p>Hello world</p><p>Second</p>"));
    QSignalSpy selection(mEditor.get(), &ZiziruduEditor::SelectionChanged);
    const QString select = QStringLiteral("(function() {var text = $('.sun-editor-editable p')[%1].firstChild;"
                                          "document.getSelection().setBaseAndExtent(text, %2, text, %3);})();");
    mEditor->ExecuteJavaScript(select.arg(0).arg(2).arg(7));
    QVERIFY(selection.wait(5000));
    // The same selection again is not a change. A mark between the two keeps the second report from being dropped
    // as a repeat before the editor sees it. The page reports a selection once it is idle; a mark it is asked for
    // at the same moment, from the same event, comes after that report.
    QVERIFY(WebTest::pageCaughtUp(mEditor.get()));
    selection.clear();
    // The mark runs from the page's idle callback after the next selectionchange. Once it is
    // handled, any report that the repeated selection would have caused has already arrived.
    const WebTest::PageMark idle = WebTest::pageMark();
    mEditor->ExecuteJavaScript(QStringLiteral("document.addEventListener('selectionchange', function marked() {"
                                              "document.removeEventListener('selectionchange', marked);"
                                              "requestIdleCallback(function() {") +
                               idle.script +
                               QStringLiteral("}, {timeout: 200});});document.getSelection().removeAllRanges();") +
                               select.arg(0).arg(2).arg(7));
    // The repeated selection produced no SelectionChanged.
    QVERIFY(WebTest::markHandled(mEditor.get(), idle));
    QCOMPARE(selection.count(), 0);
    // Offsets count the text of the paragraphs before the selected one.
    mEditor->ExecuteJavaScript(select.arg(1).arg(1).arg(3));
    QVERIFY(selection.wait(5000));
    // For this selection in the shared editor, the font size button shows 10.
    QCOMPARE(text(QStringLiteral("$('button[data-command=\"fontSize\"] .txt').text()")), QStringLiteral("10"));

    // The library's save command reports a press, unless it comes right after the state's reset stamp.
    QSignalSpy save(mEditor.get(), &ZiziruduEditor::SaveButtonPressed);
    mEditor->ExecuteJavaScript(QStringLiteral("editor.core.commandHandler(null, 'save');"));
    QVERIFY(save.wait(5000));
    QVERIFY(WebTest::pageCaughtUp(mEditor.get()));
    // 60 * 1000 * 1000 is added to the editor's Microseconds() value, which puts the reset stamp
    // ahead of the next press, so that save counts as coming right after a reset and raises
    // nothing.
    mEditor->State()->lastReset = qint64(mEditor->Microseconds()) + 60 * 1000 * 1000;
    save.clear();
    const WebTest::PageMark saved = WebTest::pageMark();
    mEditor->ExecuteJavaScript(QStringLiteral("editor.core.commandHandler(null, 'save');") + saved.script);
    QVERIFY(WebTest::markHandled(mEditor.get(), saved));
    QCOMPARE(save.count(), 0);
    // The stamp goes back to 0, so saves on the shared editor are reported again in later tests.
    mEditor->State()->lastReset = 0;
}

// Each face is text that would end a string literal or a script element if it were pasted raw into
// the handler's script.
void TestEditorPage::selectionReportsWhateverTheDefaultFace_data() {
    QTest::addColumn<QString>("face");
    QTest::newRow("quotes and a backslash") << QStringLiteral("O'Brien \"Sans\" \\");
    QTest::newRow("a literal's end and a statement") << QStringLiteral("x'; window.hacked = 1; '");
    QTest::newRow("a script's end") << QStringLiteral("</script><script>window.hacked = 1;</script>");
}

// The editor is built per row, because the face only enters the selection handler as the page is
// set up.
void TestEditorPage::selectionReportsWhateverTheDefaultFace() {
    // The default face and size go into the page's selection handler as it is set up: whatever the face, the handler
    // runs, reports each selection and shows the size, and nothing of the face runs.
    QFETCH(QString, face);
    ReportingEditor editor;
    // The log is made against this editor, so its exceptions are checked separately from the
    // shared one's.
    WebTest::MessageLog* log = new WebTest::MessageLog(&editor);
    editor.resize(800, 500);
    // Face and size are set before show(), so both go into the handler's set-up script.
    editor.Fonts()->setDefaultFace(face);
    editor.Fonts()->setDefaultSize(14);
    editor.setHTML(QStringLiteral("<p>Hello world</p><p>Second</p>"));
    QSignalSpy ready(&editor, &ZiziruduEditor::Ready);
    editor.show();
    QVERIFY(ready.wait(30000));
    QSignalSpy selection(&editor, &ZiziruduEditor::SelectionChanged);
    editor.ExecuteJavaScript(QStringLiteral("(function() {var text = $('.sun-editor-editable p')[1].firstChild;"
                                            "document.getSelection().setBaseAndExtent(text, 1, text, 3);})();"));
    QVERIFY(selection.wait(5000));
    // The toolbar's size text updates after the selection report, so it is polled until it shows
    // the 14 that was set.
    QVERIFY(WebTest::waitUntil([&] {
        return editor.ExecuteJavaScriptSync(QStringLiteral("$('button[data-command=\"fontSize\"] .txt').text()"))
                   .value_or(QVariant())
                   .toString() == QLatin1String("14");
    }));
    // Nothing in the face ran as script: the global that the rows try to set stays undefined.
    QCOMPARE(editor.ExecuteJavaScriptSync(QStringLiteral("typeof hacked")).value_or(QVariant()).toString(),
             QStringLiteral("undefined"));
    const QStringList failures = log->messages(Levels::Exception);
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));
    // The shared editor's window is the active one again for the tests after.
    editor.hide();
    mEditor->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(mEditor.get()));
}

// blur() takes the focus off the editing area first, so the later check shows that the bodyFocus
// event, not the earlier state, moved the focus back.
void TestEditorPage::bodyFocusFocusesTheEditingArea() {
    QSignalSpy received(mEditor.get(), &ZiziruduDesktopControl::FocusReceived);
    mEditor->ExecuteJavaScript(QStringLiteral("document.activeElement.blur();"));
    QCOMPARE(text(QStringLiteral("document.activeElement.className")).contains(QStringLiteral("sun-editor-editable")),
             false);
    // The page's bodyFocus event reaches the editor as FocusReceived, and the editor then focuses
    // the editing area again.
    mEditor->ExecuteJavaScript(QStringLiteral("triggerServerEvent('bodyFocus', []);"));
    QVERIFY(received.wait(5000));
    QVERIFY(WebTest::waitUntil([&] {
        return text(QStringLiteral("document.activeElement.className")).contains(QStringLiteral("sun-editor-editable"));
    }));
}

// Each setter is checked against the page right after it is called. Every change is undone before
// the test ends, because the editor is shared.
void TestEditorPage::settingsChangeThePage() {
    ReportingEditor& e = *mEditor;
    // Disabling shows in both the library's isDisabled and the editing area's contenteditable
    // attribute.
    e.setEnabled(false);
    QCOMPARE(text(QStringLiteral("String(editor.core.isDisabled)")), QStringLiteral("true"));
    QCOMPARE(text(QStringLiteral("$('.sun-editor-editable').attr('contenteditable')")), QStringLiteral("false"));
    e.setEnabled(true);
    QCOMPARE(text(QStringLiteral("$('.sun-editor-editable').attr('contenteditable')")), QStringLiteral("true"));
    e.setReadOnly(true);
    QCOMPARE(text(QStringLiteral("String(editor.core.isReadOnly)")), QStringLiteral("true"));
    e.setReadOnly(false);
    QCOMPARE(text(QStringLiteral("String(editor.core.isReadOnly)")), QStringLiteral("false"));
    // Right to left reverses the toolbar's groups once, however often the library rebuilds its editor after.
    const QString firstGroup = QStringLiteral("$('.se-btn-module-border').first().find('button').first().attr('data-"
                                              "command')");
    const QString lastGroup = QStringLiteral("$('.se-btn-module-border').last().find('button').first().attr('data-"
                                             "command')");
    // The first group starts with undo. After RTL, the first group's first button must be the one
    // that led the last group before.
    const QString first = text(firstGroup);
    const QString last = text(lastGroup);
    QCOMPARE(first, QStringLiteral("undo"));
    e.setRTL(true);
    QCOMPARE(text(QStringLiteral("String($('.sun-editor-editable').hasClass('se-rtl'))")), QStringLiteral("true"));
    QCOMPARE(text(firstGroup), last);
    // AppearanceChanged and setLocale each rebuild the library's editor. The check after them
    // shows the groups stay reversed once, rather than flipping back or reversing again.
    e.AppearanceChanged();
    e.setLocale(Languages::English);
    QCOMPARE(text(firstGroup), last);
    e.setRTL(false);
    QCOMPARE(text(QStringLiteral("String($('.sun-editor-editable').hasClass('se-rtl'))")), QStringLiteral("false"));
    // Turning RTL off restores both ends to their first order.
    QCOMPARE(text(firstGroup), first);
    QCOMPARE(text(lastGroup), last);

    // Direct scripts keep their names to themselves: the library's options stay the page's "options".
    e.setPadding(40);
    QCOMPARE(text(QStringLiteral("$('.sun-editor-editable').css('padding-left')")), QStringLiteral("40px"));
    QCOMPARE(text(QStringLiteral("$(element).data('padding')")), QStringLiteral("40px"));
    QCOMPARE(text(QStringLiteral("typeof padding")), QStringLiteral("undefined"));
    e.setSpellCheck(false);
    // The language text holds a quote and a statement. It must end up verbatim as the lang
    // attribute, with neither hacked nor $editor defined as a global.
    e.setSpellCheckLanguage(QStringLiteral("x'); window.hacked = ('"));
    QCOMPARE(text(QStringLiteral("$('.sun-editor-editable').attr('spellcheck')")), QStringLiteral("false"));
    QCOMPARE(text(QStringLiteral("$('.sun-editor-editable').attr('lang')")), QStringLiteral("x'); window.hacked = ('"));
    QCOMPARE(text(QStringLiteral("typeof hacked + typeof $editor")), QStringLiteral("undefinedundefined"));
    e.setSpellCheck(true);
    e.setSpellCheckLanguage(QStringLiteral("en_US"));
    QCOMPARE(text(QStringLiteral("$('.sun-editor-editable').attr('spellcheck')")), QStringLiteral("true"));

    // The CSS carries a CRLF, an escaped quote and backslashes. In the page's #additionalCss
    // element only the CRLF changes, to LF, and the rest stays as it was set.
    const QString css = QStringLiteral(".sun-editor-editable p::after {\r\n  content: 'It\\'s \"x\" \\\\';\n}");
    e.setCustomCSS(css);
    QString inPage = text(QStringLiteral("$('#additionalCss').html()"));
    QCOMPARE(inPage, QString(css).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    // Empty CSS and a 16 padding put the shared editor back before the next test.
    e.setCustomCSS(QString());
    e.setPadding(16);
    // The library's options are still the page's options object, with their buttonList, after all
    // the direct scripts above.
    QCOMPARE(text(QStringLiteral("typeof options.buttonList")), QStringLiteral("object"));
    QVERIFY2(exceptions().isEmpty(), qPrintable(exceptions().join('\n')));
}

void TestEditorPage::insertsReachThePageIntact() {
    ReportingEditor& e = *mEditor;
    e.setHTML(QStringLiteral("<p>start</p>"));
    e.SetFocus();
    // The address and caption carry ampersands, both kinds of quotes and markup, which must arrive
    // as an attribute and as text unchanged.
    const QString address = QStringLiteral("https://e.com/?a=1&b='2'\"");
    const QString caption = QStringLiteral("Tom & \"Jerry\" <b>'s</b>");
    // The true flag makes the link open in a new tab (target _blank), and the rel text, quote
    // included, is kept as given.
    e.InsertLink(address, caption, true, QStringLiteral("no'opener"));
    QCOMPARE(text(QStringLiteral("$('.sun-editor-editable a').last().attr('href')")), address);
    QCOMPARE(text(QStringLiteral("$('.sun-editor-editable a').last().text()")), caption);
    QCOMPARE(text(QStringLiteral("$('.sun-editor-editable a').last().attr('target')")), QStringLiteral("_blank"));
    QCOMPARE(text(QStringLiteral("$('.sun-editor-editable a').last().attr('rel')")), QStringLiteral("no'opener"));

    // The data address ends in a quote, and both it and the quoted alt text must reach the img
    // attributes unchanged.
    e.InsertImage(QStringLiteral("data:image/png;base64,iVBORw0KGgo='"), QStringLiteral("It's \"here\""), 12, 0);
    QCOMPARE(text(QStringLiteral("$('.sun-editor-editable img').last().attr('alt')")), QStringLiteral("It's \"here\""));
    QCOMPARE(text(QStringLiteral("$('.sun-editor-editable img').last().attr('src')")),
             QStringLiteral("data:image/png;base64,iVBORw0KGgo='"));

    // The picture is written into a temporary folder that is removed when the test returns.
    QTemporaryDir folder;
    QImage picture(5, 4, QImage::Format_ARGB32);
    picture.fill(Qt::blue);
    const QString path = folder.filePath(QStringLiteral("blue.png"));
    QVERIFY(picture.save(path));
    e.InsertImage(QFileInfo(path));
    // Inserting from a file names the image after the file and gives it the picture's pixel width,
    // 5.
    QCOMPARE(text(QStringLiteral("$('.sun-editor-editable img[alt=\"blue.png\"]').attr('width')")), "5");

    // With a header, two rows and three columns give three th cells and two body rows of three td
    // cells, six in all.
    e.InsertTable(2, 3, true);
    QCOMPARE(text(QStringLiteral("$('.sun-editor-editable table').last().find('thead th').length")).toInt(), 3);
    QCOMPARE(text(QStringLiteral("$('.sun-editor-editable table').last().find('tbody tr').length")).toInt(), 2);
    QCOMPARE(text(QStringLiteral("$('.sun-editor-editable table').last().find('tbody td').length")).toInt(), 6);
    e.InsertHorizontalRule(ZiziruduEditor::HorizontalRuleStyles::Dotted);
    // The dotted rule style becomes the library's __se__dotted class on the hr.
    QCOMPARE(text(QStringLiteral("$('.sun-editor-editable hr.__se__dotted').length")).toInt(), 1);
    e.InsertAudio(QStringLiteral("sound's.mp3"));
    QCOMPARE(text(QStringLiteral("$('.sun-editor-editable audio').attr('src')")), QStringLiteral("sound's.mp3"));
    // A local address: a player frame would reach out of the machine; its markup is checked with the recorder.
    e.InsertVideo(QStringLiteral("movie's.mp4"));
    QCOMPARE(text(QStringLiteral("$('.sun-editor-editable video source').attr('src')")), QStringLiteral("movie's.mp4"));
    // Appended content goes through the same line-end handling as setHTML: "the\r\nend" reads as
    // "the end".
    e.Append(QStringLiteral("<p>the\r\nend</p>"));
    QCOMPARE(text(QStringLiteral("$('.sun-editor-editable > p').last().text()")), QStringLiteral("the end"));
    QVERIFY2(exceptions().isEmpty(), qPrintable(exceptions().join('\n')));
}

// ZoomText takes a percentage that becomes the wrapper's CSS zoom: 150 gives 1.5. Each ZoomTextIn
// or ZoomTextOut moves it by 10 percent, so 1.5 goes to 1.6, then two steps down to 1.4. A
// percentage of 1 shows as 0.1, the lowest value seen here. ZoomReset returns to 1.
void TestEditorPage::zoomScalesTheEditingArea() {
    ReportingEditor& e = *mEditor;
    e.ZoomText(150);
    QCOMPARE(text(QStringLiteral("$('.se-wrapper').css('zoom')")), QStringLiteral("1.5"));
    e.ZoomTextIn();
    QCOMPARE(text(QStringLiteral("$('.se-wrapper').css('zoom')")), QStringLiteral("1.6"));
    e.ZoomTextOut();
    e.ZoomTextOut();
    QCOMPARE(text(QStringLiteral("$('.se-wrapper').css('zoom')")), QStringLiteral("1.4"));
    e.ZoomText(1);
    QCOMPARE(text(QStringLiteral("$('.se-wrapper').css('zoom')")), QStringLiteral("0.1"));
    e.ZoomReset();
    QCOMPARE(text(QStringLiteral("$('.se-wrapper').css('zoom')")), QStringLiteral("1"));
}

void TestEditorPage::everyLanguageLoads_data() {
    QTest::addColumn<Languages>("language");
    QTest::addColumn<QString>("code");
    // The codes are listed in the order of the Languages values, so index 0 is English and index
    // 18 is Simplified Chinese.
    const QStringList codes{"en", "ckb", "da", "de",    "es", "fr", "he", "it", "ja",   "ko",
                            "lv", "nl",  "pl", "pt_br", "ro", "ru", "se", "ua", "zh_cn"};
    for (int value = 0; value < codes.size(); ++value) {
        // The library has no Ukrainian pack among the 18: it keeps its built-in English.
        const QString code = codes.at(value) == QLatin1String("ua") ? QStringLiteral("en") : codes.at(value);
        QTest::addRow("%d %s", value, qPrintable(codes.at(value))) << Languages(value) << code;
    }
    // A value past the last language must leave the page on English without an exception.
    QTest::newRow("out of range") << Languages(42) << QStringLiteral("en");
}

void TestEditorPage::everyLanguageLoads() {
    QFETCH(Languages, language);
    QFETCH(QString, code);
    mEditor->setLocale(language);
    // The code is read back from the library's active pack, so a pack that failed to load shows as
    // the wrong code.
    QCOMPARE(text(QStringLiteral("editor.core.lang.code")), code);
    // The toolbar speaks the language: the bold button's tip starts with the pack's word.
    const QString word = text(QStringLiteral("SUNEDITOR_LANG['") + code + QStringLiteral("'].toolbar.bold"));
    QVERIFY(!word.isEmpty());
    QVERIFY(
        text(QStringLiteral("$('button[data-command=\"bold\"] .se-tooltip-text').first().text()")).startsWith(word));
    QVERIFY2(exceptions().isEmpty(), qPrintable(exceptions().join('\n')));
}

// window.pageMarker is set once. Its surviving both palette changes shows that the page was not
// reloaded, only restyled.
void TestEditorPage::appearanceTogglesWithoutReload() {
    ReportingEditor& e = *mEditor;
    e.setLocale(Languages::English);
    e.setHTML(QStringLiteral("<h1>Appearance</h1><p>The page stays as it is.</p>"));
    e.ExecuteJavaScript(QStringLiteral("window.pageMarker = 'kept';"));
    QCOMPARE(text(QStringLiteral("String($('body').hasClass('dark-mode'))")), QStringLiteral("false"));
    QCOMPARE(text(QStringLiteral("editor.core.options.codeMirror.options.theme")), QStringLiteral("default"));
    // The light screenshot is taken only once the toolbar has drawn with its own background and
    // nothing is animating.
    const QImage light = drawn(QStringLiteral(".se-toolbar"));
    QVERIFY(!light.isNull());
    light.save(screenshotPath(QStringLiteral("richeditor-light.png")));

    // The library rebuilds its editor for the theme; the page's settings stay.
    e.setPadding(30);
    e.setSpellCheck(false);
    e.setEnabled(false);
    // The editing area's height is recorded here so it can be compared after the dark rebuild.
    const QString height = text(QStringLiteral("$('.sun-editor-editable').css('height')"));

    QApplication::setPalette(darkPalette());
    QVERIFY(
        WebTest::waitUntil([&] { return text(QStringLiteral("String($('body').hasClass('dark-mode'))")) == "true"; }));
    QCOMPARE(text(QStringLiteral("editor.core.options.codeMirror.options.theme")), QStringLiteral("lesser-dark"));
    // The dark palette gives the toolbar a background of rgb(34, 34, 34) and the code view the
    // lesser-dark theme.
    QCOMPARE(text(QStringLiteral("$('.se-toolbar').css('background-color')")), QStringLiteral("rgb(34, 34, 34)"));
    QCOMPARE(text(QStringLiteral("window.pageMarker")), QStringLiteral("kept"));
    QCOMPARE(e.HTML(), QStringLiteral("<h1>Appearance</h1><p>The page stays as it is.</p>"));
    QCOMPARE(text(QStringLiteral("$('.sun-editor-editable').css('padding-left')")), QStringLiteral("30px"));
    QCOMPARE(text(QStringLiteral("$('.sun-editor-editable').attr('spellcheck')")), QStringLiteral("false"));
    QCOMPARE(text(QStringLiteral("$('.sun-editor-editable').attr('contenteditable')")), QStringLiteral("false"));
    QCOMPARE(text(QStringLiteral("$('.sun-editor-editable').css('height')")), height);
    // The three settings go back to their values before the test, for the tests after it.
    e.setEnabled(true);
    e.setSpellCheck(true);
    e.setPadding(16);
    // The custom entries still answer after the library has rebuilt its editor.
    QSignalSpy pressed(&e, &ZiziruduEditor::CustomButtonPressed);
    // The click goes through the rebuilt toolbar, so it shows that the custom button's handler
    // survived the rebuild.
    e.ExecuteJavaScript(QStringLiteral("document.querySelector('button[data-command=\"") + mButton->ID +
                        QStringLiteral("\"]').click();"));
    QVERIFY(pressed.wait(5000));
    const QImage dark = drawn(QStringLiteral(".se-toolbar"));
    QVERIFY(!dark.isNull());
    dark.save(screenshotPath(QStringLiteral("richeditor-dark.png")));

    // In the code view the dark theme is in force too.
    e.setView(Views::Code);
    QVERIFY(WebTest::waitUntil([&] { return e.View() == Views::Code; }));
    QCOMPARE(text(QStringLiteral("$('.CodeMirror').hasClass('cm-s-lesser-dark')")), QStringLiteral("true"));
    const QImage darkCode = drawn(QStringLiteral(".CodeMirror"));
    QVERIFY(!darkCode.isNull());
    darkCode.save(screenshotPath(QStringLiteral("richeditor-dark-code.png")));
    // The shared editor is returned to the visual view for the tests after this one.
    e.setView(Views::Visual);

    // The same light palette as initTestCase, so the page has to drop dark-mode and return to the
    // default code theme, still without reloading.
    QApplication::setPalette(QPalette(QColor(240, 240, 240)));
    QVERIFY(
        WebTest::waitUntil([&] { return text(QStringLiteral("String($('body').hasClass('dark-mode'))")) == "false"; }));
    QCOMPARE(text(QStringLiteral("editor.core.options.codeMirror.options.theme")), QStringLiteral("default"));
    QCOMPARE(text(QStringLiteral("window.pageMarker")), QStringLiteral("kept"));
    QVERIFY2(exceptions().isEmpty(), qPrintable(exceptions().join('\n')));
}

// The appearance here follows the application palette alone: a desktop portal of the machine's session, which would
// take precedence, is kept out of reach.
int main(int argc, char* argv[]) {
    // The session bus address points at a path that does not exist, so no session bus can be
    // reached.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/lumivra-no-session-bus");
    // The attribute must be set before the application object is constructed, so it comes before
    // QApplication.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    // Qt then assumes 96 DPI rather than reading the screen, so font and pixel sizes do not depend
    // on the machine.
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestEditorPage test;
    // Records this source's folder for QTest's lookups of test data before the tests run.
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_ziziruduEditor_page.moc"
