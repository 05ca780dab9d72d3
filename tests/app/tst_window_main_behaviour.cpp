// What a new user meets in the main window: the caret in the body at start, style sheet loads and opened bodies that
// Undo does not take back, the Edit menu in the body, tool tips in the platform's key names, page files saved with
// their extension, and printed text that stays text, or a file it could not be written to named with the reason.
#include "App.h"
#include "FileDialogAnswer.h"
#include "FileIdentity.h"
#include "FileSizeLimit.h"
#include "MainMenuBar.h"
#include "MenuCommandRouter.h"
#include "OnADisplay.h"
#include "PageText.h"
#include "PipeReleaser.h"
#include "PreviewPage.h"
#include "WindowFixture.h"
#include "ZiziruduEditorHistory.h"
#include "kqButton.h"
#include "kqToggle.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWebEngineView>
#include <QtEndian>

#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>

#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// The contents of a PDF's streams, inflated where they are compressed.
QList<QByteArray> pdfStreams(const QByteArray& pdf) {
    QList<QByteArray> streams;
    qsizetype at = 0;
    while ((at = pdf.indexOf("stream", at)) >= 0) {
        if (at >= 3 && pdf.mid(at - 3, 3) == "end") {
            at += 6;
            continue;
        }
        qsizetype start = at + 6;
        if (pdf.mid(start, 1) == "\r") {
            ++start;
        }
        if (pdf.mid(start, 1) == "\n") {
            ++start;
        }
        const qsizetype end = pdf.indexOf("endstream", start);
        if (end < 0) {
            break;
        }
        QByteArray data = pdf.mid(start, end - start);
        const qsizetype dictionary = pdf.lastIndexOf("obj", at);
        if (pdf.mid(dictionary, at - dictionary).contains("/FlateDecode")) {
            // qUncompress wants the expected size first; it grows its buffer when the guess is short.
            QByteArray sized(4, '\0');
            qToBigEndian<quint32>(quint32(data.size() * 4), sized.data());
            data = qUncompress(sized + data);
        }
        streams << data;
        at = end + 9;
    }
    return streams;
}

} // namespace

class TestWindowMainBehaviour : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void theCaretIsInTheBodyAfterStart();
    void aFreshPageClosesWithoutAsking();
    void styleSheetLoadsAreNoStepsToUndo();
    void resetCSSCanBeUndone();
    void aRefusalNoticeGoesWithTheBodyItWasAbout_data();
    void aRefusalNoticeGoesWithTheBodyItWasAbout();
    void openingFromTheClipboardTakesTextElseHTML_data();
    void openingFromTheClipboardTakesTextElseHTML();
    void undoStopsAtTheOpenedBody_data();
    void undoStopsAtTheOpenedBody();
    void editUndoAndRedoReachTheBody_data();
    void editUndoAndRedoReachTheBody();
    void undoRightAfterTypingTakesBackThatTyping_data();
    void undoRightAfterTypingTakesBackThatTyping();
    void theKeysRedoInTheTitle_data();
    void theKeysRedoInTheTitle();
    void editCommandsReachTheBody_data();
    void editCommandsReachTheBody();
    void theEditMenuFromTheKeysKeepsTheSelection_data();
    void theEditMenuFromTheKeysKeepsTheSelection();
    void toolTipsNameTheKeysAsTheMenusDo();
    void aNameWithoutExtensionIsSavedAsHtml_data();
    void aNameWithoutExtensionIsSavedAsHtml();
    void printingToAFileKeepsTheText();
    void printWaitsForEachPreview();
    void printingToAFileThatCannotBeWrittenSaysWhy_data();
    void printingToAFileThatCannotBeWrittenSaysWhy();
    void printingOverAFileKeepsWhoMayUseIt_data();
    void printingOverAFileKeepsWhoMayUseIt();
    void thePrintDialogRefusesANamedPipe_data();
    void thePrintDialogRefusesANamedPipe();
    void thePrintDialogChecksTheFileWithoutOpeningIt_data();
    void thePrintDialogChecksTheFileWithoutOpeningIt();
    void printingThroughADanglingLinkKeepsTheLink();

private:
    QTemporaryDir dir;

    // The keyboard focus in the body's editing area, as a click there puts it.
    static bool focusTheBody(Window_Main& w) {
        ZiziruduEditor* body = w.ZiziruduEditor1;
        w.activateWindow();
        body->SetFocus();
        body->ExecuteJavaScript(QStringLiteral("editor.core.nativeFocus();"));
        return WebTest::waitUntil([&] {
            const QWidget* focused = QApplication::focusWidget();
            return focused && body->isAncestorOf(focused) &&
                   body->ExecuteJavaScriptSyncText(QStringLiteral("String(document.hasFocus())")) ==
                       QStringLiteral("true");
        });
    }
    // Opens the page through the Open button, from a file or the clipboard, giving up the page before unsaved.
    void openPage(WindowFixture& f, bool fromFile, const QString& page) {
        f.dialogs->saveAnswers = {DocumentDialogs::SaveAnswer::DontSave};
        if (fromFile) {
            const QString path = dir.filePath(QStringLiteral("opened.html"));
            QVERIFY(WebTest::writeFile(path, page.toUtf8()));
            f.dialogs->menuChoices = {QStringLiteral("From File")};
            f.dialogs->openFiles = {path};
        } else {
            QGuiApplication::clipboard()->setText(page);
            f.dialogs->menuChoices = {QStringLiteral("From Clipboard")};
        }
        QMetaObject::invokeMethod(f.window->kqButton_Open, "Action");
    }
    // The body editor's notice, while it shows.
    static QString shownNotice(ZiziruduEditor* body) {
        return body
            ->ExecuteJavaScriptSyncText(QStringLiteral("(function() {var n = document.querySelector('.se-notice');"
                                                       "return n && n.offsetParent ? n.textContent : '';})()"))
            .value_or(QStringLiteral("no answer"));
    }
    static QString codeViewText(ZiziruduEditor* body) {
        return body->ExecuteJavaScriptSyncText(QStringLiteral("editor.core.options.codeMirrorEditor.getValue();"))
            .value_or(QString());
    }
};

void TestWindowMainBehaviour::initTestCase() {
    QVERIFY(dir.isValid());
}

void TestWindowMainBehaviour::theCaretIsInTheBodyAfterStart() {
    WindowFixture f;
    QVERIFY(f.open());
    ZiziruduEditor* body = f.window->ZiziruduEditor1;
    QTRY_VERIFY(QApplication::focusWidget() && body->isAncestorOf(QApplication::focusWidget()));
    QTRY_COMPARE(body->ExecuteJavaScriptSyncText(QStringLiteral(
                     "String(document.hasFocus() && document.activeElement === editor.getContext().element.wysiwyg)")),
                 QStringLiteral("true"));
    // What the user types goes into the body without a click first.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("typed at once"));
    QTRY_VERIFY(body->HTML().contains(QStringLiteral("typed at once")));
}

void TestWindowMainBehaviour::aFreshPageClosesWithoutAsking() {
    // The starting body, and the reports the editor makes while it sets itself up, are no edits.
    WindowFixture f;
    QVERIFY(f.open());
    QVERIFY(!f.window->htmlChanged());
    QVERIFY(!f.window->CancelClosing(false));
    QVERIFY2(f.dialogs->asked.isEmpty(), qPrintable(f.dialogs->asked.join('\n')));
}

void TestWindowMainBehaviour::styleSheetLoadsAreNoStepsToUndo() {
    WindowFixture f;
    QVERIFY(f.open());
    Window_Main& w = *f.window;
    ZiziruduSyntaxEditor* css = w.ZiziruduSyntaxEditor_CSS;
    const auto undoBothWays = [&] {
        // The Undo button, and the editor's own undo as its keyboard shortcut runs it.
        QMetaObject::invokeMethod(w.kqButton_Undo, "Action");
        css->ExecuteJavaScript(QStringLiteral("window.editor.undo();"));
        // A step Ace had not yet filed would be filed by now, and undone by the next undo.
        QVERIFY(WindowFixture::styleSheetStepsFiled(css));
    };

    // Right after start the default style sheet is where undoing stops.
    QVERIFY(!css->CanUndo());
    undoBothWays();
    QCOMPARE(css->Text(), Window_Main::DefaultPageCSS());

    // So is the style sheet of an opened page.
    const QString opened = QStringLiteral("p { color: #224466; }");
    QGuiApplication::clipboard()->setText(QStringLiteral("<style>") + opened + QStringLiteral("</style><p>x</p>"));
    f.dialogs->menuChoices = {QStringLiteral("From Clipboard")};
    f.dialogs->saveAnswers = {DocumentDialogs::SaveAnswer::DontSave};
    QMetaObject::invokeMethod(w.kqButton_Open, "Action");
    QTRY_COMPARE(css->Text(), opened);
    // Ace files a change as a step to undo from a timer: had the load been left to it, it would be filed now.
    QVERIFY(WindowFixture::styleSheetStepsFiled(css));
    QVERIFY(!css->CanUndo());
    undoBothWays();
    QCOMPARE(css->Text(), opened);
}

void TestWindowMainBehaviour::resetCSSCanBeUndone() {
    WindowFixture f;
    QVERIFY(f.open());
    Window_Main& w = *f.window;
    ZiziruduSyntaxEditor* css = w.ZiziruduSyntaxEditor_CSS;
    css->ExecuteJavaScript(QStringLiteral("window.editor.navigateFileEnd(); window.editor.insert('/* mine */');"));
    QTRY_VERIFY(css->Text().endsWith(QStringLiteral("/* mine */")));
    QMetaObject::invokeMethod(w.kqButton_ResetCSS, "Action");
    QTRY_COMPARE(css->Text(), Window_Main::DefaultPageCSS());
    QTRY_VERIFY(css->CanUndo());
    QMetaObject::invokeMethod(w.kqButton_Undo, "Action");
    QTRY_VERIFY(css->Text().endsWith(QStringLiteral("/* mine */")));
}

void TestWindowMainBehaviour::aRefusalNoticeGoesWithTheBodyItWasAbout_data() {
    QTest::addColumn<QString>("next");
    QTest::newRow("opening another page") << "open";
    QTest::newRow("clearing") << "clear";
}

void TestWindowMainBehaviour::aRefusalNoticeGoesWithTheBodyItWasAbout() {
    QFETCH(QString, next);
    WindowFixture f;
    QVERIFY(f.open());
    Window_Main& w = *f.window;
    ZiziruduEditor* body = w.ZiziruduEditor1;
    QTRY_VERIFY(body->HTML().contains(QStringLiteral("Untitled")));
    // The picture dialog refuses a local file's address, which the editor could not show, with a notice.
    QCOMPARE(body->ExecuteJavaScriptSyncText(QStringLiteral(
                 "(function() {var button = document.querySelector('.se-toolbar button[data-command=\"image\"]');"
                 "if (!button) return 'no button'; button.click(); var input = Array.prototype.slice.call("
                 "document.querySelectorAll('._se_image_url')).filter(function(i) {return i.offsetParent;})[0];"
                 "if (!input) return 'no field'; input.value = 'file:///tmp/a.png';"
                 "input.dispatchEvent(new Event('input'));"
                 "input.closest('form').querySelector('button[type=submit]').click(); return 'submitted';})()")),
             QStringLiteral("submitted"));
    QTRY_VERIFY(!shownNotice(body).isEmpty());
    QVERIFY(shownNotice(body) != QStringLiteral("no answer"));

    if (next == QLatin1String("open")) {
        openPage(f, false, QStringLiteral("<p>the next page</p>"));
        QTRY_VERIFY(body->HTML().contains(QStringLiteral("the next page")));
    } else {
        f.dialogs->saveAnswers = {DocumentDialogs::SaveAnswer::DontSave};
        QMetaObject::invokeMethod(w.kqButton_Clear, "Action");
        QTRY_VERIFY(!body->HTML().contains(QStringLiteral("Untitled")));
    }
    // The new body is in, so what came before it in the page has run.
    QCOMPARE(shownNotice(body), QString());
}

void TestWindowMainBehaviour::openingFromTheClipboardTakesTextElseHTML_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("html");
    QTest::addColumn<bool>("picture");
    // The body's text once opened; none when nothing is opened.
    QTest::addColumn<QString>("opened");
    QTest::newRow("HTML alone") << QString() << "<p>copied as <b>HTML</b> alone</p>" << false << "HTML</strong> alone";
    QTest::newRow("text and HTML: the text") << "<p>the text</p>"
                                             << "<p>the HTML</p>" << false << "the text";
    QTest::newRow("text alone") << "<p>only text</p>" << QString() << false << "only text";
    QTest::newRow("a picture alone: no page") << QString() << QString() << true << QString();
    QTest::newRow("nothing: no page") << QString() << QString() << false << QString();
}

void TestWindowMainBehaviour::openingFromTheClipboardTakesTextElseHTML() {
    QFETCH(QString, text);
    QFETCH(QString, html);
    QFETCH(bool, picture);
    QFETCH(QString, opened);
    WindowFixture f;
    QVERIFY(f.open());
    Window_Main& w = *f.window;
    ZiziruduEditor* body = w.ZiziruduEditor1;
    QTRY_VERIFY(body->HTML().contains(QStringLiteral("Untitled")));
    auto* data = new QMimeData;
    if (!text.isNull()) {
        data->setText(text);
    }
    if (!html.isNull()) {
        data->setHtml(html);
    }
    if (picture) {
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::blue);
        data->setImageData(image);
    }
    QGuiApplication::clipboard()->setMimeData(data);
    f.dialogs->menuChoices = {QStringLiteral("From Clipboard")};
    QMetaObject::invokeMethod(w.kqButton_Open, "Action");
    if (opened.isNull()) {
        QCOMPARE(f.dialogs->asked, QStringList{QStringLiteral("message: The clipboard holds no page to open.")});
        QVERIFY(body->HTML().contains(QStringLiteral("Untitled")));
        return;
    }
    QVERIFY2(f.dialogs->asked.isEmpty(), qPrintable(f.dialogs->asked.join(QLatin1Char('\n'))));
    QTRY_VERIFY2(body->HTML().contains(opened), qPrintable(body->HTML()));
    QVERIFY(!body->HTML().contains(QStringLiteral("Untitled")));
}

void TestWindowMainBehaviour::undoStopsAtTheOpenedBody_data() {
    QTest::addColumn<QString>("next");
    QTest::addColumn<QString>("undo");
    for (const char* undo : {"Ctrl+Z", "the toolbar's undo", "Edit > Undo"}) {
        QTest::addRow("opened from a file, %s", undo) << "file" << undo;
    }
    QTest::newRow("opened from the clipboard, Ctrl+Z") << "clipboard"
                                                       << "Ctrl+Z";
    // Clear is a step like an edit: undoing it brings the body back.
    QTest::newRow("cleared, Ctrl+Z") << "clear"
                                     << "Ctrl+Z";
}

void TestWindowMainBehaviour::undoStopsAtTheOpenedBody() {
    QFETCH(QString, next);
    QFETCH(QString, undo);
    WindowFixture f;
    QVERIFY(f.open());
    Window_Main& w = *f.window;
    ZiziruduEditor* body = w.ZiziruduEditor1;
    openPage(f, next == QLatin1String("file"),
             QStringLiteral("<html><head><title>First</title><style>p { color: red; }</style></head>"
                            "<body><p>first page</p></body></html>"));
    QTRY_VERIFY(body->HTML().contains(QStringLiteral("first page")));
    QVERIFY(focusTheBody(w));
    WindowFixture::typeIntoBody(body, QStringLiteral(" typed there"));
    QTRY_VERIFY(body->HTML().contains(QStringLiteral("typed there")));
    // The library files typing as a step to undo a moment (400 ms) after it.
    QTRY_VERIFY(body->History()->CanUndo());

    if (next == QLatin1String("clear")) {
        f.dialogs->saveAnswers = {DocumentDialogs::SaveAnswer::DontSave};
        QMetaObject::invokeMethod(w.kqButton_Clear, "Action");
        QTRY_VERIFY(!body->HTML().contains(QStringLiteral("first page")));
    } else {
        openPage(f, next == QLatin1String("file"),
                 QStringLiteral("<html><head><title>Second</title><style>p { color: blue; }</style></head>"
                                "<body><p>second page</p></body></html>"));
        QTRY_VERIFY(body->HTML().contains(QStringLiteral("second page")));
        QCOMPARE(w.TextField_Title->text(), QStringLiteral("Second"));
    }
    // A step the library would file from its delay timer after the new body came is filed by now.
    QVERIFY(WebTest::pageCaughtUp(body, WindowFixture::BodyReportDueMs));
    const QString shown = body->HTML();

    QVERIFY(focusTheBody(w));
    if (undo == QLatin1String("Ctrl+Z")) {
        // Keys reach the page by another road than scripts: the key's release is seen once its press was handled.
        QVERIFY(body->ExecuteJavaScriptSync(QStringLiteral(
            "window.keysReleased = 0; window.addEventListener('keyup', function() { ++window.keysReleased; }, true);"
            "true;")));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
        QTRY_VERIFY(body->ExecuteJavaScriptSync(QStringLiteral("window.keysReleased")).value_or(0).toInt() > 0);
    } else if (undo == QLatin1String("Edit > Undo")) {
        MainMenuBar::instance()->item(QStringLiteral("EditUndo"))->trigger();
    } else {
        body->ExecuteJavaScript(QStringLiteral("editor.getContext().tool.undo.click();"));
    }
    if (next == QLatin1String("clear")) {
        QTRY_VERIFY(body->HTML().contains(QStringLiteral("first page typed there")));
        return;
    }
    QCOMPARE(body->HTML(), shown);
    QVERIFY(!body->History()->CanUndo());
    // Saved now, the page is the second one whole.
    const std::optional<QString> page = w.BuildHTMLFromPages();
    QVERIFY(page);
    QVERIFY2(page->contains(QStringLiteral("second page")) && !page->contains(QStringLiteral("first page")),
             qPrintable(*page));
}

void TestWindowMainBehaviour::editUndoAndRedoReachTheBody_data() {
    QTest::addColumn<bool>("codeView");
    QTest::newRow("visual view") << false;
    QTest::newRow("code view") << true;
}

void TestWindowMainBehaviour::editUndoAndRedoReachTheBody() {
    QFETCH(bool, codeView);
    WindowFixture f;
    QVERIFY(f.open());
    Window_Main& w = *f.window;
    ZiziruduEditor* body = w.ZiziruduEditor1;
    const QString typed = QStringLiteral("typed then undone");
    const auto shows = [&](const QString& text) {
        return (codeView ? codeViewText(body) : body->HTML()).contains(text);
    };
    QVERIFY(focusTheBody(w));
    if (codeView) {
        body->setView(ZiziruduEditor::Views::Code);
        QTRY_VERIFY(!w.kqButton_Open->isEnabled());
        // As the code view takes typed keys: text at the caret, marked as input.
        body->ExecuteJavaScript(QStringLiteral("editor.core.options.codeMirrorEditor.replaceRange('") + typed +
                                QStringLiteral("', {line: 0, ch: 4}, null, '+input');"));
    } else {
        WindowFixture::typeIntoBody(body, typed);
    }
    QTRY_VERIFY(shows(typed));
    // Filed as a step to undo: the code view files it at once, the editing area a moment (400 ms) after.
    if (!codeView) {
        QTRY_VERIFY(body->History()->CanUndo());
    }

    MainMenuBar::instance()->item(QStringLiteral("EditUndo"))->trigger();
    QTRY_VERIFY(!shows(typed));
    QVERIFY(shows(QStringLiteral("Untitled")));
    // No menu item sends Redo; the command goes to the focused editor as the style sheet's does.
    QVERIFY(MenuCommandRouter::Dispatch(QStringLiteral("EditRedo")));
    QTRY_VERIFY(shows(typed));
}

void TestWindowMainBehaviour::undoRightAfterTypingTakesBackThatTyping_data() {
    QTest::addColumn<QString>("part");
    QTest::addColumn<QString>("command");
    for (const char* part : {"body", "style sheet"}) {
        for (const char* command : {"Ctrl+Z", "Edit > Undo", "Edit > Redo"}) {
            QTest::addRow("%s, %s", part, command) << QString::fromLatin1(part) << QString::fromLatin1(command);
        }
    }
}

// Words typed, a pause, then more words and the command in the same turn of the event loop: the page takes the keys
// and the command in one go, as it does when it is busy. Undo takes back the words typed last, no more and no less,
// and Redo gives them back; Redo after an Undo and new words has nothing to redo.
void TestWindowMainBehaviour::undoRightAfterTypingTakesBackThatTyping() {
    QFETCH(QString, part);
    QFETCH(QString, command);
    WindowFixture f;
    QVERIFY(f.open());
    Window_Main& w = *f.window;
    const bool inBody = part == QLatin1String("body");
    ZiziruduDesktopControl* control = w.ZiziruduEditor1;
    if (inBody) {
        QVERIFY(focusTheBody(w));
    } else {
        w.kqToggle1->setValue(true);
        control = w.ZiziruduSyntaxEditor_CSS;
        w.activateWindow();
        control->setFocus();
        QVERIFY(WebTest::waitUntil([&] {
            return control->focusProxy() && control->focusProxy()->hasFocus() &&
                   control->ExecuteJavaScriptSyncText(QStringLiteral(
                       "window.editor.focus(); String(document.hasFocus() && window.editor.isFocused())")) ==
                       QStringLiteral("true");
        }));
    }
    QWidget* keys = control->focusProxy();
    const auto shown = [&] { return inBody ? w.ZiziruduEditor1->HTML() : w.ZiziruduSyntaxEditor_CSS->Text(); };
    // Each editor files typing as a step from a timer of its own: what it had due is filed once the page is past it.
    const auto filed = [&] {
        return inBody
                   ? WebTest::pageCaughtUp(w.ZiziruduEditor1, WindowFixture::BodyReportDueMs)
                   : WindowFixture::styleSheetStepsFiled(w.ZiziruduSyntaxEditor_CSS) && WebTest::pageCaughtUp(control);
    };
    const auto undo = [&] { MainMenuBar::instance()->item(QStringLiteral("EditUndo"))->trigger(); };
    const auto redo = [] { return MenuCommandRouter::Dispatch(QStringLiteral("EditRedo")); };
    const auto becomes = [&](const QString& text) { return WebTest::waitUntil([&] { return shown() == text; }); };

    QTest::keyClick(keys, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(keys, QStringLiteral("first"));
    QVERIFY(WebTest::waitUntil([&] { return shown().contains(QStringLiteral("first")); }));
    QVERIFY(filed());
    const QString first = shown();
    // End moves the caret, where it already is: the words after it are a step of their own.
    QTest::keyClick(keys, Qt::Key_End);
    if (command == QLatin1String("Edit > Redo")) {
        undo();
        QVERIFY(WebTest::waitUntil([&] { return !shown().contains(QStringLiteral("first")); }));
        QVERIFY(filed());
        QTest::keyClicks(keys, QStringLiteral("second"));
        QVERIFY(redo());
        QVERIFY(WebTest::waitUntil([&] { return shown().contains(QStringLiteral("second")); }));
        QVERIFY(filed());
        const QString after = shown();
        QVERIFY2(!after.contains(QStringLiteral("first")), qPrintable(after));
        return;
    }
    QTest::keyClicks(keys, QStringLiteral("second"));
    if (command == QLatin1String("Ctrl+Z")) {
        QTest::keyClick(keys, Qt::Key_Z, Qt::ControlModifier);
    } else {
        undo();
    }
    QVERIFY2(becomes(first), qPrintable(shown()));
    QVERIFY(filed());
    QCOMPARE(shown(), first);
    QVERIFY(redo());
    QVERIFY2(WebTest::waitUntil([&] { return shown().contains(QStringLiteral("firstsecond")); }), qPrintable(shown()));
}

void TestWindowMainBehaviour::theKeysRedoInTheTitle_data() {
    QTest::addColumn<QKeyCombination>("redo");
    QTest::newRow("Ctrl+Y") << QKeyCombination(Qt::ControlModifier, Qt::Key_Y);
    QTest::newRow("Ctrl+Shift+Z") << QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z);
}

// The title field redoes with the keys every editor of the window redoes with, once a key: the window's one line
// field. The keys are the X11 platform's, where the platform's own redo is Ctrl+Shift+Z alone (offscreen, Qt takes
// Windows' keys, Ctrl+Y among them): the test runs itself again on a display of its own for that.
void TestWindowMainBehaviour::theKeysRedoInTheTitle() {
    QFETCH(QKeyCombination, redo);
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        const QString display = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
        if (display.isEmpty()) {
            QSKIP("The X11 platform's keys need a display, and xvfb-run is not here to give one.");
        }
        QProcess program;
        program.setProcessChannelMode(QProcess::MergedChannels);
        startOnADisplay(program, display,
                        {QCoreApplication::applicationFilePath(),
                         QStringLiteral("theKeysRedoInTheTitle:") + QString::fromUtf8(QTest::currentDataTag())});
        QVERIFY(program.waitForStarted());
        QVERIFY(program.waitForFinished(240000));
        const QByteArray said = program.readAll();
        QVERIFY2(program.exitStatus() == QProcess::NormalExit && program.exitCode() == 0, said.constData());
        QVERIFY2(said.contains("PASS   : TestWindowMainBehaviour::theKeysRedoInTheTitle("), said.constData());
        return;
    }
    WindowFixture f;
    QVERIFY(f.open());
    Window_Main& w = *f.window;
    w.kqButton_Tab_Page->setPressed(true);
    QTRY_COMPARE(w.PagePanel1->currentIndex(), 1);
    QTest::mouseClick(w.kqToggle1, Qt::LeftButton);
    QVERIFY(w.TextField_Title->isEnabled());
    QLineEdit* title = w.TextField_Title;
    title->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), title);
    // Two steps to undo: typing, then a paste over all of it.
    QTest::keyClicks(title, QStringLiteral("Garden"));
    QGuiApplication::clipboard()->setText(QStringLiteral("Beds"));
    QTest::keyClick(title, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(title, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(title->text(), QStringLiteral("Beds"));
    QTest::keyClick(title, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(title->text(), QStringLiteral("Garden"));
    QTest::keyClick(title, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(title->text(), QString());
    QTest::keyClick(title, redo.key(), redo.keyboardModifiers());
    QCOMPARE(title->text(), QStringLiteral("Garden"));
    QTest::keyClick(title, redo.key(), redo.keyboardModifiers());
    QCOMPARE(title->text(), QStringLiteral("Beds"));
}

void TestWindowMainBehaviour::editCommandsReachTheBody_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("clipboard"); // what the clipboard holds afterwards
    QTest::addColumn<QString>("body");      // the text of the body afterwards
    QTest::addColumn<QString>("selected");  // the text selected in the page afterwards
    // Before each, the body reads "alpha beta" with "beta" selected, and the clipboard holds "gamma".
    QTest::newRow("Copy") << "EditCopy"
                          << "beta"
                          << "alpha beta"
                          << "beta";
    QTest::newRow("Cut") << "EditCut"
                         << "beta"
                         << "alpha "
                         << "";
    QTest::newRow("Paste") << "EditPaste"
                           << "gamma"
                           << "alpha gamma"
                           << "";
    QTest::newRow("Delete") << "EditClear"
                            << "gamma"
                            << "alpha "
                            << "";
    QTest::newRow("Select All") << "EditSelectAll"
                                << "gamma"
                                << "alpha beta"
                                << "alpha beta";
}

void TestWindowMainBehaviour::editCommandsReachTheBody() {
    QFETCH(QString, command);
    QFETCH(QString, clipboard);
    QFETCH(QString, body);
    QFETCH(QString, selected);
    WindowFixture f;
    QVERIFY(f.open());
    Window_Main& w = *f.window;
    ZiziruduEditor* editor = w.ZiziruduEditor1;
    editor->setHTML(QStringLiteral("<p>alpha beta</p>"));
    QTRY_VERIFY(editor->HTML().contains(QStringLiteral("alpha beta")));
    QVERIFY(focusTheBody(w));
    editor->ExecuteJavaScript(
        QStringLiteral("(function() { var text = editor.getContext().element.wysiwyg.firstElementChild.firstChild; "
                       "var range = document.createRange(); range.setStart(text, 6); range.setEnd(text, 10); "
                       "var selection = window.getSelection(); selection.removeAllRanges(); selection.addRange(range); "
                       "editor.core._editorRange(); })();"));
    const auto pageSelection = [&] {
        return editor->ExecuteJavaScriptSyncText(QStringLiteral("window.getSelection().toString();"))
            .value_or(QStringLiteral("(no answer)"));
    };
    QTRY_COMPARE(pageSelection(), QStringLiteral("beta"));
    QGuiApplication::clipboard()->setText(QStringLiteral("gamma"));

    QVERIFY(QApplication::focusWidget() && editor->isAncestorOf(QApplication::focusWidget()));
    MainMenuBar::instance()->item(command)->trigger();
    const auto bodyText = [&] {
        return editor
            ->ExecuteJavaScriptSyncText(
                QStringLiteral("editor.getContext().element.wysiwyg.textContent.replace(/\\u00a0/g, ' ');"))
            .value_or(QString());
    };
    QTRY_COMPARE(bodyText(), body);
    QTRY_COMPARE(QGuiApplication::clipboard()->text(), clipboard);
    QTRY_COMPARE(pageSelection(), selected);
}

void TestWindowMainBehaviour::theEditMenuFromTheKeysKeepsTheSelection_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("items");     // the Edit menu's items chosen in turn, each by its underlined letter
    QTest::addColumn<QString>("clipboard"); // what the clipboard holds afterwards
    QTest::addColumn<QString>("text");      // the field's "alpha beta" afterwards ({whole}: the field's whole text)
    // Before each, the field reads "alpha beta" with "beta" selected and the keyboard focus, and the clipboard holds
    // "gamma". The menu is opened with Alt+E, as the system hands the keys to the window.
    const struct {
        const char* name;
        const char* items;
        const char* clipboard;
        const char* text;
    } commands[] = {
        {"Copy", "C", "beta", "alpha beta"},
        {"Cut", "T", "beta", "alpha "},
        {"Paste", "P", "gamma", "alpha gamma"},
        {"Delete", "D", "gamma", "alpha "},
        {"Select All then Copy", "AC", "{whole}", "alpha beta"},
    };
    for (const char* field : {"title", "body", "code view", "style sheet"}) {
        for (const auto& command : commands) {
            QTest::addRow("%s, %s", field, command.name)
                << QString::fromLatin1(field) << QString::fromLatin1(command.items)
                << QString::fromLatin1(command.clipboard) << QString::fromLatin1(command.text);
        }
    }
}

void TestWindowMainBehaviour::theEditMenuFromTheKeysKeepsTheSelection() {
    QFETCH(QString, field);
    QFETCH(QString, items);
    QFETCH(QString, clipboard);
    QFETCH(QString, text);
    WindowFixture f;
    QVERIFY(f.open());
    Window_Main& w = *f.window;
    ZiziruduEditor* body = w.ZiziruduEditor1;
    ZiziruduSyntaxEditor* css = w.ZiziruduSyntaxEditor_CSS;
    const QString words = QStringLiteral("alpha beta");
    // The field's whole text as it reads "alpha beta".
    QString whole = words;
    std::function<QString()> fieldText;
    if (field == QLatin1String("title") || field == QLatin1String("style sheet")) {
        w.kqToggle1->setValue(true);
        QMetaObject::invokeMethod(w.kqButton_Tab_Page, "Action");
        QTRY_VERIFY(w.TextField_Title->isVisible());
    }
    if (field == QLatin1String("title")) {
        w.TextField_Title->setText(words);
        w.TextField_Title->setFocus(Qt::MouseFocusReason);
        w.TextField_Title->setSelection(6, 4);
        fieldText = [&] { return w.TextField_Title->text(); };
    } else if (field == QLatin1String("style sheet")) {
        css->setText(words);
        QTRY_COMPARE(css->TextFromPage().value_or(QString()), words);
        css->setFocus(Qt::MouseFocusReason);
        css->ExecuteJavaScript(QStringLiteral("editor.focus(); editor.selection.setRange("
                                              "new (ace.require('ace/range').Range)(0, 6, 0, 10));"));
        QTRY_COMPARE(css->SelText(), QStringLiteral("beta"));
        fieldText = [&] { return css->TextFromPage().value_or(QStringLiteral("(no answer)")); };
    } else {
        body->setHTML(QStringLiteral("<p>alpha beta</p>"));
        QTRY_VERIFY(body->HTML().contains(words));
        QVERIFY(focusTheBody(w));
        if (field == QLatin1String("code view")) {
            body->setView(ZiziruduEditor::Views::Code);
            QTRY_VERIFY(!w.kqButton_Open->isEnabled());
            whole = codeViewText(body);
            QVERIFY(whole.startsWith(QLatin1String("<p>alpha beta</p>")));
            // As a drag across the word in the code view selects it.
            body->ExecuteJavaScript(QStringLiteral("(function() { var code = editor.core.options.codeMirrorEditor;"
                                                   " code.focus(); code.setSelection({line: 0, ch: 9}, "
                                                   "{line: 0, ch: 13}); })();"));
            QTRY_COMPARE(
                body->ExecuteJavaScriptSyncText(QStringLiteral("editor.core.options.codeMirrorEditor.getSelection()")),
                QStringLiteral("beta"));
            fieldText = [body] { return codeViewText(body); };
        } else {
            body->ExecuteJavaScript(QStringLiteral(
                "(function() { var text = editor.getContext().element.wysiwyg.firstElementChild.firstChild; "
                "var range = document.createRange(); range.setStart(text, 6); range.setEnd(text, 10); "
                "var selection = window.getSelection(); selection.removeAllRanges(); selection.addRange(range); "
                "editor.core._editorRange(); })();"));
            QTRY_COMPARE(body->ExecuteJavaScriptSyncText(QStringLiteral("window.getSelection().toString();")),
                         QStringLiteral("beta"));
            fieldText = [body] {
                return body
                    ->ExecuteJavaScriptSyncText(
                        QStringLiteral("editor.getContext().element.wysiwyg.textContent.replace(/\\u00a0/g, ' ');"))
                    .value_or(QString());
            };
        }
    }
    QGuiApplication::clipboard()->setText(QStringLiteral("gamma"));
    QWidget* focused = QApplication::focusWidget();
    QVERIFY(focused);

    for (const QChar letter : items) {
        QTest::keyClick(w.windowHandle(), Qt::Key_E, Qt::AltModifier);
        QTRY_VERIFY(QApplication::activePopupWidget() ==
                    MainMenuBar::instance()->findChild<QMenu*>(QStringLiteral("EditMenu")));
        QTest::keyClick(w.windowHandle(), Qt::Key(letter.unicode()));
        QTRY_VERIFY(!QApplication::activePopupWidget());
        QTRY_COMPARE(QApplication::focusWidget(), focused);
        if (letter == QLatin1Char('A') && field == QLatin1String("body")) {
            // A person sees the body selected before choosing the next command.
            QTRY_VERIFY(body->ExecuteJavaScriptSyncText(QStringLiteral("window.getSelection().toString();")) !=
                        QStringLiteral("beta"));
        }
    }
    const QString expected = QString(whole).replace(words, text);
    QTRY_COMPARE(fieldText(), expected);
    QTRY_COMPARE(QGuiApplication::clipboard()->text(), QString(clipboard).replace(QStringLiteral("{whole}"), whole));
}

void TestWindowMainBehaviour::toolTipsNameTheKeysAsTheMenusDo() {
    Window_Main w;
    const auto native = [](const char* keys) {
        return QKeySequence(QString::fromLatin1(keys), QKeySequence::PortableText).toString(QKeySequence::NativeText);
    };
    QCOMPARE(MainMenuBar::instance()->item(QStringLiteral("EditUndo"))->shortcut().toString(QKeySequence::NativeText),
             native("Ctrl+Z"));
    QCOMPARE(w.kqButton_Undo->toolTip(), QStringLiteral("Undo (") + native("Ctrl+Z") + QStringLiteral(")"));
    QCOMPARE(w.kqButton_Redo->toolTip(), QStringLiteral("Redo (") + native("Ctrl+Y") + QStringLiteral(" or ") +
                                             native("Ctrl+Shift+Z") + QStringLiteral(")"));
#ifndef Q_OS_MACOS
    QVERIFY(!w.kqButton_Undo->toolTip().contains(QStringLiteral("Cmd")));
#endif
}

void TestWindowMainBehaviour::aNameWithoutExtensionIsSavedAsHtml_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("saved");
    QTest::newRow("no extension") << QString() << QStringLiteral("garden") << QStringLiteral("garden.html");
    QTest::newRow("a dot in the folder only")
        << QStringLiteral("site.v2") << QStringLiteral("garden") << QStringLiteral("site.v2/garden.html");
    QTest::newRow("htm kept") << QString() << QStringLiteral("garden.htm") << QStringLiteral("garden.htm");
    QTest::newRow("another extension kept") << QString() << QStringLiteral("notes.txt") << QStringLiteral("notes.txt");
}

void TestWindowMainBehaviour::aNameWithoutExtensionIsSavedAsHtml() {
    QFETCH(QString, folder);
    QFETCH(QString, typed);
    QFETCH(QString, saved);
    const QString in = folder.isEmpty() ? dir.path() : dir.filePath(folder);
    QVERIFY(QDir().mkpath(in));
    DocumentDialogs dialogs;
    const FileDialogAnswer answer(typed);
    QCOMPARE(dialogs.ChooseFileToSave(nullptr, in, QString()), dir.filePath(saved));
    QVERIFY2(answer.asked.isEmpty(), qPrintable(answer.asked.join(QLatin1Char('\n'))));
}

namespace {

// Fills the page and shows it in the preview, the view that prints.
void showPageToPrint(Window_Main& w) {
    w.kqToggle1->setValue(true);
    w.TextField_Title->setText(QStringLiteral("Printed Page"));
    w.ZiziruduEditor1->setHTML(QStringLiteral("<h1>Printed Heading</h1><p>Second line of text.</p>"));
    QTRY_VERIFY(w.ZiziruduEditor1->HTML().contains(QStringLiteral("Printed Heading")));
    QSignalSpy loaded(w.HTMLViewer1, &QWebEngineView::loadFinished);
    w.kqButton_Tab_Preview->setPressed(true);
    QVERIFY(loaded.wait(20000));
}

// The text of a PDF file as pdftotext reads it; none where pdftotext is not installed.
std::optional<QString> pdfText(const QString& pdf) {
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty()) {
        return std::nullopt;
    }
    QProcess extract;
    extract.start(pdftotext, {pdf, QStringLiteral("-")});
    extract.waitForFinished(30000);
    return QString::fromUtf8(extract.readAllStandardOutput());
}

} // namespace

void TestWindowMainBehaviour::printingToAFileKeepsTheText() {
    WindowFixture f;
    QVERIFY(f.open());
    Window_Main& w = *f.window;
    showPageToPrint(w);
    QVERIFY(!QTest::currentTestFailed());

    const QString pdf = dir.filePath(QStringLiteral("printed.pdf"));
    f.dialogs->printFile = pdf;
    // The file appears whole or not at all.
    QMetaObject::invokeMethod(w.kqButton_Print, "Action");
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(pdf), 30000);
    QCOMPARE(f.dialogs->asked, QStringList());

    QFile file(pdf);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QVERIFY(bytes.startsWith("%PDF"));
    // Text drawn as text, with a map back to characters, and no pictures of the pages.
    QVERIFY(bytes.contains("/ToUnicode"));
    QVERIFY(!bytes.contains("/Subtype /Image") && !bytes.contains("/Subtype/Image"));
    bool textShown = false;
    for (const QByteArray& stream : pdfStreams(bytes)) {
        textShown = textShown || (stream.contains("BT") && (stream.contains("Tj") || stream.contains("TJ")));
    }
    QVERIFY(textShown);

    if (const std::optional<QString> text = pdfText(pdf)) {
        QVERIFY2(text->contains(QStringLiteral("Printed Heading")), qPrintable(*text));
        QVERIFY2(text->contains(QStringLiteral("Second line of text.")), qPrintable(*text));
    }
}

// Each preview is printed once it shows its page: until then Print is refused with the reason, never printing the
// page an earlier preview showed.
void TestWindowMainBehaviour::printWaitsForEachPreview() {
    WindowFixture f;
    QVERIFY(f.open());
    Window_Main& w = *f.window;
    showPageToPrint(w);
    QVERIFY(!QTest::currentTestFailed());

    w.kqButton_Tab_HTML->setPressed(true);
    w.ZiziruduEditor1->setHTML(QStringLiteral("<h1>Another Heading</h1>"));
    QTRY_VERIFY(w.ZiziruduEditor1->HTML().contains(QStringLiteral("Another Heading")));
    QSignalSpy loaded(w.HTMLViewer1, &QWebEngineView::loadFinished);
    const QString pdf = dir.filePath(QStringLiteral("each-preview.pdf"));
    f.dialogs->printFile = pdf;
    // Pressed before the preview can have shown the new page, which ends only in the event loop.
    w.kqButton_Tab_Preview->setPressed(true);
    QMetaObject::invokeMethod(w.kqButton_Print, "Action");
    QCOMPARE(f.dialogs->prints, 0);
    QCOMPARE(f.dialogs->asked,
             QStringList{QStringLiteral("message: ") +
                         PageFile::PrintFailureMessage(0, QStringLiteral("The preview is still showing the page."),
                                                       PageText::EOL())});

    QVERIFY(loaded.wait(20000));
    f.dialogs->asked.clear();
    QMetaObject::invokeMethod(w.kqButton_Print, "Action");
    QCOMPARE(f.dialogs->prints, 1);
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(pdf), 30000);
    QCOMPARE(f.dialogs->asked, QStringList());
    if (const std::optional<QString> text = pdfText(pdf)) {
        QVERIFY2(text->contains(QStringLiteral("Another Heading")) &&
                     !text->contains(QStringLiteral("Printed Heading")),
                 qPrintable(*text));
    }
}

void TestWindowMainBehaviour::printingToAFileThatCannotBeWrittenSaysWhy_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("sizeLimit");
    QTest::addColumn<int>("errorNumber");
    QTest::addColumn<QString>("why"); // what follows the system's reason (%1: the folder of the test's files)
    QTest::newRow("in a folder that does not exist, named")
        << "missing/printed.pdf" << 0 << ENOENT << " (the folder %1/missing is not there)";
    QTest::newRow("a folder chosen as the file") << "folder.pdf" << 0 << EISDIR << "";
    QTest::newRow("inside a file taken for a folder") << "plain.pdf/printed.pdf" << 0 << ENOTDIR << "";
    // The document is smaller than a write buffer and larger than the limit: the write fails only when the buffer
    // is written out, as on a full disk, and the program lives through it.
    QTest::newRow("over an old PDF, failing when written out") << "old.pdf" << 2048 << EFBIG << "";
}

void TestWindowMainBehaviour::printingToAFileThatCannotBeWrittenSaysWhy() {
    QFETCH(QString, target);
    QFETCH(int, sizeLimit);
    QFETCH(int, errorNumber);
    QFETCH(QString, why);
    QTemporaryDir here;
    QVERIFY(here.isValid());
    QVERIFY(QDir(here.path()).mkdir(QStringLiteral("folder.pdf")));
    QVERIFY(WebTest::writeFile(here.filePath(QStringLiteral("plain.pdf")), QByteArray()));
    const QByteArray old = "%PDF-1.4 the old document\n";
    QVERIFY(WebTest::writeFile(here.filePath(QStringLiteral("old.pdf")), old));
    const auto oldNow = [&here] {
        QFile file(here.filePath(QStringLiteral("old.pdf")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
    };
    WindowFixture f;
    QVERIFY(f.open());
    Window_Main& w = *f.window;
    showPageToPrint(w);
    QVERIFY(!QTest::currentTestFailed());

    f.dialogs->printFile = here.filePath(target);
    {
        std::optional<FileSizeLimit> limit;
        if (sizeLimit > 0) {
            limit.emplace(rlim_t(sizeLimit), FileSizeLimit::Signal::AsTheProgramHasIt);
            QVERIFY(limit->isSet());
        }
        QMetaObject::invokeMethod(w.kqButton_Print, "Action");
        // Until it is reported, or the old file is replaced after all.
        QTRY_VERIFY_WITH_TIMEOUT(!f.dialogs->asked.isEmpty() || oldNow() != old, 30000);
    }
    // Said once, with the system's reason, as a failed save says it.
    QCOMPARE(f.dialogs->asked,
             QStringList{QStringLiteral("message: There was a problem printing to your PDF file, so it was not "
                                        "written.") +
                         PageText::EOL() + QStringLiteral("Error (") + QString::number(errorNumber) +
                         QStringLiteral(") ") + QString::fromLocal8Bit(std::strerror(errorNumber)) +
                         why.arg(here.path())});
    QCOMPARE(QDir(here.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             (QStringList{"folder.pdf", "old.pdf", "plain.pdf"}));
    QCOMPARE(QDir(here.filePath(QStringLiteral("folder.pdf"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList());
    QCOMPARE(oldNow(), old);
}

namespace {

bool isPipe(const QString& path) {
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISFIFO(info.st_mode);
}

// What the real print dialog showed when its OK was pressed once: the messages it showed (a question answered Yes
// when the user agrees, No else), whether all were plain text, and whether it was taken; a dialog that stays after
// a message is cancelled. A pipe at the name is let go should anything wait there.
struct PrintDialogAnswers {
    QStringList shown;
    bool plain = true;
    bool pressed = false;
    bool accepted = false;
};

PrintDialogAnswers answerPrintDialog(QPrinter& printer, const QString& pipe, bool agree) {
    PrintDialogAnswers answers;
    QTimer answering;
    QObject::connect(&answering, &QTimer::timeout, [&answers, agree] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            answers.shown << box->text();
            answers.plain = answers.plain && box->textFormat() == Qt::PlainText;
            if (box->button(QMessageBox::Yes)) {
                box->button(agree ? QMessageBox::Yes : QMessageBox::No)->click();
            } else {
                box->accept();
            }
        } else if (auto* dialog = qobject_cast<QPrintDialog*>(modal)) {
            if (!answers.pressed) {
                answers.pressed = true;
                // Pressed from the event loop: a message the press shows waits in a loop of its own, and this timer
                // is not called again while it is still being called.
                QMetaObject::invokeMethod(dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), "click",
                                          Qt::QueuedConnection);
            } else if (!answers.shown.isEmpty()) {
                dialog->reject();
            }
        }
    });
    answering.start(100);
    const PipeReleaser releaser(pipe);
    DocumentDialogs dialogs;
    answers.accepted = dialogs.ChoosePrinter(nullptr, printer);
    return answers;
}

} // namespace

void TestWindowMainBehaviour::printingOverAFileKeepsWhoMayUseIt_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("another user's PDF with an access list and an attribute, under umask 027") << "identity";
    QTest::newRow("through a link: the file it names is written, the link stays") << "link";
    QTest::newRow("a PDF with another name: both names show the new document") << "other name";
    QTest::newRow("a named pipe: refused with the reason, never opened") << "pipe";
}

// A print to a PDF file is written as a saved page is, and keeps the file as the same file to everyone.
void TestWindowMainBehaviour::printingOverAFileKeepsWhoMayUseIt() {
    QFETCH(QString, kind);
    QTemporaryDir here;
    QVERIFY(here.isValid());
    const mode_t previousMask = ::umask(027);
    const auto maskBack = qScopeGuard([previousMask] { ::umask(previousMask); });
    const QString pdf = here.filePath(QStringLiteral("old.pdf"));
    const QByteArray old = "%PDF-1.4 the old document\n";
    QString chosen = pdf;
    QStringList names{QStringLiteral("old.pdf")};
    if (kind == QLatin1String("pipe")) {
        QCOMPARE(::mkfifo(QFile::encodeName(pdf).constData(), 0644), 0);
    } else {
        QVERIFY(WebTest::writeFile(pdf, old));
        QCOMPARE(::chmod(QFile::encodeName(pdf).constData(), 0604), 0);
    }
    if (kind == QLatin1String("identity")) {
        if (::geteuid() != 0) {
            QSKIP("Giving a file to another user takes root.");
        }
        if (!FileIdentity::giveAccessList(pdf, 65534, 6) ||
            ::setxattr(QFile::encodeName(pdf).constData(), "user.origin", "kept", 4, 0) != 0) {
            QSKIP("No access lists or attributes here.");
        }
        QCOMPARE(::chown(QFile::encodeName(pdf).constData(), 65534, 65534), 0);
    } else if (kind == QLatin1String("link")) {
        chosen = here.filePath(QStringLiteral("link.pdf"));
        QVERIFY(QFile::link(QStringLiteral("old.pdf"), chosen));
        names << QStringLiteral("link.pdf");
    } else if (kind == QLatin1String("other name")) {
        chosen = here.filePath(QStringLiteral("other.pdf"));
        QCOMPARE(::link(QFile::encodeName(pdf).constData(), QFile::encodeName(chosen).constData()), 0);
        names << QStringLiteral("other.pdf");
    }
    const FileIdentity before = FileIdentity::of(pdf);
    WindowFixture f;
    QVERIFY(f.open());
    Window_Main& w = *f.window;
    showPageToPrint(w);
    QVERIFY(!QTest::currentTestFailed());

    f.dialogs->printFile = chosen;
    const auto written = [&pdf] {
        QFile file(pdf);
        return file.open(QIODevice::ReadOnly | QIODevice::Unbuffered) && file.read(5) == "%PDF-" &&
               !file.readAll().startsWith("1.4 the old document");
    };
    {
        const PipeReleaser releaser(pdf);
        QMetaObject::invokeMethod(w.kqButton_Print, "Action");
        if (kind == QLatin1String("pipe")) {
            QTRY_VERIFY_WITH_TIMEOUT(!f.dialogs->asked.isEmpty(), 30000);
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(!f.dialogs->asked.isEmpty() || written(), 30000);
        }
    }
    std::sort(names.begin(), names.end());
    QCOMPARE(QDir(here.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot | QDir::Hidden), names);
    if (kind == QLatin1String("pipe")) {
        QCOMPARE(f.dialogs->asked,
                 QStringList{QStringLiteral("message: ") +
                             PageFile::PrintFailureMessage(0,
                                                           QStringLiteral("The file chosen is a named pipe (FIFO), not "
                                                                          "a regular file, so nothing was written to "
                                                                          "it."),
                                                           PageText::EOL())});
        QVERIFY(isPipe(pdf));
        return;
    }
    QCOMPARE(f.dialogs->asked, QStringList());
    const FileIdentity after = FileIdentity::of(pdf);
    QVERIFY2(after == before, qPrintable(before.describe() + QStringLiteral("\n") + after.describe()));
    if (kind == QLatin1String("link")) {
        QVERIFY(QFileInfo(chosen).isSymLink());
    }
    if (kind == QLatin1String("other name")) {
        QFile other(chosen);
        QVERIFY(other.open(QIODevice::ReadOnly));
        QVERIFY(other.readAll().startsWith("%PDF-1.") && written());
    }
}

void TestWindowMainBehaviour::thePrintDialogRefusesANamedPipe_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("taken");
    QTest::newRow("a named pipe: said, and the dialog stays") << "pipe.pdf" << false;
    QTest::newRow("a named pipe whose name is markup: said as it is") << "<b>pipe&amp;.pdf" << false;
    QTest::newRow("a new file: taken") << "new.pdf" << true;
}

// The dialog's own check of the chosen file opens it, which at a named pipe waited, with the window frozen, until
// something read the pipe. The real dialog, answered by its buttons.
void TestWindowMainBehaviour::thePrintDialogRefusesANamedPipe() {
    QFETCH(QString, name);
    QFETCH(bool, taken);
    QTemporaryDir here;
    QVERIFY(here.isValid());
    const QString pipe = here.filePath(taken ? QStringLiteral("pipe.pdf") : name);
    QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0644), 0);
    const QString path = here.filePath(name);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);

    const PrintDialogAnswers answers = answerPrintDialog(printer, pipe, false);
    QVERIFY(answers.pressed);
    QCOMPARE(answers.accepted, taken);
    QCOMPARE(answers.shown,
             taken ? QStringList()
                   : QStringList{pipe + QStringLiteral(" is a named pipe (FIFO), not a regular file.\nPlease "
                                                       "choose a different file name.")});
    QVERIFY(answers.plain);
    QVERIFY(isPipe(pipe));
}

void TestWindowMainBehaviour::thePrintDialogChecksTheFileWithoutOpeningIt_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("answer"); // to the question whether to write over an old file
    QTest::addColumn<bool>("taken");
    QTest::addColumn<QString>("said");
    QTest::newRow("a new file: taken, and nothing made yet") << "new"
                                                             << "" << true << "";
    QTest::newRow("a dangling link: taken, the link stays and its file is not made yet") << "dangling"
                                                                                         << "" << true << "";
    QTest::newRow("an old file: taken once the user agrees to write over it")
        << "old"
        << "yes" << true << "%1 already exists.\nDo you want to overwrite it?";
    QTest::newRow("an old file: the dialog stays when the user does not agree")
        << "old"
        << "no" << false << "%1 already exists.\nDo you want to overwrite it?";
    // Each refusal says what and why, in the words a save's checks use (%2 is the folder of the test's files).
    QTest::newRow("in a folder that is not there: refused, naming the folder")
        << "no folder"
        << "" << false
        << "File %1 cannot be written.\nError (2) No such file or directory (the folder %2/missing is not "
           "there)\nPlease choose a different file name.";
    QTest::newRow("a bare name in a folder that is not there: the home folder's, named")
        << "home, no folder"
        << "" << false
        << "File %1 cannot be written.\nError (2) No such file or directory (the folder %2/nodir is not "
           "there)\nPlease choose a different file name.";
    QTest::newRow("a name under ~: a folder named ~ in the home folder, which is not there")
        << "home, tilde"
        << "" << false
        << "File %1 cannot be written.\nError (2) No such file or directory (the folder %2/~ is not "
           "there)\nPlease choose a different file name.";
    QTest::newRow("another user's link in a shared sticky folder: refused, nothing made, the link named")
        << "foreign link"
        << "" << false
        << "File %1 cannot be written.\nError (13) Permission denied (%1 is a link another user made in a folder "
           "others may write to, so it was not followed and nothing was written)\nPlease choose a different file "
           "name.";
    // A name typed without a folder is the home folder's, where the dialog has the file written, whatever the
    // working folder is.
    QTest::newRow("a bare name of an old file in the home folder: the question")
        << "home"
        << "no" << false << "%1 already exists.\nDo you want to overwrite it?";
    QTest::newRow("a bare name of a file in the home folder the user may not write: refused")
        << "home, not writable"
        << "" << false
        << "File %1 cannot be written.\nError (13) Permission denied\nPlease choose a different file name.";
}

// The dialog's check of the chosen file opens nothing, so a named pipe put at the name at any moment of the checks
// (after one refusal, before the next check) has nothing to wait for, and a dangling link in a folder others may
// write to makes no file where it points. The folder is watched for any file opened, made or removed in it.
void TestWindowMainBehaviour::thePrintDialogChecksTheFileWithoutOpeningIt() {
    QFETCH(QString, kind);
    QFETCH(QString, answer);
    QFETCH(bool, taken);
    QFETCH(QString, said);
    QTemporaryDir here;
    QVERIFY(here.isValid());
    QString path = here.filePath(QStringLiteral("chosen.pdf"));
    const QByteArray old = "%PDF-1.4 the old document\n";
    QStringList names;
    const bool home = kind.startsWith(QLatin1String("home"));
    const bool notWritable = kind.endsWith(QLatin1String("not writable"));
    // The folder the test runs in holds no file of the name.
    QTemporaryDir working;
    QVERIFY(working.isValid());
    const QString wasWorking = QDir::currentPath();
    const QByteArray wasHome = qgetenv("HOME");
    const auto homeBack = qScopeGuard([&] {
        QDir::setCurrent(wasWorking);
        qputenv("HOME", wasHome);
    });
    const QString temporary = QDir::tempPath();
    struct stat temporaryInfo {};
    QVERIFY(::stat(QFile::encodeName(temporary).constData(), &temporaryInfo) == 0);
    const auto temporaryBack =
        qScopeGuard([&] { ::chmod(QFile::encodeName(temporary).constData(), temporaryInfo.st_mode & 07777); });
    // As root the check is made as another user, who may not write root's file, owns the home folder and reaches it.
    const bool asNobody = notWritable && ::geteuid() == 0;
    if (kind == QLatin1String("home, no folder") || kind == QLatin1String("home, tilde")) {
        qputenv("HOME", QFile::encodeName(here.path()));
        QVERIFY(QDir::setCurrent(working.path()));
        path = kind.endsWith(QLatin1String("tilde")) ? QStringLiteral("~/tilde.pdf") : QStringLiteral("nodir/x.pdf");
    } else if (home) {
        QVERIFY(WebTest::writeFile(here.filePath(QStringLiteral("typed.pdf")), old));
        names << QStringLiteral("typed.pdf");
        qputenv("HOME", QFile::encodeName(here.path()));
        QVERIFY(QDir::setCurrent(working.path()));
        path = QStringLiteral("typed.pdf");
        if (asNobody) {
            QVERIFY(::chmod(QFile::encodeName(temporary).constData(), 0711) == 0);
            QVERIFY(::chown(QFile::encodeName(here.path()).constData(), 65534, 65534) == 0);
            QVERIFY(::chmod(QFile::encodeName(here.filePath(QStringLiteral("typed.pdf"))).constData(), 0644) == 0);
        } else if (notWritable) {
            QVERIFY(::chmod(QFile::encodeName(here.filePath(QStringLiteral("typed.pdf"))).constData(), 0444) == 0);
        }
    } else if (kind == QLatin1String("dangling")) {
        QVERIFY(QFile::link(QStringLiteral("target.pdf"), path));
        names << QStringLiteral("chosen.pdf");
    } else if (kind == QLatin1String("old")) {
        QVERIFY(WebTest::writeFile(path, old));
        names << QStringLiteral("chosen.pdf");
    } else if (kind == QLatin1String("no folder")) {
        path = here.filePath(QStringLiteral("missing/chosen.pdf"));
    } else if (kind == QLatin1String("foreign link")) {
        // Another user's link in a folder anyone may write to, as the shared temporary folder.
        if (::geteuid() != 0) {
            QSKIP("Giving a link to another user needs root.");
        }
        QVERIFY(::chmod(QFile::encodeName(here.path()).constData(), 01777) == 0);
        QVERIFY(QFile::link(QStringLiteral("target.pdf"), path));
        QVERIFY(::lchown(QFile::encodeName(path).constData(), 65534, 65534) == 0);
        names << QStringLiteral("chosen.pdf");
    }
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    QVERIFY(watch >= 0);
    const auto closeWatch = qScopeGuard([watch] { ::close(watch); });
    QVERIFY(::inotify_add_watch(watch, QFile::encodeName(here.path()).constData(),
                                IN_OPEN | IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO) >= 0);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);

    PrintDialogAnswers answers;
    if (asNobody) {
        // Whether a file may be written is asked of the system for the real ids, and the file's ways are walked with
        // the file ids: this thread takes nobody's of both while the dialog is up (by the system's own calls, which
        // change no other thread), and root's come back after.
        QVERIFY(::syscall(SYS_setresgid, 65534, -1, -1) == 0 && ::syscall(SYS_setresuid, 65534, -1, -1) == 0);
        ::syscall(SYS_setfsgid, 65534);
        ::syscall(SYS_setfsuid, 65534);
        answers = answerPrintDialog(printer, here.filePath(QStringLiteral("typed.pdf")), false);
        ::syscall(SYS_setfsuid, 0);
        ::syscall(SYS_setfsgid, 0);
        QVERIFY(::syscall(SYS_setresuid, 0, -1, -1) == 0 && ::syscall(SYS_setresgid, 0, -1, -1) == 0);
    } else {
        answers = answerPrintDialog(printer, home ? here.filePath(path) : path, answer == QLatin1String("yes"));
    }
    QVERIFY(answers.pressed);
    QCOMPARE(answers.accepted, taken);
    QCOMPARE(
        answers.shown,
        said.isEmpty()
            ? QStringList()
            : QStringList{QString(said).replace(QLatin1String("%1"), path).replace(QLatin1String("%2"), here.path())});
    QVERIFY(answers.plain);
    if (taken) {
        QCOMPARE(printer.outputFileName(), path);
    }

    QStringList touched;
    QByteArray events(64 * 1024, Qt::Uninitialized);
    for (ssize_t size; (size = ::read(watch, events.data(), size_t(events.size()))) > 0;) {
        for (ssize_t at = 0; at < size;) {
            const auto* event = reinterpret_cast<const inotify_event*>(events.constData() + at);
            if (event->len > 0) {
                touched << QString::fromUtf8(event->name);
            }
            at += ssize_t(sizeof(inotify_event) + event->len);
        }
    }
    QCOMPARE(touched, QStringList());
    QCOMPARE(QDir(here.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot | QDir::Hidden), names);
    if (kind == QLatin1String("dangling") || kind == QLatin1String("foreign link")) {
        QVERIFY(QFileInfo(path).isSymLink());
    } else if (kind == QLatin1String("old") || (home && !names.isEmpty())) {
        QFile file(here.filePath(QFileInfo(path).fileName()));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), old);
    }
}

// Print to a PDF file named by a dangling link, chosen in the real dialog: the document is the file the link names,
// and the link stays.
void TestWindowMainBehaviour::printingThroughADanglingLinkKeepsTheLink() {
    QTemporaryDir here;
    QVERIFY(here.isValid());
    const QString link = here.filePath(QStringLiteral("link.pdf"));
    QVERIFY(QFile::link(QStringLiteral("target.pdf"), link));
    WindowFixture f;
    QVERIFY(f.open());
    Window_Main& w = *f.window;
    showPageToPrint(w);
    QVERIFY(!QTest::currentTestFailed());

    QStringList shown;
    bool chosen = false;
    QTimer answering;
    connect(&answering, &QTimer::timeout, this, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            shown << box->text();
            box->reject();
        } else if (auto* dialog = qobject_cast<QPrintDialog*>(modal)) {
            auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers"));
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
            if (chosen || !printers || !name) {
                dialog->reject();
                return;
            }
            chosen = true;
            // The last printer is the PDF file.
            printers->setCurrentIndex(printers->count() - 1);
            name->setText(link);
            QMetaObject::invokeMethod(dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), "click",
                                      Qt::QueuedConnection);
        }
    });
    answering.start(100);
    std::optional<PageFile::WriteResult> written;
    DocumentDialogs dialogs;
    dialogs.Print(w.HTMLViewer1, [&written](const PageFile::WriteResult& result) { written = result; });
    QVERIFY(WebTest::waitUntil([&] { return written.has_value(); }, 30000));
    answering.stop();
    QVERIFY(chosen);
    QCOMPARE(shown, QStringList());
    QVERIFY2(written->ok, qPrintable(written->error));
    QVERIFY(QFileInfo(link).isSymLink());
    QFile target(here.filePath(QStringLiteral("target.pdf")));
    QVERIFY(target.open(QIODevice::ReadOnly));
    QVERIFY(target.readAll().startsWith("%PDF-1."));
    QCOMPARE(QDir(here.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot | QDir::Hidden),
             (QStringList{"link.pdf", "target.pdf"}));
}

int main(int argc, char* argv[]) {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // The file dialog under test is Qt's own, whatever the desktop offers.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    PreviewPage::RegisterScheme();
    App app(argc, argv);
    TestWindowMainBehaviour test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_window_main_behaviour.moc"
