// The control against the real engine: page generation, handshake, script channel and page messages.
#include "TestMain.h"
#include "WebTestHelpers.h"
#include "ZiziruduDesktopControl.h"
#include "ZiziruduPageTexts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

using Levels = ZiziruduDesktopControl::MessageLevels;

namespace {

// The least a subclass does: a body, a framework script, and a record of what reaches the page.
class MinimalControl : public ZiziruduDesktopControl {
public:
    QStringList directRuns;
    QString header;
    QString body = QStringLiteral("<p id='hello'>Hello</p>");

    void ExecuteJavaScript(const QString& script) override {
        directRuns.append(script);
        ZiziruduDesktopControl::ExecuteJavaScript(script);
    }

protected:
    QString SetupHeader() override { return header; }
    QString SetupHTML() override { return body; }
    QString SetupJavascriptFramework() override { return QStringLiteral("window.arrivals = ['framework'];"); }
};

QString readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QString wrapped(const QString& script) {
    QString text = ZiziruduPageTexts::ErrorWrapper();
    return text.replace(QStringLiteral("##JS##"), script);
}

} // namespace

class TestPage : public QObject {
    Q_OBJECT

private slots:
    void reachesControlReadyAndHidesTheLoader();
    void pageFileIsTheTemplateWithBothPiecesIn();
    void traceMessagesInOrder();
    void queuedScriptsArriveOnceInOrderAfterTheFramework();
    void wrappedErrorsComeBackAsExceptions();
    void pageMessagesArriveAsSent();
    void consoleOutputReachesTheHost();
    void synchronousRunsTellNoAnswerFromEmpty();
    void aForeignPageGetsNoBridge();
    void aDroppedFileRaisesFileDropped();
};

void TestPage::reachesControlReadyAndHidesTheLoader() {
    MinimalControl control;
    QSignalSpy ready(&control, &ZiziruduDesktopControl::ControlReady);
    QSignalSpy uiReady(&control, &ZiziruduDesktopControl::UIReady);
    QVERIFY(WebTest::waitForReady(&control));
    QCOMPARE(uiReady.size(), 1);
    QCOMPARE(ready.size(), 1);
    QVERIFY(WebTest::waitUntil([&] {
        return control.ExecuteJavaScriptSyncText(QStringLiteral("$('#loader').css('display')")) ==
               QStringLiteral("none");
    }));
    QCOMPARE(control.ExecuteJavaScriptSyncText(QStringLiteral("$('#hello').text()")), QStringLiteral("Hello"));
}

void TestPage::pageFileIsTheTemplateWithBothPiecesIn() {
    MinimalControl control;
    control.setObjectName(QStringLiteral("ZiziruduEditor1"));
    control.header = QStringLiteral("<meta name='x' content='#CONTENT#'>");
    control.Open();
    const QFileInfo info(control.PageFilePath());
    QVERIFY(info.exists());
    QVERIFY(QRegularExpression(QStringLiteral("^zizirududesktopcontrol[a-zA-Z]{25}\\.html$"))
                .match(info.fileName())
                .hasMatch());
    QCOMPARE(info.fileName().size(), 52);
    // The folder is ours alone.
    QCOMPARE(QFileInfo(info.absolutePath()).permissions() &
                 (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
             QFileDevice::Permissions());

    const QString header = control.header + ZiziruduPageTexts::BridgeScript() + ZiziruduPageTexts::ConsoleHooks() +
                           ZiziruduPageTexts::ResizeHook() + ZiziruduPageTexts::LoaderStyle();
    const QString content = ZiziruduPageTexts::ContainerOpen(QStringLiteral("ZiziruduEditor1")) + control.body +
                            QStringLiteral("</div>") + ZiziruduPageTexts::LoaderOverlay();
    const QString page = readFile(info.filePath());
    const QString templ = ZiziruduPageTexts::PageTemplate();
    QCOMPARE(page.size(), templ.size() - 15 + header.size() + content.size());
    QVERIFY(page.startsWith(QStringLiteral("<!DOCTYPE html>\n<html lang=\"en\">\n\t<head>\n")));
    QVERIFY(page.endsWith(QStringLiteral("\n\t</body>\n</html>")));
    // The header's own "#CONTENT#" takes the content, so the template's placeholder stays.
    QCOMPARE(page.count(QStringLiteral("#CONTENT#")), 1);
    QVERIFY(page.contains(QStringLiteral("\t<body>\n\t\t#CONTENT#\n")));
    QVERIFY(page.contains(QStringLiteral("content='") + content + QStringLiteral("'>")));
    // jQuery keeps its three line breaks: lines 12 to 15 are its script element.
    const QStringList lines = templ.split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 21);
    QVERIFY(lines.at(11).startsWith(QStringLiteral("<script>/*! jQuery v2.1.1")));
    QVERIFY(lines.at(14).endsWith(QStringLiteral("</script>")));
    QCOMPARE(lines.at(15), QStringLiteral("\t\t#HEAD#"));
}

void TestPage::traceMessagesInOrder() {
    MinimalControl control;
    WebTest::MessageLog log(&control);
    control.Open();
    const QStringList traces = log.messages(Levels::Debug);
    QCOMPARE(traces.size(), 6);
    QCOMPARE(traces.at(0), QStringLiteral("Setting up temporary file"));
    QCOMPARE(traces.at(1), QStringLiteral("Loading from: ") + QDir::toNativeSeparators(control.PageFilePath()));
    QCOMPARE(traces.mid(2),
             (QStringList{QStringLiteral("Creating temporary file."), QStringLiteral("Waiting for temporary file."),
                          QStringLiteral("Loading content."), QStringLiteral("Raising Open.")}));
    // The page's own load is traced by the navigation policy.
    QVERIFY(WebTest::waitForReady(&control));
    QVERIFY(log.messages(Levels::Debug)
                .contains(QStringLiteral("CancelLoad on '") + QUrl::fromLocalFile(control.PageFilePath()).toString() +
                          QStringLiteral("'")));
}

void TestPage::queuedScriptsArriveOnceInOrderAfterTheFramework() {
    MinimalControl control;
    control.ExecuteJS(QStringLiteral("window.arrivals.push('a');"));
    control.ExecuteJS(
        QStringList{QStringLiteral("window.arrivals.push('b');"), QStringLiteral("window.arrivals.push('c');")});
    connect(&control, &ZiziruduDesktopControl::Resized, &control,
            [&] { control.ExecuteJS(QStringLiteral("window.arrivals.push('resized');")); });
    QVERIFY(WebTest::waitForReady(&control));
    control.ExecuteJS(QStringLiteral("window.arrivals.push('after');"));
    QCOMPARE(control.ExecuteJavaScriptSyncText(QStringLiteral("window.arrivals.join(',')")),
             QStringLiteral("framework,a,b,c,resized,after"));

    const int batch = control.directRuns.indexOf(
        wrapped(QStringLiteral("window.arrivals.push('a');window.arrivals.push('b');window.arrivals.push('c');"
                               "window.arrivals.push('resized');")));
    QVERIFY(batch > 0);
    QVERIFY(control.directRuns.at(batch - 1).endsWith(wrapped(QStringLiteral("window.arrivals = ['framework'];"))));
    QCOMPARE(control.directRuns.at(batch + 1), ZiziruduPageTexts::UIProbe());
}

void TestPage::wrappedErrorsComeBackAsExceptions() {
    MinimalControl control;
    WebTest::MessageLog log(&control);
    QVERIFY(WebTest::waitForReady(&control));
    control.ExecuteJS(QStringLiteral("null.property;"));
    control.ExecuteJS(QStringLiteral("throw 'plain text';"));
    QVERIFY(WebTest::waitUntil([&] { return log.messages(Levels::Exception).size() == 2; }));
    const QStringList exceptions = log.messages(Levels::Exception);
    QVERIFY2(exceptions.at(0).startsWith(QStringLiteral("[\"type\",null,")), qPrintable(exceptions.at(0)));
    QCOMPARE(exceptions.at(1), QStringLiteral("[\"unknown\",null,null,null]"));
    // Direct runs report nothing: a wrapped error after it is the next report.
    control.ExecuteJavaScript(QStringLiteral("null.property;"));
    control.ExecuteJS(QStringLiteral("throw new RangeError('after');"));
    QVERIFY(WebTest::waitUntil([&] { return log.messages(Levels::Exception).size() > 2; }));
    QCOMPARE(log.messages(Levels::Exception).size(), 3);
    QVERIFY2(log.messages(Levels::Exception).at(2).startsWith(QStringLiteral("[\"range\",null,\"after\",")),
             qPrintable(log.messages(Levels::Exception).at(2)));
}

void TestPage::pageMessagesArriveAsSent() {
    MinimalControl control;
    QVERIFY(WebTest::waitForReady(&control));
    QString packet;
    // The packet the page writes, as the host receives it.
    control.ExecuteJavaScript(QStringLiteral("window.sentPackets = []; var realCall = window.executeInPelm;"
                                             "window.executeInPelm = function(k, p) { sentPackets.push(p); "
                                             "return realCall(k, p); };"));
    QSignalSpy focus(&control, &ZiziruduDesktopControl::FocusReceived);
    QSignalSpy events(&control, &ZiziruduDesktopControl::ExecuteEvent);
    control.ExecuteJavaScript(QStringLiteral("triggerServerEvent('bodyFocus', []);"
                                             "triggerServerEvent('onChange', ['x', 2]);"));
    QVERIFY(WebTest::waitUntil([&] { return events.size() == 1; }));
    QCOMPARE(focus.size(), 1);
    packet = control.ExecuteJavaScriptSyncText(QStringLiteral("sentPackets[0]")).value_or(QString());
    QCOMPARE(packet, QStringLiteral(R"({"name" : "bodyFocus","content" : []})"));
    QCOMPARE(packet.size(), 37);
    QCOMPARE(events.at(0).at(0).toString(), QStringLiteral("onChange"));
    QCOMPARE(events.at(0).at(1).value<QJsonValue>().toArray(), (QJsonArray{QStringLiteral("x"), 2}));
}

void TestPage::consoleOutputReachesTheHost() {
    MinimalControl control;
    WebTest::MessageLog log(&control);
    QVERIFY(WebTest::waitForReady(&control));
    control.ExecuteJS(QStringLiteral("console.log('a', 1); console.warn(); console.error({k: 'v'});"));
    QVERIFY(WebTest::waitUntil([&] { return !log.messages(Levels::Error).isEmpty(); }));
    QVERIFY(log.messages(Levels::Debug).contains(QStringLiteral(R"({"0":"a","1":1})")));
    QCOMPARE(log.messages(Levels::Warning), QStringList{QStringLiteral("{}")});
    QCOMPARE(log.messages(Levels::Error), QStringList{QStringLiteral(R"({"0":{"k":"v"}})")});
    // The hooks leave the console with log, warn and error alone.
    QCOMPARE(control.ExecuteJavaScriptSyncText(QStringLiteral("Object.keys(console).join(',')")),
             QStringLiteral("log,warn,error"));
}

void TestPage::synchronousRunsTellNoAnswerFromEmpty() {
    MinimalControl control;
    QVERIFY(WebTest::waitForReady(&control));
    QCOMPARE(control.ExecuteJavaScriptSyncText(QStringLiteral("''")), QString(""));
    QCOMPARE(control.ExecuteJavaScriptSyncText(QStringLiteral("1 + 1")), QStringLiteral("2"));
    QCOMPARE(control.ExecuteJavaScriptSyncText(QStringLiteral("2.5")), QStringLiteral("2.5"));
    QCOMPARE(control.ExecuteJavaScriptSyncText(QStringLiteral("1 == 1")), QStringLiteral("true"));
    QCOMPARE(control.ExecuteJavaScriptSyncText(QStringLiteral("undefined")), std::nullopt);
    QCOMPARE(control.ExecuteJavaScriptSyncText(QStringLiteral("null")), std::nullopt);
    QCOMPARE(control.ExecuteJavaScriptSyncText(QStringLiteral("throw new Error('x')")), std::nullopt);
    // A script that never finishes in time: the wait is bounded.
    control.setSyncTimeout(300);
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(control.ExecuteJavaScriptSyncText(
                 QStringLiteral("var t = Date.now(); while (Date.now() - t < 1500) {} 'late'")),
             std::nullopt);
    QVERIFY(timer.elapsed() < 1400);
    control.setSyncTimeout(5000);
    // The late answer does not disturb the next query.
    QCOMPARE(control.ExecuteJavaScriptSyncText(QStringLiteral("'next'")), QStringLiteral("next"));
}

void TestPage::aForeignPageGetsNoBridge() {
    MinimalControl control;
    QVERIFY(WebTest::waitForReady(&control));
    QSignalSpy events(&control, &ZiziruduDesktopControl::ExecuteEvent);
    control.ExecuteJavaScript(QStringLiteral("triggerServerEvent('own', []);"));
    QVERIFY(WebTest::waitUntil([&] { return events.size() == 1; }));
    // Another document in the same view: it has the callback, but the host does not listen to it.
    QSignalSpy loaded(&control, &QWebEngineView::loadFinished);
    control.setHtml(QStringLiteral("<html><body><script>setTimeout(function(){"
                                   "executeInPelm('event', '{\"name\" : \"foreign\",\"content\" : []}');"
                                   "document.title = 'sent';}, 200);</script></body></html>"));
    QVERIFY(loaded.wait(10000));
    // The title comes from the page after its call, through the same connection to the host; a call taken would
    // then be queued.
    QVERIFY(WebTest::waitUntil([&] { return control.title() == QStringLiteral("sent"); }));
    QVERIFY(WebTest::runQueuedCalls());
    QCOMPARE(events.size(), 1);
}

void TestPage::aDroppedFileRaisesFileDropped() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("dropped.css"));
    QVERIFY(WebTest::writeFile(path, "body { color: red; }"));

    MinimalControl control;
    control.resize(400, 300);
    control.show();
    QVERIFY(WebTest::waitForReady(&control));
    QSignalSpy drops(&control, &ZiziruduDesktopControl::FileDropped);

    // A script navigating to a file is not a drop: the control decides when the engine asks whether to go there.
    WebTest::MessageLog log(&control);
    const QString address = QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
    control.ExecuteJavaScript(QStringLiteral("location.href = '") + address + QStringLiteral("';"));
    QVERIFY(WebTest::waitUntil([&] {
        return log.messages(Levels::Debug).contains(QStringLiteral("CancelLoad on '") + address + QLatin1Char('\''));
    }));
    QCOMPARE(drops.size(), 0);

    WebTest::dropFiles(&control, {QUrl::fromLocalFile(path)}, QPointF(200, 150));
    QVERIFY(WebTest::waitUntil([&] { return drops.size() == 1; }, 10000));
    QCOMPARE(QUrl(drops.at(0).at(0).toString()).toLocalFile(), path);
}

LUMIVRA_TEST_MAIN(TestPage)
#include "tst_ziziruduDesktopControl_page.moc"
