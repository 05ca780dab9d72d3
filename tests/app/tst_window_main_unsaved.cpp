// Unsaved body edits are never lost without a question: closing, opening and clearing right after typing, quitting
// by every road, the end of the session, and opening a whole page with the template switch off.
#include "App.h"
#include "MainMenuBar.h"
#include "PreviewPage.h"
#include "WindowFixture.h"
#include "kqButton.h"
#include "kqToggle.h"

#include <QAction>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <functional>
#include <stdexcept>

using Answer = DocumentDialogs::SaveAnswer;

namespace {

const QString ClosingPrompt =
    QStringLiteral("prompt: Do you want to save changes to this document before closing Lumivra?");

// Runs the application's event loop, does what starts there, and returns the loop's exit code: 0 when the
// program ended, 42 when it was still running once the window had asked its question (or was seen not to).
int runAndQuit(const std::function<void()>& start, const std::function<bool()>& answered) {
    QObject context;
    QTimer::singleShot(0, &context, start);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &context, [&answered, &poll, &context] {
        if (answered()) {
            poll.stop();
            // A quit that went on ends the loop before this.
            QTimer::singleShot(500, &context, [] { QCoreApplication::exit(42); });
        }
    });
    poll.start(50);
    QTimer::singleShot(30000, &context, [] { QCoreApplication::exit(99); });
    return QCoreApplication::exec();
}

} // namespace

class TestWindowMainUnsaved : public QObject {
    Q_OBJECT

private slots:
    void init();
    void askingRightAfterTyping_data();
    void askingRightAfterTyping();
    void quittingAsks_data();
    void quittingAsks();
    void endingTheSessionAsksOnce();
    void openingAWholePageTurnsTheTemplateOn_data();
    void openingAWholePageTurnsTheTemplateOn();
    // Last: the failure report leaves the application ending for good.
    void theFailureReportQuitsWithoutAsking();

private:
    WindowFixture f;

    void pressSave(const QString& choice) {
        f.dialogs->menuChoices = {choice};
        QMetaObject::invokeMethod(f.window->kqButton_Save, "Action");
    }
};

void TestWindowMainUnsaved::init() {
    // A window that a quit closed is opened again; each case starts from a page just copied to the clipboard.
    if (!f.window || !f.window->isVisible()) {
        QVERIFY(f.open());
    }
    *f.dialogs = ScriptedDialogs();
    f.window->kqToggle1->setValue(false);
    // The reports of the last case's edits arrive before the page is saved.
    WindowFixture::settle(1000);
    pressSave(QStringLiteral("To Clipboard"));
    QVERIFY(!f.window->htmlChanged);
    f.dialogs->asked.clear();
    f.dialogs->menus.clear();
}

void TestWindowMainUnsaved::askingRightAfterTyping_data() {
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("prompt");
    QTest::newRow("closing") << QStringLiteral("close") << ClosingPrompt;
    QTest::newRow("opening") << QStringLiteral("open")
                             << QStringLiteral("prompt: Do you want to save changes to this document before opening "
                                               "a new document?");
    QTest::newRow("clearing") << QStringLiteral("clear")
                              << QStringLiteral("prompt: Do you want to save changes to this document before "
                                                "clearing document?");
}

void TestWindowMainUnsaved::askingRightAfterTyping() {
    QFETCH(QString, operation);
    QFETCH(QString, prompt);
    Window_Main& w = *f.window;
    WindowFixture::typeIntoBody(w.ZiziruduEditor1, QStringLiteral("typed just now"));
    // No wait: the editor has not reported the edit yet.
    QVERIFY(!w.htmlChanged);
    f.dialogs->saveAnswers = {Answer::Cancel};
    if (operation == QLatin1String("close")) {
        QVERIFY(!w.close());
        QVERIFY(w.isVisible());
    } else if (operation == QLatin1String("open")) {
        f.dialogs->menuChoices = {QStringLiteral("From Clipboard")};
        QMetaObject::invokeMethod(w.kqButton_Open, "Action");
    } else {
        QMetaObject::invokeMethod(w.kqButton_Clear, "Action");
    }
    QCOMPARE(f.dialogs->asked, QStringList{prompt});
    // "Cancel" kept the edit where it was.
    QVERIFY(w.ZiziruduEditor1->HTML().contains(QStringLiteral("typed just now")));
    QVERIFY(w.htmlChanged);

    // Once the page is saved, closing asks nothing.
    pressSave(QStringLiteral("To Clipboard"));
    f.dialogs->asked.clear();
    QVERIFY(!w.CancelClosing(false));
    QVERIFY(f.dialogs->asked.isEmpty());
}

void TestWindowMainUnsaved::quittingAsks_data() {
    QTest::addColumn<QString>("road");
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("exitCode");
    for (const char* road : {"File > Quit", "the Quit shortcut", "a quit request from the system"}) {
        QTest::addRow("%s, Cancel keeps the program running", road)
            << QString::fromLatin1(road) << int(Answer::Cancel) << 42;
    }
    QTest::newRow("File > Quit, Don't Save ends the program")
        << QStringLiteral("File > Quit") << int(Answer::DontSave) << 0;
    QTest::newRow("a quit request from the system, Don't Save ends the program")
        << QStringLiteral("a quit request from the system") << int(Answer::DontSave) << 0;
}

void TestWindowMainUnsaved::quittingAsks() {
    QFETCH(QString, road);
    QFETCH(int, answer);
    QFETCH(int, exitCode);
    Window_Main& w = *f.window;
    WindowFixture::typeIntoBody(w.ZiziruduEditor1, QStringLiteral("unsaved when quitting"));
    QTRY_VERIFY(w.ZiziruduEditor1->HTML().contains(QStringLiteral("unsaved when quitting")));
    QVERIFY(w.ZiziruduEditor1->isAncestorOf(QApplication::focusWidget()));
    f.dialogs->saveAnswers = {Answer(answer)};
    const int code = runAndQuit(
        [&] {
            if (road == QLatin1String("File > Quit")) {
                MainMenuBar::instance()->item(QStringLiteral("FileQuit"))->trigger();
            } else if (road == QLatin1String("the Quit shortcut")) {
                // Pressed where the typing went, in the body editor.
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Q, Qt::ControlModifier);
            } else {
                // What the platform sends when the desktop asks the program to end.
                QCoreApplication::postEvent(qApp, new QEvent(QEvent::Quit));
            }
        },
        [this] { return !f.dialogs->asked.isEmpty(); });
    QCOMPARE(f.dialogs->asked, QStringList{ClosingPrompt});
    QCOMPARE(code, exitCode);
    QCOMPARE(w.isVisible(), exitCode != 0);
}

void TestWindowMainUnsaved::endingTheSessionAsksOnce() {
    Window_Main& w = *f.window;
    // A session that may not ask ends as it is.
    WindowFixture::typeIntoBody(w.ZiziruduEditor1, QStringLiteral("at logout"));
    QVERIFY(w.CommitData(false));
    QVERIFY(f.dialogs->asked.isEmpty());

    // "Cancel" stops the logout.
    f.dialogs->saveAnswers = {Answer::Cancel};
    QVERIFY(!w.CommitData(true));
    QCOMPARE(f.dialogs->asked, QStringList{ClosingPrompt});

    // "Don't Save" lets it go on, and the close that ends the session asks no more for that body.
    f.dialogs->saveAnswers = {Answer::DontSave};
    QVERIFY(w.CommitData(true));
    QVERIFY(!w.CancelClosing(false));
    QCOMPARE(f.dialogs->asked.size(), 2);

    // A logout that another program stopped leaves the page modified: a later edit is asked about again.
    WindowFixture::typeIntoBody(w.ZiziruduEditor1, QStringLiteral(" and after"));
    f.dialogs->saveAnswers = {Answer::Cancel};
    QVERIFY(w.CancelClosing(false));
    QCOMPARE(f.dialogs->asked.size(), 3);
}

void TestWindowMainUnsaved::openingAWholePageTurnsTheTemplateOn_data() {
    QTest::addColumn<QString>("page");
    QTest::addColumn<bool>("switchOn");
    QTest::addColumn<QStringList>("saved");
    QTest::newRow("title and style sheet")
        << QStringLiteral("<html><head><title>Garden</title><style>h1 { color: green; }</style></head>"
                          "<body><h1>Beds</h1></body></html>")
        << true
        << QStringList{QStringLiteral("<title>Garden</title>"), QStringLiteral("h1 { color: green; }"),
                       QStringLiteral("<h1>Beds</h1>")};
    QTest::newRow("title only") << QStringLiteral("<title>Only a title</title><body><p>text</p></body>") << true
                                << QStringList{QStringLiteral("<title>Only a title</title>")};
    QTest::newRow("style sheet only") << QStringLiteral("<style>p { margin: 0; }</style><body><p>text</p></body>")
                                      << true << QStringList{QStringLiteral("p { margin: 0; }")};
    QTest::newRow("a body alone leaves the switch off")
        << QStringLiteral("<p>just a body</p>") << false << QStringList{QStringLiteral("<p>just a body</p>")};
}

void TestWindowMainUnsaved::openingAWholePageTurnsTheTemplateOn() {
    QFETCH(QString, page);
    QFETCH(bool, switchOn);
    QFETCH(QStringList, saved);
    Window_Main& w = *f.window;
    QVERIFY(!w.kqToggle1->Value());
    QGuiApplication::clipboard()->setText(page);
    f.dialogs->menuChoices = {QStringLiteral("From Clipboard")};
    QMetaObject::invokeMethod(w.kqButton_Open, "Action");
    QCOMPARE(w.kqToggle1->Value(), switchOn);
    // The switch's own handler ran: the title field follows it.
    QCOMPARE(w.TextField_Title->isEnabled(), switchOn);

    QGuiApplication::clipboard()->clear();
    pressSave(QStringLiteral("To Clipboard"));
    const QString copied = QGuiApplication::clipboard()->text();
    for (const QString& part : saved) {
        QVERIFY2(copied.contains(part), qPrintable(copied));
    }
    QCOMPARE(copied.startsWith(QStringLiteral("<!DOCTYPE html>")), switchOn);
}

[[gnu::noinline]] void lumivraTestFailsWhileEditing() {
    throw std::runtime_error("broken on purpose");
}

void TestWindowMainUnsaved::theFailureReportQuitsWithoutAsking() {
    Window_Main& w = *f.window;
    WindowFixture::typeIntoBody(w.ZiziruduEditor1, QStringLiteral("unsaved at a failure"));
    QTRY_VERIFY(w.ZiziruduEditor1->HTML().contains(QStringLiteral("unsaved at a failure")));
    QTRY_VERIFY(w.htmlChanged);
    QString reported;
    // While the report is shown the window is closed too, as a desktop may do: it asks nothing.
    App::instance()->setMessageSink([&reported, &w](const QString& message) {
        reported = message;
        w.close();
    });
    const int code = runAndQuit([] { lumivraTestFailsWhileEditing(); }, [] { return false; });
    App::instance()->setMessageSink({});
    QCOMPARE(code, 0);
    QVERIFY(reported.startsWith(App::UnhandledMessage({})));
    QVERIFY(f.dialogs->asked.isEmpty());
    QVERIFY(!w.isVisible());
}

int main(int argc, char* argv[]) {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    PreviewPage::RegisterScheme();
    App app(argc, argv);
    TestWindowMainUnsaved test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_window_main_unsaved.moc"
