// The About window: its texts, fixed size, default button and the panel that follows the appearance.
#include "App.h"
#include "LinkLabel.h"
#include "PageText.h"
#include "Window_About.h"

#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTest>
#include <QTimer>

class TestWindowAbout : public QObject {
    Q_OBJECT

private slots:
    void showsVersionBuildDateAndLink();
    void returnClosesAndAFreshWindowComesNext();
    void panelFollowsTheAppearance();
};

void TestWindowAbout::showsVersionBuildDateAndLink() {
    Window_About* about = Window_About::instance();
    QCOMPARE(Window_About::instance(), about);
    QCOMPARE(about->windowTitle(), QStringLiteral("About Lumivra"));
    QCOMPARE(about->size(), QSize(514, 340));
    QCOMPARE(about->minimumSize(), about->maximumSize());
    QVERIFY(!(about->windowFlags() & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(about->windowFlags() & Qt::WindowMaximizeButtonHint));
    QCOMPARE(about->Label_Version->text(), QStringLiteral("Version 1.0.0 (Beta 1)"));
    const QStringList dateLines = about->findChild<QLabel*>(QStringLiteral("Label3"))->text().split(PageText::EOL());
    QCOMPARE(dateLines.size(), 2);
    QCOMPARE(dateLines.at(0),
             QStringLiteral("Build Date: ") + QLocale::system().toString(QDate(2022, 10, 10), QLocale::LongFormat));
    QCOMPARE(dateLines.at(1), Window_About::CopyrightLine());
    QCOMPARE(about->LinkLabel1->text(), about->LinkLabel1->URL);
    QVERIFY(about->LinkLabel1->URL.startsWith(QStringLiteral("https://")));
    QCOMPARE(about->findChild<QLabel*>(QStringLiteral("Label2"))->text(), QStringLiteral("Kestrune's Lumivra"));
    delete about;
}

void TestWindowAbout::returnClosesAndAFreshWindowComesNext() {
    QPointer<Window_About> about = Window_About::instance();
    QVERIFY(about->findChild<QPushButton*>(QStringLiteral("Button_Ok"))->isDefault());
    QTimer::singleShot(100, about, [about] { QTest::keyClick(about, Qt::Key_Return); });
    QCOMPARE(about->exec(), int(QDialog::Accepted));
    QTRY_VERIFY(!about); // closing deletes it
    QVERIFY(Window_About::instance());
    delete Window_About::instance();
}

void TestWindowAbout::panelFollowsTheAppearance() {
    const QPalette light = QApplication::palette();
    Window_About* about = Window_About::instance();
    about->show();
    QImage image = about->grab().toImage();
    QCOMPARE(image.pixelColor(2, 2), QColor(0xFE, 0xFE, 0xFE));
    QPalette dark = light;
    dark.setColor(QPalette::Window, QColor(0x20, 0x20, 0x20));
    dark.setColor(QPalette::WindowText, QColor(0xF0, 0xF0, 0xF0));
    QApplication::setPalette(dark);
    QTRY_COMPARE(about->grab().toImage().pixelColor(2, 2), QColor(0x16, 0x16, 0x16));
    QCOMPARE(about->Label_Version->palette().color(QPalette::WindowText), QColor(0xE5, 0xE5, 0xE5));
    if (const QByteArray folder = qgetenv("LUMIVRA_SCREENSHOTS"); !folder.isEmpty()) {
        about->grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/about-dark.png"));
    }
    QApplication::setPalette(light);
    QTRY_COMPARE(about->grab().toImage().pixelColor(2, 2), QColor(0xFE, 0xFE, 0xFE));
    QCOMPARE(about->Label_Version->palette().color(QPalette::WindowText), QColor(0, 0, 0));
    if (const QByteArray folder = qgetenv("LUMIVRA_SCREENSHOTS"); !folder.isEmpty()) {
        about->grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/about-light.png"));
    }
    delete about;
}

int main(int argc, char* argv[]) {
    App app(argc, argv);
    TestWindowAbout test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_window_about.moc"
