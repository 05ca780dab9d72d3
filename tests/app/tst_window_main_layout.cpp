// The main window as a user first sees it: its controls at their places, both editors ready, the menus, the Edit
// commands reaching the focused editor, and pictures of every tab in light and dark for review.
#include "App.h"
#include "MainMenuBar.h"
#include "PreviewPage.h"
#include "WindowFixture.h"
#include "kqButton.h"
#include "kqToggle.h"

#include <QAction>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTest>
#include <QWebEngineView>

class TestWindowMainLayout : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void opensWithItsControlsAndStartState();
    void controlsKeepTheirLocks_data();
    void controlsKeepTheirLocks();
    void segmentStaysCentred_data();
    void segmentStaysCentred();
    void editCommandsReachTheFocusedEditor();
    void picturesOfEveryTab();

private:
    WindowFixture f;
    QRect rectOf(QWidget* control) const {
        return QRect(control->mapTo(f.window->centralWidget(), QPoint(0, 0)), control->size());
    }
    void resizeContent(int width, int height) {
        const int extra = f.window->height() - f.window->centralWidget()->height();
        f.window->resize(width, height + extra);
        QTRY_COMPARE(f.window->centralWidget()->size(), QSize(width, height));
    }
};

void TestWindowMainLayout::initTestCase() {
    QVERIFY(f.open());
}

void TestWindowMainLayout::opensWithItsControlsAndStartState() {
    Window_Main& w = *f.window;
    QCOMPARE(w.windowTitle(), QStringLiteral("Lumivra"));
    QCOMPARE(w.centralWidget()->size(), QSize(900, 616));
    QCOMPARE(w.centralWidget()->minimumSize(), QSize(900, 616));
    QCOMPARE(w.PagePanel1->count(), 3);
    QCOMPARE(w.PagePanel1->currentIndex(), 0);
    QVERIFY(w.kqButton_Tab_HTML->Pressed());
    QVERIFY(!w.kqButton_Tab_Page->Pressed());
    QVERIFY(!w.kqButton_Tab_Preview->Pressed());
    QCOMPARE(w.kqButton_Tab_HTML->Caption(), QStringLiteral("Lumivra"));
    QCOMPARE(w.kqButton_Tab_Page->Caption(), QStringLiteral("Page / CSS"));
    QCOMPARE(w.kqButton_Tab_Preview->Caption(), QStringLiteral("Preview"));
    for (kqButton* on : {w.kqButton_Open, w.kqButton_Save, w.kqButton_Clear, w.kqButton_Help}) {
        QVERIFY2(on->isEnabled(), qPrintable(on->objectName()));
    }
    QVERIFY(!w.kqButton_Print->isEnabled());
    QVERIFY(!w.kqToggle1->Value());
    QVERIFY(w.TextField_Title->isEnabled());
    QVERIFY(!w.ZiziruduSyntaxEditor_CSS->Enabled());
    QVERIFY(!w.htmlChanging);
    QCOMPARE(w.LastFile, QString());
    QCOMPARE(w.Label4->text().split(QLatin1Char('\n')).size(), 13);
    // The style sheet starts from the default, the body from the heading.
    QCOMPARE(w.ZiziruduSyntaxEditor_CSS->Text(), Window_Main::DefaultPageCSS());
    QCOMPARE(Window_Main::DefaultPageCSS().size(), 287);
    QCOMPARE(Window_Main::EditorCSS().toUtf8().size(), 296);
    QVERIFY(w.ZiziruduEditor1->HTML().contains(QStringLiteral("Untitled")));
    // The focus went to the rich text editor.
    QTRY_VERIFY(w.ZiziruduEditor1->isAncestorOf(QApplication::focusWidget()) ||
                QApplication::focusWidget() == w.ZiziruduEditor1);
}

void TestWindowMainLayout::controlsKeepTheirLocks_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("design");
    QTest::addColumn<QRect>("grown"); // after growing the window by 100 x 50
    auto row = [](const char* name, QRect design, int dx, int dy, int dw, int dh) {
        QTest::newRow(name) << QString::fromLatin1(name) << design << design.adjusted(dx, dy, dx + dw, dy + dh);
    };
    row("PagePanel1", QRect(0, 35, 900, 581), 0, 0, 100, 50);
    row("ZiziruduEditor1", QRect(-1, 34, 902, 579), 0, 0, 100, 50);
    row("kqButton_Redo", QRect(756, 99, 22, 22), 100, 0, 0, 0);
    row("kqButton_ResetCSS", QRect(790, 99, 90, 22), 100, 0, 0, 0);
    row("TextField_Title", QRect(630, 55, 250, 22), 100, 0, 0, 0);
    row("Label5", QRect(451, 55, 167, 20), 100, 0, 0, 0);
    row("Label3", QRect(20, 99, 195, 22), 0, 0, 0, 0);
    row("kqToggle1", QRect(234, 55, 40, 18), 0, 0, 0, 0);
    row("Canvas_SyntaxEditor_Template", QRect(20, 123, 295, 466), 0, 0, 0, 50);
    row("Label4", QRect(29, 131, 268, 447), 0, 0, 0, 50);
    row("Canvas_SyntaxEditor_CSS", QRect(327, 124, 553, 466), 0, 0, 100, 50);
    row("ZiziruduSyntaxEditor_CSS", QRect(328, 125, 551, 464), 0, 0, 100, 50);
    row("Canvas_TabPanel", QRect(0, 0, 900, 36), 0, 0, 100, 0);
    row("kqButton_Print", QRect(715, 5, 80, 25), 100, 0, 0, 0);
    row("kqButton_Help", QRect(800, 5, 80, 25), 100, 0, 0, 0);
    row("kqButton_Clear", QRect(630, 5, 80, 25), 100, 0, 0, 0);
    row("kqButton_Save", QRect(105, 5, 80, 25), 0, 0, 0, 0);
    row("kqButton_Open", QRect(20, 5, 80, 25), 0, 0, 0, 0);
    row("kqButton_Tab_HTML", QRect(314, 17, 90, 22), 50, 0, 0, 0); // moves with the re-centred segment
}

void TestWindowMainLayout::controlsKeepTheirLocks() {
    QFETCH(QString, name);
    QFETCH(QRect, design);
    QFETCH(QRect, grown);
    auto* control = f.window->findChild<QWidget*>(name);
    QVERIFY(control);
    // A page panel sizes only its shown page: show the control's.
    QStackedWidget* pages = f.window->PagePanel1;
    for (int i = 0; i < pages->count(); ++i) {
        if (pages->widget(i)->isAncestorOf(control)) {
            pages->setCurrentIndex(i);
        }
    }
    resizeContent(900, 616);
    QTRY_COMPARE(rectOf(control), design);
    resizeContent(1000, 666);
    QTRY_COMPARE(rectOf(control), grown);
    resizeContent(900, 616);
    pages->setCurrentIndex(0);
}

void TestWindowMainLayout::segmentStaysCentred_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("left");
    QTest::newRow("design width") << 900 << 313;
    QTest::newRow("odd difference drops the half") << 901 << 313;
    QTest::newRow("wider") << 1000 << 363;
}

void TestWindowMainLayout::segmentStaysCentred() {
    QFETCH(int, width);
    QFETCH(int, left);
    resizeContent(width, 616);
    QCOMPARE(f.window->Canvas_Seg->x(), left);
    QCOMPARE(rectOf(f.window->kqButton_Tab_Preview).left(), left + 183);
    resizeContent(900, 616);
}

void TestWindowMainLayout::editCommandsReachTheFocusedEditor() {
    Window_Main& w = *f.window;
    w.kqButton_Tab_Page->setPressed(true); // as a click would: the tab's Action shows page 1
    QTRY_COMPARE(w.PagePanel1->currentIndex(), 1);
    ZiziruduSyntaxEditor* css = w.ZiziruduSyntaxEditor_CSS;
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    css->setFocus();
    QTRY_VERIFY(QApplication::focusWidget() &&
                (QApplication::focusWidget() == css || css->isAncestorOf(QApplication::focusWidget())));
    css->setText(QStringLiteral("p { color: red; }"));
    css->setSelStart(0);
    css->setSelLength(1);
    QTRY_COMPARE(css->SelText(), QStringLiteral("p"));
    QGuiApplication::clipboard()->clear();
    QAction* copy = MainMenuBar::instance()->item(QStringLiteral("EditCopy"));
    QVERIFY(copy);
    css->setFocus();
    QTRY_VERIFY(QApplication::focusWidget() &&
                (QApplication::focusWidget() == css || css->isAncestorOf(QApplication::focusWidget())));
    copy->trigger();
    QTRY_COMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("p"));
    css->setText(Window_Main::DefaultPageCSS());
    w.kqButton_Tab_HTML->setPressed(true);
    QTRY_COMPARE(w.PagePanel1->currentIndex(), 0);
}

void TestWindowMainLayout::picturesOfEveryTab() {
    const QByteArray folder = qgetenv("LUMIVRA_SCREENSHOTS");
    Window_Main& w = *f.window;
    const QPalette light = QApplication::palette();
    QPalette dark = light;
    dark.setColor(QPalette::Window, QColor(0x20, 0x20, 0x20));
    dark.setColor(QPalette::WindowText, QColor(0xF0, 0xF0, 0xF0));
    dark.setColor(QPalette::Base, QColor(0x18, 0x18, 0x18));
    dark.setColor(QPalette::Text, QColor(0xF0, 0xF0, 0xF0));
    for (const bool isDark : {false, true}) {
        QApplication::setPalette(isDark ? dark : light);
        QTest::qWait(200);
        const QString tone = isDark ? QStringLiteral("dark") : QStringLiteral("light");
        const QList<QPair<kqButton*, QString>> tabs = {{w.kqButton_Tab_HTML, QStringLiteral("body")},
                                                       {w.kqButton_Tab_Page, QStringLiteral("page-css")},
                                                       {w.kqButton_Tab_Preview, QStringLiteral("preview")}};
        for (int i = tabs.size() - 1; i >= 0; --i) {
            tabs.at(i).first->setPressed(true);
            QTRY_COMPARE(w.PagePanel1->currentIndex(), i);
            QTest::qWait(600);
            const QImage shot = w.grab().toImage();
            // The toolbar strip follows the appearance.
            const QPoint strip = w.Canvas_TabPanel->mapTo(&w, QPoint(300, 3));
            QCOMPARE(shot.pixelColor(strip), isDark ? QColor(0x1B, 0x1B, 0x1B) : QColor(0xEF, 0xEF, 0xEF));
            if (!folder.isEmpty()) {
                shot.save(QString::fromLocal8Bit(folder) +
                          QStringLiteral("/main-%1-%2.png").arg(tabs.at(i).second, tone));
            }
        }
    }
    QApplication::setPalette(light);
}

int main(int argc, char* argv[]) {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    PreviewPage::RegisterScheme();
    App app(argc, argv);
    TestWindowMainLayout test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_window_main_layout.moc"
