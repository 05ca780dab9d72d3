// The page's script bundle against the real engine: every mode and theme of the tables loads from the page
// itself, nothing is fetched, nothing complains on the console, and the parts of Ace the editor relies on are there.
#include "TestMain.h"
#include "WebTestHelpers.h"
#include "ZiziruduSyntaxEditor.h"
#include "ZiziruduSyntaxEditorTexts.h"

#include <QMap>
#include <QMetaEnum>
#include <QTest>

#include <memory>

namespace {

// The engine's own console reports (failed loads, uncaught errors, also from workers) arrive as log messages.
QStringList engineComplaints;
QtMessageHandler previousHandler = nullptr;

void keepEngineComplaints(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if ((type == QtWarningMsg || type == QtCriticalMsg) && message.startsWith(QLatin1String("js:"))) {
        engineComplaints.append(message);
    }
    previousHandler(type, context, message);
}

// Keeps the page's complaints, which the editor itself discards.
class ListeningEditor : public ZiziruduSyntaxEditor {
public:
    QStringList complaints;

protected:
    bool handlesDebugMessage() const override { return true; }
    void onDebugMessage(MessageLevels level, const QString& message) override {
        if (level != MessageLevels::Debug) {
            complaints.append(message);
        }
    }
};

} // namespace

class TestBundle : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void everyModeLoadsFromTheBundle_data();
    void everyModeLoadsFromTheBundle();
    void everyThemeLoadsFromTheBundle_data();
    void everyThemeLoadsFromTheBundle();
    void partsTheEditorUsesAreDefined_data();
    void partsTheEditorUsesAreDefined();
    void styleSheetsKeepTheTabKeyForIndenting();

private:
    QString query(const QString& script) { return mEditor->ExecuteJavaScriptSyncText(script).value_or(QString()); }

    std::unique_ptr<ListeningEditor> mEditor;
};

void TestBundle::initTestCase() {
    previousHandler = qInstallMessageHandler(keepEngineComplaints);
    mEditor = std::make_unique<ListeningEditor>();
    mEditor->resize(640, 480);
    QVERIFY(WebTest::waitForReady(mEditor.get()));
}

void TestBundle::cleanupTestCase() {
    mEditor.reset();
    qInstallMessageHandler(previousHandler);
}

void TestBundle::init() {
    mEditor->complaints.clear();
    engineComplaints.clear();
}

void TestBundle::cleanup() {
    // Ace fetches a module it does not have with a script element of its own.
    QCOMPARE(query(QStringLiteral("String(document.querySelectorAll('script[src]').length)")), QStringLiteral("0"));
    QCOMPARE(mEditor->complaints, QStringList());
    QCOMPARE(engineComplaints, QStringList());
}

void TestBundle::everyModeLoadsFromTheBundle_data() {
    QTest::addColumn<qint64>("mode");
    QTest::addColumn<QString>("libraryDefect");
    // Three modules of Ace 1.2.8 itself cannot be used as a mode; the package is used as it is.
    const QMap<QString, QString> defects = {
        {QStringLiteral("live_script"), QStringLiteral("Ace 1.2.8's live_script rules hold an invalid expression")},
        {QStringLiteral("mipsassembler"), QStringLiteral("Ace 1.2.8's mipsassembler mode names no rules")},
        {QStringLiteral("swig"), QStringLiteral("Ace 1.2.8's swig module defines rules but no mode")},
    };
    const QMetaEnum modes = QMetaEnum::fromType<ZiziruduSyntaxEditor::Modes>();
    QCOMPARE(qint64(modes.keyCount()), ZiziruduSyntaxEditorTexts::ModeCount);
    for (int i = 0; i < modes.keyCount(); ++i) {
        const qint64 value = modes.value(i);
        QCOMPARE(value, qint64(i));
        const QString identifier = ZiziruduSyntaxEditorTexts::ModeIdentifier(value);
        QTest::newRow(qPrintable(identifier)) << value << defects.value(identifier);
    }
}

void TestBundle::everyModeLoadsFromTheBundle() {
    QFETCH(qint64, mode);
    QFETCH(QString, libraryDefect);
    const QString module = QStringLiteral("ace/mode/") + ZiziruduSyntaxEditorTexts::ModeIdentifier(mode);
    const QString defined = QStringLiteral("typeof ace.require('%1')").arg(module);
    QCOMPARE(query(defined), QStringLiteral("object"));

    mEditor->setMode(ZiziruduSyntaxEditor::Modes(mode));
    // A module that is already defined is taken at once, and the session then tokenizes with it.
    if (!libraryDefect.isEmpty()) {
        QEXPECT_FAIL("", qPrintable(libraryDefect), Continue);
    }
    QCOMPARE(query(QStringLiteral("var session = window.editor.getSession();"
                                  "String(session.getMode().$id === '%1' && "
                                  "session.bgTokenizer.tokenizer === session.getMode().$tokenizer)")
                       .arg(module)),
             QStringLiteral("true"));
    if (!libraryDefect.isEmpty()) {
        // Its script error is the library's own; the editor discards it.
        mEditor->complaints.clear();
    }
    // Syntax checkers would be fetched as workers.
    QCOMPARE(query(QStringLiteral("String(!window.editor.getSession().$worker)")), QStringLiteral("true"));
}

void TestBundle::everyThemeLoadsFromTheBundle_data() {
    QTest::addColumn<qint64>("theme");
    const QMetaEnum themes = QMetaEnum::fromType<ZiziruduSyntaxEditor::Themes>();
    QCOMPARE(qint64(themes.keyCount()), ZiziruduSyntaxEditorTexts::ThemeCount);
    for (int i = 0; i < themes.keyCount(); ++i) {
        const qint64 value = themes.value(i);
        QCOMPARE(value, qint64(i));
        QTest::newRow(qPrintable(ZiziruduSyntaxEditorTexts::ThemeIdentifier(value))) << value;
    }
}

void TestBundle::everyThemeLoadsFromTheBundle() {
    QFETCH(qint64, theme);
    const QString module = QStringLiteral("ace/theme/") + ZiziruduSyntaxEditorTexts::ThemeIdentifier(theme);
    mEditor->setTheme(ZiziruduSyntaxEditor::Themes(theme));
    QCOMPARE(query(QStringLiteral("String(window.editor.renderer.theme !== undefined && "
                                  "window.editor.renderer.theme === ace.require('%1'))")
                       .arg(module)),
             QStringLiteral("true"));
    QCOMPARE(query(QStringLiteral("String(window.editor.container.classList.contains("
                                  "window.editor.renderer.theme.cssClass))")),
             QStringLiteral("true"));
}

void TestBundle::partsTheEditorUsesAreDefined_data() {
    QTest::addColumn<QString>("module");
    for (const char* module :
         {"ace/ext/searchbox", "ace/ext/settings_menu", "ace/ext/keybinding_menu", "ace/ext/language_tools",
          "ace/keyboard/vim", "ace/keyboard/emacs", "ace/snippets/css"}) {
        QTest::newRow(module) << QString::fromLatin1(module);
    }
}

void TestBundle::partsTheEditorUsesAreDefined() {
    QFETCH(QString, module);
    QCOMPARE(query(QStringLiteral("typeof ace.require('%1')").arg(module)), QStringLiteral("object"));
}

void TestBundle::styleSheetsKeepTheTabKeyForIndenting() {
    mEditor->setMode(ZiziruduSyntaxEditor::Modes::CSS);
    QCOMPARE(query(QStringLiteral("window.editor.commands.findKeyCommand(0, 'tab').name")), QStringLiteral("indent"));
}

LUMIVRA_TEST_MAIN(TestBundle)
#include "tst_ziziruduSyntaxEditor_bundle.moc"
