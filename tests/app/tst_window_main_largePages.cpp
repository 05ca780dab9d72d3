// Large pages in the main window: a page whose body travels between host and page in pieces opens and saves byte for
// byte; the modified flag follows edits after opening and clearing such a page; and while a command waits for a
// busy page the event loop runs on, and the user's clicks, keys and closes meanwhile are set aside rather than run in
// the middle of that command.
#include "App.h"
#include "OpenWatch.h"
#include "PageDocument.h"
#include "PageFile.h"
#include "PageText.h"
#include "PreviewPage.h"
#include "WindowFixture.h"
#include "ZiziruduEditor.h"
#include "kqButton.h"
#include "kqToggle.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <cerrno>
#include <cstring>
#include <functional>

#include <unistd.h>

namespace {

QByteArray readBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Keeps the page's main thread busy for the given time, as taking in a body of megabytes would.
QString busyPage(int milliseconds) {
    return QStringLiteral("(function() { var end = Date.now() + %1; while (Date.now() < end) {} })();")
        .arg(milliseconds);
}

} // namespace

class TestWindowMainLargePages : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void aPageInPiecesOpensAndSavesExactly();
    void modifiedFlagFollowsEditsAfterOpeningAndClearing();
    void inputWhileASaveWaitsIsSetAside();
    void keysTypedDuringASaveOfALargeBodyAllLand();
    void aPageOverTheEditorsBoundIsRefused_data();
    void aPageOverTheEditorsBoundIsRefused();
    void aSaveOverAFileGrownHugeIsRefused();
    void aCloseDuringAnOpenIsAnsweredAfterIt_data();
    void aCloseDuringAnOpenIsAnsweredAfterIt();

private:
    // Opens the file through the Open button, and waits until the page holds the text.
    void open(const QString& path, const QString& shows);
    void editBody(const QString& text);

    WindowFixture f;
    QTemporaryDir dir;
};

void TestWindowMainLargePages::initTestCase() {
    QVERIFY(dir.isValid());
    QVERIFY(f.open());
    // Short pieces, so that pages of a few kilobytes take the road of pages of megabytes.
    f.window->ZiziruduEditor1->setPieceLength(97);
}

void TestWindowMainLargePages::init() {
    f.dialogs->asked.clear();
    if (!f.window->kqToggle1->Value()) {
        f.window->kqToggle1->setValue(true);
    }
    f.window->Document().MarkClean();
}

void TestWindowMainLargePages::open(const QString& path, const QString& shows) {
    f.dialogs->menuChoices = {QStringLiteral("From File")};
    f.dialogs->openFiles = {path};
    QMetaObject::invokeMethod(f.window->kqButton_Open, "Action");
    QTRY_VERIFY_WITH_TIMEOUT(f.window->ZiziruduEditor1->HTML().contains(shows), 20000);
    // The page's change reports of the replacement arrive a moment later.
    QVERIFY(WebTest::pageCaughtUp(f.window->ZiziruduEditor1, WindowFixture::BodyReportDueMs));
}

void TestWindowMainLargePages::editBody(const QString& text) {
    f.window->ZiziruduEditor1->ExecuteJavaScript(
        QStringLiteral("(function() { var area = editor.getContext().element.wysiwyg; area.focus(); "
                       "var range = document.createRange(); range.selectNodeContents(area); range.collapse(false); "
                       "var selection = window.getSelection(); selection.removeAllRanges(); selection.addRange(range); "
                       "document.execCommand('insertText', false, '") +
        text + QStringLiteral("'); })();"));
    QTRY_VERIFY_WITH_TIMEOUT(f.window->htmlChanged(), 10000);
}

void TestWindowMainLargePages::aPageInPiecesOpensAndSavesExactly() {
    Window_Main& w = *f.window;
    QString body;
    for (int i = 0; i < 60; ++i) {
        body += QString::fromUtf8("<p>Line %1: Größe 日本語 😀 it's \"quoted\" \\ a\u2028b &amp; &lt;x&gt;</p>").arg(i);
    }
    const QString page = PageText::Assemble(QStringLiteral("Pieces"), QStringLiteral("p { margin: 0; }"), body);
    const QString path = dir.filePath(QStringLiteral("pieces.html"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(page.toUtf8());
    file.close();

    open(path, QStringLiteral("Line 59"));
    QCOMPARE(w.ZiziruduEditor1->HTML(), body);
    QCOMPARE(w.ZiziruduEditor1->ReadHTML(), std::optional<QString>(body));
    QVERIFY(!w.htmlChanged());

    const QString saved = dir.filePath(QStringLiteral("saved.html"));
    f.dialogs->saveFiles = {saved};
    w.SaveToFile();
    QVERIFY(!w.htmlChanged());
    QCOMPARE(readBytes(saved), page.toUtf8());
    QCOMPARE(w.BuildHTML(), page);
}

void TestWindowMainLargePages::modifiedFlagFollowsEditsAfterOpeningAndClearing() {
    Window_Main& w = *f.window;
    const QString path = dir.filePath(QStringLiteral("flag.html"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(PageText::Assemble(QStringLiteral("Flag"), QString(), QStringLiteral("<p>opened body</p>").repeated(20))
                   .toUtf8());
    file.close();

    open(path, QStringLiteral("opened body"));
    QVERIFY(!w.htmlChanged());
    editBody(QStringLiteral("first edit"));
    QVERIFY(w.htmlChanged());

    // Clearing asks first on a modified page; the empty body left is clean until the next edit, the clearing's own
    // change report in.
    f.dialogs->saveAnswers = {DocumentDialogs::SaveAnswer::DontSave};
    QMetaObject::invokeMethod(w.kqButton_Clear, "Action");
    QTRY_VERIFY(!w.ZiziruduEditor1->HTML().contains(QStringLiteral("opened body")));
    QVERIFY(WebTest::pageCaughtUp(w.ZiziruduEditor1, WindowFixture::BodyReportDueMs));
    QVERIFY(!w.htmlChanged());
    editBody(QStringLiteral("after clearing"));
    QVERIFY(w.htmlChanged());
}

void TestWindowMainLargePages::inputWhileASaveWaitsIsSetAside() {
    Window_Main& w = *f.window;
    w.ZiziruduEditor1->setHTML(QStringLiteral("<p>kept body</p>"));
    QTRY_COMPARE(w.ZiziruduEditor1->HTML(), QStringLiteral("<p>kept body</p>"));
    // The caret at the end of the body's last line, where a click after its text puts it and a key for it types.
    w.ZiziruduEditor1->ExecuteJavaScript(
        QStringLiteral("(function() { var area = editor.getContext().element.wysiwyg; area.focus(); "
                       "var text = area.lastChild.lastChild; "
                       "window.getSelection().collapse(text, text.textContent.length); })();"));
    w.ZiziruduEditor1->ExecuteJavaScript(busyPage(2000));

    // While the save waits for the page: a timer still runs, and a click on Clear and keys for the body and the
    // title come.
    bool ranDuringTheSave = false;
    QTimer::singleShot(200, &w, [&] {
        ranDuringTheSave = true;
        f.dialogs->saveAnswers = {DocumentDialogs::SaveAnswer::DontSave};
        QTest::mouseClick(w.kqButton_Clear, Qt::LeftButton);
        QTest::keyClick(w.ZiziruduEditor1->focusProxy(), Qt::Key_Z);
        QTest::keyClick(w.TextField_Title, Qt::Key_Z);
    });
    const QString saved = dir.filePath(QStringLiteral("busy.html"));
    f.dialogs->saveFiles = {saved};
    w.TextField_Title->setText(QStringLiteral("Busy"));
    w.SaveToFile();
    QVERIFY(ranDuringTheSave);
    QVERIFY(readBytes(saved).contains("<p>kept body</p>"));
    // The keys land once the save is over, where they were typed; the click started no Clear in the middle of it.
    QTRY_COMPARE(w.ZiziruduEditor1->HTML(), QStringLiteral("<p>kept bodyz</p>"));
    QTRY_COMPARE(w.TextField_Title->text(), QStringLiteral("Busyz"));
    QVERIFY(!f.dialogs->asked.join(QLatin1Char(';')).contains(QStringLiteral("prompt")));
    // Afterwards the window takes input as before, after the held keys.
    QTest::keyClick(w.ZiziruduEditor1->focusProxy(), Qt::Key_Q);
    QTRY_COMPARE(w.ZiziruduEditor1->HTML(), QStringLiteral("<p>kept bodyzq</p>"));
    QTest::keyClick(w.TextField_Title, Qt::Key_Z);
    QCOMPARE(w.TextField_Title->text(), QStringLiteral("Busyzz"));
}

// Typed at once after Save > To Clipboard of a body of megabytes, one key at a time while the save reads the page
// and after it: every letter lands, in order.
void TestWindowMainLargePages::keysTypedDuringASaveOfALargeBodyAllLand() {
    // The window as the program has it, with pieces of its own length.
    WindowFixture program;
    QVERIFY(program.open());
    Window_Main& w = *program.window;
    program.dialogs->menuChoices = {QStringLiteral("To Clipboard")};
    QString body;
    for (int i = 0; body.size() < 1'500'000; ++i) {
        body += QStringLiteral("<p>Line %1 of a large body.</p>").arg(i);
    }
    w.ZiziruduEditor1->setHTML(body);
    QTRY_VERIFY_WITH_TIMEOUT(w.ZiziruduEditor1->HTML().size() >= body.size(), 60000);
    QVERIFY(WebTest::pageCaughtUp(w.ZiziruduEditor1, WindowFixture::BodyReportDueMs));
    QWidget* view = w.ZiziruduEditor1->focusProxy();
    QTest::mouseClick(view, Qt::LeftButton, {}, view->rect().center());
    QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
    const QString typed = QStringLiteral("zzsave");
    int next = 0;
    std::function<void()> typeNext = [&] {
        QTest::keyClick(view, typed.at(next++).toLatin1());
        if (next < typed.size()) {
            QTimer::singleShot(40, &w, typeNext);
        }
    };
    QTimer::singleShot(0, &w, typeNext);
    QMetaObject::invokeMethod(w.kqButton_Save, "Action");
    QVERIFY(next > 0);
    QTRY_COMPARE_WITH_TIMEOUT(next, int(typed.size()), 10000);
    QTRY_VERIFY2_WITH_TIMEOUT(
        w.ZiziruduEditor1->HTML().endsWith(QStringLiteral("zzsave</p>")),
        qPrintable(w.ZiziruduEditor1->HTML().left(80) + QStringLiteral(" ... ") + w.ZiziruduEditor1->HTML().right(80)),
        30000);
}

void TestWindowMainLargePages::aPageOverTheEditorsBoundIsRefused_data() {
    QTest::addColumn<QString>("from");
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("said");
    QTest::addColumn<qint64>("grownTo"); // another user grows the file to this size as it is opened; 0: as it is
    // The size is said as it is: rounded up to megabytes both were "13 MB".
    QTest::newRow("a file one byte over: its bytes") << "From File" << int(ZiziruduEditor::BodyLimit + 1)
                                                     << "12,000,001 bytes, and the page editor takes pages of up to "
                                                        "12,000,000 bytes"
                                                     << qint64(0);
    QTest::newRow("the clipboard 100,000 characters over: its characters")
        << "From Clipboard" << int(ZiziruduEditor::BodyLimit + 100'000)
        << "12,100,000 characters, and the page editor takes pages of up to 12,000,000 characters" << qint64(0);
    // The size is of the file read, not of the one that had its name a moment before.
    QTest::newRow("a small file grown to 1 TB as it is opened: its bytes, nothing read")
        << "From File" << 1000 << "1,099,511,627,776 bytes, and the page editor takes pages of up to 12,000,000 bytes"
        << (qint64(1) << 40);
}

void TestWindowMainLargePages::aPageOverTheEditorsBoundIsRefused() {
    QFETCH(QString, from);
    QFETCH(int, size);
    QFETCH(QString, said);
    QFETCH(qint64, grownTo);
    Window_Main& w = *f.window;
    w.ZiziruduEditor1->setHTML(QStringLiteral("<p>kept body</p>"));
    QTRY_COMPARE(w.ZiziruduEditor1->HTML(), QStringLiteral("<p>kept body</p>"));
    w.Document().MarkClean();
    const QString lastFile = w.LastFile;
    // Over the bound, of real text.
    const QByteArray line = "<p>A line of the page that is too large for the editor.</p>\n";
    QByteArray page = line.repeated(size / line.size() + 1);
    page.truncate(size);
    const QString path = dir.filePath(QStringLiteral("too-large.html"));
    if (from == QLatin1String("From File")) {
        QVERIFY(WebTest::writeFile(path, page));
        f.dialogs->openFiles = {path};
    } else {
        QGuiApplication::clipboard()->setText(QString::fromLatin1(page));
    }
    f.dialogs->menuChoices = {from};
    {
        const OpenWatch watch(dir.path(), [&](int, const QString& name) {
            if (grownTo > 0 && name == path) {
                ::truncate(QFile::encodeName(path).constData(), off_t(grownTo));
            }
        });
        if (grownTo > 0 && !watch.isSet()) {
            QSKIP("Files cannot be watched as they are opened here.");
        }
        QMetaObject::invokeMethod(w.kqButton_Open, "Action");
        QTRY_VERIFY(!f.dialogs->asked.filter(QStringLiteral("message: ")).isEmpty());
    }
    QFile::remove(path);
    QCOMPARE(f.dialogs->asked.filter(QStringLiteral("message: ")),
             QStringList{QStringLiteral("message: This page is too large to open: it is ") + said +
                         QStringLiteral(". The page you have stays as it is.")});
    // The editor keeps what it had, and is still there to take a key.
    QVERIFY(WebTest::pageCaughtUp(w.ZiziruduEditor1, WindowFixture::BodyReportDueMs));
    QCOMPARE(w.ZiziruduEditor1->HTML(), QStringLiteral("<p>kept body</p>"));
    QVERIFY(w.ZiziruduEditor1->isReady());
    QVERIFY(!w.htmlChanged());
    QCOMPARE(w.LastFile, lastFile);
}

// A file written in place (it has another name) whose owner has grown it to 1 TB: its old text is never read whole,
// the user is told, and the page stays unsaved, with nothing left beside the file.
void TestWindowMainLargePages::aSaveOverAFileGrownHugeIsRefused() {
    Window_Main& w = *f.window;
    QTemporaryDir here;
    QVERIFY(here.isValid());
    const QString path = here.filePath(QStringLiteral("grown.html"));
    QVERIFY(WebTest::writeFile(path, "<p>old</p>"));
    QCOMPARE(::link(QFile::encodeName(path).constData(),
                    QFile::encodeName(here.filePath(QStringLiteral("other.html"))).constData()),
             0);
    const qint64 terabyte = qint64(1) << 40;
    QCOMPARE(::truncate(QFile::encodeName(path).constData(), off_t(terabyte)), 0);
    w.ZiziruduEditor1->setHTML(QStringLiteral("<p>unsaved body</p>"));
    QTRY_COMPARE(w.ZiziruduEditor1->HTML(), QStringLiteral("<p>unsaved body</p>"));
    QVERIFY(WebTest::pageCaughtUp(w.ZiziruduEditor1, WindowFixture::BodyReportDueMs));
    QVERIFY(w.htmlChanged());
    f.dialogs->saveFiles = {path};
    w.SaveToFile();
    QCOMPARE(f.dialogs->asked.filter(QStringLiteral("message: ")),
             QStringList{QStringLiteral("message: ") +
                         PageFile::SaveFailureMessage(EFBIG,
                                                      QString::fromLocal8Bit(std::strerror(EFBIG)) +
                                                          QStringLiteral(" (the file is 1099511627776 bytes, more "
                                                                         "than a save keeps a copy of to write it in "
                                                                         "place, so it was left unchanged)"),
                                                      PageText::EOL())});
    QVERIFY(w.htmlChanged());
    QCOMPARE(w.ZiziruduEditor1->HTML(), QStringLiteral("<p>unsaved body</p>"));
    QCOMPARE(QFileInfo(path).size(), terabyte);
    QCOMPARE(QDir(here.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             (QStringList{"grown.html", "other.html"}));
}

void TestWindowMainLargePages::aCloseDuringAnOpenIsAnsweredAfterIt_data() {
    QTest::addColumn<bool>("setAside"); // the wait the close comes in: input set aside, or queued
    QTest::addColumn<QStringList>("asked");
    QTest::addColumn<QString>("answer"); // to the question about unsaved work, when keys typed meanwhile ask it
    QTest::addColumn<bool>("rendererEnds");
    const QString none;
    const QString dontSave = QStringLiteral("Don't Save");
    const QString cancel = QStringLiteral("Cancel");
    // The title bar's close comes to the system's window; close() to the widget; Ctrl+Q is Quit, which closes every
    // window.
    QTest::newRow("queued: the title bar") << false << QStringList{"title bar"} << none << false;
    QTest::newRow("queued: close()") << false << QStringList{"close()"} << none << false;
    QTest::newRow("queued: Ctrl+Q") << false << QStringList{"Ctrl+Q"} << none << false;
    QTest::newRow("set aside: the title bar") << true << QStringList{"title bar"} << none << false;
    QTest::newRow("set aside: Ctrl+Q") << true << QStringList{"Ctrl+Q"} << none << false;
    QTest::newRow("set aside: keys, close(), Don't Save")
        << true << QStringList{"keys", "close()"} << dontSave << false;
    QTest::newRow("set aside: keys, the title bar and Ctrl+Q, Cancel")
        << true << QStringList{"keys", "title bar", "Ctrl+Q"} << cancel << false;
    QTest::newRow("set aside: the title bar, then the renderer ends")
        << true << QStringList{"title bar"} << none << true;
}

// A close asked while an Open takes in a slow body is neither lost nor taken in the middle of the Open: once the Open
// is over the window closes and the program ends, or it asks first when keys typed meanwhile left the page unsaved;
// the closes asked together ask once. A logout in the middle of the Open asks nothing, and stops.
void TestWindowMainLargePages::aCloseDuringAnOpenIsAnsweredAfterIt() {
    QFETCH(bool, setAside);
    QFETCH(QStringList, asked);
    QFETCH(QString, answer);
    QFETCH(bool, rendererEnds);
    // Quit closes every window shown: the shared one stays out of it.
    f.window->hide();
    const auto shownAgain = qScopeGuard([this] {
        f.window->show();
        f.window->activateWindow();
    });
    WindowFixture program;
    QVERIFY(program.open());
    Window_Main& w = *program.window;
    QWidget* view = w.ZiziruduEditor1->focusProxy();
    QWindow* shown = w.windowHandle();
    // Unsaved work, answered Don't Save when the Open asks.
    QTest::mouseClick(view, Qt::LeftButton, {}, view->rect().center());
    QTest::keyClick(view, Qt::Key_X);
    QTRY_VERIFY_WITH_TIMEOUT(w.htmlChanged(), 10000);
    QString body = QStringLiteral("deep end");
    for (int i = 0; i < 400; ++i) {
        body = QStringLiteral("<blockquote><ul><li><table><tr><td><p><i>") + body +
               QStringLiteral("</i></p></td></tr></table></li></ul></blockquote>");
    }
    QGuiApplication::clipboard()->setText(body);
    program.dialogs->menuChoices = {QStringLiteral("From Clipboard")};
    program.dialogs->saveAnswers = {DocumentDialogs::SaveAnswer::DontSave};
    // A renderer that ends in the middle of the Open leaves the body in doubt: the close may ask.
    if (answer == QLatin1String("Don't Save") || rendererEnds) {
        program.dialogs->saveAnswers.push_back(DocumentDialogs::SaveAnswer::DontSave);
    }
    const auto wanted =
        setAside ? ZiziruduDesktopControl::WaitInput::SetAside : ZiziruduDesktopControl::WaitInput::Queue;
    bool opening = false;
    bool asking = false;
    bool closedDuringTheOpen = true;
    bool loggedOutDuringTheOpen = true;
    QStringList askedDuringTheOpen;
    // The Open runs from the program's loop, as a click starts it. The page is busy a moment, so that the Open's first
    // questions wait as well as its taking in the body, however quick the machine is.
    QTimer::singleShot(0, &w, [&] {
        w.ZiziruduEditor1->ExecuteJavaScript(busyPage(300));
        opening = true;
        QTest::mouseClick(w.kqButton_Open, Qt::LeftButton);
        opening = false;
        closedDuringTheOpen = !w.isVisible();
        askedDuringTheOpen = program.dialogs->asked;
    });
    // The close comes once the Open waits on the page as the row says.
    QTimer during;
    during.setInterval(1);
    connect(&during, &QTimer::timeout, &w, [&] {
        if (!opening || ZiziruduDesktopControl::CommandWait(&w) != wanted) {
            return;
        }
        during.stop();
        asking = true;
        for (const QString& ask : asked) {
            if (ask == QLatin1String("keys")) {
                QTest::keyClick(shown, Qt::Key_Z);
                QTest::keyClick(shown, Qt::Key_Z);
            } else if (ask == QLatin1String("title bar")) {
                shown->close();
            } else if (ask == QLatin1String("close()")) {
                w.close();
            } else {
                QTest::keyClick(shown, Qt::Key_Q, Qt::ControlModifier);
            }
        }
        // The session ending, which comes other than as input.
        loggedOutDuringTheOpen = w.CommitData(true);
        if (rendererEnds) {
            QVERIFY(WebTest::killRenderer(w.ZiziruduEditor1));
        }
    });
    during.start();
    // A close that asks and is cancelled leaves the program running.
    QTimer cancelled;
    cancelled.setInterval(20);
    connect(&cancelled, &QTimer::timeout, &w, [&] {
        if (!opening && asking && program.dialogs->asked.size() > askedDuringTheOpen.size()) {
            cancelled.stop();
            QCoreApplication::exit(2);
        }
    });
    if (answer == QLatin1String("Cancel")) {
        cancelled.start();
    }
    QTimer bound;
    bound.setSingleShot(true);
    connect(&bound, &QTimer::timeout, &w, [] { QCoreApplication::exit(1); });
    bound.start(60000);
    const int ended = QCoreApplication::exec();
    QVERIFY(asking);
    QVERIFY(!opening);
    QVERIFY(!closedDuringTheOpen);
    QVERIFY(!loggedOutDuringTheOpen);
    QCOMPARE(askedDuringTheOpen.filter(QStringLiteral("prompt:")).size(), 1); // the Open's own question
    const QStringList questions = program.dialogs->asked.mid(askedDuringTheOpen.size());
    if (rendererEnds) {
        QVERIFY2(questions.size() <= 1, qPrintable(questions.join('\n')));
    } else if (answer.isEmpty()) {
        QVERIFY2(questions.isEmpty(), qPrintable(questions.join('\n')));
    } else {
        QCOMPARE(questions.size(), 1);
        QVERIFY2(questions.first().contains(QStringLiteral("before closing")), qPrintable(questions.first()));
    }
    if (answer == QLatin1String("Cancel")) {
        // The window stays, with the Open's body and the keys typed meanwhile, and takes keys as before.
        QCOMPARE(ended, 2);
        QVERIFY(w.isVisible());
        QTest::keyClick(view, Qt::Key_Y);
        QTRY_VERIFY2_WITH_TIMEOUT(w.ZiziruduEditor1->HTML().contains(QStringLiteral("zzy")),
                                  qPrintable(w.ZiziruduEditor1->HTML().right(300)), 10000);
        QVERIFY(w.ZiziruduEditor1->HTML().contains(QStringLiteral("deep end")));
    } else {
        QCOMPARE(ended, 0);
        QVERIFY(!w.isVisible());
    }
    if (!rendererEnds) {
        QVERIFY(w.ZiziruduEditor1->HTML().contains(QStringLiteral("deep end")));
    }
}

int main(int argc, char* argv[]) {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    PreviewPage::RegisterScheme();
    App app(argc, argv);
    TestWindowMainLargePages test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_window_main_largePages.moc"
