// The option models reach their editor only through ZiziruduEditorOptionsHost: this program links the option
// library without the editor's, and a host that is no editor receives every update and script, until it goes.
#include "ZiziruduEditorFonts.h"
#include "ZiziruduEditorLineHeights.h"
#include "ZiziruduEditorStyles.h"
#include "ZiziruduEditorTemplates.h"
#include "ZiziruduEditorToolbar.h"

#include <QObject>
#include <QTest>

#include <functional>

namespace {

// Records what the models ask of their editor, in order: update names, "run: " and the script, and "query" (the
// query's text is the lists' own tests' business).
class RecordingHost : public QObject, public ZiziruduEditorOptionsHost {
public:
    QStringList calls;
    // Every query answers this, so the line-height row reads back 1.5.
    std::optional<QString> answer = QStringLiteral("1.5");

    void updateToolbar() override { calls << QStringLiteral("updateToolbar"); }
    void updateFonts() override { calls << QStringLiteral("updateFonts"); }
    void updateLineHeights() override { calls << QStringLiteral("updateLineHeights"); }
    void updateParagraphStyles() override { calls << QStringLiteral("updateParagraphStyles"); }
    void updateTextStyles() override { calls << QStringLiteral("updateTextStyles"); }
    void updateTemplates() override { calls << QStringLiteral("updateTemplates"); }
    // Scripts are recorded with their text, so the toolbar row can check the exact script.
    void runOptionScript(const QString& script) override { calls << QStringLiteral("run: ") + script; }
    std::optional<QString> queryOptionScript(const QString&) override {
        calls << QStringLiteral("query");
        return answer;
    }
    // The models get the host's QObject from here. hostGoneUnlinksEveryModel shows they drop their
    // link once this object is destroyed.
    QObject* optionsHostObject() override { return this; }
};

// Every model, linked to one host as the editor links them.
struct Models {
    ZiziruduEditorToolbar toolbar;
    ZiziruduEditorFonts fonts;
    ZiziruduEditorStyles styles;
    ZiziruduEditorTemplates templates;

    // The line-height list is linked separately from the fonts model. Toolbar sections and items
    // are not linked here, yet the rows show they reach the host through the toolbar.
    void link(ZiziruduEditorOptionsHost* host) {
        toolbar.setMParent(host);
        fonts.setMParent(host);
        fonts.LineHeights()->setMParent(host);
        styles.setMParent(host);
        templates.setMParent(host);
    }
};

using Change = std::function<void(Models&)>;

} // namespace

// Lets std::function rows travel through a QTest column.
Q_DECLARE_METATYPE(Change)

class TestOptionsHost : public QObject {
    Q_OBJECT

private slots:
    void changesReachTheHost_data();
    void changesReachTheHost();
    void hostGoneUnlinksEveryModel();
};

void TestOptionsHost::changesReachTheHost_data() {
    QTest::addColumn<Change>("change");
    QTest::addColumn<QStringList>("calls");
    // Each row runs one change on freshly linked models and expects exactly these host calls, in
    // this order.
    QTest::newRow("toolbar section added") << Change([](Models& m) {
        m.toolbar.Add(std::make_shared<ZiziruduEditorToolbarSection>(QStringLiteral("More")));
    }) << QStringList{QStringLiteral("updateToolbar")};
    // Relies on a new toolbar already holding a first section with a first item.
    QTest::newRow("item of a linked section retitled")
        << Change([](Models& m) { m.toolbar.Item(0)->Item(0)->setTitle(QStringLiteral("t")); })
        << QStringList{QStringLiteral("updateToolbar")};
    // Hiding the toolbar runs a script instead of calling an update.
    QTest::newRow("toolbar hidden: a direct script") << Change([](Models& m) { m.toolbar.setVisible(false); })
                                                     << QStringList{QStringLiteral("run: editor.toolbar.hide();")};
    QTest::newRow("font removed") << Change([](Models& m) { m.fonts.RemoveAll(); })
                                  << QStringList{QStringLiteral("updateFonts")};
    // The read goes through queryOptionScript, and the "1.5" answer becomes 1.5.
    QTest::newRow("default line height read from the page")
        << Change([](Models& m) { QCOMPARE(m.fonts.DefaultLineHeight(), 1.5); })
        << QStringList{QStringLiteral("query")};
    QTest::newRow("line height added") << Change([](Models& m) {
        m.fonts.LineHeights()->Add(std::make_shared<ZiziruduEditorLineHeight>(QStringLiteral("Wide"), 4.0));
    }) << QStringList{QStringLiteral("updateLineHeights")};
    QTest::newRow("template added") << Change([](Models& m) {
        m.templates.Add(std::make_shared<ZiziruduEditorTemplate>(QStringLiteral("T"), QStringLiteral("<p>t</p>")));
    }) << QStringList{QStringLiteral("updateTemplates")};
    // Clearing the styles updates both kinds, paragraph before text.
    QTest::newRow("styles cleared: both kinds")
        << Change([](Models& m) { m.styles.RemoveAll(); })
        << QStringList{QStringLiteral("updateParagraphStyles"), QStringLiteral("updateTextStyles")};
}

void TestOptionsHost::changesReachTheHost() {
    QFETCH(Change, change);
    QFETCH(QStringList, calls);
    RecordingHost host;
    Models models;
    models.link(&host);
    // Linking alone sends nothing.
    QVERIFY(host.calls.isEmpty());
    change(models);
    QCOMPARE(host.calls, calls);
}

void TestOptionsHost::hostGoneUnlinksEveryModel() {
    Models models;
    // These handles are taken before linking and stay valid after the host is gone, so their links
    // can still be checked.
    auto section = models.toolbar.Item(0);
    auto item = section->Item(0);
    {
        RecordingHost host;
        models.link(&host);
        // The item reaches the host through its section and the toolbar, without being linked
        // directly.
        QCOMPARE(item->mParent(), &host);
        QCOMPARE(models.fonts.LineHeights()->mParent(), &host);
    }
    // Destroying the host nulls every link, including the section and the item the toolbar holds.
    QCOMPARE(models.toolbar.mParent(), nullptr);
    QCOMPARE(section->mParent(), nullptr);
    QCOMPARE(item->mParent(), nullptr);
    QCOMPARE(models.fonts.mParent(), nullptr);
    QCOMPARE(models.fonts.LineHeights()->mParent(), nullptr);
    QCOMPARE(models.styles.mParent(), nullptr);
    QCOMPARE(models.templates.mParent(), nullptr);
    // Changes after the host went stay in the models and go nowhere.
    models.toolbar.Add(std::make_shared<ZiziruduEditorToolbarSection>(QStringLiteral("Late")));
    item->setTitle(QStringLiteral("late"));
    models.fonts.setDefaultFace(QStringLiteral("Serif"));
    // With no host to ask, the read gives 0.0.
    QCOMPARE(models.fonts.DefaultLineHeight(), 0.0);
    // The default toolbar ends at index 6, so the late section landed at 7 even though nothing was
    // sent.
    QCOMPARE(models.toolbar.LastIndex(), 7);
}

QTEST_MAIN(TestOptionsHost)
#include "tst_ziziruduEditorOptions_host.moc"
