// The rich text editor's construction and companion links, its page pieces and framework script built from its
// settings and models, its page-ready step, and the dispatch of its page messages into its own events.
#include "ScriptEditor.h"
#include "TestMain.h"
#include "ZiziruduColors.h"
#include "ZiziruduEditorAlert.h"
#include "ZiziruduEditorFonts.h"
#include "ZiziruduEditorHistory.h"
#include "ZiziruduEditorLineHeights.h"
#include "ZiziruduEditorSelection.h"
#include "ZiziruduEditorState.h"
#include "ZiziruduEditorStyles.h"
#include "ZiziruduEditorTemplates.h"
#include "ZiziruduEditorToolbar.h"
#include "ZiziruduEditorToolbarButton.h"
#include "ZiziruduEditorToolbarMenu.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

using Icons = ZiziruduEditorToolbarItem::Icons;

namespace {

// The JSON text that follows a marker in the script, up to the marker that ends it.
QJsonObject jsonBetween(const QString& script, const QString& start, const QString& end) {
    // The end marker is searched from the start marker's position, so an end marker that appears
    // earlier in the script is skipped.
    const qsizetype from = script.indexOf(start);
    const qsizetype to = script.indexOf(end, from);
    // When either marker is missing, an empty object is returned, so later `value()` lookups come
    // back undefined and the comparisons fail instead of reading garbage.
    if (from < 0 || to < 0) {
        return {};
    }
    // The payload starts just past the start marker and stops before the end marker; with "var
    // options = " as start, the text from the following "{" up to ";options." is parsed, and text
    // that is not a JSON object yields an empty object.
    return QJsonDocument::fromJson(script.mid(from + start.size(), to - from - start.size()).toUtf8()).object();
}

// Returns which of the known option keys appear in the text, in the order they appear, so the
// script's key order can be checked.
QStringList keysInOrder(const QString& json) {
    // QJsonObject sorts its keys; the order is read from the text itself.
    QStringList keys;
    const QStringList expected{"width",     "height",          "resizingBar",  "showPathLabel", "imageFileInput",
                               "rtl",       "value",           "popupDisplay", "defaultStyle",  "plugins",
                               "readOnly",  "buttonList",      "font",         "fontSize",      "lineHeights",
                               "templates", "paragraphStyles", "textStyles"};
    // Each key is paired with the position of its first `"key":` occurrence; a key that is absent
    // gets -1.
    QList<QPair<qsizetype, QString>> found;
    for (const QString& key : expected) {
        found.append({json.indexOf(QLatin1Char('"') + key + QStringLiteral("\":")), key});
    }
    // Sorting the pairs by position puts the keys in text order, with the absent keys (-1) first.
    std::sort(found.begin(), found.end());
    for (const auto& [position, key] : found) {
        // The absent keys are dropped here, so only keys actually written to the text are
        // returned.
        if (position >= 0) {
            keys.append(key);
        }
    }
    return keys;
}

} // namespace

// Each test function, and each data row, gets a fresh editor from `init`, so fonts, settings and
// recorded calls never carry over from one test to the next.
class TestEditorSetup : public QObject {
    Q_OBJECT

private slots:
    void init() { mEditor = std::make_unique<ScriptEditor>(); }
    void cleanup() { mEditor.reset(); }

    void constructionLinksEveryCompanion();
    void headAndBodyMarkup();
    void frameworkScriptFromDefaults();
    void frameworkScriptFromSettings();
    void frameworkScriptRunsPluginsStylesAndCustomCssFirst();
    void fontTagLine();
    void uiReadyStep();
    void pageMessages_data();
    void pageMessages();
    void selectionReportsOnlyChanges();
    void saveReportOutsideTheResetWindow_data();
    void saveReportOutsideTheResetWindow();
    void focusReceivedFocusesTheEditorFirst();

private:
    // Owned by the test; `cleanup` destroys it before the next `init` builds another.
    std::unique_ptr<ScriptEditor> mEditor;
};

// Checks that every companion object exists and points back to this editor, down to nested ones
// such as the line heights and the selection format, and to every toolbar section and item.
void TestEditorSetup::constructionLinksEveryCompanion() {
    ScriptEditor& e = *mEditor;
    QVERIFY(e.Alert() && e.Fonts() && e.History() && e.Selection() && e.State() && e.Styles() && e.Templates() &&
            e.Toolbar());
    // Two calls return the same pointer, so the toolbar is held by the editor rather than made on
    // each call.
    QCOMPARE(e.Toolbar(), e.Toolbar());
    QCOMPARE(e.Alert()->mParent(), &e);
    QCOMPARE(e.Fonts()->mParent(), &e);
    QCOMPARE(e.Fonts()->LineHeights()->mParent(), &e);
    QCOMPARE(e.History()->mParent(), &e);
    QCOMPARE(e.Selection()->mParent(), &e);
    QCOMPARE(e.Selection()->Format()->mParent(), &e);
    QCOMPARE(e.State()->mParent(), &e);
    QCOMPARE(e.Styles()->mParent(), &e);
    QCOMPARE(e.Templates()->mParent(), &e);
    QCOMPARE(e.Toolbar()->mParent(), &e);
    // A last index of 6 means seven sections (0 to 6), which matches the seven-entry buttonList in
    // the framework options.
    QCOMPARE(e.Toolbar()->LastIndex(), 6);
    for (qint64 s = 0; s <= e.Toolbar()->LastIndex(); ++s) {
        const auto section = e.Toolbar()->Item(s);
        QCOMPARE(section->mParent(), &e);
        for (qint64 i = 0; i <= section->LastIndex(); ++i) {
            QCOMPARE(section->Item(i)->mParent(), &e);
        }
    }
    // Zero means no reset has happened yet; the save test's first row relies on this starting
    // value.
    QCOMPARE(e.State()->lastReset, 0);
    // Filling the defaults asked for no update.
    QVERIFY(e.calls.isEmpty());
    // The editor counts as ready only after `setIsReady`, which the ready-step test drives.
    QVERIFY(!e.isReady());
}

// Checks the order of the page head's pieces and the script elements and language packs of the
// body.
void TestEditorSetup::headAndBodyMarkup() {
    mEditor->setCustomCSS(QStringLiteral("p { color: red; }"));
    mEditor->Fonts()->Add(QStringLiteral("Web Font"), QStringLiteral("<link id='webfont'>"));
    // Both the custom CSS and a web font tag are set before this call, so both must appear at the
    // end of the head.
    const QString head = mEditor->SetupHeader();
    // The page's content policies first, ahead of every script: the control's, and one that lets no script fetch.
    QVERIFY(head.startsWith(mEditor->ContentPolicyElement() +
                            QStringLiteral("<meta http-equiv=\"Content-Security-Policy\" content=\"connect-src "
                                           "'none'\"><style>")));
    // The custom CSS sits in the element with id additionalCss, which the framework script later
    // refills; the web font tags come after it, last in the head.
    QVERIFY(head.endsWith(QStringLiteral("<style id='additionalCss'>p { color: red; }</style><link id='webfont'>")));
    // Library sheets, then the inline copy and the dark-mode rules in the first element; code view, icon font and
    // toolbar rules in the second.
    const qsizetype contents = head.indexOf(QStringLiteral(".sun-editor-editable {"));
    const qsizetype inlineCopy = head.indexOf(QStringLiteral(".sun-editor-inline {"));
    const qsizetype dark = head.indexOf(QStringLiteral(".dark-mode .se-toolbar.sun-editor-common"));
    const qsizetype second = head.indexOf(QStringLiteral("</style><style>"));
    const qsizetype codeView = head.indexOf(QStringLiteral(".CodeMirror {"));
    const qsizetype icons = head.indexOf(QStringLiteral("Font Awesome 5 Brands"));
    const qsizetype toolbar = head.indexOf(QStringLiteral(".se-controller .se-arrow {display:none}"));
    // `0 < contents` holds because the head opens with the policy elements, and requiring each
    // index to be larger than the one before also fails when any piece is missing (-1).
    QVERIFY(0 < contents && contents < inlineCopy && inlineCopy < dark && dark < second && second < codeView &&
            codeView < icons && icons < toolbar);
    // The editing area's root rule is Helvetica 16px; the inline copy keeps the library's own.
    QVERIFY(head.mid(contents, 80).contains(QStringLiteral("font-family: Helvetica;")));
    // The wider window lets the size sit further into the same rule than the family.
    QVERIFY(head.mid(contents, 120).contains(QStringLiteral("font-size: 16px;")));
    QVERIFY(head.mid(inlineCopy, 80).contains(QStringLiteral("font-family: Helvetica Neue;")));
    // The icon fonts are embedded, nothing is loaded from beside the page.
    QVERIFY(head.contains(QStringLiteral("url(data:font/woff2;base64,")));
    // No relative webfont path remains, so the icon fonts depend on no file beside the page.
    QVERIFY(!head.contains(QStringLiteral("../webfonts/")));

    const QString body = mEditor->SetupHTML();
    // Each script element carries the page's nonce.
    QVERIFY(body.startsWith(QStringLiteral("<textarea id='ZiziruduEditor1_editor'></textarea>") +
                            mEditor->ScriptElementOpen()));
    // Exactly three script elements, each opened with the same nonce-bearing tag.
    QCOMPARE(body.count(mEditor->ScriptElementOpen()), 3);
    const qsizetype codeMirror = body.indexOf(QStringLiteral("CodeMirror"));
    const qsizetype library = body.indexOf(QStringLiteral("SUNEDITOR"));
    const qsizetype packs = body.indexOf(QStringLiteral("code: 'zh_cn'"));
    // The order is code view library, then editor library, then language packs; `0 < codeMirror`
    // holds because the textarea opens the body.
    QVERIFY(0 < codeMirror && codeMirror < library && library < packs);
    // The library's Ukrainian pack is not among the 18.
    QVERIFY(!body.contains(QStringLiteral("code: 'ua'")));
    // The 18 language codes whose packs must be present.
    for (const char* code : {"da", "de", "en", "es", "fr", "he", "it", "ja", "ko", "lv", "nl", "pl", "pt_br", "ro",
                             "ckb", "ru", "se", "zh_cn"}) {
        QVERIFY2(body.contains(QStringLiteral("code: '%1'").arg(QLatin1String(code))), code);
    }
}

// Builds the framework script with default settings and checks the options' keys, values and
// order, then the order of the setup steps.
void TestEditorSetup::frameworkScriptFromDefaults() {
    // The widget is sized before the script is built; for this size, the options' expected height
    // is 400.
    mEditor->resize(600, 465);
    const QString script = mEditor->SetupJavascriptFramework();
    const QString optionsText = script.mid(script.indexOf(QStringLiteral("var options = ")));
    // The cut at ";options.codeMirror" limits the key search to the options literal, so keys
    // appearing later in the script are not counted.
    QCOMPARE(keysInOrder(optionsText.left(optionsText.indexOf(QStringLiteral(";options.codeMirror")))),
             (QStringList{"width", "height", "resizingBar", "showPathLabel", "imageFileInput", "rtl", "value",
                          "popupDisplay", "defaultStyle", "plugins", "readOnly", "buttonList", "font", "fontSize",
                          "lineHeights", "templates", "paragraphStyles", "textStyles"}));
    const QJsonObject options = jsonBetween(script, QStringLiteral("var options = "), QStringLiteral(";options."));
    QCOMPARE(options.value("width").toString(), QStringLiteral("100%"));
    QCOMPARE(options.value("height").toInt(), 400);
    // The `true` default makes a missing key fail the comparison instead of passing as false; the
    // same holds for the other boolean checks.
    QCOMPARE(options.value("resizingBar").toBool(true), false);
    QCOMPARE(options.value("showPathLabel").toBool(true), false);
    QCOMPARE(options.value("imageFileInput").toBool(true), false);
    QCOMPARE(options.value("rtl").toBool(true), false);
    QCOMPARE(options.value("value").toString(), QStringLiteral("<p></p>"));
    QCOMPARE(options.value("popupDisplay").toString(), QStringLiteral("local"));
    // The options' default style uses 10px, while the head's root rule uses 16px.
    QCOMPARE(options.value("defaultStyle").toString(), QStringLiteral("font-family: Helvetica; font-size: 10px"));
    QCOMPARE(options.value("plugins").toArray(), QJsonArray());
    QCOMPARE(options.value("readOnly").toBool(true), false);
    // One entry per toolbar section, seven in all.
    QCOMPARE(options.value("buttonList").toArray().size(), 7);
    QCOMPARE(options.value("fontSize").toArray().first().toInt(), 8);

    // The code view options end at the first "};" after the marker.
    const QJsonObject codeView = jsonBetween(
        script, QStringLiteral("options.codeMirror = {  src: CodeMirror,  options: "), QStringLiteral("};"));
    QCOMPARE(codeView.value("theme").toString(), QStringLiteral("lesser-dark"));
    QCOMPARE(codeView.value("direction").toString(), QStringLiteral("ltr"));
    QCOMPARE(codeView.value("spellcheck").toBool(true), false);
    // The steps in the order the page needs them: the options before the editor is made, the hooks on the editor
    // once it is there. What each step does is tested in the page.
    const QStringList steps{
        "options.codeMirror = ",
        "options.plugins = ",
        "options.lang = SUNEDITOR_LANG['en'];",
        "options.callBackSave = ",
        "SUNEDITOR.create((element || 'ZiziruduEditor1_editor'), options);",
        "attr('spellcheck', 'true')",
        "attr('lang', 'en_US')",
        "editor.toolbar.show();",
        "libraryPatch(editor, 'editor.onChange', ",
        "libraryPatch(editor, 'editor.toggleCodeView', ",
        "document.addEventListener('selectionchange', onSelect);",
        "new ResizeObserver(onResize)",
        "libraryPatch(editor, 'editor.showController', ",
    };
    // Each step is searched from just past the previous match, so a missing step (-1) or one out
    // of order fails `at >= position`.
    qsizetype position = 0;
    for (const QString& step : steps) {
        const qsizetype at = script.indexOf(step, position);
        QVERIFY2(at >= position, qPrintable(step));
        position = at + step.size();
    }
    // The library's patches are checked once all are in; the installed families come without web-font tags; the
    // padding line closes the script.
    const QString fontTags = mEditor->Fonts()->LastIndex() >= 0 ? QStringLiteral("$('head').append('');") : QString();
    QVERIFY(script.endsWith(QStringLiteral("libraryPatch.check();") + fontTags +
                            QStringLiteral("$(element).data('padding', '16px');")));
    // Every patch call comes before the single check call.
    QVERIFY(script.lastIndexOf(QStringLiteral("libraryPatch(")) <
            script.indexOf(QStringLiteral("libraryPatch.check();")));
}

// Applies every setting the script reads, including text with quotes, backslashes and line ends,
// and checks how each is escaped or mapped.
void TestEditorSetup::frameworkScriptFromSettings() {
    ScriptEditor& e = *mEditor;
    // The text mixes an apostrophe, double quotes, a backslash, non-ASCII letters, a newline
    // between elements and a CRLF inside a pre block.
    const QString html = QStringLiteral("<p>It's \"quoted\" \\ Größe</p>\n<pre>\none\r\ntwo</pre>");
    e.setHTML(html);
    e.setRTL(true);
    e.setReadOnly(true);
    e.setLocale(ZiziruduEditor::Languages::Ukrainian);
    e.setSpellCheck(false);
    e.setSpellCheckLanguage(QStringLiteral("it's"));
    e.setPadding(24);
    e.Toolbar()->setVisible(false);
    e.Fonts()->setDefaultFace(QStringLiteral("O'Brien \"Sans\""));
    e.Fonts()->setDefaultSize(14);
    e.clearAll();

    const QString script = e.SetupJavascriptFramework();
    const QJsonObject options = jsonBetween(script, QStringLiteral("var options = "), QStringLiteral(";options."));
    QCOMPARE(options.value("rtl").toBool(), true);
    QCOMPARE(options.value("readOnly").toBool(), true);
    // Line ends become what they stand for, since the library would drop them.
    QCOMPARE(options.value("value").toString(),
             QStringLiteral("<p>It's \"quoted\" \\ Größe</p> <pre>one<br>two</pre>"));
    // Even after JSON decoding, the face keeps backslashes before its quotes, so it stays valid
    // inside a quoted script string.
    QCOMPARE(options.value("defaultStyle").toString(),
             QStringLiteral("font-family: O\\'Brien \\\"Sans\\\"; font-size: 14px"));
    // Right-to-left also switches the code view's direction.
    QVERIFY(script.contains(QStringLiteral("\"direction\":\"rtl\"")));
    // Ukrainian maps to the 'ua' pack, the one the body leaves out.
    QVERIFY(script.contains(QStringLiteral("options.lang = SUNEDITOR_LANG['ua'];")));
    QVERIFY(script.contains(QStringLiteral("attr('spellcheck', 'false');")));
    // The apostrophe in the spellcheck language is backslash-escaped inside the single-quoted
    // script string.
    QVERIFY(script.contains(QStringLiteral("attr('lang', 'it\\'s');")));
    QVERIFY(script.contains(QStringLiteral("editor.toolbar.hide();")));
    // Padding 24 becomes '24px', and this line still closes the script.
    QVERIFY(script.endsWith(QStringLiteral("$(element).data('padding', '24px');")));
    // The cached content itself stays as it was set.
    QCOMPARE(e.HTML(), html);
}

// Shows that building the script first sends the plugins, the style rules and the custom CSS
// straight to the page, in that order.
void TestEditorSetup::frameworkScriptRunsPluginsStylesAndCustomCssFirst() {
    ScriptEditor& e = *mEditor;
    auto menu = std::make_shared<ZiziruduEditorToolbarMenu>(QStringLiteral("Menu"), Icons::Bold,
                                                            std::make_shared<QStringList>(QStringList{"a"}));
    auto button = std::make_shared<ZiziruduEditorToolbarButton>(QStringLiteral("Button"), Icons::Italic);
    // The menu goes into section 0 and the button into section 2, so the plugin order follows the
    // toolbar's section order.
    e.Toolbar()->Item(0)->Add(menu);
    e.Toolbar()->Item(2)->Add(button);
    e.Styles()->Add(std::make_shared<ZiziruduEditorStyle>(ZiziruduEditorStyle::Types::Text, QStringLiteral("red"),
                                                          QStringLiteral("Red"), QStringLiteral("color: red")));
    e.setCustomCSS(QStringLiteral("b {}"));
    e.clearAll();

    const QString script = e.SetupJavascriptFramework();
    // Four direct scripts, in order: the menu's, the button's, the style rule and the custom CSS
    // refill.
    QCOMPARE(e.direct.size(), 4);
    QCOMPARE(e.direct.at(0), menu->toJavaScript());
    QCOMPARE(e.direct.at(1), button->toJavaScript());
    // The text style's rule uses a class made from "gwstyle-" and the style's name.
    QVERIFY(e.direct.at(2).contains(QStringLiteral("gwstyle-red")));
    QCOMPARE(e.direct.at(3), QStringLiteral("$(document.head).children('#additionalCss').html('b {}');"));
    // The plugins array is written both as a separate assignment and inside the options, with the
    // same entries in the same order.
    QVERIFY(script.contains(QStringLiteral("options.plugins = [") + menu->toPluginString() + QStringLiteral(", ") +
                            button->toPluginString() + QStringLiteral("];")));
    const QJsonObject options = jsonBetween(script, QStringLiteral("var options = "), QStringLiteral(";options."));
    QCOMPARE(options.value("plugins").toArray(), (QJsonArray{menu->toPluginString(), button->toPluginString()}));
    // Nothing is queued during setup; everything here goes out directly.
    QVERIFY(e.queued.isEmpty());
}

// The font-tag line depends on whether names are present, not on which tags were added.
void TestEditorSetup::fontTagLine() {
    ZiziruduEditorFonts* fonts = mEditor->Fonts();
    fonts->RemoveAll();
    // With no names, there is no line at all, not even an empty append.
    QCOMPARE(mEditor->getFontTags(), QString());
    fonts->Add(QStringLiteral("Plain"));
    // A name without a tag still yields the line, with an empty string.
    QCOMPARE(mEditor->getFontTags(), QStringLiteral("$('head').append('');"));
    fonts->Add(QStringLiteral("Web"), QStringLiteral("<style id='w'>\r\n.w { font-family: \"Web\"; }</style>"));
    // Traced: single quotes become \', double quotes become \", and "\r\n" becomes the two
    // characters backslash and r, so the tag fits in one single-quoted string.
    QCOMPARE(mEditor->getFontTags(),
             QStringLiteral(R"($('head').append('<style id=\'w\'>\r.w { font-family: \"Web\"; }</style>');)"));
    // The test is on the names: without them, no line whatever tags were added.
    fonts->RemoveAll();
    QCOMPARE(mEditor->getFontTags(), QString());
    // After `RemoveAll` and one new name, the earlier tag shows up again, so removing the names
    // leaves the added tags in place.
    mEditor->Fonts()->Add(QStringLiteral("Again"));
    QVERIFY(mEditor->SetupJavascriptFramework().contains(
        QStringLiteral(R"($('head').append('<style id=\'w\'>\r.w { font-family: \"Web\"; }</style>');)")));
}

// Marking the editor ready raises Ready once, sends the theme, dark-mode, padding and
// section-padding scripts straight away and queues the read-only call.
void TestEditorSetup::uiReadyStep() {
    ScriptEditor& e = *mEditor;
    e.setReadOnly(true);
    e.setPadding(20);
    e.Toolbar()->setSectionPadding(8);
    e.clearAll();
    // Both signals are spied: only Ready fires, while UIReady stays at zero.
    QSignalSpy ready(&e, &ZiziruduEditor::Ready);
    QSignalSpy uiReady(&e, &ZiziruduDesktopControl::UIReady);
    e.setIsReady(true);
    QCOMPARE(ready.count(), 1);
    QCOMPARE(uiReady.count(), 0);
    // The expected scripts follow the host's dark mode, so the test holds under either setting.
    const bool dark = ZiziruduColors::SystemAware::IsDarkMode();
    QCOMPARE(e.direct.size(), 4);
    QVERIFY(
        e.direct.at(0).contains(dark ? QStringLiteral("theme: 'lesser-dark'") : QStringLiteral("theme: 'default'")));
    QCOMPARE(e.direct.at(1), dark ? QStringLiteral("$('body').addClass('dark-mode');")
                                  : QStringLiteral("$('body').removeClass('dark-mode');"));
    QVERIFY(e.direct.at(2).startsWith(QStringLiteral("(function() {var padding = '20px';")));
    // A section padding of 8 is split into 4px on the right and 4px on the left.
    QCOMPARE(e.direct.at(3), QStringLiteral("$('.se-btn-module-border').css({'padding-right': '4px','padding-left': "
                                            "'4px'});"));
    // Read-only goes into the queue, not out as a direct script.
    QCOMPARE(e.queued, QStringList{"editor.readOnly(true);"});
}

// Rows give a message name, its JSON content and the single signal it should raise; placeholders
// stand for toolbar ids known only at run time.
void TestEditorSetup::pageMessages_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("raised"); // the signal raised, or empty for none

    // Message names match regardless of case, as the upper-case row shows.
    QTest::newRow("onChange") << "onChange"
                              << "[]"
                              << "Changed";
    QTest::newRow("ONCHANGE") << "ONCHANGE"
                              << "[]"
                              << "Changed";
    QTest::newRow("onChange with an object") << "onChange"
                                             << "{}"
                                             << "Changed";
    QTest::newRow("onViewChange") << "onViewChange"
                                  << "[true]"
                                  << "ViewChanged";
    // View changes need an array with a first element; an empty array or an object with a "0" key
    // raises nothing.
    QTest::newRow("onViewChange empty") << "onViewChange"
                                        << "[]"
                                        << "";
    QTest::newRow("onViewChange object") << "onviewchange"
                                         << "{\"0\":true}"
                                         << "";
    QTest::newRow("button") << "customButtonAction"
                            << "[\"%BUTTON%\"]"
                            << "CustomButtonPressed";
    // The button id also matches in the other case; `%button%` is filled with the id in flipped
    // case.
    QTest::newRow("button, other case") << "CUSTOMBUTTONACTION"
                                        << "[\"%button%\"]"
                                        << "CustomButtonPressed";
    QTest::newRow("button, empty") << "customButtonAction"
                                   << "[]"
                                   << "";
    QTest::newRow("button, object") << "customButtonAction"
                                    << "{\"0\":\"%BUTTON%\"}"
                                    << "";
    // A menu's id sent as a button action raises nothing, and a button's id sent as a submenu
    // choice raises nothing either.
    QTest::newRow("button, a menu's id") << "customButtonAction"
                                         << "[\"%MENU%\"]"
                                         << "";
    QTest::newRow("button, unknown id") << "customButtonAction"
                                        << "[\"nobody\"]"
                                        << "";
    QTest::newRow("menu") << "customSubmenu"
                          << "[\"%MENU%\", \"<b>Two</b>\"]"
                          << "CustomMenuSelected";
    // A submenu choice needs both the id and the chosen text.
    QTest::newRow("menu, id alone") << "customSubmenu"
                                    << "[\"%MENU%\"]"
                                    << "";
    QTest::newRow("menu, a button's id") << "customSubmenu"
                                         << "[\"%BUTTON%\", \"x\"]"
                                         << "";
    QTest::newRow("unknown name") << "onSomething"
                                  << "[1, 2]"
                                  << "";
    // A selection message with one element is ignored, since a selection needs two.
    QTest::newRow("onSelChange too short") << "onSelChange"
                                           << "[4]"
                                           << "";
}

// Sends one page message to the editor and checks that exactly the expected signal fires, with the
// right arguments, and that nothing goes back to the page.
void TestEditorSetup::pageMessages() {
    QFETCH(QString, name);
    QFETCH(QString, content);
    QFETCH(QString, raised);
    ScriptEditor& e = *mEditor;
    auto button = std::make_shared<ZiziruduEditorToolbarButton>(QStringLiteral("B"), Icons::Bold);
    auto menu = std::make_shared<ZiziruduEditorToolbarMenu>(QStringLiteral("M"), Icons::Italic,
                                                            std::make_shared<QStringList>(QStringList{"One"}));
    e.Toolbar()->Item(3)->Add(button);
    e.Toolbar()->Item(5)->Add(menu);
    // Placeholders are filled in before parsing, since the ids are known only after the items are
    // made.
    content.replace(QStringLiteral("%BUTTON%"), button->ID);
    content.replace(QStringLiteral("%button%"),
                    button->ID.toLower() == button->ID ? button->ID.toUpper() : button->ID.toLower());
    content.replace(QStringLiteral("%MENU%"), menu->ID);
    const QJsonDocument document = QJsonDocument::fromJson(content.toUtf8());
    // Arrays and objects are both passed through as they are; invalid JSON ends up as an empty
    // object.
    const QJsonValue value = document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());

    QSignalSpy changed(&e, &ZiziruduEditor::Changed);
    QSignalSpy viewChanged(&e, &ZiziruduEditor::ViewChanged);
    QSignalSpy buttonPressed(&e, &ZiziruduEditor::CustomButtonPressed);
    QSignalSpy menuSelected(&e, &ZiziruduEditor::CustomMenuSelected);
    QSignalSpy selectionChanged(&e, &ZiziruduEditor::SelectionChanged);
    QSignalSpy save(&e, &ZiziruduEditor::SaveButtonPressed);
    // The base class's event signal must stay silent, so no name in these rows falls through to
    // it, known or not.
    QSignalSpy base(&e, &ZiziruduDesktopControl::ExecuteEvent);
    // Cleared after the toolbar items are added, so the final check sees only what the message
    // produced.
    e.clearAll();
    e.onExecuteEvent(name, value);

    QCOMPARE(changed.count(), raised == "Changed" ? 1 : 0);
    QCOMPARE(viewChanged.count(), raised == "ViewChanged" ? 1 : 0);
    QCOMPARE(buttonPressed.count(), raised == "CustomButtonPressed" ? 1 : 0);
    QCOMPARE(menuSelected.count(), raised == "CustomMenuSelected" ? 1 : 0);
    // None of these rows may raise selection, save or base events.
    QCOMPARE(selectionChanged.count() + save.count() + base.count(), 0);
    if (raised == "CustomButtonPressed") {
        // The signal carries the same shared pointer that was added to the toolbar.
        QCOMPARE(buttonPressed.first().at(0).value<std::shared_ptr<ZiziruduEditorToolbarButton>>(), button);
    }
    if (raised == "CustomMenuSelected") {
        QCOMPARE(menuSelected.first().at(0).value<std::shared_ptr<ZiziruduEditorToolbarMenu>>(), menu);
        QCOMPARE(menuSelected.first().at(1).toString(), QStringLiteral("<b>Two</b>"));
    }
    // Handling a message sends no script, queued call or synchronous query to the page.
    QVERIFY(e.direct.isEmpty() && e.queued.isEmpty() && e.syncQueries.isEmpty());
}

// Each step sends a selection and the running count expected afterwards. Traced: {0,0} raises
// nothing, {3,2} raises, the same again does not, {3,0} raises, the strings "3","0" count as
// unchanged, nulls raise, and {0,0} right after nulls does not.
void TestEditorSetup::selectionReportsOnlyChanges() {
    QSignalSpy selectionChanged(mEditor.get(), &ZiziruduEditor::SelectionChanged);
    const QList<QPair<QJsonArray, int>> steps{{{0, 0}, 0}, {{3, 2}, 1},     {{3, 2}, 1},
                                              {{3, 0}, 2}, {{"3", "0"}, 2}, {{QJsonValue(), QJsonValue()}, 3},
                                              {{0, 0}, 3}};
    for (const auto& [content, count] : steps) {
        mEditor->onExecuteEvent(QStringLiteral("onSelChange"), content);
        QCOMPARE(selectionChanged.count(), count);
    }
}

// A save is reported only when more than 10000 microseconds have passed since the last reset.
void TestEditorSetup::saveReportOutsideTheResetWindow_data() {
    QTest::addColumn<qint64>("lastReset");
    QTest::addColumn<double>("now");
    QTest::addColumn<bool>("raised");
    // With no reset yet (0) and a large clock value, the save is reported.
    QTest::newRow("before any reset") << qint64(0) << 2.5e9 << true;
    // 1010000 - 1000000 = 10000, exactly the window, so no report; the next row, at 10001, is
    // reported.
    QTest::newRow("10000 after") << qint64(1000000) << 1010000.0 << false;
    QTest::newRow("10001 after") << qint64(1000000) << 1010001.0 << true;
    QTest::newRow("right after") << qint64(1000000) << 1000001.0 << false;
}

void TestEditorSetup::saveReportOutsideTheResetWindow() {
    QFETCH(qint64, lastReset);
    QFETCH(double, now);
    QFETCH(bool, raised);
    // The injected clock returns a fixed microsecond value, so each row's time difference is
    // exact.
    mEditor->setMicrosecondClock([now] { return now; });
    mEditor->State()->lastReset = lastReset;
    QSignalSpy save(mEditor.get(), &ZiziruduEditor::SaveButtonPressed);
    // The capitalised name must match too, and the boolean content is a plain array.
    mEditor->onExecuteEvent(QStringLiteral("OnSave"), QJsonArray{true});
    QCOMPARE(save.count(), raised ? 1 : 0);
}

// The editor's focus script must already be sent when FocusReceived fires, and the lambda records
// what was sent at that moment.
void TestEditorSetup::focusReceivedFocusesTheEditorFirst() {
    QStringList order;
    connect(mEditor.get(), &ZiziruduDesktopControl::FocusReceived, this,
            [&] { order.append(QStringLiteral("FocusReceived after ") + mEditor->direct.join(QString())); });
    mEditor->onFocusReceived();
    QCOMPARE(order, QStringList{"FocusReceived after editor.core.focus();"});
}

LUMIVRA_TEST_MAIN(TestEditorSetup)
#include "tst_ziziruduEditor_setup.moc"
