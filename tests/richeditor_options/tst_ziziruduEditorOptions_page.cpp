// The option models against the real script library in a real page: generated plug-in scripts and update scripts
// run for any host text, custom buttons and menus report their clicks, and the direct scripts change the page.
#include "TestMain.h"
#include "WebTestHelpers.h"
#include "ZiziruduEditor.h"
#include "ZiziruduEditorFonts.h"
#include "ZiziruduEditorLineHeights.h"
#include "ZiziruduEditorStyles.h"
#include "ZiziruduEditorTemplates.h"
#include "ZiziruduEditorToolbar.h"
#include "ZiziruduEditorToolbarButton.h"
#include "ZiziruduEditorToolbarMenu.h"
#include "ZiziruduScriptValues.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

using Icons = ZiziruduEditorToolbarItem::Icons;
using Types = ZiziruduEditorToolbarItem::Types;

namespace {

// Builds the path from the build-time library directory macro. An unreadable or missing file comes
// back as an empty string rather than an error, so initTestCase checks the main script before
// anything is embedded in the page.
QString readLibraryFile(const QString& name) {
    QFile file(QStringLiteral(LUMIVRA_SUNEDITOR_DIST "/") + name);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Encodes through the same helper the models use for their script values, so the page options and
// the expected values pass through one encoding.
QString json(const nlohmann::ordered_json& value) {
    return ZiziruduScriptValues::jsonText(value);
}

// A text as a script string literal, built independently of the code under test.
QString jsString(const QString& text) {
    // Quotes the text as a JSON string, which the page's script also accepts as a string literal,
    // so the queries below can carry odd names without hand-written escaping.
    return json(nlohmann::ordered_json(text.toStdString()));
}

// A minimal page for the script library, built from the editor's option models the way the editor's own page will
// be, so the models' scripts meet the real library.
class LibraryPage : public ZiziruduEditor {
public:
    // Gives the control a fixed object name and a 900 by 500 size before it is shown, so the
    // toolbar and editing area have room to lay out.
    LibraryPage() {
        setObjectName(QStringLiteral("richpage"));
        resize(900, 500);
    }

protected:
    // The editor keeps page messages and script errors to itself; the tests here read them as the base reports them.
    void onExecuteEvent(const QString& name, const QJsonValue& content) override {
        // Re-emits the event first, so a QSignalSpy on ExecuteEvent records it, and then passes it
        // to the editor's own handling.
        emit ExecuteEvent(name, content);
        ZiziruduEditor::onExecuteEvent(name, content);
    }
    // Forwards every level as the DebugMessage signal, and claims the messages as handled, so the
    // tests read script exceptions through the message log.
    void onDebugMessage(MessageLevels level, const QString& message) override { emit DebugMessage(level, message); }
    bool handlesDebugMessage() const override { return true; }

    // Inlines the library's minified stylesheet into the head as one part, so the computed-style
    // checks below see the library's own CSS.
    QByteArrayList SetupHeaderParts() override {
        return {(QStringLiteral("<style>") + readLibraryFile(QStringLiteral("css/suneditor.min.css")) +
                 QStringLiteral("</style>"))
                    .toUtf8()};
    }
    // The textarea id must match the first argument of SUNEDITOR.create in
    // SetupJavascriptFramework; the library script is inlined straight after it.
    QByteArrayList SetupHTMLParts() override {
        return {(QStringLiteral("<textarea id='richpage_editor'></textarea><script>") +
                 readLibraryFile(QStringLiteral("suneditor.min.js")) + QStringLiteral("</script>"))
                    .toUtf8()};
    }
    // Each option comes from the same model method that updateScriptsRunForAnyText later compares
    // against, so the page starts in the state the models describe. The plug-ins are spliced in as
    // raw script expressions after the JSON text, because they are script objects rather than JSON
    // values. The editor is stored on window so later queries can reach editor.core.
    QString SetupJavascriptFramework() override {
        nlohmann::ordered_json options = nlohmann::ordered_json::object();
        options["width"] = "100%";
        options["height"] = 300;
        options["buttonList"] = Toolbar()->toJSON();
        options["font"] = Fonts()->namesToJSON();
        options["fontSize"] = Fonts()->sizesToJSON();
        options["lineHeights"] = Fonts()->LineHeights()->toJSON();
        options["templates"] = Templates()->toJSON();
        options["paragraphStyles"] = Styles()->toJSON(ZiziruduEditorStyle::Types::Paragraph);
        options["textStyles"] = Styles()->toJSON(ZiziruduEditorStyle::Types::Text);
        const QStringList plugins = loadCustomButtons();
        return QStringLiteral("var options = ") + json(options) + QStringLiteral(";options.plugins = [") +
               plugins.join(QStringLiteral(", ")) +
               QStringLiteral("];window.editor = SUNEDITOR.create('richpage_editor', options);");
    }
};

} // namespace

// All slots share one page created in initTestCase, so each test that adds toolbar items removes
// them again, keeping the seven starting groups for the tests that follow.
class TestOptionsInPage : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void pluginScriptsRunForAnyTitle_data();
    void pluginScriptsRunForAnyTitle();
    void updateScriptsRunForAnyText();
    void customButtonReportsItsClick();
    void customMenuReportsTheChosenEntry();
    void toolbarSettingsChangeThePage();
    void styleLinksAndFontTagsReachTheHead();
    void defaultLineHeightRoundTrip_data();
    void defaultLineHeightRoundTrip();

private:
    // Runs the script synchronously; when no value comes back the result is an invalid QVariant,
    // so a failed query shows up as a comparison mismatch instead of an exception in the test.
    QVariant ask(const QString& script) { return mPage->ExecuteJavaScriptSync(script).value_or(QVariant()); }
    // Only messages at the Exception level count as page errors; other levels are ignored.
    bool pageHasNoErrors() const { return mLog->messages(ZiziruduDesktopControl::MessageLevels::Exception).isEmpty(); }

    std::unique_ptr<LibraryPage> mPage;
    WebTest::MessageLog* mLog = nullptr;
};

void TestOptionsInPage::initTestCase() {
    // Stops the whole run with a readable message when the library cannot be read, instead of
    // failing later on an empty page.
    QVERIFY2(!readLibraryFile(QStringLiteral("suneditor.min.js")).isEmpty(), "the script library is not installed");
    mPage = std::make_unique<LibraryPage>();
    mLog = new WebTest::MessageLog(mPage.get());
    mPage->show();
    // Allows the page up to 30 seconds to load the library and run the framework script.
    QVERIFY(WebTest::waitForReady(mPage.get(), 30000));
    // An object at editor.core shows that SUNEDITOR.create ran on the options built above.
    QCOMPARE(ask(QStringLiteral("typeof editor.core")).toString(), QStringLiteral("object"));
    // Seven module groups is the starting layout that the toolbar tests return to.
    QCOMPARE(ask(QStringLiteral("document.querySelectorAll('.se-btn-module-border').length")).toInt(), 7);
    QVERIFY(pageHasNoErrors());
}

// Each row pairs a title with the text expected back from the page. Most rows come back unchanged;
// in the line-end row, "\r\n", "\n" and "\r" each arrive as a single "\r".
void TestOptionsInPage::pluginScriptsRunForAnyTitle_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("received"); // line ends arrive as carriage returns
    QTest::newRow("plain") << "Insert"
                           << "Insert";
    QTest::newRow("apostrophe") << "It's"
                                << "It's";
    QTest::newRow("double quotes") << "say \"hi\""
                                   << "say \"hi\"";
    QTest::newRow("backslashes") << "a\\b\\'c\\"
                                 << "a\\b\\'c\\";
    QTest::newRow("line ends") << "one\r\ntwo\nthree\rfour"
                               << "one\rtwo\rthree\rfour";
    QTest::newRow("non-ASCII letters") << "Größe Ελληνικά 日本語 ✓ 😀"
                                       << "Größe Ελληνικά 日本語 ✓ 😀";
    QTest::newRow("line and paragraph separators")
        << QString::fromUtf8("a\u2028b\u2029c") << QString::fromUtf8("a\u2028b\u2029c");
    QTest::newRow("placeholders") << "%ICON% %VALUES% %TITLE% %ID%"
                                  << "%ICON% %VALUES% %TITLE% %ID%";
    QTest::newRow("script end and comment") << "</script><!-- */ //"
                                            << "</script><!-- */ //";
}

// Generates the plug-in scripts for a button and a menu that both use the row's text as title. The
// menu's middle entry would throw if it escaped its string literal. The menu's icon value is also
// the title, so its innerHTML must match the received text as well.
void TestOptionsInPage::pluginScriptsRunForAnyTitle() {
    QFETCH(QString, title);
    QFETCH(QString, received);
    const auto entries = std::make_shared<QStringList>(QStringList{title, QStringLiteral("'); throw 1; ('"), title});
    ZiziruduEditorToolbarButton button(title, Icons::Bold);
    ZiziruduEditorToolbarMenu menu(title, Icons::Markup, entries);
    menu.setIconValue(title);
    mPage->ExecuteJavaScript(button.toJavaScript());
    mPage->ExecuteJavaScript(menu.toJavaScript());

    // The plug-in objects are globals, reached under window by the name toPluginString returns.
    const QString buttonObject = QStringLiteral("window.") + button.toPluginString();
    const QString menuObject = QStringLiteral("window.") + menu.toPluginString();
    QCOMPARE(ask(buttonObject + QStringLiteral(".title")).toString(), received);
    QCOMPARE(ask(buttonObject + QStringLiteral(".name")).toString(), button.ID);
    QCOMPARE(ask(menuObject + QStringLiteral(".title")).toString(), received);
    QCOMPARE(ask(menuObject + QStringLiteral(".innerHTML")).toString(), received);
    // All three entries, the throwing one included, must come back verbatim in order, which shows
    // each value stayed inside its literal.
    QCOMPARE(ask(menuObject + QStringLiteral(".values")).toStringList(), *entries);
    // The drawing arrives as the library's own markup with apostrophes around the attributes.
    const QString bold = ask(buttonObject + QStringLiteral(".innerHTML")).toString();
    // The text of a failed check is printed with the failure. The absence of any backslash shows
    // that no escaping leaked into the markup.
    QVERIFY2(bold.startsWith(QStringLiteral("<svg xmlns='http://www.w3.org/2000/svg'")), qPrintable(bold));
    QVERIFY(!bold.contains(QLatin1Char('\\')));
}

void TestOptionsInPage::updateScriptsRunForAnyText() {
    // One text that combines an apostrophe, double quotes, a backslash, non-ASCII letters and a
    // CRLF.
    const QString odd = QStringLiteral("It's \"odd\" \\ Größe 日本\r\nline");
    QSignalSpy events(mPage.get(), &ZiziruduDesktopControl::ExecuteEvent);

    // Toolbar: a custom header, button and menu with odd titles, each change one update script.
    ZiziruduEditorToolbar* toolbar = mPage->Toolbar();
    // The button and menu are added before the section joins the toolbar. The header and the Save
    // item are added afterwards, so they reach the page through update scripts on a live section.
    auto section = std::make_shared<ZiziruduEditorToolbarSection>(QStringLiteral("Custom"));
    section->Add(std::make_shared<ZiziruduEditorToolbarButton>(odd, Icons::Bold));
    section->Add(
        std::make_shared<ZiziruduEditorToolbarMenu>(odd, Icons::Link, std::make_shared<QStringList>(QStringList{odd})));
    toolbar->Add(section);
    auto header = std::make_shared<ZiziruduEditorToolbarItem>(QStringLiteral("It's \"odd\" \\ Größe"), Icons::Italic);
    section->Add(header);
    section->Add(std::make_shared<ZiziruduEditorToolbarItem>(Types::Save));
    // Eight groups: the seven from the start plus the Custom section.
    QCOMPARE(ask(QStringLiteral("document.querySelectorAll('.se-btn-module-border').length")).toInt(), 8);
    QCOMPARE(ask(QStringLiteral("document.querySelectorAll('button[data-command=\"") + section->Item(qint64(0))->ID +
                 QStringLiteral("\"]').length"))
                 .toInt(),
             1);
    // The header's button is found under its ID with the "__se__" prefix, unlike the custom button
    // queried just above.
    QCOMPARE(ask(QStringLiteral("document.querySelectorAll('button[data-command=\"__se__") + header->ID +
                 QStringLiteral("\"]').length"))
                 .toInt(),
             1);

    // The lists: every option the page's editor holds afterwards is exactly the model's value.
    mPage->Fonts()->Add(odd);
    // Sizes is assigned as a field, so an explicit updateFontSizes call sends the new list to the
    // page.
    mPage->Fonts()->Sizes = {9, 33};
    mPage->updateFontSizes();
    mPage->Fonts()->LineHeights()->Add(std::make_shared<ZiziruduEditorLineHeight>(odd, 1.75));
    mPage->Templates()->Add(
        std::make_shared<ZiziruduEditorTemplate>(odd, QStringLiteral("<p>") + odd + QStringLiteral("</p>")));
    mPage->Styles()->Add(std::make_shared<ZiziruduEditorStyle>(
        ZiziruduEditorStyle::Types::Paragraph, QStringLiteral("para"), odd, QStringLiteral("margin: 2px")));
    mPage->Styles()->Add(std::make_shared<ZiziruduEditorStyle>(ZiziruduEditorStyle::Types::Text, QStringLiteral("txt"),
                                                               odd, QStringLiteral("color: blue")));
    // Reads an option back with JSON.stringify and parses it. The model side is parsed the same
    // way, so both are compared as JSON documents and differences in spacing do not matter.
    const auto option = [this](const char* name) {
        return QJsonDocument::fromJson(
            ask(QStringLiteral("JSON.stringify(editor.core.options.%1)").arg(QLatin1String(name))).toString().toUtf8());
    };
    const auto model = [](const nlohmann::ordered_json& value) {
        return QJsonDocument::fromJson(json(value).toUtf8());
    };
    QCOMPARE(option("font"), model(mPage->Fonts()->namesToJSON()));
    QCOMPARE(option("fontSize"), model(mPage->Fonts()->sizesToJSON()));
    QCOMPARE(option("lineHeights"), model(mPage->Fonts()->LineHeights()->toJSON()));
    QCOMPARE(option("templates"), model(mPage->Templates()->toJSON()));
    QCOMPARE(option("paragraphStyles"), model(mPage->Styles()->toJSON(ZiziruduEditorStyle::Types::Paragraph)));
    QCOMPARE(option("textStyles"), model(mPage->Styles()->toJSON(ZiziruduEditorStyle::Types::Text)));
    QCOMPARE(option("buttonList"), model(toolbar->toJSON()));
    // Also checks that the odd text itself is in the font list, so the equality above cannot pass
    // on two lists that both lack it.
    QVERIFY(option("font").array().contains(QJsonValue(odd)));
    QVERIFY2(pageHasNoErrors(),
             qPrintable(mLog->messages(ZiziruduDesktopControl::MessageLevels::Exception).join('\n')));

    // The toolbar stays usable for the next tests.
    toolbar->Remove(toolbar->LastIndex());
    QCOMPARE(ask(QStringLiteral("document.querySelectorAll('.se-btn-module-border').length")).toInt(), 7);
    QVERIFY(pageHasNoErrors());
}

// Two buttons are appended to the first section and clicked in reverse order. Each click must
// raise its own customButtonAction event, whose payload is a one-element array holding that
// button's ID.
void TestOptionsInPage::customButtonReportsItsClick() {
    auto first = std::make_shared<ZiziruduEditorToolbarButton>(QStringLiteral("First"), Icons::Bookmark);
    auto second = std::make_shared<ZiziruduEditorToolbarButton>(QStringLiteral("Second"), Icons::Unlink);
    mPage->Toolbar()->Item(0)->Add(first);
    mPage->Toolbar()->Item(0)->Add(second);
    QSignalSpy events(mPage.get(), &ZiziruduDesktopControl::ExecuteEvent);
    for (const auto& button : {second, first}) {
        mPage->ExecuteJavaScript(QStringLiteral("document.querySelector('button[data-command=\"") + button->ID +
                                 QStringLiteral("\"]').click();"));
        // Waits up to five seconds for the next event, so the check after it reads the event of
        // this click.
        QVERIFY(events.wait(5000));
        QCOMPARE(events.last().at(0).toString(), QStringLiteral("customButtonAction"));
        QCOMPARE(events.last().at(1).value<QJsonValue>().toArray(), QJsonArray{button->ID});
    }
    // Both keep their record under one key of the library's context.
    const QString holder =
        ask(QStringLiteral("editor.core.context.customCommand.targetButton.getAttribute('data-command')")).toString();
    QVERIFY(holder == first->ID || holder == second->ID);
    // Removing the higher position first keeps the lower one from shifting before it is removed.
    mPage->Toolbar()->Item(0)->Remove(3);
    mPage->Toolbar()->Item(0)->Remove(2);
}

void TestOptionsInPage::customMenuReportsTheChosenEntry() {
    // The entry list is shared by pointer, so the entry appended before the menu is added still
    // reaches the page.
    auto entries = std::make_shared<QStringList>(QStringList{QStringLiteral("One"), QStringLiteral("Two")});
    auto menu = std::make_shared<ZiziruduEditorToolbarMenu>(QStringLiteral("Pick"), Icons::FontClass, entries);
    menu->setIconValue(QStringLiteral("fas fa-star"));
    entries->append(QStringLiteral("A & <b>B</b>")); // seen by the next script
    mPage->Toolbar()->Item(6)->Add(menu);
    // The icon value becomes the class of the <i> inside the menu's button.
    QCOMPARE(ask(QStringLiteral("document.querySelector('button[data-command=\"") + menu->ID +
                 QStringLiteral("\"] i').className"))
                 .toString(),
             QStringLiteral("fas fa-star"));

    // The library builds the drop-down when the button is first pressed.
    const QString layer = QStringLiteral("document.querySelector('.se-list-") + menu->ID + QStringLiteral("')");
    QSignalSpy events(mPage.get(), &ZiziruduDesktopControl::ExecuteEvent);
    // Expected payload per clicked position. Position 1 gives "Two". Position 2 gives the third
    // entry, with its ampersand escaped to "&amp;" and its <b> tags kept.
    const QStringList received{QStringLiteral("Two"), QStringLiteral("A &amp; <b>B</b>")};
    for (int entry : {1, 2}) {
        mPage->ExecuteJavaScript(QStringLiteral("document.querySelector('button[data-command=\"") + menu->ID +
                                 QStringLiteral("\"]').click();"));
        // Waits until the drop-down is shown before counting its three entry buttons and clicking
        // one.
        QVERIFY(WebTest::waitUntil([&] { return ask(layer + QStringLiteral(".style.display")) == "block"; }));
        QCOMPARE(ask(layer + QStringLiteral(".querySelectorAll('button.se-btn-list').length")).toInt(), 3);
        mPage->ExecuteJavaScript(layer +
                                 QStringLiteral(".querySelectorAll('button.se-btn-list')[%1].click();").arg(entry));
        QVERIFY(events.wait(5000));
        QCOMPARE(events.last().at(0).toString(), QStringLiteral("customSubmenu"));
        QCOMPARE(events.last().at(1).value<QJsonValue>().toArray(), (QJsonArray{menu->ID, received.at(entry - 1)}));
        // Waits for the drop-down to close, so the next pass opens it again with a fresh click.
        QVERIFY(WebTest::waitUntil([&] { return ask(layer + QStringLiteral(".style.display")) != "block"; }));
    }

    // A menu without entries opens an empty list.
    auto empty = std::make_shared<ZiziruduEditorToolbarMenu>(QStringLiteral("None"), Icons::MoreText);
    mPage->Toolbar()->Item(6)->Add(empty);
    mPage->ExecuteJavaScript(QStringLiteral("document.querySelector('button[data-command=\"") + empty->ID +
                             QStringLiteral("\"]').click();"));
    const QString emptyLayer = QStringLiteral("document.querySelector('.se-list-") + empty->ID + QStringLiteral("')");
    QVERIFY(WebTest::waitUntil([&] { return ask(emptyLayer + QStringLiteral(".style.display")) == "block"; }));
    QCOMPARE(ask(emptyLayer + QStringLiteral(".querySelectorAll('button.se-btn-list').length")).toInt(), 0);
    // No entry was clicked, so the empty drop-down is closed directly through the library.
    mPage->ExecuteJavaScript(QStringLiteral("editor.core.submenuOff();"));
    // Clears every item in the seventh group, including the two menus added here.
    mPage->Toolbar()->Item(6)->RemoveAll();
    QVERIFY(pageHasNoErrors());
}

void TestOptionsInPage::toolbarSettingsChangeThePage() {
    ZiziruduEditorToolbar* toolbar = mPage->Toolbar();
    // A section padding of 16 is read back as 8px on each side of a group, checked on the last
    // group's left and the first group's right.
    toolbar->setSectionPadding(16);
    QCOMPARE(ask(QStringLiteral("$('.se-btn-module-border').last().css('padding-left')")).toString(), "8px");
    QCOMPARE(ask(QStringLiteral("$('.se-btn-module-border').first().css('padding-right')")).toString(), "8px");
    // A disabled toolbar lies under the library's cover.
    toolbar->setEnabled(false);
    // The library's toolbar cover is shown while the toolbar is disabled and hidden again once it
    // is enabled.
    QCOMPARE(ask(QStringLiteral("$('.se-toolbar-cover').css('display')")).toString(), "block");
    toolbar->setEnabled(true);
    QCOMPARE(ask(QStringLiteral("$('.se-toolbar-cover').css('display')")).toString(), "none");
    toolbar->setVisible(false);
    QCOMPARE(ask(QStringLiteral("$('.se-toolbar').css('display')")).toString(), "none");
    toolbar->setVisible(true);
    QCOMPARE(ask(QStringLiteral("$('.se-toolbar').css('display')")).toString(), "block");
    // Puts the padding back to 0 for the tests that follow.
    toolbar->setSectionPadding(0);
}

void TestOptionsInPage::styleLinksAndFontTagsReachTheHead() {
    // Builds a lookup of the style's link element by the id "gwstyle-" plus the style name, quoted
    // through jsString rather than by the code under test.
    const auto link = [](const QString& name) {
        return QStringLiteral("document.getElementById(") + jsString(QStringLiteral("gwstyle-") + name) +
               QStringLiteral(")");
    };
    // The rule, with its line ends taken out, is in force in the page.
    mPage->Styles()->Add(std::make_shared<ZiziruduEditorStyle>(ZiziruduEditorStyle::Types::Text, QStringLiteral("red"),
                                                               QStringLiteral("Red"),
                                                               QStringLiteral("color:\r\n rgb(255, 0, 0)")));
    // The link element must sit in the head.
    QCOMPARE(ask(link(QStringLiteral("red")) + QStringLiteral(".parentNode.tagName")).toString(), "HEAD");
    // Waits until the stylesheet has loaded before reading any computed style.
    QVERIFY(WebTest::waitUntil([&] { return ask(link(QStringLiteral("red")) + ".sheet !== null").toBool(); }));
    // A span with the class "__se__red" must take the rule's colour, showing the rule with its
    // CRLF is in force.
    mPage->ExecuteJavaScript(QStringLiteral("var probe = document.createElement('span');"
                                            "probe.className = '__se__red';document.body.appendChild(probe);"));
    QCOMPARE(ask(QStringLiteral("getComputedStyle(probe).color")).toString(), QStringLiteral("rgb(255, 0, 0)"));

    // A name with an apostrophe and a backslash would end the id's literal early if it went in unescaped.
    const QString odd = QStringLiteral("it's\\");
    mPage->Styles()->Add(std::make_shared<ZiziruduEditorStyle>(ZiziruduEditorStyle::Types::Text, odd,
                                                               QStringLiteral("Odd"), QStringLiteral("color: blue")));
    // A rel of "stylesheet" shows that an element with the odd id exists.
    QCOMPARE(ask(link(odd) + QStringLiteral(".rel")).toString(), QStringLiteral("stylesheet"));

    // The font's style markup must land in the head exactly once.
    mPage->Fonts()->Add(QStringLiteral("Web Font"),
                        QStringLiteral("<style id='webfont'>\n.wf { color: 'x'; }</style>"));
    QCOMPARE(ask(QStringLiteral("document.querySelectorAll('head > #webfont').length")).toInt(), 1);
    QVERIFY(pageHasNoErrors());
}

void TestOptionsInPage::defaultLineHeightRoundTrip_data() {
    QTest::addColumn<double>("written");
    QTest::addColumn<double>("read");
    // Values with two decimals or fewer come back as written. In the last row, 1.333 is read as
    // 1.33.
    QTest::newRow("1.25") << 1.25 << 1.25;
    QTest::newRow("2") << 2.0 << 2.0;
    QTest::newRow("1.333 as written") << 1.333 << 1.33;
}

void TestOptionsInPage::defaultLineHeightRoundTrip() {
    QFETCH(double, written);
    QFETCH(double, read);
    ZiziruduEditorFonts* fonts = mPage->Fonts();
    // Before anything is written the library's own line height is read as a factor of the font size.
    mPage->ExecuteJavaScript(QStringLiteral("$('.sun-editor-editable')[0].style.lineHeight = '';"));
    QCOMPARE(fonts->DefaultLineHeight(), 1.5);
    fonts->setDefaultLineHeight(written);
    QCOMPARE(fonts->DefaultLineHeight(), read);
}

// The Q_OBJECT class is declared in this source file, so its moc output is included after the
// entry point.
LUMIVRA_TEST_MAIN(TestOptionsInPage)
#include "tst_ziziruduEditorOptions_page.moc"
