// What the control's page refuses to hostile content, against the real engine: windows and navigations that frames
// or scripts ask for without the user, dialogs from other origins, and local files.
#include "TestMain.h"
#include "WebTestHelpers.h"
#include "ZiziruduDesktopControl.h"

#include <QDesktopServices>
#include <QInputDialog>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWebEngineSettings>

using Levels = ZiziruduDesktopControl::MessageLevels;

namespace {

// Serves whatever markup a test puts in body as the page the control loads, so each test sets body
// before showAndWait.
class PageControl : public ZiziruduDesktopControl {
public:
    // Empty unless a test sets it, so SetupHTML then returns an empty string, as in
    // thePagesOwnPromptStillAsks.
    QString body;

protected:
    QString SetupHTML() override { return body; }
};

// Answers every modal dialog that shows up, and remembers that one did.
class DialogWatch : public QObject {
public:
    // In the order seen: an input dialog's label text, or the class name of any other modal. An
    // empty list after a test means no dialog ever stood before the user.
    QStringList shown;
    // Typed into an input dialog before it is accepted; left empty, a prompt is answered with an
    // empty string.
    QString promptAnswer;
    DialogWatch() {
        // Polling every 50 ms is needed because a modal dialog runs its own event loop and blocks
        // the code that opened it, while timers keep firing inside that loop. Parented to the
        // watch, the timer stops with it.
        auto* timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal) {
                return;
            }
            // Input dialogs are accepted so that a page's prompt gets an answer; any other QDialog
            // is rejected, and a modal that is no dialog is just closed.
            if (auto* input = qobject_cast<QInputDialog*>(modal)) {
                shown << input->labelText();
                input->setTextValue(promptAnswer);
                input->accept();
            } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
                shown << QString::fromLatin1(modal->metaObject()->className());
                dialog->reject();
            } else {
                shown << QString::fromLatin1(modal->metaObject()->className());
                modal->close();
            }
        });
        timer->start(50);
    }
};

// Two different addresses, so browser.opened tells the page's own link apart from anything a frame
// or script asked for.
const QString PageLink = QStringLiteral("https://example.org/page");
const QString FrameLink = QStringLiteral("https://example.org/frame");

// The page's own link at the top, the markup under test below it; the page records the frame's messages.
QString pageWith(const QString& markup) {
    // Every page starts with a collector, so window.messages holds, as strings, what frames post
    // to the page. For example, a refused confirm in a frame posts false, stored as "false".
    return QStringLiteral("<script>window.messages = []; window.addEventListener('message', function(e) { "
                          "window.messages.push(String(e.data)); });</script>"
                          "<a id='own' href='") +
           PageLink + QStringLiteral("' target='_blank' style='display:block;width:300px;height:40px'>own link</a>") +
           markup;
}

// The id 'frame' and the onload flag are what centreOf and showAndWait look for; showAndWait waits
// for window.frameLoaded once such a frame exists.
QString frameStyle() {
    return QStringLiteral(" id='frame' onload='window.frameLoaded = true' "
                          "style='display:block;border:0;width:300px;height:120px'");
}

// The frame's document is percent-encoded so that its quotes and angle brackets cannot end the src
// attribute early.
QString dataFrame(const QString& html) {
    return QStringLiteral("<iframe") + frameStyle() + QStringLiteral(" src=\"data:text/html,") +
           QString::fromLatin1(QUrl::toPercentEncoding(html)) + QStringLiteral("\"></iframe>");
}

// srcdoc takes the document as attribute text, so it is HTML-escaped: a double quote inside
// becomes &quot; and the attribute stays whole.
QString srcdocFrame(const QString& html) {
    return QStringLiteral("<iframe") + frameStyle() + QStringLiteral(" srcdoc=\"") + html.toHtmlEscaped() +
           QStringLiteral("\"></iframe>");
}

// A frame's document that fills the frame with one thing to click.
QString frameBody(const QString& inside) {
    // With no margin and the same 300 by 120 size as frameStyle, the one element covers the whole
    // frame, so a click at the frame's centre lands on it.
    return QStringLiteral("<body style='margin:0'>") + inside + QStringLiteral("</body>");
}

QString frameLink() {
    return frameBody(QStringLiteral("<a href='") + FrameLink +
                     QStringLiteral("' target='_blank' style='display:block;width:300px;height:120px'>link</a>"));
}

// Opens a window only in answer to a click inside the frame.
QString frameOpensOnClick() {
    return frameBody(QStringLiteral("<div style='width:300px;height:120px' onclick=\"window.open('") + FrameLink +
                     QStringLiteral("')\">click</div>"));
}

// Opens a window and navigates the frame as soon as it loads, with no click at all.
QString frameOpensAtOnce() {
    return frameBody(QStringLiteral("<script>window.open('") + FrameLink +
                     QStringLiteral("'); location.href = 'https://example.org/frame-navigation';</script>"));
}

// Asks the page for the element's box as JSON and returns its centre; left 0, width 300, top 40,
// height 120 gives (150, 100). When no text comes back, the empty string parses to an empty object
// and the point is (0, 0).
QPoint centreOf(ZiziruduDesktopControl& control, const QString& id) {
    const QString rect = control
                             .ExecuteJavaScriptSyncText(QStringLiteral("JSON.stringify(document.getElementById('") +
                                                        id + QStringLiteral("').getBoundingClientRect())"))
                             .value_or(QString());
    const QJsonObject box = QJsonDocument::fromJson(rect.toUtf8()).object();
    return QPoint(
        int(box.value(QStringLiteral("left")).toDouble() + box.value(QStringLiteral("width")).toDouble() / 2),
        int(box.value(QStringLiteral("top")).toDouble() + box.value(QStringLiteral("height")).toDouble() / 2));
}

// Mouse events go to the control's focus proxy when it has one, otherwise to the control itself.
void click(ZiziruduDesktopControl& control, const QPoint& at) {
    QWidget* target = control.focusProxy() ? control.focusProxy() : &control;
    QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, at);
}

// The 400 by 300 size keeps the 300-pixel-wide link and frame inside the view. Returns false as
// soon as one of the waits fails, skipping the rest.
bool showAndWait(PageControl& control) {
    control.resize(400, 300);
    control.show();
    return QTest::qWaitForWindowExposed(&control) && WebTest::waitForReady(&control) && WebTest::waitUntil([&] {
               return control.ExecuteJavaScriptSyncText(QStringLiteral("!document.getElementById('frame') || "
                                                                       "window.frameLoaded === true")) ==
                      QStringLiteral("true");
           });
}

} // namespace

class TestSafety : public QObject {
    Q_OBJECT

private slots:
    void windowsWithoutTheUsersActionAreRefused_data();
    void windowsWithoutTheUsersActionAreRefused();
    void windowsFromAClickInAFrameAreRefused_data();
    void windowsFromAClickInAFrameAreRefused();
    void dialogsFromFramesAreRefused_data();
    void dialogsFromFramesAreRefused();
    void thePagesOwnPromptStillAsks();
    void thePageReadsNoLocalFiles();
    void aMailLinkInAFrameReachesNoMailProgram();
};

// Each row is added twice, first with the engine's popup setting left alone, then with it switched
// on.
void TestSafety::windowsWithoutTheUsersActionAreRefused_data() {
    QTest::addColumn<QString>("markup");
    QTest::addColumn<bool>("enginePopupsAllowed");
    // With the engine's own popup blocking switched off, the control's checks stand alone.
    for (const bool engine : {false, true}) {
        const char* suffix = engine ? ", engine allows popups" : "";
        QTest::addRow("data: frame opens a window at once%s", suffix) << dataFrame(frameOpensAtOnce()) << engine;
        QTest::addRow("srcdoc frame opens a window at once%s", suffix) << srcdocFrame(frameOpensAtOnce()) << engine;
        QTest::addRow("page script opens a window%s", suffix)
            << QStringLiteral("<script>setTimeout(function() { window.open('") + FrameLink +
                   QStringLiteral("'); }, 0);</script>")
            << engine;
    }
}

void TestSafety::windowsWithoutTheUsersActionAreRefused() {
    QFETCH(QString, markup);
    QFETCH(bool, enginePopupsAllowed);
    WebTest::BrowserRecorder browser;
    PageControl control;
    control.body = pageWith(markup);
    if (enginePopupsAllowed) {
        // With this attribute on, the engine no longer refuses script windows by itself, so only
        // the control's own checks remain.
        control.settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, true);
    }
    QVERIFY(showAndWait(control));
    // The page's own link, clicked last: once it has reached the browser, everything asked before it is decided.
    click(control, centreOf(control, QStringLiteral("own")));
    QVERIFY(WebTest::waitUntil([&] { return browser.opened.contains(QUrl(PageLink)); }));
    // Exactly one address: a window that the frame or script had managed to open would show up as
    // an extra entry.
    QCOMPARE(browser.opened, QList<QUrl>{QUrl(PageLink)});
    // The control must still report ready once every request has been refused.
    QVERIFY(control.isReady());
}

// Takes what the engine hands the system's mail program, in place of it.
class SystemMail : public QObject {
    Q_OBJECT
public:
    // Each mailto address the desktop services handed over while the handler was set.
    QList<QUrl> taken;
    // setUrlHandler finds the handler by method name, which is why take is a slot; the destructor
    // removes the handler so it does not outlive the object.
    SystemMail() { QDesktopServices::setUrlHandler(QStringLiteral("mailto"), this, "take"); }
    ~SystemMail() override { QDesktopServices::unsetUrlHandler(QStringLiteral("mailto")); }
public slots:
    void take(const QUrl& url) { taken << url; }
};

// A frame's mail link the user clicks reaches no mail program: the engine would hand it to the system past the
// opener, fields that name files and all, and a frame opens nothing outside, as no window of a frame's opens.
void TestSafety::aMailLinkInAFrameReachesNoMailProgram() {
    WebTest::BrowserRecorder browser;
    const SystemMail system;
    PageControl control;
    WebTest::MessageLog log(&control);
    // The mail link carries an attach field naming a local file, the kind of field the test's
    // opening comment refers to.
    control.body = pageWith(dataFrame(frameBody(QStringLiteral(
        "<a href='mailto:a@example.com?attach=/etc/passwd' style='display:block;width:300px;height:120px'>mail</a>"))));
    QVERIFY(showAndWait(control));
    click(control, centreOf(control, QStringLiteral("frame")));
    // Ends on whichever comes first, the mail program receiving the link or the control logging
    // its refusal; the compares below then require that it was the refusal.
    QVERIFY(WebTest::waitUntil([&] {
        return !system.taken.isEmpty() ||
               !log.messages(Levels::Debug).filter(QStringLiteral("Not opened from a frame: 'mailto:")).isEmpty();
    }));
    QCOMPARE(system.taken, QList<QUrl>());
    QCOMPARE(browser.opened, QList<QUrl>());
}

void TestSafety::windowsFromAClickInAFrameAreRefused_data() {
    QTest::addColumn<QString>("markup");
    QTest::newRow("data: frame opens a window on a click") << dataFrame(frameOpensOnClick());
    QTest::newRow("data: frame link clicked") << dataFrame(frameLink());
    QTest::newRow("srcdoc frame opens a window on a click") << srcdocFrame(frameOpensOnClick());
    QTest::newRow("srcdoc frame link clicked") << srcdocFrame(frameLink());
}

void TestSafety::windowsFromAClickInAFrameAreRefused() {
    QFETCH(QString, markup);
    WebTest::BrowserRecorder browser;
    PageControl control;
    // The control reads time from this variable, so the test alone decides when time passes; it
    // starts at 1000.
    qint64 now = 1000;
    control.setTickCounter([&] { return now; });
    WebTest::MessageLog log(&control);
    control.body = pageWith(markup);
    QVERIFY(showAndWait(control));
    const auto refusals = [&] {
        return log.messages(Levels::Debug).filter(QStringLiteral("New window from a frame refused")).size();
    };

    click(control, centreOf(control, QStringLiteral("frame")));
    // The click on the frame's element yields the first refusal.
    QVERIFY(WebTest::waitUntil([&] { return refusals() == 1; }));
    // The frame could still act on that click, so the page's own link waits until the click has gone stale.
    click(control, centreOf(control, QStringLiteral("own")));
    // While that click is still fresh, even the page's own link is refused as a frame's window,
    // which makes two refusals.
    QVERIFY(WebTest::waitUntil([&] { return refusals() == 2; }));
    // Moves the counter from 1000 to 1300, which this test takes as long enough for the frame's
    // click to be stale.
    now += 5 * 60;
    click(control, centreOf(control, QStringLiteral("own")));
    QVERIFY(WebTest::waitUntil([&] { return browser.opened.contains(QUrl(PageLink)); }));
    QCOMPARE(browser.opened, QList<QUrl>{QUrl(PageLink)});
}

void TestSafety::dialogsFromFramesAreRefused_data() {
    QTest::addColumn<QString>("markup");
    QTest::addColumn<QString>("answer");
    // Each frame calls one dialog function and posts to the page what the call returned; the
    // target '*' lets the message reach the page whatever its origin.
    const auto frame = [](const QString& call) {
        return dataFrame(QStringLiteral("<script>parent.postMessage(String(") + call +
                         QStringLiteral("), '*');</script>"));
    };
    // A refused prompt returns null, a refused confirm false and an alert undefined; String turns
    // these into the texts "null", "false" and "undefined" compared below.
    QTest::newRow("prompt from a data: frame") << frame(QStringLiteral("prompt('Password?', 'secret')")) << "null";
    QTest::newRow("confirm from a data: frame") << frame(QStringLiteral("confirm('Allow?')")) << "false";
    QTest::newRow("alert from a data: frame") << frame(QStringLiteral("alert('Look!')")) << "undefined";
}

void TestSafety::dialogsFromFramesAreRefused() {
    QFETCH(QString, markup);
    QFETCH(QString, answer);
    DialogWatch dialogs;
    PageControl control;
    WebTest::MessageLog log(&control);
    control.body = pageWith(markup);
    QVERIFY(showAndWait(control));
    QVERIFY(WebTest::waitUntil([&] {
        // Exactly one message is expected, the frame's single post.
        return control.ExecuteJavaScriptSyncText(QStringLiteral("window.messages.length")) == QStringLiteral("1");
    }));
    QCOMPARE(control.ExecuteJavaScriptSyncText(QStringLiteral("window.messages[0]")), answer);
    // No dialog reached the user, even though the frame asked for one.
    QCOMPARE(dialogs.shown, QStringList());
    bool reported = false;
    // Any Debug message will do that starts with "Dialog from '" and ends with "' refused",
    // whatever origin stands between the two.
    for (const QString& message : log.messages(Levels::Debug)) {
        reported = reported || (message.startsWith(QStringLiteral("Dialog from '")) &&
                                message.endsWith(QStringLiteral("' refused")));
    }
    QVERIFY(reported);
}

void TestSafety::thePagesOwnPromptStillAsks() {
    // The code editor's go-to-line asks with the page's own prompt.
    DialogWatch dialogs;
    dialogs.promptAnswer = QStringLiteral("7");
    PageControl control;
    QVERIFY(showAndWait(control));
    // Here the prompt comes from the page itself, not a frame. DialogWatch types 7 and accepts it,
    // so window.line becomes "7" and the prompt's label is the single dialog recorded.
    control.ExecuteJavaScript(QStringLiteral("window.line = prompt('Enter line number: ');"));
    QVERIFY(WebTest::waitUntil(
        [&] { return control.ExecuteJavaScriptSyncText(QStringLiteral("window.line")) == QStringLiteral("7"); }));
    QCOMPARE(dialogs.shown, QStringList{QStringLiteral("Enter line number: ")});
}

void TestSafety::thePageReadsNoLocalFiles() {
    // The temporary directory and the file in it are removed when dir goes out of scope.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("secret.txt"));
    QVERIFY(WebTest::writeFile(path, "secret"));
    // The file's address is placed inside single-quoted JavaScript strings below.
    const QString address = QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);

    PageControl control;
    WebTest::MessageLog log(&control);
    control.body = QStringLiteral("<iframe id='files' style='display:block;width:100px;height:50px'></iframe>");
    QVERIFY(showAndWait(control));
    // A synchronous request that throws returns 'refused'; a read returns 'read: ' followed by the
    // file's text, so a failed compare shows what came through.
    QCOMPARE(control.ExecuteJavaScriptSyncText(QStringLiteral("(function() { try { var request = new XMLHttpRequest(); "
                                                              "request.open('GET', '") +
                                               address +
                                               QStringLiteral("', false); request.send(); return 'read: ' + "
                                                              "request.responseText; } catch (e) { return 'refused'; "
                                                              "} })()")),
             QStringLiteral("refused"));
    // fetch answers later, so its outcome is left in window.fetched, and the wait ends once that
    // gives back any text.
    control.ExecuteJavaScript(QStringLiteral("fetch('") + address +
                              QStringLiteral("').then(function(r) { return r.text(); }).then("
                                             "function(t) { window.fetched = 'read: ' + t; }, "
                                             "function() { window.fetched = 'refused'; });"));
    QVERIFY(WebTest::waitUntil(
        [&] { return control.ExecuteJavaScriptSyncText(QStringLiteral("window.fetched")).has_value(); }));
    QCOMPARE(control.ExecuteJavaScriptSyncText(QStringLiteral("window.fetched")), QStringLiteral("refused"));

    // A frame never shows a file.
    const QString frameTrace = QStringLiteral("CancelLoad on '") + address + QStringLiteral("' in a frame");
    // Points the empty frame at the file; the control's Debug trace for the cancelled load ends
    // the wait.
    control.ExecuteJavaScript(QStringLiteral("document.getElementById('files').src = '") + address +
                              QStringLiteral("';"));
    QVERIFY(WebTest::waitUntil([&] { return log.messages(Levels::Debug).contains(frameTrace); }));
    // The frame's location stays about:blank, the address of an iframe that was never given a src.
    QCOMPARE(control.ExecuteJavaScriptSyncText(
                 QStringLiteral("document.getElementById('files').contentWindow.location.href")),
             QStringLiteral("about:blank"));
}

LUMIVRA_TEST_MAIN(TestSafety)
#include "tst_ziziruduDesktopControl_safety.moc"
