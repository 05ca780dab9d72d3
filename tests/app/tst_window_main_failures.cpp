// The main window when an editor's page process ends, the program when its temporary location takes no editor pages,
// and the application when an editor's page cannot be written later.
#include "App.h"
#include "OnADisplay.h"
#include "PreviewPage.h"
#include "WindowFixture.h"
#include "ZiziruduDesktopControl.h"
#include "kqButton.h"
#include "kqToggle.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>

#include <cstdio>
#include <memory>
#include <optional>

#include <signal.h>
#include <unistd.h>

namespace {

// Far beyond the test's own time limit: a read that waited for an answer would fail the test.
constexpr int Forever = 24 * 60 * 60 * 1000;

// Ends every helper process of the engine that this program started, at once, as the system would end them all.
int killHelperProcesses() {
    // Each process's parent, from /proc: the helpers are children of the program, or of a helper.
    QHash<qint64, qint64> parents;
    QHash<qint64, QString> names;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (!number || !stat.open(QIODevice::ReadOnly)) {
            continue;
        }
        // "pid (name) state ppid ...": the name may hold blanks and parentheses.
        const QString line = QString::fromUtf8(stat.readAll());
        const qsizetype open = line.indexOf(QLatin1Char('('));
        const qsizetype close = line.lastIndexOf(QLatin1Char(')'));
        const QStringList rest = line.mid(close + 2).split(QLatin1Char(' '));
        if (open < 0 || close < open || rest.size() < 2) {
            continue;
        }
        names.insert(pid, line.mid(open + 1, close - open - 1));
        parents.insert(pid, rest.at(1).toLongLong());
    }
    QList<pid_t> helpers;
    for (auto it = parents.constBegin(); it != parents.constEnd(); ++it) {
        bool ours = false;
        for (qint64 up = it.value(); up > 1 && !ours; up = parents.value(up, 0)) {
            ours = up == qint64(::getpid());
        }
        if (ours && names.value(it.key()).startsWith(QLatin1String("QtWebEngine"))) {
            helpers << pid_t(it.key());
        }
    }
    for (const pid_t pid : std::as_const(helpers)) {
        ::kill(pid, SIGKILL);
    }
    return int(helpers.size());
}

// This test program, started again as the program is started, runs one step of a user's and signals itself in the
// middle of it; each question the window asks is written on the error output.
constexpr char StepVariable[] = "LUMIVRA_TEST_STEP";

class TellingDialogs : public ScriptedDialogs {
public:
    SaveAnswer AskToSave(QWidget* parent, const QString& message) override {
        std::fprintf(stderr, "asked: %s\n", qPrintable(message));
        return ScriptedDialogs::AskToSave(parent, message);
    }
    void ShowMessage(QWidget* parent, const QString& message) override {
        std::fprintf(stderr, "told: %s\n", qPrintable(message));
        ScriptedDialogs::ShowMessage(parent, message);
    }
};

// A page of real paragraphs of about the given size.
QByteArray pageOfSize(qsizetype bytes) {
    const QByteArray line = "<p>A paragraph of the page, with <b>bold</b> and <i>slanted</i> words in it.</p>\n";
    return "<html><head><title>Large</title></head><body>\n" + line.repeated(bytes / line.size() + 1) +
           "</body></html>\n";
}

// The step: "open" opens the file, "save" saves the body of that file into another, "edit" types into the body.
// The signal comes the given time after the step starts (after the edit for "edit"), and the line written then says
// whether the step was still running.
int runAsProgram(App& app) {
    const QByteArray step = qgetenv(StepVariable);
    const QString file = qEnvironmentVariable("LUMIVRA_TEST_FILE");
    const int signalNumber = qEnvironmentVariableIntValue("LUMIVRA_TEST_SIGNAL");
    const int afterMs = qEnvironmentVariableIntValue("LUMIVRA_TEST_AFTER_MS");
    app.EndOnSignals();
    auto inStep = std::make_shared<bool>(false);
    const auto signalLater = [=] {
        QTimer::singleShot(afterMs, qApp, [=] {
            std::fprintf(stderr, "signalled %s\n", *inStep ? "during the step" : "after the step");
            ::kill(::getpid(), signalNumber);
        });
    };
    QTimer::singleShot(0, &app, [=] {
        Window_Main* w = Window_Main::instance();
        auto owned = std::make_unique<TellingDialogs>();
        TellingDialogs* dialogs = owned.get();
        w->setDialogs(std::move(owned));
        w->activateWindow();
        const auto ready = [w] {
            return w->isActiveWindow() && w->ZiziruduEditor1->isReady() && w->ZiziruduSyntaxEditor_CSS->isReady();
        };
        const auto run = [=](kqButton* button) {
            *inStep = true;
            signalLater();
            QMetaObject::invokeMethod(button, "Action");
            *inStep = false;
        };
        // Ready as the window fixture is: what the window queued on the editors' readiness has run, and each page
        // has run what it was sent (the body's clean mark among it), or an edit could become the clean state.
        if (!WebTest::waitUntil(ready, 120000) || !WebTest::runQueuedCalls() ||
            !w->ZiziruduEditor1->ExecuteJavaScriptSync(QStringLiteral("true")) ||
            !w->ZiziruduSyntaxEditor_CSS->ExecuteJavaScriptSync(QStringLiteral("true"))) {
            std::fprintf(stderr, "editors not ready\n");
            QCoreApplication::exit(3);
            return;
        }
        if (step == "open") {
            dialogs->menuChoices = {QStringLiteral("From File")};
            dialogs->openFiles = {file};
            run(w->kqButton_Open);
        } else if (step == "save") {
            QFile page(file);
            if (!page.open(QIODevice::ReadOnly) || !w->DivideHTML(QString::fromUtf8(page.readAll())) ||
                !WebTest::waitUntil([w] { return w->ZiziruduEditor1->HTML().size() > 500000; }, 120000)) {
                std::fprintf(stderr, "the page did not open\n");
                QCoreApplication::exit(3);
                return;
            }
            dialogs->menuChoices = {QStringLiteral("To File")};
            dialogs->saveFiles = {file + QStringLiteral(".saved.html")};
            run(w->kqButton_Save);
        } else if (step == "edit") {
            QWidget* view = w->ZiziruduEditor1->focusProxy();
            QTest::mouseClick(view, Qt::LeftButton, {}, view->rect().center());
            QTest::keyClicks(view, QStringLiteral("unsaved"));
            if (!WebTest::waitUntil([w] { return w->htmlChanged(); }, 60000)) {
                std::fprintf(stderr, "the edit was not taken\n");
                QCoreApplication::exit(3);
                return;
            }
            signalLater();
        }
    });
    return App::exec();
}

} // namespace

class TestWindowMainFailures : public QObject {
    Q_OBJECT

private slots:
    void aStoppedEditorIsReportedAndComesBackWithItsContent_data();
    void aStoppedEditorIsReportedAndComesBackWithItsContent();
    void typingShortlyBeforeTheBodyEditorStopsIsKept();
    void aTemporaryLocationWithoutRoomForThePagesEndsTheProgram_data();
    void aTemporaryLocationWithoutRoomForThePagesEndsTheProgram();
    void keysHeldWhenTheBodyEditorStopsLandNowhereElse();
    void aSignalToEndEndsInOrder_data();
    void aSignalToEndEndsInOrder();
    void aSignalInTheMiddleOfWorkEndsInOrder_data();
    void aSignalInTheMiddleOfWorkEndsInOrder();
    void aSignalEndsTheProgramWhileItsStartFailureIsShown_data();
    void aSignalEndsTheProgramWhileItsStartFailureIsShown();
    void editsAreUnsavedAfterTheirEditorStopped_data();
    void editsAreUnsavedAfterTheirEditorStopped();
    void aSavedBodyIsNoChangeAfterItsEditorStopped();
    // The engine of this program starts no page after this one.
    void theEnginesHelpersEndingIsToldOncePerEditor();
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
    QVERIFY(WebTest::waitUntil([&] { return !stopped->isReady(); }));

    // Saving now answers from what the editors last reported, without waiting for the page that is gone.
    w.ZiziruduEditor1->setSyncTimeout(Forever);
    w.ZiziruduSyntaxEditor_CSS->setSyncTimeout(Forever);
    const std::optional<QString> page = w.BuildHTMLFromPages();
    QVERIFY(page);
    QVERIFY(page->contains(QStringLiteral("<p>Kept body</p>")));
    QVERIFY(page->contains(QStringLiteral("p { color: teal; }")));

    // The editor opens again with that content, and says so once.
    QVERIFY(WebTest::waitForReady(stopped));
    QVERIFY(WebTest::waitUntil([&] { return !f.dialogs->asked.filter(message).isEmpty(); }));
    QCOMPARE(f.dialogs->asked.filter(QStringLiteral("stopped")).size(), 1);
    QVERIFY2(f.dialogs->asked.constFirst().contains(QStringLiteral("was opened again")),
             qPrintable(f.dialogs->asked.constFirst()));
    QVERIFY(WebTest::waitUntil([&] {
        const std::optional<QString> again = w.BuildHTMLFromPages();
        return again && again->contains(QStringLiteral("<p>Kept body</p>")) &&
               again->contains(QStringLiteral("p { color: teal; }"));
    }));
}

void TestWindowMainFailures::typingShortlyBeforeTheBodyEditorStopsIsKept() {
    WindowFixture f;
    QVERIFY(f.open());
    Window_Main& w = *f.window;
    QVERIFY(WebTest::waitUntil([&] { return w.ZiziruduEditor1->HTML().contains(QStringLiteral("Untitled")); }));
    // The body the window opened with is clean and no report of its own replacement is still to come, so that the
    // change seen next is the typing's.
    QVERIFY(WebTest::waitUntil([&] { return !w.htmlChanging() && !w.htmlChanged(); }));
    w.activateWindow();
    w.ZiziruduEditor1->SetFocus();
    // The keys go to the page by another road than scripts: the caret is in place once the page has answered.
    QVERIFY(w.ZiziruduEditor1
                ->ExecuteJavaScriptSync(QStringLiteral(
                    "(function() { var area = editor.getContext().element.wysiwyg; area.focus(); var range = "
                    "document.createRange(); range.selectNodeContents(area.lastElementChild); range.collapse(false); "
                    "var selection = window.getSelection(); selection.removeAllRanges(); selection.addRange(range); "
                    "editor.core._editorRange(); return true; })();"))
                .value_or(false)
                .toBool());
    QTest::keyClicks(w.ZiziruduEditor1->focusProxy(), QStringLiteral(" hoTyped"));
    QVERIFY(WebTest::waitUntil([&] { return w.htmlChanged(); }));
    // Once the editor has read the body by itself, with nothing saved or read by the window meanwhile, the body
    // editor's renderer ends.
    QVERIFY(WebTest::waitUntil([&] { return w.ZiziruduEditor1->KeptHTML().contains(QStringLiteral("hoTyped")); }));
    QVERIFY(WebTest::killRenderer(w.ZiziruduEditor1));
    QVERIFY(WebTest::waitUntil([&] { return !f.dialogs->asked.filter(QStringLiteral("stopped")).isEmpty(); }));
    QVERIFY(WebTest::waitForReady(w.ZiziruduEditor1));
    QVERIFY2(w.ZiziruduEditor1->HTML().contains(QStringLiteral("Untitled hoTyped")),
             qPrintable(w.ZiziruduEditor1->HTML()));

    QTemporaryDir folder;
    const QByteArray bytes = f.saveToFile(folder.filePath(QStringLiteral("typed.html")));
    QVERIFY2(bytes.contains("Untitled hoTyped"), bytes.constData());
}

// Keys typed while a save waits on the body's page, whose renderer then ends: the program goes on, and the keys land
// in no other field, nor in the page opened again in its place other than where the body kept has its caret.
void TestWindowMainFailures::keysHeldWhenTheBodyEditorStopsLandNowhereElse() {
    WindowFixture f;
    QVERIFY(f.open());
    Window_Main& w = *f.window;
    w.kqToggle1->setValue(true);
    w.TextField_Title->setText(QStringLiteral("Title"));
    w.ZiziruduEditor1->setHTML(QStringLiteral("<p>Kept body</p>"));
    QVERIFY(WebTest::waitUntil([&] { return w.ZiziruduEditor1->HTML() == QStringLiteral("<p>Kept body</p>"); }));
    const QString styleSheet = w.ZiziruduSyntaxEditor_CSS->Text();
    w.activateWindow();
    w.ZiziruduEditor1->SetFocus();
    // The page is busy when the save asks it, as with a body of megabytes.
    w.ZiziruduEditor1->ExecuteJavaScript(
        QStringLiteral("(function() { var end = Date.now() + 3000; while (Date.now() < end) {} })();"));
    bool typed = false;
    QTimer::singleShot(300, &w, [&] {
        // As the system hands keys on, and as to the view's own input widget, which the renderer's end takes down.
        QTest::keyClick(w.windowHandle(), 'h');
        QTest::keyClick(w.windowHandle(), 'e');
        QTest::keyClick(w.ZiziruduEditor1->focusProxy(), 'l');
        QTest::keyClick(w.ZiziruduEditor1->focusProxy(), 'd');
        typed = WebTest::killRenderer(w.ZiziruduEditor1);
    });
    f.dialogs->menuChoices = {QStringLiteral("To Clipboard")};
    QMetaObject::invokeMethod(w.kqButton_Save, "Action");
    QVERIFY(typed);
    QVERIFY(WebTest::waitUntil([&] { return !f.dialogs->asked.filter(QStringLiteral("stopped")).isEmpty(); }));
    QVERIFY(WebTest::waitForReady(w.ZiziruduEditor1));
    QVERIFY(f.reportsIn());
    QCOMPARE(f.dialogs->asked.filter(QStringLiteral("stopped")).size(), 1);
    const QString body = w.ZiziruduEditor1->HTML();
    QVERIFY2(body == QStringLiteral("<p>Kept body</p>") || body == QStringLiteral("<p>heldKept body</p>"),
             qPrintable(body));
    QCOMPARE(w.TextField_Title->text(), QStringLiteral("Title"));
    QCOMPARE(w.ZiziruduSyntaxEditor_CSS->Text(), styleSheet);
}

void TestWindowMainFailures::aTemporaryLocationWithoutRoomForThePagesEndsTheProgram_data() {
    QTest::addColumn<QString>("location");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing") << "missing"
                             << "No such file or directory";
    QTest::newRow("a file in its place") << "file"
                                         << "Not a directory";
    // The superuser writes into any folder.
    if (geteuid() != 0) {
        QTest::newRow("not writable") << "read-only"
                                      << "Permission denied";
    }
}

void TestWindowMainFailures::aTemporaryLocationWithoutRoomForThePagesEndsTheProgram() {
    QFETCH(QString, location);
    QFETCH(QString, reason);
    QTemporaryDir scratch;
    QVERIFY(scratch.isValid());
    const QString path = scratch.filePath(location);
    if (location == QLatin1String("file")) {
        QVERIFY(WebTest::writeFile(path, QByteArray()));
    } else if (location == QLatin1String("read-only")) {
        QVERIFY(QDir().mkdir(path));
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ExeOwner));
    }

    // The real program, started as a user would start it.
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TMPDIR"), path);
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(LUMIVRA_PROGRAM), {});
    QVERIFY(program.waitForStarted());
    QVERIFY(program.waitForFinished(120000));
    const QString errors = QString::fromLocal8Bit(program.readAllStandardError());
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 1);
    const QString line = QStringLiteral("Lumivra cannot write its editor pages in ") +
                         QFileInfo(path).absoluteFilePath() + QStringLiteral(": ") + reason + QLatin1Char('\n');
    QVERIFY2(errors.startsWith(line) || errors.contains(QLatin1Char('\n') + line), qPrintable(errors));
    QVERIFY2(!errors.contains(QStringLiteral("An error occurred")), qPrintable(errors));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QCOMPARE(QDir(scratch.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).size(),
             location == QLatin1String("missing") ? 0 : 1);
}

void TestWindowMainFailures::aSignalToEndEndsInOrder_data() {
    QTest::addColumn<int>("signalNumber");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGINT") << int(SIGINT);
    QTest::newRow("SIGHUP") << int(SIGHUP);
}

void TestWindowMainFailures::aSignalToEndEndsInOrder() {
    QFETCH(int, signalNumber);
    QTemporaryDir scratch;
    QVERIFY(scratch.isValid());
    // The real program, with a temporary location of its own, up with both editors' pages.
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TMPDIR"), scratch.path());
    environment.insert(QStringLiteral("LUMIVRA_STARTUP_TRACE"), QStringLiteral("1"));
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(LUMIVRA_PROGRAM), {});
    QVERIFY(program.waitForStarted());
    QByteArray errors;
    QVERIFY2(WebTest::waitUntil(
                 [&] {
                     errors += program.readAllStandardError();
                     return errors.contains("editors ready") || program.state() == QProcess::NotRunning;
                 },
                 120000),
             errors.constData());
    QVERIFY2(program.state() == QProcess::Running, errors.constData());
    const auto pageFolders = [&] {
        return QDir(scratch.path()).entryList({QStringLiteral("lumivra-*")}, QDir::Dirs | QDir::Hidden);
    };
    QCOMPARE(pageFolders().size(), 2);

    QCOMPARE(::kill(pid_t(program.processId()), signalNumber), 0);
    QVERIFY(program.waitForFinished(60000));
    errors += program.readAllStandardError();
    // Ended by itself, in order: the exit code tells the signal, as a shell does, and the page folders are gone.
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 128 + signalNumber);
    QCOMPARE(pageFolders(), QStringList());
    QVERIFY2(!errors.contains("An error occurred"), errors.constData());
}

void TestWindowMainFailures::aSignalInTheMiddleOfWorkEndsInOrder_data() {
    QTest::addColumn<QString>("step");
    QTest::addColumn<int>("pageBytes");
    QTest::addColumn<int>("afterMs");
    QTest::addColumn<int>("signalNumber");
    QTest::newRow("SIGTERM at once after Open of a 5 MB page") << "open" << 5'000'000 << 0 << int(SIGTERM);
    QTest::newRow("SIGINT 0.5 s into opening a 5 MB page") << "open" << 5'000'000 << 500 << int(SIGINT);
    QTest::newRow("SIGHUP 1.5 s into opening a 5 MB page") << "open" << 5'000'000 << 1500 << int(SIGHUP);
    QTest::newRow("SIGTERM at once after Save of a 1 MB page") << "save" << 1'000'000 << 0 << int(SIGTERM);
    QTest::newRow("SIGHUP 0.3 s into saving a 1 MB page") << "save" << 1'000'000 << 300 << int(SIGHUP);
    QTest::newRow("SIGINT with unsaved edits") << "edit" << 0 << 0 << int(SIGINT);
    QTest::newRow("SIGTERM with unsaved edits") << "edit" << 0 << 0 << int(SIGTERM);
}

// From every state the program ends in order: no question asked, the exit code of the signal, no page folder left.
void TestWindowMainFailures::aSignalInTheMiddleOfWorkEndsInOrder() {
    QFETCH(QString, step);
    QFETCH(int, pageBytes);
    QFETCH(int, afterMs);
    QFETCH(int, signalNumber);
    QTemporaryDir scratch;
    QTemporaryDir files;
    QVERIFY(scratch.isValid() && files.isValid());
    const QString file = files.filePath(QStringLiteral("large.html"));
    if (pageBytes > 0) {
        QVERIFY(WebTest::writeFile(file, pageOfSize(pageBytes)));
    }
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(StepVariable), step);
    environment.insert(QStringLiteral("LUMIVRA_TEST_TMPDIR"), scratch.path());
    environment.insert(QStringLiteral("LUMIVRA_TEST_FILE"), file);
    environment.insert(QStringLiteral("LUMIVRA_TEST_SIGNAL"), QString::number(signalNumber));
    environment.insert(QStringLiteral("LUMIVRA_TEST_AFTER_MS"), QString::number(afterMs));
    program.setProcessEnvironment(environment);
    program.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(program.waitForStarted());
    QVERIFY(program.waitForFinished(240000));
    const QByteArray errors = program.readAllStandardError();
    // The lines the program in its test role writes, for the messages: the engine writes many more.
    QByteArrayList ours;
    for (const QByteArray& line : errors.split('\n')) {
        if (line.startsWith("signalled") || line.startsWith("asked: ") || line.startsWith("told: ") ||
            line.startsWith("editors ") || line.startsWith("the ")) {
            ours << line;
        }
    }
    const QByteArray said = ours.join('\n');
    QVERIFY2(errors.contains("signalled "), said.constData());
    if (afterMs == 0 && step != QLatin1String("edit")) {
        QVERIFY2(errors.contains("signalled during the step"), said.constData());
    }
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 128 + signalNumber);
    QVERIFY2(!errors.contains("asked: "), said.constData());
    QVERIFY2(!errors.contains("An error occurred"), said.constData());
    // The test program's own temporary folder is named lumivra-test-*; an editor's page folder lumivra-*.
    const QStringList left = QDir(scratch.path()).entryList({QStringLiteral("lumivra-*")}, QDir::Dirs | QDir::Hidden);
    QCOMPARE(left.filter(QRegularExpression(QStringLiteral("^lumivra-(?!test-)"))), QStringList());
}

void TestWindowMainFailures::aSignalEndsTheProgramWhileItsStartFailureIsShown_data() {
    QTest::addColumn<int>("signalNumber");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGHUP") << int(SIGHUP);
}

// The real program on a display of its own, which shows its message box when its editor pages cannot be written:
// a signal to end, sent from outside while the box waits for the user, ends it with the signal's code.
void TestWindowMainFailures::aSignalEndsTheProgramWhileItsStartFailureIsShown() {
    QFETCH(int, signalNumber);
    const QString display = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
    if (display.isEmpty()) {
        QSKIP("The message box shows only on a display, and xvfb-run is not here to give one.");
    }
    QTemporaryDir scratch;
    QVERIFY(scratch.isValid());
    QProcess program;
    // The shell tells its process id, which the program then takes over, with a temporary location that is missing.
    startOnADisplay(program, display,
                    {QStringLiteral("sh"), QStringLiteral("-c"),
                     QStringLiteral("echo \"program $$\" >&2; export TMPDIR=\"$1\"; exec \"$0\""),
                     QStringLiteral(LUMIVRA_PROGRAM), scratch.filePath(QStringLiteral("missing"))});
    QVERIFY(program.waitForStarted());
    pid_t pid = 0;
    const auto killed = qScopeGuard([&] {
        if (pid > 0 && program.state() != QProcess::NotRunning) {
            ::kill(pid, SIGKILL);
            program.waitForFinished(30000);
        }
    });
    QByteArray errors;
    QVERIFY2(WebTest::waitUntil(
                 [&] {
                     errors += program.readAllStandardError();
                     return errors.contains("Lumivra cannot write its editor pages") ||
                            program.state() == QProcess::NotRunning;
                 },
                 120000),
             errors.constData());
    QVERIFY2(program.state() == QProcess::Running, errors.constData());
    const QRegularExpressionMatch started =
        QRegularExpression(QStringLiteral("program (\\d+)\n")).match(QString::fromLocal8Bit(errors));
    QVERIFY2(started.hasMatch(), errors.constData());
    pid = pid_t(started.captured(1).toInt());

    QCOMPARE(::kill(pid, signalNumber), 0);
    QVERIFY2(program.waitForFinished(60000), "the program did not end");
    errors += program.readAllStandardError();
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 128 + signalNumber);
    QVERIFY2(!errors.contains("An error occurred"), errors.constData());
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
        // Made in the page before its renderer ends: the answer comes after the edit.
        QVERIFY(editor->ExecuteJavaScriptSync(
            QStringLiteral("editor.core.options.codeMirrorEditor.setValue('<p>in the code view</p>'); true;")));
    } else {
        w.kqToggle1->setValue(true);
        QVERIFY(css->ExecuteJavaScriptSync(
            QStringLiteral("window.editor.navigateFileEnd(); window.editor.insert('/* new */'); true;")));
    }
    ZiziruduDesktopControl* stopped =
        bodyEditor ? static_cast<ZiziruduDesktopControl*>(editor) : static_cast<ZiziruduDesktopControl*>(css);
    // Asked the moment the renderer ends, before anything that waits for the event loop: the window already counts
    // the part as changed.
    std::optional<bool> changedAtTheEnd;
    QObject::connect(stopped->page(), &QWebEnginePage::renderProcessTerminated, &w,
                     [&] { changedAtTheEnd = w.htmlChanged(); });
    QVERIFY(WebTest::killRenderer(stopped));
    QVERIFY(WebTest::waitUntil([&] { return changedAtTheEnd.has_value(); }));
    QVERIFY(*changedAtTheEnd);
    QVERIFY(!stopped->isReady());
    // Asked while the editor is gone, and again once it is back with the content it last reported: what was lost
    // cannot be told from what was kept, so closing asks. The message that the editor is back may come meanwhile.
    for (int round = 0; round < 2; ++round) {
        f.dialogs->asked.clear();
        f.dialogs->saveAnswers = {DocumentDialogs::SaveAnswer::Cancel};
        QVERIFY(w.CancelClosing(false));
        QCOMPARE(f.dialogs->asked.filter(QStringLiteral("prompt: ")),
                 QStringList{QStringLiteral("prompt: Do you want to save changes to this document before closing "
                                            "Lumivra?")});
        QVERIFY(WebTest::waitForReady(stopped));
    }
    // The page opened again shows the visual view: what the code view locked is usable again.
    QVERIFY(WebTest::waitUntil([&] { return w.kqButton_Open->isEnabled() && w.kqButton_Tab_Page->isEnabled(); }));
}

void TestWindowMainFailures::aSavedBodyIsNoChangeAfterItsEditorStopped() {
    WindowFixture f;
    QVERIFY(f.open());
    Window_Main& w = *f.window;
    ZiziruduEditor* body = w.ZiziruduEditor1;
    WindowFixture::typeIntoBody(body, QStringLiteral(" and saved"));
    QVERIFY(WebTest::waitUntil([&] { return w.htmlChanged(); }));
    QTemporaryDir folder;
    QVERIFY(f.saveToFile(folder.filePath(QStringLiteral("saved.html"))).contains("and saved"));
    QVERIFY(!w.htmlChanged());

    QVERIFY(WebTest::killRenderer(body));
    QVERIFY(WebTest::waitUntil([&] { return !body->isReady(); }));
    QVERIFY(WebTest::waitForReady(body));
    QVERIFY(WebTest::waitUntil([&] { return !f.dialogs->asked.filter(QStringLiteral("was opened again")).isEmpty(); }));
    // The page opened again holds what the file holds: closing asks nothing.
    QVERIFY(body->HTML().contains(QStringLiteral("and saved")));
    f.dialogs->asked.clear();
    QVERIFY(!w.CancelClosing(false));
    QVERIFY2(f.dialogs->asked.isEmpty(), qPrintable(f.dialogs->asked.join(QLatin1Char('\n'))));
    QVERIFY(!w.htmlChanged());

    // An edit made there is still asked about.
    WindowFixture::typeIntoBody(body, QStringLiteral(" and typed after"));
    f.dialogs->saveAnswers = {DocumentDialogs::SaveAnswer::Cancel};
    QVERIFY(w.CancelClosing(false));
    QCOMPARE(f.dialogs->asked, QStringList{QStringLiteral(
                                   "prompt: Do you want to save changes to this document before closing Lumivra?")});
}

void TestWindowMainFailures::theEnginesHelpersEndingIsToldOncePerEditor() {
    WindowFixture f;
    QVERIFY(f.open());
    Window_Main& w = *f.window;
    ZiziruduEditor* body = w.ZiziruduEditor1;
    ZiziruduSyntaxEditor* css = w.ZiziruduSyntaxEditor_CSS;
    w.kqToggle1->setValue(true);
    w.DivideHTML(QStringLiteral("<html><head><title>Kept</title><style>p { color: teal; }</style></head>"
                                "<body><p>Kept body</p></body></html>"));
    QVERIFY(WebTest::waitUntil([&] { return w.BuildHTML().contains(QStringLiteral("Kept body")); }));
    WindowFixture::typeIntoBody(body, QStringLiteral(" and typed"));
    // Read by the host, as the quiet read after typing does.
    QVERIFY(WebTest::waitUntil([&] { return body->HTML().contains(QStringLiteral("Kept body and typed")); }));

    // Both editors' page processes end at once, and the engine can start no page any more.
    QVERIFY(killHelperProcesses() >= 2);
    const auto told = [&](const char* which) { return f.dialogs->asked.filter(QLatin1String(which)).size(); };
    QVERIFY(
        WebTest::waitUntil([&] { return told("The page editor") > 0 && told("The style sheet editor") > 0; }, 60000));
    // Nothing more is told while the engine goes on failing to start the pages: each page is tried once more and
    // ends again, and what the window queued on that end has had its turn.
    QSignalSpy bodyEndedAgain(body->page(), &QWebEnginePage::renderProcessTerminated);
    QSignalSpy styleSheetEndedAgain(css->page(), &QWebEnginePage::renderProcessTerminated);
    body->page()->triggerAction(QWebEnginePage::Reload);
    css->page()->triggerAction(QWebEnginePage::Reload);
    QVERIFY(WebTest::waitUntil([&] { return !bodyEndedAgain.isEmpty() && !styleSheetEndedAgain.isEmpty(); }, 60000));
    QVERIFY(WebTest::runQueuedCalls());
    QVERIFY2(told("The page editor") == 1 && told("The style sheet editor") == 1,
             qPrintable(f.dialogs->asked.join(QLatin1Char('\n'))));
    QCOMPARE(f.dialogs->asked.size(), 2);
    QVERIFY(!body->isReady() && !css->isReady());
    for (const QString& message : std::as_const(f.dialogs->asked)) {
        QVERIFY2(message.contains(QStringLiteral("could not be opened again")), qPrintable(message));
    }

    // The window stays usable: the title can still be changed, and saving writes what the host last knew.
    w.ZiziruduEditor1->setSyncTimeout(Forever);
    w.ZiziruduSyntaxEditor_CSS->setSyncTimeout(Forever);
    w.TextField_Title->setText(QStringLiteral("Changed after"));
    f.dialogs->asked.clear();
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("kept.html"));
    f.dialogs->menuChoices = {QStringLiteral("To File")};
    f.dialogs->saveFiles = {path};
    QMetaObject::invokeMethod(w.kqButton_Save, "Action");
    QFile saved(path);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    const QByteArray bytes = saved.readAll();
    QVERIFY2(bytes.contains("<title>Changed after</title>") && bytes.contains("<p>Kept body and typed</p>") &&
                 bytes.contains("p { color: teal; }"),
             bytes.constData());
    // Saved without another word.
    QCOMPARE(f.dialogs->asked, QStringList{QStringLiteral("save dialog")});
    QVERIFY(!w.htmlChanged());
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
    const bool asProgram = qEnvironmentVariableIsSet(StepVariable);
    if (asProgram) {
        // The page folders go where the test looks, not into this program's own temporary folder, which goes at its
        // end with whatever it holds. Set before any thread exists.
        qputenv("TMPDIR", qgetenv("LUMIVRA_TEST_TMPDIR"));
    }
    App app(argc, argv);
    if (asProgram) {
        return runAsProgram(app);
    }
    TestWindowMainFailures test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_window_main_failures.moc"
