// The main window under a file-size limit set while it runs, which binds the engine's helper processes started from
// then on too: a page larger than the limit is neither printed to a PDF file nor saved, each failure is told with its
// reason, and the old file stays as it was.
#include "App.h"
#include "FileSizeLimit.h"
#include "PageText.h"
#include "PreviewPage.h"
#include "WindowFixture.h"
#include "kqButton.h"
#include "kqToggle.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEngineView>

#include <cerrno>
#include <cstring>
#include <memory>

namespace {

// Within the range where the engine's PDF of a long page came out as one blank page.
constexpr rlim_t Limit = 32 * 1024;

QByteArray readBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

} // namespace

class TestWindowMainSizeLimit : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void aFailedWriteIsToldAndTheOldFileKept_data();
    void aFailedWriteIsToldAndTheOldFileKept();

private:
    WindowFixture f;
    QTemporaryDir dir;
};

void TestWindowMainSizeLimit::initTestCase() {
    QVERIFY(dir.isValid());
    QVERIFY(f.open());
    // A page of about 48 printed pages, of more text than the limit.
    Window_Main& w = *f.window;
    w.kqToggle1->setValue(true);
    w.TextField_Title->setText(QStringLiteral("Long Page"));
    QString body;
    for (int i = 0; i < 1600; ++i) {
        body += QStringLiteral("<p>Paragraph %1 of the long page, with words enough to fill a line or two of the "
                               "printed page.</p>")
                    .arg(i);
    }
    w.ZiziruduEditor1->setHTML(body);
    QTRY_VERIFY_WITH_TIMEOUT(w.ZiziruduEditor1->HTML().contains(QStringLiteral("Paragraph 1599")), 30000);
    QVERIFY(qsizetype(body.size()) > qsizetype(Limit));
}

void TestWindowMainSizeLimit::init() {
    f.dialogs->asked.clear();
}

void TestWindowMainSizeLimit::aFailedWriteIsToldAndTheOldFileKept_data() {
    QTest::addColumn<QString>("command");
    // Whether the preview takes the page in under the limit, where the engine hands it over cut short.
    QTest::addColumn<bool>("previewUnderLimit");
    QTest::addColumn<QString>("message");
    const QString printing = QStringLiteral("There was a problem printing to your PDF file, so it was not written.");
    QTest::newRow("print, the preview shown under the limit") << "print" << true << printing;
    QTest::newRow("print, the preview shown before") << "print" << false << printing;
    QTest::newRow("save") << "save" << false
                          << "There was a problem saving your file.  It may be locked or you do not have permission "
                             "to save here.";
}

void TestWindowMainSizeLimit::aFailedWriteIsToldAndTheOldFileKept() {
    QFETCH(QString, command);
    QFETCH(bool, previewUnderLimit);
    QFETCH(QString, message);
    Window_Main& w = *f.window;
    QTemporaryDir here;
    QVERIFY(here.isValid());
    const QString path = here.filePath(QStringLiteral("old"));
    const QByteArray old = "the old file\n";
    QVERIFY(WebTest::writeFile(path, old));
    const auto showPreview = [&w] {
        QSignalSpy loaded(w.HTMLViewer1, &QWebEngineView::loadFinished);
        w.kqButton_Tab_Preview->setPressed(true);
        QVERIFY(loaded.wait(30000));
    };
    if (command == QLatin1String("print") && !previewUnderLimit) {
        showPreview();
    }
    {
        const FileSizeLimit limit(Limit, FileSizeLimit::Signal::AsTheProgramHasIt);
        QVERIFY(limit.isSet());
        if (command == QLatin1String("print")) {
            if (previewUnderLimit) {
                showPreview();
            }
            f.dialogs->printFile = path;
            QMetaObject::invokeMethod(w.kqButton_Print, "Action");
        } else {
            f.dialogs->menuChoices = {QStringLiteral("To File")};
            f.dialogs->saveFiles = {path};
            QMetaObject::invokeMethod(w.kqButton_Save, "Action");
        }
        // Until it is told, or the old file is replaced after all.
        QTRY_VERIFY_WITH_TIMEOUT(
            !f.dialogs->asked.filter(QStringLiteral("message: ")).isEmpty() || readBytes(path) != old, 60000);
    }
    const QStringList told = f.dialogs->asked.filter(QStringLiteral("message: "));
    QCOMPARE(told.size(), 1);
    QVERIFY2(told.constFirst().startsWith(QStringLiteral("message: ") + message + PageText::EOL()),
             qPrintable(told.constFirst()));
    // With a reason after the first line.
    QVERIFY2(told.constFirst().size() > message.size() + 12, qPrintable(told.constFirst()));
    QCOMPARE(readBytes(path), old);
    QCOMPARE(QDir(here.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{QStringLiteral("old")});
    w.kqButton_Tab_HTML->setPressed(true);
}

int main(int argc, char* argv[]) {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    PreviewPage::RegisterScheme();
    App app(argc, argv);
    TestWindowMainSizeLimit test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_window_main_sizeLimit.moc"
