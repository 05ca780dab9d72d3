// The editing library's functions that our page scripts replace, against the real page: every patch finds the member
// it replaces in the pinned library, and a library that has renamed one is reported, with the patch and why it is
// there, as the host's warning (which fails every test, tests/CMakeLists.txt).
#include "EditorTestHelpers.h"
#include "TestMain.h"
#include "WebTestHelpers.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>

namespace {

// An editor whose library has renamed one member before any script of ours sees the library: a plug-in ahead of
// ours renames it as the library sets up. The path is a patch's: "core.", "util.", "plugins.<name>." or "editor.".
class RenamedLibraryEditor : public ReportingEditor {
public:
    explicit RenamedLibraryEditor(const QString& path) : mPath(path) {}

protected:
    QString SetupJavascriptFramework() override {
        QString script = ReportingEditor::SetupJavascriptFramework();
        const QString renames =
            QStringLiteral(
                "options.plugins.push({name: 'renamedForTheTest', checkFileInfo: function() {}, "
                "resetFileInfo: function() {}, add: function(core) {"
                "  var path = '%1'.split('.');"
                "  var owner = {core: core, util: core.util, plugins: core.plugins, editor: core.functions}[path[0]];"
                "  for (var i = 1; i < path.length - 1; i++) { owner = owner[path[i]]; }"
                "  var name = path[path.length - 1];"
                "  owner[name + 'Renamed'] = owner[name];"
                "  delete owner[name];"
                "}});")
                .arg(mPath);
        const qsizetype ours = script.indexOf(QLatin1String("options.plugins.push("));
        Q_ASSERT(ours >= 0);
        script.insert(ours, renames);
        return script;
    }

private:
    QString mPath;
};

// The page's record of its patches.
QJsonArray patchRecord(ZiziruduEditor& editor) {
    const auto answer = editor.ExecuteJavaScriptSync(QStringLiteral("JSON.stringify(libraryPatch.record());"));
    return QJsonDocument::fromJson(answer.value_or(QString()).toString().toUtf8()).array();
}

} // namespace

class TestEditorLibraryPatches : public QObject {
    Q_OBJECT

private slots:
    void everyPatchFindsItsMember();
    void aRenamedMemberIsReported_data();
    void aRenamedMemberIsReported();
};

void TestEditorLibraryPatches::everyPatchFindsItsMember() {
    ReportingEditor editor;
    editor.show();
    QVERIFY(WebTest::waitForReady(&editor, 30000));
    QVERIFY(WebTest::pageCaughtUp(&editor));
    const QJsonArray record = patchRecord(editor);
    QVERIFY(!record.isEmpty());
    for (const QJsonValue& entry : record) {
        const QJsonObject patch = entry.toObject();
        QVERIFY2(patch.value(QLatin1String("present")).toBool(),
                 qPrintable(patch.value(QLatin1String("replaces")).toString()));
        QVERIFY2(!patch.value(QLatin1String("why")).toString().isEmpty(),
                 qPrintable(patch.value(QLatin1String("replaces")).toString()));
    }
    // The link module comes with a plug-in's set-up, after ours: its patches are there too.
    const auto linkModule = std::find_if(record.begin(), record.end(), [](const QJsonValue& entry) {
        return entry.toObject()
            .value(QLatin1String("replaces"))
            .toString()
            .startsWith(QLatin1String("plugins.anchor."));
    });
    QVERIFY(linkModule != record.end());
}

void TestEditorLibraryPatches::aRenamedMemberIsReported_data() {
    QTest::addColumn<QString>("path");
    // A member of each kind of owner, patched from each place that patches. (A member the library itself calls as it
    // sets up cannot be renamed under it here: its set-up would fail.)
    QTest::newRow("the core's own, replaced from the content hooks") << QStringLiteral("core._setCodeDataToEditor");
    QTest::newRow("the core's, replaced from the conversion plug-in") << QStringLiteral("core.cleanHTML");
    QTest::newRow("the editor's, wrapped from the conversion plug-in")
        << QStringLiteral("core.functions.appendContents");
    QTest::newRow("a plug-in's, wrapped from the conversion plug-in") << QStringLiteral("plugins.image.update_image");
    QTest::newRow("the core's own, wrapped from the content hooks") << QStringLiteral("core._setEditorDataToCodeView");
    QTest::newRow("a plug-in's, wrapped from the content road") << QStringLiteral("plugins.link.call_controller");
    QTest::newRow("the editor's, wrapped from the content road") << QStringLiteral("editor.insertHTML");
    QTest::newRow("the editor's, wrapped from the host's settings carry-over") << QStringLiteral("editor.setOptions");
    QTest::newRow("the editor's event hook, set from the content hooks") << QStringLiteral("editor.onPaste");
    QTest::newRow("the editor's event hook, set from the host's texts") << QStringLiteral("editor.onChange");
}

void TestEditorLibraryPatches::aRenamedMemberIsReported() {
    QFETCH(QString, path);
    // The host's warning names the patch; it must come.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^The editing library lacks .*") +
                                                          QRegularExpression::escape(path + QStringLiteral(": "))));
    RenamedLibraryEditor editor(path);
    editor.show();
    QVERIFY(WebTest::waitForReady(&editor, 30000));
    QVERIFY(WebTest::pageCaughtUp(&editor));
    // The page's record has that patch not installed, and every other one installed.
    for (const QJsonValue& entry : patchRecord(editor)) {
        const QJsonObject patch = entry.toObject();
        const QString replaces = patch.value(QLatin1String("replaces")).toString();
        QVERIFY2(patch.value(QLatin1String("present")).toBool() == (replaces != path), qPrintable(replaces));
    }
}

LUMIVRA_TEST_MAIN(TestEditorLibraryPatches)
#include "tst_ziziruduEditor_libraryPatches.moc"
