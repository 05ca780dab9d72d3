// The About window: its texts, fixed size, default button, texts that fit at any desktop font, and the panel and
// texts that follow one appearance, with pictures for review.
#include "App.h"
#include "AppearanceChecks.h"
#include "FakePortal.h"
#include "LinkLabel.h"
#include "PageText.h"
#include "Window_About.h"
#include "ZiziruduColors.h"

#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

class TestWindowAbout : public QObject {
    Q_OBJECT

public:
    explicit TestWindowAbout(const QString& busAddress) : mBusAddress(busAddress) {}

private slots:
    void initTestCase();
    void cleanupTestCase();
    void showsVersionBuildDateAndLink();
    void returnClosesAndAFreshWindowComesNext();
    void panelFollowsTheAppearance();
    void textsFitAtALargeDesktopFont();
    void oneAppearanceForPanelAndTexts_data();
    void oneAppearanceForPanelAndTexts();

private:
    QString mBusAddress;
    FakePortalBus mPortal;
    bool mHasPortal = false;
};

void TestWindowAbout::initTestCase() {
    mHasPortal = mPortal.start(mBusAddress);
    QApplication::setPalette(AppearanceChecks::LightPalette());
}

void TestWindowAbout::cleanupTestCase() {
    mPortal.stop();
}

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
    // Pressed once the dialog's own event loop runs.
    QTimer::singleShot(0, about, [about] { QTest::keyClick(about, Qt::Key_Return); });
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

void TestWindowAbout::textsFitAtALargeDesktopFont() {
    const QFont original = QApplication::font();
    const auto restore = qScopeGuard([&] { QApplication::setFont(original); });
    for (const double scale : {1.0, 1.75}) {
        QFont desktop = original;
        desktop.setPointSizeF(original.pointSizeF() * scale);
        QApplication::setFont(desktop);
        // Made before and after the change: both fit.
        Window_About* about = Window_About::instance();
        for (QLabel* label : about->findChildren<QLabel*>()) {
            const QSize needs =
                label->wordWrap() ? QSize(label->width(), label->heightForWidth(label->width())) : label->sizeHint();
            QVERIFY2(needs.width() <= label->width() && needs.height() <= label->height(),
                     qPrintable(QStringLiteral("%1 at %2: needs %3x%4, has %5x%6")
                                    .arg(label->objectName())
                                    .arg(scale)
                                    .arg(needs.width())
                                    .arg(needs.height())
                                    .arg(label->width())
                                    .arg(label->height())));
            // Nothing wraps onto a third line either.
            QVERIFY(label->text().count(QLatin1Char('\n')) <= 1);
        }
        if (scale == 1.0) {
            QCOMPARE(about->Label_Version->font().pointSizeF(), desktop.pointSizeF());
        } else if (const QByteArray folder = qgetenv("LUMIVRA_SCREENSHOTS"); !folder.isEmpty()) {
            about->show();
            about->grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/about-large-desktop-font.png"));
        }
        delete about;
    }
}

void TestWindowAbout::oneAppearanceForPanelAndTexts_data() {
    AppearanceChecks::AppearanceRows();
}

void TestWindowAbout::oneAppearanceForPanelAndTexts() {
    QFETCH(uint, scheme);
    QFETCH(bool, paletteIsDark);
    QFETCH(bool, dark);
    if (!mHasPortal) {
        QSKIP("No private D-Bus daemon could be started here");
    }
    Window_About* about = Window_About::instance();
    const auto done = qScopeGuard([&] {
        delete about;
        AppearanceChecks::ResetAppearance(mPortal);
        QTRY_VERIFY(!ZiziruduColors::SystemAware::IsDarkMode());
    });
    about->show();
    QApplication::setPalette(paletteIsDark ? AppearanceChecks::DarkPalette() : AppearanceChecks::LightPalette());
    mPortal.set(scheme);
    mPortal.announceColorScheme(scheme);
    QTRY_COMPARE(ZiziruduColors::SystemAware::IsDarkMode(), dark);
    QCOMPARE(AppearanceChecks::IsDarkPalette(QApplication::palette()), dark);
    // The window, its texts and its panel take the appearance as it reaches them. Below the panel, the window's own
    // background takes the same tone.
    QTRY_COMPARE(AppearanceChecks::IsDarkPalette(about->palette()), dark);
    QTRY_COMPARE(about->Label_Version->palette().color(QPalette::WindowText),
                 dark ? QColor(0xE5, 0xE5, 0xE5) : QColor(0, 0, 0));
    const QColor panel = dark ? QColor(0x16, 0x16, 0x16) : QColor(0xFE, 0xFE, 0xFE);
    QTRY_COMPARE(about->grab().toImage().pixelColor(2, 2), panel);
    const QImage shot = about->grab().toImage();
    if (const QByteArray folder = qgetenv("LUMIVRA_SCREENSHOTS"); !folder.isEmpty()) {
        shot.save(QString::fromLocal8Bit(folder) +
                  QStringLiteral("/about-%1.png").arg(QString::fromLatin1(QTest::currentDataTag())));
    }
    QCOMPARE(shot.pixelColor(2, 2), panel);
    for (QWidget* text : about->findChildren<QWidget*>()) {
        if (!qobject_cast<QLabel*>(text) && !qobject_cast<QPushButton*>(text)) {
            continue;
        }
        const QRect area(text->mapTo(about, QPoint(0, 0)), text->size());
        const double contrast = AppearanceChecks::TextContrast(shot, area);
        // The grey build-date line is the faintest by design.
        QVERIFY2(contrast >= 2.5, qPrintable(QStringLiteral("%1: %2").arg(text->objectName()).arg(contrast)));
    }
}

int main(int argc, char* argv[]) {
    // The desktop's portal is the test's own, on a private session bus that starts with the test case.
    const QString busAddress = FakePortalBus::NewAddress();
    qputenv("DBUS_SESSION_BUS_ADDRESS", busAddress.toUtf8());
    App app(argc, argv);
    TestWindowAbout test(busAddress);
    return QTest::qExec(&test, argc, argv);
}

#include "tst_window_about.moc"
