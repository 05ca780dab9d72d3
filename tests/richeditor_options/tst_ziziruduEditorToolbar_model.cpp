// The toolbar and its sections as a model: default sections, list operations, the "buttonList" value, links to the
// editor, the updates each change sends, the page settings, and the failures that leave the model as it was.
#include "RecordingEditor.h"
#include "TestMain.h"
#include "ZiziruduEditorErrors.h"
#include "ZiziruduEditorToolbar.h"
#include "ZiziruduEditorToolbarButton.h"
#include "ZiziruduScriptValues.h"

#include <QTest>

#include <functional>

using Item = ZiziruduEditorToolbarItem;
using Section = ZiziruduEditorToolbarSection;
using Types = ZiziruduEditorToolbarItem::Types;
using Icons = ZiziruduEditorToolbarItem::Icons;
using ToolbarOperation = std::function<void(ZiziruduEditorToolbar&)>;
// Registers the std::function type so that QTest columns can hold toolbar operations.
Q_DECLARE_METATYPE(ToolbarOperation)

namespace {

// The entries of the seven default sections in order: Edit, Font, Color, Style, Indent, Insert,
// View.
const char DefaultButtonList[] =
    R"([["undo","redo"],["formatBlock","font","fontSize","lineHeight"],["fontColor","hiliteColor"],)"
    R"(["bold","italic","underline","strike","subscript","superscript","blockquote","removeFormat"],)"
    R"(["align","outdent","indent"],["list","horizontalRule","table","link","image","video","audio"],)"
    R"(["showBlocks","codeView"]])";

// Comparisons use the same JSON text that the options script sends as buttonList, so spacing and
// order match.
QString json(const nlohmann::ordered_json& value) {
    return ZiziruduScriptValues::jsonText(value);
}

std::shared_ptr<Item> builtIn(Types type) {
    return std::make_shared<Item>(type);
}

// A custom group header whose icon has no entry: serialising it fails.
std::shared_ptr<Item> brokenHeader() {
    return std::make_shared<Item>(QStringLiteral("Broken"), Icons::Picture);
}

} // namespace

class TestToolbarModel : public QObject {
    Q_OBJECT

private slots:
    void defaultToolbar();
    void buttonListForEmptyOneAndSeveral();
    void lookups();
    void addAtPlacesSections();
    void sectionAddAtIsExact();

    void updatesPerChange_data();
    void updatesPerChange();
    void updateSendsTheWholeToolbar();
    void linksFollowMembers();
    void removedSectionKeepsItsLink();
    void unlinkingClearsEveryLevel();

    void pageSettings_data();
    void pageSettings();
    void pageSettingsWhileUnlinked();

    void nilSectionInsideTheList();
    void sectionIndexOutOfBounds();
    void failingUpdateUndoesTheChange();
    void editorGoneLeavesModelsUnlinked();
};

void TestToolbarModel::defaultToolbar() {
    ZiziruduEditorToolbar toolbar;
    // The default toolbar has seven sections, at indices 0 to 6.
    QCOMPARE(toolbar.LastIndex(), 6);
    const QStringList names{"Edit", "Font", "Color", "Style", "Indent", "Insert", "View"};
    for (qint64 i = 0; i <= toolbar.LastIndex(); ++i) {
        QCOMPARE(toolbar.Item(i)->Name, names.at(i));
        // A toolbar made on its own is unlinked at every level.
        QCOMPARE(toolbar.Item(i)->mParent(), nullptr);
    }
    QVERIFY(toolbar.Enabled());
    QVERIFY(toolbar.Visible());
    QCOMPARE(toolbar.SectionPadding(), 0);
    QCOMPARE(toolbar.mParent(), nullptr);
    QCOMPARE(json(toolbar.toJSON()), QString::fromLatin1(DefaultButtonList));

    // The editor's own toolbar is the same, linked to it.
    RecordingEditor editor;
    QCOMPARE(json(editor.Toolbar()->toJSON()), QString::fromLatin1(DefaultButtonList));
    QCOMPARE(editor.Toolbar()->mParent(), &editor);
    // The editor's link reaches down to the items; index 7 of Style is removeFormat.
    QCOMPARE(editor.Toolbar()->Item(3)->Item(qint64(7))->mParent(), &editor);
    // Making the editor and linking its toolbar sends no update.
    QVERIFY(editor.calls.isEmpty());
    QVERIFY(editor.direct.isEmpty());
}

void TestToolbarModel::buttonListForEmptyOneAndSeveral() {
    ZiziruduEditorToolbar toolbar;
    toolbar.RemoveAll();
    QCOMPARE(toolbar.LastIndex(), -1);
    // An empty toolbar serialises as {} rather than [], and an empty section inside the list does
    // the same, giving [{}].
    QCOMPARE(json(toolbar.toJSON()), QStringLiteral("{}"));

    auto section = std::make_shared<Section>(QStringLiteral("Mine"));
    QCOMPARE(json(section->toJSON()), QStringLiteral("{}"));
    toolbar.Add(section);
    QCOMPARE(json(toolbar.toJSON()), QStringLiteral("[{}]"));

    section->Add(builtIn(Types::Bold));
    QCOMPARE(json(section->toJSON()), QStringLiteral(R"(["bold"])"));
    QCOMPARE(json(toolbar.toJSON()), QStringLiteral(R"([["bold"]])"));

    section->Add(builtIn(Types::Save));
    section->Add(builtIn(Types::Outdent));
    // The null pointer in the constructor's list leaves no entry in the output, so this section
    // serialises as template, indent.
    toolbar.Add(std::make_shared<Section>(
        QStringLiteral("Other"),
        std::initializer_list<Section::ItemPointer>{builtIn(Types::Template), nullptr, builtIn(Types::Indent)}));
    // The same section twice gives two equal groups.
    toolbar.Add(section);
    QCOMPARE(json(toolbar.toJSON()),
             QStringLiteral(R"([["bold","save","outdent"],["template","indent"],["bold","save","outdent"]])"));
}

void TestToolbarModel::lookups() {
    ZiziruduEditorToolbar toolbar;
    // Name lookup ignores case and returns the first match. An unmatched name or an out-of-range
    // index gives null.
    QCOMPARE(toolbar.Item(QStringLiteral("style")), toolbar.Item(3));
    QCOMPARE(toolbar.Item(QStringLiteral("VIEW")), toolbar.Item(6));
    QCOMPARE(toolbar.Item(QStringLiteral("Nothing")), nullptr);
    QCOMPARE(toolbar.Item(QString()), nullptr);
    QCOMPARE(toolbar.Item(qint64(-1)), nullptr);
    QCOMPARE(toolbar.Item(qint64(7)), nullptr);

    auto second = std::make_shared<Section>(QStringLiteral("Style"));
    auto unnamed = std::make_shared<Section>();
    toolbar.Add(second);
    toolbar.Add(unnamed);
    QCOMPARE(toolbar.Item(QStringLiteral("Style")), toolbar.Item(3)); // the first of two
    // An empty name finds the section that was made without a name.
    QCOMPARE(toolbar.Item(QString()), unnamed);

    const auto font = toolbar.Item(1);
    // Lookup by type returns the index of the first matching item, or 0 when none matches, so a
    // result of 0 alone cannot tell first from absent.
    QCOMPARE(font->Item(Types::FormatBlock), 0); // first item
    QCOMPARE(font->Item(Types::LineHeight), 3);  // last item
    QCOMPARE(font->Item(Types::Bold), 0);        // none: 0, not -1
    // Item lookup by index gives null outside 0 to LastIndex.
    QCOMPARE(font->Item(qint64(-1)), nullptr);
    QCOMPARE(font->Item(qint64(4)), nullptr);
    QCOMPARE(font->Item(qint64(2))->Type, Types::FontSize);
}

void TestToolbarModel::addAtPlacesSections() {
    ZiziruduEditorToolbar toolbar;
    auto first = std::make_shared<Section>(QStringLiteral("First"));
    auto last = std::make_shared<Section>(QStringLiteral("Last"));
    auto middle = std::make_shared<Section>(QStringLiteral("Middle"));
    auto end = std::make_shared<Section>(QStringLiteral("End"));
    // Toolbar AddAt clamps the index. Trace: first goes to 0 (8 sections), last to 8 (9 sections),
    // middle to 4, which pushes Style from 4 to 5 (10 sections), and end to 10 (11 sections).
    toolbar.AddAt(-5, first);
    toolbar.AddAt(1000, last);
    toolbar.AddAt(4, middle);
    toolbar.AddAt(toolbar.LastIndex() + 1, end);
    QCOMPARE(toolbar.LastIndex(), 10);
    QCOMPARE(toolbar.Item(0), first);
    QCOMPARE(toolbar.Item(4), middle);
    QCOMPARE(toolbar.Item(5)->Name, QStringLiteral("Style"));
    QCOMPARE(toolbar.Item(9), last);
    QCOMPARE(toolbar.Item(10), end);

    // Remove ignores out-of-range indices instead of clamping them.
    toolbar.Remove(-1);
    toolbar.Remove(11);
    QCOMPARE(toolbar.LastIndex(), 10);
    toolbar.Remove(0);
    QCOMPARE(toolbar.Item(0)->Name, QStringLiteral("Edit"));
}

void TestToolbarModel::sectionAddAtIsExact() {
    Section section(QStringLiteral("S"));
    // Section AddAt places items exactly, unlike toolbar AddAt; inserting italic at 1 pushes
    // underline back.
    section.AddAt(0, builtIn(Types::Bold));
    section.AddAt(1, builtIn(Types::Underline));
    section.AddAt(1, builtIn(Types::Italic));
    section.AddAt(0, nullptr); // nothing at all
    // Adding null does nothing.
    section.Add(nullptr);
    QCOMPARE(json(section.toJSON()), QStringLiteral(R"(["bold","italic","underline"])"));
    section.Remove(1);
    QCOMPARE(json(section.toJSON()), QStringLiteral(R"(["bold","underline"])"));
    section.RemoveAll();
    QCOMPARE(section.LastIndex(), -1);
}

// Each row gives an operation and the number of updateToolbar calls it must send while linked.
void TestToolbarModel::updatesPerChange_data() {
    QTest::addColumn<ToolbarOperation>("operation");
    QTest::addColumn<int>("updates");
    const auto section = [](ZiziruduEditorToolbar& t) { return t.Item(1); };
    const auto item = [](ZiziruduEditorToolbar& t) { return t.Item(1)->Item(qint64(0)); };

    QTest::newRow("toolbar Add") << ToolbarOperation([](auto& t) { t.Add(std::make_shared<Section>()); }) << 1;
    QTest::newRow("toolbar AddAt") << ToolbarOperation([](auto& t) { t.AddAt(2, std::make_shared<Section>()); }) << 1;
    // Adding nothing sends no update, even when the index is past the end.
    QTest::newRow("toolbar Add of nothing") << ToolbarOperation([](auto& t) { t.Add(nullptr); }) << 0;
    QTest::newRow("toolbar AddAt of nothing past the end")
        << ToolbarOperation([](auto& t) { t.AddAt(99, nullptr); }) << 0;
    QTest::newRow("toolbar Remove") << ToolbarOperation([](auto& t) { t.Remove(0); }) << 1;
    QTest::newRow("toolbar Remove out of range") << ToolbarOperation([](auto& t) {
        t.Remove(-1);
        t.Remove(t.LastIndex() + 1);
    }) << 0;
    // RemoveAll sends an update each time, even when the toolbar is already empty.
    QTest::newRow("toolbar RemoveAll twice") << ToolbarOperation([](auto& t) {
        t.RemoveAll();
        t.RemoveAll();
    }) << 2;
    QTest::newRow("section Add") << ToolbarOperation([=](auto& t) { section(t)->Add(builtIn(Types::Bold)); }) << 1;
    QTest::newRow("section AddAt") << ToolbarOperation([=](auto& t) { section(t)->AddAt(0, builtIn(Types::Bold)); })
                                   << 1;
    QTest::newRow("section Add of nothing") << ToolbarOperation([=](auto& t) { section(t)->Add(nullptr); }) << 0;
    QTest::newRow("section Remove") << ToolbarOperation([=](auto& t) { section(t)->Remove(0); }) << 1;
    QTest::newRow("section Remove out of range")
        << ToolbarOperation([=](auto& t) { section(t)->Remove(section(t)->LastIndex() + 1); }) << 0;
    QTest::newRow("section RemoveAll twice") << ToolbarOperation([=](auto& t) {
        section(t)->RemoveAll();
        section(t)->RemoveAll();
    }) << 2;
    // Setting a title always notifies, even when the value is the same.
    QTest::newRow("item Title, same value twice") << ToolbarOperation([=](auto& t) {
        item(t)->setTitle(QString());
        item(t)->setTitle(QString());
    }) << 2;
    QTest::newRow("item Icon") << ToolbarOperation([=](auto& t) { item(t)->setIcon(Icons::Bold); }) << 1;
    // Type, ID and Tag are plain fields, and writing them does not notify.
    QTest::newRow("item Type, ID and Tag") << ToolbarOperation([=](auto& t) {
        item(t)->Type = Types::Save;
        item(t)->ID = QStringLiteral("x");
        item(t)->Tag = 5;
    }) << 0;
    QTest::newRow("section Name and Tag") << ToolbarOperation([=](auto& t) {
        section(t)->Name = QStringLiteral("Renamed");
        section(t)->Tag = true;
    }) << 0;
    // Page settings send their own scripts, which are not updateToolbar calls.
    QTest::newRow("page settings") << ToolbarOperation([](auto& t) {
        t.setEnabled(false);
        t.setVisible(false);
        t.setSectionPadding(4);
    }) << 0;
}

void TestToolbarModel::updatesPerChange() {
    QFETCH(ToolbarOperation, operation);
    QFETCH(int, updates);
    RecordingEditor editor;
    ZiziruduEditorToolbar* toolbar = editor.Toolbar();

    // Unlinked: the model changes, the editor hears nothing.
    toolbar->setMParent(nullptr);
    operation(*toolbar);
    QVERIFY2(editor.calls.isEmpty(), qPrintable(editor.calls.join(',')));
    QVERIFY(editor.direct.isEmpty());

    // Linked: exactly the updates the change calls for, each one options script.
    toolbar->setMParent(&editor);
    QVERIFY(editor.calls.isEmpty()); // linking alone sends nothing
    operation(*toolbar);
    QCOMPARE(editor.count(QStringLiteral("updateToolbar")), updates);
    // These operations record nothing but updateToolbar calls, so the total must equal the update
    // count.
    QCOMPARE(editor.calls.size(), updates);
    QVERIFY(editor.queued.isEmpty());
}

void TestToolbarModel::updateSendsTheWholeToolbar() {
    RecordingEditor editor;
    auto section = editor.Toolbar()->Item(QStringLiteral("Edit"));
    // Removing redo from Edit sends the whole toolbar, not just the changed section, in one
    // setOptions script. plugins is empty because there are no custom entries.
    section->Remove(1);
    QCOMPARE(editor.direct.size(), 1);
    QCOMPARE(editor.direct.at(0), QStringLiteral("editor.setOptions({  plugins: [],  buttonList: ") +
                                      json(editor.Toolbar()->toJSON()) + QStringLiteral("});"));
    QVERIFY(editor.direct.at(0).contains(QStringLiteral(R"(buttonList: [["undo"],["formatBlock")")));
}

void TestToolbarModel::linksFollowMembers() {
    RecordingEditor editor;
    auto bold = builtIn(Types::Bold);
    auto italic = builtIn(Types::Italic);
    auto section =
        std::make_shared<Section>(QStringLiteral("Built"), std::initializer_list<Section::ItemPointer>{bold, italic});
    QCOMPARE(bold->mParent(), nullptr); // the constructor links nothing

    // Adding the section links the section and every item it holds, and sends a single update.
    editor.Toolbar()->Add(section);
    QCOMPARE(editor.count(QStringLiteral("updateToolbar")), 1);
    QCOMPARE(section->mParent(), &editor);
    QCOMPARE(bold->mParent(), &editor);
    QCOMPARE(italic->mParent(), &editor);

    // Its items now notify on their own.
    italic->setTitle(QStringLiteral("Slanted"));
    QCOMPARE(editor.count(QStringLiteral("updateToolbar")), 2);

    // An item added to a linked section is linked at once.
    auto underline = builtIn(Types::Underline);
    // An item added to a linked section is linked at once.
    section->Add(underline);
    QCOMPARE(underline->mParent(), &editor);
}

void TestToolbarModel::removedSectionKeepsItsLink() {
    RecordingEditor editor;
    auto style = editor.Toolbar()->Item(3);
    // Removing a section from the toolbar does not unlink it, so changes to it still send updates.
    editor.Toolbar()->Remove(3);
    QCOMPARE(style->mParent(), &editor);
    editor.clear();

    style->Add(builtIn(Types::Save));
    QCOMPARE(editor.count(QStringLiteral("updateToolbar")), 1);
    // The update carries the toolbar without Style, so Style's superscript no longer appears.
    QVERIFY(!editor.direct.last().contains(QStringLiteral("\"superscript\"")));

    // A removed item keeps its link too.
    auto removedItem = editor.Toolbar()->Item(0)->Item(qint64(0));
    editor.Toolbar()->Item(0)->Remove(0);
    QCOMPARE(removedItem->mParent(), &editor);
}

void TestToolbarModel::unlinkingClearsEveryLevel() {
    RecordingEditor editor;
    // Unlinking the toolbar clears the parent of each section and item, and sends nothing.
    editor.Toolbar()->setMParent(nullptr);
    for (qint64 s = 0; s <= editor.Toolbar()->LastIndex(); ++s) {
        const auto section = editor.Toolbar()->Item(s);
        QCOMPARE(section->mParent(), nullptr);
        for (qint64 i = 0; i <= section->LastIndex(); ++i) {
            QCOMPARE(section->Item(i)->mParent(), nullptr);
        }
    }
    QVERIFY(editor.calls.isEmpty());
    QVERIFY(editor.direct.isEmpty());
}

void TestToolbarModel::pageSettings_data() {
    QTest::addColumn<ToolbarOperation>("operation");
    QTest::addColumn<QString>("script");
    // Each setting sends its script even when the value does not change.
    QTest::newRow("disable") << ToolbarOperation([](auto& t) { t.setEnabled(false); }) << "editor.toolbar.disabled();";
    QTest::newRow("enable, unchanged") << ToolbarOperation([](auto& t) { t.setEnabled(true); })
                                       << "editor.toolbar.enabled();";
    QTest::newRow("hide") << ToolbarOperation([](auto& t) { t.setVisible(false); }) << "editor.toolbar.hide();";
    QTest::newRow("show, unchanged") << ToolbarOperation([](auto& t) { t.setVisible(true); })
                                     << "editor.toolbar.show();";
    // Each side gets half the padding, divided as integers and rounded toward zero: 7 gives 3, 1
    // gives 0, and -3 gives -1.
    const auto padding = [](qint64 pixels) {
        return QStringLiteral("$('.se-btn-module-border').css({'padding-right': '%1px','padding-left': '%1px'});")
            .arg(pixels);
    };
    QTest::newRow("padding 16") << ToolbarOperation([](auto& t) { t.setSectionPadding(16); }) << padding(8);
    QTest::newRow("padding 7") << ToolbarOperation([](auto& t) { t.setSectionPadding(7); }) << padding(3);
    QTest::newRow("padding 5") << ToolbarOperation([](auto& t) { t.setSectionPadding(5); }) << padding(2);
    QTest::newRow("padding 1") << ToolbarOperation([](auto& t) { t.setSectionPadding(1); }) << padding(0);
    QTest::newRow("padding 0") << ToolbarOperation([](auto& t) { t.setSectionPadding(0); }) << padding(0);
    QTest::newRow("padding -3") << ToolbarOperation([](auto& t) { t.setSectionPadding(-3); }) << padding(-1);
}

void TestToolbarModel::pageSettings() {
    QFETCH(ToolbarOperation, operation);
    QFETCH(QString, script);
    RecordingEditor editor;
    operation(*editor.Toolbar());
    // Only the page script goes out, with no updateToolbar call.
    QCOMPARE(editor.direct, QStringList{script});
    QVERIFY(editor.calls.isEmpty());
    QVERIFY(editor.queued.isEmpty());
}

void TestToolbarModel::pageSettingsWhileUnlinked() {
    RecordingEditor editor;
    ZiziruduEditorToolbar* toolbar = editor.Toolbar();
    // While unlinked, the settings are stored but no script is sent.
    toolbar->setMParent(nullptr);
    toolbar->setEnabled(false);
    toolbar->setVisible(false);
    toolbar->setSectionPadding(7);
    QVERIFY(editor.direct.isEmpty());
    QVERIFY(!toolbar->Enabled());
    QVERIFY(!toolbar->Visible());
    QCOMPARE(toolbar->SectionPadding(), 7); // the whole value, not the half
}

void TestToolbarModel::nilSectionInsideTheList() {
    RecordingEditor editor;
    ZiziruduEditorToolbar* toolbar = editor.Toolbar();
    const QString before = json(toolbar->toJSON());
    // A null section at an index within range throws. -5 is clamped to 0 before that check, so it
    // throws too. The toolbar stays as it was and no update is sent.
    QVERIFY_THROWS_EXCEPTION(ZiziruduNilObjectError, toolbar->AddAt(3, nullptr));
    QVERIFY_THROWS_EXCEPTION(ZiziruduNilObjectError, toolbar->AddAt(-5, nullptr)); // counts as 0
    QCOMPARE(toolbar->LastIndex(), 6);
    for (qint64 i = 0; i <= toolbar->LastIndex(); ++i) {
        QVERIFY(toolbar->Item(i));
    }
    QCOMPARE(json(toolbar->toJSON()), before);
    QVERIFY(editor.calls.isEmpty());

    // On an empty toolbar every index is past the end: ignored.
    toolbar->RemoveAll();
    editor.clear();
    toolbar->AddAt(-5, nullptr);
    QCOMPARE(toolbar->LastIndex(), -1);
    QVERIFY(editor.calls.isEmpty());
}

void TestToolbarModel::sectionIndexOutOfBounds() {
    RecordingEditor editor;
    auto section = editor.Toolbar()->Item(0);
    auto item = builtIn(Types::Save);
    // A section's AddAt accepts 0 to LastIndex + 1. This section has two items, so -1 and 3 throw,
    // and the item is neither added nor linked.
    QVERIFY_THROWS_EXCEPTION(ZiziruduOutOfBoundsError, section->AddAt(-1, item));
    QVERIFY_THROWS_EXCEPTION(ZiziruduOutOfBoundsError, section->AddAt(3, item));
    QCOMPARE(json(section->toJSON()), QStringLiteral(R"(["undo","redo"])"));
    QCOMPARE(item->mParent(), nullptr);
    QVERIFY(editor.calls.isEmpty());
    // Still usable afterwards.
    section->AddAt(2, item);
    QCOMPARE(json(section->toJSON()), QStringLiteral(R"(["undo","redo","save"])"));
}

void TestToolbarModel::failingUpdateUndoesTheChange() {
    RecordingEditor editor;
    ZiziruduEditorToolbar* toolbar = editor.Toolbar();
    const QString before = json(toolbar->toJSON());
    auto section = toolbar->Item(0);

    // A header whose icon has no drawing cannot join a linked section.
    auto broken = brokenHeader();
    // Adding to a linked section runs an update, and serialising the Picture header throws. The
    // section keeps its two items and the header stays unlinked.
    QVERIFY_THROWS_EXCEPTION(ZiziruduKeyNotFoundError, section->Add(broken));
    QCOMPARE(section->LastIndex(), 1);
    QCOMPARE(broken->mParent(), nullptr);

    // A section that holds it cannot join a linked toolbar; its own links stay as they were.
    auto holder = std::make_shared<Section>(QStringLiteral("Holder"),
                                            std::initializer_list<Section::ItemPointer>{builtIn(Types::Bold), broken});
    QVERIFY_THROWS_EXCEPTION(ZiziruduKeyNotFoundError, toolbar->AddAt(0, holder));
    QCOMPARE(toolbar->LastIndex(), 6);
    QCOMPARE(holder->mParent(), nullptr);
    QCOMPARE(holder->Item(qint64(0))->mParent(), nullptr);
    QCOMPARE(broken->mParent(), nullptr);

    // A good header that is given a bad icon keeps its old one.
    auto header = std::make_shared<Item>(QStringLiteral("Group"), Icons::Bold);
    section->Add(header);
    // Markup, code 78, has no drawing, so the change throws and the icon stays Bold.
    QVERIFY_THROWS_EXCEPTION(ZiziruduKeyNotFoundError, header->setIcon(Icons::Markup));
    QCOMPARE(header->Icon(), Icons::Bold);

    // Nothing that failed reached the page; the toolbar still serialises and updates.
    editor.clear();
    // Removing the good header brings back the original list, and the single script shows that
    // updates still go out.
    section->Remove(section->LastIndex());
    QCOMPARE(json(toolbar->toJSON()), before);
    QCOMPARE(editor.direct.size(), 1);
}

void TestToolbarModel::editorGoneLeavesModelsUnlinked() {
    auto section = std::make_shared<Section>(QStringLiteral("Kept"));
    auto item = builtIn(Types::Bold);
    section->Add(item);
    {
        RecordingEditor editor;
        editor.Toolbar()->Add(section);
        // The editor's scope ends after this check, and the section and item then report no
        // parent.
        QCOMPARE(item->mParent(), &editor);
    }
    // The section outlived its editor: its changes go nowhere.
    QCOMPARE(section->mParent(), nullptr);
    QCOMPARE(item->mParent(), nullptr);
    // Changes still apply to the model: LastIndex 1 counts both the bold and the italic item.
    section->Add(builtIn(Types::Italic));
    item->setTitle(QStringLiteral("t"));
    QCOMPARE(section->LastIndex(), 1);
}

LUMIVRA_TEST_MAIN(TestToolbarModel)
#include "tst_ziziruduEditorToolbar_model.moc"
