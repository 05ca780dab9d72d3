// The main window when an editor's page process ends, and the application when an editor's page cannot be written.
#include "App.h"
#include "PreviewPage.h"
#include "WindowFixture.h"
#include "ZiziruduDesktopControl.h"
#include "kqButton.h"
#include "kqToggle.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// Far beyond the test's own time limit: a read that waited for an answer would fail the test.
constexpr int Forever = 24 * 60 * 60 * 1000;

} // namespace

class TestWindowMainFailures : public QObject {
    Q_OBJECT

private slots:
    void aStoppedEditorIsReportedAndComesBackWithItsContent_data();
    void aStoppedEditorIsReportedAndComesBackWithItsContent();
    void editsAreUnsavedAfterTheirEditorStopped_data();
    void editsAreUnsavedAfterTheirEditorStopped();
    // Last: the failure report ends the application's event loop for good.
    void aPageThatCannotBeWrittenReachesTheFailureReport();
};

void TestWindowMainFailures::aStoppedEditorIsReportedAndComesBackWithItsContent_data() {
    QTest::addColumn<bool>("bodyEditor");
    QTest::addColumn<QString>("message");
    QTest::newRow("body editor") << true << "The page editor stopped unexpectedly";
    QTest::newRow("style sheet editor") << false << "The style sheet editor stopped unexpectedly";
}

void TestWindowMainFailures::aStoppedEditorIsReportedAndComesBackWithItsContent() {
    QFETCH(bool, bodyEditor);
    QFETCH(QString, message);
    WindowFixture f;
    QVERIFY(f.open());
    Window_Main& w = *f.window;
    w.kqToggle1->setValue(true);
    w.DivideHTML(QStringLiteral("<html><head><title>Kept</title><style>p { color: teal; }</style></head>"
                                "<body><p>Kept body</p></body></html>"));
    QVERIFY(WebTest::waitUntil([&] { return w.BuildHTML().contains(QStringLiteral("Kept body")); }));
    QVERIFY(w.ZiziruduSyntaxEditor_CSS->Text().contains(QStringLiteral("color: teal")));

    ZiziruduDesktopControl* stopped = bodyEditor ? static_cast<ZiziruduDesktopControl*>(w.ZiziruduEditor1)
                                                 : static_cast<ZiziruduDesktopControl*>(w.ZiziruduSyntaxEditor_CSS);
    QVERIFY(WebTest::killRenderer(stopped));
    QVERIFY(WebTest::waitUntil([&] { return !f.dialogs->asked.filter(message).isEmpty(); }));
    QCOMPARE(f.dialogs->asked.filter(QStringLiteral("stopped")).size(), 1);

    // Saving now answers from what the editors last reported, without waiting for the page that is gone.
    w.ZiziruduEditor1->setSyncTimeout(Forever);
    w.ZiziruduSyntaxEditor_CSS->setSyncTimeout(Forever);
    const std::optional<QString> page = w.BuildHTMLFromPages();
    QVERIFY(page);
    QVERIFY(page->contains(QStringLiteral("<p>Kept body</p>")));
    QVERIFY(page->contains(QStringLiteral("p { color: teal; }")));

    // The editor opens again with that content.
    QVERIFY(WebTest::waitForReady(stopped, 30000));
    QVERIFY(WebTest::waitUntil([&] {
        const std::optional<QString> again = w.BuildHTMLFromPages();
        return again && again->contains(QStringLiteral("<p>Kept body</p>")) &&
               again->contains(QStringLiteral("p { color: teal; }"));
    }));
}

void TestWindowMainFailures::editsAreUnsavedAfterTheirEditorStopped_data() {
    QTest::addColumn<bool>("bodyEditor");
    QTest::newRow("the body's code view") << true;
    QTest::newRow("the style sheet") << false;
}

void TestWindowMainFailures::editsAreUnsavedAfterTheirEditorStopped() {
    QFETCH(bool, bodyEditor);
    WindowFixture f;
    QVERIFY(f.open());
    Window_Main& w = *f.window;
    ZiziruduEditor* editor = w.ZiziruduEditor1;
    ZiziruduSyntaxEditor* css = w.ZiziruduSyntaxEditor_CSS;
    // Edits that the page never reported, when its renderer ends.
    if (bodyEditor) {
        editor->setView(ZiziruduEditor::Views::Code);
        QVERIFY(WebTest::waitUntil([&] { return !w.kqButton_Open->isEnabled(); }));
        editor->ExecuteJavaScript(
            QStringLiteral("editor.core.options.codeMirrorEditor.setValue('<p>in the code view</p>');"));
    } else {
        w.kqToggle1->setValue(true);
        css->ExecuteJavaScript(QStringLiteral("window.editor.navigateFileEnd(); window.editor.insert('/* new */');"));
    }
    ZiziruduDesktopControl* stopped =
        bodyEditor ? static_cast<ZiziruduDesktopControl*>(editor) : static_cast<ZiziruduDesktopControl*>(css);
    QVERIFY(WebTest::killRenderer(stopped));
    QVERIFY(WebTest::waitUntil([&] { return !f.dialogs->asked.filter(QStringLiteral("stopped")).isEmpty(); }));
    // Asked while the editor is gone, and again once it is back with the content it last reported: what was lost
    // cannot be told from what was kept, so closing asks.
    for (int round = 0; round < 2; ++round) {
        f.dialogs->asked.clear();
        f.dialogs->saveAnswers = {DocumentDialogs::SaveAnswer::Cancel};
        QVERIFY(w.CancelClosing(false));
        QCOMPARE(f.dialogs->asked,
                 QStringList{QStringLiteral("prompt: Do you want to save changes to this document before closing "
                                            "Lumivra?")});
        QVERIFY(WebTest::waitForReady(stopped, 30000));
    }
}

void TestWindowMainFailures::aPageThatCannotBeWrittenReachesTheFailureReport() {
    QTemporaryDir scratch;
    const QString notAFolder = scratch.filePath(QStringLiteral("not-a-folder"));
    QVERIFY(WebTest::writeFile(notAFolder, QByteArray()));

    App* app = App::instance();
    QString shown;
    app->setMessageSink([&](const QString& text) { shown = text; });
    const QByteArray previous = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(notAFolder));
    int exitCode = -1;
    {
        // Opens on its own once the event loop runs, as the window's editors do.
        ZiziruduDesktopControl control;
        QTimer::singleShot(30000, &control, [] { QCoreApplication::exit(99); });
        exitCode = QCoreApplication::exec();
    }
    qputenv("TMPDIR", previous);
    app->setMessageSink({});
    QCOMPARE(exitCode, 0);
    QVERIFY2(shown.startsWith(App::UnhandledMessage({})), qPrintable(shown));
    QVERIFY2(shown.contains(QStringLiteral("ZiziruduDesktopControl::Open")), qPrintable(shown));
    QCOMPARE(QDir(scratch.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{QStringLiteral("not-a-folder")});
}

int main(int argc, char* argv[]) {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    PreviewPage::RegisterScheme();
    App app(argc, argv);
    TestWindowMainFailures test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_window_main_failures.moc"
