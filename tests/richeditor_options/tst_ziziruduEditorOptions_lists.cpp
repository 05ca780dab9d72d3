// The font, font-size, line-height, style and template lists: their option values, the updates each change sends to
// a linked editor, and the scripts they run on the editor themselves.
#include "RecordingEditor.h"
#include "TestMain.h"
#include "ZiziruduEditorFonts.h"
#include "ZiziruduEditorLineHeights.h"
#include "ZiziruduEditorStyles.h"
#include "ZiziruduEditorTemplates.h"
#include "ZiziruduScriptValues.h"

#include <QFontDatabase>
#include <QTest>

using Style = ZiziruduEditorStyle;
using StyleTypes = ZiziruduEditorStyle::Types;

namespace {

// Serialises through the production JSON text routine, so expected strings match what the scripts
// carry.
QString json(const nlohmann::ordered_json& value) {
    return ZiziruduScriptValues::jsonText(value);
}

// Builds a style whose defaults pass Add's checks. Tests override one argument with an empty value
// to see that style refused.
std::shared_ptr<Style> style(StyleTypes type, const QString& name, const QString& display = QStringLiteral("Shown"),
                             const QString& css = QStringLiteral("color: red")) {
    return std::make_shared<Style>(type, name, display, css);
}

// Rebuilds the direct script that load sends. The rule is base64-encoded into a data URL and
// appended to head as a stylesheet link whose id is gwstyle- followed by the escaped name.
QString styleLink(const QString& rule, const QString& escapedName) {
    return QStringLiteral("var styleHref = 'data:text/css;base64,") + QString::fromLatin1(rule.toUtf8().toBase64()) +
           QStringLiteral("';var newStyle = document.createElement('link');newStyle.rel = 'stylesheet';"
                          "newStyle.href = styleHref;newStyle.id = 'gwstyle-") +
           escapedName + QStringLiteral("';document.getElementsByTagName('head')[0].appendChild(newStyle);");
}

} // namespace

class TestOptionLists : public QObject {
    Q_OBJECT

private slots:
    void fontDefaults();
    void fontValuesForEmptyOneAndSeveral();
    void fontAddAndRemove();
    void fontTagsGoToTheHeadOnce();
    void fontDefaultsNotifyEveryTime();
    void fontUpdateScripts();
    void defaultLineHeight_data();
    void defaultLineHeight();
    void defaultLineHeightUnlinked();
    void numbersIgnoreTheLocale();

    void lineHeights();

    void styleValues();
    void styleAdd();
    void styleRemove();
    void styleLoadScript();
    void styleUpdateScripts();

    void templates();
    void unlinkedListsSendNothing();
};

// A new editor's font list holds every installed family not starting with '@', sorted without
// regard to case. The filter and sort here must match the model's for the comparison to hold.
void TestOptionLists::fontDefaults() {
    RecordingEditor editor;
    ZiziruduEditorFonts* fonts = editor.Fonts();
    QStringList installed;
    for (const QString& family : QFontDatabase::families()) {
        if (!family.startsWith(QLatin1Char('@'))) {
            installed.append(family);
        }
    }
    installed.sort(Qt::CaseInsensitive);
    QStringList listed;
    // LastIndex is the last valid index, so the loop includes it.
    for (qint64 i = 0; i <= fonts->LastIndex(); ++i) {
        listed.append(fonts->Item(i));
    }
    QCOMPARE(listed, installed);
    QCOMPARE(fonts->Sizes, (QList<qint64>{8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72}));
    QCOMPARE(fonts->DefaultFace(), QStringLiteral("Helvetica"));
    QCOMPARE(fonts->DefaultSize(), 10);
    // Building the editor sends nothing: there are no tags, and the checks below find no traffic.
    QCOMPARE(fonts->getFontTags(), QString());
    QCOMPARE(fonts->mParent(), &editor);
    // The line-height list is linked to the same editor as its fonts model.
    QCOMPARE(fonts->LineHeights()->mParent(), &editor);
    QCOMPARE(json(fonts->LineHeights()->toJSON()),
             QStringLiteral(R"([{"text":"Half","value":0.5},{"text":"Single","value":1.0},)"
                            R"({"text":"Double","value":2.0},{"text":"Triple","value":3.0}])"));
    QVERIFY(editor.calls.isEmpty());
    QVERIFY(editor.direct.isEmpty());
    QVERIFY(editor.queued.isEmpty());
}

// An empty list serialises as {} rather than [], for both names and sizes.
void TestOptionLists::fontValuesForEmptyOneAndSeveral() {
    ZiziruduEditorFonts fonts;
    QCOMPARE(json(fonts.sizesToJSON()), QStringLiteral("[8,9,10,11,12,14,16,18,20,22,24,26,28,36,48,72]"));
    fonts.RemoveAll();
    // Sizes is a plain list that the test edits directly.
    fonts.Sizes.clear();
    QCOMPARE(json(fonts.namesToJSON()), QStringLiteral("{}"));
    QCOMPARE(json(fonts.sizesToJSON()), QStringLiteral("{}"));
    fonts.Add(QStringLiteral("Zeta"));
    fonts.Sizes = {12};
    QCOMPARE(json(fonts.namesToJSON()), QStringLiteral(R"(["Zeta"])"));
    QCOMPARE(json(fonts.sizesToJSON()), QStringLiteral("[12]"));
    fonts.Add(QStringLiteral("alpha"));
    fonts.Add(QStringLiteral("Beta \"Sans\""));
    fonts.Add(QStringLiteral("Öl"));
    // Names are kept sorted without regard to case: alpha, Beta, Zeta, then Öl, which sorts after
    // Z. The quotes in the name are JSON-escaped.
    QCOMPARE(json(fonts.namesToJSON()), QStringLiteral("[\"alpha\",\"Beta \\\"Sans\\\"\",\"Zeta\",\"Öl\"]"));
}

// RemoveAll notifies even when the list is already empty.
void TestOptionLists::fontAddAndRemove() {
    RecordingEditor editor;
    ZiziruduEditorFonts* fonts = editor.Fonts();
    fonts->RemoveAll();
    fonts->RemoveAll();
    QCOMPARE(editor.calls, (QStringList{"updateFonts", "updateFonts"}));
    editor.clear();

    // Each Add notifies once and inserts in sorted position, so Mid, Alpha, Zed end up as Alpha,
    // Mid, Zed.
    fonts->Add(QStringLiteral("Mid"));
    fonts->Add(QStringLiteral("Alpha"));
    fonts->Add(QStringLiteral("Zed"));
    QCOMPARE(editor.count(QStringLiteral("updateFonts")), 3);
    QCOMPARE(fonts->Item(0), QStringLiteral("Alpha"));
    QCOMPARE(fonts->Item(1), QStringLiteral("Mid"));
    QVERIFY(editor.direct.isEmpty()); // no tag, no head script
    editor.clear();

    // Refused names change nothing and send nothing, tags included.
    fonts->Add(QString(), QStringLiteral("<link>"));
    // A null name and a name that differs from an existing one only in case are both refused, and
    // their tags are dropped with them.
    fonts->Add(QStringLiteral("mid"), QStringLiteral("<link>"));
    QCOMPARE(fonts->LastIndex(), 2);
    QCOMPARE(fonts->getFontTags(), QString());
    QVERIFY(editor.calls.isEmpty());
    QVERIFY(editor.direct.isEmpty());

    // Out-of-range indexes read as an empty string and remove nothing, without notifying.
    QCOMPARE(fonts->Item(-1), QString());
    QCOMPARE(fonts->Item(3), QString());
    fonts->Remove(-1);
    fonts->Remove(3);
    QVERIFY(editor.calls.isEmpty());
    // Removing index 1, which is Mid, leaves Alpha and Zed.
    fonts->Remove(1);
    QCOMPARE(editor.calls, QStringList{"updateFonts"});
    QCOMPARE(json(fonts->namesToJSON()), QStringLiteral(R"(["Alpha","Zed"])"));
}

void TestOptionLists::fontTagsGoToTheHeadOnce() {
    RecordingEditor editor;
    ZiziruduEditorFonts* fonts = editor.Fonts();
    const QString tag = QStringLiteral("<link href='https://fonts.example/a.css' rel=\"stylesheet\">\n");
    fonts->Add(QStringLiteral("Web Font A"), tag);
    // The tag is sent once, at Add, as a jQuery append to head. Its quotes are escaped, and its
    // trailing \n becomes a \r escape in the literal.
    QCOMPARE(editor.direct,
             QStringList{QStringLiteral(
                 "$('head').append('<link href=\\'https://fonts.example/a.css\\' rel=\\\"stylesheet\\\">\\r');")});
    QCOMPARE(editor.calls, QStringList{"updateFonts"});

    // Unlinked: the name and tag are kept, nothing is sent.
    fonts->setMParent(nullptr);
    editor.clear();
    fonts->Add(QStringLiteral("Web Font B"), QStringLiteral("<b>"));
    QVERIFY(editor.direct.isEmpty());
    QVERIFY(editor.calls.isEmpty());
    fonts->setMParent(&editor);

    // Removing names keeps the tags.
    fonts->RemoveAll();
    // Tags pile up in the order they were added and outlive the names, including the tag added
    // while unlinked.
    QCOMPARE(fonts->getFontTags(), tag + QStringLiteral("<b>"));
}

// Setting a default notifies even when the value does not change.
void TestOptionLists::fontDefaultsNotifyEveryTime() {
    RecordingEditor editor;
    ZiziruduEditorFonts* fonts = editor.Fonts();
    fonts->setDefaultFace(fonts->DefaultFace());
    fonts->setDefaultSize(fonts->DefaultSize());
    fonts->setDefaultFace(QStringLiteral("Times"));
    QCOMPARE(editor.calls, (QStringList{"updateFonts", "updateFonts", "updateFonts"}));
    QCOMPARE(fonts->DefaultFace(), QStringLiteral("Times"));

    fonts->setMParent(nullptr);
    editor.clear();
    fonts->setDefaultSize(14);
    // Sizes is a plain field; changing it notifies nobody, whether linked or not.
    fonts->Sizes.append(99); // sizes notify nobody
    QVERIFY(editor.calls.isEmpty());
    QCOMPARE(fonts->DefaultSize(), 14);
}

// Font updates are queued as setOptions with the JSON list, and an empty list is sent as {}. The
// apostrophe in It's needs no escaping inside JSON text.
void TestOptionLists::fontUpdateScripts() {
    RecordingEditor editor;
    ZiziruduEditorFonts* fonts = editor.Fonts();
    fonts->RemoveAll();
    QCOMPARE(editor.queued, QStringList{"editor.setOptions({font: {}});"});
    editor.clear();
    fonts->Add(QStringLiteral("It's"));
    QCOMPARE(editor.queued, QStringList{"editor.setOptions({font: [\"It's\"]});"});
    editor.clear();
    fonts->Sizes = {10, 12};
    // Changing Sizes notifies nobody, so the test calls updateFontSizes itself to see the script.
    editor.updateFontSizes();
    QCOMPARE(editor.queued, QStringList{"editor.setOptions({fontSize: [10,12]});"});
    QVERIFY(editor.direct.isEmpty());
}

// A written line height gets at most two decimals and at least one: 1.333 gives 1.33, 1 gives 1.0,
// and 1.999 gives 2.0.
void TestOptionLists::defaultLineHeight_data() {
    QTest::addColumn<double>("written");
    QTest::addColumn<QString>("text");
    QTest::newRow("1.25") << 1.25 << "1.25";
    QTest::newRow("1 gets one decimal") << 1.0 << "1.0";
    QTest::newRow("2") << 2.0 << "2.0";
    QTest::newRow("0.5") << 0.5 << "0.5";
    QTest::newRow("1.333 rounds to two decimals") << 1.333 << "1.33";
    QTest::newRow("1.999 rounds up") << 1.999 << "2.0";
}

void TestOptionLists::defaultLineHeight() {
    QFETCH(double, written);
    QFETCH(QString, text);
    RecordingEditor editor;
    editor.Fonts()->setDefaultLineHeight(written);
    // Writing sets the wysiwyg element's CSS line-height at once, over the direct channel, with
    // the number as a quoted string.
    QCOMPARE(editor.direct, QStringList{QStringLiteral("var $element = $(editor.getContext().element.wysiwyg);"
                                                       "$element.css('line-height', '") +
                                        text + QStringLiteral("');")});

    // Reading asks the page each time and reads the leading number of its answer.
    editor.syncAnswer = QVariant(text);
    QCOMPARE(editor.Fonts()->DefaultLineHeight(), text.toDouble());
    editor.syncAnswer = QVariant(QStringLiteral("17.5px"));
    // Text after the leading number is ignored, so "17.5px" reads as 17.5.
    QCOMPARE(editor.Fonts()->DefaultLineHeight(), 17.5);
    editor.syncAnswer = QVariant(QStringLiteral("normal"));
    // An answer with no leading number, such as "normal", reads as 0.0, as does no answer at all.
    QCOMPARE(editor.Fonts()->DefaultLineHeight(), 0.0);
    editor.syncAnswer.reset(); // no answer at all
    QCOMPARE(editor.Fonts()->DefaultLineHeight(), 0.0);
    // Four reads sent four queries, so nothing is cached.
    QCOMPARE(editor.syncQueries.size(), 4);
    QVERIFY(editor.syncQueries.first().startsWith(
        QStringLiteral("var $element = $(editor.getContext().element.wysiwyg),")));
    // Line height triggers neither an update call nor a queued option.
    QVERIFY(editor.calls.isEmpty());
}

void TestOptionLists::defaultLineHeightUnlinked() {
    ZiziruduEditorFonts fonts;
    // Unlinked, the value is neither sent nor stored, so reading it back gives 0.0.
    fonts.setDefaultLineHeight(3.0); // kept nowhere
    QCOMPARE(fonts.DefaultLineHeight(), 0.0);
}

// Under a German default locale, which writes a decimal comma, numbers written and read in scripts
// still use a point.
void TestOptionLists::numbersIgnoreTheLocale() {
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    RecordingEditor editor;
    editor.Fonts()->setDefaultLineHeight(1.25);
    editor.syncAnswer = QVariant(QStringLiteral("1.5"));
    const double read = editor.Fonts()->DefaultLineHeight();
    editor.Fonts()->LineHeights()->Add(std::make_shared<ZiziruduEditorLineHeight>(QStringLiteral("x"), 1.75));
    // The default locale is restored before the checks, so a failing check cannot leave it changed
    // for later tests.
    QLocale::setDefault(previous);
    QVERIFY(editor.direct.first().endsWith(QStringLiteral("'1.25');")));
    QCOMPARE(read, 1.5);
    QVERIFY(editor.queued.last().contains(QStringLiteral(R"("value":1.75})")));
    // A tiny negative number rounds to 0.0 with no minus sign, and integers beyond 32 bits print
    // in full.
    QCOMPARE(ZiziruduScriptValues::formatFraction(-0.001), QStringLiteral("0.0"));
    QCOMPARE(ZiziruduScriptValues::formatInteger(-12345678901), QStringLiteral("-12345678901"));
}

void TestOptionLists::lineHeights() {
    RecordingEditor editor;
    ZiziruduEditorLineHeights* list = editor.Fonts()->LineHeights();
    // There are four default entries, at indexes 0 to 3.
    QCOMPARE(list->LastIndex(), 3);
    QCOMPARE(list->Item(1)->Caption, QStringLiteral("Single"));
    QCOMPARE(list->Item(1)->Value, 1.0);
    QCOMPARE(list->Item(-1), nullptr);
    QCOMPARE(list->Item(4), nullptr);

    // A null entry and out-of-range removals change nothing and notify nobody.
    list->Add(nullptr);
    list->Remove(-1);
    list->Remove(4);
    QVERIFY(editor.calls.isEmpty());

    // RemoveAll notifies even on an empty list, and the empty list goes out as {}.
    list->RemoveAll();
    list->RemoveAll();
    QCOMPARE(editor.count(QStringLiteral("updateLineHeights")), 2);
    QCOMPARE(json(list->toJSON()), QStringLiteral("{}"));
    QCOMPARE(editor.queued.last(), QStringLiteral("editor.setOptions({lineHeights: {}});"));

    auto wide = std::make_shared<ZiziruduEditorLineHeight>(QStringLiteral("Wide \"1½\""), 1.5);
    list->Add(wide);
    QCOMPARE(json(list->toJSON()), QStringLiteral("[{\"text\":\"Wide \\\"1½\\\"\",\"value\":1.5}]"));
    // Duplicates are accepted: an equal entry and the very same pointer each add a row, three rows
    // in all.
    list->Add(std::make_shared<ZiziruduEditorLineHeight>(QStringLiteral("Wide \"1½\""), 1.5)); // an equal one
    list->Add(wide);                                                                           // the same one
    QCOMPARE(list->LastIndex(), 2);
    // The list holds shared pointers, so the rename shows in the list but sends nothing; the last
    // script still carries the old caption.
    wide->Caption = QStringLiteral("Renamed"); // changing an entry notifies nobody
    // Two RemoveAll calls and three Adds make 5 updates.
    QCOMPARE(editor.count(QStringLiteral("updateLineHeights")), 5);
    QCOMPARE(editor.queued.last(), QStringLiteral("editor.setOptions({lineHeights: [{\"text\":\"Wide \\\"1½\\\"\","
                                                  "\"value\":1.5},{\"text\":\"Wide \\\"1½\\\"\",\"value\":1.5},"
                                                  "{\"text\":\"Wide \\\"1½\\\"\",\"value\":1.5}]});"));
    list->Remove(0);
    QCOMPARE(editor.count(QStringLiteral("updateLineHeights")), 6);
    // After Remove(0) the list holds the equal copy, then the shared entry, so index 1 is the
    // renamed one.
    QCOMPARE(list->Item(1)->Caption, QStringLiteral("Renamed"));
}

// Each class is __se__ followed by the style's name. toJSON picks the styles of one type in list
// order, while toCSS writes every style's rule in add order, whatever its type.
void TestOptionLists::styleValues() {
    ZiziruduEditorStyles styles;
    QCOMPARE(styles.LastIndex(), -1);
    QCOMPARE(styles.Item(0), nullptr);
    QCOMPARE(json(styles.toJSON(StyleTypes::Text)), QStringLiteral("{}"));
    QCOMPARE(styles.toCSS(), QString());

    styles.Add(style(StyleTypes::Paragraph, QStringLiteral("boxed"), QStringLiteral("Boxed"),
                     QStringLiteral("border: 1px solid;\npadding: 4px")));
    QCOMPARE(json(styles.toJSON(StyleTypes::Paragraph)), QStringLiteral(R"([{"name":"Boxed","class":"__se__boxed"}])"));
    QCOMPARE(json(styles.toJSON(StyleTypes::Text)), QStringLiteral("{}"));

    styles.Add(style(StyleTypes::Text, QStringLiteral("red"), QStringLiteral("Red \"text\"")));
    styles.Add(style(StyleTypes::Paragraph, QStringLiteral("wide"), QStringLiteral("Wide")));
    // A type value outside the named ones is still stored and listed under that value.
    styles.Add(style(StyleTypes(7), QStringLiteral("odd"), QStringLiteral("Odd")));
    QCOMPARE(json(styles.toJSON(StyleTypes::Paragraph)),
             QStringLiteral(R"([{"name":"Boxed","class":"__se__boxed"},{"name":"Wide","class":"__se__wide"}])"));
    QCOMPARE(json(styles.toJSON(StyleTypes::Text)),
             QStringLiteral("[{\"name\":\"Red \\\"text\\\"\",\"class\":\"__se__red\"}]"));
    QCOMPARE(json(styles.toJSON(StyleTypes(7))), QStringLiteral(R"([{"name":"Odd","class":"__se__odd"}])"));
    // The export keeps line ends.
    QCOMPARE(styles.toCSS(), QStringLiteral(".__se__boxed{border: 1px solid;\npadding: 4px}.__se__red{color: red}"
                                            ".__se__wide{color: red}.__se__odd{color: red}"));
}

// Add refuses a null style and any style with an empty name, display name or CSS, and sends
// nothing for it.
void TestOptionLists::styleAdd() {
    RecordingEditor editor;
    ZiziruduEditorStyles* styles = editor.Styles();
    styles->Add(nullptr);
    styles->Add(style(StyleTypes::Text, QString()));
    styles->Add(style(StyleTypes::Text, QStringLiteral("a"), QString()));
    styles->Add(style(StyleTypes::Text, QStringLiteral("a"), QStringLiteral("A"), QString()));
    QCOMPARE(styles->LastIndex(), -1);
    QVERIFY(editor.calls.isEmpty());
    QVERIFY(editor.direct.isEmpty());

    auto paragraph = style(StyleTypes::Paragraph, QStringLiteral("p"));
    // An accepted style sends one update for its type and one direct script that links its CSS
    // into the page.
    styles->Add(paragraph);
    QCOMPARE(editor.calls, QStringList{"updateParagraphStyles"});
    QCOMPARE(editor.direct.size(), 1);
    styles->Add(style(StyleTypes::Text, QStringLiteral("t")));
    styles->Add(style(StyleTypes(7), QStringLiteral("odd")));
    styles->Add(paragraph); // the same style twice: two entries, two links
    // The style of type 7 sent a link but no update; the second paragraph Add sent its update
    // again.
    QCOMPARE(editor.calls, (QStringList{"updateParagraphStyles", "updateTextStyles", "updateParagraphStyles"}));
    QCOMPARE(editor.direct.size(), 4);
    // Re-adding the same style sends an identical link script.
    QCOMPARE(editor.direct.at(3), editor.direct.at(0));
    QCOMPARE(styles->LastIndex(), 3);

    // Unlinked: appended, nothing sent.
    styles->setMParent(nullptr);
    editor.clear();
    styles->Add(style(StyleTypes::Text, QStringLiteral("quiet")));
    styles->load(paragraph);
    // Unlinked, Add still appends and load sends nothing, as the checks below show.
    QCOMPARE(styles->LastIndex(), 4);
    QVERIFY(editor.calls.isEmpty());
    QVERIFY(editor.direct.isEmpty());
}

void TestOptionLists::styleRemove() {
    RecordingEditor editor;
    ZiziruduEditorStyles* styles = editor.Styles();
    // RemoveAll updates both kinds every time, even with nothing to remove.
    styles->RemoveAll(); // empty, still both
    QCOMPARE(editor.calls, (QStringList{"updateParagraphStyles", "updateTextStyles"}));

    styles->Add(style(StyleTypes::Paragraph, QStringLiteral("p")));
    styles->Add(style(StyleTypes::Text, QStringLiteral("t")));
    styles->Add(style(StyleTypes(7), QStringLiteral("odd")));
    editor.clear();
    styles->Remove(-1);
    styles->Remove(3);
    QVERIFY(editor.calls.isEmpty());
    styles->Remove(2); // neither type: the text styles are re-sent
    styles->Remove(0);
    styles->Remove(0);
    // After the type-7 style, removing p updates paragraph styles and removing t updates text
    // styles.
    QCOMPARE(editor.calls, (QStringList{"updateTextStyles", "updateParagraphStyles", "updateTextStyles"}));
    QVERIFY(editor.direct.isEmpty()); // rules stay in the page
    QCOMPARE(styles->LastIndex(), -1);
}

void TestOptionLists::styleLoadScript() {
    RecordingEditor editor;
    // The CSS loses its line ends for the link; the name is escaped where it stands in the script.
    auto tricky = style(StyleTypes::Text, QStringLiteral("it's\\x"), QStringLiteral("Tricky"),
                        QStringLiteral("color: red;\r\nfont-weight: bold;\n"));
    // The CR and LF characters are dropped from the CSS. The name keeps its raw form in the class
    // selector inside the base64 rule but is escaped in the link id.
    editor.Styles()->load(tricky);
    QCOMPARE(editor.direct, QStringList{styleLink(QStringLiteral(".__se__it's\\x{color: red;font-weight: bold;}"),
                                                  QStringLiteral("it\\'s\\\\x"))});
    // load(nullptr) sends nothing.
    editor.Styles()->load(nullptr);
    QCOMPARE(editor.direct.size(), 1);
    QCOMPARE(editor.Styles()->LastIndex(), -1); // load does not add
}

// Each update is queued as a setOptions call holding only its own kind. RemoveAll sends paragraph
// styles before text styles, and both are sent as {}.
void TestOptionLists::styleUpdateScripts() {
    RecordingEditor editor;
    editor.Styles()->Add(style(StyleTypes::Paragraph, QStringLiteral("p"), QStringLiteral("P")));
    editor.Styles()->Add(style(StyleTypes::Text, QStringLiteral("t"), QStringLiteral("T")));
    QCOMPARE(editor.queued, (QStringList{R"(editor.setOptions({paragraphStyles: [{"name":"P","class":"__se__p"}]});)",
                                         R"(editor.setOptions({textStyles: [{"name":"T","class":"__se__t"}]});)"}));
    editor.clear();
    editor.Styles()->RemoveAll();
    QCOMPARE(editor.queued,
             (QStringList{"editor.setOptions({paragraphStyles: {}});", "editor.setOptions({textStyles: {}});"}));
}

void TestOptionLists::templates() {
    RecordingEditor editor;
    ZiziruduEditorTemplates* templates = editor.Templates();
    QCOMPARE(templates->mParent(), &editor);
    QCOMPARE(json(templates->toJSON()), QStringLiteral("{}"));
    // A null template and a removal from an empty list notify nobody.
    templates->Add(nullptr);
    templates->Remove(0);
    QVERIFY(editor.calls.isEmpty());
    templates->RemoveAll();
    QCOMPARE(editor.queued, QStringList{"editor.setOptions({templates: {}});"});

    templates->Add(std::make_shared<ZiziruduEditorTemplate>(QStringLiteral("Letter"), QStringLiteral("<p>Dear</p>")));
    QCOMPARE(json(templates->toJSON()), QStringLiteral(R"([{"name":"Letter","html":"<p>Dear</p>"}])"));
    // An empty name and empty HTML are accepted, unlike a style with empty members.
    templates->Add(std::make_shared<ZiziruduEditorTemplate>(QString(), QString())); // accepted as it is
    templates->Add(std::make_shared<ZiziruduEditorTemplate>(QStringLiteral("Zitat"), QStringLiteral("<q>\"ä\"</q>")));
    QCOMPARE(json(templates->toJSON()),
             QStringLiteral(R"([{"name":"Letter","html":"<p>Dear</p>"},)"
                            "{\"name\":\"\",\"html\":\"\"},{\"name\":\"Zitat\",\"html\":\"<q>\\\"ä\\\"</q>\"}]"));
    // RemoveAll plus three Adds make four updates, and each queued script carries the whole
    // current list.
    QCOMPARE(editor.count(QStringLiteral("updateTemplates")), 4);
    QCOMPARE(editor.queued.last(),
             QStringLiteral("editor.setOptions({templates: ") + json(templates->toJSON()) + QStringLiteral("});"));
    // Removing the middle entry moves Zitat to index 1 and leaves index 2 empty.
    templates->Remove(1);
    QCOMPARE(templates->Item(1)->Name, QStringLiteral("Zitat"));
    QCOMPARE(templates->Item(2), nullptr);
    QCOMPARE(editor.count(QStringLiteral("updateTemplates")), 5);
}

// With every list unlinked, each change and the line-height read go nowhere: no update, no script
// on any channel, and no query.
void TestOptionLists::unlinkedListsSendNothing() {
    RecordingEditor editor;
    ZiziruduEditorFonts* fonts = editor.Fonts();
    ZiziruduEditorLineHeights* lineHeights = fonts->LineHeights();
    fonts->setMParent(nullptr);
    lineHeights->setMParent(nullptr);
    editor.Styles()->setMParent(nullptr);
    editor.Templates()->setMParent(nullptr);

    fonts->Add(QStringLiteral("New"), QStringLiteral("<style></style>"));
    fonts->Remove(0);
    fonts->RemoveAll();
    fonts->setDefaultFace(QStringLiteral("Times"));
    fonts->setDefaultSize(12);
    fonts->setDefaultLineHeight(2.0);
    QCOMPARE(fonts->DefaultLineHeight(), 0.0);
    lineHeights->Add(std::make_shared<ZiziruduEditorLineHeight>(QStringLiteral("x"), 1.1));
    lineHeights->Remove(0);
    lineHeights->RemoveAll();
    auto paragraph = style(StyleTypes::Paragraph, QStringLiteral("p"));
    editor.Styles()->Add(paragraph);
    editor.Styles()->Add(style(StyleTypes::Text, QStringLiteral("t")));
    editor.Styles()->load(paragraph);
    editor.Styles()->Remove(0);
    editor.Styles()->RemoveAll();
    editor.Templates()->Add(std::make_shared<ZiziruduEditorTemplate>(QStringLiteral("n"), QStringLiteral("<p></p>")));
    editor.Templates()->Remove(0);
    editor.Templates()->RemoveAll();

    QVERIFY(editor.calls.isEmpty());
    QVERIFY(editor.direct.isEmpty());
    QVERIFY(editor.queued.isEmpty());
    QVERIFY(editor.syncQueries.isEmpty());
    // The data changed all the same.
    QCOMPARE(fonts->DefaultFace(), QStringLiteral("Times"));
    // The tag stays stored even though its font was removed straight after it was added.
    QCOMPARE(fonts->getFontTags(), QStringLiteral("<style></style>"));
}

LUMIVRA_TEST_MAIN(TestOptionLists)
#include "tst_ziziruduEditorOptions_lists.moc"
