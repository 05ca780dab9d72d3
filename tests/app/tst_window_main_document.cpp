// What a user does with a page in the main window: edit, save, clear, open, preview, and the save prompts.
#include "App.h"
#include "FileDialogAnswer.h"
#include "FileIdentity.h"
#include "FileSizeLimit.h"
#include "PageFile.h"
#include "PageText.h"
#include "PipeReleaser.h"
#include "PreviewPage.h"
#include "WindowFixture.h"
#include "kqButton.h"
#include "kqToggle.h"

#include <QClipboard>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEngineScript>
#include <QWebEngineView>

#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>

#include <sys/fsuid.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

using Answer = DocumentDialogs::SaveAnswer;

namespace {

QByteArray readBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Runs the work on this thread with the file ids of an unprivileged user, so a file's mode binds it even when the
// tests run as root (the thread's rights to pass over file modes go while its file user is not root, and come back
// with root). Other threads keep their ids. Gives false, without running the work, when the ids could not be taken.
bool asAnUnprivilegedUser(const std::function<void()>& work) {
    if (::geteuid() != 0) {
        work();
        return true;
    }
    constexpr int nobody = 65534;
    ::setfsgid(nobody);
    ::setfsuid(nobody);
    // Each call answers with the id before it: asking for an impossible one tells the one in force.
    const bool taken = ::setfsuid(uid_t(-1)) == nobody && ::setfsgid(gid_t(-1)) == nobody;
    if (taken) {
        work();
    }
    ::setfsuid(0);
    ::setfsgid(0);
    return taken;
}

} // namespace

class TestWindowMainDocument : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void editSaveClearOpenGivesThePageBack();
    void promptsBeforeOpenClearAndClose_data();
    void promptsBeforeOpenClearAndClose();
    void aFailedSaveShowsTheErrorAndKeepsThePageModified_data();
    void aFailedSaveShowsTheErrorAndKeepsThePageModified();
    void aSaveKeepsTheFileTheSameFileToEveryone_data();
    void aSaveKeepsTheFileTheSameFileToEveryone();
    void toClipboardMarksThePageClean();
    void aLongTitleStaysWholeThroughOpenSaveAndOpen();
    void previewShowsTitleAndStyle();
    void openingAFileThatGivesNoTextSaysWhy_data();
    void openingAFileThatGivesNoTextSaysWhy();
    void aPastedNulIsSavedAsItIsReadAndOpensAgain_data();
    void aPastedNulIsSavedAsItIsReadAndOpensAgain();
    void openingKeepsCharactersOfOtherEncodings_data();
    void openingKeepsCharactersOfOtherEncodings();
    void openingReadsTheCharacterSetABrowserReads_data();
    void openingReadsTheCharacterSetABrowserReads();
    void splittingFindsTheTitleAndStyleSheetABrowserFinds_data();
    void splittingFindsTheTitleAndStyleSheetABrowserFinds();
    void codeViewLocksTheCommands();
    void aSavedPageHoldsNothingOfTheEditorsOwn();
    void aFileDroppedOnTheStyleSheetReplacesIt_data();
    void aFileDroppedOnTheStyleSheetReplacesIt();
    void theStyleSheetInvitesNoDropWhileLocked();
    void aSaveUnderALimitOfOpenFilesIsToldAndTheNextWorks();

private:
    WindowFixture f;
    QTemporaryDir dir;

    // A file dragged from the desktop onto the style-sheet editor, with the pointer over it, and dropped.
    void dropOnTheStyleSheet(const QString& path) {
        ZiziruduSyntaxEditor* css = f.window->ZiziruduSyntaxEditor_CSS;
        QCursor::setPos(css->mapToGlobal(css->rect().center()));
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(path)});
        WebTest::drag(css, mime, WebTest::DragEnd::None);
        shownZone = dropZone();
        WebTest::drag(css, mime, WebTest::DragEnd::Drop);
    }
    QString dropZone() {
        return f.window->ZiziruduSyntaxEditor_CSS
            ->ExecuteJavaScriptSyncText(QStringLiteral("getComputedStyle(window.dropZone).display"))
            .value_or(QString());
    }
    // How the zone showed while the file was dragged over it.
    QString shownZone;

    // A real edit in the body, made in the page as typing would.
    void editBody(const QString& text) {
        ZiziruduEditor* editor = f.window->ZiziruduEditor1;
        WindowFixture::typeIntoBody(editor, text);
        QTRY_VERIFY_WITH_TIMEOUT(editor->HTML().contains(text), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(f.window->htmlChanged(), 10000);
    }
};

void TestWindowMainDocument::initTestCase() {
    QVERIFY(dir.isValid());
    QVERIFY(f.open());
}

void TestWindowMainDocument::init() {
    // Each case starts from a clean page with the template on: a copy to the clipboard counts as saving it.
    if (!f.window->kqToggle1->Value()) {
        f.window->kqToggle1->setValue(true);
    }
    f.window->kqButton_Tab_HTML->setPressed(true);
    QTRY_COMPARE(f.window->PagePanel1->currentIndex(), 0);
    f.dialogs->menuChoices = {QStringLiteral("To Clipboard")};
    QMetaObject::invokeMethod(f.window->kqButton_Save, "Action");
    QVERIFY(!f.window->htmlChanged());
    f.dialogs->asked.clear();
    f.dialogs->menus.clear();
}

void TestWindowMainDocument::editSaveClearOpenGivesThePageBack() {
    Window_Main& w = *f.window;
    w.TextField_Title->setText(QStringLiteral("Söme “Title” & <more>"));
    w.ZiziruduSyntaxEditor_CSS->setText(QStringLiteral("h1 { color: #123456; }\n/* ünïcode */"));
    editBody(QStringLiteral("Typed body"));
    const QString body = w.ZiziruduEditor1->HTML();
    QVERIFY(body.contains(QStringLiteral("Typed body")));

    const QString path = dir.filePath(QStringLiteral("page.html"));
    f.dialogs->menuChoices = {QStringLiteral("To File")};
    f.dialogs->saveFiles = {path};
    w.kqButton_Save->setPressed(true); // a push button's press by code is a click
    QMetaObject::invokeMethod(w.kqButton_Save, "Action");
    QTRY_VERIFY(!w.htmlChanged());
    const QByteArray saved = readBytes(path);
    // The file holds the one text of the page, the one a copy to the clipboard gives, ending in one line end.
    QVERIFY(saved.endsWith(("</html>" + PageText::EOL()).toUtf8()));
    QVERIFY(!saved.endsWith((PageText::EOL() + PageText::EOL()).toUtf8()));
    QCOMPARE(QString::fromUtf8(saved), w.BuildHTML());
    f.dialogs->menuChoices = {QStringLiteral("To Clipboard")};
    QMetaObject::invokeMethod(w.kqButton_Save, "Action");
    QCOMPARE(QGuiApplication::clipboard()->text().toUtf8(), saved);

    // Clear asks nothing on a clean page and empties only the body.
    QMetaObject::invokeMethod(w.kqButton_Clear, "Action");
    QTRY_VERIFY(!w.ZiziruduEditor1->HTML().contains(QStringLiteral("Typed body")));
    QCOMPARE(w.TextField_Title->text(), QStringLiteral("Söme “Title” & <more>"));
    // The page has reported the clearing: it is still no change.
    QVERIFY(WebTest::pageCaughtUp(w.ZiziruduEditor1, WindowFixture::BodyReportDueMs));
    QVERIFY(!w.htmlChanged());

    w.TextField_Title->setText(QStringLiteral("other"));
    w.ZiziruduSyntaxEditor_CSS->setText(QStringLiteral("other {}"));
    // Copied: the page with the other title and style sheet is saved, so opening asks nothing.
    f.dialogs->menuChoices = {QStringLiteral("To Clipboard")};
    QMetaObject::invokeMethod(w.kqButton_Save, "Action");
    f.dialogs->menuChoices = {QStringLiteral("From File")};
    f.dialogs->openFiles = {path};
    QMetaObject::invokeMethod(w.kqButton_Open, "Action");
    QTRY_COMPARE(w.TextField_Title->text(), QStringLiteral("Söme “Title” & <more>"));
    QTRY_COMPARE(w.ZiziruduSyntaxEditor_CSS->Text(), QStringLiteral("h1 { color: #123456; }\n/* ünïcode */"));
    QTRY_COMPARE(w.ZiziruduEditor1->HTML(), body);
    QCOMPARE(w.LastFile, path);
    QVERIFY(WebTest::pageCaughtUp(w.ZiziruduEditor1, WindowFixture::BodyReportDueMs));
    QVERIFY(!w.htmlChanged());
    QVERIFY(!f.dialogs->asked.join(QLatin1Char(';')).contains(QStringLiteral("prompt")));
}

void TestWindowMainDocument::promptsBeforeOpenClearAndClose_data() {
    QTest::addColumn<QString>("operation");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("saveDialogWrites");
    QTest::addColumn<bool>("goesOn");
    QTest::addColumn<bool>("modifiedAfter");
    for (const char* operation : {"open", "clear", "close"}) {
        const QByteArray op(operation);
        QTest::newRow(op + ", Save and written")
            << QString::fromLatin1(operation) << int(Answer::Save) << true << true << false;
        QTest::newRow(op + ", Save but the dialog cancelled")
            << QString::fromLatin1(operation) << int(Answer::Save) << false << false << true;
        QTest::newRow(op + ", Cancel") << QString::fromLatin1(operation) << int(Answer::Cancel) << false << false
                                       << true;
        QTest::newRow(op + ", Don't Save")
            << QString::fromLatin1(operation) << int(Answer::DontSave) << false << true << true;
    }
}

void TestWindowMainDocument::promptsBeforeOpenClearAndClose() {
    QFETCH(QString, operation);
    QFETCH(int, answer);
    QFETCH(bool, saveDialogWrites);
    QFETCH(bool, goesOn);
    QFETCH(bool, modifiedAfter);
    Window_Main& w = *f.window;
    editBody(QStringLiteral("unsaved"));
    f.dialogs->saveAnswers = {Answer(answer)};
    f.dialogs->saveFiles = {saveDialogWrites ? dir.filePath(QStringLiteral("prompted.html")) : QString()};
    f.dialogs->openFiles = {QString()}; // the open dialog is cancelled: the page stays
    const QString message = operation == QLatin1String("open")    ? QStringLiteral("before opening a new document?")
                            : operation == QLatin1String("clear") ? QStringLiteral("before clearing document?")
                                                                  : QStringLiteral("before closing Lumivra?");
    bool closed = false;
    Q_UNUSED(closed);
    if (operation == QLatin1String("open")) {
        f.dialogs->menuChoices = {QStringLiteral("From File")};
        QMetaObject::invokeMethod(w.kqButton_Open, "Action");
        QCOMPARE(f.dialogs->asked.contains(QStringLiteral("open dialog")), goesOn);
    } else if (operation == QLatin1String("clear")) {
        QMetaObject::invokeMethod(w.kqButton_Clear, "Action");
        QCOMPARE(!w.ZiziruduEditor1->HTML().contains(QStringLiteral("unsaved")), goesOn);
    } else {
        // The window's closing query; a close it allows would end the test program.
        closed = !w.CancelClosing(false);
        QCOMPARE(closed, goesOn);
    }
    QVERIFY2(f.dialogs->asked.first() ==
                 QStringLiteral("prompt: Do you want to save changes to this document ") + message,
             qPrintable(f.dialogs->asked.join(QLatin1Char('\n'))));
    if (operation != QLatin1String("clear") || !goesOn) {
        QCOMPARE(w.htmlChanged(), modifiedAfter);
    }
    // The failure report ends the program without asking.
    editBody(QStringLiteral("failing"));
    f.dialogs->asked.clear();
    QVERIFY(!w.CancelClosing(true));
    QVERIFY(f.dialogs->asked.isEmpty());
}

void TestWindowMainDocument::aFailedSaveShowsTheErrorAndKeepsThePageModified_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("sizeLimit");
    QTest::addColumn<int>("errorNumber");
    QTest::addColumn<QString>("why"); // what follows the system's reason (%1: the folder of the test's files)
    QTest::newRow("inside a file taken for a folder") << "not-a-folder/page.html" << 0 << ENOTDIR << "";
    QTest::newRow("in a folder that is not there: named")
        << "missing/page.html" << 0 << ENOENT << " (the folder %1/missing is not there)";
    // The page is smaller than a write buffer and larger than the limit: the write fails only when the buffer is
    // written out, as on a full disk. The program lives through it (a write past the limit is a signal that ends a
    // program that does not ignore it).
    QTest::newRow("over a page, failing when written out") << "kept/page.html" << 2048 << EFBIG << "";
}

void TestWindowMainDocument::aFailedSaveShowsTheErrorAndKeepsThePageModified() {
    QFETCH(QString, target);
    QFETCH(int, sizeLimit);
    QFETCH(int, errorNumber);
    QFETCH(QString, why);
    Window_Main& w = *f.window;
    QTemporaryDir here;
    QVERIFY(here.isValid());
    writeBytes(here.filePath(QStringLiteral("not-a-folder")), "x");
    QVERIFY(QDir(here.path()).mkdir(QStringLiteral("kept")));
    QByteArray old;
    for (int line = 0; old.size() < 3000; ++line) {
        old += "<p>old line " + QByteArray::number(line) + "</p>\n";
    }
    writeBytes(here.filePath(QStringLiteral("kept/page.html")), old);
    w.ZiziruduSyntaxEditor_CSS->setText(QStringLiteral("p { color: #123456; }\n").repeated(250));
    editBody(QStringLiteral("keep me"));
    const std::optional<QString> page = w.BuildHTMLFromPages();
    QVERIFY(page);
    QVERIFY(page->toUtf8().size() > sizeLimit && page->toUtf8().size() < 16 * 1024);

    f.dialogs->saveFiles = {here.filePath(target)};
    {
        std::optional<FileSizeLimit> limit;
        if (sizeLimit > 0) {
            limit.emplace(rlim_t(sizeLimit), FileSizeLimit::Signal::AsTheProgramHasIt);
            QVERIFY(limit->isSet());
        }
        w.SaveToFile();
    }
    QVERIFY(w.htmlChanged());
    QCOMPARE(f.dialogs->asked,
             (QStringList{QStringLiteral("save dialog"),
                          QStringLiteral("message: ") +
                              PageFile::SaveFailureMessage(errorNumber,
                                                           QString::fromLocal8Bit(std::strerror(errorNumber)) +
                                                               (why.isEmpty() ? why : why.arg(here.path())),
                                                           PageText::EOL())}));
    QCOMPARE(readBytes(here.filePath(QStringLiteral("kept/page.html"))), old);
    QCOMPARE(QDir(here.filePath(QStringLiteral("kept"))).entryList(QDir::Files | QDir::Hidden),
             QStringList{"page.html"});
    w.ZiziruduSyntaxEditor_CSS->setText(Window_Main::DefaultPageCSS());
}

void TestWindowMainDocument::aSaveKeepsTheFileTheSameFileToEveryone_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("another user's page with an access list and an attribute, under umask 027") << "identity";
    QTest::newRow("through a link: the file it names is written, the link stays") << "link";
    QTest::newRow("through a dangling link: the file it names is made, the link stays") << "dangling";
    QTest::newRow("a page with another name: both names show the new page") << "other name";
    QTest::newRow("a named pipe: refused with the reason, never opened") << "pipe";
    QTest::newRow("another user's link in a shared sticky folder: refused with the reason, nothing made")
        << "another's link";
    QTest::newRow("a user's own setgid page saved by that user: the bit stays") << "setgid";
}

// Save writes the file so that owner, group, mode, access list, attributes, links and other names stay as they were.
void TestWindowMainDocument::aSaveKeepsTheFileTheSameFileToEveryone() {
    QFETCH(QString, kind);
    Window_Main& w = *f.window;
    QTemporaryDir here;
    QVERIFY(here.isValid());
    const mode_t previousMask = ::umask(027);
    const auto maskBack = qScopeGuard([previousMask] { ::umask(previousMask); });
    const QString page = here.filePath(QStringLiteral("page.html"));
    const QByteArray name = QFile::encodeName(page);
    QString chosen = page;
    QStringList names{QStringLiteral("page.html")};
    if (kind == QLatin1String("pipe")) {
        QCOMPARE(::mkfifo(name.constData(), 0644), 0);
    } else if (kind != QLatin1String("dangling")) {
        writeBytes(page, "<p>old page</p>\n");
        QCOMPARE(::chmod(name.constData(), 0604), 0);
    }
    if (kind == QLatin1String("identity")) {
        if (::geteuid() != 0) {
            QSKIP("Giving a file to another user takes root.");
        }
        if (!FileIdentity::giveAccessList(page, 65534, 6) ||
            ::setxattr(name.constData(), "user.origin", "kept", 4, 0)) {
            QSKIP("No access lists or attributes here.");
        }
        QCOMPARE(::chown(name.constData(), 65534, 65534), 0);
    } else if (kind == QLatin1String("link") || kind == QLatin1String("dangling")) {
        chosen = here.filePath(QStringLiteral("link.html"));
        QVERIFY(QFile::link(QStringLiteral("page.html"), chosen));
        names << QStringLiteral("link.html");
    } else if (kind == QLatin1String("another's link") || kind == QLatin1String("setgid")) {
        if (::geteuid() != 0) {
            QSKIP("Another user's files take root to make.");
        }
        if (kind == QLatin1String("setgid")) {
            // The user reaches the folder through the program's own temporary folder.
            QCOMPARE(::chmod(QFile::encodeName(QDir::tempPath()).constData(), 0711), 0);
            QCOMPARE(::chown(QFile::encodeName(here.path()).constData(), 65534, 65534), 0);
            QCOMPARE(::chown(name.constData(), 65534, 65534), 0);
            QCOMPARE(::chmod(name.constData(), 02775), 0);
        } else {
            QCOMPARE(::chmod(name.constData(), 0600), 0);
            QCOMPARE(::chmod(QFile::encodeName(here.path()).constData(), 01777), 0);
            chosen = here.filePath(QStringLiteral("link.html"));
            QVERIFY(QFile::link(page, chosen));
            QCOMPARE(::lchown(QFile::encodeName(chosen).constData(), 65534, 65534), 0);
            names << QStringLiteral("link.html");
        }
    } else if (kind == QLatin1String("other name")) {
        chosen = here.filePath(QStringLiteral("other.html"));
        QCOMPARE(::link(name.constData(), QFile::encodeName(chosen).constData()), 0);
        names << QStringLiteral("other.html");
    }
    const FileIdentity before = FileIdentity::of(page);
    editBody(QStringLiteral("the new page"));

    f.dialogs->saveFiles = {chosen};
    {
        const PipeReleaser releaser(page);
        // This thread uses files as the page's owner while it saves, as that user's program would (the rights of
        // root's file identity go, and come back after).
        const bool asOwner = kind == QLatin1String("setgid");
        if (asOwner) {
            ::syscall(SYS_setfsgid, 65534);
            ::syscall(SYS_setfsuid, 65534);
        }
        w.SaveToFile();
        if (asOwner) {
            ::syscall(SYS_setfsuid, 0);
            ::syscall(SYS_setfsgid, 0);
        }
    }
    std::sort(names.begin(), names.end());
    QCOMPARE(QDir(here.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot | QDir::Hidden), names);
    if (kind == QLatin1String("pipe")) {
        QCOMPARE(f.dialogs->asked,
                 (QStringList{QStringLiteral("save dialog"),
                              QStringLiteral("message: ") +
                                  PageFile::SaveFailureMessage(0,
                                                               QStringLiteral("The file chosen is a named pipe (FIFO), "
                                                                              "not a regular file, so nothing was "
                                                                              "written to it."),
                                                               PageText::EOL())}));
        QVERIFY(w.htmlChanged());
        struct stat info {};
        QVERIFY(::lstat(name.constData(), &info) == 0 && S_ISFIFO(info.st_mode));
        return;
    }
    if (kind == QLatin1String("another's link")) {
        QCOMPARE(f.dialogs->asked,
                 (QStringList{QStringLiteral("save dialog"),
                              QStringLiteral("message: ") +
                                  PageFile::SaveFailureMessage(
                                      EACCES,
                                      QString::fromLocal8Bit(std::strerror(EACCES)) + QStringLiteral(" (") + chosen +
                                          QStringLiteral(" is a link another user made in a folder others may write "
                                                         "to, so it was not followed and nothing was written)"),
                                      PageText::EOL())}));
        QVERIFY(w.htmlChanged());
        QCOMPARE(readBytes(page), QByteArray("<p>old page</p>\n"));
        QVERIFY(FileIdentity::of(page) == before);
        return;
    }
    QCOMPARE(f.dialogs->asked, QStringList{QStringLiteral("save dialog")});
    QVERIFY(!w.htmlChanged());
    QVERIFY(readBytes(page).contains("the new page"));
    QCOMPARE(readBytes(chosen), readBytes(page));
    if (kind == QLatin1String("link") || kind == QLatin1String("dangling")) {
        QCOMPARE(QFileInfo(chosen).symLinkTarget(), page);
    }
    if (kind == QLatin1String("dangling")) {
        QCOMPARE(FileIdentity::of(page).mode, mode_t(0640));
        return;
    }
    const FileIdentity after = FileIdentity::of(page);
    QVERIFY2(after == before, qPrintable(before.describe() + QStringLiteral("\n") + after.describe()));
}

void TestWindowMainDocument::toClipboardMarksThePageClean() {
    Window_Main& w = *f.window;
    w.TextField_Title->setText(QStringLiteral("Clip"));
    editBody(QStringLiteral("to the clipboard"));
    f.dialogs->menuChoices = {QStringLiteral("To Clipboard")};
    QMetaObject::invokeMethod(w.kqButton_Save, "Action");
    QVERIFY(!w.htmlChanged());
    const QString copied = QGuiApplication::clipboard()->text();
    QVERIFY(copied.contains(QStringLiteral("<title>Clip</title>")));
    QVERIFY(copied.contains(QStringLiteral("to the clipboard")));

    // And back from the clipboard: the parts are split out again.
    w.TextField_Title->setText(QString());
    // The emptied title is an unsaved edit, given up.
    f.dialogs->saveAnswers = {Answer::DontSave};
    f.dialogs->menuChoices = {QStringLiteral("From Clipboard")};
    QMetaObject::invokeMethod(w.kqButton_Open, "Action");
    QCOMPARE(w.TextField_Title->text(), QStringLiteral("Clip"));
    QVERIFY(w.htmlChanging() || !w.htmlChanged());
}

void TestWindowMainDocument::aLongTitleStaysWholeThroughOpenSaveAndOpen() {
    Window_Main& w = *f.window;
    // Longer than a line field holds unless told otherwise, with a mark at each end that a cut would lose.
    QString title = QStringLiteral("First & ");
    while (title.size() < 40000) {
        title += QStringLiteral("word ");
    }
    title += QStringLiteral("<last>");
    const QString opened = dir.filePath(QStringLiteral("long-title.html"));
    writeBytes(opened, (QStringLiteral("<!DOCTYPE html><html><head><title>") + title.toHtmlEscaped() +
                        QStringLiteral("</title></head><body><p>Long title</p></body></html>"))
                           .toUtf8());
    f.dialogs->menuChoices = {QStringLiteral("From File")};
    f.dialogs->openFiles = {opened};
    QMetaObject::invokeMethod(w.kqButton_Open, "Action");
    QTRY_VERIFY_WITH_TIMEOUT(w.ZiziruduEditor1->HTML().contains(QStringLiteral("Long title")), 10000);
    QCOMPARE(w.TextField_Title->text(), title);
    QVERIFY(WebTest::pageCaughtUp(w.ZiziruduEditor1, WindowFixture::BodyReportDueMs));
    QVERIFY(!w.htmlChanged());

    // Saved and opened again, it is the same title.
    const QString saved = dir.filePath(QStringLiteral("long-title-saved.html"));
    f.dialogs->menuChoices = {QStringLiteral("To File")};
    f.dialogs->saveFiles = {saved};
    QMetaObject::invokeMethod(w.kqButton_Save, "Action");
    QTRY_VERIFY(QFile::exists(saved));
    QVERIFY(QString::fromUtf8(readBytes(saved)).contains(title.toHtmlEscaped()));
    w.TextField_Title->setText(QStringLiteral("other"));
    f.dialogs->saveAnswers = {Answer::DontSave};
    f.dialogs->menuChoices = {QStringLiteral("From File")};
    f.dialogs->openFiles = {saved};
    QMetaObject::invokeMethod(w.kqButton_Open, "Action");
    QTRY_COMPARE(w.TextField_Title->text(), title);

    // Pasted into the field, it is whole too.
    w.TextField_Title->clear();
    QGuiApplication::clipboard()->setText(title);
    w.activateWindow();
    w.TextField_Title->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(w.TextField_Title, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(w.TextField_Title->text(), title);
}

void TestWindowMainDocument::previewShowsTitleAndStyle() {
    Window_Main& w = *f.window;
    w.TextField_Title->setText(QStringLiteral("Preview Title"));
    w.ZiziruduSyntaxEditor_CSS->setText(QStringLiteral("h1 { color: rgb(1, 2, 3); }"));
    w.ZiziruduEditor1->setHTML(QStringLiteral("<h1>Heading</h1>"));
    QTRY_VERIFY(w.ZiziruduEditor1->HTML().contains(QStringLiteral("Heading")));
    QSignalSpy loaded(w.HTMLViewer1, &QWebEngineView::loadFinished);
    w.kqButton_Tab_Preview->setPressed(true);
    QTRY_COMPARE(w.PagePanel1->currentIndex(), 2);
    QVERIFY(loaded.wait(10000));
    QTRY_COMPARE(w.HTMLViewer1->title(), QStringLiteral("Preview Title"));
    QString colour;
    w.HTMLViewer1->page()->runJavaScript(QStringLiteral("getComputedStyle(document.querySelector('h1')).color"),
                                         QWebEngineScript::ApplicationWorld,
                                         [&colour](const QVariant& value) { colour = value.toString(); });
    QTRY_COMPARE(colour, QStringLiteral("rgb(1, 2, 3)"));
    QVERIFY(w.kqButton_Print->isEnabled());
    QVERIFY(!w.kqButton_Open->isEnabled());
    QVERIFY(!w.kqButton_Clear->isEnabled());
    QMetaObject::invokeMethod(w.kqButton_Print, "Action");
    QCOMPARE(f.dialogs->prints, 1);

    // A page over 2 MB previews too.
    const QString big = QStringLiteral("<p>") + QString(2'200'000, QLatin1Char('x')) + QStringLiteral("</p>");
    w.kqButton_Tab_HTML->setPressed(true);
    w.ZiziruduEditor1->setHTML(big);
    w.TextField_Title->setText(QStringLiteral("Big Page"));
    w.kqButton_Tab_Preview->setPressed(true);
    QTRY_COMPARE_WITH_TIMEOUT(w.HTMLViewer1->title(), QStringLiteral("Big Page"), 90000);
    w.ZiziruduSyntaxEditor_CSS->setText(Window_Main::DefaultPageCSS());
    w.ZiziruduEditor1->setHTML(QStringLiteral("<p>small again</p>"));
}

// Pages whose scripts, comments and plaintext a browser ends where a simpler reading would not: splitting takes the
// title and the style sheet the browser's parser takes.
void TestWindowMainDocument::splittingFindsTheTitleAndStyleSheetABrowserFinds_data() {
    QTest::addColumn<QString>("page");
    QTest::newRow("a commented-out script in a script")
        << "<script><!--<script></script><title>no</title><style>no{}</style>--></script><title>yes</title>"
           "<style>yes{}</style>";
    QTest::newRow("a script's comment ended by its end tag")
        << "<script><!--<script></script><title>no</title></script><title>yes</title>";
    QTest::newRow("--> in a commented-out script") << "<script><!--<SCRIPT>--></script><title>yes</title>";
    QTest::newRow("a script's short comment and a longer tag name")
        << "<script><!--><script></script><title>yes</title><script><!--<scripts></script><style>s{}</style>";
    QTest::newRow("a commented-out script that never ends") << "<script><!--<script></script><title>no</title>";
    QTest::newRow("plaintext") << "<title>yes</title><plaintext><title>no</title></plaintext><style>no{}</style>";
    QTest::newRow("comments closed at once") << "<!--><title>yes</title><!---><style>yes{}</style><!-- -->";
    QTest::newRow("a comment closed by --!>") << "<!-- <title>no</title> --!><title>yes</title><!-- -->";
    QTest::newRow("<!--!> closes nothing") << "<!--!><title>no</title>--><title>yes</title>";
    QTest::newRow("a comment that never closes") << "<title>yes</title><!-- <style>no{}</style>";
    // What a template holds is not the page's, and a drawing's or a formula's title and style are its own.
    QTest::newRow("a head template's title and style")
        << "<head><template><title>no</title><style>no{}</style></template><title>yes</title><style>yes{}</style>";
    QTest::newRow("a template in a template") << "<template><template></template><title>no</title></template>"
                                                 "<title>yes</title>";
    QTest::newRow("a drawing's title and style") << "<svg><title>no</title><style>no{}</style></svg><title>yes</title>"
                                                    "<style>yes{}</style>";
    QTest::newRow("a drawing's elements nested, in capitals")
        << "<SVG><g><Title>no</Title></g><STYLE>no{}</STYLE></SVG><title>yes</title>";
    QTest::newRow("a formula's title") << "<math><mrow><title>no</title></mrow></math><title>yes</title>";
    QTest::newRow("an HTML element ends a drawing") << "<svg><title>no</title><p>x<title>yes</title>";
    QTest::newRow("a self-closed drawing holds nothing") << "<svg/><title>yes</title><style>yes{}</style>";
    QTest::newRow("a drawing's description holds HTML")
        << "<svg><desc><title>yes</title></desc></svg><title>no</title>";
    // A page of frames has no body.
    QTest::newRow("frames") << "<html><head><title>yes</title></head><frameset><frame src=a></frameset></html>";
    QTest::newRow("frames with a no-frames body")
        << "<head><title>yes</title></head><frameset><noframes><body>x</body></noframes></frameset>";
    QTest::newRow("frames after a body's element") << "<title>yes</title><p>x</p><frameset><frame src=a></frameset>";
    QTest::newRow("frames after a body") << "<body>x</body><frameset></frameset>";
    QTest::newRow("frames in a template") << "<template><frameset></frameset></template><p>x</p>";
    // Elements that hold nothing yet give way to a frame set; a character, or an element that shows something,
    // keeps the body.
    QTest::newRow("frames after an empty div") << "<div><frameset><frame src=a></frameset>";
    QTest::newRow("frames after an empty span and paragraph") << "<span></span><p></p><frameset></frameset>";
    QTest::newRow("frames after blanks, a blank reference and a comment")
        << "<div> \n\t&#32;<!-- x --></div><b><i></i></b><frameset></frameset>";
    QTest::newRow("frames after a hidden field and a script in the body")
        << "<div><input type=HIDDEN><script>x</script></div><frameset></frameset>";
    QTest::newRow("frames after a drawing's blanks") << "<svg> <g></g> </svg><frameset></frameset>";
    QTest::newRow("a word keeps the body") << "hello<frameset></frameset>";
    QTest::newRow("a no-break space keeps the body") << "&nbsp;<frameset></frameset>";
    QTest::newRow("a word in a div keeps the body") << "<div>x</div><frameset></frameset>";
    QTest::newRow("a lone < keeps the body") << "<div>< </div><frameset></frameset>";
    QTest::newRow("a drawing's text keeps the body") << "<svg><text>x</text></svg><frameset></frameset>";
    QTest::newRow("an empty picture keeps the body") << "<div><img></div><frameset></frameset>";
    QTest::newRow("an empty list item keeps the body") << "<ul><li></ul><frameset></frameset>";
    QTest::newRow("a field keeps the body") << "<input type=text><frameset></frameset>";
    QTest::newRow("an empty table keeps the body") << "<table></table><frameset></frameset>";
    QTest::newRow("an end tag of a line break keeps the body") << "</br><frameset></frameset>";
    QTest::newRow("an empty text area keeps the body") << "<textarea></textarea><frameset></frameset>";
    QTest::newRow("a word in a template does not") << "<template>x<hr></template><div><frameset></frameset>";
}

void TestWindowMainDocument::splittingFindsTheTitleAndStyleSheetABrowserFinds() {
    QFETCH(QString, page);
    const PageText::Parts parts = PageText::Divide(page);
    QCOMPARE(parts.title.value_or(QString()), f.parsed(page, QStringLiteral("document.title")));
    // The page's own style element, an HTML one: a drawing's style is the drawing's.
    QCOMPARE(parts.styleSheet.value_or(QStringLiteral("<none>")),
             f.parsed(page, QStringLiteral("(Array.prototype.find.call(document.querySelectorAll('style'), "
                                           "function(s) { return s.namespaceURI === 'http://www.w3.org/1999/xhtml'; })"
                                           " || {textContent: '<none>'}).textContent.trim()")));
    QCOMPARE(QVariant(parts.frames).toString(),
             f.parsed(page, QStringLiteral("!!document.body && document.body.localName === 'frameset'")));
}

// A file that gives no text, or no body to edit.
void TestWindowMainDocument::openingAFileThatGivesNoTextSaysWhy_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<QString>("message");
    QTest::newRow("not text") << QByteArray("PNG\0\0\x01", 6) << true
                              << QStringLiteral("The selected file is not a text file.");
    QTest::newRow("a file the user may not read: the system's reason")
        << QByteArray("<p>secret</p>") << false
        << PageFile::ReadFailureMessage(EACCES, QString::fromLocal8Bit(std::strerror(EACCES)), PageText::EOL());
    QTest::newRow("a page of frames, which holds no body")
        << QByteArray("<html><head><title>Frames</title><style>p{}</style></head><frameset cols=\"50%,50%\">"
                      "<frame src=\"a.html\"><frame src=\"b.html\"></frameset></html>")
        << true << QStringLiteral("This page is made of frames and holds no body to edit, so it was not opened.");
    QTest::newRow("a page of frames after an empty div")
        << QByteArray("<div><frameset cols=\"50%,50%\"><frame src=\"a.html\"></frameset>") << true
        << QStringLiteral("This page is made of frames and holds no body to edit, so it was not opened.");
}

// The page, its state and the file a save starts from stay as they were.
void TestWindowMainDocument::openingAFileThatGivesNoTextSaysWhy() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, readable);
    QFETCH(QString, message);
    Window_Main& w = *f.window;
    const QString last = dir.filePath(QStringLiteral("opened-before.html"));
    w.LastFile = last;
    const QString body = w.ZiziruduEditor1->HTML();
    const QString title = w.TextField_Title->text();
    const QString styleSheet = w.ZiziruduSyntaxEditor_CSS->Text();
    const QString path = dir.filePath(QStringLiteral("gives-no-text.html"));
    writeBytes(path, bytes);
    QVERIFY(QFile::setPermissions(path, readable ? QFile::ReadOwner | QFile::WriteOwner : QFile::WriteOwner));
    f.dialogs->menuChoices = {QStringLiteral("From File")};
    f.dialogs->openFiles = {path};
    const auto open = [&] { QMetaObject::invokeMethod(w.kqButton_Open, "Action"); };
    if (readable) {
        open();
    } else if (!asAnUnprivilegedUser(open)) {
        QSKIP("The test cannot take an unprivileged user's file ids, which a file's mode would bind.");
    }
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
    QCOMPARE(f.dialogs->asked, (QStringList{QStringLiteral("open dialog"), QStringLiteral("message: ") + message}));
    QCOMPARE(w.LastFile, last);
    QVERIFY(WebTest::pageCaughtUp(w.ZiziruduEditor1, WindowFixture::BodyReportDueMs));
    QCOMPARE(w.ZiziruduEditor1->HTML(), body);
    QCOMPARE(w.TextField_Title->text(), title);
    QCOMPARE(w.ZiziruduSyntaxEditor_CSS->Text(), styleSheet);
    QVERIFY(!w.htmlChanged());
}

void TestWindowMainDocument::aPastedNulIsSavedAsItIsReadAndOpensAgain_data() {
    QTest::addColumn<QString>("part"); // where the text with a NUL in it is pasted, with Ctrl+V
    QTest::newRow("the title") << "title";
    QTest::newRow("the style sheet") << "style sheet";
    QTest::newRow("the body") << "body";
}

// What the program saves it opens: a NUL pasted into any part is saved as the page's reader reads it (U+FFFD in the
// title and the style sheet, nothing in the body's text), never as a NUL byte, which would make the file no text.
void TestWindowMainDocument::aPastedNulIsSavedAsItIsReadAndOpensAgain() {
    QFETCH(QString, part);
    Window_Main& w = *f.window;
    const QString nul(QChar(0));
    const QString replacement(QChar::ReplacementCharacter);
    w.TextField_Title->setText(QStringLiteral("Title"));
    w.ZiziruduSyntaxEditor_CSS->setText(QStringLiteral("p {}"));
    QGuiApplication::clipboard()->setText(part + QStringLiteral(" Nul") + nul + QStringLiteral("here"));
    w.activateWindow();
    QWidget* target = w.TextField_Title;
    if (part == QLatin1String("style sheet")) {
        w.kqButton_Tab_Page->setPressed(true);
        QTRY_COMPARE(w.PagePanel1->currentIndex(), 1);
        w.ZiziruduSyntaxEditor_CSS->setText(QString());
        target = w.ZiziruduSyntaxEditor_CSS->focusProxy();
        QTest::mouseClick(target, Qt::LeftButton, {}, target->rect().center());
        QVERIFY(WindowFixture::pageSays(w.ZiziruduSyntaxEditor_CSS,
                                        QStringLiteral("document.activeElement.className === 'ace_text-input'")));
    } else if (part == QLatin1String("body")) {
        target = w.ZiziruduEditor1->focusProxy();
        QTest::mouseClick(target, Qt::LeftButton, {}, target->rect().center());
    } else {
        w.kqButton_Tab_Page->setPressed(true);
        QTRY_COMPARE(w.PagePanel1->currentIndex(), 1);
        w.TextField_Title->clear();
    }
    target->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
    if (part == QLatin1String("title")) {
        QCOMPARE(w.TextField_Title->text(), part + QStringLiteral(" Nul") + nul + QStringLiteral("here"));
    } else if (part == QLatin1String("style sheet")) {
        QTRY_VERIFY(w.ZiziruduSyntaxEditor_CSS->Text().contains(QStringLiteral("here")));
    } else {
        QTRY_VERIFY(w.ZiziruduEditor1->HTML().contains(QStringLiteral("here")));
    }
    QVERIFY(f.reportsIn());

    const QString path = dir.filePath(QStringLiteral("pasted-nul.html"));
    const QByteArray saved = f.saveToFile(path);
    QVERIFY(saved.contains("here"));
    QVERIFY2(!saved.contains('\0'), saved.constData());
    const QString read = part == QLatin1String("body") ? QStringLiteral("Nulhere")
                                                       : QStringLiteral("Nul") + replacement + QStringLiteral("here");
    QVERIFY2(QString::fromUtf8(saved).contains(read), saved.constData());

    // Opened again it is the page saved, and saved again the same bytes.
    f.dialogs->asked.clear();
    w.TextField_Title->setText(QStringLiteral("other"));
    f.dialogs->saveAnswers = {Answer::DontSave};
    f.dialogs->menuChoices = {QStringLiteral("From File")};
    f.dialogs->openFiles = {path};
    QMetaObject::invokeMethod(w.kqButton_Open, "Action");
    QVERIFY2(!f.dialogs->asked.join(QLatin1Char('\n')).contains(QStringLiteral("message: ")),
             qPrintable(f.dialogs->asked.join(QLatin1Char('\n'))));
    QCOMPARE(w.LastFile, path);
    if (part == QLatin1String("title")) {
        QCOMPARE(w.TextField_Title->text(), part + QLatin1Char(' ') + read);
    } else if (part == QLatin1String("style sheet")) {
        QTRY_COMPARE(w.ZiziruduSyntaxEditor_CSS->Text(), part + QLatin1Char(' ') + read);
    } else {
        QTRY_VERIFY(w.ZiziruduEditor1->HTML().contains(read));
    }
    QVERIFY(f.reportsIn());
    QCOMPARE(f.saveToFile(dir.filePath(QStringLiteral("pasted-nul-again.html"))), saved);
}

void TestWindowMainDocument::openingKeepsCharactersOfOtherEncodings_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("Windows-1252") << QByteArray("<html><head><title>caf\xE9</title></head><body><p>caf\xE9 \x93q\x94 "
                                                "\x80</p></body></html>");
    QTest::newRow("UTF-8 with a mark") << QByteArray("\xEF\xBB\xBF<html><head><title>caf\xC3\xA9</title></head><body>"
                                                     "<p>caf\xC3\xA9 \xE2\x80\x9Cq\xE2\x80\x9D \xE2\x82\xAC</p></body>"
                                                     "</html>");
}

void TestWindowMainDocument::openingKeepsCharactersOfOtherEncodings() {
    QFETCH(QByteArray, bytes);
    Window_Main& w = *f.window;
    const QString in = dir.filePath(QStringLiteral("encoded.html"));
    writeBytes(in, bytes);
    f.dialogs->menuChoices = {QStringLiteral("From File")};
    f.dialogs->openFiles = {in};
    QMetaObject::invokeMethod(w.kqButton_Open, "Action");
    QCOMPARE(w.TextField_Title->text(), QStringLiteral("café"));
    QTRY_VERIFY(w.ZiziruduEditor1->HTML().contains(QStringLiteral("café “q” €")));
    const QString out = dir.filePath(QStringLiteral("encoded-out.html"));
    f.dialogs->saveFiles = {out};
    w.SaveToFile();
    const QString saved = QString::fromUtf8(readBytes(out));
    QVERIFY(saved.contains(QStringLiteral("<title>café</title>")));
    QVERIFY(saved.contains(QStringLiteral("café “q” €")));
}

void TestWindowMainDocument::openingReadsTheCharacterSetABrowserReads_data() {
    QTest::addColumn<QString>("clipboard"); // opened from the clipboard and saved with the switch off, or nothing
    QTest::addColumn<QByteArray>("bytes");  // else the file's bytes
    QTest::addColumn<QString>("title");     // the page's, where it brings one
    QTest::addColumn<QString>("body");      // text the body shows
    const QString hello = QString::fromUtf8("Привет");
    // Saved without its head, the page has no declaration of its own before the one in the picture's words.
    QTest::newRow("a declaration in a picture's words, saved without the head")
        << QStringLiteral("<p>") + hello +
               QStringLiteral("</p><p><img alt=\"<meta charset=koi8-r>\" src=\"a.png\"></p>")
        << QByteArray() << QString() << hello;
    QTest::newRow("a declaration in a comment of a UTF-8 file")
        << QString() << QByteArray("<!-- <meta charset=\"koi8-r\"> --><p>") + hello.toUtf8() + "</p>" << QString()
        << hello;
    // A declared UTF-7 is no character set of a browser's: its text is not turned into markup.
    QTest::newRow("declared UTF-7: the body's text stays text")
        << QString() << QByteArray("<meta charset=\"utf-7\"><p>a+ADw-b+AD4-c</p>") << QString()
        << QStringLiteral("a+ADw-b+AD4-c");
    QTest::newRow("declared UTF-7: the title stays whole")
        << QString() << QByteArray("<meta charset=\"utf-7\"><title>x+ADw-/title+AD4-y</title><p>z</p>")
        << QStringLiteral("x+ADw-/title+AD4-y") << QStringLiteral("z");
    QTest::newRow("declared ISO-8859-1: windows-1252's quotes and euro sign")
        << QString() << QByteArray("<meta charset=\"iso-8859-1\"><title>caf\xE9</title><p>\x93quoted\x94 \x80</p>")
        << QString::fromUtf8("café") << QString::fromUtf8("“quoted” €");
}

// A page opens in the characters a browser shows it in, and keeps them saved again (as UTF-8): a page saved without
// its head the same bytes.
void TestWindowMainDocument::openingReadsTheCharacterSetABrowserReads() {
    QFETCH(QString, clipboard);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, title);
    QFETCH(QString, body);
    Window_Main& w = *f.window;
    const QString path = dir.filePath(QStringLiteral("character-set.html"));
    if (!clipboard.isEmpty()) {
        QGuiApplication::clipboard()->setText(clipboard);
        f.dialogs->menuChoices = {QStringLiteral("From Clipboard")};
        QMetaObject::invokeMethod(w.kqButton_Open, "Action");
        QTRY_VERIFY(w.ZiziruduEditor1->HTML().contains(body));
        w.kqToggle1->setValue(false);
        QVERIFY(f.reportsIn());
        bytes = f.saveToFile(path);
        QVERIFY2(bytes.startsWith("<p>"), bytes.constData());
        QMetaObject::invokeMethod(w.kqButton_Clear, "Action");
        QTRY_VERIFY(!w.ZiziruduEditor1->HTML().contains(body));
    } else {
        writeBytes(path, bytes);
    }
    f.dialogs->menuChoices = {QStringLiteral("From File")};
    f.dialogs->openFiles = {path};
    QMetaObject::invokeMethod(w.kqButton_Open, "Action");
    QCOMPARE(w.LastFile, path);
    if (!title.isEmpty()) {
        QCOMPARE(w.TextField_Title->text(), title);
    }
    QTRY_VERIFY2(w.ZiziruduEditor1->HTML().contains(body), qPrintable(w.ZiziruduEditor1->HTML()));
    QVERIFY(!w.ZiziruduEditor1->HTML().contains(QStringLiteral("<strong>")));
    QVERIFY(f.reportsIn());

    // Saved again, as UTF-8, and opened again: the same page.
    const QByteArray saved = f.saveToFile(dir.filePath(QStringLiteral("character-set-again.html")));
    if (!clipboard.isEmpty()) {
        QCOMPARE(saved, bytes);
    }
    QVERIFY2(QString::fromUtf8(saved).contains(body), saved.constData());
    QVERIFY2(QString::fromUtf8(saved).contains(title), saved.constData());
}

void TestWindowMainDocument::aSavedPageHoldsNothingOfTheEditorsOwn() {
    Window_Main& w = *f.window;
    ZiziruduEditor* editor = w.ZiziruduEditor1;
    // A linked picture, a link the user clicks and one of the page's with the class the library gives a clicked link.
    const QByteArray page = "<html><head><title>marks</title></head><body><p>see <a href=\"about.html\">about</a> "
                            "and <a href=\"#z\" class=\"on\">own</a></p><a href=\"#z\"><img src=\"data:image/gif;"
                            "base64,R0lGODlhAQABAIAAAP///wAAACH5BAEAAAAALAAAAAABAAEAAAICRAEAOw==\" alt=\"dot\"></a>"
                            "<h2 id=\"z\">z</h2></body></html>";
    const QString in = dir.filePath(QStringLiteral("marks.html"));
    writeBytes(in, page);
    const auto open = [&](const QString& path) {
        f.dialogs->menuChoices = {QStringLiteral("From File")};
        f.dialogs->openFiles = {path};
        QMetaObject::invokeMethod(w.kqButton_Open, "Action");
        QTRY_VERIFY_WITH_TIMEOUT(editor->HTML().contains(QStringLiteral("id=\"z\"")), 10000);
        QVERIFY(WebTest::pageCaughtUp(editor, WindowFixture::BodyReportDueMs));
    };
    const auto save = [&](const QString& name) {
        const QString out = dir.filePath(name);
        f.dialogs->saveFiles = {out};
        w.SaveToFile();
        return QString::fromUtf8(readBytes(out));
    };
    // The caret put in a link of the first paragraph, as a click there does: the library shows its controller.
    const auto click = [&](int link) {
        editor->ExecuteJavaScriptSync(
            QStringLiteral("(function() {var core = editor.core; var a = core.context.element.wysiwyg"
                           ".querySelectorAll('p a')[%1]; var range = document.createRange();"
                           "range.setStart(a.firstChild, 1); range.collapse(true); var s = window.getSelection();"
                           "s.removeAllRanges(); s.addRange(range); core._editorRange(); core.focus(); return 1;})()")
                .arg(link));
        QTRY_COMPARE(editor->ExecuteJavaScriptSyncText(QStringLiteral("editor.core.currentControllerName")),
                     QStringLiteral("link"));
    };
    open(in);
    const QString opened = editor->HTML();
    for (const int link : {0, 1}) {
        click(link);
        QCOMPARE(editor->HTML(), opened);
    }
    QVERIFY(!w.htmlChanged());
    const QString saved = save(QStringLiteral("marks-out.html"));
    const QString editorFolder = editor->url().adjusted(QUrl::RemoveFilename).toString();
    QVERIFY2(!saved.contains(editorFolder) && !saved.contains(QLatin1String("data-image-link")) &&
                 !saved.contains(QLatin1String("alt=\"#z\"")) && saved.count(QLatin1String("class=\"on\"")) == 1,
             qPrintable(saved));
    QVERIFY2(saved.contains(QLatin1String("<a href=\"about.html\">about</a>")), qPrintable(saved));
    // Opened again and saved: the same body.
    open(dir.filePath(QStringLiteral("marks-out.html")));
    const QString again = save(QStringLiteral("marks-again.html"));
    QCOMPARE(again.mid(again.indexOf(QLatin1String("<body>"))), saved.mid(saved.indexOf(QLatin1String("<body>"))));
    // Nor does the code view give the library's marks to the page: three trips leave the body as it was.
    const QString reopened = editor->HTML();
    click(0);
    for (int trip = 0; trip < 3; ++trip) {
        editor->setView(ZiziruduEditor::Views::Code);
        editor->setView(ZiziruduEditor::Views::Visual);
    }
    QVERIFY(WebTest::pageCaughtUp(editor, WindowFixture::BodyReportDueMs));
    QCOMPARE(editor->HTML(), reopened);
    QVERIFY(!w.htmlChanged());
    const QString tripped = save(QStringLiteral("marks-tripped.html"));
    QVERIFY2(!tripped.contains(QLatin1String("data-image-link")) && !tripped.contains(QLatin1String("alt=\"#z\"")) &&
                 tripped.count(QLatin1String("class=\"on\"")) == 1,
             qPrintable(tripped));
}

void TestWindowMainDocument::codeViewLocksTheCommands() {
    Window_Main& w = *f.window;
    w.ZiziruduEditor1->setView(ZiziruduEditor::Views::Code);
    QTRY_VERIFY(!w.kqButton_Open->isEnabled());
    for (kqButton* off : {w.kqButton_Clear, w.kqButton_Print, w.kqButton_Tab_Page, w.kqButton_Tab_Preview}) {
        QVERIFY2(!off->isEnabled(), qPrintable(off->objectName()));
    }
    QVERIFY(w.kqButton_Help->isEnabled());
    // What the code view shows can be saved from there.
    QVERIFY(w.kqButton_Save->isEnabled());
    w.ZiziruduEditor1->setView(ZiziruduEditor::Views::Visual);
    QTRY_VERIFY(w.kqButton_Open->isEnabled());
    QVERIFY(w.kqButton_Tab_Preview->isEnabled());
    QVERIFY(!w.kqButton_Print->isEnabled());
}

void TestWindowMainDocument::aFileDroppedOnTheStyleSheetReplacesIt_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("styleSheet");
    QTest::addColumn<QString>("message");
    QTest::newRow("UTF-8") << QByteArray("h1 { color: #0a0b0c; }\n/* Gr\xC3\xB6\xC3\x9F"
                                         "e */\n")
                           << QStringLiteral("h1 { color: #0a0b0c; }\n/* Größe */\n") << QString();
    // Decoded as an opened page is, not taken as UTF-8.
    QTest::newRow("Windows-1252") << QByteArray("p::after { content: \"caf\xE9 \x80\"; }")
                                  << QStringLiteral("p::after { content: \"café €\"; }") << QString();
    // Saved, it stays the style sheet's text: nothing of it ends the element or runs.
    QTest::newRow("ending its element") << QByteArray("p{}</style><script>document.title='ran'</script><style>")
                                        << QStringLiteral("p{}</style><script>document.title='ran'</script><style>")
                                        << QString();
    QTest::newRow("not text") << QByteArray("PNG\0\0\x01", 6) << QString()
                              << QStringLiteral("message: The selected file is not a text file.");
}

void TestWindowMainDocument::aFileDroppedOnTheStyleSheetReplacesIt() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, styleSheet);
    QFETCH(QString, message);
    Window_Main& w = *f.window;
    ZiziruduSyntaxEditor* css = w.ZiziruduSyntaxEditor_CSS;
    w.kqButton_Tab_Page->setPressed(true);
    QTRY_COMPARE(w.PagePanel1->currentIndex(), 1);
    const QString before = css->Text();
    const QString path = dir.filePath(QStringLiteral("dropped.css"));
    writeBytes(path, bytes);
    dropOnTheStyleSheet(path);
    QCOMPARE(shownZone, QStringLiteral("block"));
    QTRY_COMPARE(dropZone(), QStringLiteral("none"));
    if (!message.isEmpty()) {
        QTRY_COMPARE(f.dialogs->asked, QStringList{message});
        QCOMPARE(css->Text(), before);
        QVERIFY(!w.htmlChanged());
        return;
    }
    QTRY_COMPARE(css->Text(), styleSheet);
    QVERIFY(f.dialogs->asked.isEmpty());
    // The page as saved: a browser finds one style element holding the same style sheet, and no script.
    const std::optional<QString> page = w.BuildHTMLFromPages();
    QVERIFY(page);
    QCOMPARE(f.parsed(*page, QStringLiteral("document.querySelectorAll('script').length + ' ' + "
                                            "document.querySelectorAll('style').length")),
             QStringLiteral("0 1"));
    QCOMPARE(PageText::Divide(*page).styleSheet.value_or(QString()), PageText::Trim(styleSheet));
    // A change of the page, which one Undo takes back.
    QTRY_VERIFY(w.htmlChanged());
    // The window takes Undo once the page has told it there is a step to take back, right after the change.
    QVERIFY(WebTest::pageCaughtUp(css, 0));
    QMetaObject::invokeMethod(w.kqButton_Undo, "Action");
    QTRY_COMPARE(css->Text(), before);
    QTRY_VERIFY(!w.htmlChanged());
}

void TestWindowMainDocument::theStyleSheetInvitesNoDropWhileLocked() {
    Window_Main& w = *f.window;
    ZiziruduSyntaxEditor* css = w.ZiziruduSyntaxEditor_CSS;
    w.kqButton_Tab_Page->setPressed(true);
    QTRY_COMPARE(w.PagePanel1->currentIndex(), 1);
    w.kqToggle1->setValue(false);
    const QString before = css->Text();
    const QString path = dir.filePath(QStringLiteral("refused.css"));
    writeBytes(path, "refused { }");
    // The style sheet as the window left it after each file the page delivered.
    QStringList afterEachFile;
    QObject listening;
    connect(css, &ZiziruduSyntaxEditor::FileDropped, &listening, [&] { afterEachFile << css->KeptText(); });
    dropOnTheStyleSheet(path);
    QCOMPARE(shownZone, QStringLiteral("none"));
    QCOMPARE(css->Text(), before);
    QVERIFY(!w.htmlChanged());
    // Turned on again, the zone invites drops again. The file of this drop comes after any the locked one brought,
    // which left the style sheet as it was.
    w.kqToggle1->setValue(true);
    dropOnTheStyleSheet(path);
    QCOMPARE(shownZone, QStringLiteral("block"));
    QTRY_COMPARE(css->Text(), QStringLiteral("refused { }"));
    QTRY_VERIFY(!afterEachFile.isEmpty());
    QCOMPARE(afterEachFile.last(), QStringLiteral("refused { }"));
    for (qsizetype i = 0; i + 1 < afterEachFile.size(); ++i) {
        QCOMPARE(afterEachFile.at(i), before);
    }
}

namespace {

// The window's dialogs, but for the real save dialog.
class RealSaveDialog : public ScriptedDialogs {
public:
    QString ChooseFileToSave(QWidget* parent, const QString& folder, const QString& name) override {
        asked << QStringLiteral("save dialog");
        return DocumentDialogs::ChooseFileToSave(parent, folder, name);
    }
};

// The limit of open files that leaves this many descriptors free: the limit counts the numbers given, and those of
// the descriptors open below it are taken.
rlim_t limitLeavingFree(int free) {
    QList<int> open;
    const QStringList names =
        QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        open << name.toInt();
    }
    for (rlim_t limit = 0;; ++limit) {
        const qsizetype below = std::count_if(open.cbegin(), open.cend(), [limit](int d) { return rlim_t(d) < limit; });
        if (limit - rlim_t(below) >= rlim_t(free)) {
            return limit;
        }
    }
}

} // namespace

// Under a limit of open files that leaves a few free, the save dialog's threads found no descriptor to wait on, which
// ended the program, or its window's drawing buffer never came and the program waited for it for good. The user is
// told instead, and once the limit is lifted the next Save shows the dialog and writes. The page was opened from a
// file, so the dialog names that one at first and the user types another name over it.
void TestWindowMainDocument::aSaveUnderALimitOfOpenFilesIsToldAndTheNextWorks() {
    Window_Main& w = *f.window;
    const QString opened = dir.filePath(QStringLiteral("opened-then-limited.html"));
    writeBytes(opened, "<p>opened</p>");
    f.dialogs->menuChoices = {QStringLiteral("From File")};
    f.dialogs->openFiles = {opened};
    QMetaObject::invokeMethod(w.kqButton_Open, "Action");
    QTRY_VERIFY(w.ZiziruduEditor1->HTML().contains(QStringLiteral("opened")));
    QCOMPARE(w.LastFile, opened);
    auto real = std::make_unique<RealSaveDialog>();
    RealSaveDialog* dialogs = real.get();
    w.setDialogs(std::move(real));
    const auto scriptedBack = qScopeGuard([&] {
        auto scripted = std::make_unique<ScriptedDialogs>();
        f.dialogs = scripted.get();
        w.setDialogs(std::move(scripted));
    });
    editBody(QStringLiteral("saved past the limit"));
    const QString path = dir.filePath(QStringLiteral("limited.html"));
    QFile::remove(path);
    const FileDialogAnswer answer(path);

    rlimit was{};
    QCOMPARE(::getrlimit(RLIMIT_NOFILE, &was), 0);
    {
        const rlimit low{limitLeavingFree(4), was.rlim_max};
        QCOMPARE(::setrlimit(RLIMIT_NOFILE, &low), 0);
        const auto lifted = qScopeGuard([&] { ::setrlimit(RLIMIT_NOFILE, &was); });
        w.SaveToFile();
    }
    QCOMPARE(dialogs->asked,
             (QStringList{QStringLiteral("save dialog"),
                          QStringLiteral("message: The dialog could not be shown, so nothing was saved.\nError (24) ") +
                              QString::fromLocal8Bit(std::strerror(EMFILE))}));
    QVERIFY(!answer.typed);
    QVERIFY(!QFileInfo::exists(path));
    QVERIFY(w.htmlChanged());

    dialogs->asked.clear();
    w.SaveToFile();
    QCOMPARE(dialogs->asked, QStringList{QStringLiteral("save dialog")});
    QVERIFY(answer.typed);
    QVERIFY2(answer.asked.isEmpty(), qPrintable(answer.asked.join(QLatin1Char('\n'))));
    QVERIFY2(readBytes(path).contains("saved past the limit"), readBytes(path).constData());
    QCOMPARE(readBytes(opened), QByteArray("<p>opened</p>"));
    QVERIFY(!w.htmlChanged());
}

int main(int argc, char* argv[]) {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    PreviewPage::RegisterScheme();
    App app(argc, argv);
    TestWindowMainDocument test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_window_main_document.moc"
