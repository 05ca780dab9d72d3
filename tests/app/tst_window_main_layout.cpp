// The main window as a user first sees it: its controls at their places, both editors ready, the menus, the Edit
// commands reaching the focused editor, texts that fit at any desktop font, sans faces for the pages' Helvetica,
// and one appearance for every colour, with pictures of every tab for review.
#include "App.h"
#include "AppearanceChecks.h"
#include "FakePortal.h"
#include "MainMenuBar.h"
#include "PreviewPage.h"
#include "WindowFixture.h"
#include "ZiziruduColors.h"
#include "kqButton.h"
#include "kqToggle.h"

#include <QAction>
#include <QClipboard>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>

// Qt Test runs these slots in their declared order against one shared window. Each slot that
// changes the tab, palette, font, toggle, title or size puts it back before it ends, so later
// slots find the window as it opened.
class TestWindowMainLayout : public QObject {
    Q_OBJECT

public:
    // Keeps the private bus address that main exported before the application was made; the fake
    // portal is only started on it in initTestCase.
    explicit TestWindowMainLayout(const QString& busAddress) : mBusAddress(busAddress) {}

private slots:
    void initTestCase();
    void cleanupTestCase();
    void opensWithItsControlsAndStartState();
    void controlsKeepTheirLocks_data();
    void controlsKeepTheirLocks();
    void segmentStaysCentred_data();
    void segmentStaysCentred();
    void editCommandsReachTheFocusedEditor();
    void textsFitTheirRectangles_data();
    void textsFitTheirRectangles();
    void titleFieldLooksDisabledWhileOff_data();
    void titleFieldLooksDisabledWhileOff();
    void pagesShowASansFaceForHelvetica();
    void everyTabFollowsOneAppearance_data();
    void everyTabFollowsOneAppearance();

private:
    // The one window shared by every slot: opened in initTestCase after the portal starts, and
    // reset in cleanupTestCase before the portal stops.
    WindowFixture f;
    QString mBusAddress;
    FakePortalBus mPortal;
    // False when the private bus could not be started; the appearance test then skips instead of
    // failing.
    bool mHasPortal = false;
    // Callers pass the page index that tab shows (0 body, 1 page / CSS, 2 preview). The wait fails
    // if the tab's Action shows some other page.
    void showTab(kqButton* tab, int page) {
        tab->setPressed(true); // as a click would: the tab's Action shows its page
        QTRY_COMPARE(f.window->PagePanel1->currentIndex(), page);
    }
    // Rectangles are taken in the central widget's coordinates, the same frame as the design
    // rectangles in controlsKeepTheirLocks_data, so the menu bar above does not shift them.
    QRect rectOf(QWidget* control) const {
        return QRect(control->mapTo(f.window->centralWidget(), QPoint(0, 0)), control->size());
    }
    // The page in the view has painted a frame with everything it was given so far: for pictures taken of it.
    static bool framePainted(QWebEnginePage* page) {
        // A fresh flag name on each call, so a flag left by an earlier call cannot answer for this
        // one: the second call waits on window.framePainted2.
        static int serial = 0;
        const QString mark = QStringLiteral("window.framePainted%1").arg(++serial);
        // The first animation-frame callback runs before a frame is painted and the nested one
        // after it, so the flag is set only once a whole frame has gone out. Both evaluations use
        // the application world, so each sees the same flag.
        WebTest::evaluate(page,
                          QStringLiteral("requestAnimationFrame(function() { requestAnimationFrame(function() { ") +
                              mark + QStringLiteral(" = true; }); }); true"),
                          10000, QWebEngineScript::ApplicationWorld);
        // Returns false when the flag never turns true within the wait, so a page that stopped
        // painting fails the caller's check.
        return WebTest::waitUntil([&] {
            return WebTest::evaluate(page, mark + QStringLiteral(" === true"), 10000,
                                     QWebEngineScript::ApplicationWorld)
                .toBool();
        });
    }
    // Only the height gets the window's extra (the part outside the central widget). The width is
    // passed as it is, and the wait below fails if the content ends up any other size.
    void resizeContent(int width, int height) {
        const int extra = f.window->height() - f.window->centralWidget()->height();
        f.window->resize(width, height + extra);
        QTRY_COMPARE(f.window->centralWidget()->size(), QSize(width, height));
    }
};

void TestWindowMainLayout::initTestCase() {
    // The portal comes first: the window's appearance is set up when it is made.
    mHasPortal = mPortal.start(mBusAddress);
    // The light palette is set before the window opens, and the slots that change it set it back
    // to this one.
    QApplication::setPalette(AppearanceChecks::LightPalette());
    QVERIFY(f.open());
}

void TestWindowMainLayout::cleanupTestCase() {
    // The window goes first, then the portal it may still be listening to.
    f.window.reset();
    mPortal.stop();
}

// Runs first, so it sees the window exactly as it opened, before any other slot touches it.
void TestWindowMainLayout::opensWithItsControlsAndStartState() {
    Window_Main& w = *f.window;
    QCOMPARE(w.windowTitle(), QStringLiteral("Lumivra"));
    // 900 x 616 is both the design size and the smallest the content may get.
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
    // The title follows the switch from the start: while a saved page would leave it out, it takes no typing.
    QVERIFY(!w.TextField_Title->isEnabled());
    // Typing into the disabled field must leave it empty.
    QTest::keyClicks(w.TextField_Title, QStringLiteral("typed"));
    QCOMPARE(w.TextField_Title->text(), QString());
    QVERIFY(!w.ZiziruduSyntaxEditor_CSS->Enabled());
    QVERIFY(!w.htmlChanging());
    QCOMPARE(w.LastFile, QString());
    QCOMPARE(w.Label4->text().split(QLatin1Char('\n')).size(), 13);
    // The style sheet starts from the default, the body from the heading.
    QCOMPARE(w.ZiziruduSyntaxEditor_CSS->Text(), Window_Main::DefaultPageCSS());
    // Fixed lengths pin both texts, so any change to either one shows up here. The page CSS is
    // counted in UTF-16 units, the editor CSS in UTF-8 bytes.
    QCOMPARE(Window_Main::DefaultPageCSS().size(), 287);
    QCOMPARE(Window_Main::EditorCSS().toUtf8().size(), 296);
    QVERIFY(w.ZiziruduEditor1->HTML().contains(QStringLiteral("Untitled")));
    // The focus went to the rich text editor.
    QTRY_VERIFY(w.ZiziruduEditor1->isAncestorOf(QApplication::focusWidget()) ||
                QApplication::focusWidget() == w.ZiziruduEditor1);
}

// Each row gives a design rectangle at 900 x 616 and where the control must be after the content
// grows to 1000 x 666.
void TestWindowMainLayout::controlsKeepTheirLocks_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("design");
    QTest::addColumn<QRect>("grown"); // after growing the window by 100 x 50
    // adjusted moves the left and top by dx, dy and the right and bottom by dx+dw, dy+dh:
    // kqButton_Redo (756, 99, 22, 22) with dx 100 becomes (856, 99, 22, 22); PagePanel1 with dw
    // 100, dh 50 becomes 1000 x 631.
    auto row = [](const char* name, QRect design, int dx, int dy, int dw, int dh) {
        QTest::newRow(name) << QString::fromLatin1(name) << design << design.adjusted(dx, dy, dx + dw, dy + dh);
    };
    row("PagePanel1", QRect(0, 35, 900, 581), 0, 0, 100, 50);
    // The editor reaches one point past the panel on the left and right.
    row("ZiziruduEditor1", QRect(-1, 34, 902, 579), 0, 0, 100, 50);
    row("kqButton_Redo", QRect(756, 99, 22, 22), 100, 0, 0, 0);
    row("kqButton_ResetCSS", QRect(790, 99, 90, 22), 100, 0, 0, 0);
    row("TextField_Title", QRect(630, 55, 250, 22), 100, 0, 0, 0);
    row("Label5", QRect(451, 55, 167, 20), 100, 0, 0, 0);
    row("Label3", QRect(20, 99, 195, 22), 0, 0, 0, 0);
    row("kqToggle1", QRect(234, 55, 40, 18), 0, 0, 0, 0);
    // The template side grows only downward; the CSS side beside it takes all of the extra width.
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
    // 50 is half of the 100 points of growth.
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
    // Controls outside every page leave the shown page as it is.
    for (int i = 0; i < pages->count(); ++i) {
        if (pages->widget(i)->isAncestorOf(control)) {
            pages->setCurrentIndex(i);
        }
    }
    // Set to the design size first, so the check does not depend on the size another slot left.
    resizeContent(900, 616);
    QTRY_COMPARE(rectOf(control), design);
    resizeContent(1000, 666);
    QTRY_COMPARE(rectOf(control), grown);
    resizeContent(900, 616);
    pages->setCurrentIndex(0);
}

// The segment's left is 313 at 900. At 1000 it moves by half the 100 extra, to 363. At 901 the
// single extra point halves to 0 in integer arithmetic, leaving 313.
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
    // The Preview tab keeps its 183-point offset from the segment's left edge at every width.
    QCOMPARE(rectOf(f.window->kqButton_Tab_Preview).left(), left + 183);
    resizeContent(900, 616);
}

// Edit > Copy from the menu bar must act on the CSS editor that has focus and copy its selection.
void TestWindowMainLayout::editCommandsReachTheFocusedEditor() {
    Window_Main& w = *f.window;
    w.kqButton_Tab_Page->setPressed(true); // as a click would: the tab's Action shows page 1
    QTRY_COMPARE(w.PagePanel1->currentIndex(), 1);
    ZiziruduSyntaxEditor* css = w.ZiziruduSyntaxEditor_CSS;
    // Focus only moves within an active window, so activation comes before setFocus.
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    css->setFocus();
    QTRY_VERIFY(QApplication::focusWidget() &&
                (QApplication::focusWidget() == css || css->isAncestorOf(QApplication::focusWidget())));
    css->setText(QStringLiteral("p { color: red; }"));
    css->setSelStart(0);
    css->setSelLength(1);
    QTRY_COMPARE(css->SelText(), QStringLiteral("p"));
    // Cleared first, so a "p" left on the clipboard earlier cannot pass the check.
    QGuiApplication::clipboard()->clear();
    QAction* copy = MainMenuBar::instance()->item(QStringLiteral("EditCopy"));
    QVERIFY(copy);
    // Focus is asked for again just before the command fires, so Copy runs with the CSS editor
    // focused at that very moment.
    css->setFocus();
    QTRY_VERIFY(QApplication::focusWidget() &&
                (QApplication::focusWidget() == css || css->isAncestorOf(QApplication::focusWidget())));
    copy->trigger();
    QTRY_COMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("p"));
    // Puts back the default style sheet and the body tab for later slots.
    css->setText(Window_Main::DefaultPageCSS());
    w.kqButton_Tab_HTML->setPressed(true);
    QTRY_COMPARE(w.PagePanel1->currentIndex(), 0);
}

void TestWindowMainLayout::textsFitTheirRectangles_data() {
    QTest::addColumn<double>("scale");
    QTest::newRow("desktop-font") << 1.0;
    QTest::newRow("large-desktop-font") << 1.75;
}

void TestWindowMainLayout::textsFitTheirRectangles() {
    QFETCH(double, scale);
    Window_Main& w = *f.window;
    // The guard restores the desktop font even when a check fails part way.
    const QFont original = QApplication::font();
    const auto restore = qScopeGuard([&] { QApplication::setFont(original); });
    QFont desktop = original;
    desktop.setPointSizeF(original.pointSizeF() * scale);
    QApplication::setFont(desktop);

    for (QLabel* label : {w.Label5, w.Label3, w.Label1, w.Label2, w.Label4}) {
        // What the label needs to show all of its text, by its own measure, within what it has.
        const QSize needs = label->sizeHint();
        QVERIFY2(needs.width() <= label->width() && needs.height() <= label->height(),
                 qPrintable(QStringLiteral("%1 needs %2x%3, has %4x%5")
                                .arg(label->objectName())
                                .arg(needs.width())
                                .arg(needs.height())
                                .arg(label->width())
                                .arg(label->height())));
    }
    QVERIFY(w.TextField_Title->sizeHint().height() <= w.TextField_Title->height());
    for (kqButton* button : {w.kqButton_ResetCSS, w.kqButton_Print, w.kqButton_Help, w.kqButton_Clear, w.kqButton_Save,
                             w.kqButton_Open, w.kqButton_Tab_Preview, w.kqButton_Tab_Page, w.kqButton_Tab_HTML}) {
        // Measured with the button's own font, which may be smaller than the desktop font.
        const QFontMetricsF metrics(button->font());
        const double width = metrics.horizontalAdvance(button->Caption());
        const double border = double(button->BorderWidth());
        // For a left caption, with border 1, no delta and a menu mark, an 80-wide button must end
        // the text by 80 - 1 - 11 = 68. Other alignments only need the text inside both borders.
        if (button->CaptionAlign == 1) {
            // A left caption ends before the menu mark, which stands 11 points in from the right edge.
            const double end = border + double(button->CaptionDeltaX) + width;
            const double limit = button->width() - border - (button->MenuStyle != 0 ? 11 : 0);
            QVERIFY2(end <= limit, qPrintable(button->objectName()));
        } else {
            QVERIFY2(width <= button->width() - 2 * border, qPrintable(button->objectName()));
        }
        QVERIFY2(metrics.height() <= button->height(), qPrintable(button->objectName()));
    }
    // Pictures are saved only when LUMIVRA_SCREENSHOTS names a folder; the data tag tells the two
    // scales apart.
    if (const QByteArray folder = qgetenv("LUMIVRA_SCREENSHOTS"); !folder.isEmpty()) {
        showTab(w.kqButton_Tab_Page, 1);
        QVERIFY(framePainted(w.ZiziruduSyntaxEditor_CSS->page()));
        w.grab().save(QString::fromLocal8Bit(folder) +
                      QStringLiteral("/main-page-css-%1.png").arg(QString::fromLatin1(QTest::currentDataTag())));
        showTab(w.kqButton_Tab_HTML, 0);
    }
    // At 1.75 only Label2 is checked, and it must come out smaller than the enlarged desktop font.
    if (scale == 1.0) {
        // Texts that fit keep the desktop's font.
        QCOMPARE(w.Label2->font().pointSizeF(), desktop.pointSizeF());
        QCOMPARE(w.kqButton_Clear->font().pointSizeF(), desktop.pointSizeF());
    } else {
        QVERIFY(w.Label2->font().pointSizeF() < desktop.pointSizeF());
    }
}

void TestWindowMainLayout::titleFieldLooksDisabledWhileOff_data() {
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

void TestWindowMainLayout::titleFieldLooksDisabledWhileOff() {
    QFETCH(bool, dark);
    Window_Main& w = *f.window;
    QApplication::setPalette(dark ? AppearanceChecks::DarkPalette() : AppearanceChecks::LightPalette());
    QTRY_COMPARE(ZiziruduColors::SystemAware::IsDarkMode(), dark);
    showTab(w.kqButton_Tab_Page, 1);
    w.TextField_Title->setText(QStringLiteral("Garden"));
    w.kqToggle1->setValue(true);
    QVERIFY(w.TextField_Title->isEnabled());
    // Three points in from each side, so the field's frame stays out of the contrast measure.
    const QRect inside = w.TextField_Title->rect().adjusted(3, 3, -3, -3);
    const QImage on = w.TextField_Title->grab().toImage().copy(inside);
    w.kqToggle1->setValue(false);
    QVERIFY(!w.TextField_Title->isEnabled());
    const QImage off = w.TextField_Title->grab().toImage().copy(inside);
    // The text is dimmed when off, and stays readable either way.
    const double enabled = AppearanceChecks::TextContrast(on, on.rect());
    const double disabled = AppearanceChecks::TextContrast(off, off.rect());
    // Seven or more when on. When off, at least 2.5 yet under half the enabled value: dimmed, but
    // still readable.
    QVERIFY2(enabled >= 7.0, qPrintable(QString::number(enabled)));
    QVERIFY2(disabled >= 2.5 && disabled < enabled / 2, qPrintable(QString::number(disabled)));
    w.TextField_Title->clear();
    showTab(w.kqButton_Tab_HTML, 0);
    // Back to the light palette that the other slots expect.
    QApplication::setPalette(AppearanceChecks::LightPalette());
}

void TestWindowMainLayout::pagesShowASansFaceForHelvetica() {
    // The heading's text as laid out, against the same text in the metric-compatible sans face and in serif.
    const QString measure = QStringLiteral(R"((function() {
	var target = document.querySelector('%1');
	if (!target) { return null; }
	var style = getComputedStyle(target);
	var range = document.createRange();
	range.selectNodeContents(target);
	function width(family) {
		var probe = document.createElement('span');
		probe.style.cssText = 'position:absolute;visibility:hidden;white-space:pre;left:0;top:0';
		probe.style.fontFamily = family;
		probe.style.fontSize = style.fontSize;
		probe.style.fontWeight = style.fontWeight;
		probe.style.fontStyle = style.fontStyle;
		probe.textContent = target.textContent;
		document.body.appendChild(probe);
		var result = probe.getBoundingClientRect().width;
		probe.remove();
		return result;
	}
	return JSON.stringify({family: style.fontFamily, used: range.getBoundingClientRect().width,
		sans: width('"Liberation Sans"'), serif: width('serif')});
})())");
    // A selector that matches nothing gives null, which parses to an empty object and fails with
    // the selector in the message.
    const auto check = [&](QWebEnginePage* page, const QString& selector) {
        const QJsonObject m = QJsonDocument::fromJson(WebTest::evaluate(page, measure.arg(selector), 10000,
                                                                        QWebEngineScript::ApplicationWorld)
                                                          .toString()
                                                          .toUtf8())
                                  .object();
        QVERIFY2(!m.isEmpty(), qPrintable(selector));
        // The page text still names Helvetica; what shows is the sans face, not serif.
        QVERIFY2(m.value("family").toString().contains(QStringLiteral("Helvetica")),
                 qPrintable(m.value("family").toString()));
        // The laid-out width within half a point of the sans face's shows that the sans face drew
        // the text.
        QVERIFY2(qAbs(m.value("used").toDouble() - m.value("sans").toDouble()) < 0.5,
                 qPrintable(QJsonDocument(m).toJson(QJsonDocument::Compact)));
        // Sans and serif must differ by more than two points, or the check above could not tell
        // them apart.
        QVERIFY2(qAbs(m.value("sans").toDouble() - m.value("serif").toDouble()) > 2,
                 qPrintable(QJsonDocument(m).toJson(QJsonDocument::Compact)));
    };
    Window_Main& w = *f.window;
    check(w.ZiziruduEditor1->page(), QStringLiteral(".sun-editor-editable h1"));

    // The preview of the whole page, whose style sheet names Helvetica for the body.
    w.kqToggle1->setValue(true);
    const auto restore = qScopeGuard([&] {
        w.kqToggle1->setValue(false);
        showTab(w.kqButton_Tab_HTML, 0);
    });
    // The spy exists before the tab is shown, so a load that finishes at once is still caught.
    QSignalSpy loaded(w.HTMLViewer1, &QWebEngineView::loadFinished);
    showTab(w.kqButton_Tab_Preview, 2);
    QTRY_VERIFY(!loaded.isEmpty());
    check(w.HTMLViewer1->page(), QStringLiteral("h1"));
    // Nothing of ours went into the page itself.
    QCOMPARE(WebTest::evaluate(w.HTMLViewer1->page(), QStringLiteral("document.querySelectorAll('style').length"),
                               10000, QWebEngineScript::ApplicationWorld)
                 .toInt(),
             1);
}

// The rows come from AppearanceChecks; each gives the scheme, the palette's darkness and the
// darkness expected in the end.
void TestWindowMainLayout::everyTabFollowsOneAppearance_data() {
    AppearanceChecks::AppearanceRows();
}

void TestWindowMainLayout::everyTabFollowsOneAppearance() {
    QFETCH(uint, scheme);
    QFETCH(bool, paletteIsDark);
    QFETCH(bool, dark);
    if (!mHasPortal) {
        QSKIP("No private D-Bus daemon could be started here");
    }
    Window_Main& w = *f.window;
    // The Qt palette first, then the portal's word: that alone must repaint the window and the editor.
    QApplication::setPalette(paletteIsDark ? AppearanceChecks::DarkPalette() : AppearanceChecks::LightPalette());
    {
        // The palette's own repaint is over once a paint asked for after it has come: the two are one.
        AppearanceChecks::PaintCounter painted(w.Canvas_TabPanel);
        w.Canvas_TabPanel->update();
        QTRY_VERIFY(painted.count > 0);
    }
    AppearanceChecks::PaintCounter paints(w.Canvas_TabPanel);
    // A repaint is required only when the announcement flips dark mode; the counter made above
    // catches paints that follow it.
    const bool turnsOver = ZiziruduColors::SystemAware::IsDarkMode() != dark;
    // The portal is given the scheme and then announces it; the test changes nothing else, so what
    // follows comes from the announcement.
    mPortal.set(scheme);
    mPortal.announceColorScheme(scheme);
    QTRY_COMPARE(ZiziruduColors::SystemAware::IsDarkMode(), dark);
    if (turnsOver) {
        QTRY_VERIFY(paints.count > 0);
    }
    QCOMPARE(AppearanceChecks::IsDarkPalette(QApplication::palette()), dark);
    QTRY_COMPARE(
        WebTest::evaluate(w.ZiziruduEditor1->page(), QStringLiteral("document.body.classList.contains('dark-mode')"))
            .toBool(),
        dark);

    w.TextField_Title->setText(QStringLiteral("Garden"));
    w.kqToggle1->setValue(true);
    // The guard also resets the portal and waits until the light appearance is back.
    const auto restore = qScopeGuard([&] {
        w.kqToggle1->setValue(false);
        w.TextField_Title->clear();
        showTab(w.kqButton_Tab_HTML, 0);
        AppearanceChecks::ResetAppearance(mPortal);
        QTRY_VERIFY(!ZiziruduColors::SystemAware::IsDarkMode());
    });
    const QByteArray folder = qgetenv("LUMIVRA_SCREENSHOTS");
    const QList<QPair<kqButton*, QString>> tabs = {{w.kqButton_Tab_HTML, QStringLiteral("body")},
                                                   {w.kqButton_Tab_Page, QStringLiteral("page-css")},
                                                   {w.kqButton_Tab_Preview, QStringLiteral("preview")}};
    const QList<QWebEnginePage*> views = {w.ZiziruduEditor1->page(), w.ZiziruduSyntaxEditor_CSS->page(),
                                          w.HTMLViewer1->page()};
    // The tabs go from Preview back to the body, each with a new spy made before its tab is shown.
    for (int i = tabs.size() - 1; i >= 0; --i) {
        QSignalSpy previewLoaded(w.HTMLViewer1, &QWebEngineView::loadFinished);
        showTab(tabs.at(i).first, i);
        // Only the preview loads a page when its tab is shown.
        if (i == 2) {
            QTRY_VERIFY_WITH_TIMEOUT(!previewLoaded.isEmpty(), 20000);
        }
        // The window's own controls draw as they are grabbed; the shown page has painted too.
        QVERIFY(framePainted(views.at(i)));
        const QImage shot = w.grab().toImage();
        if (!folder.isEmpty()) {
            shot.save(
                QString::fromLocal8Bit(folder) +
                QStringLiteral("/main-%1-%2.png").arg(tabs.at(i).second, QString::fromLatin1(QTest::currentDataTag())));
        }
        // The toolbar strip follows the appearance.
        const QPoint strip = w.Canvas_TabPanel->mapTo(&w, QPoint(300, 3));
        // The pixel 300 points in and 3 down in the strip is 0x1B grey when dark and 0xEF grey
        // when light.
        QCOMPARE(shot.pixelColor(strip), dark ? QColor(0x1B, 0x1B, 0x1B) : QColor(0xEF, 0xEF, 0xEF));
        // Every text on the shown page stands out from what lies behind it.
        QList<QWidget*> texts = {w.kqButton_Open,     w.kqButton_Save,     w.kqButton_Help,
                                 w.kqButton_Tab_HTML, w.kqButton_Tab_Page, w.kqButton_Tab_Preview};
        if (i == 1) {
            // The page / CSS tab adds its labels and its reset button to the texts measured.
            texts << w.Label5 << w.Label3 << w.Label1 << w.Label2 << w.Label4 << w.kqButton_ResetCSS;
        }
        for (QWidget* text : texts) {
            if (!text->isEnabled()) {
                continue; // a disabled command is dimmed on purpose
            }
            const QRect area(text->mapTo(&w, QPoint(0, 0)), text->size());
            const double contrast = AppearanceChecks::TextContrast(shot, area);
            QVERIFY2(contrast >= 3.0, qPrintable(QStringLiteral("%1: %2").arg(text->objectName()).arg(contrast)));
        }
        // The selected tab reads well and stands apart from the others by its colour, not by a shade of grey.
        const auto areaOf = [&w](QWidget* widget) { return QRect(widget->mapTo(&w, QPoint(0, 0)), widget->size()); };
        const QRect selected = areaOf(tabs.at(i).first);
        const double selectedText = AppearanceChecks::TextContrast(shot, selected);
        QVERIFY2(selectedText >= 4.5, qPrintable(QString::number(selectedText)));
        const QColor selectedBackground = AppearanceChecks::Background(shot, selected);
        // Above 128 out of 255 makes the selected tab's background a colour, not a grey.
        QVERIFY(selectedBackground.hsvSaturation() > 128);
        for (int other = 0; other < tabs.size(); ++other) {
            if (other != i) {
                const double apart = AppearanceChecks::Contrast(
                    selectedBackground, AppearanceChecks::Background(shot, areaOf(tabs.at(other).first)));
                // At least 3.0 between the selected tab's background and each of the other two.
                QVERIFY2(apart >= 3.0, qPrintable(QString::number(apart)));
            }
        }
        if (i == 1) {
            // Inset by three points on every side, as in titleFieldLooksDisabledWhileOff, so its
            // frame stays out.
            const QRect field(w.TextField_Title->mapTo(&w, QPoint(3, 3)), w.TextField_Title->size() - QSize(6, 6));
            QVERIFY(AppearanceChecks::TextContrast(shot, field) >= 4.5);
        }
    }
}

int main(int argc, char* argv[]) {
    // Set before the application object exists; the scheme is registered before App too.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    PreviewPage::RegisterScheme();
    // The desktop's portal is the test's own, on a private session bus that starts with the test case.
    const QString busAddress = FakePortalBus::NewAddress();
    // Exported before App is made, so the application's session bus is the private one the portal
    // later starts on.
    qputenv("DBUS_SESSION_BUS_ADDRESS", busAddress.toUtf8());
    App app(argc, argv);
    TestWindowMainLayout test(busAddress);
    return QTest::qExec(&test, argc, argv);
}

#include "tst_window_main_layout.moc"
