// The control's rules that need no page: script escaping, names, packets, call kinds and navigation.
#include "TestMain.h"
#include "WebTestHelpers.h"
#include "ZiziruduDesktopControl.h"
#include "ZiziruduPageTexts.h"
#include "ZiziruduUrlOpener.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

using Levels = ZiziruduDesktopControl::MessageLevels;

namespace {

// Records scripts instead of sending them and exposes the web view events the control takes over.
class RecordingControl : public ZiziruduDesktopControl {
public:
    QStringList scripts;
    qint64 now = 1000;
    int frameworkRequests = 0;

    RecordingControl() {
        setTickCounter([this] { return now; });
    }
    void ExecuteJavaScript(const QString& script) override { scripts.append(script); }
    QString request(const QString& kind, const QVariantList& parameters = {}) {
        return JavaScriptRequest(kind, parameters);
    }
    void packet(const QString& text) { JavaScriptRequest(QStringLiteral("event"), {text}); }
    bool cancelLoad(const QString& url) { return CancelLoad(url); }
    void newWindow(const QString& url) { NewWindow(QUrl(url)); }
    void drop(const QString& url) { noteDrop({QUrl(url)}); }

protected:
    QString SetupJavascriptFramework() override {
        ++frameworkRequests;
        return QStringLiteral("window.fw = 1;");
    }
};

QString wrapped(const QString& script) {
    QString text = ZiziruduPageTexts::ErrorWrapper();
    return text.replace(QStringLiteral("##JS##"), script);
}

} // namespace

class TestProtocol : public QObject {
    Q_OBJECT

private slots:
    void escapeString_data();
    void escapeString();
    void generateUUID();

    void repeatFilter_data();
    void repeatFilter();
    void malformedPackets_data();
    void malformedPackets();
    void builtInNames_data();
    void builtInNames();
    void customNamesReachExecuteEvent();
    void consoleWithoutHandlerBuildsNothing();

    void callKinds();
    void queueBeforeAndAfterReady();
    void scriptsQueuedBetweenReadyAndUiArriveOnce();
    void isReadyRaisesOnlyOnChange();

    void navigationPolicy_data();
    void navigationPolicy();
    void newWindowIsHandedToTheBrowserOnce();
    void mailLinksGoWithFieldsThatNameNoFile_data();
    void mailLinksGoWithFieldsThatNameNoFile();
};

void TestProtocol::escapeString_data() {
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty stays empty") << ""
                                       << "";
    QTest::newRow("backslash then double quote") << "\\\""
                                                 << "\\\\\\\"";
    QTest::newRow("single quote") << "'"
                                  << "\\'";
    QTest::newRow("CR LF is one line end") << "a\r\nb"
                                           << "a\\rb";
    QTest::newRow("lone LF") << "a\nb"
                             << "a\\rb";
    QTest::newRow("lone CR") << "a\rb"
                             << "a\\rb";
    QTest::newRow("two CR LF pairs") << "\r\n\r\n"
                                     << "\\r\\r";
    QTest::newRow("LF CR is two line ends") << "\n\r"
                                            << "\\r\\r";
    QTest::newRow("tab stays") << "\t"
                               << "\t";
    QTest::newRow("non-ASCII stays") << QString::fromUtf8("é😀") << QString::fromUtf8("é😀");
    // The engine would end the script at a NUL; before a digit, "\0" would be an octal escape.
    QTest::newRow("NUL as a hex escape") << QStringLiteral("a") + QChar(0) + QStringLiteral("1") << "a\\x001";
}

void TestProtocol::escapeString() {
    QFETCH(QString, input);
    QFETCH(QString, expected);
    QCOMPARE(ZiziruduDesktopControl::EscapeString(input), expected);
}

void TestProtocol::generateUUID() {
    static const QRegularExpression letters(QStringLiteral("^[a-zA-Z]{25}$"));
    QSet<QString> seen;
    QSet<QChar> used;
    for (int i = 0; i < 200; ++i) {
        const QString id = ZiziruduDesktopControl::GenerateUUID();
        QVERIFY2(letters.match(id).hasMatch(), qPrintable(id));
        seen.insert(id);
        for (QChar c : id) {
            used.insert(c);
        }
    }
    // Calls in one clock tick must not repeat, and both letter cases are drawn.
    QCOMPARE(seen.size(), 200);
    QCOMPARE(used.size(), 52);
}

void TestProtocol::repeatFilter_data() {
    QTest::addColumn<QStringList>("packets");
    QTest::addColumn<QList<int>>("times");
    QTest::addColumn<int>("delivered");
    const QString a = QStringLiteral(R"({"name" : "onChange","content" : []})");
    const QString b = QStringLiteral(R"({"name" : "onOther","content" : []})");
    QTest::newRow("19 ticks later is dropped") << QStringList{a, a} << QList<int>{0, 19} << 1;
    QTest::newRow("20 ticks later passes") << QStringList{a, a} << QList<int>{0, 20} << 2;
    QTest::newRow("every 5 ticks: 0, 20, 40 pass")
        << QStringList(9, a) << QList<int>{0, 5, 10, 15, 20, 25, 30, 35, 40} << 3;
    QTest::newRow("A B A all pass") << QStringList{a, b, a} << QList<int>{0, 1, 2} << 3;
    QTest::newRow("letter case does not make a new packet") << QStringList{a, a.toUpper()} << QList<int>{0, 1} << 1;
    QTest::newRow("empty and {} leave the filter alone")
        << QStringList{a, QString(), QStringLiteral("{}"), a} << QList<int>{0, 1, 2, 3} << 1;
}

void TestProtocol::repeatFilter() {
    QFETCH(QStringList, packets);
    QFETCH(QList<int>, times);
    QFETCH(int, delivered);
    RecordingControl control;
    QSignalSpy events(&control, &ZiziruduDesktopControl::ExecuteEvent);
    for (int i = 0; i < packets.size(); ++i) {
        control.now = 1000 + times.at(i);
        control.packet(packets.at(i));
    }
    QCOMPARE(events.size(), delivered);
}

void TestProtocol::malformedPackets_data() {
    QTest::addColumn<QString>("packet");
    QTest::addColumn<QString>("message");
    QTest::newRow("not JSON") << "hello"
                              << "eventContent is not a valid JSON string: hello";
    QTest::newRow("bare word undefined")
        << R"({"name" : "x","content" : undefined})"
        << R"(eventContent is not a valid JSON string: {"name" : "x","content" : undefined})";
    QTest::newRow("{} with a blank") << " {}"
                                     << "Invalid JSON packet received:  {}";
    QTest::newRow("name without content") << R"({"name":"x"})"
                                          << R"(Invalid JSON packet received: {"name":"x"})";
    QTest::newRow("content without name") << R"({"content":[]})"
                                          << R"(Invalid JSON packet received: {"content":[]})";
    QTest::newRow("number out of range") << "1E400"
                                         << "eventContent is not a valid JSON string: 1E400";
    QTest::newRow("array at the top") << R"(["name","content"])"
                                      << R"(Invalid JSON packet received: ["name","content"])";
}

void TestProtocol::malformedPackets() {
    QFETCH(QString, packet);
    QFETCH(QString, message);
    RecordingControl control;
    QSignalSpy messages(&control, &ZiziruduDesktopControl::DebugMessage);
    QSignalSpy events(&control, &ZiziruduDesktopControl::ExecuteEvent);
    control.packet(packet);
    control.packet(packet); // the same malformed text again within 20 ticks is one message
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages.at(0).at(0).value<Levels>(), Levels::Invalid);
    QCOMPARE(messages.at(0).at(1).toString(), message);
    QCOMPARE(events.size(), 0);
}

void TestProtocol::builtInNames_data() {
    QTest::addColumn<QString>("packet");
    QTest::addColumn<QString>("signal");
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("message");
    QTest::newRow("consolelog") << R"({"name" : "consolelog","content" : {"0":"a","1":1}})"
                                << "debug" << 0 << R"({"0":"a","1":1})";
    QTest::newRow("ConsoleLog, keys past 10 keep their order")
        << R"({"name" : "ConsoleLog","content" : {"0":0,"1":1,"2":2,"3":3,"4":4,"5":5,"6":6,"7":7,"8":8,"9":9,"10":10}})"
        << "debug" << 0 << R"({"0":0,"1":1,"2":2,"3":3,"4":4,"5":5,"6":6,"7":7,"8":8,"9":9,"10":10})";
    QTest::newRow("CONSOLEWARN") << R"({"name" : "CONSOLEWARN","content" : {}})"
                                 << "debug" << 1 << "{}";
    QTest::newRow("consoleerror") << R"({"name" : "consoleerror","content" : {"0":"x"}})"
                                  << "debug" << 3 << R"({"0":"x"})";
    QTest::newRow("exception") << R"({"name" : "exception","content" : ["type",null,"m","s"]})"
                               << "debug" << 2 << R"(["type",null,"m","s"])";
    QTest::newRow("consolelog with null content raises nothing") << R"({"name" : "consolelog","content" : null})"
                                                                 << "none" << 0 << "";
    QTest::newRow("resize") << R"({"name" : "resize","content" : [12.5]})"
                            << "resized" << 0 << "";
    QTest::newRow("BodyFocus") << R"({"name" : "BodyFocus","content" : []})"
                               << "focus" << 0 << "";
    QTest::newRow("bodyBlur") << R"({"name" : "bodyBlur","content" : []})"
                              << "blur" << 0 << "";
}

void TestProtocol::builtInNames() {
    QFETCH(QString, packet);
    QFETCH(QString, signal);
    QFETCH(int, level);
    QFETCH(QString, message);
    RecordingControl control;
    QSignalSpy messages(&control, &ZiziruduDesktopControl::DebugMessage);
    QSignalSpy resized(&control, &ZiziruduDesktopControl::Resized);
    QSignalSpy focus(&control, &ZiziruduDesktopControl::FocusReceived);
    QSignalSpy blur(&control, &ZiziruduDesktopControl::FocusLost);
    QSignalSpy events(&control, &ZiziruduDesktopControl::ExecuteEvent);
    control.packet(packet);
    QCOMPARE(events.size(), 0);
    QCOMPARE(messages.size(), signal == "debug" ? 1 : 0);
    QCOMPARE(resized.size(), signal == "resized" ? 1 : 0);
    QCOMPARE(focus.size(), signal == "focus" ? 1 : 0);
    QCOMPARE(blur.size(), signal == "blur" ? 1 : 0);
    if (signal == "debug") {
        QCOMPARE(int(messages.at(0).at(0).value<Levels>()), level);
        QCOMPARE(messages.at(0).at(1).toString(), message);
    }
}

void TestProtocol::customNamesReachExecuteEvent() {
    RecordingControl control;
    QSignalSpy events(&control, &ZiziruduDesktopControl::ExecuteEvent);
    control.packet(QStringLiteral(R"({"name" : "onChange","content" : []})"));
    control.packet(QStringLiteral(R"({"name" : "customThing","content" : null})"));
    control.packet(QStringLiteral(R"({"name" : "withData","content" : ["a",2,{"k":true}]})"));
    QCOMPARE(events.size(), 3);
    QCOMPARE(events.at(0).at(0).toString(), QStringLiteral("onChange"));
    QVERIFY(events.at(0).at(1).value<QJsonValue>().isArray());
    QVERIFY(events.at(0).at(1).value<QJsonValue>().toArray().isEmpty());
    QCOMPARE(events.at(1).at(0).toString(), QStringLiteral("customThing"));
    QVERIFY(events.at(1).at(1).value<QJsonValue>().isNull());
    const QJsonArray data = events.at(2).at(1).value<QJsonValue>().toArray();
    QCOMPARE(data.at(0).toString(), QStringLiteral("a"));
    QCOMPARE(data.at(1).toInt(), 2);
    QVERIFY(data.at(2).toObject().value(QStringLiteral("k")).toBool());
}

void TestProtocol::consoleWithoutHandlerBuildsNothing() {
    // Nothing listens: the packet is still accepted (the filter remembers it) and nothing fails.
    RecordingControl control;
    control.packet(QStringLiteral(R"({"name" : "consolelog","content" : {"0":"a"}})"));
    QSignalSpy messages(&control, &ZiziruduDesktopControl::DebugMessage);
    control.packet(QStringLiteral(R"({"name" : "consolelog","content" : {"0":"a"}})"));
    QCOMPARE(messages.size(), 0); // dropped as a repeat, which shows the first one was accepted
}

void TestProtocol::callKinds() {
    RecordingControl control;
    QSignalSpy uiReady(&control, &ZiziruduDesktopControl::UIReady);
    QSignalSpy controlReady(&control, &ZiziruduDesktopControl::ControlReady);

    // "support" needs a parameter and runs the readiness probe while not ready.
    QCOMPARE(control.request(QStringLiteral("support")), QString());
    QVERIFY(control.scripts.isEmpty());
    control.request(QStringLiteral("Support"), {QStringLiteral("x")});
    QCOMPARE(control.scripts, QStringList{ZiziruduPageTexts::ReadinessProbe()});
    control.scripts.clear();

    // "event" without parameters does nothing; unknown kinds do nothing.
    control.request(QStringLiteral("event"));
    control.request(QStringLiteral("whatever"), {QStringLiteral("x")});
    QVERIFY(control.scripts.isEmpty());

    // "READY": hooks and framework in one direct run, then the UI probe.
    control.request(QStringLiteral("READY"), {QStringLiteral("true")});
    QCOMPARE(control.scripts,
             (QStringList{wrapped(ZiziruduPageTexts::BodyFocusHooks()) + wrapped(QStringLiteral("window.fw = 1;")),
                          ZiziruduPageTexts::UIProbe()}));
    control.scripts.clear();

    // "Ui": ready, UIReady then ControlReady, overlay hidden directly.
    control.request(QStringLiteral("Ui"), {QStringLiteral("ready")});
    QVERIFY(control.isReady());
    QCOMPARE(uiReady.size(), 1);
    QCOMPARE(controlReady.size(), 1);
    QCOMPARE(control.scripts, QStringList{ZiziruduPageTexts::LoaderHideScript()});
    control.scripts.clear();

    // Once ready, "ready", "ui" and "support" do nothing.
    control.request(QStringLiteral("ready"), {QStringLiteral("true")});
    control.request(QStringLiteral("ui"), {QStringLiteral("ready")});
    control.request(QStringLiteral("support"), {QStringLiteral("x")});
    QVERIFY(control.scripts.isEmpty());
    QCOMPARE(control.frameworkRequests, 1);
    QCOMPARE(uiReady.size(), 1);
}

void TestProtocol::queueBeforeAndAfterReady() {
    RecordingControl control;
    control.ExecuteJS(QStringLiteral("a();"));
    control.ExecuteJS(QStringList{QStringLiteral("b();"), QStringLiteral("c();")});
    control.LoaderShow();
    QVERIFY(control.scripts.isEmpty());
    control.ExecuteJS(QStringLiteral("forced();"), true);
    QCOMPARE(control.scripts, QStringList{wrapped(QStringLiteral("forced();"))});
    control.scripts.clear();

    control.request(QStringLiteral("ready"), {QStringLiteral("true")});
    QCOMPARE(control.scripts.size(), 3);
    QCOMPARE(control.scripts.at(1), wrapped(QStringLiteral("a();b();c();") + ZiziruduPageTexts::LoaderShowScript()));
    QCOMPARE(control.scripts.at(2), ZiziruduPageTexts::UIProbe());
    control.request(QStringLiteral("ui"), {QStringLiteral("ready")});
    control.scripts.clear();

    control.ExecuteJS(QStringLiteral("now();"));
    control.ExecuteJS(QStringList{});
    QCOMPARE(control.scripts, (QStringList{wrapped(QStringLiteral("now();")), wrapped(QString())}));
}

void TestProtocol::scriptsQueuedBetweenReadyAndUiArriveOnce() {
    RecordingControl control;
    QStringList atUiReady;
    connect(&control, &ZiziruduDesktopControl::UIReady, &control, [&] {
        atUiReady = control.scripts;
        control.ExecuteJS(QStringLiteral("fromHandler();"));
    });
    control.ExecuteJS(QStringLiteral("first();"));
    control.request(QStringLiteral("ready"), {QStringLiteral("true")});
    control.ExecuteJS(QStringLiteral("between();"));
    control.scripts.clear();
    control.request(QStringLiteral("ui"), {QStringLiteral("ready")});
    // The late script reaches the page before UIReady's own scripts, and only once.
    QCOMPARE(atUiReady, QStringList{wrapped(QStringLiteral("between();"))});
    QCOMPARE(control.scripts,
             (QStringList{wrapped(QStringLiteral("between();")), wrapped(QStringLiteral("fromHandler();")),
                          ZiziruduPageTexts::LoaderHideScript()}));

    // "ui" without a "ready" before it still sends what was queued.
    RecordingControl direct;
    direct.ExecuteJS(QStringLiteral("queued();"));
    direct.request(QStringLiteral("ui"), {QStringLiteral("ready")});
    QCOMPARE(direct.scripts.first(), wrapped(QStringLiteral("queued();")));
}

void TestProtocol::isReadyRaisesOnlyOnChange() {
    RecordingControl control;
    QSignalSpy uiReady(&control, &ZiziruduDesktopControl::UIReady);
    control.setIsReady(true);
    control.setIsReady(true);
    QCOMPARE(uiReady.size(), 1);
    control.setIsReady(false);
    QCOMPARE(uiReady.size(), 1);
    control.setIsReady(true);
    QCOMPARE(uiReady.size(), 2);
    control.setShowLoaderOnEvents(true);
    QVERIFY(control.ShowLoaderOnEvents());
}

void TestProtocol::navigationPolicy_data() {
    QTest::addColumn<bool>("ready");
    QTest::addColumn<QString>("dropped");
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("cancelled");
    QTest::addColumn<bool>("fileDropped");
    QTest::newRow("before ready, about loads") << false << ""
                                               << "about:blank" << false << false;
    QTest::newRow("before ready, a dropped file loads") << false << "file:///tmp/a.css"
                                                        << "file:///tmp/a.css" << false << false;
    QTest::newRow("about in any case") << true << ""
                                       << "ABOUT:blank" << true << false;
    QTest::newRow("bare about") << true << ""
                                << "about" << true << false;
    QTest::newRow("dropped file") << true << "file:///tmp/a.css"
                                  << "file:///tmp/a.css" << true << true;
    QTest::newRow("dropped file, upper case scheme") << true << "file:///tmp/a.css"
                                                     << "FILE:///tmp/a.css" << true << true;
    QTest::newRow("file address nobody dropped") << true << ""
                                                 << "file:///etc/passwd" << true << false;
    QTest::newRow("web address loads") << true << ""
                                       << "https://example.org/" << false << false;
}

void TestProtocol::navigationPolicy() {
    QFETCH(bool, ready);
    QFETCH(QString, dropped);
    QFETCH(QString, url);
    QFETCH(bool, cancelled);
    QFETCH(bool, fileDropped);
    QList<QUrl> opened;
    const auto previous = ZiziruduUrlOpener::SetHandler([&](const QUrl& u) {
        opened.append(u);
        return true;
    });
    RecordingControl control;
    control.setIsReady(ready);
    if (!dropped.isEmpty()) {
        control.drop(dropped);
    }
    QSignalSpy drops(&control, &ZiziruduDesktopControl::FileDropped);
    QSignalSpy messages(&control, &ZiziruduDesktopControl::DebugMessage);
    QCOMPARE(control.cancelLoad(url), cancelled);
    QCOMPARE(drops.size(), fileDropped ? 1 : 0);
    if (fileDropped) {
        QCOMPARE(drops.at(0).at(0).toString(), url);
    }
    QCOMPARE(messages.at(0).at(1).toString(), QStringLiteral("CancelLoad on '") + url + QStringLiteral("'"));
    QVERIFY(opened.isEmpty());
    ZiziruduUrlOpener::SetHandler(previous);
}

void TestProtocol::newWindowIsHandedToTheBrowserOnce() {
    QList<QUrl> opened;
    const auto previous = ZiziruduUrlOpener::SetHandler([&](const QUrl& u) {
        opened.append(u);
        return true;
    });
    RecordingControl control;
    control.setIsReady(true);
    control.newWindow(QStringLiteral("https://example.org/a"));
    QCOMPARE(opened, QList<QUrl>{QUrl(QStringLiteral("https://example.org/a"))});

    // Only web and mail addresses go to the system.
    control.newWindow(QStringLiteral("file:///etc/passwd"));
    control.newWindow(QStringLiteral("javascript:alert(1)"));
    QCOMPARE(opened.size(), 1);

    // The request is used up: the page's next navigation is judged on its own, and a dropped file reaches
    // FileDropped again.
    QVERIFY(!control.cancelLoad(QStringLiteral("https://example.org/b")));
    QSignalSpy drops(&control, &ZiziruduDesktopControl::FileDropped);
    control.drop(QStringLiteral("file:///tmp/b.css"));
    QVERIFY(control.cancelLoad(QStringLiteral("file:///tmp/b.css")));
    QCOMPARE(drops.size(), 1);
    QCOMPARE(opened.size(), 1);
    ZiziruduUrlOpener::SetHandler(previous);
}

void TestProtocol::mailLinksGoWithFieldsThatNameNoFile_data() {
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("passed"); // what the system is given
    QTest::newRow("attach and attachment, in any case")
        << "mailto:a@example.com?subject=Hi&attach=/etc/passwd&ATTACHMENT=file:///etc/shadow&body=Text"
        << "mailto:a@example.com?subject=Hi&body=Text";
    QTest::newRow("a name written with escapes and a blank") << "mailto:a@example.com?%20%61ttach=%2Fetc%2Fpasswd&cc=b"
                                                             << "mailto:a@example.com?cc=b";
    QTest::newRow("a name after a plus") << "mailto:a@example.com?+Attach=/etc/passwd&subject=Hi"
                                         << "mailto:a@example.com?subject=Hi";
    QTest::newRow("after a semicolon") << "mailto:a@example.com?subject=Hi;attachments=/etc/passwd"
                                       << "mailto:a@example.com?subject=Hi";
    QTest::newRow("nothing but an attachment") << "mailto:a@example.com?attach=/etc/passwd"
                                               << "mailto:a@example.com";
    QTest::newRow("the scheme in capitals") << "MAILTO:a@example.com?Attach=/x&cc=b@example.com"
                                            << "mailto:a@example.com?cc=b@example.com";
    // Only fields that name no file pass: whatever else a mail program may read as a file goes, by any name.
    QTest::newRow("a file to insert") << "mailto:a@b.c?insert=/path"
                                      << "mailto:a@b.c";
    QTest::newRow("a file to insert, its name escaped, after a subject") << "mailto:a@b.c?subject=hi&insert=%2Fpath"
                                                                         << "mailto:a@b.c?subject=hi";
    QTest::newRow("fields of a name no mail link has") << "mailto:a@b.c?X-File=/path&Subject=Hi&html-body=x"
                                                       << "mailto:a@b.c?Subject=Hi";
    QTest::newRow("every field that names no file, as written")
        << "mailto:a@b.c?to=d@e.f&cc=g@h.i&bcc=j@k.l&subject=S&body=B&in-reply-to=%3Cid@x%3E&references=%3Cr@x%3E&"
           "keywords=k"
        << "mailto:a@b.c?to=d@e.f&cc=g@h.i&bcc=j@k.l&subject=S&body=B&in-reply-to=%3Cid@x%3E&references=%3Cr@x%3E&"
           "keywords=k";
    // A fragment names nothing in a mail link, and a mail program may read fields after it.
    QTest::newRow("fields after a fragment mark") << "mailto:a@b.c#?attach=/path"
                                                  << "mailto:a@b.c";
    QTest::newRow("a fragment after a subject") << "mailto:a@b.c?subject=x#frag"
                                                << "mailto:a@b.c?subject=x";
    QTest::newRow("a number sign written into the subject") << "mailto:a@b.c?subject=x%23frag"
                                                            << "mailto:a@b.c?subject=x%23frag";
    QTest::newRow("a valueless piece holding an escaped field") << "mailto:a@b.c?body=a;attach%3D%2Fpath;b"
                                                                << "mailto:a@b.c?body=a;b";
    QTest::newRow("a mail link without attachments, as written")
        << "mailto:a@example.com?subject=Hi%20there&body=a%26attach%3D/x;b"
        << "mailto:a@example.com?subject=Hi%20there&body=a%26attach%3D/x;b";
    QTest::newRow("a web address keeps its fields") << "https://example.org/?attach=x"
                                                    << "https://example.org/?attach=x";
}

// A page's mail link asks the mail program to read none of the user's files.
void TestProtocol::mailLinksGoWithFieldsThatNameNoFile() {
    QFETCH(QString, link);
    QFETCH(QString, passed);
    const WebTest::BrowserRecorder browser;
    RecordingControl control;
    control.setIsReady(true);
    control.newWindow(link);
    QCOMPARE(browser.opened.size(), 1);
    QCOMPARE(browser.opened.at(0).toString(QUrl::FullyEncoded), passed);
}

LUMIVRA_TEST_MAIN(TestProtocol)
#include "tst_ziziruduDesktopControl_protocol.moc"
