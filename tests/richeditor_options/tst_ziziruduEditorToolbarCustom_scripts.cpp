// Custom toolbar buttons and menus: their entries, plug-in names, generated definition scripts and icon markup,
// and the toolbar update that runs those scripts and re-sends the options.
#include "RecordingEditor.h"
#include "TestMain.h"
#include "ZiziruduEditorErrors.h"
#include "ZiziruduEditorToolbar.h"
#include "ZiziruduEditorToolbarButton.h"
#include "ZiziruduEditorToolbarMenu.h"
#include "ZiziruduScriptValues.h"

#include <QImage>
#include <QPixmap>
#include <QRegularExpression>
#include <QTest>

using Icons = ZiziruduEditorToolbarItem::Icons;
using Types = ZiziruduEditorToolbarItem::Types;
using Button = ZiziruduEditorToolbarButton;
using Menu = ZiziruduEditorToolbarMenu;

namespace {

// Opens the stored drawings to the test.
class Drawings : public ZiziruduEditorToolbarItem {
public:
    // Calls buildIconValues first because the drawings table is filled only when something builds
    // it, then looks the name up in that table.
    static QString of(const QString& name) {
        buildIconValues();
        return iconSVG()->value(name);
    }
};

// The text of a single-quoted member of a generated plug-in object, as the script holds it.
QString member(const QString& script, const QString& name) {
    // Matches a member on its own line, indented four spaces, whose single-quoted body may hold
    // backslash escapes, followed by a comma and a line end. For example, "\n    title:
    // 'It\'s',\n" captures It\'s with the backslash kept, so expected values are written in the
    // script's escaped form.
    const QRegularExpression pattern(QStringLiteral("\\n    ") + name +
                                     QStringLiteral(": '((?:[^'\\\\]|\\\\.)*)',\\n"));
    const QRegularExpressionMatch match = pattern.match(script);
    // A member that is not found gives a marker text rather than an empty string, so an expected
    // empty value (a button's buttonClass) tells a present-but-empty member from an absent one.
    return match.hasMatch() ? match.captured(1) : QStringLiteral("<missing>");
}

// A 4×4 image filled with red; pictureIconIsPng checks its size and one pixel's colour after the
// PNG round trip.
QImage redSquare() {
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(Qt::red);
    return image;
}

} // namespace

// Each private slot runs as a Qt Test function, and each _data slot supplies table rows to the
// slot of the same name without the suffix.
class TestCustomScripts : public QObject {
    Q_OBJECT

private slots:
    void buttonNamesAndScript();
    void menuNamesAndScript();
    void menuValues_data();
    void menuValues();
    void menuSeesLaterChangesToItsList();

    void iconText_data();
    void iconText();
    void pictureIconIsPng();
    void failuresOfScriptGeneration();
    void placeholdersInHostTextStayText_data();
    void placeholdersInHostTextStayText();

    void iconValueNotifiesWhenLinked();
    void toolbarUpdateRunsPluginsThenOptions();
    void failingEntrySendsNothing();
};

void TestCustomScripts::buttonNamesAndScript() {
    Button button(QStringLiteral("Insert"), Icons::Bold);
    // A new custom button gets a 25-letter ID, and both toString and the plug-in name are built
    // from it.
    QVERIFY(QRegularExpression(QStringLiteral("^[a-zA-Z]{25}$")).match(button.ID).hasMatch());
    QCOMPARE(button.Type, Types::Custom);
    QCOMPARE(button.toString(), button.ID);
    QCOMPARE(button.toPluginString(), QStringLiteral("buttonPlugin") + button.ID);
    // No icon value exists until setIconValue is called, so the QVariant starts invalid.
    QVERIFY(!button.IconValue().isValid());

    const QString script = button.toJavaScript();
    // The plug-in object is assigned to a window global named by toPluginString, the same name a
    // toolbar update later lists under plugins.
    QVERIFY(script.contains(QStringLiteral("window.buttonPlugin") + button.ID + QStringLiteral(" = {")));
    QCOMPARE(member(script, QStringLiteral("name")), button.ID);
    QCOMPARE(member(script, QStringLiteral("display")), QStringLiteral("command"));
    QCOMPARE(member(script, QStringLiteral("title")), QStringLiteral("Insert"));
    // A button's buttonClass is present but empty, unlike a menu's, which holds the menu ID.
    QCOMPARE(member(script, QStringLiteral("buttonClass")), QString());
    // With a named icon, innerHTML is the stored drawing exactly as stored, escapes included.
    QCOMPARE(member(script, QStringLiteral("innerHTML")), Drawings::of(QStringLiteral("bold")));
    // A click runs customCommand, which sends the button ID to the host under the event name
    // customButtonAction.
    QVERIFY(script.contains(QStringLiteral("core.context.customCommand = {")));
    QVERIFY(script.contains(QStringLiteral("triggerServerEvent('customButtonAction', ['") + button.ID +
                            QStringLiteral("']);")));

    // The type-only constructor makes an entry without ID.
    Button bare(Types::Custom);
    // Without an ID, the plug-in name is just the prefix.
    QVERIFY(bare.ID.isEmpty());
    QCOMPARE(bare.toPluginString(), QStringLiteral("buttonPlugin"));
}

void TestCustomScripts::menuNamesAndScript() {
    Menu menu(QStringLiteral("Pick"), Icons::Unlink, std::make_shared<QStringList>(QStringList{"One", "Two"}));
    QCOMPARE(menu.toString(), menu.ID);
    QCOMPARE(menu.toPluginString(), QStringLiteral("submenu") + menu.ID);
    const QString script = menu.toJavaScript();
    QVERIFY(script.contains(QStringLiteral("window.submenu") + menu.ID + QStringLiteral(" = {")));
    QCOMPARE(member(script, QStringLiteral("name")), menu.ID);
    QCOMPARE(member(script, QStringLiteral("display")), QStringLiteral("submenu"));
    // A menu's buttonClass carries its ID, and the list layer's class below ends with the same ID,
    // which ties the button to its own submenu.
    QCOMPARE(member(script, QStringLiteral("buttonClass")), menu.ID);
    QCOMPARE(member(script, QStringLiteral("innerHTML")), Drawings::of(QStringLiteral("unlink")));
    QVERIFY(script.contains(QStringLiteral("core.context.customSubmenu") + menu.ID + QStringLiteral(" = {")));
    QVERIFY(script.contains(QStringLiteral("'se-submenu se-list-layer se-list-") + menu.ID + QStringLiteral("'")));
    // A click on a list entry sends the menu ID and that entry's HTML to the host, and the submenu
    // is then closed.
    QVERIFY(script.contains(QStringLiteral("triggerServerEvent('customSubmenu', ['") + menu.ID +
                            QStringLiteral("', $(this).html()]);")));
    QVERIFY(script.contains(QStringLiteral("editor.core.submenuOff();")));
}

// The expected values text is the list as JSON. An empty list is written as {} rather than [],
// quotes and line ends are JSON-escaped, and non-ASCII characters stay as written.
void TestCustomScripts::menuValues_data() {
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("values");
    QTest::newRow("none") << QStringList{} << "{}";
    QTest::newRow("one") << QStringList{"One"} << R"(["One"])";
    QTest::newRow("several") << QStringList{"One", "Two", "Three"} << R"(["One","Two","Three"])";
    QTest::newRow("quotes and line ends") << QStringList{"it's \"x\"", "a\nb"} << "[\"it's \\\"x\\\"\",\"a\\nb\"]";
    QTest::newRow("non-ASCII") << QStringList{"Größe", "日本"} << R"(["Größe","日本"])";
}

void TestCustomScripts::menuValues() {
    QFETCH(QStringList, entries);
    QFETCH(QString, values);
    Menu menu(QStringLiteral("M"), Icons::Bold, std::make_shared<QStringList>(entries));
    // The leading line end, the indentation and the trailing comma anchor the match to the values
    // member itself.
    QVERIFY(menu.toJavaScript().contains(QStringLiteral("\n    values: ") + values + QStringLiteral(",\n")));
}

void TestCustomScripts::menuSeesLaterChangesToItsList() {
    // The menu shares this list rather than copying it, so an entry appended after construction
    // appears in the next generated script.
    auto entries = std::make_shared<QStringList>(QStringList{"One"});
    Menu menu(QStringLiteral("M"), Icons::Bold, entries);
    entries->append(QStringLiteral("Two"));
    QVERIFY(menu.toJavaScript().contains(QStringLiteral(R"(values: ["One","Two"],)")));

    // Made without a list, or with none, it has no entries.
    Menu titled(QStringLiteral("M"), Icons::Bold);
    QVERIFY(titled.toJavaScript().contains(QStringLiteral("values: {},")));
    // A null list pointer is accepted and treated like no list at all.
    Menu nothing(QStringLiteral("M"), Icons::Bold, nullptr);
    QVERIFY(nothing.toJavaScript().contains(QStringLiteral("values: {},")));
}

// Codes 75 to 78 take their markup from the icon value: 76 wraps text as an icon-font class, 77 as
// a 16×16 image address, and 78 uses the text as markup. Code 43 uses its stored drawing and
// ignores the value. A value of the wrong kind (text for 75, a number for 76, a picture for 77, a
// Boolean for 78) gives empty markup.
void TestCustomScripts::iconText_data() {
    QTest::addColumn<qint64>("icon");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("innerHTML");
    QTest::newRow("43 unlink drawing, value not read") << qint64(43) << QVariant(5) << Drawings::of("unlink");
    QTest::newRow("76 icon-font class") << qint64(76) << QVariant(QStringLiteral("fas fa-star"))
                                        << R"(<i class=\'fas fa-star\'></i>)";
    QTest::newRow("77 image address") << qint64(77) << QVariant(QStringLiteral("https://example.org/i.png"))
                                      << R"(<img src=\'https://example.org/i.png\' width=16 height=16>)";
    // Apostrophes in markup become \' and a CR LF pair becomes a single \r, the same rule that
    // titles follow.
    QTest::newRow("78 markup with apostrophe and line break")
        << qint64(78) << QVariant(QStringLiteral("<b>it's</b>\r\nx")) << R"(<b>it\'s</b>\rx)";
    QTest::newRow("75 without a value") << qint64(75) << QVariant() << "";
    QTest::newRow("75 with text") << qint64(75) << QVariant(QStringLiteral("a.png")) << "";
    QTest::newRow("76 with a number") << qint64(76) << QVariant(3) << "";
    QTest::newRow("77 with a picture") << qint64(77) << QVariant(redSquare()) << "";
    QTest::newRow("78 with a Boolean") << qint64(78) << QVariant(true) << "";
}

void TestCustomScripts::iconText() {
    QFETCH(qint64, icon);
    QFETCH(QVariant, value);
    QFETCH(QString, innerHTML);
    // Icons(icon) casts any integer, and a button and a menu must render the same markup for the
    // same code and value.
    Button button(QStringLiteral("B"), Icons(icon));
    button.setIconValue(value);
    QCOMPARE(member(button.toJavaScript(), QStringLiteral("innerHTML")), innerHTML);
    Menu menu(QStringLiteral("M"), Icons(icon));
    menu.setIconValue(value);
    QCOMPARE(member(menu.toJavaScript(), QStringLiteral("innerHTML")), innerHTML);
}

void TestCustomScripts::pictureIconIsPng() {
    // The Picture icon accepts both a QImage and a QPixmap and encodes each as PNG.
    for (const QVariant& picture : {QVariant(redSquare()), QVariant(QPixmap::fromImage(redSquare()))}) {
        Button button(QStringLiteral("B"), Icons::Picture);
        button.setIconValue(picture);
        const QString html = member(button.toJavaScript(), QStringLiteral("innerHTML"));
        // In the pattern, \\' matches the backslash-escaped apostrophe that the script holds
        // around the data URL.
        const QRegularExpressionMatch match =
            QRegularExpression(QStringLiteral(R"(^<img src=\\'data:image/png;base64,([A-Za-z0-9+/=]+)\\' width=16 )"
                                              R"(height=16>$)"))
                .match(html);
        QVERIFY2(match.hasMatch(), qPrintable(html));
        // Decoding the base64 as PNG and checking its size and one pixel proves that this image
        // was embedded, not just some PNG.
        const QImage decoded = QImage::fromData(QByteArray::fromBase64(match.captured(1).toLatin1()), "PNG");
        QCOMPARE(decoded.size(), QSize(4, 4));
        QCOMPARE(decoded.pixelColor(1, 1), QColor(Qt::red));
    }
}

void TestCustomScripts::failuresOfScriptGeneration() {
    // Codes 79 and -3 have neither a drawing nor a value rule. Making the entry succeeds; only
    // building its script throws.
    Button unknown(QStringLiteral("B"), Icons(79));
    QVERIFY_THROWS_EXCEPTION(ZiziruduKeyNotFoundError, unknown.toJavaScript());
    Menu unknownMenu(QStringLiteral("M"), Icons(-3));
    QVERIFY_THROWS_EXCEPTION(ZiziruduKeyNotFoundError, unknownMenu.toJavaScript());

    Button empty(QStringLiteral("B"), Icons::Picture);
    // A null QImage has nothing to encode, so building the script throws the picture error.
    empty.setIconValue(QImage());
    QVERIFY_THROWS_EXCEPTION(ZiziruduPictureError, empty.toJavaScript());

    // The entries themselves are unchanged and still usable.
    QCOMPARE(unknown.Icon(), Icons(79));
    unknown.setIcon(Icons::Bold);
    QVERIFY(unknown.toJavaScript().contains(Drawings::of(QStringLiteral("bold"))));
}

// Each row puts %NAME%-style text into the title or the markup. The script must show that text as
// written, not replaced by the ID, title, icon or values.
void TestCustomScripts::placeholdersInHostTextStayText_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("markup");
    QTest::newRow("title %ICON%") << "%ICON%"
                                  << "<b>i</b>";
    QTest::newRow("title %VALUES%") << "x %VALUES% y"
                                    << "<b>i</b>";
    QTest::newRow("title %ID% and %TITLE%") << "%ID%%TITLE%"
                                            << "<b>i</b>";
    QTest::newRow("markup %TITLE% and %VALUES%") << "T"
                                                 << "%TITLE%%VALUES%";
    QTest::newRow("lone percent signs") << "100% %"
                                        << "%";
}

void TestCustomScripts::placeholdersInHostTextStayText() {
    QFETCH(QString, title);
    QFETCH(QString, markup);
    // Entries that would end the title's literal if they were put into it.
    Menu menu(title, Icons::Markup, std::make_shared<QStringList>(QStringList{"'); alert(1); ('"}));
    menu.setIconValue(markup);
    const QString script = menu.toJavaScript();
    QCOMPARE(member(script, QStringLiteral("title")), title);
    QCOMPARE(member(script, QStringLiteral("innerHTML")), markup);
    // The entry with apostrophes and parentheses must appear exactly once, inside the JSON values
    // array, and nowhere else in the script.
    QCOMPARE(script.count(QStringLiteral("alert(1)")), 1);
}

void TestCustomScripts::iconValueNotifiesWhenLinked() {
    RecordingEditor editor;
    auto button = std::make_shared<Button>(QStringLiteral("B"), Icons::Markup);
    // The button is not yet in a toolbar and has no editor, so these two calls record nothing.
    button->setIconValue(QStringLiteral("<b>x</b>"));
    button->setIconValue(QStringLiteral("<b>x</b>"));
    QVERIFY(editor.calls.isEmpty());

    // Adding the button to the editor's first section links it; clear() then drops the update that
    // Add itself sent.
    editor.Toolbar()->Item(0)->Add(button);
    editor.clear();
    button->setIconValue(QStringLiteral("<b>x</b>"));
    button->setIconValue(QStringLiteral("<b>x</b>"));
    // Each setIconValue sends an update, even when the value has not changed.
    QCOMPARE(editor.calls, (QStringList{"updateToolbar", "updateToolbar"}));
    QCOMPARE(button->IconValue().toString(), QStringLiteral("<b>x</b>"));
}

void TestCustomScripts::toolbarUpdateRunsPluginsThenOptions() {
    RecordingEditor editor;
    QVERIFY(editor.customButtons().isEmpty()); // the default toolbar has no custom entries
    QVERIFY(editor.direct.isEmpty());

    // The menu goes to the end of the last default section, and the header and button go to the
    // front of the first, so the expected list starts and ends with them.
    auto button = std::make_shared<Button>(QStringLiteral("Go"), Icons::Bold);
    auto menu = std::make_shared<Menu>(QStringLiteral("Pick"), Icons::Link,
                                       std::make_shared<QStringList>(QStringList{"One", "Two"}));
    auto header = std::make_shared<ZiziruduEditorToolbarItem>(QStringLiteral("Group"), Icons::MoreText);
    editor.Toolbar()->Item(6)->Add(menu);
    editor.Toolbar()->Item(0)->AddAt(0, header);
    editor.Toolbar()->Item(0)->AddAt(1, button);
    editor.clear();

    button->setTitle(QStringLiteral("Go on"));
    // A title change sends one updateToolbar, which runs each custom entry's script in toolbar
    // order and then one setOptions script. The group header has no plug-in script, so three
    // scripts go out.
    QCOMPARE(editor.calls, QStringList{"updateToolbar"});
    QCOMPARE(editor.direct.size(), 3);
    QCOMPARE(editor.direct.at(0), button->toJavaScript());
    QCOMPARE(editor.direct.at(1), menu->toJavaScript());
    // The header serialises as ":ID-Title-default." followed by its icon name; custom entries
    // serialise as their IDs.
    const QString buttonList = ZiziruduScriptValues::jsonText(editor.Toolbar()->toJSON());
    QVERIFY(buttonList.startsWith(QStringLiteral(R"([[":)") + header->ID +
                                  QStringLiteral(R"(-Group-default.more_text",")") + button->ID +
                                  QStringLiteral(R"(","undo","redo"],)")));
    QVERIFY(buttonList.endsWith(QStringLiteral(R"(["showBlocks","codeView",")") + menu->ID + QStringLiteral(R"("]])")));
    // plugins lists the plug-in names in the order their scripts ran, and buttonList is the whole
    // toolbar's JSON.
    QCOMPARE(editor.direct.at(2), QStringLiteral("editor.setOptions({  plugins: [buttonPlugin") + button->ID +
                                      QStringLiteral(", submenu") + menu->ID + QStringLiteral("],  buttonList: ") +
                                      buttonList + QStringLiteral("});"));
    // All three scripts went out directly; none were queued.
    QVERIFY(editor.queued.isEmpty());
}

void TestCustomScripts::failingEntrySendsNothing() {
    RecordingEditor editor;
    auto good = std::make_shared<Button>(QStringLiteral("Good"), Icons::Bold);
    editor.Toolbar()->Item(0)->Add(good);
    editor.clear();

    // Code 79 has no drawing, so building the update's scripts throws while Add runs.
    auto bad = std::make_shared<Button>(QStringLiteral("Bad"), Icons(79));
    QVERIFY_THROWS_EXCEPTION(ZiziruduKeyNotFoundError, editor.Toolbar()->Item(1)->Add(bad));
    // The update was attempted once. Because the bad entry's script failed before anything was
    // sent, no script reached the page.
    QCOMPARE(editor.calls, QStringList{"updateToolbar"});
    QVERIFY(editor.direct.isEmpty()); // not even the good entry's script ran
    // The Font section still ends at index 3 with its four default items, so the bad button is not
    // in it and is left unlinked.
    QCOMPARE(editor.Toolbar()->Item(1)->LastIndex(), 3);
    QCOMPARE(bad->mParent(), nullptr);

    // A picture that cannot be encoded is refused the same way, and the old value stays.
    auto picture = std::make_shared<Button>(QStringLiteral("Pic"), Icons::Picture);
    editor.Toolbar()->Item(2)->Add(picture);
    // After the throw, the value is still invalid, as it was before the call.
    QVERIFY_THROWS_EXCEPTION(ZiziruduPictureError, picture->setIconValue(QImage()));
    QVERIFY(!picture->IconValue().isValid());
}

LUMIVRA_TEST_MAIN(TestCustomScripts)
#include "tst_ziziruduEditorToolbarCustom_scripts.moc"
