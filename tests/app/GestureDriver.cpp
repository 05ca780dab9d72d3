/*
 * Carries out the gesture language the header describes, against the editor's web page and the
 * main window. pointOf asks the page, through synchronous JavaScript, for viewport coordinates of
 * a described place. step splits a gesture into its first word and the rest, turns it into QTest
 * mouse or key events on the view, clipboard set-ups, checks or window commands, and then waits
 * until the page has caught up. openPage and openFile open a page through the Open button with
 * queued dialog answers, and typeDuring types letters from the event loop while a window command
 * runs.
 */
#include "GestureDriver.h"

#include "MainMenuBar.h"
#include "kqButton.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDrag>
#include <QFile>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <functional>

namespace {

// Keeps what the engine hands the desktop when a drag starts in the page. Offscreen, the desktop ends each drag at
// once without a drop, and the drag goes at the next turn of the event loop, holding its data until then.
class DragCatcher : public QObject {
public:
    // Holds a copy of every format of each drag deleted while the catcher lives; empty formats
    // mean no drag has started yet.
    QMimeData dragged;
    // Installed on the application object so that it sees events sent to every object, including
    // the QDrag the engine creates.
    DragCatcher() { qApp->installEventFilter(this); }
    ~DragCatcher() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        // The deferred delete is the last point at which the ended drag still holds its data, so
        // it is copied here; a later drag overwrites formats of the same name.
        if (event->type() == QEvent::DeferredDelete) {
            if (auto* drag = qobject_cast<QDrag*>(object); drag && drag->mimeData()) {
                for (const QString& format : drag->mimeData()->formats()) {
                    dragged.setData(format, drag->mimeData()->data(format));
                }
            }
        }
        // Never consumes the event, so the drag is still deleted as usual.
        return false;
    }
};

} // namespace

// The script checks the forms in a fixed order: code view, button, below, marker of, top of, then
// the before/after/end/last letter forms. "before TEXT in SELECTOR" whose text appears in none of
// the element's text nodes returns null, and an element with no non-blank text gives its centre.
// For "after ab in p" on a text node "xabc", the letter range covers offset 2 ("b") and the point
// is one pixel inside its right edge.
QPoint GestureDriver::pointOf(const QString& place) {
    const QVariantList at =
        editor()
            ->ExecuteJavaScriptSync(
                QStringLiteral("(function(place) { var area = editor.getContext().element.wysiwyg; var r;"
                               " if (place === 'code view') {"
                               "   r = document.querySelector('.CodeMirror').getBoundingClientRect();"
                               "   return [r.left + 60, r.bottom - 12];"
                               " }"
                               " if (place.indexOf('button ') === 0) {"
                               "   var named = place.slice(7).split(' ');"
                               "   r = document.querySelector('button[data-command=\"' + named[0] + '\"]' +"
                               "     (named[1] ? '[data-value=\"' + named[1] + '\"]' : '')).getBoundingClientRect();"
                               "   return [r.left + r.width / 2, r.top + r.height / 2];"
                               " }"
                               " if (place === 'below') {"
                               "   var last = area.lastElementChild.getBoundingClientRect();"
                               "   var whole = area.getBoundingClientRect();"
                               "   return [whole.left + 30, Math.min(last.bottom + 24, whole.bottom - 4)];"
                               " }"
                               " var word = /^(before|after) (.+?) in (.+)$/.exec(place);"
                               " if (place.indexOf('marker of ') === 0) {"
                               "   var marked = area.querySelector(place.slice(10)), words = document.createRange();"
                               "   words.selectNodeContents(marked);"
                               "   var first = words.getClientRects()[0];"
                               "   r = marked.getBoundingClientRect();"
                               "   return [(r.left + first.left) / 2, (first.top + first.bottom) / 2];"
                               " }"
                               " if (place.indexOf('top of ') === 0) {"
                               "   r = area.querySelector(place.slice(7)).getBoundingClientRect();"
                               "   return [r.left + r.width / 2, r.top + 2];"
                               " }"
                               " var named = word ? word[3] : place.replace(/^(end|last letter) of /, '');"
                               " var element = named === 'body' ? area : area.querySelector(named);"
                               " element.scrollIntoView({block: 'nearest'});"
                               " var walker = document.createTreeWalker(element, NodeFilter.SHOW_TEXT), text = null;"
                               " while (walker.nextNode()) {"
                               "   var at = word ? walker.currentNode.data.indexOf(word[2]) : -1;"
                               "   if (at >= 0) {"
                               "     var letter = document.createRange(), after = word[1] === 'after';"
                               "     letter.setStart(walker.currentNode, after ? at + word[2].length - 1 : at);"
                               "     letter.setEnd(walker.currentNode, letter.startOffset + 1);"
                               "     r = letter.getBoundingClientRect();"
                               "     return [after ? r.right - 1 : r.left + 1, r.top + r.height / 2];"
                               "   }"
                               "   if (!word && walker.currentNode.data.trim()) text = walker.currentNode;"
                               " }"
                               " if (word) return null;"
                               " if (!text) { r = element.getBoundingClientRect(); return [r.left + r.width / 2,"
                               "   r.top + r.height / 2]; }"
                               " var range = document.createRange(); range.setStart(text, text.data.length - 1);"
                               " range.setEnd(text, text.data.length); r = range.getBoundingClientRect();"
                               " return [/^last letter/.test(place) ? (r.left + r.right) / 2 : r.right - 1,"
                               "   r.top + r.height / 2]; })('") +
                ZiziruduDesktopControl::EscapeString(place) + QStringLiteral("')"))
            .value_or(QVariant())
            .toList();
    // A null answer, or an empty QVariant when the script gives nothing, is not two numbers and
    // becomes a null QPoint, which every caller rejects.
    if (at.size() != 2) {
        return {};
    }
    // The int conversion truncates, so a page x of 120.75 becomes 120.
    return {int(at[0].toDouble()), int(at[1].toDouble())};
}

void GestureDriver::step(const QString& gesture, int dueMs) {
    // The verb is the first space-separated word and the rest is everything after it; a gesture
    // with no space leaves the rest empty.
    const QString verb = gesture.section(QLatin1Char(' '), 0, 0);
    const QString rest = gesture.section(QLatin1Char(' '), 1);
    QWidget* target = view();
    if (verb == QLatin1String("hover")) {
        const QPoint at = pointOf(rest);
        QVERIFY2(!at.isNull(), qPrintable(rest));
        QTest::mouseMove(target, at);
    } else if (verb == QLatin1String("click")) {
        const QPoint at = pointOf(rest);
        QVERIFY2(!at.isNull(), qPrintable(rest));
        QTest::mouseClick(target, Qt::LeftButton, {}, at);
    } else if (verb == QLatin1String("double-click") || verb == QLatin1String("triple-click")) {
        const QPoint at = pointOf(rest);
        QVERIFY2(!at.isNull(), qPrintable(rest));
        // The second letter of the verb is not needed: a verb starting with 'd' is double-click
        // (two clicks), anything else here is triple-click (three).
        for (int i = verb.startsWith(QLatin1Char('d')) ? 2 : 3; i > 0; --i) {
            QTest::mouseClick(target, Qt::LeftButton, {}, at);
            // The test's clock moves on past the double-click interval after each release; not between these.
            if (i > 1) {
                // Pulling the timestamp back by the interval undoes QTest's step forward, so the
                // next press counts as part of the same multi-click.
                QTest::lastMouseTimestamp -= QTest::mouseDoubleClickInterval;
            }
        }
    } else if (verb == QLatin1String("menu")) {
        // The menu item acts on whatever has the focus, so the body's view must hold it first.
        QVERIFY(QApplication::focusWidget() == target);
        QAction* item = MainMenuBar::instance()->item(rest);
        QVERIFY2(item, qPrintable(rest));
        item->trigger();
    } else if (verb == QLatin1String("Alt+E")) {
        // The keys go to the window handle, so the menu bar's Alt shortcut is handled as for keys
        // coming from the system.
        QWindow* window = f.window->windowHandle();
        QTest::keyClick(window, Qt::Key_E, Qt::AltModifier);
        QTRY_VERIFY(QApplication::activePopupWidget());
        // The letter's code is used as the key, which matches Qt's key codes for capital letters,
        // so "T" picks the item underlined T.
        QTest::keyClick(window, Qt::Key(rest.at(0).unicode()));
        QTRY_VERIFY(!QApplication::activePopupWidget());
    } else if (verb == QLatin1String("key")) {
        static const QList<QPair<QString, QPair<Qt::Key, Qt::KeyboardModifiers>>> keys = {
            {QStringLiteral("Down"), {Qt::Key_Down, {}}},
            {QStringLiteral("End"), {Qt::Key_End, {}}},
            {QStringLiteral("Home"), {Qt::Key_Home, {}}},
            {QStringLiteral("Up"), {Qt::Key_Up, {}}},
            {QStringLiteral("Enter"), {Qt::Key_Return, {}}},
            {QStringLiteral("Backspace"), {Qt::Key_Backspace, {}}},
            {QStringLiteral("Delete"), {Qt::Key_Delete, {}}},
            {QStringLiteral("Left"), {Qt::Key_Left, {}}},
            {QStringLiteral("Right"), {Qt::Key_Right, {}}},
            {QStringLiteral("Escape"), {Qt::Key_Escape, {}}},
            {QStringLiteral("Shift+Down"), {Qt::Key_Down, Qt::ShiftModifier}},
            {QStringLiteral("Shift+Home"), {Qt::Key_Home, Qt::ShiftModifier}},
            {QStringLiteral("Shift+End"), {Qt::Key_End, Qt::ShiftModifier}},
            {QStringLiteral("Shift+Left"), {Qt::Key_Left, Qt::ShiftModifier}},
            {QStringLiteral("Shift+Right"), {Qt::Key_Right, Qt::ShiftModifier}},
            {QStringLiteral("Shift+Up"), {Qt::Key_Up, Qt::ShiftModifier}},
            {QStringLiteral("Ctrl+End"), {Qt::Key_End, Qt::ControlModifier}},
            {QStringLiteral("Ctrl+Z"), {Qt::Key_Z, Qt::ControlModifier}},
            {QStringLiteral("Ctrl+Y"), {Qt::Key_Y, Qt::ControlModifier}},
            {QStringLiteral("Ctrl+V"), {Qt::Key_V, Qt::ControlModifier}},
            {QStringLiteral("Ctrl+C"), {Qt::Key_C, Qt::ControlModifier}},
            {QStringLiteral("Ctrl+X"), {Qt::Key_X, Qt::ControlModifier}},
            {QStringLiteral("Ctrl+A"), {Qt::Key_A, Qt::ControlModifier}},
            {QStringLiteral("Ctrl+B"), {Qt::Key_B, Qt::ControlModifier}},
            {QStringLiteral("Ctrl+I"), {Qt::Key_I, Qt::ControlModifier}},
            {QStringLiteral("Ctrl+U"), {Qt::Key_U, Qt::ControlModifier}},
            {QStringLiteral("Tab"), {Qt::Key_Tab, {}}},
            {QStringLiteral("Shift"), {Qt::Key_Shift, {}}},
        };
        // A linear search by exact name; a name with other modifier spellings, such as
        // "shift+end", is not found and fails the test.
        const auto key = std::find_if(keys.begin(), keys.end(), [&](const auto& named) { return named.first == rest; });
        QVERIFY2(key != keys.end(), qPrintable(QStringLiteral("unknown key: ") + rest));
        // For the "Shift" entry the click presses and releases Shift with nothing else.
        QTest::keyClick(target, key->second.first, key->second.second);
    } else if (verb == QLatin1String("type")) {
        for (const QChar letter : rest) {
            if (letter.isUpper()) {
                QTest::keyPress(target, Qt::Key_Shift);
                // Capitals get an explicit Shift press and release around a shifted click, so the
                // page sees Shift held down as it would from a person.
                QTest::keyClick(target, letter.toLatin1(), Qt::ShiftModifier);
                QTest::keyRelease(target, Qt::Key_Shift);
            } else {
                QTest::keyClick(target, letter.toLatin1());
            }
        }
    } else if (gesture.startsWith(QLatin1String("drag selection "))) {
        // mid(10) drops "selection " from the rest, leaving "PLACE to PLACE".
        const QPoint start = pointOf(rest.mid(10).section(QStringLiteral(" to "), 0, 0));
        const QPoint end = pointOf(rest.section(QStringLiteral(" to "), 1));
        QVERIFY(!start.isNull() && !end.isNull());
        DragCatcher caught;
        QTest::mousePress(target, Qt::LeftButton, {}, start);
        // The mouse moves in eighths of the way and stops early once the engine has started a
        // drag; after each move the page is given time to see it.
        for (int i = 1; i <= 8 && caught.dragged.formats().isEmpty(); ++i) {
            QTest::mouseMove(target, start + (end - start) * i / 8);
            QVERIFY(WebTest::pageCaughtUp(editor()));
        }
        // Offscreen, the drag has already ended with no drop, so the captured data is replayed to
        // the page as a drop at the end point.
        QTest::mouseRelease(target, Qt::LeftButton, {}, end);
        QVERIFY2(!caught.dragged.formats().isEmpty(), "no drag started");
        WebTest::drag(editor(), caught.dragged, WebTest::DragEnd::Drop, end);
    } else if (verb == QLatin1String("drag")) {
        const QString from = rest.section(QStringLiteral(" to "), 0, 0);
        QString to = rest.section(QStringLiteral(" to "), 1);
        const bool outside = to.endsWith(QLatin1String(" outside"));
        // Eight is the length of " outside".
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
            // The release lands at (2, 2) in the title field's own coordinates, outside the view
            // that had the press.
            QTest::mouseRelease(f.window->TextField_Title, Qt::LeftButton, {}, QPoint(2, 2));
        } else {
            QTest::mouseRelease(target, Qt::LeftButton, {}, end);
        }
    } else if (gesture == QLatin1String("shift out")) {
        QTest::keyPress(target, Qt::Key_Shift);
        QVERIFY(WebTest::pageCaughtUp(editor()));
        // Focus moves first, so the Shift release arrives at the title field and not at the body.
        f.window->TextField_Title->setFocus(Qt::MouseFocusReason);
        QTest::keyRelease(f.window->TextField_Title, Qt::Key_Shift);
    } else if (gesture == QLatin1String("code view and back")) {
        for (const auto view : {ZiziruduEditor::Views::Code, ZiziruduEditor::Views::Visual}) {
            editor()->setView(view);
            // The Open button is enabled only while the visual view is shown, so its state tells
            // when each switch has taken effect.
            QVERIFY(WebTest::waitUntil(
                [&] { return f.window->kqButton_Open->isEnabled() == (view == ZiziruduEditor::Views::Visual); }));
        }
    } else if (gesture.startsWith(QLatin1String("code view button"))) {
        // Without " typing " the text is empty and only the view change is awaited.
        const QString text = gesture.section(QStringLiteral(" typing "), 1);
        const ZiziruduEditor::Views before = editor()->View();
        const QPoint at = pointOf(QStringLiteral("button codeView"));
        QVERIFY(!at.isNull());
        QTest::mouseClick(target, Qt::LeftButton, {}, at);
        qsizetype next = 0;
        // A large body leaves the code view through the host's clean-up, which takes seconds.
        QVERIFY(WebTest::waitUntil(
            [&] {
                // One letter is typed each time the wait polls; the wait ends only once all
                // letters are typed and the view differs from the one before the click.
                if (next < text.size()) {
                    QTest::keyClick(f.window->windowHandle(), text.at(next++).toLatin1());
                }
                return next == text.size() && editor()->View() != before;
            },
            60000));
    } else if (gesture.startsWith(QLatin1String("code view holds ")) ||
               gesture.startsWith(QLatin1String("code view lacks "))) {
        const QString shown =
            editor()
                ->ExecuteJavaScriptSyncText(QStringLiteral("editor.core.options.codeMirrorEditor.getValue()"))
                .value_or(QString());
        const bool holds = gesture.startsWith(QLatin1String("code view holds "));
        // Both prefixes are 16 characters long. An empty code view fails both checks, so "lacks"
        // cannot pass on a code view that shows nothing.
        QVERIFY2(!shown.isEmpty() && shown.contains(gesture.mid(16)) == holds, qPrintable(shown));
    } else if (gesture.startsWith(QLatin1String("clipboard lacks "))) {
        const QString html = QGuiApplication::clipboard()->mimeData()->html();
        // "clipboard lacks " is 16 characters; only the clipboard's HTML is searched, not its
        // plain text.
        QVERIFY2(!html.contains(gesture.mid(16)), qPrintable(html));
    } else if (gesture.startsWith(QLatin1String("clipboard text "))) {
        const QString expected = gesture.mid(15);
        // The clipboard can be filled after the gesture, so its text is polled until it matches.
        QVERIFY2(WebTest::waitUntil([&] { return QGuiApplication::clipboard()->text() == expected; }),
                 qPrintable(QGuiApplication::clipboard()->text()));
    } else if (gesture.startsWith(QLatin1String("clip text "))) {
        // The clipboard takes ownership of the mime data passed to setMimeData. "clip text " is 10
        // characters.
        auto* data = new QMimeData;
        data->setText(gesture.mid(10));
        QGuiApplication::clipboard()->setMimeData(data);
    } else if (verb == QLatin1String("clip")) {
        auto* data = new QMimeData;
        // Both HTML and plain text are set, so a paste that reads either form gets the same
        // string.
        data->setHtml(rest);
        data->setText(rest);
        QGuiApplication::clipboard()->setMimeData(data);
    } else if (verb == QLatin1String("save") || verb == QLatin1String("open")) {
        // Without " typing " the text is empty and the command runs with no keys typed.
        typeDuring(gesture.section(QStringLiteral(" typing "), 0, 0), gesture.section(QStringLiteral(" typing "), 1));
    } else if (verb == QLatin1String("drop")) {
        QMimeData data;
        data.setHtml(rest);
        data.setText(rest);
        // With no point given, the drop goes wherever WebTest::drag chooses by default.
        WebTest::drag(editor(), data, WebTest::DragEnd::Drop);
    } else {
        // An unknown gesture fails at once, before any wait for the page.
        QFAIL(qPrintable(QStringLiteral("unknown gesture: ") + gesture));
    }
    // The page has taken the gesture and the library's timers it set have run (it files an edit from one).
    QVERIFY(WebTest::pageCaughtUp(editor(), dueMs));
}

QString GestureDriver::saved() {
    // When the window gives no page, the text "no answer" stands in so that comparisons fail
    // visibly.
    return f.window->BuildHTMLFromPages().value_or(QStringLiteral("no answer"));
}

void GestureDriver::openPage(const QString& body, int dueMs) {
    // Always the same page.html, which "open from file" and "open from clipboard" in typeDuring
    // open again.
    const QString path = dir.filePath(QStringLiteral("page.html"));
    QVERIFY(WebTest::writeFile(path, (QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n"
                                                     "<title>Gestures</title>\n</head>\n<body>\n") +
                                      body + QStringLiteral("\n</body>\n</html>\n"))
                                         .toUtf8()));
    openFile(path, dueMs);
}

void GestureDriver::openFile(const QString& path, int dueMs) {
    // The Open button asks for a menu choice and then a file; both answers are queued before it
    // runs.
    f.dialogs->menuChoices = {QStringLiteral("From File")};
    f.dialogs->openFiles = {path};
    // The call runs the button's action at once in this thread, so LastFile can be checked right
    // after.
    QMetaObject::invokeMethod(f.window->kqButton_Open, "Action");
    QCOMPARE(f.window->LastFile, path);
    // Waits for both editors' reports, the body's timers given dueMs.
    QVERIFY(f.reportsIn(dueMs));
}

void GestureDriver::typeDuring(const QString& command, const QString& text) {
    Window_Main& w = *f.window;
    const QString page = dir.filePath(QStringLiteral("page.html"));
    // The clipboard is loaded with page.html's text before the command runs, so opening from the
    // clipboard reads the same page.
    if (command == QLatin1String("open from clipboard")) {
        QFile file(page);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QGuiApplication::clipboard()->setText(QString::fromUtf8(file.readAll()));
    }
    // Both file queues are filled whichever command runs; answers that are not taken stay queued.
    f.dialogs->openFiles = {page};
    f.dialogs->saveFiles = {dir.filePath(QStringLiteral("typed.html"))};
    // The menu choice is the command without its first word: "save to clipboard" picks "to
    // clipboard".
    f.dialogs->menuChoices = {command.section(QLatin1Char(' '), 1)};
    qsizetype next = 0;
    // Each call types one letter and schedules itself again, so letters arrive one per turn of
    // whatever event loop is running, including any loop the command starts.
    std::function<void()> typeNext = [&] {
        if (next < text.size()) {
            QTest::keyClick(w.windowHandle(), text.at(next++).toLatin1());
            QTimer::singleShot(0, &w, typeNext);
        }
    };
    // The first letter waits for the first turn of the event loop, which comes only once the
    // command, called next, runs one.
    QTimer::singleShot(0, &w, typeNext);
    QMetaObject::invokeMethod(command.startsWith(QLatin1String("save")) ? w.kqButton_Save : w.kqButton_Open, "Action");
    // An emptied queue shows that the menu was shown and its choice taken.
    QVERIFY(f.dialogs->menuChoices.empty());
    // The captured locals stay alive until every scheduled letter has been typed.
    QVERIFY(WebTest::waitUntil([&] { return next == text.size(); }));
}
