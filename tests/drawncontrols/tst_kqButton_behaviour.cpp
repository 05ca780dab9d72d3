// What the drawn button does with the pointer, with Pressed set by code and with its icon texts.
#include "DrawnTestHelpers.h"
#include "TestMain.h"
#include "kqButton.h"

#include <QBuffer>
#include <QTest>
#include <QWheelEvent>

using DrawnTest::Stage;
using Type = kqButton::Type;

namespace {

// These points are in the button's own coordinates; kInside lies within the 80 x 25 buttons used
// here. With the button at (20, 20), kOutside falls at y = 80, below the button but still inside
// the 240 x 120 stage.
const QPoint kInside(10, 6);
const QPoint kOutside(10, 60);

// Every event the button raises, in order, as one line.
class EventLog : public QObject {
public:
    // Each signal becomes one word of text(). Action also records Pressed as the handler sees it,
    // which pressedByCode uses to tell whether Pressed changes before or after Action.
    explicit EventLog(kqButton* button) {
        connect(button, &kqButton::Action, this, [this, button] {
            add(QStringLiteral("Action"));
            pressedAtAction.append(button->Pressed());
        });
        connect(button, &kqButton::MouseDown, this,
                [this](int x, int y) { add(QStringLiteral("Down(%1,%2)").arg(x).arg(y)); });
        connect(button, &kqButton::MouseUp, this,
                [this](int x, int y) { add(QStringLiteral("Up(%1,%2)").arg(x).arg(y)); });
        connect(button, &kqButton::MouseEnter, this, [this] { add(QStringLiteral("Enter")); });
        connect(button, &kqButton::MouseExit, this, [this] { add(QStringLiteral("Exit")); });
        connect(button, &kqButton::Open, this, [this] { add(QStringLiteral("Open")); });
    }
    void add(const QString& entry) { entries.append(entry); }
    QString text() const { return entries.join(QLatin1Char(' ')); }
    void clear() {
        entries.clear();
        pressedAtAction.clear();
    }
    QStringList entries;
    QList<bool> pressedAtAction;
};

// A single-colour PNG as base64 text, the form the IconData setters are given.
QString pngBase64(const QSize& size, const QColor& colour) {
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QString::fromLatin1(bytes.toBase64());
}

QColor firstPixel(const kqPicture& picture, int bitmap = 0) {
    // value() yields a default QImage for a missing index instead of indexing past the list.
    return picture.bitmaps().value(bitmap).pixelColor(0, 0);
}

} // namespace

class TestButtonBehaviour : public QObject {
    Q_OBJECT

private slots:
    void defaults_data();
    void defaults();

    void pointer_data();
    void pointer();
    void wheelIsLeftToTheParent();
    void stickyTabGroup();

    void pressedByCode_data();
    void pressedByCode();
    void resetButton();
    void invisibleButtonStillClicks();
    void opening();

    void iconTexts_data();
    void iconTexts();
    void unreadableIconText_data();
    void unreadableIconText();
    void unreadableIconTextAtOpening();
};

void TestButtonBehaviour::defaults_data() {
    QTest::addColumn<QString>("property");
    QTest::addColumn<QVariant>("expected");
    // Read by name, as a window applies its design-time values.
    QTest::newRow("caption keeps its own quotes") << "Caption" << QVariant(QStringLiteral("\"Untitled\""));
    QTest::newRow("push type") << "ButtonType" << QVariant::fromValue(Type::Push);
    QTest::newRow("auto appearance") << "DarkModeSupport" << QVariant::fromValue(kqButton::Mode::Auto);
    // Integer properties are expected as qint64 values.
    QTest::newRow("border width") << "BorderWidth" << QVariant(qint64(1));
    QTest::newRow("caption right") << "CaptionAlign" << QVariant(qint64(2));
    QTest::newRow("icon left") << "IconAlign" << QVariant(qint64(1));
    QTest::newRow("icon scale") << "PercentOfButtonHeight" << QVariant(qint64(75));
    QTest::newRow("font") << "TextFont" << QVariant(QStringLiteral("System"));
    QTest::newRow("drawn") << "Visible" << QVariant(true);
    QTest::newRow("not pressed") << "Pressed" << QVariant(false);
    QTest::newRow("no background") << "HasBackgroundColor" << QVariant(false);
    QTest::newRow("background") << "BackgroundColor" << QVariant(QColor(0xFF, 0xFF, 0xFF));
    QTest::newRow("background dark") << "BackgroundColorDk" << QVariant(QColor(0x4C, 0x4C, 0x4C));
    QTest::newRow("hover") << "BackgroundColorHover" << QVariant(QColor(0xD7, 0xD7, 0xD7));
    QTest::newRow("hover dark") << "BackgroundColorHoverDk" << QVariant(QColor(0x2D, 0x2D, 0x2D));
    QTest::newRow("pressed") << "BackgroundColorPressed" << QVariant(QColor(0x21, 0x5B, 0xE5));
    QTest::newRow("pressed dark") << "BackgroundColorPressedDk" << QVariant(QColor(0x21, 0x5B, 0xE5));
    QTest::newRow("toggle") << "BackgroundColorToggle" << QVariant(QColor(0x75, 0x91, 0xA2));
    QTest::newRow("toggle dark") << "BackgroundColorToggleDk" << QVariant(QColor(0x75, 0x91, 0xA2));
    QTest::newRow("border") << "BorderColor" << QVariant(QColor(0xB2, 0xB2, 0xB2));
    QTest::newRow("border dark") << "BorderColorDk" << QVariant(QColor(0x5E, 0x5E, 0x5E));
    QTest::newRow("border hover dark") << "BorderColorHoverDk" << QVariant(QColor(0x5E, 0x5E, 0x5E));
    QTest::newRow("border pressed dark is the light grey")
        << "BorderColorPressedDk" << QVariant(QColor(0xB2, 0xB2, 0xB2));
    QTest::newRow("text dark") << "TextColorDk" << QVariant(QColor(0xEE, 0xEE, 0xEE));
    QTest::newRow("text pressed dark") << "TextColorPressedDk" << QVariant(QColor(0xEE, 0xEE, 0xEE));
}

void TestButtonBehaviour::defaults() {
    QFETCH(QString, property);
    QFETCH(QVariant, expected);
    kqButton button;
    // property() gives an invalid QVariant for an unknown name, so a misspelt property is reported
    // by name rather than as a puzzling mismatch.
    const QVariant value = button.property(property.toLatin1().constData());
    QVERIFY2(value.isValid(), qPrintable(property));
    QCOMPARE(value, expected);
}

void TestButtonBehaviour::pointer_data() {
    QTest::addColumn<Type>("type");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("events");
    QTest::addColumn<bool>("pressed");
    // parentPresses is how many presses reached the stage instead of being taken by the button.
    QTest::addColumn<int>("parentPresses");

    // Steps: hover (move in), press, out / in (moves with the button held), up / up-out (release inside or
    // outside), dclick (a double click inside), leave (move out with no button held). Every sequence ends
    // with the pointer moving away, which must give exactly one Exit in all.
    QTest::newRow("push: press and release inside") << Type::Push << true << "hover press up"
                                                    << "Enter Down(10,6) Up(10,6) Action Exit" << false << 0;
    // Leaving while held raises Exit, and the release outside raises neither Up nor Action.
    QTest::newRow("push: press, leave, release outside") << Type::Push << true << "hover press out up-out"
                                                         << "Enter Down(10,6) Exit" << false << 0;
    // Coming back while held raises Enter again, yet the release raises no Up or Action. By
    // contrast, in "press in up" the pointer never left.
    QTest::newRow("push: press, leave, come back, release inside") << Type::Push << true << "hover press out in up"
                                                                   << "Enter Down(10,6) Exit Enter Exit" << false << 0;
    QTest::newRow("push: drag inside then release") << Type::Push << true << "hover press in up"
                                                    << "Enter Down(10,6) Up(10,6) Action Exit" << false << 0;
    // The double click counts as two full clicks, each with its own Down, Up and Action.
    QTest::newRow("push: double click is two clicks")
        << Type::Push << true << "hover dclick"
        << "Enter Down(10,6) Up(10,6) Action Down(10,6) Up(10,6) Action Exit" << false << 0;
    QTest::newRow("push: hover then leave") << Type::Push << true << "hover leave"
                                            << "Enter Exit" << false << 0;
    QTest::newRow("toggle: click turns it on") << Type::Toggle << true << "hover press up"
                                               << "Enter Down(10,6) Up(10,6) Action Exit" << true << 0;
    QTest::newRow("toggle: two clicks turn it off again")
        << Type::Toggle << true << "hover press up press up"
        << "Enter Down(10,6) Up(10,6) Action Down(10,6) Up(10,6) Action Exit" << false << 0;
    QTest::newRow("toggle: cancelled press changes nothing") << Type::Toggle << true << "hover press out up-out"
                                                             << "Enter Down(10,6) Exit" << false << 0;
    // A sticky button stays Pressed after a click; clicking it again raises Down and Up but no
    // Action.
    QTest::newRow("sticky: first click selects and raises Action")
        << Type::Sticky << true << "hover press up"
        << "Enter Down(10,6) Up(10,6) Action Exit" << true << 0;
    QTest::newRow("sticky: a click on the selected tab raises no Action")
        << Type::Sticky << true << "hover press up press up"
        << "Enter Down(10,6) Up(10,6) Action Down(10,6) Up(10,6) Exit" << true << 0;
    QTest::newRow("sticky: cancelled press selects nothing") << Type::Sticky << true << "hover press out in up"
                                                             << "Enter Down(10,6) Exit Enter Exit" << false << 0;
    // Inert and disabled buttons let the press through to the stage, so presses is 1 and the log
    // stays empty.
    QTest::newRow("inert: takes no input") << Type::Inert << true << "hover press up leave"
                                           << "" << false << 1;
    QTest::newRow("disabled push: takes no input") << Type::Push << false << "hover press up leave"
                                                   << "" << false << 1;
    QTest::newRow("disabled toggle: takes no input") << Type::Toggle << false << "hover press up"
                                                     << "" << false << 1;
}

void TestButtonBehaviour::pointer() {
    QFETCH(Type, type);
    QFETCH(bool, enabled);
    QFETCH(QString, steps);
    QFETCH(QString, events);
    QFETCH(bool, pressed);
    QFETCH(int, parentPresses);

    Stage stage;
    // place() makes the stage its parent, so the button is deleted with the stage.
    auto* button = new kqButton;
    stage.place(button, QPoint(20, 20), QSize(80, 25));
    button->ButtonType = type;
    button->setEnabled(enabled);
    QVERIFY(stage.showAndWait());
    // The log is attached after showing, so events raised while the window appears are not
    // recorded.
    EventLog log(button);

    for (const QString& step : steps.split(QLatin1Char(' '))) {
        if (step == QLatin1String("hover") || step == QLatin1String("in")) {
            stage.move(button, kInside);
        } else if (step == QLatin1String("out") || step == QLatin1String("leave")) {
            stage.move(button, kOutside);
        } else if (step == QLatin1String("press")) {
            stage.press(button, kInside);
        } else if (step == QLatin1String("up")) {
            stage.release(button, kInside);
        } else if (step == QLatin1String("up-out")) {
            stage.release(button, kOutside);
        } else if (step == QLatin1String("dclick")) {
            stage.doubleClick(button, kInside);
        } else {
            // An unknown step word fails the test rather than being skipped.
            QFAIL(qPrintable(step));
        }
    }
    // This final move away produces the last Exit in each expected line that has events.
    stage.moveAway();
    QCOMPARE(log.text(), events);
    QCOMPARE(button->Pressed(), pressed);
    QCOMPARE(stage.presses, parentPresses);
}

void TestButtonBehaviour::wheelIsLeftToTheParent() {
    Stage stage;
    auto* button = new kqButton;
    stage.place(button, QPoint(20, 20), QSize(80, 25));
    QVERIFY(stage.showAndWait());
    const QPointF at = button->mapTo(&stage, kInside);
    QWheelEvent wheel(at, stage.mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    // As the window system sends it: only such wheel events go on to the parent when left unhandled.
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    // QCoreApplication::sendEvent would clear the spontaneous flag, so notify is called directly
    // to keep it.
    qApp->notify(button, &wheel);
    // A count of 1 means the button left the wheel unhandled and Qt passed it on to the stage.
    QCOMPARE(stage.wheels, 1);
}

void TestButtonBehaviour::stickyTabGroup() {
    // The window's tab strip: one tab selected before its handler is attached, and a handler that releases
    // the other tabs when one is selected.
    Stage stage;
    QList<kqButton*> tabs;
    for (int i = 0; i < 3; ++i) {
        auto* tab = new kqButton;
        tab->ButtonType = Type::Sticky;
        stage.place(tab, QPoint(10 + i * 70, 20), QSize(69, 22));
        tabs.append(tab);
    }
    // On a sticky button, setPressed(true) raises Action (see pressedByCode), but nothing is
    // connected yet, so actions starts empty.
    tabs[0]->setPressed(true);
    QStringList actions;
    for (int i = 0; i < 3; ++i) {
        connect(tabs[i], &kqButton::Action, &stage, [&actions, &tabs, i] {
            actions.append(QString::number(i));
            for (int other = 0; other < 3; ++other) {
                if (other != i) {
                    tabs[other]->setPressed(false);
                }
            }
        });
    }
    QVERIFY(stage.showAndWait());
    const auto click = [&stage, &tabs](int i) {
        stage.move(tabs[i], kInside);
        stage.press(tabs[i], kInside);
        stage.release(tabs[i], kInside);
    };

    click(0); // selected silently at creation: no Action
    click(1);
    click(1);
    click(2);
    click(0);
    click(0);
    // The clicks on 0, 1, 1, 2, 0, 0 raise Action only when an unselected tab is clicked, giving
    // 1, 2, 0. Each handler releases the others, so only the last selected tab stays Pressed.
    QCOMPARE(actions.join(QLatin1Char(' ')), QStringLiteral("1 2 0"));
    QCOMPARE(tabs[0]->Pressed(), true);
    QCOMPARE(tabs[1]->Pressed(), false);
    QCOMPARE(tabs[2]->Pressed(), false);
}

void TestButtonBehaviour::pressedByCode_data() {
    QTest::addColumn<Type>("type");
    QTest::addColumn<QString>("values");
    QTest::addColumn<QString>("seenAtAction");
    QTest::addColumn<bool>("pressed");

    // seenAtAction: the Pressed value that each Action handler reads.
    QTest::newRow("push: true clicks and stays released") << Type::Push << "1"
                                                          << "0" << false;
    // A push button never stays pressed, so each true is a fresh click.
    QTest::newRow("push: true twice clicks twice") << Type::Push << "1 1"
                                                   << "0 0" << false;
    QTest::newRow("push: false raises nothing") << Type::Push << "0"
                                                << "" << false;
    // Toggle raises Action before Pressed changes, so its handler reads 0; a sticky button raises
    // it after, so its handler reads 1.
    QTest::newRow("toggle: true raises before the change") << Type::Toggle << "1"
                                                           << "0" << true;
    QTest::newRow("toggle: true twice raises once") << Type::Toggle << "1 1"
                                                    << "0" << true;
    QTest::newRow("toggle: false when off raises nothing") << Type::Toggle << "0"
                                                           << "" << false;
    QTest::newRow("toggle: on then off") << Type::Toggle << "1 0"
                                         << "0 1" << false;
    QTest::newRow("sticky: true raises after the change") << Type::Sticky << "1"
                                                          << "1" << true;
    QTest::newRow("sticky: true twice raises once") << Type::Sticky << "1 1"
                                                    << "1" << true;
    // Releasing a sticky button by code raises nothing, which lets the next true select it again
    // and raise a second Action.
    QTest::newRow("sticky: released by code raises again") << Type::Sticky << "1 0 1"
                                                           << "1 1" << true;
    QTest::newRow("sticky: false raises nothing") << Type::Sticky << "0"
                                                  << "" << false;
    QTest::newRow("inert: true changes nothing") << Type::Inert << "1"
                                                 << "" << false;
    QTest::newRow("inert: false") << Type::Inert << "0"
                                  << "" << false;
}

void TestButtonBehaviour::pressedByCode() {
    QFETCH(Type, type);
    QFETCH(QString, values);
    QFETCH(QString, seenAtAction);
    QFETCH(bool, pressed);

    // No window is needed, since setPressed works on a button that was never shown.
    kqButton button;
    button.ButtonType = type;
    EventLog log(&button);
    for (const QString& value : values.split(QLatin1Char(' '))) {
        // Any value other than "1" sets false.
        button.setPressed(value == QLatin1String("1"));
    }
    QStringList seen;
    for (bool value : log.pressedAtAction) {
        seen.append(value ? QStringLiteral("1") : QStringLiteral("0"));
    }
    QCOMPARE(seen.join(QLatin1Char(' ')), seenAtAction);
    QCOMPARE(button.Pressed(), pressed);
}

void TestButtonBehaviour::resetButton() {
    for (bool inert : {false, true}) {
        kqButton button;
        button.ButtonType = inert ? Type::Inert : Type::Sticky;
        button.setPressed(true);
        button.setEnabled(false);
        EventLog log(&button);
        // ResetButton raises exactly one Exit, even while the button is disabled. It leaves
        // Pressed as it was: the sticky button keeps true, while the inert one never took the
        // setPressed(true) and reads false.
        button.ResetButton();
        QCOMPARE(log.text(), QStringLiteral("Exit"));
        QCOMPARE(button.Pressed(), !inert);
    }
}

void TestButtonBehaviour::invisibleButtonStillClicks() {
    Stage stage;
    auto* button = new kqButton;
    stage.place(button, QPoint(20, 20), QSize(80, 25));
    // Only the drawing is switched off; the widget itself is still shown, as isVisible confirms
    // below.
    button->setButtonVisible(false);
    int paints = 0;
    // Paint is still raised with a painter even though nothing is drawn; paints counts only
    // non-null painters.
    connect(button, &kqButton::Paint, &stage, [&paints](QPainter* g) { paints += g ? 1 : 0; });
    // ignoreMessage expects "Not Visible" at debug level during this render and keeps it out of
    // the output.
    QTest::ignoreMessage(QtDebugMsg, "Not Visible");
    const QImage image = DrawnTest::render(*button, 1, Qt::magenta);
    QCOMPARE(paints, 1);
    // The backdrop colour dominates the whole image, so the button painted nothing over it.
    QCOMPARE(DrawnTest::dominantColour(image, image.rect(), QColor()), QColor(Qt::magenta));

    QVERIFY(stage.showAndWait());
    QVERIFY(button->isVisible());
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^Not Visible$")));
    EventLog log(button);
    stage.move(button, kInside);
    stage.press(button, kInside);
    stage.release(button, kInside);
    // Clicks still work on the undrawn button. The log has no Exit because the pointer never moved
    // away.
    QCOMPARE(log.text(), QStringLiteral("Enter Down(10,6) Up(10,6) Action"));
}

void TestButtonBehaviour::opening() {
    // Design-time values that the button overrides when it opens.
    Stage stage;
    auto* button = new kqButton;
    stage.place(button, QPoint(20, 20), QSize(80, 25));
    // Both values are set opposite to what opening applies, so the checks after showing prove the
    // override.
    button->setTransparent(false);
    button->setTabStop(true);
    EventLog log(button);
    QVERIFY(!button->isOpened());
    // Showing the stage opens the button. Hiding and showing it again must not raise Open a second
    // time.
    QVERIFY(stage.showAndWait());
    QVERIFY(button->isOpened());
    QVERIFY(button->Transparent());
    QVERIFY(!button->TabStop());
    button->hide();
    button->show();
    QCOMPARE(log.entries.count(QStringLiteral("Open")), 1);
}

void TestButtonBehaviour::iconTexts_data() {
    QTest::addColumn<QStringList>("texts"); // x1, x1Dk, x2, x2Dk
    QTest::addColumn<QSize>("iconSize");
    QTest::addColumn<QColor>("iconColour");
    QTest::addColumn<int>("iconBitmaps");
    QTest::addColumn<QSize>("iconDkSize");
    QTest::addColumn<QColor>("iconDkColour");

    const QString light16 = pngBase64(QSize(16, 16), Qt::red);
    const QString light32 = pngBase64(QSize(32, 32), Qt::darkRed);
    const QString dark16 = pngBase64(QSize(16, 16), Qt::blue);
    const QString dark32 = pngBase64(QSize(32, 32), Qt::darkBlue);
    // The button starts with pictures assigned directly: 8 x 8 green (Icon) and yellow (IconDk).
    const QSize kept(8, 8);
    QTest::newRow("all empty keeps both pictures")
        << QStringList{"", "", "", ""} << kept << QColor(Qt::green) << 1 << kept << QColor(Qt::yellow);
    QTest::newRow("dark x1 alone replaces only IconDk")
        << QStringList{"", dark16, "", ""} << kept << QColor(Qt::green) << 1 << QSize(16, 16) << QColor(Qt::blue);
    // With all four texts, Icon gets two bitmaps from the 16 and 32 light images, and IconDk comes
    // from the 16 x 16 dark text.
    QTest::newRow("light and dark: Icon from the light images alone")
        << QStringList{light16, dark16, light32, dark32} << QSize(16, 16) << QColor(Qt::red) << 2 << QSize(16, 16)
        << QColor(Qt::blue);
    // With only the x2 text, its 32 x 32 image sets the nominal size and gives a single bitmap.
    QTest::newRow("x2 alone sets the nominal size to its own")
        << QStringList{"", "", light32, ""} << QSize(32, 32) << QColor(Qt::darkRed) << 1 << kept << QColor(Qt::yellow);
    QTest::newRow("x1 and x2: nominal size from x1")
        << QStringList{light16, "", light32, ""} << QSize(16, 16) << QColor(Qt::red) << 2 << kept << QColor(Qt::yellow);
}

void TestButtonBehaviour::iconTexts() {
    QFETCH(QStringList, texts);
    QFETCH(QSize, iconSize);
    QFETCH(QColor, iconColour);
    QFETCH(int, iconBitmaps);
    QFETCH(QSize, iconDkSize);
    QFETCH(QColor, iconDkColour);

    kqButton button;
    button.Icon = DrawnTest::solidPicture(QSize(8, 8), Qt::green);
    button.IconDk = DrawnTest::solidPicture(QSize(8, 8), Qt::yellow);
    // Set one after the other, as design-time values are; every setter rebuilds from all four.
    button.setIconData_x1(texts[0]);
    button.setIconData_x1Dk(texts[1]);
    button.setIconData_x2(texts[2]);
    button.setIconData_x2Dk(texts[3]);
    // Opening rebuilds once more and must keep the same result.
    button.ensureOpened();

    QCOMPARE(button.Icon.size(), iconSize);
    QCOMPARE(DrawnTest::hex(firstPixel(button.Icon)), DrawnTest::hex(iconColour));
    QCOMPARE(button.Icon.bitmaps().size(), iconBitmaps);
    QCOMPARE(button.IconDk.size(), iconDkSize);
    QCOMPARE(DrawnTest::hex(firstPixel(button.IconDk)), DrawnTest::hex(iconDkColour));
    // The text is kept exactly as given, an empty one included.
    QCOMPARE(button.IconData_x1(), texts[0]);
}

void TestButtonBehaviour::unreadableIconText_data() {
    QTest::addColumn<QString>("property");
    QTest::addColumn<QColor>("iconAfter");
    QTest::addColumn<QColor>("iconDkAfter");
    // The button holds readable texts for both sides (red light, blue dark) over pictures assigned directly.
    QTest::newRow("bad dark text: both pictures stay") << "IconData_x2Dk" << QColor(Qt::green) << QColor(Qt::yellow);
    // Icon stays green while IconDk is rebuilt to blue from its x1Dk text.
    QTest::newRow("bad light text: new dark picture, old light one")
        << "IconData_x2" << QColor(Qt::green) << QColor(Qt::blue);
}

void TestButtonBehaviour::unreadableIconText() {
    QFETCH(QString, property);
    QFETCH(QColor, iconAfter);
    QFETCH(QColor, iconDkAfter);

    kqButton button;
    button.setIconData_x1(pngBase64(QSize(16, 16), Qt::red));
    button.setIconData_x1Dk(pngBase64(QSize(16, 16), Qt::blue));
    // Assigned after the texts, so green and yellow are what the pictures hold when the bad text
    // arrives.
    button.Icon = DrawnTest::solidPicture(QSize(8, 8), Qt::green);
    button.IconDk = DrawnTest::solidPicture(QSize(8, 8), Qt::yellow);

    const QString garbage = QString::fromLatin1(QByteArray("not an image").toBase64());
    try {
        // setProperty reaches the property's setter, which throws an IconDataError that names the
        // property.
        button.setProperty(property.toLatin1().constData(), garbage);
        QFAIL("no failure");
    } catch (const kqButton::IconDataError& error) {
        QCOMPARE(error.property(), property);
    }
    // The unreadable text is still stored as the property's value.
    QCOMPARE(button.property(property.toLatin1().constData()).toString(), garbage);
    QCOMPARE(DrawnTest::hex(firstPixel(button.Icon)), DrawnTest::hex(iconAfter));
    QCOMPARE(DrawnTest::hex(firstPixel(button.IconDk)), DrawnTest::hex(iconDkAfter));
}

void TestButtonBehaviour::unreadableIconTextAtOpening() {
    kqButton button;
    button.setTransparent(false);
    button.setTabStop(true);
    EventLog log(&button);
    // The setter throws on this text, and the text stays stored for the opening below to rebuild
    // from.
    QVERIFY_THROWS_EXCEPTION(kqButton::IconDataError, button.setIconData_x1(QStringLiteral("AAAA")));
    // Opening stops at the rebuild: transparent already, tab stop untouched, no Open.
    QVERIFY_THROWS_EXCEPTION(kqButton::IconDataError, button.ensureOpened());
    QVERIFY(button.Transparent());
    QVERIFY(button.TabStop());
    // No Open or other event was raised.
    QCOMPARE(log.text(), QString());
}

LUMIVRA_TEST_MAIN(TestButtonBehaviour)
#include "tst_kqButton_behaviour.moc"
