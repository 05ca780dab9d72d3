// The application object, its failure report, the menu bar and the named pictures.
#include "App.h"
#include "MainMenuBar.h"
#include "Pictures.h"

#include <QAction>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <stdexcept>

// Not static: the failure report names frames through the dynamic symbol table.
[[gnu::noinline]] void lumivraTestMakesAFailure() {
    // The text thrown here must never reach the report, which shows the stack of the failure and
    // not the exception's message, as the handler test checks.
    throw std::runtime_error("broken on purpose");
}

// QTest::qExec in main runs each private slot as one test case, after main has made the App, so
// App::instance() is already set.
class TestAppShell : public QObject {
    Q_OBJECT

private slots:
    void versionData();
    void buildDateIsFixedWallClockTime();
    void unhandledMessage_data();
    void unhandledMessage();
    void aFailureInAHandlerIsReportedWithItsStackAndQuits();
    void menuBarHoldsTheItemsAndShortcuts();
    void picturesLoadOnceAndMissingOnesStayMissing();
};

void TestAppShell::versionData() {
    App* app = App::instance();
    QVERIFY(app);
    // The version text and its numeric parts are checked together: major 1, minor 0, bug 0 and
    // stage code 2 go with the text that App gives.
    QCOMPARE(app->Version(), QStringLiteral("1.0.0 (Beta 1)"));
    QCOMPARE(app->MajorVersion(), 1);
    QCOMPARE(app->MinorVersion(), 0);
    QCOMPARE(app->BugVersion(), 0);
    QCOMPARE(app->StageCode(), 2);
    QCOMPARE(app->NonReleaseVersion(), 0);
}

void TestAppShell::buildDateIsFixedWallClockTime() {
    QDateTime first = App::BuildDate();
    const QDateTime second = App::BuildDate();
    QCOMPARE(first.date(), QDate(2022, 10, 10));
    QCOMPARE(first.time(), QTime(9, 13, 37));
    // Changing the first copy must not change the copy taken earlier or a fresh call, so each call
    // gives its own value.
    first = first.addDays(1);
    QCOMPARE(second.date(), QDate(2022, 10, 10));
    QCOMPARE(App::BuildDate().date(), QDate(2022, 10, 10));
    // The same wall-clock time in any time zone.
    qputenv("TZ", "Pacific/Auckland");
    QCOMPARE(App::BuildDate().time(), QTime(9, 13, 37));
    qunsetenv("TZ");
}

void TestAppShell::unhandledMessage_data() {
    QTest::addColumn<QStringList>("stack");
    QTest::addColumn<QString>("expected");
    const QString head =
        QStringLiteral("An error occurred. Please notify ") + App::SupportAddress() + QStringLiteral(".  Stack: ");
    // Even with no frames, the message ends with "Stack: " and its trailing blank, so it equals
    // the head alone.
    QTest::newRow("empty stack keeps the trailing blank") << QStringList{} << head;
    QTest::newRow("one frame, no line end") << QStringList{QStringLiteral("f")} << head + QStringLiteral("f");
    // Frames are joined with "\n" and have none after the last: {"f", "g"} gives the head followed
    // by "f\ng".
    QTest::newRow("frames one per line") << QStringList{QStringLiteral("f"), QStringLiteral("g")}
                                         << head + QStringLiteral("f\ng");
}

void TestAppShell::unhandledMessage() {
    QFETCH(QStringList, stack);
    QFETCH(QString, expected);
    QCOMPARE(App::UnhandledMessage(stack), expected);
}

void TestAppShell::aFailureInAHandlerIsReportedWithItsStackAndQuits() {
    App* app = App::instance();
    QString shown;
    // The sink takes the message the app would show, so the test can read it.
    app->setMessageSink([&](const QString& message) { shown = message; });
    QObject context;
    // A zero-delay timer throws once the event loop runs, so the failure passes through the app's
    // handling of a failure in a handler, which must then end the loop with code 0.
    QTimer::singleShot(0, &context, [] { lumivraTestMakesAFailure(); });
    int exitCode = -1;
    // If the app never quits, this guard ends the loop with 99 after five seconds, so the
    // exit-code check fails and the test does not hang; both timers belong to context.
    QTimer::singleShot(5000, &context, [] { QCoreApplication::exit(99); });
    exitCode = QCoreApplication::exec();
    app->setMessageSink({});
    QCOMPARE(exitCode, 0);
    QVERIFY2(shown.startsWith(App::UnhandledMessage({})), qPrintable(shown));
    // The stack is the one where the failure was made, not where it was caught.
    QVERIFY2(shown.contains(QStringLiteral("lumivraTestMakesAFailure")), qPrintable(shown));
    QVERIFY(!shown.contains(QStringLiteral("broken on purpose")));
}

void TestAppShell::menuBarHoldsTheItemsAndShortcuts() {
    MainMenuBar* bar = MainMenuBar::instance();
    QCOMPARE(MainMenuBar::instance(), bar);
    const QList<QAction*> menus = bar->actions();
    QCOMPARE(menus.size(), 3);
    QStringList titles;
    for (QAction* menu : menus) {
        titles << menu->text();
    }
    QCOMPARE(titles, (QStringList{QStringLiteral("&File"), QStringLiteral("&Edit"), QStringLiteral("&Help")}));
    // The File menu holds one item and the Help menu holds none.
    QCOMPARE(menus.at(0)->menu()->actions().size(), 1);
    QCOMPARE(menus.at(2)->menu()->actions().size(), 0);

    // One row for each Edit item, in order; text and keys are compared only for rows whose
    // separator flag is false.
    struct Row {
        const char* name;
        const char* text;
        const char* keys;
        bool separator;
    };
    const Row edit[] = {{"EditUndo", "&Undo", "Ctrl+Z", false},   {"EditSeparator1", "", "", true},
                        {"EditCut", "Cu&t", "Ctrl+X", false},     {"EditCopy", "&Copy", "Ctrl+C", false},
                        {"EditPaste", "&Paste", "Ctrl+V", false}, {"EditClear", "&Delete", "", false},
                        {"EditSeparator2", "", "", true},         {"EditSelectAll", "Select &All", "Ctrl+A", false}};
    const QList<QAction*> items = menus.at(1)->menu()->actions();
    QCOMPARE(items.size(), 8);
    for (int i = 0; i < 8; ++i) {
        QCOMPARE(items.at(i)->objectName(), QString::fromLatin1(edit[i].name));
        QCOMPARE(items.at(i)->isSeparator(), edit[i].separator);
        if (!edit[i].separator) {
            QCOMPARE(items.at(i)->text(), QString::fromLatin1(edit[i].text));
            // An empty keys string gives an empty QKeySequence, so Delete must have no shortcut.
            QCOMPARE(items.at(i)->shortcut(), QKeySequence(QString::fromLatin1(edit[i].keys)));
        }
    }
    // The action is looked up by its object name through the bar.
    QAction* quit = bar->item(QStringLiteral("FileQuit"));
    QVERIFY(quit);
    QCOMPARE(quit->text(), QStringLiteral("&Quit"));
    QCOMPARE(quit->shortcut(), QKeySequence(QStringLiteral("Ctrl+Q")));
}

void TestAppShell::picturesLoadOnceAndMissingOnesStayMissing() {
    const kqPicture first = Pictures::open_16();
    QVERIFY(!first.isNull());
    QCOMPARE(first.size(), QSize(16, 16));
    QCOMPARE(first.bitmaps().size(), 2);
    QCOMPARE(first.bitmaps().at(1).size(), QSize(32, 32));
    // Equal cache keys show that a second open_16() call reuses the bitmap already loaded.
    QCOMPARE(Pictures::open_16().bitmaps().at(0).cacheKey(), first.bitmaps().at(0).cacheKey());
    for (const kqPicture& picture :
         {Pictures::save_16(), Pictures::clear_16(), Pictures::print_16(), Pictures::help_16(), Pictures::undo_16(),
          Pictures::undo_16_dk(), Pictures::redo_16(), Pictures::redo_16_dk()}) {
        QVERIFY(!picture.isNull());
    }
    // An unknown name gives a null picture, which the test expects instead of a failure.
    QVERIFY(Pictures::Load(QStringLiteral("no_such_picture")).isNull());
}

int main(int argc, char* argv[]) {
    // Qt requires this attribute to be set before the application object is created.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    App app(argc, argv);
    TestAppShell test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_app_shell.moc"
