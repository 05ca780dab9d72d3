// The control's page when its renderer ends: reported, opened again, and no waiting for an answer meanwhile.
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
#include <sys/resource.h>

using Levels = ZiziruduDesktopControl::MessageLevels;

namespace {

class PageControl : public ZiziruduDesktopControl {
protected:
    QString SetupHTML() override { return QStringLiteral("<p id='hello'>Hello</p>"); }
    QString SetupJavascriptFramework() override {
        return QStringLiteral("window.arrivals = (window.arrivals || []).concat(['framework']);");
    }
};

bool hasMessageStartingWith(const WebTest::MessageLog& log, Levels level, const QString& start) {
    for (const QString& message : log.messages(level)) {
        if (message.startsWith(start)) {
            return true;
        }
    }
    return false;
}

} // namespace

class TestLifecycle : public QObject {
    Q_OBJECT

private slots:
    void aKilledRendererIsReportedAndThePageOpensAgain();
    void aPageThatEndsAgainBeforeItIsReadyIsLeftClosed();
    void queriesWithoutALivePageAnswerAtOnce();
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

LUMIVRA_TEST_MAIN(TestLifecycle)
#include "tst_ziziruduDesktopControl_lifecycle.moc"
