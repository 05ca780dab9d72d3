// Unsaved edits are never lost without a question: edits of the body (in the visual or the code view), the title and
// the style sheet before closing, opening and clearing right after typing, quitting by every road, the end of the
// session, opening a whole page with the template switch off, and a title or style sheet that a save with the switch
// off left out; an edit undone is no change; "Save" in the prompt saves what the code view shows.
#include "App.h"
#include "MainMenuBar.h"
#include "PreviewPage.h"
#include "WindowFixture.h"
#include "ZiziruduEditorHistory.h"
#include "kqButton.h"
#include "kqToggle.h"

#include <QAction>
#include <QClipboard>
#include <QFile>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <stdexcept>

using Answer = DocumentDialogs::SaveAnswer;

namespace {

const QString ClosingPrompt =
    QStringLiteral("prompt: Do you want to save changes to this document before closing Lumivra?");

// Runs the application's event loop, does what starts there, and returns the loop's exit code: 0 when the
// program ended, 42 when it was still running once the window had asked its question (or was seen not to).
int runAndQuit(const std::function<void()>& start, const std::function<bool()>& answered) {
    QObject context;
    QTimer::singleShot(0, &context, start);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &context, [&answered, &poll, &context] {
        if (answered()) {
            poll.stop();
            // A quit that went on ends the loop before this.
            QTimer::singleShot(500, &context, [] { QCoreApplication::exit(42); });
        }
    });
    poll.start(50);
    QTimer::singleShot(30000, &context, [] { QCoreApplication::exit(99); });
    return QCoreApplication::exec();
}

} // namespace

class TestWindowMainUnsaved : public QObject {
    Q_OBJECT

private slots:
    void init();
    void askingRightAfterTyping_data();
    void askingRightAfterTyping();
    void keysRightBeforeACommandCount_data();
    void keysRightBeforeACommandCount();
    void anEditUndoneAsksNothing_data();
    void anEditUndoneAsksNothing();
    void aClearUndoneAsksNothing_data();
    void aClearUndoneAsksNothing();
    void saveFromThePromptSavesWhatTheCodeViewShows();
    void quittingAsks_data();
    void quittingAsks();
    void endingTheSessionAsksOnce();
    void openingAWholePageTurnsTheTemplateOn_data();
    void openingAWholePageTurnsTheTemplateOn();
    void aTitleThatTakesTypingIsSaved();
    void aPartTheSwitchLeavesOutStaysUnsaved_data();
    void aPartTheSwitchLeavesOutStaysUnsaved();
    // Last: the failure report leaves the application ending for good.
    void theFailureReportQuitsWithoutAsking();

private:
    WindowFixture f;
    QTemporaryDir dir;

    void pressSave(const QString& choice) {
        f.dialogs->menuChoices = {choice};
        QMetaObject::invokeMethod(f.window->kqButton_Save, "Action");
    }

    // An edit as the user makes it, returning before any editor has reported it: "body" (typed in the visual
    // view), "code view" (typed at the end of the body's code view, which stays open), "title" or "style sheet"
    // (the switch turned on first, as they cannot be edited without it).
    void edit(const QString& part, const QString& text);
    // The edit is still where it was made.
    bool kept(const QString& part, const QString& text);
    // Undoes the edit as the user would: the editor's own undo, or the typed letters deleted in the title field
    // (whose undo would take back earlier typing too, as one step).
    void undo(const QString& part, const QString& text);
    // Leaves the code view, as the user must before opening or clearing, and waits until the commands return.
    void leaveTheCodeView();
    // Runs "close", "open" (from the clipboard) or "clear" as the user starts them; each may ask first.
    void run(const QString& operation);
    // Runs the operation (the closing query alone for "close") on a page that holds no change: nothing is asked.
    void runAskingNothing(const QString& operation);
};

void TestWindowMainUnsaved::edit(const QString& part, const QString& text) {
    Window_Main& w = *f.window;
    if (part == QLatin1String("body")) {
        WindowFixture::typeIntoBody(w.ZiziruduEditor1, text);
    } else if (part == QLatin1String("code view")) {
        w.ZiziruduEditor1->setView(ZiziruduEditor::Views::Code);
        QTRY_VERIFY(!w.kqButton_Open->isEnabled());
        w.ZiziruduEditor1->ExecuteJavaScript(
            QStringLiteral("(function() { var code = editor.core.options.codeMirrorEditor; var doc = code.getDoc(); "
                           "doc.replaceRange('\\n<p>") +
            text + QStringLiteral("</p>', {line: doc.lastLine()}); })();"));
    } else {
        w.kqToggle1->setValue(true);
        if (part == QLatin1String("title")) {
            QTest::keyClicks(w.TextField_Title, text);
        } else {
            w.ZiziruduSyntaxEditor_CSS->ExecuteJavaScript(
                QStringLiteral("window.editor.navigateFileEnd(); window.editor.insert('/* ") + text +
                QStringLiteral(" */');"));
        }
    }
}

bool TestWindowMainUnsaved::kept(const QString& part, const QString& text) {
    Window_Main& w = *f.window;
    if (part == QLatin1String("title")) {
        return w.TextField_Title->text().contains(text);
    }
    if (part == QLatin1String("style sheet")) {
        return w.ZiziruduSyntaxEditor_CSS->Text().contains(text);
    }
    if (part == QLatin1String("code view") && w.ZiziruduEditor1->View() == ZiziruduEditor::Views::Code) {
        return w.ZiziruduEditor1
            ->ExecuteJavaScriptSyncText(QStringLiteral("editor.core.options.codeMirrorEditor.getValue()"))
            .value_or(QString())
            .contains(text);
    }
    return w.ZiziruduEditor1->HTML().contains(text);
}

void TestWindowMainUnsaved::undo(const QString& part, const QString& text) {
    Window_Main& w = *f.window;
    if (part == QLatin1String("title")) {
        for (qsizetype i = 0; i < text.size(); ++i) {
            QTest::keyClick(w.TextField_Title, Qt::Key_Backspace);
        }
    } else if (part == QLatin1String("style sheet")) {
        // The editor files a step from a timer it sets as the typing comes.
        QVERIFY(WindowFixture::styleSheetStepsFiled(w.ZiziruduSyntaxEditor_CSS));
        QMetaObject::invokeMethod(w.kqButton_Undo, "Action");
    } else if (part == QLatin1String("code view")) {
        w.ZiziruduEditor1->ExecuteJavaScript(QStringLiteral("editor.core.options.codeMirrorEditor.undo();"));
    } else {
        // The library files the typing as a step 400 ms after it.
        QVERIFY(WebTest::pageCaughtUp(w.ZiziruduEditor1, WindowFixture::BodyReportDueMs));
        w.ZiziruduEditor1->ExecuteJavaScript(QStringLiteral("editor.core.history.undo();"));
    }
}

void TestWindowMainUnsaved::leaveTheCodeView() {
    Window_Main& w = *f.window;
    if (w.ZiziruduEditor1->View() == ZiziruduEditor::Views::Code) {
        w.ZiziruduEditor1->setView(ZiziruduEditor::Views::Visual);
        QTRY_VERIFY(w.kqButton_Open->isEnabled());
    }
}

void TestWindowMainUnsaved::run(const QString& operation) {
    Window_Main& w = *f.window;
    if (operation == QLatin1String("close")) {
        const bool stays = !w.close();
        QCOMPARE(w.isVisible(), stays);
        return;
    }
    // Open and Clear are locked while the code view is shown.
    leaveTheCodeView();
    if (operation == QLatin1String("open")) {
        f.dialogs->menuChoices = {QStringLiteral("From Clipboard")};
        QMetaObject::invokeMethod(w.kqButton_Open, "Action");
    } else {
        QMetaObject::invokeMethod(w.kqButton_Clear, "Action");
    }
}

void TestWindowMainUnsaved::runAskingNothing(const QString& operation) {
    Window_Main& w = *f.window;
    if (operation == QLatin1String("close")) {
        // A close that goes on would end the test program: the closing query alone.
        QVERIFY(!w.CancelClosing(false));
    } else {
        run(operation);
    }
    QVERIFY2(f.dialogs->asked.isEmpty(), qPrintable(f.dialogs->asked.join(QLatin1Char('\n'))));
    QVERIFY(!w.htmlChanged());
}

void TestWindowMainUnsaved::init() {
    // A window that a quit closed is opened again; each case starts from a page just copied to the clipboard.
    if (!f.window || !f.window->isVisible()) {
        QVERIFY(f.open());
    }
    QVERIFY(dir.isValid());
    *f.dialogs = ScriptedDialogs();
    leaveTheCodeView();
    // The reports of the last case's edits arrive before the page is saved, whole, so that a title or style sheet
    // left unsaved is saved too; then with the switch off, so that the clipboard holds the body alone.
    QVERIFY(f.reportsIn());
    f.window->kqToggle1->setValue(true);
    pressSave(QStringLiteral("To Clipboard"));
    f.window->kqToggle1->setValue(false);
    pressSave(QStringLiteral("To Clipboard"));
    QVERIFY(!f.window->htmlChanged());
    f.dialogs->asked.clear();
    f.dialogs->menus.clear();
}

void TestWindowMainUnsaved::askingRightAfterTyping_data() {
    QTest::addColumn<QString>("part");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("prompt");
    const QString opening =
        QStringLiteral("prompt: Do you want to save changes to this document before opening a new document?");
    const QString clearing =
        QStringLiteral("prompt: Do you want to save changes to this document before clearing document?");
    for (const char* part : {"body", "code view", "title", "style sheet"}) {
        QTest::addRow("%s, closing", part) << QString::fromLatin1(part) << QStringLiteral("close") << ClosingPrompt;
        QTest::addRow("%s, opening", part) << QString::fromLatin1(part) << QStringLiteral("open") << opening;
        QTest::addRow("%s, clearing", part) << QString::fromLatin1(part) << QStringLiteral("clear") << clearing;
    }
}

void TestWindowMainUnsaved::askingRightAfterTyping() {
    QFETCH(QString, part);
    QFETCH(QString, operation);
    QFETCH(QString, prompt);
    Window_Main& w = *f.window;
    const QString typed = QStringLiteral("typed just now");
    edit(part, typed);
    // No wait: the editor has not reported the edit yet.
    if (part != QLatin1String("title")) {
        QVERIFY(!w.htmlChanged());
    }
    f.dialogs->saveAnswers = {Answer::Cancel};
    run(operation);
    QCOMPARE(f.dialogs->asked, QStringList{prompt});
    // "Cancel" kept the edit where it was.
    QVERIFY(kept(part, typed));
    QVERIFY(w.htmlChanged());

    // Once the page is saved, closing asks nothing.
    pressSave(QStringLiteral("To Clipboard"));
    f.dialogs->asked.clear();
    QVERIFY(!w.CancelClosing(false));
    QVERIFY(f.dialogs->asked.isEmpty());
}

void TestWindowMainUnsaved::keysRightBeforeACommandCount_data() {
    QTest::addColumn<QString>("part");
    QTest::addColumn<QString>("operation");
    for (const char* part : {"body", "style sheet"}) {
        for (const char* operation : {"close", "open", "clear"}) {
            QTest::addRow("%s, %s", part, operation) << QString::fromLatin1(part) << QString::fromLatin1(operation);
        }
    }
    QTest::addRow("style sheet, undo") << QStringLiteral("style sheet") << QStringLiteral("undo");
    QTest::addRow("body, save") << QStringLiteral("body") << QStringLiteral("save");
    QTest::addRow("style sheet, save") << QStringLiteral("style sheet") << QStringLiteral("save");
}

// Keys and the command in the same turn of the event loop: the keys reach the page on a way of their own, and the
// command's question or script must come after them all the same.
void TestWindowMainUnsaved::keysRightBeforeACommandCount() {
    QFETCH(QString, part);
    QFETCH(QString, operation);
    Window_Main& w = *f.window;
    ZiziruduDesktopControl* control = w.ZiziruduEditor1;
    if (part == QLatin1String("body")) {
        WindowFixture::typeIntoBody(w.ZiziruduEditor1, QString());
    } else {
        w.kqToggle1->setValue(true);
        control = w.ZiziruduSyntaxEditor_CSS;
        control->ExecuteJavaScript(QStringLiteral("window.editor.focus(); window.editor.navigateFileEnd();"));
    }
    control->setFocus();
    QTRY_VERIFY(control->focusProxy() && control->focusProxy()->hasFocus());
    QVERIFY(WebTest::pageCaughtUp(control));
    const QString typed = QStringLiteral("keysjustnowtypedandcountedbeforethecommand");
    if (operation == QLatin1String("undo")) {
        // The rows before typed the same words: the style sheet holds them still, each typing a step of its own.
        const QString before = w.ZiziruduSyntaxEditor_CSS->Text();
        QTest::keyClicks(control->focusProxy(), typed);
        QMetaObject::invokeMethod(w.kqButton_Undo, "Action");
        // Ace files keys typed within two seconds as one step, or as several when the machine is slow: Undo takes
        // the last of them back, and nothing typed before them.
        QString after;
        QVERIFY(WebTest::waitUntil([&] {
            after = w.ZiziruduSyntaxEditor_CSS->Text();
            return after != before + typed;
        }));
        QVERIFY2(after.startsWith(before) && typed.startsWith(after.mid(before.size())), qPrintable(after));
        return;
    }
    if (operation == QLatin1String("save")) {
        // The whole page, the style sheet too.
        w.kqToggle1->setValue(true);
        QGuiApplication::clipboard()->clear();
        QTest::keyClicks(control->focusProxy(), typed);
        pressSave(QStringLiteral("To Clipboard"));
        QVERIFY(QGuiApplication::clipboard()->text().contains(typed));
        return;
    }
    f.dialogs->saveAnswers = {Answer::Cancel};
    QTest::keyClicks(control->focusProxy(), typed);
    run(operation);
    QCOMPARE(f.dialogs->asked.size(), 1);
    QTRY_VERIFY(kept(part, typed));
}

void TestWindowMainUnsaved::anEditUndoneAsksNothing_data() {
    QTest::addColumn<QString>("part");
    QTest::addColumn<QString>("operation");
    for (const char* part : {"body", "code view", "title", "style sheet"}) {
        for (const char* operation : {"close", "open", "clear"}) {
            QTest::addRow("%s, %s", part, operation) << QString::fromLatin1(part) << QString::fromLatin1(operation);
        }
    }
}

void TestWindowMainUnsaved::anEditUndoneAsksNothing() {
    QFETCH(QString, part);
    QFETCH(QString, operation);
    const QString typed = QStringLiteral("then undone");
    edit(part, typed);
    QTRY_VERIFY(kept(part, typed));
    undo(part, typed);
    QTRY_VERIFY(!kept(part, typed));
    // The reports of the edit and of its undoing have come.
    QVERIFY(f.reportsIn());
    runAskingNothing(operation);
}

void TestWindowMainUnsaved::aClearUndoneAsksNothing_data() {
    QTest::addColumn<QString>("operation");
    for (const char* operation : {"close", "open", "clear"}) {
        QTest::addRow("then %s", operation) << QString::fromLatin1(operation);
    }
}

void TestWindowMainUnsaved::aClearUndoneAsksNothing() {
    QFETCH(QString, operation);
    ZiziruduEditor* body = f.window->ZiziruduEditor1;
    QGuiApplication::clipboard()->setText(QStringLiteral("<p>opened, cleared and back</p>"));
    run(QStringLiteral("open"));
    QTRY_VERIFY(body->HTML().contains(QStringLiteral("opened, cleared and back")));
    const QString opened = body->HTML();
    run(QStringLiteral("clear"));
    QTRY_VERIFY(!body->HTML().contains(QStringLiteral("opened, cleared and back")));
    // The clear is a step to undo once the library has filed it.
    QTRY_VERIFY(body->History()->CanUndo());
    body->History()->Undo();
    QTRY_COMPARE(body->HTML(), opened);
    QVERIFY(f.dialogs->asked.isEmpty());
    runAskingNothing(operation);
}

void TestWindowMainUnsaved::saveFromThePromptSavesWhatTheCodeViewShows() {
    Window_Main& w = *f.window;
    ZiziruduEditor* editor = w.ZiziruduEditor1;
    editor->setView(ZiziruduEditor::Views::Code);
    QTRY_VERIFY(!w.kqButton_Open->isEnabled());
    // Typed in the code view, with a frame that runs script, which the clean-up leaves out.
    editor->ExecuteJavaScript(QStringLiteral("editor.core.options.codeMirrorEditor.setValue('<p>saved from the code "
                                             "view</p><iframe src=\"data:text/html,x\"></iframe>');"));
    const QString path = dir.filePath(QStringLiteral("from-code-view.html"));
    f.dialogs->saveAnswers = {Answer::Save};
    f.dialogs->saveFiles = {path};
    // The closing query: a close it allows would end the test program.
    QVERIFY(!w.CancelClosing(false));
    QCOMPARE(f.dialogs->asked, (QStringList{ClosingPrompt, QStringLiteral("save dialog")}));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString saved = QString::fromUtf8(file.readAll());
    QVERIFY2(saved.startsWith(QStringLiteral("<p>saved from the code view</p>")), qPrintable(saved));
    QVERIFY2(!saved.contains(QStringLiteral("data:")), qPrintable(saved));
    // The code view stays open with what the user typed, and that is the clean state now.
    QCOMPARE(editor->View(), ZiziruduEditor::Views::Code);
    QVERIFY(kept(QStringLiteral("code view"), QStringLiteral("saved from the code view")));
    QVERIFY(!w.htmlChanged());
    f.dialogs->asked.clear();
    QVERIFY(!w.CancelClosing(false));
    QVERIFY(f.dialogs->asked.isEmpty());
    // Save is the one document command the code view leaves usable.
    QVERIFY(w.kqButton_Save->isEnabled());
}

void TestWindowMainUnsaved::quittingAsks_data() {
    QTest::addColumn<QString>("part");
    QTest::addColumn<QString>("road");
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("exitCode");
    const QString body = QStringLiteral("body");
    for (const char* road : {"File > Quit", "the Quit shortcut", "a quit request from the system"}) {
        QTest::addRow("%s, Cancel keeps the program running", road)
            << body << QString::fromLatin1(road) << int(Answer::Cancel) << 42;
    }
    QTest::newRow("File > Quit, Don't Save ends the program")
        << body << QStringLiteral("File > Quit") << int(Answer::DontSave) << 0;
    QTest::newRow("a quit request from the system, Don't Save ends the program")
        << body << QStringLiteral("a quit request from the system") << int(Answer::DontSave) << 0;
    for (const char* part : {"code view", "title", "style sheet"}) {
        QTest::addRow("%s, File > Quit, Cancel keeps the program running", part)
            << QString::fromLatin1(part) << QStringLiteral("File > Quit") << int(Answer::Cancel) << 42;
    }
}

void TestWindowMainUnsaved::quittingAsks() {
    QFETCH(QString, part);
    QFETCH(QString, road);
    QFETCH(int, answer);
    QFETCH(int, exitCode);
    Window_Main& w = *f.window;
    edit(part, QStringLiteral("unsaved when quitting"));
    QTRY_VERIFY(kept(part, QStringLiteral("unsaved when quitting")));
    if (part == QLatin1String("body")) {
        QVERIFY(w.ZiziruduEditor1->isAncestorOf(QApplication::focusWidget()));
    }
    f.dialogs->saveAnswers = {Answer(answer)};
    const int code = runAndQuit(
        [&] {
            if (road == QLatin1String("File > Quit")) {
                MainMenuBar::instance()->item(QStringLiteral("FileQuit"))->trigger();
            } else if (road == QLatin1String("the Quit shortcut")) {
                // Pressed where the typing went, in the body editor.
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Q, Qt::ControlModifier);
            } else {
                // What the platform sends when the desktop asks the program to end.
                QCoreApplication::postEvent(qApp, new QEvent(QEvent::Quit));
            }
        },
        [this] { return !f.dialogs->asked.isEmpty(); });
    QCOMPARE(f.dialogs->asked, QStringList{ClosingPrompt});
    QCOMPARE(code, exitCode);
    QCOMPARE(w.isVisible(), exitCode != 0);
}

void TestWindowMainUnsaved::endingTheSessionAsksOnce() {
    Window_Main& w = *f.window;
    // A session that may not ask ends as it is.
    WindowFixture::typeIntoBody(w.ZiziruduEditor1, QStringLiteral("at logout"));
    QVERIFY(w.CommitData(false));
    QVERIFY(f.dialogs->asked.isEmpty());

    // "Cancel" stops the logout.
    f.dialogs->saveAnswers = {Answer::Cancel};
    QVERIFY(!w.CommitData(true));
    QCOMPARE(f.dialogs->asked, QStringList{ClosingPrompt});

    // "Don't Save" lets it go on, and the close that ends the session asks no more for that body.
    f.dialogs->saveAnswers = {Answer::DontSave};
    QVERIFY(w.CommitData(true));
    QVERIFY(!w.CancelClosing(false));
    QCOMPARE(f.dialogs->asked.size(), 2);

    // A logout that another program stopped leaves the page modified: a later edit is asked about again.
    WindowFixture::typeIntoBody(w.ZiziruduEditor1, QStringLiteral(" and after"));
    f.dialogs->saveAnswers = {Answer::Cancel};
    QVERIFY(w.CancelClosing(false));
    QCOMPARE(f.dialogs->asked.size(), 3);
}

void TestWindowMainUnsaved::openingAWholePageTurnsTheTemplateOn_data() {
    QTest::addColumn<QString>("page");
    QTest::addColumn<bool>("switchOn");
    QTest::addColumn<QStringList>("saved");
    QTest::newRow("title and style sheet")
        << QStringLiteral("<html><head><title>Garden</title><style>h1 { color: green; }</style></head>"
                          "<body><h1>Beds</h1></body></html>")
        << true
        << QStringList{QStringLiteral("<title>Garden</title>"), QStringLiteral("h1 { color: green; }"),
                       QStringLiteral("<h1>Beds</h1>")};
    QTest::newRow("title only") << QStringLiteral("<title>Only a title</title><body><p>text</p></body>") << true
                                << QStringList{QStringLiteral("<title>Only a title</title>")};
    QTest::newRow("style sheet only") << QStringLiteral("<style>p { margin: 0; }</style><body><p>text</p></body>")
                                      << true << QStringList{QStringLiteral("p { margin: 0; }")};
    QTest::newRow("a body alone leaves the switch off")
        << QStringLiteral("<p>just a body</p>") << false << QStringList{QStringLiteral("<p>just a body</p>")};
}

void TestWindowMainUnsaved::openingAWholePageTurnsTheTemplateOn() {
    QFETCH(QString, page);
    QFETCH(bool, switchOn);
    QFETCH(QStringList, saved);
    Window_Main& w = *f.window;
    QVERIFY(!w.kqToggle1->Value());
    QGuiApplication::clipboard()->setText(page);
    f.dialogs->menuChoices = {QStringLiteral("From Clipboard")};
    QMetaObject::invokeMethod(w.kqButton_Open, "Action");
    QCOMPARE(w.kqToggle1->Value(), switchOn);
    // The switch's own handler ran: the title field follows it.
    QCOMPARE(w.TextField_Title->isEnabled(), switchOn);

    QGuiApplication::clipboard()->clear();
    pressSave(QStringLiteral("To Clipboard"));
    const QString copied = QGuiApplication::clipboard()->text();
    for (const QString& part : saved) {
        QVERIFY2(copied.contains(part), qPrintable(copied));
    }
    QCOMPARE(copied.startsWith(QStringLiteral("<!DOCTYPE html>")), switchOn);
}

[[gnu::noinline]] void lumivraTestFailsWhileEditing() {
    throw std::runtime_error("broken on purpose");
}

void TestWindowMainUnsaved::aTitleThatTakesTypingIsSaved() {
    Window_Main& w = *f.window;
    w.kqButton_Tab_Page->setPressed(true);
    QTRY_COMPARE(w.PagePanel1->currentIndex(), 1);
    const QString before = w.TextField_Title->text();
    // Off, the page is saved without its head: the title takes nothing, and nothing is unsaved.
    QTest::keyClicks(w.TextField_Title, QStringLiteral("lost"));
    QCOMPARE(w.TextField_Title->text(), before);
    QVERIFY(!w.htmlChanged());
    // Turned on by the user, the title takes typing and goes into the saved page.
    QTest::mouseClick(w.kqToggle1, Qt::LeftButton);
    QVERIFY(w.kqToggle1->Value());
    QVERIFY(w.TextField_Title->isEnabled());
    QTest::keyClicks(w.TextField_Title, QStringLiteral("Kept Title"));
    QVERIFY(w.htmlChanged());
    pressSave(QStringLiteral("To Clipboard"));
    const QString saved = QGuiApplication::clipboard()->text();
    QVERIFY2(saved.contains(QStringLiteral("<title>") + before + QStringLiteral("Kept Title</title>")),
             qPrintable(saved));
    QVERIFY(!w.htmlChanged());
    // Off again, it follows.
    QTest::mouseClick(w.kqToggle1, Qt::LeftButton);
    QVERIFY(!w.TextField_Title->isEnabled());
}

void TestWindowMainUnsaved::aPartTheSwitchLeavesOutStaysUnsaved_data() {
    QTest::addColumn<QString>("part");
    QTest::addColumn<QString>("save");
    for (const char* part : {"title", "style sheet"}) {
        for (const char* save : {"To Clipboard", "To File"}) {
            QTest::addRow("%s, Save %s", part, save) << QString::fromLatin1(part) << QString::fromLatin1(save);
        }
    }
}

// With the switch off a save writes the body alone, as designed: a title or style sheet typed while it was on is in
// no saved page, so it stays unsaved work, asked about at Quit, until a save with the switch on writes it.
void TestWindowMainUnsaved::aPartTheSwitchLeavesOutStaysUnsaved() {
    QFETCH(QString, part);
    QFETCH(QString, save);
    Window_Main& w = *f.window;
    const QString path = dir.filePath(QStringLiteral("left-out.html"));
    QFile::remove(path);
    const auto saved = [&] {
        if (save == QLatin1String("To File")) {
            f.dialogs->saveFiles = {path};
        } else {
            QGuiApplication::clipboard()->clear();
        }
        pressSave(save);
        if (save == QLatin1String("To Clipboard")) {
            return QGuiApplication::clipboard()->text();
        }
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    };
    const QString typed = QStringLiteral("typed then left out");
    w.kqButton_Tab_Page->setPressed(true);
    QTRY_COMPARE(w.PagePanel1->currentIndex(), 1);
    edit(part, typed);
    QTRY_VERIFY(kept(part, typed));
    WindowFixture::typeIntoBody(w.ZiziruduEditor1, QStringLiteral("body words"));
    QTRY_VERIFY(w.ZiziruduEditor1->HTML().contains(QStringLiteral("body words")));
    // Turned off by the user: the body alone is saved.
    QTest::mouseClick(w.kqToggle1, Qt::LeftButton);
    QVERIFY(!w.kqToggle1->Value());
    const QString bodyAlone = saved();
    QVERIFY2(bodyAlone.contains(QStringLiteral("body words")), qPrintable(bodyAlone));
    QVERIFY2(!bodyAlone.contains(typed) && !bodyAlone.startsWith(QStringLiteral("<!DOCTYPE")), qPrintable(bodyAlone));
    QVERIFY(kept(part, typed));

    // Ctrl+Q asks, and Cancel keeps the program running with what was typed.
    f.dialogs->asked.clear();
    f.dialogs->saveAnswers = {Answer::Cancel};
    const int code = runAndQuit(
        [&] {
            QWidget* focused = QApplication::focusWidget();
            QTest::keyClick(focused ? focused : static_cast<QWidget*>(&w), Qt::Key_Q, Qt::ControlModifier);
        },
        [this] { return !f.dialogs->asked.isEmpty(); });
    QCOMPARE(f.dialogs->asked, QStringList{ClosingPrompt});
    QCOMPARE(code, 42);
    QVERIFY(w.isVisible());
    QVERIFY(kept(part, typed));
    QVERIFY(w.htmlChanged());
    // The prompt's Save writes the body alone too: the close does not go on.
    f.dialogs->asked.clear();
    f.dialogs->saveAnswers = {Answer::Save};
    f.dialogs->saveFiles = {dir.filePath(QStringLiteral("from-the-prompt.html"))};
    QVERIFY(w.CancelClosing(false));
    QCOMPARE(f.dialogs->asked, (QStringList{ClosingPrompt, QStringLiteral("save dialog")}));
    QVERIFY(w.htmlChanged());

    // Turned on again, the save writes it, and then nothing is unsaved.
    QTest::mouseClick(w.kqToggle1, Qt::LeftButton);
    QVERIFY(w.kqToggle1->Value());
    const QString whole = saved();
    QVERIFY2(whole.contains(typed) && whole.contains(QStringLiteral("body words")), qPrintable(whole));
    QVERIFY(!w.htmlChanged());
    f.dialogs->asked.clear();
    QVERIFY(!w.CancelClosing(false));
    QVERIFY(f.dialogs->asked.isEmpty());
}

void TestWindowMainUnsaved::theFailureReportQuitsWithoutAsking() {
    Window_Main& w = *f.window;
    WindowFixture::typeIntoBody(w.ZiziruduEditor1, QStringLiteral("unsaved at a failure"));
    QTRY_VERIFY(w.ZiziruduEditor1->HTML().contains(QStringLiteral("unsaved at a failure")));
    QTRY_VERIFY(w.htmlChanged());
    QString reported;
    // While the report is shown the window is closed too, as a desktop may do: it asks nothing.
    App::instance()->setMessageSink([&reported, &w](const QString& message) {
        reported = message;
        w.close();
    });
    const int code = runAndQuit([] { lumivraTestFailsWhileEditing(); }, [] { return false; });
    App::instance()->setMessageSink({});
    QCOMPARE(code, 0);
    QVERIFY(reported.startsWith(App::UnhandledMessage({})));
    QVERIFY(f.dialogs->asked.isEmpty());
    QVERIFY(!w.isVisible());
}

int main(int argc, char* argv[]) {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    PreviewPage::RegisterScheme();
    App app(argc, argv);
    TestWindowMainUnsaved test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_window_main_unsaved.moc"
