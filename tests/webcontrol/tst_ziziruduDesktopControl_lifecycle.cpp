// The control's page from its folder to its end: a renderer that is killed, a page that cannot be written, and
// the folder that goes with the control.
#include "FileSizeLimit.h"
#include "TestMain.h"
#include "WebTestHelpers.h"
#include "ZiziruduDesktopControl.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>

#include <csignal>
#include <memory>

#include <signal.h>

using Levels = ZiziruduDesktopControl::MessageLevels;

namespace {

class PageControl : public ZiziruduDesktopControl {
protected:
    QString SetupHTML() override { return QStringLiteral("<p id='hello'>Hello</p>"); }
    QString SetupJavascriptFramework() override {
        return QStringLiteral("window.arrivals = (window.arrivals || []).concat(['framework']);");
    }
};

// The control's page folders in the temporary location (the test program's own).
QStringList pageFolders() {
    return QDir(QDir::tempPath()).entryList({QStringLiteral("lumivra-*")}, QDir::Dirs | QDir::NoDotAndDotDot);
}

bool hasMessageStartingWith(const WebTest::MessageLog& log, Levels level, const QString& start) {
    for (const QString& message : log.messages(level)) {
        if (message.startsWith(start)) {
            return true;
        }
    }
    return false;
}

// Points the temporary location somewhere for one scope.
class TemporaryLocation {
public:
    explicit TemporaryLocation(const QByteArray& path) : mPrevious(qgetenv("TMPDIR")) { qputenv("TMPDIR", path); }
    ~TemporaryLocation() { qputenv("TMPDIR", mPrevious); }

private:
    QByteArray mPrevious;
};

} // namespace

class TestLifecycle : public QObject {
    Q_OBJECT

private slots:
    void aKilledRendererIsReportedAndThePageOpensAgain();
    void aPageThatEndsAgainBeforeItIsReadyIsLeftClosed();
    void queriesWithoutALivePageAnswerAtOnce();
    void thePageFolderGoesWithTheControl();
    void aPageThatCannotBeWrittenLeavesNothing_data();
    void aPageThatCannotBeWrittenLeavesNothing();
};

void TestLifecycle::aKilledRendererIsReportedAndThePageOpensAgain() {
    PageControl control;
    WebTest::MessageLog log(&control);
    QSignalSpy stopped(&control, &ZiziruduDesktopControl::PageStopped);
    QSignalSpy ready(&control, &ZiziruduDesktopControl::ControlReady);
    QVERIFY(WebTest::waitForReady(&control));
    control.ExecuteJS(QStringLiteral("window.arrivals.push('before');"));
    const qint64 firstRenderer = control.page()->renderProcessPid();
    QVERIFY(WebTest::killRenderer(&control));

    QVERIFY(WebTest::waitUntil([&] { return !control.isReady(); }));
    QVERIFY(!control.HasLivePage());
    QVERIFY(hasMessageStartingWith(log, Levels::Error, QStringLiteral("The page's renderer ended")));
    // Scripts given while the page is gone wait for the page that comes back.
    control.ExecuteJS(QStringLiteral("window.arrivals.push('while stopped');"));

    QVERIFY(WebTest::waitUntil([&] { return stopped.size() == 1; }));
    QCOMPARE(stopped.at(0).at(0).toBool(), true);
    QVERIFY(WebTest::waitForReady(&control));
    QCOMPARE(ready.size(), 2);
    QVERIFY(control.page()->renderProcessPid() != firstRenderer);
    QCOMPARE(control.ExecuteJavaScriptSyncText(QStringLiteral("document.getElementById('hello').textContent")),
             QStringLiteral("Hello"));
    QCOMPARE(control.ExecuteJavaScriptSyncText(QStringLiteral("window.arrivals.join(',')")),
             QStringLiteral("framework,while stopped"));
    QVERIFY(WebTest::waitUntil([&] {
        return control.ExecuteJavaScriptSyncText(QStringLiteral("$('#loader').css('display')")) ==
               QStringLiteral("none");
    }));

    // Ready again, it is opened again after the next end too.
    QVERIFY(WebTest::killRenderer(&control));
    QVERIFY(WebTest::waitUntil([&] { return stopped.size() == 2; }));
    QCOMPARE(stopped.at(1).at(0).toBool(), true);
    QVERIFY(WebTest::waitForReady(&control));
}

void TestLifecycle::aPageThatEndsAgainBeforeItIsReadyIsLeftClosed() {
    // The page opened again hangs in its set-up, as one too big for its renderer would, and then ends too.
    class HangingControl : public PageControl {
    public:
        int frameworks = 0;

    protected:
        QString SetupJavascriptFramework() override {
            return ++frameworks == 1 ? QString() : QStringLiteral("while (true) {}");
        }
    };
    HangingControl control;
    WebTest::MessageLog log(&control);
    QSignalSpy stopped(&control, &ZiziruduDesktopControl::PageStopped);
    QVERIFY(WebTest::waitForReady(&control));
    QVERIFY(WebTest::killRenderer(&control));
    QVERIFY(WebTest::waitUntil([&] { return control.frameworks == 2; }));
    QVERIFY(!control.isReady());
    QVERIFY(WebTest::killRenderer(&control));
    QVERIFY(WebTest::waitUntil([&] { return stopped.size() == 2; }));
    QCOMPARE(stopped.at(0).at(0).toBool(), true);
    QCOMPARE(stopped.at(1).at(0).toBool(), false);
    QVERIFY(!control.isReady());
    QVERIFY(!control.HasLivePage());
    QVERIFY(hasMessageStartingWith(log, Levels::Error, QStringLiteral("The page's renderer ended")));
    QCOMPARE(control.ExecuteJavaScriptSyncText(QStringLiteral("1 + 1")), std::nullopt);
    QCOMPARE(control.frameworks, 2);

    // A renderer the engine starts for the page given up, which ends too, belongs to the same event: logged, not
    // reported again.
    const auto ends = [&] {
        return log.messages(Levels::Error).filter(QStringLiteral("The page's renderer ended")).size();
    };
    const qsizetype endsBefore = ends();
    control.load(QUrl(QStringLiteral("about:blank")));
    QVERIFY(WebTest::waitUntil([&] { return control.page()->renderProcessPid() > 0; }));
    QSignalSpy loads(control.page(), &QWebEnginePage::loadStarted);
    QVERIFY(WebTest::killRenderer(&control));
    QVERIFY(WebTest::waitUntil([&] { return ends() > endsBefore; }));
    // Opening again would be queued from the notice of the end: once the queue has run, it would have started.
    QVERIFY(WebTest::runQueuedCalls());
    QCOMPARE(stopped.size(), 2);
    QCOMPARE(loads.size(), 0);
    QCOMPARE(control.frameworks, 2);
}

void TestLifecycle::queriesWithoutALivePageAnswerAtOnce() {
    // The bound is far beyond the test's own time limit: waiting for it would fail the test.
    PageControl control;
    control.setSyncTimeout(24 * 60 * 60 * 1000);
    WebTest::MessageLog log(&control);
    const QString noPage = QStringLiteral("No page to answer the query.");

    // Not loaded yet.
    QCOMPARE(control.ExecuteJavaScriptSyncText(QStringLiteral("1 + 1")), std::nullopt);
    QCOMPARE(log.messages(Levels::Debug).count(noPage), 1);

    QVERIFY(WebTest::waitForReady(&control));
    QCOMPARE(control.ExecuteJavaScriptSyncText(QStringLiteral("1 + 1")), QStringLiteral("2"));

    // Its renderer killed: the query is not even sent.
    QVERIFY(WebTest::killRenderer(&control));
    QVERIFY(WebTest::waitUntil([&] { return !control.HasLivePage(); }));
    QCOMPARE(control.ExecuteJavaScriptSyncText(QStringLiteral("1 + 1")), std::nullopt);
    QCOMPARE(log.messages(Levels::Debug).count(noPage), 2);

    // A query waiting when the renderer ends stops waiting.
    QVERIFY(WebTest::waitForReady(&control));
    const qint64 pid = control.page()->renderProcessPid();
    QTimer::singleShot(0, &control, [pid] { ::kill(pid_t(pid), SIGKILL); });
    QCOMPARE(control.ExecuteJavaScriptSyncText(QStringLiteral("while (true) {}")), std::nullopt);
    QVERIFY(WebTest::waitForReady(&control));
}

void TestLifecycle::thePageFolderGoesWithTheControl() {
    QVERIFY(pageFolders().isEmpty());
    auto control = std::make_unique<PageControl>();
    control->Open();
    const QString folder = QFileInfo(control->PageFilePath()).absolutePath();
    QCOMPARE(pageFolders(), QStringList{QFileInfo(folder).fileName()});
    QVERIFY(WebTest::waitForReady(control.get()));
    control.reset();
    QVERIFY(!QFileInfo::exists(folder));
    QVERIFY(pageFolders().isEmpty());

    // One that never opened leaves nothing either.
    control = std::make_unique<PageControl>();
    control.reset();
    QVERIFY(pageFolders().isEmpty());
}

void TestLifecycle::aPageThatCannotBeWrittenLeavesNothing_data() {
    QTest::addColumn<QString>("location");
    QTest::addColumn<qint64>("fileSizeLimit");
    QTest::addColumn<QString>("message");
    // Even the superuser cannot make a folder in these places.
    QTest::newRow("temporary location is a file") << "file" << qint64(0) << "Could not create a temporary folder: ";
    QTest::newRow("temporary location takes no folders")
        << "/proc" << qint64(0) << "Could not create a temporary folder: ";
    QTest::newRow("temporary location does not exist")
        << "/proc/lumivra-none" << qint64(0) << "Could not create a temporary folder: ";
    // The page (with its script library, about 90 kB) is cut off after 4 kB, as on a full disk.
    QTest::newRow("the disk fills while the page is written") << "" << qint64(4096) << "Could not write the page file";
}

void TestLifecycle::aPageThatCannotBeWrittenLeavesNothing() {
    QFETCH(QString, location);
    QFETCH(qint64, fileSizeLimit);
    QFETCH(QString, message);
    QTemporaryDir scratch;
    QVERIFY(scratch.isValid());
    QString path = location;
    if (location == QLatin1String("file")) {
        path = scratch.filePath(QStringLiteral("not-a-folder"));
        QVERIFY(WebTest::writeFile(path, QByteArray()));
    } else if (location.isEmpty()) {
        path = scratch.path();
    }

    PageControl control;
    WebTest::MessageLog log(&control);
    QSignalSpy opening(&control, &ZiziruduDesktopControl::Opening);
    {
        TemporaryLocation temporary(QFile::encodeName(path));
        std::unique_ptr<FileSizeLimit> limit;
        if (fileSizeLimit > 0) {
            limit = std::make_unique<FileSizeLimit>(rlim_t(fileSizeLimit), FileSizeLimit::Signal::Ignored);
            QVERIFY(limit->isSet());
        }
        QVERIFY_THROWS_EXCEPTION(ZiziruduDesktopControl::PageFileError, control.Open());
    }
    QVERIFY(hasMessageStartingWith(log, Levels::Error, message));
    QCOMPARE(opening.size(), 0);
    QVERIFY(control.PageFilePath().isEmpty());
    // Nothing of the page is left: no folder, no part of a file.
    QCOMPARE(QDir(scratch.path()).entryList({QStringLiteral("lumivra-*")}, QDir::AllEntries | QDir::Hidden),
             QStringList());
    // Opening happens once: the control does not try again by itself.
    QVERIFY(WebTest::runQueuedCalls());
    QCOMPARE(opening.size(), 0);
    QCOMPARE(control.ExecuteJavaScriptSyncText(QStringLiteral("1 + 1")), std::nullopt);
}

LUMIVRA_TEST_MAIN(TestLifecycle)
#include "tst_ziziruduDesktopControl_lifecycle.moc"
