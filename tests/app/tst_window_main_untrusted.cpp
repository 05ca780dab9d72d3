// A hostile page opened from a file in the main window: nothing in its body runs in the visual editor and what the
// window would save is the safe page; an edit made in the code view is in the body as soon as the window offers
// its commands again.
#include "App.h"
#include "PreviewPage.h"
#include "UntrustedContent.h"
#include "WindowFixture.h"
#include "kqButton.h"
#include "kqToggle.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>

namespace {

// What is wrong with a saved page: its ordinary link missing, unsafe words, or handler attributes. Handler words may
// stay as text inside an attribute value (a quote case's style or title); as attributes of the page read again, none.
QString unsafeInPage(ZiziruduEditor* reader, const QString& page) {
    QStringList wrong;
    if (!page.contains(QLatin1String("ordinary link"))) {
        wrong << QStringLiteral("ordinary link missing");
    }
    for (const char* word : {"srcdoc", "script:", "data:text/html", "blob:", "<object", "<embed"}) {
        if (page.contains(QLatin1String(word), Qt::CaseInsensitive)) {
            wrong << QString::fromLatin1(word);
        }
    }
    const QString handlers =
        reader
            ->ExecuteJavaScriptSync(
                QStringLiteral("(function(page) {var found = []; new DOMParser().parseFromString(page, 'text/html')"
                               ".querySelectorAll('*').forEach(function(e) {Array.prototype.forEach.call(e.attributes,"
                               " function(a) {if (/^on/i.test(a.name)) found.push(e.localName + ' ' + a.name);});});"
                               "return found.join(', ');})('") +
                ZiziruduDesktopControl::EscapeString(page) + QStringLiteral("')"))
            .value_or(QVariant(QStringLiteral("no answer")))
            .toString();
    if (!handlers.isEmpty()) {
        wrong << handlers;
    }
    return wrong.join(QStringLiteral("; "));
}

// What a script of the page does when it runs: marks the document and renames it.
const QString Mark = QStringLiteral("document.documentElement.dataset.ran='1';document.title='ran'");

// Loads the page text into the view and answers whether anything of it ran: the mark read from a world of the host's
// own, which runs whether the page's scripts do or not. The end of the load comes after the page's pictures have
// failed and its frames have loaded, so after every handler of theirs and every script of the page.
bool ranIn(QWebEngineView* view, const QString& html, bool asPreview) {
    QSignalSpy loaded(view, &QWebEngineView::loadFinished);
    if (asPreview) {
        PreviewPage::Load(view, html);
    } else {
        view->setHtml(html);
    }
    if (!loaded.wait(20000)) {
        return true;
    }
    std::optional<QVariant> mark;
    view->page()->runJavaScript(QStringLiteral("document.documentElement.dataset.ran || ''"),
                                QWebEngineScript::ApplicationWorld, [&mark](const QVariant& value) { mark = value; });
    if (!QTest::qWaitFor([&] { return mark.has_value(); }, 10000)) {
        return true;
    }
    return !mark->toString().isEmpty() || view->title() == QLatin1String("ran");
}

// A double click of the left button as the mouse makes one: two presses within the double-click time. (QTest's
// own lets that time pass after each release, so the view counts its presses as single clicks.)
void doubleClick(QWidget* widget, const QPoint& at) {
    static ulong timestamp = 1'000'000'000;
    const QPoint global = widget->mapToGlobal(at);
    for (int click = 0; click < 2; ++click) {
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, at, global, Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            event.setTimestamp(timestamp += 20);
            QApplication::sendEvent(widget, &event);
        }
    }
    // The next press is a click of its own.
    timestamp += 10'000;
}

// What a script answers in the preview, read from a world of the host's own: the preview runs no script of the page.
QVariant askPreview(QWebEngineView* preview, const QString& script) {
    std::optional<QVariant> answer;
    preview->page()->runJavaScript(script, QWebEngineScript::ApplicationWorld,
                                   [&answer](const QVariant& value) { answer = value; });
    return QTest::qWaitFor([&] { return answer.has_value(); }, 10000) ? *answer : QVariant();
}

// Clicks the middle of the preview's element of that id, as the user does; false when it is not shown.
bool clickInPreview(QWebEngineView* preview, const QString& id) {
    const QVariantList at =
        askPreview(preview,
                   QStringLiteral("(function() { var r = document.getElementById('%1').getBoundingClientRect();"
                                  " return [r.left + r.width / 2, r.top + r.height / 2]; })()")
                       .arg(id))
            .toList();
    if (at.size() != 2 || !preview->focusProxy()) {
        return false;
    }
    QTest::mouseClick(preview->focusProxy(), Qt::LeftButton, {}, QPoint(int(at[0].toDouble()), int(at[1].toDouble())));
    return true;
}

} // namespace

class TestWindowMainUntrusted : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void openingAHostilePageRunsNothing();
    void aCodeViewEditIsInTheBodyWhenTheCommandsReturn();
    void aHostileCodeViewSavedFromThereIsTheSafePage();
    void thePreviewRunsNoScript_data();
    void thePreviewRunsNoScript();
    void thePagesNamesLeaveClicksAndKeysToTheUser_data();
    void thePagesNamesLeaveClicksAndKeysToTheUser();
    void aLinkClickedInThePreviewLeavesItWhereItIs_data();
    void aLinkClickedInThePreviewLeavesItWhereItIs();
    void aClickedMailLinkGoesAsABrowserReadsIt_data();
    void aClickedMailLinkGoesAsABrowserReadsIt();
    void aMailLinkInAFrameOfThePreviewGoesThroughTheOpener();
    void thePreviewGoesNowhereButByAClickedLink_data();
    void thePreviewGoesNowhereButByAClickedLink();

private:
    // Opens the page of that body from a file, as the user does.
    void openBody(const QString& body);

    WindowFixture f;
    QTemporaryDir dir;
};

void TestWindowMainUntrusted::openBody(const QString& body) {
    Window_Main& w = *f.window;
    const QString path = dir.filePath(QStringLiteral("named.html"));
    QVERIFY(WebTest::writeFile(path, (QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<title>Named</title>\n</head>\n"
                                                     "<body>\n") +
                                      body + QStringLiteral("\n</body>\n</html>\n"))
                                         .toUtf8()));
    f.dialogs->menuChoices = {QStringLiteral("From File")};
    f.dialogs->openFiles = {path};
    f.dialogs->saveAnswers = {DocumentDialogs::SaveAnswer::DontSave};
    QMetaObject::invokeMethod(w.kqButton_Open, "Action");
    QTRY_COMPARE(w.LastFile, path);
    f.dialogs->saveAnswers.clear();
    QVERIFY(f.reportsIn());
}

void TestWindowMainUntrusted::initTestCase() {
    QVERIFY(dir.isValid());
    QVERIFY(f.open());
}

void TestWindowMainUntrusted::openingAHostilePageRunsNothing() {
    Window_Main& w = *f.window;
    Untrusted::Probe probe(w.ZiziruduEditor1);
    QVERIFY(probe.install());
    const QString path = dir.filePath(QStringLiteral("hostile.html"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write((QStringLiteral("<html><head><title>Hostile</title><style>p { color: red; }</style></head><body>") +
                    probe.content(QStringLiteral("road")) + QStringLiteral("</body></html>"))
                       .toUtf8());
    }
    f.dialogs->menuChoices = {QStringLiteral("From File")};
    f.dialogs->openFiles = {path};
    QMetaObject::invokeMethod(w.kqButton_Open, "Action");
    QTRY_COMPARE(w.TextField_Title->text(), QStringLiteral("Hostile"));
    QVERIFY(probe.arrived());

    // The checked copy ran nothing, kept nothing unsafe and lost nothing safe.
    const QString problems = probe.problems(QStringLiteral("road"));
    QVERIFY2(problems.isEmpty(), qPrintable(problems));
    probe.reset();

    // The page the window would save or preview now is the safe one.
    const QString page = w.BuildHTML();
    QVERIFY(page.contains(QLatin1String("https://127.0.0.1:9/embed/video")));
    QVERIFY2(unsafeInPage(w.ZiziruduEditor1, page).isEmpty(), qPrintable(unsafeInPage(w.ZiziruduEditor1, page)));
}

void TestWindowMainUntrusted::aCodeViewEditIsInTheBodyWhenTheCommandsReturn() {
    Window_Main& w = *f.window;
    ZiziruduEditor* editor = w.ZiziruduEditor1;
    editor->setView(ZiziruduEditor::Views::Code);
    QTRY_VERIFY(!w.kqButton_Open->isEnabled());
    editor->ExecuteJavaScript(QStringLiteral("editor.core.options.codeMirrorEditor.setValue('<p>edited in code</p>"
                                             "<iframe src=\"data:text/html,x\"></iframe>');"));
    editor->setView(ZiziruduEditor::Views::Visual);
    QTRY_VERIFY(w.kqButton_Open->isEnabled());
    // Read at once: the cleaned text of the code view reached the page before the window heard of the view.
    QCOMPARE(editor->HTML(), QStringLiteral("<p>edited in code</p>"));
}

void TestWindowMainUntrusted::aHostileCodeViewSavedFromThereIsTheSafePage() {
    Window_Main& w = *f.window;
    ZiziruduEditor* editor = w.ZiziruduEditor1;
    Untrusted::Probe probe(editor);
    QVERIFY(probe.install());
    editor->setView(ZiziruduEditor::Views::Code);
    QTRY_VERIFY(!w.kqButton_Open->isEnabled());
    editor->ExecuteJavaScript(QStringLiteral("editor.core.options.codeMirrorEditor.setValue('") +
                              ZiziruduDesktopControl::EscapeString(probe.content(QStringLiteral("typed"))) +
                              QStringLiteral("');"));
    // Copied from the code view, which stays open: what the code view shows went into the body, cleaned.
    f.dialogs->menuChoices = {QStringLiteral("To Clipboard")};
    QMetaObject::invokeMethod(w.kqButton_Save, "Action");
    QCOMPARE(editor->View(), ZiziruduEditor::Views::Code);
    QVERIFY(probe.arrived());
    const QString problems = probe.problems(QStringLiteral("typed"));
    QVERIFY2(problems.isEmpty(), qPrintable(problems));
    const QString page = QGuiApplication::clipboard()->text();
    QVERIFY2(unsafeInPage(editor, page).isEmpty(), qPrintable(unsafeInPage(editor, page)));
    editor->setView(ZiziruduEditor::Views::Visual);
    QTRY_VERIFY(w.kqButton_Open->isEnabled());
}

void TestWindowMainUntrusted::thePreviewRunsNoScript_data() {
    QTest::addColumn<QString>("page");
    QTest::addColumn<bool>("runsElsewhere"); // whether it runs where scripts run, or is text there too
    const QString script = QStringLiteral("<script>") + Mark + QStringLiteral("</script>");
    const QString handler = QStringLiteral("\"") + Mark + QStringLiteral("\"");
    QTest::newRow("a style sheet ended early by a blank")
        << "<html><head><title>T</title><style>p{}</style >" + script + "</style></head><body><p>b</p></body></html>"
        << true;
    QTest::newRow("a style sheet ended by </style/>")
        << "<html><head><style>p{}</style/>" + script + "</style></head><body><p>b</p></body></html>" << true;
    QTest::newRow("script text in a style sheet comment")
        << "<html><head><style>/* </style>" + script + " */</style></head><body><p>b</p></body></html>" << true;
    QTest::newRow("script text in the title")
        << "<html><head><title>&lt;/title&gt;&lt;script&gt;" + Mark.toHtmlEscaped() +
               "&lt;/script&gt;</title></head><body><p>b</p></body></html>"
        << false;
    QTest::newRow("script after the title's end")
        << "<html><head><title>T</title >" + script + "</title></head><body><p>b</p></body></html>" << true;
    QTest::newRow("event handlers in the body")
        << "<html><body onload=" + handler + "><img src=\"nowhere:x\" onerror=" + handler + "><svg onload=" + handler +
               "></svg></body></html>"
        << true;
    QTest::newRow("a script in the body") << "<html><body><p>b</p>" + script + "</body></html>" << true;
    QTest::newRow("a frame of its own page")
        << "<html><body><iframe srcdoc=\"<script>parent.document.documentElement.dataset.ran='1'</script>\"></iframe>"
           "</body></html>"
        << true;
}

// A hostile page opened in the window and shown in the preview runs nothing; and the preview itself runs none of a
// page's script even when the script stands in the page text, which the same page in a view that runs scripts does.
void TestWindowMainUntrusted::thePreviewRunsNoScript() {
    QFETCH(QString, page);
    QFETCH(bool, runsElsewhere);
    Window_Main& w = *f.window;
    w.kqToggle1->setValue(true);
    const QString path = dir.filePath(QStringLiteral("hostile-preview.html"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(page.toUtf8());
    }
    f.dialogs->menuChoices = {QStringLiteral("From File")};
    f.dialogs->openFiles = {path};
    f.dialogs->saveAnswers = {DocumentDialogs::SaveAnswer::DontSave};
    QMetaObject::invokeMethod(w.kqButton_Open, "Action");
    QTRY_VERIFY(w.LastFile == path);
    f.dialogs->saveAnswers.clear();
    QTRY_VERIFY(w.ZiziruduEditor1->HTML().contains(QLatin1String("<p>b</p>")) ||
                !page.contains(QLatin1String("<p>b</p>")));

    // Through the window: the page as it would be saved, shown in the preview.
    QVERIFY(!ranIn(w.HTMLViewer1, w.BuildHTML(), true));
    // The preview given the hostile text itself.
    QVERIFY(!ranIn(w.HTMLViewer1, page, true));
    // The same text where scripts run: the mark shows, so its absence above means nothing ran. (A title's text
    // is text there too; opening decodes it, and the page above must not have turned it into markup.)
    QWebEngineView control;
    QCOMPARE(ranIn(&control, page, false), runsElsewhere);
}

void TestWindowMainUntrusted::thePagesNamesLeaveClicksAndKeysToTheUser_data() {
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("edited"); // the body after "target" is double-clicked, made bold and typed over
    QTest::newRow("the loading overlay's id on a paragraph before the words")
        << "<p id=\"loader\">loader words</p><p>one target two</p>"
        << "<p id=\"loader\">loader words</p><p>one <strong>typed</strong> two</p>";
    QTest::newRow("the code view's gutters before the words")
        << "<p class=\"CodeMirror-gutters\">gutter words</p><p>one target two</p>"
        << "<p class=\"CodeMirror-gutters\">gutter words</p><p>one <strong>typed</strong> two</p>";
    for (const char* name : {"se-dialog", "se-controller", "se-loading-box", "se-component", "se-wrapper-wysiwyg"}) {
        const QString named = QStringLiteral("<p class=\"%1\">").arg(QLatin1String(name));
        QTest::newRow(qPrintable(QStringLiteral("the words in a paragraph of the library's class ") + name))
            << "<p>first line</p>" + named + "one target two</p>"
            << "<p>first line</p>" + named + "one <strong>typed</strong> two</p>";
    }
}

// A page whose elements carry the id or a class of the editor's own parts: the user's words show, a double-click
// selects the word clicked, and formatting and typing go there; the body keeps the page's names as written.
void TestWindowMainUntrusted::thePagesNamesLeaveClicksAndKeysToTheUser() {
    QFETCH(QString, body);
    QFETCH(QString, edited);
    Window_Main& w = *f.window;
    w.kqButton_Tab_HTML->setPressed(true);
    openBody(body);
    ZiziruduEditor* editor = w.ZiziruduEditor1;
    QCOMPARE(editor->HTML(), body);
    const QVariantList at =
        editor
            ->ExecuteJavaScriptSync(QStringLiteral(
                "(function() { var walker = document.createTreeWalker(editor.getContext().element.wysiwyg,"
                " NodeFilter.SHOW_TEXT); while (walker.nextNode()) { var text = walker.currentNode;"
                " var from = text.data.indexOf('target'); if (from < 0) continue;"
                " var range = document.createRange(); range.setStart(text, from); range.setEnd(text, from + 6);"
                " var r = range.getBoundingClientRect(); return [r.left + r.width / 2, r.top + r.height / 2]; }"
                " return []; })()"))
            .value_or(QVariant())
            .toList();
    QCOMPARE(at.size(), 2);
    QWidget* view = editor->focusProxy();
    QVERIFY(view);
    doubleClick(view, QPoint(int(at[0].toDouble()), int(at[1].toDouble())));
    QVERIFY(WebTest::pageCaughtUp(editor));
    QCOMPARE(editor->ExecuteJavaScriptSyncText(QStringLiteral("String(window.getSelection())")).value_or(QString()),
             QStringLiteral("target"));
    QTest::keyClick(view, Qt::Key_B, Qt::ControlModifier);
    QTest::keyClicks(view, QStringLiteral("typed"));
    QVERIFY(f.reportsIn());
    QCOMPARE(editor->HTML(), edited);
    // Copied by the keys, the body goes to another program with the page's names as the page wrote them.
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    QTRY_VERIFY(QGuiApplication::clipboard()->mimeData() && QGuiApplication::clipboard()->mimeData()->hasHtml());
    const QString copied = QGuiApplication::clipboard()->mimeData()->html();
    QVERIFY2(!copied.contains(QLatin1String("lumivra-page-")), qPrintable(copied));
    const QString named = QRegularExpression(QStringLiteral("(id|class)=\"[^\"]*\"")).match(body).captured();
    QVERIFY2(copied.contains(named), qPrintable(named + QStringLiteral(" is not in ") + copied));
}

void TestWindowMainUntrusted::aLinkClickedInThePreviewLeavesItWhereItIs_data() {
    QTest::addColumn<QString>("link");   // the id of the link clicked
    QTest::addColumn<QString>("opened"); // the address given to the system browser, none for a place in the page
    QTest::newRow("a link to another page") << "away"
                                            << "https://example.com/away";
    QTest::newRow("a link to another page in a new window") << "window"
                                                            << "https://example.com/window";
    QTest::newRow("a link to a place in the page") << "inpage"
                                                   << "";
    QTest::newRow("a mail link that asks for files to be attached")
        << "mail"
        << "mailto:someone@example.com?subject=Hi&body=Text";
    QTest::newRow("a mail link with a file to insert and fields after a fragment")
        << "insert"
        << "mailto:someone@example.com?subject=Hi";
}

// The preview shows the assembled page and stays on it: a link the user clicks there opens in the system browser,
// the preview still shows the page (so Print prints it), and a link to a place in the page moves there.
void TestWindowMainUntrusted::aLinkClickedInThePreviewLeavesItWhereItIs() {
    QFETCH(QString, link);
    QFETCH(QString, opened);
    Window_Main& w = *f.window;
    const WebTest::BrowserRecorder browser;
    w.kqButton_Tab_HTML->setPressed(true);
    openBody(
        QStringLiteral("<p><a href=\"https://example.com/away\" id=\"away\">away</a> <a "
                       "href=\"https://example.com/window\" target=\"_blank\" id=\"window\">window</a> <a "
                       "href=\"#far\" id=\"inpage\">in page</a> <a href=\"mailto:someone@example.com?subject=Hi&amp;"
                       "attach=/etc/passwd&amp;Attachment=file:///etc/shadow&amp;body=Text\" "
                       "id=\"mail\">mail</a> <a href=\"mailto:someone@example.com?subject=Hi&amp;insert=/etc/passwd#?"
                       "attach=/etc/shadow\" id=\"insert\">insert</a></p><p style=\"margin-top: 3000px\" id=\"far\">"
                       "far words</p>"));
    QWebEngineView* preview = w.HTMLViewer1;
    QSignalSpy loaded(preview, &QWebEngineView::loadFinished);
    w.kqButton_Tab_Preview->setPressed(true);
    QVERIFY(loaded.wait(20000));
    const QUrl shown = preview->url();
    QVERIFY(clickInPreview(preview, link));
    if (opened.isEmpty()) {
        QTRY_VERIFY(askPreview(preview, QStringLiteral("window.scrollY")).toDouble() > 1000);
        QVERIFY(browser.opened.isEmpty());
    } else {
        QTRY_COMPARE(browser.opened, QList<QUrl>{QUrl(opened)});
    }
    QCOMPARE(preview->url().adjusted(QUrl::RemoveFragment), shown.adjusted(QUrl::RemoveFragment));
    QCOMPARE(askPreview(preview, QStringLiteral("document.getElementById('far').textContent")).toString(),
             QStringLiteral("far words"));
    QCOMPARE(preview->title(), QStringLiteral("Named"));
}

void TestWindowMainUntrusted::aClickedMailLinkGoesAsABrowserReadsIt_data() {
    QTest::addColumn<QString>("road");   // where the user clicks the link
    QTest::addColumn<QString>("href");   // the link as the page's text writes it
    QTest::addColumn<QString>("passed"); // what the mail program is given
    struct Link {
        const char* name;
        const char* href;
        const char* passed;
    };
    // A "#" starts the link's fragment, which a browser leaves out; a "%23" the page wrote is a "#" of the field.
    const Link links[] = {
        {"a fragment after the fields", "mailto:a@example.com?subject=x#frag", "mailto:a@example.com?subject=x"},
        {"a number sign written escaped", "mailto:a@example.com?subject=x%23frag",
         "mailto:a@example.com?subject=x%23frag"},
        {"a number sign written escaped, then a fragment", "mailto:a@example.com?subject=x%23y&amp;body=b#frag",
         "mailto:a@example.com?subject=x%23y&body=b"},
        {"a fragment that holds a field for a file", "mailto:a@example.com?subject=x#&amp;attach=/etc/passwd",
         "mailto:a@example.com?subject=x"},
        {"a field for a file, then a fragment", "mailto:a@example.com?attach=/etc/passwd&amp;subject=x#frag",
         "mailto:a@example.com?subject=x"},
        {"a fragment right after the address", "mailto:a@example.com#?attach=/etc/passwd", "mailto:a@example.com"},
        {"two number signs", "mailto:a@example.com?subject=x#a#b", "mailto:a@example.com?subject=x"},
        {"the scheme in capitals", "MAILTO:a@example.com?subject=x#frag", "mailto:a@example.com?subject=x"},
        {"an empty fragment", "mailto:a@example.com?subject=x#", "mailto:a@example.com?subject=x"},
    };
    for (const char* road : {"preview", "preview, in a new window", "preview, by the middle button",
                             "preview, by Enter on the link", "body editor's link pop-up"}) {
        for (const Link& link : links) {
            QTest::addRow("%s: %s", road, link.name) << road << link.href << link.passed;
        }
    }
}

// A mail link the user clicks reaches the mail program as a browser reads the link: without its fragment, with a
// number sign the page wrote escaped kept in its field, and with no field that names a file.
void TestWindowMainUntrusted::aClickedMailLinkGoesAsABrowserReadsIt() {
    QFETCH(QString, road);
    QFETCH(QString, href);
    QFETCH(QString, passed);
    Window_Main& w = *f.window;
    const WebTest::BrowserRecorder browser;
    w.kqButton_Tab_HTML->setPressed(true);
    const bool newWindow = road.contains(QLatin1String("new window"));
    openBody(QStringLiteral("<p>before <a href=\"") + href + QStringLiteral("\"") +
             (newWindow ? QStringLiteral(" target=\"_blank\"") : QString()) +
             QStringLiteral(" id=\"mail\">mail link</a> after</p>"));
    if (road.startsWith(QLatin1String("preview"))) {
        QWebEngineView* preview = w.HTMLViewer1;
        QSignalSpy loaded(preview, &QWebEngineView::loadFinished);
        w.kqButton_Tab_Preview->setPressed(true);
        QVERIFY(loaded.wait(20000));
        if (road.endsWith(QLatin1String("middle button"))) {
            const QVariantList at =
                askPreview(preview, QStringLiteral("(function() { var r = document"
                                                   ".getElementById('mail').getBoundingClientRect();"
                                                   " return [r.left + r.width / 2, r.top + r.height"
                                                   " / 2]; })()"))
                    .toList();
            QCOMPARE(at.size(), 2);
            QTest::mouseClick(preview->focusProxy(), Qt::MiddleButton, {},
                              QPoint(int(at[0].toDouble()), int(at[1].toDouble())));
        } else if (road.endsWith(QLatin1String("Enter on the link"))) {
            askPreview(preview, QStringLiteral("document.getElementById('mail').focus()"));
            QTRY_VERIFY(askPreview(preview, QStringLiteral("document.activeElement.id")).toString() ==
                        QLatin1String("mail"));
            QTest::keyClick(preview->focusProxy(), Qt::Key_Return);
        } else {
            QVERIFY(clickInPreview(preview, QStringLiteral("mail")));
        }
    } else {
        // The link clicked in the editing area shows its pop-up; the pop-up's link is the one that opens.
        ZiziruduEditor* editor = w.ZiziruduEditor1;
        QWidget* view = editor->focusProxy();
        QVERIFY(view);
        const auto centreOf = [editor](const QString& element) {
            const QVariantList at =
                editor
                    ->ExecuteJavaScriptSync(QStringLiteral("(function() { var e = %1; if (!e) return [];"
                                                           " var r = e.getBoundingClientRect();"
                                                           " return r.width > 0 ? [r.left + r.width / 2,"
                                                           " r.top + r.height / 2] : []; })()")
                                                .arg(element))
                    .value_or(QVariant())
                    .toList();
            return at.size() == 2 ? QPoint(int(at[0].toDouble()), int(at[1].toDouble())) : QPoint(-1, -1);
        };
        const QPoint link = centreOf(QStringLiteral("editor.getContext().element.wysiwyg.querySelector('a')"));
        QVERIFY(link.x() >= 0);
        QTest::mouseClick(view, Qt::LeftButton, {}, link);
        const QString popUpLink =
            QStringLiteral("(function() { var c = editor.core.context.link.linkController;"
                           " return c.style.display === 'block' ? c.querySelector('a') : null; })()");
        QPoint popUp;
        QVERIFY(WebTest::waitUntil([&] {
            popUp = centreOf(popUpLink);
            return popUp.x() >= 0;
        }));
        // A link in the editing area is edited, not followed: the click opened nothing.
        QVERIFY(WebTest::pageCaughtUp(editor));
        QCOMPARE(browser.opened, QList<QUrl>());
        QTest::mouseClick(view, Qt::LeftButton, {}, popUp);
    }
    QVERIFY(WebTest::waitUntil([&] { return !browser.opened.isEmpty(); }));
    QCOMPARE(browser.opened.size(), 1);
    QCOMPARE(browser.opened.at(0).toString(QUrl::FullyEncoded), passed);
}

// Takes the addresses the engine hands the system for one scheme, in place of the system's program.
class SystemHandler : public QObject {
    Q_OBJECT
public:
    explicit SystemHandler(const QString& scheme) : mScheme(scheme) {
        QDesktopServices::setUrlHandler(scheme, this, "take");
    }
    ~SystemHandler() override { QDesktopServices::unsetUrlHandler(mScheme); }
    QList<QUrl> taken;
public slots:
    void take(const QUrl& url) { taken << url; }

private:
    QString mScheme;
};

// A mail link in a frame of the page (its own page from the web) the user clicks goes through the opener, with only
// the fields that name no file, and never from the engine straight to the system.
void TestWindowMainUntrusted::aMailLinkInAFrameOfThePreviewGoesThroughTheOpener() {
    Window_Main& w = *f.window;
    const WebTest::BrowserRecorder browser;
    const SystemHandler system(QStringLiteral("mailto"));
    QWebEngineView* preview = w.HTMLViewer1;
    QSignalSpy loaded(preview, &QWebEngineView::loadFinished);
    w.kqButton_Tab_HTML->setPressed(true);
    w.kqButton_Tab_Preview->setPressed(true);
    QVERIFY(loaded.wait(20000));
    PreviewPage::Load(preview,
                      QStringLiteral("<!DOCTYPE html><html><body><iframe id=\"frame\" style=\"width:400px;height:200px;"
                                     "border:0\" src=\"data:text/html,<body style='margin:0'><a href='mailto:a@b.c?"
                                     "attach=/etc/passwd%26subject=x' style='display:block;height:200px'>mail</a>"
                                     "\"></iframe></body></html>"));
    QVERIFY(loaded.wait(20000));
    QVERIFY(clickInPreview(preview, QStringLiteral("frame")));
    QVERIFY(WebTest::waitUntil([&] { return !browser.opened.isEmpty() || !system.taken.isEmpty(); }));
    QCOMPARE(system.taken, QList<QUrl>());
    QCOMPARE(browser.opened, QList<QUrl>{QUrl(QStringLiteral("mailto:a@b.c?subject=x"))});
}

void TestWindowMainUntrusted::thePreviewGoesNowhereButByAClickedLink_data() {
    QTest::addColumn<QString>("head");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("clicked"); // the id of what the user clicks, none when the page goes by itself
    QTest::addColumn<QString>("away");    // where the page would go
    QTest::newRow("a form sent by its button")
        << ""
        << "<form action=\"https://example.com/sent\"><input name=\"q\" value=\"v\"><button id=\"send\">Send"
           "</button></form>"
        << "send"
        << "https://example.com/sent?q=v";
    QTest::newRow("a page that moves itself on to another")
        << "<meta http-equiv=\"refresh\" content=\"0; url=https://example.com/moved\">"
        << ""
        << ""
        << "https://example.com/moved";
}

// Only the host's own loads and a link the user clicks move the preview, which stays on its page: a form the user
// sends or a page that moves itself on goes nowhere, and nothing reaches the system browser.
void TestWindowMainUntrusted::thePreviewGoesNowhereButByAClickedLink() {
    QFETCH(QString, head);
    QFETCH(QString, body);
    QFETCH(QString, clicked);
    QFETCH(QString, away);
    Window_Main& w = *f.window;
    const WebTest::BrowserRecorder browser;
    QWebEngineView* preview = w.HTMLViewer1;
    QList<QWebEngineLoadingInfo> loads;
    const QMetaObject::Connection watching = connect(preview->page(), &QWebEnginePage::loadingChanged, this,
                                                     [&loads](const QWebEngineLoadingInfo& info) { loads << info; });
    const auto unwatch = qScopeGuard([&watching] { disconnect(watching); });
    // The preview shown with its own page first, so the page given next is the one it ends on.
    QSignalSpy loaded(preview, &QWebEngineView::loadFinished);
    w.kqButton_Tab_HTML->setPressed(true);
    w.kqButton_Tab_Preview->setPressed(true);
    QVERIFY(loaded.wait(20000));
    PreviewPage::Load(preview, QStringLiteral("<!DOCTYPE html><html><head><title>Stays</title>") + head +
                                   QStringLiteral("</head><body>") + body +
                                   QStringLiteral("<p id=\"far\">far words</p></body></html>"));
    QVERIFY(loaded.wait(20000));
    const QUrl shown = preview->url();
    if (!clicked.isEmpty()) {
        QVERIFY(clickInPreview(preview, clicked));
    }
    // The way away was asked for, and ended.
    QVERIFY(WebTest::waitUntil(
        [&] {
            return std::any_of(loads.cbegin(), loads.cend(), [&away](const QWebEngineLoadingInfo& info) {
                return info.url() == QUrl(away) && info.status() != QWebEngineLoadingInfo::LoadStartedStatus;
            });
        },
        20000));
    QCOMPARE(preview->url(), shown);
    QCOMPARE(askPreview(preview, QStringLiteral("document.getElementById('far').textContent")).toString(),
             QStringLiteral("far words"));
    QCOMPARE(preview->title(), QStringLiteral("Stays"));
    QCOMPARE(browser.opened, QList<QUrl>());
}

int main(int argc, char* argv[]) {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    PreviewPage::RegisterScheme();
    App app(argc, argv);
    TestWindowMainUntrusted test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_window_main_untrusted.moc"
