// What the host reads of the body is what the page had and the user did: the library's marks of the moment (the
// selection class of a clicked link, its attributes on a picture's link, the zero-width spaces it holds the caret's
// place with) and the editor's own page address never reach it or the code view, while a class or character the
// page itself had stays; nor after an undo step, and one undo step is one change the user sees. Cells selected by a
// drag across a table are not saved as selected. Pictures of web addresses show in the body, as in the preview; the
// page still reads no local file.
#include "EditorTestHelpers.h"
#include "TestMain.h"
#include "WebTestHelpers.h"
#include "ZiziruduEditorEntry.h"

#include <QDir>
#include <QTest>

using Views = ZiziruduEditor::Views;

namespace {

QString dataPicture() {
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(PngOf(30, 10).toBase64());
}

} // namespace

class TestEditorSaved : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void aLinkedPictureKeepsItsLinkAsItCame_data();
    void aLinkedPictureKeepsItsLinkAsItCame();
    void aClickedLinkKeepsTheClassesItHad_data();
    void aClickedLinkKeepsTheClassesItHad();
    void theLibrarysPlaceholdersAreNotSaved();
    void thePagesOwnZeroWidthSpacesStay_data();
    void thePagesOwnZeroWidthSpacesStay();
    void picturesOfWebAddressesShowAndLocalFilesDoNot();
    void undoGivesTheBodyBackWithoutTheEditorsMarks_data();
    void undoGivesTheBodyBackWithoutTheEditorsMarks();
    void cellsSelectedByADragAreNotSavedSelected();

private:
    QString ask(const QString& script) {
        return mEditor->ExecuteJavaScriptSync(script).value_or(QVariant()).toString();
    }
    static QString quoted(const QString& text) {
        return QStringLiteral("'") + ZiziruduDesktopControl::EscapeString(text) + QStringLiteral("'");
    }
    // Sets the body and waits until the page has taken it in.
    void setBody(const QString& html, const QString& arrived) {
        mEditor->setHTML(html);
        QVERIFY2(WebTest::waitUntil([&] { return mEditor->HTML().contains(arrived); }), qPrintable(mEditor->HTML()));
    }
    // Puts the caret inside the first element the selector finds, as a click there does; the library shows its
    // controller for a link.
    void placeCaretIn(const QString& selector) {
        QCOMPARE(ask(QStringLiteral("(function() {var core = editor.core; var e = core.context.element.wysiwyg"
                                    ".querySelector('%1'); if (!e) return 'none'; var text = e.firstChild;"
                                    "var range = document.createRange(); range.setStart(text, 1);"
                                    "range.collapse(true); var s = window.getSelection(); s.removeAllRanges();"
                                    "s.addRange(range); core._editorRange(); core.focus(); return 'placed';})()")
                         .arg(selector)),
                 QStringLiteral("placed"));
    }
    // The attributes of the first element the selector finds in the HTML, as "name=value" lines in their order.
    QString attributesIn(const QString& html, const QString& selector) {
        return ask(QStringLiteral("(function() {var d = document.createElement('div'); d.innerHTML = %1;"
                                  "var e = d.querySelector('%2'); if (!e) return 'none';"
                                  "return Array.prototype.map.call(e.attributes, function(a) {"
                                  "return a.name + '=' + a.value;}).sort().join('\\n');})()")
                       .arg(quoted(html), selector));
    }
    // Into the code view and back, after an edit that changes nothing a reader sees, so the body is made again.
    void codeViewTrip() {
        mEditor->setView(Views::Code);
        QVERIFY(WebTest::pageCaughtUp(mEditor.get()));
        QCOMPARE(mEditor->View(), Views::Code);
        WebTest::editCodeView(mEditor.get());
        mEditor->setView(Views::Visual);
        QVERIFY(WebTest::pageCaughtUp(mEditor.get()));
        QCOMPARE(mEditor->View(), Views::Visual);
    }
    QString codeViewText() {
        mEditor->setView(Views::Code);
        const QString text = ask(QStringLiteral("editor.core.options.codeMirrorEditor.getValue()"));
        mEditor->setView(Views::Visual);
        return text;
    }

    // The keyboard focus in the page, as the user's click in it gives.
    bool focusThePage() {
        mEditor->activateWindow();
        mEditor->setFocus();
        return WebTest::waitUntil([&] { return ask(QStringLiteral("String(document.hasFocus())")) == "true"; });
    }
    int historyStep() { return ask(QStringLiteral("String(editor.core.history.getCurrentIndex())")).toInt(); }
    // The middle of the first element the selector finds in the editing area, in the view's coordinates.
    QPoint middleOf(const QString& selector) {
        const QStringList box = ask(QStringLiteral("(function() {var r = editor.core.context.element.wysiwyg"
                                                   ".querySelector('%1').getBoundingClientRect();"
                                                   "return Math.round(r.left + r.width / 2) + ' ' + "
                                                   "Math.round(r.top + r.height / 2);})()")
                                        .arg(selector))
                                    .split(QLatin1Char(' '));
        return box.size() == 2 ? QPoint(box[0].toInt(), box[1].toInt()) : QPoint();
    }

    std::unique_ptr<ReportingEditor> mEditor;
};

void TestEditorSaved::initTestCase() {
    mEditor = std::make_unique<ReportingEditor>();
    mEditor->resize(1000, 640);
    mEditor->show();
    QVERIFY(WebTest::waitForReady(mEditor.get(), 30000));
}

void TestEditorSaved::cleanupTestCase() {
    mEditor.reset();
}

void TestEditorSaved::init() {
    if (mEditor->View() == Views::Code) {
        mEditor->setView(Views::Visual);
    }
    // Every case starts with the link dialog's last state being that of a new-window download link, which the
    // library would otherwise give the next linked picture it puts in place.
    ask(QStringLiteral("(function() {var c = editor.core.context.anchor.caller.image || "
                       "editor.core.context.anchor.caller.link; if (c) {c.newWindowCheck.checked = true;"
                       "c.downloadCheck.checked = true;} return 1;})()"));
    setBody(QStringLiteral("<p>start</p>"), QStringLiteral("start"));
}

void TestEditorSaved::aLinkedPictureKeepsItsLinkAsItCame_data() {
    QTest::addColumn<QString>("link");
    QTest::newRow("an anchor") << "<a href=\"#z\">";
    QTest::newRow("a page beside it") << "<a href=\"other.html\">";
    QTest::newRow("a web address in a new window") << "<a href=\"https://example.com/a?b=1&amp;c=2\" target=\"_blank\" "
                                                      "rel=\"noopener\">";
    QTest::newRow("with its own alt") << "<a href=\"#z\" alt=\"own\">";
    // A page made with the library may carry its attribute: the page had it, so it stays.
    QTest::newRow("with the library's attribute of its own") << "<a href=\"#z\" data-image-link=\"image\">";
}

void TestEditorSaved::aLinkedPictureKeepsItsLinkAsItCame() {
    QFETCH(QString, link);
    const QString html = QStringLiteral("<p>before ") + link + QStringLiteral("<img src=\"") + dataPicture() +
                         QStringLiteral("\" alt=\"pic\"></a> after</p><p id=\"z\">z</p>");
    setBody(html, QStringLiteral("id=\"z\""));
    const QString ownPage = ask(QStringLiteral("location.href.replace(/[#?].*$/, '')"));
    QVERIFY(ownPage.startsWith(QLatin1String("file:")));
    const QString folder = ownPage.left(ownPage.lastIndexOf(QLatin1Char('/')));
    const QString expected = attributesIn(html, QStringLiteral("a"));
    for (int trip = 0; trip <= 3; ++trip) {
        const QString saved = mEditor->HTML();
        QVERIFY2(!saved.contains(folder), qPrintable(saved));
        QCOMPARE(attributesIn(saved, QStringLiteral("a")), expected);
        const QString picture = attributesIn(saved, QStringLiteral("img"));
        QVERIFY2(picture.contains(QLatin1String("alt=pic")) && !picture.contains(QLatin1String("data-image-link")),
                 qPrintable(saved));
        // The link holds the picture alone, also after the code view laid it out on lines of its own.
        QCOMPARE(ask(QStringLiteral("(function() {var d = document.createElement('div'); d.innerHTML = %1;"
                                    "var a = d.querySelector('a'); return a.childNodes.length + ' ' +"
                                    "a.firstChild.nodeName;})()")
                         .arg(quoted(saved))),
                 QStringLiteral("1 IMG"));
        QCOMPARE(attributesIn(codeViewText(), QStringLiteral("a")), expected);
        codeViewTrip();
    }
    // The library still knows the link for a picture's: the caret in the picture shows no link controller.
    QCOMPARE(ask(QStringLiteral("editor.core.context.element.wysiwyg.querySelector('a').getAttribute("
                                "'data-image-link')")),
             QStringLiteral("image"));
}

void TestEditorSaved::aClickedLinkKeepsTheClassesItHad_data() {
    QTest::addColumn<QString>("classes");
    QTest::newRow("none") << QString();
    QTest::newRow("one of the page's") << "external";
    QTest::newRow("the page's own selection class") << "on";
    QTest::newRow("with others") << "a on b";
}

void TestEditorSaved::aClickedLinkKeepsTheClassesItHad() {
    QFETCH(QString, classes);
    const QString link = classes.isNull() ? QStringLiteral("<a href=\"about.html\">")
                                          : QStringLiteral("<a href=\"about.html\" class=\"%1\">").arg(classes);
    const QString html = QStringLiteral("<p>see ") + link + QStringLiteral("about</a> more</p><p>other</p>");
    setBody(html, QStringLiteral("about.html"));
    const QString expected = attributesIn(html, QStringLiteral("a"));
    mEditor->NoteReplacement();
    placeCaretIn(QStringLiteral("a"));
    QCOMPARE(ask(QStringLiteral("editor.core.context.link.linkController.style.display")), QStringLiteral("block"));
    QVERIFY(ask(QStringLiteral("editor.core.context.element.wysiwyg.querySelector('a').className"))
                .split(QLatin1Char(' '))
                .contains(QLatin1String("on")));
    // Read while the library's controller shows, as the host reads a second after the click.
    QCOMPARE(attributesIn(mEditor->HTML(), QStringLiteral("a")), expected);
    QCOMPARE(mEditor->ReplacementKept(5000), std::optional<bool>(true));
    // The caret moves on: the controller closes, and the page's classes are still there.
    placeCaretIn(QStringLiteral("p:last-child"));
    ask(QStringLiteral("editor.core.controllersOff(); 1"));
    QCOMPARE(attributesIn(mEditor->HTML(), QStringLiteral("a")), expected);
    QCOMPARE(attributesIn(ask(QStringLiteral("editor.core.context.element.wysiwyg.innerHTML")), QStringLiteral("a")),
             expected);
    QCOMPARE(mEditor->ReplacementKept(5000), std::optional<bool>(true));
    // Clicked again and taken through the code view, which closes the controller first.
    placeCaretIn(QStringLiteral("a"));
    QCOMPARE(attributesIn(codeViewText(), QStringLiteral("a")), expected);
    QCOMPARE(attributesIn(mEditor->HTML(), QStringLiteral("a")), expected);
}

void TestEditorSaved::theLibrarysPlaceholdersAreNotSaved() {
    // A table pasted at the end of the starting heading: the library puts a line after it holding only its
    // placeholder, where the caret goes.
    setBody(QStringLiteral("<h1>Title</h1>"), QStringLiteral("Title"));
    mEditor->ExecuteJavaScript(PlaceCaret);
    mEditor->ExecuteJavaScript(QStringLiteral(
        "(function() {var data = new DataTransfer();"
        "data.setData('text/html', '<table><tbody><tr><td>a</td><td>b</td></tr></tbody></table>');"
        "data.setData('text/plain', 'a b'); editor.getContext().element.wysiwyg.lastElementChild"
        ".dispatchEvent(new ClipboardEvent('paste', {clipboardData: data, bubbles: true, cancelable: true}));})();"));
    QVERIFY2(WebTest::waitUntil([&] { return mEditor->HTML().contains(QLatin1String("<table")); }),
             qPrintable(mEditor->HTML()));
    // The library's own copy has it; what the host reads has not.
    const auto libraryHasIt = [&] { return ask(QStringLiteral("editor.getContents(true)")).contains(QChar(0x200B)); };
    QVERIFY(libraryHasIt());
    const QString pasted = mEditor->HTML();
    QVERIFY2(!pasted.contains(QChar(0x200B)), qPrintable(pasted));
    QVERIFY2(pasted.contains(QLatin1String("Title")) && pasted.contains(QLatin1String("<td")), qPrintable(pasted));

    // Typing where the caret was held: the text goes there, the placeholder does not.
    mEditor->ExecuteJavaScript(QStringLiteral("document.execCommand('insertText', false, 'typed');"));
    QVERIFY(WebTest::waitUntil([&] { return mEditor->HTML().contains(QLatin1String("typed")); }));
    QVERIFY2(!mEditor->HTML().contains(QChar(0x200B)), qPrintable(mEditor->HTML()));
    const QString typed = mEditor->HTML();
    // The typing as an undo step of its own, as the library takes a user's. Undo brings back the body with the
    // placeholder, as the library wrote it: it is still the library's.
    ask(QStringLiteral("editor.core.history.push(false); 1"));
    ask(QStringLiteral("editor.core.history.undo(); 1"));
    QVERIFY(WebTest::waitUntil([&] { return !mEditor->HTML().contains(QLatin1String("typed")); }));
    QVERIFY(libraryHasIt());
    QCOMPARE(mEditor->HTML(), pasted);
    ask(QStringLiteral("editor.core.history.redo(); 1"));
    QVERIFY(WebTest::waitUntil([&] { return mEditor->HTML().contains(QLatin1String("typed")); }));
    QCOMPARE(mEditor->HTML(), typed);

    // Undone again, and through the code view: the code view shows no placeholder, and three trips leave the body
    // as it was.
    ask(QStringLiteral("editor.core.history.undo(); 1"));
    QVERIFY(WebTest::waitUntil([&] { return !mEditor->HTML().contains(QLatin1String("typed")); }));
    QVERIFY(!codeViewText().contains(QChar(0x200B)));
    for (int trip = 0; trip < 3; ++trip) {
        codeViewTrip();
    }
    QCOMPARE(mEditor->HTML(), pasted);
}

void TestEditorSaved::thePagesOwnZeroWidthSpacesStay_data() {
    QTest::addColumn<QString>("html");
    QTest::newRow("between words") << QStringLiteral("<p>long\u200Bword</p>");
    QTest::newRow("alone in a line") << QStringLiteral("<p>\u200B</p><p>next</p>");
    QTest::newRow("several, in a heading and a cell")
        << QStringLiteral("<h2>\u200B\u200B</h2><table><tbody><tr><td>\u200B</td></tr></tbody></table>");
    QTest::newRow("in a link") << QStringLiteral("<p><a href=\"#x\">\u200Bx</a></p>");
}

void TestEditorSaved::thePagesOwnZeroWidthSpacesStay() {
    QFETCH(QString, html);
    setBody(html + QStringLiteral("<p>end</p>"), QStringLiteral("end"));
    const QString saved = mEditor->HTML();
    QCOMPARE(saved.count(QChar(0x200B)), html.count(QChar(0x200B)));
    placeCaretIn(QStringLiteral("p:last-child"));
    for (int trip = 0; trip < 3; ++trip) {
        codeViewTrip();
    }
    QCOMPARE(mEditor->HTML(), saved);
}

void TestEditorSaved::picturesOfWebAddressesShowAndLocalFilesDoNot() {
    PictureServer server(PngOf(48, 24));
    QVERIFY(server.listen(QHostAddress::LocalHost));
    const QString web = QStringLiteral("http://127.0.0.1:%1/picture.png").arg(server.serverPort());
    const QString localPath = QDir::temp().filePath(QStringLiteral("local-picture.png"));
    QVERIFY(WebTest::writeFile(localPath, PngOf(20, 20)));
    const QString local = QUrl::fromLocalFile(localPath).toString();
    setBody(QStringLiteral("<p><img src=\"%1\" id=\"local\"></p><p><img src=\"%2\" id=\"web\"></p><p>end</p>")
                .arg(local, web),
            QStringLiteral("end"));
    const QString shown =
        QStringLiteral("(function() {var i = editor.core.context.element.wysiwyg.querySelector('img[src=\"%1\"]');"
                       "return !i ? 'none' : i.complete ? String(i.naturalWidth) : 'loading';})()");
    QVERIFY2(WebTest::waitUntil([&] { return ask(shown.arg(web)) == QLatin1String("48"); }),
             qPrintable(ask(shown.arg(web)) + QStringLiteral(" after requests: ") + QString::number(server.requests)));
    QVERIFY(server.requests >= 1);
    QVERIFY(WebTest::waitUntil([&] { return ask(shown.arg(local)) != QLatin1String("loading"); }));
    QCOMPARE(ask(shown.arg(local)), QStringLiteral("0"));
    // The page's own scripts may fetch nothing, also from a web address its pictures may come from.
    QCOMPARE(ask(QStringLiteral("(function() {try {var r = new XMLHttpRequest(); r.open('GET', %1, false);"
                                "r.send(); return 'fetched ' + r.status;} catch (e) {return 'refused';}})()")
                     .arg(quoted(web))),
             QStringLiteral("refused"));
}

void TestEditorSaved::undoGivesTheBodyBackWithoutTheEditorsMarks_data() {
    QTest::addColumn<bool>("codeViewFirst");
    QTest::newRow("typed beside a linked picture without a size") << false;
    QTest::newRow("typed there after a trip through the code view") << true;
}

// The library's undo step brings back the body as it wrote it, with its marks on the picture's wrapper and link, in
// nodes made afresh: they are still its own, and the body is the one opened.
void TestEditorSaved::undoGivesTheBodyBackWithoutTheEditorsMarks() {
    QFETCH(bool, codeViewFirst);
    setBody(QStringLiteral("<p>before <a href=\"#z\"><img src=\"") + dataPicture() +
                QStringLiteral("\" alt=\"pic\"></a> after</p><p id=\"z\">z</p>"),
            QStringLiteral("id=\"z\""));
    QVERIFY(WebTest::waitUntil([&] {
        return ask(QStringLiteral("String(!!editor.core.context.element.wysiwyg.querySelector('img[data-index]'))")) ==
               "true";
    }));
    const QString opened = mEditor->HTML();
    QVERIFY2(!opened.contains(QLatin1String("__se__float-none")) && !opened.contains(QLatin1String("data-image-link")),
             qPrintable(opened));
    mEditor->NoteReplacement();
    const int before = historyStep();
    if (codeViewFirst) {
        codeViewTrip();
        // Nothing the user sees changed: no step to undo.
        QCOMPARE(mEditor->HTML(), opened);
        QCOMPARE(historyStep(), before);
    }
    QVERIFY(focusThePage());
    placeCaretIn(QStringLiteral(".se-component + p"));
    QTest::keyClicks(mEditor->focusProxy(), QStringLiteral("Typed"));
    QVERIFY(WebTest::waitUntil([&] { return historyStep() > before; }));
    QVERIFY(mEditor->HTML().contains(QLatin1String("Typed")));
    QTest::keyClick(mEditor->focusProxy(), Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(WebTest::waitUntil([&] { return !mEditor->HTML().contains(QLatin1String("Typed")); }));
    QCOMPARE(mEditor->HTML(), opened);
    QCOMPARE(historyStep(), before);
    QCOMPARE(mEditor->ReplacementKept(5000), std::optional<bool>(true));
    QCOMPARE(attributesIn(codeViewText(), QStringLiteral("a")), QStringLiteral("href=#z"));
    // The library still knows its own marks.
    QCOMPARE(ask(QStringLiteral("editor.core.context.element.wysiwyg.querySelector('a').getAttribute("
                                "'data-image-link')")),
             QStringLiteral("image"));
}

// A drag across a table selects its cells with a class of the library's: what is saved and shown in the code view is
// the table as it was.
void TestEditorSaved::cellsSelectedByADragAreNotSavedSelected() {
    const QString table =
        QStringLiteral("<table><tbody><tr><td id=\"a\"><div>a</div></td><td class=\"own\"><div>b</div>"
                       "</td></tr><tr><td><div>c</div></td><td id=\"d\"><div>d</div></td></tr>"
                       "</tbody></table><p>end</p>");
    setBody(table, QStringLiteral("end"));
    const QString opened = mEditor->HTML();
    QVERIFY(focusThePage());
    QWidget* view = mEditor->focusProxy();
    const QPoint from = middleOf(QStringLiteral("#a"));
    const QPoint to = middleOf(QStringLiteral("#d"));
    QVERIFY(!from.isNull() && !to.isNull());
    QTest::mousePress(view, Qt::LeftButton, {}, from);
    QTest::mouseMove(view, (from + to) / 2);
    QTest::mouseMove(view, to);
    const QString selected = QStringLiteral(
        "String(editor.core.context.element.wysiwyg.querySelectorAll('.se-table-selected-cell').length)");
    QVERIFY2(WebTest::waitUntil([&] { return ask(selected) == "4"; }), qPrintable(ask(selected)));
    QTest::mouseRelease(view, Qt::LeftButton, {}, to);
    QVERIFY(WebTest::pageCaughtUp(mEditor.get()));
    QCOMPARE(ask(selected), QStringLiteral("4"));
    QCOMPARE(mEditor->HTML(), opened);
    const QString code = codeViewText();
    QVERIFY2(!code.contains(QLatin1String("se-table-selected-cell")) && code.contains(QLatin1String("class=\"own\"")),
             qPrintable(code));
}

LUMIVRA_TEST_MAIN(TestEditorSaved)
#include "tst_ziziruduEditor_saved.moc"
