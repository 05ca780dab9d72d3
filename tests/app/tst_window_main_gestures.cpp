// What the user types lands and stays, and ordinary keys keep the body's structure: bodies of the shapes people write
// (a table or a code block last, a picture, a list after a heading, a quotation, a heading after an empty line, cells)
// opened in a new window and edited with real key and mouse events on the body's view. Per row, what the window would
// save holds every typed letter, has the blocks expected and none of the editor's marks of the moment, the body stays
// editable, and undoing back to the opened body gives the opened text with nothing left to ask on closing.
#include "App.h"
#include "MainMenuBar.h"
#include "MenuCommandRouter.h"
#include "PreviewPage.h"
#include "WindowFixture.h"
#include "kqButton.h"
#include "kqToggle.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMimeData>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString TableLast = QStringLiteral("<p>Before</p><table><tbody><tr><td>a1</td><td>b1</td></tr>"
                                         "<tr><td>a2</td><td>b2</td></tr></tbody></table>");
const QString TableBetween = QStringLiteral("<p>Before</p><table><tbody><tr><td>a1</td><td>b1</td></tr>"
                                            "<tr><td>a2</td><td>b2</td></tr></tbody></table><p>Below</p>");
const QString CodeLast = QStringLiteral("<p>Before</p><pre>code line</pre>");
const QString NamedCodeLast = QStringLiteral("<p>Before</p><pre id=\"listing\" class=\"code\">code line</pre>");
const QString LinkedPicture =
    QStringLiteral("<p><a href=\"https://example.org/\"><img src=\"https://example.org/a.png\" "
                   "alt=\"pic\"></a></p><p>Next</p>");
const QString ListAfterHeading = QStringLiteral("<h2>Heading</h2><ul><li>one</li><li>two</li></ul>");
const QString Quotation = QStringLiteral("<p>Intro</p><blockquote><p>Quoted</p></blockquote><p>Outro</p>");
const QString HeadingAfterEmptyLine = QStringLiteral("<p><br></p><h2>Heading</h2><p>Text</p>");
const QString NamedHeading = QStringLiteral("<h2 id=\"intro\">Heading</h2><p>Text</p>");
const QString EmptyBody = QStringLiteral("<p><br></p>");
const QString TwoLines = QStringLiteral("<p>First line</p><p>Second line</p>");

// Reads what the editor of a failing row was left as: its editing area's state and its table plug-in's.
const QString EditorStateQuery = QStringLiteral(
    "(function() { var area = editor.getContext().element.wysiwyg; var table = editor.core.plugins.table;"
    " return area.getAttribute('contenteditable') + ' ' + area.className + (table ? ' shift ' + table._shift : ''); "
    "})()");

} // namespace

class TestWindowMainGestures : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    // Run apart (tests/app/CMakeLists.txt names the functions of each run): the rows named for a table or a code
    // block, and the others.
    void tablesAndCodeBlocks_data() { addRows(true); }
    void tablesAndCodeBlocks() { gestures(); }
    void otherShapes_data() { addRows(false); }
    void otherShapes() { gestures(); }

private:
    static void addRows(bool tablesAndCodeBlocks);
    void gestures();
    ZiziruduEditor* editor() const { return f.window->ZiziruduEditor1; }
    QWidget* view() const { return editor()->focusProxy() ? editor()->focusProxy() : editor(); }
    QPoint pointOf(const QString& place);
    void step(const QString& gesture);
    QString saved();

    WindowFixture f;
    QTemporaryDir dir;
};

void TestWindowMainGestures::init() {
    // Each row starts in a new window, as a user who opens a page starts: no click into the body yet.
    QVERIFY(dir.isValid());
    QVERIFY(f.open());
    f.dialogs->saveAnswers = {DocumentDialogs::SaveAnswer::DontSave};
}

void TestWindowMainGestures::cleanup() {
    f.window.reset();
}

// A point in the body's view: "end of SELECTOR" on the last character of the element's text (a click there puts the
// caret after it), "below" under the body's last block inside the editing area, "button COMMAND" on the toolbar's
// button of that command, "code view" low in the code view's text area.
QPoint TestWindowMainGestures::pointOf(const QString& place) {
    const QVariantList at =
        editor()
            ->ExecuteJavaScriptSync(
                QStringLiteral(
                    "(function(place) { var area = editor.getContext().element.wysiwyg; var r;"
                    " if (place === 'code view') {"
                    "   r = document.querySelector('.CodeMirror').getBoundingClientRect();"
                    "   return [r.left + 60, r.bottom - 12];"
                    " }"
                    " if (place.indexOf('button ') === 0) {"
                    "   r = document.querySelector('button[data-command=\"' + place.slice(7) + '\"]')"
                    "     .getBoundingClientRect();"
                    "   return [r.left + r.width / 2, r.top + r.height / 2];"
                    " }"
                    " if (place === 'below') {"
                    "   var last = area.lastElementChild.getBoundingClientRect();"
                    "   var whole = area.getBoundingClientRect();"
                    "   return [whole.left + 30, Math.min(last.bottom + 24, whole.bottom - 4)];"
                    " }"
                    " var element = area.querySelector(place.replace(/^end of /, ''));"
                    " element.scrollIntoView({block: 'nearest'});"
                    " var walker = document.createTreeWalker(element, NodeFilter.SHOW_TEXT), text = null;"
                    " while (walker.nextNode()) { if (walker.currentNode.data.trim()) text = walker.currentNode; }"
                    " if (!text) { r = element.getBoundingClientRect(); return [r.left + r.width / 2,"
                    "   r.top + r.height / 2]; }"
                    " var range = document.createRange(); range.setStart(text, text.data.length - 1);"
                    " range.setEnd(text, text.data.length); r = range.getBoundingClientRect();"
                    " return [r.right - 1, r.top + r.height / 2]; })('") +
                ZiziruduDesktopControl::EscapeString(place) + QStringLiteral("')"))
            .value_or(QVariant())
            .toList();
    if (at.size() != 2) {
        return {};
    }
    return {int(at[0].toDouble()), int(at[1].toDouble())};
}

// One gesture of the user's, through the window: keys and the mouse on the body's view, as a person makes them.
//   click PLACE            a click (PLACE as pointOf reads it)
//   key NAME               a key with its modifiers: Down, End, Home, Enter, Backspace, Delete, Ctrl+End, Ctrl+Z,
//                          Ctrl+Y, Ctrl+V
//   type TEXT              typing, capitals with Shift held as a person holds it
//   drag PLACE to PLACE    the left button pressed at one place, moved and released at the other
//   drag PLACE to PLACE outside   the same, but the button released over the title field, out of the view
//   shift out              Shift pressed in the body, then released in the title field, where the focus went
//   code view and back     the code view shown and left
//   code view button       a click on the toolbar's code view button, until the view has changed
//   code view holds TEXT   no gesture: the code view shows the text
//   menu COMMAND           the window's menu item of that command (EditUndo: Edit > Undo) chosen
//   clip HTML              the clipboard holds the HTML (for a Ctrl+V that follows)
//   drop HTML              HTML dragged from elsewhere and dropped on the body
void TestWindowMainGestures::step(const QString& gesture) {
    const QString verb = gesture.section(QLatin1Char(' '), 0, 0);
    const QString rest = gesture.section(QLatin1Char(' '), 1);
    QWidget* target = view();
    if (verb == QLatin1String("click")) {
        const QPoint at = pointOf(rest);
        QVERIFY2(!at.isNull(), qPrintable(rest));
        QTest::mouseClick(target, Qt::LeftButton, {}, at);
    } else if (verb == QLatin1String("key")) {
        static const QList<QPair<QString, QPair<Qt::Key, Qt::KeyboardModifiers>>> keys = {
            {QStringLiteral("Down"), {Qt::Key_Down, {}}},
            {QStringLiteral("End"), {Qt::Key_End, {}}},
            {QStringLiteral("Home"), {Qt::Key_Home, {}}},
            {QStringLiteral("Up"), {Qt::Key_Up, {}}},
            {QStringLiteral("Enter"), {Qt::Key_Return, {}}},
            {QStringLiteral("Backspace"), {Qt::Key_Backspace, {}}},
            {QStringLiteral("Delete"), {Qt::Key_Delete, {}}},
            {QStringLiteral("Ctrl+End"), {Qt::Key_End, Qt::ControlModifier}},
            {QStringLiteral("Ctrl+Z"), {Qt::Key_Z, Qt::ControlModifier}},
            {QStringLiteral("Ctrl+Y"), {Qt::Key_Y, Qt::ControlModifier}},
            {QStringLiteral("Ctrl+V"), {Qt::Key_V, Qt::ControlModifier}},
        };
        for (const auto& key : keys) {
            if (key.first == rest) {
                QTest::keyClick(target, key.second.first, key.second.second);
            }
        }
    } else if (verb == QLatin1String("type")) {
        for (const QChar letter : rest) {
            if (letter.isUpper()) {
                QTest::keyPress(target, Qt::Key_Shift);
                QTest::keyClick(target, letter.toLatin1(), Qt::ShiftModifier);
                QTest::keyRelease(target, Qt::Key_Shift);
            } else {
                QTest::keyClick(target, letter.toLatin1());
            }
        }
    } else if (verb == QLatin1String("drag")) {
        const QString from = rest.section(QStringLiteral(" to "), 0, 0);
        QString to = rest.section(QStringLiteral(" to "), 1);
        const bool outside = to.endsWith(QLatin1String(" outside"));
        to.chop(outside ? 8 : 0);
        const QPoint start = pointOf(from);
        const QPoint end = pointOf(to);
        QVERIFY(!start.isNull() && !end.isNull());
        QTest::mousePress(target, Qt::LeftButton, {}, start);
        for (int i = 1; i <= 8; ++i) {
            QTest::mouseMove(target, start + (end - start) * i / 8);
            QVERIFY(WebTest::pageCaughtUp(editor()));
        }
        if (outside) {
            QTest::mouseRelease(f.window->TextField_Title, Qt::LeftButton, {}, QPoint(2, 2));
        } else {
            QTest::mouseRelease(target, Qt::LeftButton, {}, end);
        }
    } else if (gesture == QLatin1String("shift out")) {
        QTest::keyPress(target, Qt::Key_Shift);
        QVERIFY(WebTest::pageCaughtUp(editor()));
        f.window->TextField_Title->setFocus(Qt::MouseFocusReason);
        QTest::keyRelease(f.window->TextField_Title, Qt::Key_Shift);
    } else if (gesture == QLatin1String("code view and back")) {
        for (const auto view : {ZiziruduEditor::Views::Code, ZiziruduEditor::Views::Visual}) {
            editor()->setView(view);
            QVERIFY(WebTest::waitUntil(
                [&] { return f.window->kqButton_Open->isEnabled() == (view == ZiziruduEditor::Views::Visual); }));
        }
    } else if (gesture == QLatin1String("code view button")) {
        const ZiziruduEditor::Views before = editor()->View();
        const QPoint at = pointOf(QStringLiteral("button codeView"));
        QVERIFY(!at.isNull());
        QTest::mouseClick(target, Qt::LeftButton, {}, at);
        QVERIFY(WebTest::waitUntil([&] { return editor()->View() != before; }));
    } else if (gesture.startsWith(QLatin1String("code view holds "))) {
        const QString shown =
            editor()
                ->ExecuteJavaScriptSyncText(QStringLiteral("editor.core.options.codeMirrorEditor.getValue()"))
                .value_or(QString());
        QVERIFY2(shown.contains(gesture.mid(16)), qPrintable(shown));
    } else if (verb == QLatin1String("menu")) {
        QAction* item = MainMenuBar::instance()->item(rest);
        QVERIFY2(item, qPrintable(rest));
        item->trigger();
    } else if (verb == QLatin1String("clip")) {
        auto* data = new QMimeData;
        data->setHtml(rest);
        data->setText(rest);
        QGuiApplication::clipboard()->setMimeData(data);
    } else if (verb == QLatin1String("drop")) {
        QMimeData data;
        data.setHtml(rest);
        data.setText(rest);
        WebTest::drag(editor(), data, WebTest::DragEnd::Drop);
    } else {
        QFAIL(qPrintable(QStringLiteral("unknown gesture: ") + gesture));
    }
    // The page has taken the gesture and the library's timers it set have run (it files an edit from one).
    QVERIFY(WebTest::pageCaughtUp(editor(), WindowFixture::BodyReportDueMs));
}

// What the window would save.
QString TestWindowMainGestures::saved() {
    return f.window->BuildHTMLFromPages().value_or(QStringLiteral("no answer"));
}

// The one table of rows; a run takes those of its part.
void TestWindowMainGestures::addRows(bool tablesAndCodeBlocks) {
    QTest::addColumn<QString>("opened");   // the body of the page opened
    QTest::addColumn<QString>("gestures"); // the user's gestures, separated by "; " (as step reads them)
    QTest::addColumn<QString>("typed");    // runs of the body's text afterwards separated by "|" ("!" before one: gone)
    QTest::addColumn<QString>("blocks");   // the body's blocks afterwards

    struct Row {
        const char* name;
        const QString& opened;
        const char* gestures;
        const char* typed;
        const char* blocks;
    };
    // clang-format off
    static const Row rows[] = {
        {"table last, Down from the last cell", TableLast, "click end of tr:last-child td:last-child; key Down; type After", "After", "p table p"},
        {"table last, End in the last cell", TableLast, "click end of tr:last-child td:first-child; key End; type Tail", "a2Tail", "p table"},
        {"table last, click below it", TableLast, "click below; type After", "After", "p table p"},
        {"table last, Down then Ctrl+V", TableLast, "clip <p>Pasted</p>; click end of tr:last-child td:last-child; key Down; key Ctrl+V; type More", "Before|PastedMore", "p table p"},
        {"table, Enter in a cell", TableBetween, "click end of tr:first-child td:first-child; key Enter; type Next", "Next", "p table p"},
        {"table, Backspace at the start of the line below", TableBetween, "click end of p:last-child; key Home; key Backspace; type X", "XBelow|b2", "p table p"},
        {"table, Delete at the end of the line above", TableBetween, "click end of p:first-child; key Delete; type X", "BeforeX|a1", "p table p"},
        {"code block last, Down from its end", CodeLast, "click end of pre; key Down; type After", "code lineAfter", "p pre"},
        {"code block last, Enter twice at its end", CodeLast, "click end of pre; key End; key Enter; key Enter; type After", "code line|After", "p pre p"},
        {"code block with an id last, Enter twice at its end", NamedCodeLast, "click end of pre; key End; key Enter; key Enter; type After", "code line|After", "p pre p"},
        {"code block with an id, Enter in a line", NamedCodeLast, "click end of pre; key End; key Enter; type second", "code line|second", "p pre"},
        {"code block last, click below it", CodeLast, "click below; type After", "code lineAfter", "p pre"},
        {"code block, Enter in a line", CodeLast, "click end of pre; key Enter; type second", "code line|second", "p pre"},
        {"list after a heading, Enter twice on the last item", ListAfterHeading, "click end of li:last-child; key Enter; key Enter; type Para", "Para", "h2 ul p"},
        {"list after a heading, Enter once", ListAfterHeading, "click end of li:last-child; key Enter; type three", "three", "h2 ul"},
        {"list after a heading, Backspace at the first item's start", ListAfterHeading, "click end of li:first-child; key Home; key Backspace; type X", "Heading|Xone", "h2 p ul"},
        {"quotation, Enter twice at its end", Quotation, "click end of blockquote p; key Enter; key Enter; type Out", "Quoted|Out|Outro", "p blockquote p p"},
        {"quotation, Backspace at its start", Quotation, "click end of blockquote p; key Home; key Backspace; type X", "X", "p p p"},
        {"heading after an empty line, Backspace at its start", HeadingAfterEmptyLine, "click end of h2; key Home; key Backspace; type X", "XHeading", "h2 p"},
        {"heading after an empty line, Delete on the empty line", HeadingAfterEmptyLine, "click end of h2; key Home; key Up; key Delete; type X", "XHeading", "h2 p"},
        {"heading, Enter at its end", HeadingAfterEmptyLine, "click end of h2; key Enter; type Line", "Heading|Line", "p h2 p p"},
        {"cells, drag across them", TableLast, "drag end of tr:first-child td:first-child to end of tr:last-child td:last-child", "a1|b2", "p table"},
        {"cells, drag released outside the view", TableLast, "drag end of tr:first-child td:first-child to end of tr:last-child td:last-child outside; click end of tr:last-child td:first-child; type X", "a2X", "p table"},
        {"cells, drag from text into a cell and a capital", TableLast, "drag end of p to end of tr:first-child td:first-child; type Xy; click end of tr:last-child td:last-child; type Z", "Xy|b2Z", "p table"},
        {"cells, Shift released outside the view", TableLast, "click end of tr:first-child td:first-child; shift out; click end of tr:last-child td:last-child; type Z", "b2Z", "p table"},
        {"cells, Ctrl+V", TableLast, "clip <b>Bold</b>; click end of tr:first-child td:first-child; key Ctrl+V", "a1Bold", "p table"},
        {"heading with an id, Enter at its end", NamedHeading, "click end of h2; key End; key Enter; type Line", "Heading|Line|Text", "h2 p p"},
        {"typing, undone and redone", TwoLines, "click end of p:first-child; type Xy; key Ctrl+Z; key Ctrl+Y", "First lineXy", "p p"},
        {"a drop before any click", TwoLines, "drop <p>Dropped</p>", "First line|Second line|Dropped", "p p p"},
        {"picture, one undo after the code view", LinkedPicture, "click end of p:last-child; type Z; code view and back; key Ctrl+Z", "!NextZ|Next", "div p"},
        {"code view, a line typed there and typing on after leaving it", TwoLines, "code view button; click code view; key Ctrl+End; key Enter; type Coded; code view button; type More", "First line|Second line|Coded|More", "p p p"},
        {"code view, Ctrl+Z at its start keeps its text and the body", TwoLines, "code view button; click code view; key Ctrl+Z; code view holds <p>Second line</p>; code view button", "First line|Second line", "p p"},
        {"code view, Edit > Undo at its start keeps its text and the body", TwoLines, "code view button; click code view; menu EditUndo; code view holds <p>Second line</p>; code view button", "First line|Second line", "p p"},
        {"code view, X typed and Ctrl+Z twice keeps its text and the body", TwoLines, "code view button; click code view; key Ctrl+End; type X; key Ctrl+Z; key Ctrl+Z; code view holds <p>Second line</p>; code view button", "First line|Second line|!X", "p p"},
        {"code view, X typed and Edit > Undo twice keeps its text and the body", TwoLines, "code view button; click code view; key Ctrl+End; type X; menu EditUndo; menu EditUndo; code view holds <p>Second line</p>; code view button", "First line|Second line|!X", "p p"},
        {"code view, left without an edit, then typing in the body and the code view again", TwoLines, "code view button; code view button; click end of p:first-child; type Zed; code view button; code view holds First lineZed; code view button", "First lineZed", "p p"},
        {"empty body, a list pasted", EmptyBody, "clip <ul><li>One</li><li>Two</li></ul>; click end of p; key Ctrl+V", "One|Two", "ul"},
        {"empty body, a table pasted", EmptyBody, "clip <table><tr><td>a</td><td>b</td></tr></table>; click end of p; key Ctrl+V; type X", "X", "table p"},
        {"picture, typing beside it", LinkedPicture, "click end of p:last-child; key Home; type Z", "ZNext", "div p"},
    };
    // clang-format on
    for (const Row& row : rows) {
        const QString name = QLatin1String(row.name);
        if ((name.startsWith(QLatin1String("table")) || name.startsWith(QLatin1String("code block"))) ==
            tablesAndCodeBlocks) {
            QTest::newRow(row.name) << row.opened << QString::fromUtf8(row.gestures) << QString::fromUtf8(row.typed)
                                    << QString::fromUtf8(row.blocks);
        }
    }
}

void TestWindowMainGestures::gestures() {
    QFETCH(QString, opened);
    QFETCH(QString, gestures);
    QFETCH(QString, typed);
    QFETCH(QString, blocks);
    Window_Main& w = *f.window;

    const QString path = dir.filePath(QStringLiteral("page.html"));
    QVERIFY(WebTest::writeFile(path, (QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n"
                                                     "<title>Gestures</title>\n</head>\n<body>\n") +
                                      opened + QStringLiteral("\n</body>\n</html>\n"))
                                         .toUtf8()));
    f.dialogs->menuChoices = {QStringLiteral("From File")};
    f.dialogs->openFiles = {path};
    QMetaObject::invokeMethod(w.kqButton_Open, "Action");
    QCOMPARE(w.LastFile, path);
    QVERIFY(f.reportsIn());
    const QString first = saved();

    for (const QString& gesture : gestures.split(QStringLiteral("; "))) {
        step(gesture);
        if (QTest::currentTestFailed()) {
            return;
        }
    }
    QVERIFY(f.reportsIn());
    const QString edited = saved();
    const QString state = editor()->ExecuteJavaScriptSyncText(EditorStateQuery).value_or(QString());
    const QString text = f.parsed(edited, QStringLiteral("document.body.textContent"));
    for (const QString& run : typed.split(QLatin1Char('|'))) {
        if (run.startsWith(QLatin1Char('!'))) {
            QVERIFY2(!text.contains(run.mid(1)), qPrintable(run.mid(1) + QStringLiteral(" is still in ") + edited));
        } else {
            QVERIFY2(text.contains(run), qPrintable(run + QStringLiteral(" is not in ") + edited));
        }
    }
    QCOMPARE(f.parsed(edited, QStringLiteral("Array.prototype.map.call(document.body.children, function(e) { "
                                             "return e.localName; }).join(' ')")),
             blocks);
    // The editor's marks of the moment: its classes the page did not have, its records and placeholders.
    QStringList marks;
    static const QRegularExpression markPattern(
        QStringLiteral("__se__[\\w-]*|se-table-selected-cell|se-disabled|data-image-link|contenteditable|"
                       "\\x{200B}|&#8203;|&ZeroWidthSpace;"));
    for (auto found = markPattern.globalMatch(edited); found.hasNext();) {
        const QString mark = found.next().captured();
        if (!first.contains(mark)) {
            marks << mark;
        }
    }
    QVERIFY2(marks.isEmpty(), qPrintable(marks.join(QLatin1Char(' ')) + QStringLiteral(" in ") + edited));
    // No key copies an id: each link to a place in the page still finds one.
    QCOMPARE(f.parsed(edited, QStringLiteral("(function() { var seen = {}; return Array.prototype.filter.call("
                                             "document.querySelectorAll('[id]'), function(e) { var again = "
                                             "seen[e.id]; seen[e.id] = true; return again; }).map(function(e) { "
                                             "return e.id; }).join(' '); })()")),
             QString());
    // The body takes typing still.
    QVERIFY2(state.startsWith(QLatin1String("true ")) && !state.contains(QLatin1String("se-disabled")) &&
                 !state.endsWith(QLatin1String("shift true")),
             qPrintable(state));

    // Undone step by step with the menu's Undo, the body is the one opened, and closing asks nothing.
    for (int i = 0; i < 30 && saved() != first; ++i) {
        QVERIFY(MenuCommandRouter::Dispatch(QStringLiteral("EditUndo"), editor()));
        QVERIFY(f.reportsIn());
    }
    QCOMPARE(saved(), first);
    f.dialogs->asked.clear();
    QVERIFY(!w.CancelClosing(false));
    QVERIFY2(f.dialogs->asked.isEmpty(), qPrintable(f.dialogs->asked.join(QLatin1Char('\n'))));
}

int main(int argc, char* argv[]) {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    PreviewPage::RegisterScheme();
    App app(argc, argv);
    TestWindowMainGestures test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_window_main_gestures.moc"
