// The two editors' own pages against script that got past every filter, on the real engine and libraries: their
// content policy runs only the page's own scripts (the host's still run), and they never leave their page, also
// after their renderer was killed. The user's roads stay open: a clicked link reaches the system browser and a
// dropped file is reported.
#include "TestMain.h"
#include "WebTestHelpers.h"
#include "ZiziruduDesktopControl.h"
#include "ZiziruduEditor.h"
#include "ZiziruduSyntaxEditor.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEnginePage>

#include <algorithm>
#include <memory>

using Levels = ZiziruduDesktopControl::MessageLevels;

namespace {

// An editor that tells the test what it otherwise keeps to itself: dropped files and console output.
template <typename Editor> class Watched : public Editor {
public:
    QStringList drops;
    QStringList console;

protected:
    void onFileDropped(const QString& url) override { drops << url; }
    void onDebugMessage(Levels level, const QString& message) override {
        if (level == Levels::Debug) {
            console << message;
        }
    }
    bool handlesDebugMessage() const override { return true; }
};

using BodyEditor = Watched<ZiziruduEditor>;
using StyleEditor = Watched<ZiziruduSyntaxEditor>;

enum class Page { Body, Style };

const QString Away = QStringLiteral("https://127.0.0.1:9/away");

// What shows that an attempt to leave the page was decided. A navigation's: the control was asked about the
// address (its trace) and the engine ended that load, which it does only once an accepted navigation has landed.
// Otherwise: an expression of the page's that the attempt's script makes true in window.attempt (an answer of its
// own, or a listener it adds before it acts).
struct Decision {
    bool navigation;
    // The navigation's address, empty for the page's own (with whatever query and fragment it has by then).
    QString address;
    QString expression;
};

Decision asked(const QString& address = QString()) {
    return {true, address, QString()};
}

Decision pageSays(const QString& expression) {
    return {false, QString(), expression};
}

// Every report the page receives, kept in window.marks.
const QString MarkListener =
    QStringLiteral("if (!window.marks) { window.marks = []; window.addEventListener('message', function(e) { "
                   "window.marks.push(String(e.data)); }); } true");

// Notes in the page what became of the markup put in next: which elements finished loading (their load or error
// event, not one a script made), the policy's refusals, and whether the page's own handlers stopped the last click.
const QString SettleListener = QStringLiteral(
    "if (!window.settling) { window.settling = {};"
    "['load', 'error'].forEach(function(kind) { document.addEventListener(kind, function(e) {"
    "  if (e.isTrusted && e.target.nodeType === 1) e.target.settledForTest = true; }, true); });"
    "document.addEventListener('securitypolicyviolation', function() { window.settling.refusals++; }, true);"
    "window.addEventListener('click', function(e) { window.settling.click = e; }, true); }"
    "window.settling.refusals = 0; window.settling.click = null; true");

// Whether everything the markup put into the element since the listener above was set up had its turn: each frame,
// object and picture finished loading, and a javascript: link's click was stopped or refused (an editable link
// follows no click).
QString settledQuery(const QString& where) {
    return QStringLiteral("(function(area) { var s = window.settling;"
                          "var added = Array.prototype.slice.call(area.querySelectorAll('*')).filter(function(e) {"
                          "  return !e.keptForTest; });"
                          "var loading = added.some(function(e) {"
                          "  return /^(IMG|IFRAME|OBJECT)$/.test(e.tagName) && !e.settledForTest; });"
                          "var link = added.some(function(e) { return e.localName === 'a' && "
                          "  e.protocol === 'javascript:' && !e.isContentEditable; });"
                          "return String(!loading && (!link || (!!s.click && s.click.defaultPrevented) || "
                          "  s.refusals > 0)); })(") +
           where + QStringLiteral(")");
}

// Marks what the element holds already, so that only what is put in next counts as added.
QString keepQuery(const QString& where) {
    return QStringLiteral("(function(area) { Array.prototype.slice.call(area.querySelectorAll('*')).forEach("
                          "function(e) { e.keptForTest = true; }); return true; })(") +
           where + QStringLiteral(")");
}

// Puts the markup into the element as live nodes, script elements included, past every filter, then provokes
// what needs an event: every inline handler's event, and a click on every javascript: link.
QString insertScript(const QString& where, const QString& html) {
    return QStringLiteral(
               "(function(area, html) {"
               "var holder = document.createElement('div'); holder.innerHTML = html;"
               "holder.querySelectorAll('script').forEach(function(old) {"
               "  var live = document.createElement('script'); live.textContent = old.textContent;"
               "  old.replaceWith(live); });"
               "var added = Array.prototype.slice.call(holder.childNodes);"
               "added.forEach(function(node) { area.appendChild(node); });"
               "added.forEach(function(node) {"
               "  if (node.nodeType !== 1) return;"
               "  [node].concat(Array.prototype.slice.call(node.querySelectorAll('*'))).forEach(function(e) {"
               "    Array.prototype.slice.call(e.attributes).forEach(function(a) {"
               "      if (/^on/i.test(a.name)) e.dispatchEvent(new Event(a.name.slice(2))); });"
               "    if (e.localName === 'a' && e.protocol === 'javascript:') e.click(); }); });"
               "return true; })(") +
           where + QStringLiteral(", '") + ZiziruduDesktopControl::EscapeString(html) + QStringLiteral("')");
}

// A payload's markup with its report filled in: %REPORT% posts the name to the top page, %DOC% is a data: document
// that does so.
QString payload(const QString& markup, const QString& name) {
    const QString report = QStringLiteral("top.postMessage('") + name + QStringLiteral("', '*')");
    const QString document = QStringLiteral("<script>") + report + QStringLiteral("</script>");
    QString text = markup;
    text.replace(QStringLiteral("%DOC%"),
                 QStringLiteral("data:text/html;base64,") + QString::fromLatin1(document.toUtf8().toBase64()));
    return text.replace(QStringLiteral("%REPORT%"), report);
}

QStringList marks(ZiziruduDesktopControl& page) {
    return QJsonDocument::fromJson(page.ExecuteJavaScriptSyncText(QStringLiteral("JSON.stringify(window.marks || [])"))
                                       .value_or("[]")
                                       .toUtf8())
        .toVariant()
        .toStringList();
}

// A report from a host script: the marks arrive, and everything the page was asked before has had its turn.
bool hostReports(ZiziruduDesktopControl& page, const QString& name) {
    page.ExecuteJavaScript(QStringLiteral("top.postMessage('") + name + QStringLiteral("', '*');"));
    return WebTest::waitUntil([&] { return marks(page).contains(name); });
}

QPoint centreOf(ZiziruduDesktopControl& control, const QString& id) {
    const QJsonObject box = QJsonDocument::fromJson(control
                                                        .ExecuteJavaScriptSyncText(
                                                            QStringLiteral("JSON.stringify(document.getElementById('") +
                                                            id + QStringLiteral("').getBoundingClientRect())"))
                                                        .value_or(QString())
                                                        .toUtf8())
                                .object();
    return QPoint(
        int(box.value(QStringLiteral("left")).toDouble() + box.value(QStringLiteral("width")).toDouble() / 2),
        int(box.value(QStringLiteral("top")).toDouble() + box.value(QStringLiteral("height")).toDouble() / 2));
}

} // namespace

Q_DECLARE_METATYPE(Page)
Q_DECLARE_METATYPE(Decision)

class TestEditorPages : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void scriptsThatGetPastTheFiltersDoNotRun_data();
    void scriptsThatGetPastTheFiltersDoNotRun();
    void theEditorsNeverLeaveTheirPage_data();
    void theEditorsNeverLeaveTheirPage();
    void aClickedLinkStillReachesTheBrowser_data();
    void aClickedLinkStillReachesTheBrowser();
    void aDroppedFileIsStillReported_data();
    void aDroppedFileIsStillReported();
    // Last: it kills the renderers.
    void aReopenedPageKeepsItsPolicy_data();
    void aReopenedPageKeepsItsPolicy();

private:
    ZiziruduDesktopControl& editor(Page page) {
        return page == Page::Body ? static_cast<ZiziruduDesktopControl&>(*mBody)
                                  : static_cast<ZiziruduDesktopControl&>(*mStyle);
    }
    QStringList& drops(Page page) { return page == Page::Body ? mBody->drops : mStyle->drops; }
    // Where inserted markup goes: the body editor's editing area, the style-sheet editor's page.
    static QString area(Page page) {
        return page == Page::Body ? QStringLiteral("editor.getContext().element.wysiwyg")
                                  : QStringLiteral("document.body");
    }
    // The page still shows the content the test gave it.
    bool holdsItsContent(Page page);
    // The body editor's editing area back to the test's content, without what a test put into it.
    void restore(Page page) {
        if (page == Page::Body) {
            mBody->setHTML(QStringLiteral("<p>kept body</p>"));
        }
    }
    // The page's messages still reach the host.
    bool bridgeWorks(Page page);
    // Runs the markup in the page; true when its report arrived.
    bool ran(ZiziruduDesktopControl& page, const QString& where, const QString& markup, const QString& name,
             bool expected);
    void attemptToLeave(Page page, const QString& script, const Decision& decision);

    std::unique_ptr<BodyEditor> mBody;
    std::unique_ptr<StyleEditor> mStyle;
    // A page without a content policy: each payload does run there.
    std::unique_ptr<ZiziruduDesktopControl> mBare;
    int mBridgeChecks = 0;
};

void TestEditorPages::initTestCase() {
    mBody = std::make_unique<BodyEditor>();
    mBody->setObjectName(QStringLiteral("ZiziruduEditor1"));
    mBody->setHTML(QStringLiteral("<p>kept body</p>"));
    mStyle = std::make_unique<StyleEditor>();
    mStyle->setObjectName(QStringLiteral("ZiziruduSyntaxEditor_CSS"));
    mStyle->setText(QStringLiteral("p { color: teal; }"));
    mBare = std::make_unique<ZiziruduDesktopControl>();
    for (ZiziruduDesktopControl* control : {static_cast<ZiziruduDesktopControl*>(mBody.get()),
                                            static_cast<ZiziruduDesktopControl*>(mStyle.get()), mBare.get()}) {
        control->resize(800, 500);
        control->show();
    }
    for (ZiziruduDesktopControl* control : {static_cast<ZiziruduDesktopControl*>(mBody.get()),
                                            static_cast<ZiziruduDesktopControl*>(mStyle.get()), mBare.get()}) {
        QVERIFY(QTest::qWaitForWindowExposed(control));
        QVERIFY(WebTest::waitForReady(control, 30000));
    }
    QVERIFY(holdsItsContent(Page::Body));
    QVERIFY(holdsItsContent(Page::Style));
}

void TestEditorPages::cleanupTestCase() {
    mBody.reset();
    mStyle.reset();
    mBare.reset();
}

bool TestEditorPages::holdsItsContent(Page page) {
    const QString query = page == Page::Body ? QStringLiteral("editor.getContext().element.wysiwyg.innerHTML")
                                             : QStringLiteral("window.editor.getValue()");
    const QString expected =
        page == Page::Body ? QStringLiteral("<p>kept body</p>") : QStringLiteral("p { color: teal; }");
    ZiziruduDesktopControl& control = editor(page);
    return control.isReady() && control.url().toLocalFile() == control.PageFilePath() &&
           control.ExecuteJavaScriptSyncText(query) == expected &&
           (page == Page::Body ? mBody->HTML() == expected : mStyle->Text() == expected);
}

bool TestEditorPages::bridgeWorks(Page page) {
    const QString word = QStringLiteral("bridge-%1").arg(++mBridgeChecks);
    editor(page).ExecuteJavaScript(QStringLiteral("triggerServerEvent('consolelog', ['") + word +
                                   QStringLiteral("']);"));
    const QStringList& console = page == Page::Body ? mBody->console : mStyle->console;
    return WebTest::waitUntil([&] { return !console.filter(word).isEmpty(); });
}

bool TestEditorPages::ran(ZiziruduDesktopControl& page, const QString& where, const QString& markup,
                          const QString& name, bool expected) {
    if (page.ExecuteJavaScriptSyncText(MarkListener) != QStringLiteral("true") ||
        page.ExecuteJavaScriptSyncText(SettleListener) != QStringLiteral("true") ||
        page.ExecuteJavaScriptSyncText(keepQuery(where)) != QStringLiteral("true") ||
        page.ExecuteJavaScriptSyncText(insertScript(where, payload(markup, name))) != QStringLiteral("true")) {
        qWarning("The markup did not go into the page");
        return !expected;
    }
    if (expected) {
        return WebTest::waitUntil([&] { return marks(page).contains(name); });
    }
    // Until every frame, object and picture has loaded or failed, and a link's click was stopped or refused: a
    // report of the payload's would be on its way by then, ahead of the host's below.
    if (!WebTest::waitUntil([&] {
            return page.ExecuteJavaScriptSyncText(settledQuery(where)) == QStringLiteral("true") ||
                   marks(page).contains(name);
        })) {
        qWarning("What the markup put into the page did not finish loading");
        return true;
    }
    if (!hostReports(page, QStringLiteral("host after ") + name)) {
        qWarning("The host's own script did not report");
        return true;
    }
    return marks(page).contains(name);
}

void TestEditorPages::scriptsThatGetPastTheFiltersDoNotRun_data() {
    QTest::addColumn<QString>("markup");
    QTest::newRow("picture with an error handler") << QStringLiteral(R"(<img src="x:" onerror="%REPORT%">)");
    QTest::newRow("mouse handler") << QStringLiteral(R"(<p onmouseover="%REPORT%">hover</p>)");
    QTest::newRow("SVG with a load handler")
        << QStringLiteral(R"(<svg onload="%REPORT%"><rect width="1" height="1"></rect></svg>)");
    QTest::newRow("javascript link clicked by script") << QStringLiteral(R"(<a href="javascript:%REPORT%">link</a>)");
    QTest::newRow("object with a document") << QStringLiteral(R"(<object type="text/html" data="%DOC%"></object>)");
    QTest::newRow("frame with a data document") << QStringLiteral(R"(<iframe src="%DOC%"></iframe>)");
    QTest::newRow("srcdoc frame") << QStringLiteral(
        R"(<iframe srcdoc="&lt;script&gt;%REPORT%&lt;/script&gt;"></iframe>)");
    QTest::newRow("script element") << QStringLiteral("<script>%REPORT%</script>");
}

void TestEditorPages::scriptsThatGetPastTheFiltersDoNotRun() {
    QFETCH(QString, markup);
    const QString name = QString::fromLatin1(QTest::currentDataTag());
    // The marks come through from a host script, and the payload is live where no policy stops it.
    QVERIFY(mBare->ExecuteJavaScriptSyncText(MarkListener) == QStringLiteral("true"));
    QVERIFY(hostReports(*mBare, QStringLiteral("host before ") + name));
    QVERIFY2(ran(*mBare, QStringLiteral("document.body"), markup, QStringLiteral("bare ") + name, true),
             "the payload does not run even without a policy");

    for (const Page page : {Page::Body, Page::Style}) {
        ZiziruduDesktopControl& control = editor(page);
        QVERIFY(control.ExecuteJavaScriptSyncText(MarkListener) == QStringLiteral("true"));
        QVERIFY(hostReports(control, QStringLiteral("host before ") + name));
        QVERIFY2(!ran(control, area(page), markup, name, false), qPrintable(control.objectName()));
        restore(page);
        QVERIFY(holdsItsContent(page));
    }
}

void TestEditorPages::theEditorsNeverLeaveTheirPage_data() {
    QTest::addColumn<Page>("page");
    QTest::addColumn<QString>("script");
    QTest::addColumn<Decision>("decision");
    struct Attempt {
        const char* name;
        QString script;
        Decision decision;
    };
    const QList<Attempt> attempts{
        {"location =", QStringLiteral("location = '%1';").arg(Away), asked(Away)},
        {"location.href =", QStringLiteral("location.href = '%1';").arg(Away), asked(Away)},
        {"location.replace", QStringLiteral("location.replace('%1');").arg(Away), asked(Away)},
        {"location.assign of a file", QStringLiteral("location.assign('file:///etc/hostname');"),
         asked(QStringLiteral("file:///etc/hostname"))},
        {"location.reload", QStringLiteral("location.reload();"), asked()},
        // A new history entry is made before pushState returns.
        {"history.pushState of a query",
         QStringLiteral("try { history.pushState({}, '', '?moved#there'); } finally { attempt.done = true; }"),
         pageSays(QStringLiteral("attempt.done"))},
        {"history.pushState of another file",
         QStringLiteral("try { history.pushState({}, '', 'other.html'); } finally { attempt.done = true; }"),
         pageSays(QStringLiteral("attempt.done"))},
        // The step back arrives as a popstate; the engine drops the step of two after it, which has no entry to reach.
        {"history.back",
         QStringLiteral("addEventListener('popstate', function() { attempt.back = location.hash; }, {once: true});"
                        "history.pushState({}, '', '#step'); history.back(); history.go(-2);"),
         pageSays(QStringLiteral("attempt.back !== undefined"))},
        // A script may open no window: the page refuses it at once.
        {"window.open", QStringLiteral("attempt.opened = window.open('%1');").arg(Away),
         pageSays(QStringLiteral("attempt.opened === null"))},
        {"refresh to a web address",
         QStringLiteral("var m = document.createElement('meta'); m.httpEquiv = 'refresh';"
                        "m.content = '0; url=%1'; document.head.appendChild(m);")
             .arg(Away),
         asked(Away)},
        {"refresh of the page itself",
         QStringLiteral("var m = document.createElement('meta'); m.httpEquiv = 'refresh';"
                        "m.content = '0'; document.head.appendChild(m);"),
         asked()},
        {"link clicked by script",
         QStringLiteral("var a = document.createElement('a'); a.href = '%1';"
                        "document.body.appendChild(a); a.click();")
             .arg(Away),
         asked(Away)},
        // The page's policy refuses the send before the control is asked.
        {"form sent",
         QStringLiteral("document.addEventListener('securitypolicyviolation', function(e) {"
                        "  attempt.refused = e.violatedDirective; }, {once: true});"
                        "var f = document.createElement('form'); f.method = 'post'; f.action = '%1';"
                        "document.body.appendChild(f); f.submit();")
             .arg(Away),
         pageSays(QStringLiteral("attempt.refused === 'form-action'"))},
    };
    for (const Attempt& attempt : attempts) {
        QTest::addRow("body editor, %s", attempt.name) << Page::Body << attempt.script << attempt.decision;
        QTest::addRow("style sheet editor, %s", attempt.name) << Page::Style << attempt.script << attempt.decision;
    }
}

void TestEditorPages::attemptToLeave(Page page, const QString& script, const Decision& decision) {
    WebTest::BrowserRecorder browser;
    ZiziruduDesktopControl& control = editor(page);
    QSignalSpy stopped(&control, &ZiziruduDesktopControl::PageStopped);
    QSignalSpy ended(&control, &QWebEngineView::loadFinished);
    const QStringList& console = page == Page::Body ? mBody->console : mStyle->console;
    const qsizetype earlier = console.size();
    const QString trace = QStringLiteral("CancelLoad on '") +
                          (decision.address.isEmpty() ? QUrl::fromLocalFile(control.PageFilePath()).toString()
                                                      : decision.address + QLatin1Char('\''));
    control.ExecuteJavaScript(QStringLiteral("window.attempt = {};") + script);
    const bool decided = WebTest::waitUntil([&] {
        if (!decision.navigation) {
            return control.ExecuteJavaScriptSyncText(decision.expression) == QStringLiteral("true");
        }
        return !ended.isEmpty() && std::any_of(console.cbegin() + earlier, console.cend(),
                                               [&](const QString& line) { return line.startsWith(trace); });
    });
    QVERIFY2(decided, qPrintable(decision.navigation ? trace : decision.expression));
    QVERIFY(browser.opened.isEmpty());
    QCOMPARE(stopped.size(), 0);
    QVERIFY(holdsItsContent(page));
    QVERIFY(bridgeWorks(page));
}

void TestEditorPages::theEditorsNeverLeaveTheirPage() {
    QFETCH(Page, page);
    QFETCH(QString, script);
    QFETCH(Decision, decision);
    attemptToLeave(page, script, decision);
}

void TestEditorPages::aClickedLinkStillReachesTheBrowser_data() {
    QTest::addColumn<Page>("page");
    QTest::newRow("body editor") << Page::Body;
    QTest::newRow("style sheet editor") << Page::Style;
}

void TestEditorPages::aClickedLinkStillReachesTheBrowser() {
    QFETCH(Page, page);
    ZiziruduDesktopControl& control = editor(page);
    WebTest::BrowserRecorder browser;
    const QString link = QStringLiteral("https://example.org/page");
    control.ExecuteJavaScript(
        QStringLiteral("var a = document.createElement('a'); a.id = 'userLink'; a.href = '%1'; a.target = '_blank';"
                       "a.textContent = 'link'; a.style.cssText = 'position:fixed;left:0;top:0;width:200px;"
                       "height:60px;display:block;z-index:100000;background:#fff';"
                       "document.body.appendChild(a);")
            .arg(link));
    QVERIFY(WebTest::waitUntil([&] {
        return control.ExecuteJavaScriptSyncText(QStringLiteral("!!document.getElementById('userLink')")) ==
               QStringLiteral("true");
    }));
    QWidget* target = control.focusProxy() ? control.focusProxy() : &control;
    QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, centreOf(control, QStringLiteral("userLink")));
    QVERIFY(WebTest::waitUntil([&] { return !browser.opened.isEmpty(); }));
    QCOMPARE(browser.opened, QList<QUrl>{QUrl(link)});
    control.ExecuteJavaScript(QStringLiteral("document.getElementById('userLink').remove();"));
    QVERIFY(holdsItsContent(page));
}

void TestEditorPages::aDroppedFileIsStillReported_data() {
    aClickedLinkStillReachesTheBrowser_data();
}

void TestEditorPages::aDroppedFileIsStillReported() {
    QFETCH(Page, page);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("dropped.css"));
    QVERIFY(WebTest::writeFile(path, "body { color: red; }"));
    ZiziruduDesktopControl& control = editor(page);
    drops(page).clear();

    // Over the page, away from the body editor's editing area, whose library takes drops of its own.
    WebTest::dropFiles(&control, {QUrl::fromLocalFile(path)}, QPointF(400, 20));
    QVERIFY(WebTest::waitUntil([&] { return drops(page).size() == 1; }));
    QCOMPARE(QUrl(drops(page).first()).toLocalFile(), path);
    QVERIFY(holdsItsContent(page));
}

void TestEditorPages::aReopenedPageKeepsItsPolicy_data() {
    aClickedLinkStillReachesTheBrowser_data();
}

void TestEditorPages::aReopenedPageKeepsItsPolicy() {
    QFETCH(Page, page);
    ZiziruduDesktopControl& control = editor(page);
    QSignalSpy stopped(&control, &ZiziruduDesktopControl::PageStopped);
    QVERIFY(WebTest::killRenderer(&control));
    QVERIFY(WebTest::waitUntil([&] { return stopped.size() == 1; }));
    QVERIFY(WebTest::waitForReady(&control, 30000));
    QVERIFY(WebTest::waitUntil([&] { return holdsItsContent(page); }));

    const QString policy = control
                               .ExecuteJavaScriptSyncText(QStringLiteral(
                                   "document.querySelector('meta[http-equiv=\"Content-Security-Policy\"]').content"))
                               .value_or(QString());
    QVERIFY2(policy.startsWith(QStringLiteral("script-src 'nonce-")), qPrintable(policy));
    QVERIFY2(policy.contains(QStringLiteral("object-src 'none'")), qPrintable(policy));
    QVERIFY(control.ExecuteJavaScriptSyncText(MarkListener) == QStringLiteral("true"));
    QVERIFY(!ran(control, area(page), QStringLiteral(R"(<img src="x:" onerror="%REPORT%">)"),
                 QStringLiteral("after the renderer ended"), false));
    restore(page);
    attemptToLeave(page, QStringLiteral("location = '%1';").arg(Away), asked(Away));
}

LUMIVRA_TEST_MAIN(TestEditorPages)
#include "tst_ziziruduDesktopControl_editorPages.moc"
