// The drawn button's pixels: colours by state and appearance, shapes, caption, icon and menu indicator, at
// device pixel ratios 1 and 2.
#include "DrawnTestHelpers.h"
#include "TestMain.h"
#include "ZiziruduColors.h"
#include "kqButton.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTest>

using DrawnTest::hex;
using DrawnTest::near;
using DrawnTest::pixelAt;
using Mode = kqButton::Mode;
using Type = kqButton::Type;

namespace {

// Checks the pixels kqButton paints in its states, appearance modes, border styles and layouts, at
// device pixel ratios 1 and 2. Each test builds a button, sets its public colour and layout
// fields, and sometimes moves it into a state through applyState. The stateful tests call
// ensureOpened before applyState. Each test then renders the button with DrawnTest::render over a
// backdrop colour and probes single pixels (given in points), a dominant colour or the box that
// inkBounds finds. distinctColours gives every colour field its own value, so a probed colour
// shows which field was used.
const QColor kBackdrop(0xFF, 0x00, 0xFF);
const QColor kWhite(0xFF, 0xFF, 0xFF);
const QColor kRed(0xFF, 0x00, 0x00);
const QColor kBlue(0x00, 0x00, 0xFF);

// QColor::fromRgb(QRgb) takes only red, green and blue and makes the colour opaque, so
// rgb(0xA00001) is a solid colour even though the packed value has no alpha byte.
QColor rgb(QRgb value) {
    return QColor::fromRgb(value);
}

// Light colours 0xA0..., dark ones 0x0A..., each state its own last byte, so every probe names its source.
void distinctColours(kqButton& button) {
    button.BackgroundColor = rgb(0xA00001);
    button.BackgroundColorHover = rgb(0xA00002);
    button.BackgroundColorPressed = rgb(0xA00003);
    button.BackgroundColorToggle = rgb(0xA00004);
    button.BorderColor = rgb(0xB00001);
    button.BorderColorHover = rgb(0xB00002);
    button.BorderColorPressed = rgb(0xB00003);
    button.TextColor = rgb(0x100001);
    button.TextColorPressed = rgb(0x100002);
    button.BackgroundColorDk = rgb(0x0A0001);
    button.BackgroundColorHoverDk = rgb(0x0A0002);
    button.BackgroundColorPressedDk = rgb(0x0A0003);
    button.BackgroundColorToggleDk = rgb(0x0A0004);
    button.BorderColorDk = rgb(0x0B0001);
    button.BorderColorHoverDk = rgb(0x0B0002);
    button.BorderColorPressedDk = rgb(0x0B0003);
    button.TextColorDk = rgb(0xE0E001);
    button.TextColorPressedDk = rgb(0xE0E002);
}

// Puts an opened button into a state by the input that leads there.
void applyState(kqButton& button, const QString& state) {
    // Steps run left to right, split on '+'. SkipEmptyParts turns the empty string into no steps
    // at all, which is the resting state. "pressed+hover" first selects the button and then sends
    // the enter event.
    for (const QString& step : state.split(QLatin1Char('+'), Qt::SkipEmptyParts)) {
        if (step == QLatin1String("hover")) {
            // Hover comes from a synthetic enter event; "down" below sends a press with no
            // release, so the button stays held while it is rendered.
            DrawnTest::sendEnter(&button);
        } else if (step == QLatin1String("down")) {
            DrawnTest::sendPress(&button);
        } else if (step == QLatin1String("pressed")) {
            // "pressed" sets the selected (toggled) state through the setter rather than through
            // the mouse.
            button.setPressed(true);
        } else if (step == QLatin1String("disabled")) {
            button.setEnabled(false);
        } else {
            // An unknown step records a failure against this test and the loop moves on to the
            // next step.
            QTest::qFail(qPrintable(QStringLiteral("unknown step ") + step), __FILE__, __LINE__);
        }
    }
}

// The bounds (in device pixels) of the pixels that differ clearly from the ground colour.
QRect inkBounds(const QImage& image, const QColor& ground, const QRect& area = QRect()) {
    // A null area means the whole image; any other area is clipped to the image, so the loops
    // never read outside it.
    const QRect inside = area.isNull() ? image.rect() : area.intersected(image.rect());
    QRect bounds;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            // Pixels within tolerance 60 of the ground count as blank, so faint anti-aliased
            // fringes do not widen the bounds.
            if (!near(image.pixelColor(x, y), ground, 60)) {
                // The union starts from a null rect, so the first ink pixel sets the bounds; an
                // image with no ink gives an empty rect.
                bounds |= QRect(x, y, 1, 1);
            }
        }
    }
    return bounds;
}

} // namespace

class TestButtonPaint : public QObject {
    Q_OBJECT

private slots:
    void fillAndBorder_data();
    void fillAndBorder();
    void shapes_data();
    void shapes();
    void captionBelowShortensTheShape();

    void captionColour_data();
    void captionColour();
    void contrastColour_data();
    void contrastColour();
    void captionPosition_data();
    void captionPosition();

    void iconAndIndicatorPositions_data();
    void iconAndIndicatorPositions();
    void indicatorLeavesThePainterForTheOwner();
    void scaledIconIsSquare();
    void iconChoice_data();
    void iconChoice();
    void disabledIconFades();

    void autoFollowsTheSystemPalette();
};

void TestButtonPaint::fillAndBorder_data() {
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<bool>("systemDark");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QColor>("fill");
    QTest::addColumn<QColor>("border");

    // Toggled over pressed over hover, for the fill; the border has no toggled colour of its own.
    const QList<std::tuple<QString, QRgb, QRgb>> states = {
        {"", 0x01, 0x01},          {"hover", 0x02, 0x02},         {"down", 0x03, 0x03},
        {"pressed", 0x04, 0x03},   {"pressed+hover", 0x04, 0x03}, {"pressed+down", 0x04, 0x03},
        {"hover+down", 0x03, 0x03}};
    // Each tuple holds the state and the last bytes of the expected fill and border. OR-ing them
    // into the light or dark base picks the field: for "pressed", light mode expects fill 0xA00004
    // (BackgroundColorToggle) and border 0xB00003 (BorderColorPressed).
    for (const auto& [state, fill, border] : states) {
        const QString name = state.isEmpty() ? QStringLiteral("rest") : state;
        QTest::addRow("light %s", qPrintable(name))
            << Mode::Light << false << state << rgb(0xA00000 | fill) << rgb(0xB00000 | border);
        QTest::addRow("dark %s", qPrintable(name))
            << Mode::Dark << false << state << rgb(0x0A0000 | fill) << rgb(0x0B0000 | border);
    }
    // Light mode keeps the light fields even when the system is dark.
    QTest::newRow("light mode ignores a dark system") << Mode::Light << true << "" << rgb(0xA00001) << rgb(0xB00001);
    QTest::newRow("auto mode, dark system") << Mode::Auto << true << "hover" << rgb(0x0A0002) << rgb(0x0B0002);
    QTest::newRow("auto mode, light system") << Mode::Auto << false << "hover" << rgb(0xA00002) << rgb(0xB00002);
    // Mode(7) is outside the enumerators, and the button must treat it as light.
    QTest::newRow("unknown mode is light") << Mode(7) << true << "" << rgb(0xA00001) << rgb(0xB00001);
    // The hover is entered first and the button is then disabled, and the hover colours remain.
    QTest::newRow("disabling keeps the hover look")
        << Mode::Light << false << "hover+disabled" << rgb(0xA00002) << rgb(0xB00002);
}

void TestButtonPaint::fillAndBorder() {
    QFETCH(Mode, mode);
    QFETCH(bool, systemDark);
    QFETCH(QString, state);
    QFETCH(QColor, fill);
    QFETCH(QColor, border);

    // The appearance object takes systemDark and lives until the test ends, covering the renders
    // and the final check.
    DrawnTest::Appearance appearance(systemDark);
    kqButton button;
    button.resize(60, 30);
    distinctColours(button);
    // A Toggle button, so that "pressed" selects it and the toggled fill can be reached.
    button.ButtonType = Type::Toggle;
    button.HasBackgroundColor = true;
    button.BorderStyle = 1;
    button.setBorderWidth(3);
    // An empty caption keeps text ink off the centre probe.
    button.setCaption(QString());
    button.setDarkModeSupport(mode);
    button.ensureOpened();
    applyState(button, state);

    // Both ratios must give the same colours at the same point positions. (30, 15) is the centre,
    // (1, 15) lies inside the 3-point left border, and (30, 28.5) lies in the bottom border, which
    // spans 27 to 30.
    for (qreal ratio : {1.0, 2.0}) {
        const QImage image = DrawnTest::render(button, ratio, kBackdrop);
        QCOMPARE(hex(pixelAt(image, {30, 15})), hex(fill));
        QCOMPARE(hex(pixelAt(image, {1, 15})), hex(border));
        QCOMPARE(hex(pixelAt(image, {30, 28.5})), hex(border));
    }
    // The colour kept in mCurrentBackgroundColor must match the fill that was painted.
    QCOMPARE(hex(button.mCurrentBackgroundColor), hex(fill));
}

void TestButtonPaint::shapes_data() {
    QTest::addColumn<qint64>("borderStyle");
    QTest::addColumn<bool>("background");
    // Probes in the button's points (60 x 30, border width 3, corner arcs 16), with what each must show.
    QTest::addColumn<QList<QPointF>>("points");
    QTest::addColumn<QStringList>("expected");

    // The probes are the top-left corner pixel, the top edge, the left and right edges, a point
    // just inside the right border (56 is below 60 - 3) and the centre. Style 3 shows fill at (30,
    // 1), so it has no top line, and the rounded style leaves the corner outside its arc as
    // backdrop.
    const QList<QPointF> points = {{0.5, 0.5}, {30, 1}, {1, 15}, {59.5, 15}, {56, 15}, {30, 15}};
    QTest::newRow("no border") << qint64(0) << true << points
                               << QStringList{"fill", "fill", "fill", "fill", "fill", "fill"};
    QTest::newRow("rectangle") << qint64(1) << true << points
                               << QStringList{"border", "border", "border", "border", "fill", "fill"};
    QTest::newRow("rounded: the corner shows what lies behind")
        << qint64(2) << true << points << QStringList{"behind", "border", "border", "border", "fill", "fill"};
    QTest::newRow("two lines at the sides, none at the top")
        << qint64(3) << true << points << QStringList{"border", "fill", "border", "border", "fill", "fill"};
    QTest::newRow("unknown style draws no border")
        << qint64(9) << true << points << QStringList{"fill", "fill", "fill", "fill", "fill", "fill"};
    QTest::newRow("rectangle without background")
        << qint64(1) << false << points << QStringList{"border", "border", "border", "border", "behind", "behind"};
}

void TestButtonPaint::shapes() {
    QFETCH(qint64, borderStyle);
    QFETCH(bool, background);
    QFETCH(QList<QPointF>, points);
    QFETCH(QStringList, expected);

    kqButton button;
    button.resize(60, 30);
    distinctColours(button);
    button.HasBackgroundColor = background;
    button.BorderStyle = borderStyle;
    button.ArcSize = 16;
    button.setBorderWidth(3);
    button.setCaption(QString());
    button.setDarkModeSupport(Mode::Light);
    // Every row is in light mode at rest, so these three names cover all the expected colours.
    const QHash<QString, QColor> colours = {{"fill", rgb(0xA00001)}, {"border", rgb(0xB00001)}, {"behind", kBackdrop}};
    const QImage image = DrawnTest::render(button, 2, kBackdrop);
    for (int i = 0; i < points.size(); ++i) {
        // The match is exact, so anti-aliasing at a probe would fail the row. The message prints
        // the point, the colour found and the name expected.
        QVERIFY2(pixelAt(image, points[i]) == colours.value(expected[i]),
                 qPrintable(QStringLiteral("at (%1, %2): %3, expected %4")
                                .arg(points[i].x())
                                .arg(points[i].y())
                                .arg(hex(pixelAt(image, points[i])), expected[i])));
    }
}

// With the caption below (placement 3), the filled shape ends a caption line plus CaptionDeltaY
// above the bottom even though the caption is empty. For example, a line height of 24 would leave
// 60 - 24 - 4 = 32 points.
void TestButtonPaint::captionBelowShortensTheShape() {
    kqButton button;
    button.resize(60, 60);
    distinctColours(button);
    button.HasBackgroundColor = true;
    button.BorderStyle = 3;
    button.setBorderWidth(1);
    button.CaptionPlacement = 3;
    button.CaptionDeltaY = 4;
    button.TextSize = 20;
    button.setCaption(QString());
    button.setDarkModeSupport(Mode::Light);
    QFont font = button.font();
    font.setPixelSize(20);
    // The height is measured with the same 20-pixel font size as TextSize, so it matches the space
    // the button reserves.
    const double shape = 60 - QFontMetricsF(font).height() - 4;
    // This guard keeps the probes inside the button whatever the font metrics turn out to be.
    QVERIFY(shape > 10 && shape < 50);

    const QImage image = DrawnTest::render(button, 2, kBackdrop);
    // The probes sit 0.6 points on each side of the shape's lower edge, which is 1.2 device pixels
    // at ratio 2: fill above it, backdrop below it.
    QCOMPARE(hex(pixelAt(image, {30, shape - 0.6})), hex(rgb(0xA00001)));
    QCOMPARE(hex(pixelAt(image, {30, shape + 0.6})), hex(kBackdrop));
    // The side lines still run the full height.
    QCOMPARE(hex(pixelAt(image, {0.25, 59.75})), hex(rgb(0xB00001)));
    QCOMPARE(hex(pixelAt(image, {59.75, 59.75})), hex(rgb(0xB00001)));
}

void TestButtonPaint::captionColour_data() {
    QTest::addColumn<Type>("type");
    QTest::addColumn<QString>("state");
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<bool>("autoText");
    QTest::addColumn<QRgb>("fill"); // 0 for no background
    QTest::addColumn<QColor>("expected");

    // Hover keeps TextColor. A Push held down switches to TextColorPressed, while a Sticky held
    // down does not. Selected Sticky and Toggle buttons use the pressed text colour. Disabled
    // buttons get fixed greys, 0x909090 or 0x7E7E7E, whatever the text fields hold. With automatic
    // text, the dark fill 0xA00001 gets white, the light 0xFFFF80 gets black, and with no
    // background the mode decides.
    QTest::newRow("rest") << Type::Push << "" << Mode::Light << false << QRgb(0xA00001) << rgb(0x100001);
    QTest::newRow("hover keeps the caption colour")
        << Type::Push << "hover" << Mode::Light << false << QRgb(0xA00002) << rgb(0x100001);
    QTest::newRow("push held down") << Type::Push << "down" << Mode::Light << false << QRgb(0xA00003) << rgb(0x100002);
    QTest::newRow("push held down, dark")
        << Type::Push << "down" << Mode::Dark << false << QRgb(0x0A0003) << rgb(0xE0E002);
    QTest::newRow("sticky held down keeps its colour")
        << Type::Sticky << "down" << Mode::Light << false << QRgb(0xA00003) << rgb(0x100001);
    QTest::newRow("sticky selected") << Type::Sticky << "pressed" << Mode::Light << false << QRgb(0xA00004)
                                     << rgb(0x100002);
    QTest::newRow("toggle on, dark") << Type::Toggle << "pressed" << Mode::Dark << false << QRgb(0x0A0004)
                                     << rgb(0xE0E002);
    QTest::newRow("disabled") << Type::Push << "disabled" << Mode::Light << false << QRgb(0xA00001) << rgb(0x909090);
    QTest::newRow("disabled, dark") << Type::Push << "disabled" << Mode::Dark << false << QRgb(0x0A0001)
                                    << rgb(0x7E7E7E);
    QTest::newRow("automatic on a dark fill, also when disabled")
        << Type::Push << "disabled" << Mode::Light << true << QRgb(0xA00001) << rgb(0xFFFFFF);
    QTest::newRow("automatic on a light fill")
        << Type::Push << "" << Mode::Light << true << QRgb(0xFFFF80) << rgb(0x000000);
    QTest::newRow("automatic without background, light")
        << Type::Push << "" << Mode::Light << true << QRgb(0) << rgb(0x000000);
    QTest::newRow("automatic without background, dark")
        << Type::Push << "" << Mode::Dark << true << QRgb(0) << rgb(0xEEEEEE);
}

void TestButtonPaint::captionColour() {
    QFETCH(Type, type);
    QFETCH(QString, state);
    QFETCH(Mode, mode);
    QFETCH(bool, autoText);
    QFETCH(QRgb, fill);
    QFETCH(QColor, expected);

    kqButton button;
    button.resize(80, 40);
    distinctColours(button);
    if (fill) {
        // Every fill of the row in the one colour, so the caption stands on it whatever the state.
        for (QColor* colour : {&button.BackgroundColor, &button.BackgroundColorHover, &button.BackgroundColorPressed,
                               &button.BackgroundColorToggle, &button.BackgroundColorDk, &button.BackgroundColorHoverDk,
                               &button.BackgroundColorPressedDk, &button.BackgroundColorToggleDk}) {
            *colour = rgb(fill);
        }
    }
    button.ButtonType = type;
    button.HasBackgroundColor = fill != 0;
    button.AutoTextColor = autoText;
    // Alignment 0 is the centred placement, so the glyph lies well inside the fill.
    button.CaptionAlign = 0;
    button.TextSize = 28;
    // A solid square glyph: its inside is drawn in the caption colour exactly.
    button.setCaption(QString(QChar(0x25A0)));
    button.setDarkModeSupport(mode);
    button.ensureOpened();
    applyState(button, state);

    // The caption colour is read with the fill, or the backdrop when there is none, given to
    // dominantColour as the ground.
    const QColor ground = fill ? rgb(fill) : kBackdrop;
    const QImage image = DrawnTest::render(button, 1, kBackdrop);
    QCOMPARE(hex(DrawnTest::dominantColour(image, image.rect(), ground)), hex(expected));
}

void TestButtonPaint::contrastColour_data() {
    QTest::addColumn<QColor>("background");
    QTest::addColumn<QColor>("expected");
    const QColor black = rgb(0x000000);
    QTest::newRow("white") << rgb(0xFFFFFF) << black;
    // The greys 0x80 and 0x81 land on opposite sides, so the white/black boundary lies between
    // them.
    QTest::newRow("mid grey 808080 comes to just under 128") << rgb(0x808080) << kWhite;
    QTest::newRow("818181") << rgb(0x818181) << black;
    QTest::newRow("red") << rgb(0xFF0000) << kWhite;
    QTest::newRow("green") << rgb(0x00FF00) << black;
    QTest::newRow("toggle default 7591A2") << rgb(0x7591A2) << black;
    QTest::newRow("pressed default 215BE5") << rgb(0x215BE5) << kWhite;
    // Alpha plays no part: a fully transparent 0x818181 still gets black, like the opaque one.
    QTest::newRow("transparency makes no difference") << QColor(0x81, 0x81, 0x81, 0) << black;
    QTest::newRow("half transparent dark") << QColor(0x20, 0x20, 0x20, 128) << kWhite;
}

void TestButtonPaint::contrastColour() {
    QFETCH(QColor, background);
    QFETCH(QColor, expected);
    kqButton button;
    button.HasBackgroundColor = true;
    const QColor result = button.ContrastColor(background);
    QCOMPARE(hex(result), hex(expected));
}

void TestButtonPaint::captionPosition_data() {
    QTest::addColumn<qint64>("align");
    QTest::addColumn<qint64>("menuStyle");
    QTest::addColumn<QString>("change");
    QTest::addColumn<QPoint>("shift"); // how far the caption's ink moves, in points

    // Rows from the data show that a centred caption moves only vertically. A left caption follows
    // the border width: width 4 moves it 3 points, so the starting width was 1. Any non-zero
    // MenuStyle moves a right-aligned caption 12 points left, and alignment 9 ignores
    // CaptionDeltaX.
    QTest::newRow("centred ignores CaptionDeltaX") << qint64(0) << qint64(0) << "dx 15" << QPoint(0, 0);
    QTest::newRow("centred follows CaptionDeltaY") << qint64(0) << qint64(0) << "dy 5" << QPoint(0, 5);
    QTest::newRow("left follows CaptionDeltaX") << qint64(1) << qint64(0) << "dx 15" << QPoint(15, 0);
    QTest::newRow("left follows the border width") << qint64(1) << qint64(0) << "border 4" << QPoint(3, 0);
    QTest::newRow("right follows CaptionDeltaX") << qint64(2) << qint64(0) << "dx -7" << QPoint(-7, 0);
    QTest::newRow("right makes room for a menu indicator") << qint64(2) << qint64(0) << "menu 1" << QPoint(-12, 0);
    QTest::newRow("right makes room for any indicator value") << qint64(2) << qint64(0) << "menu 7" << QPoint(-12, 0);
    QTest::newRow("unknown alignment puts it at the left") << qint64(9) << qint64(0) << "dx 15" << QPoint(0, 0);
}

void TestButtonPaint::captionPosition() {
    QFETCH(qint64, align);
    QFETCH(qint64, menuStyle);
    QFETCH(QString, change);
    QFETCH(QPoint, shift);

    kqButton button;
    button.resize(120, 40);
    button.TextSize = 24;
    button.setCaption(QString(QChar(0x25A0)));
    button.CaptionAlign = align;
    button.MenuStyle = menuStyle;
    button.setDarkModeSupport(Mode::Light);
    // The caption's ink starts left of the menu indicator's, so the left edge of all ink is the caption's.
    const QRect before = inkBounds(DrawnTest::render(button, 1, kWhite), kWhite);

    // A change reads "<kind> <value>"; the value must follow a space, or parts[1] is out of range.
    const QStringList parts = change.split(QLatin1Char(' '));
    const int value = parts[1].toInt();
    if (parts[0] == QLatin1String("dx")) {
        button.CaptionDeltaX = value;
    } else if (parts[0] == QLatin1String("dy")) {
        button.CaptionDeltaY = value;
    } else if (parts[0] == QLatin1String("border")) {
        button.setBorderWidth(value);
    } else {
        // Any kind other than dx, dy or border sets MenuStyle.
        button.MenuStyle = value;
    }
    const QRect after = inkBounds(DrawnTest::render(button, 1, kWhite), kWhite);
    QVERIFY(!before.isEmpty());
    // The top-left corner is compared, so a vertical shift is caught as well as a horizontal one.
    QCOMPARE(after.topLeft() - before.topLeft(), shift);
    if (align == 9) {
        // At x 0: the ink starts at the glyph's own left bearing.
        QVERIFY2(before.left() <= 4, qPrintable(QString::number(before.left())));
    }
}

void TestButtonPaint::iconAndIndicatorPositions_data() {
    QTest::addColumn<qint64>("menuStyle");
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<QList<QPointF>>("ink");
    QTest::addColumn<QList<QPointF>>("blank");

    // A toolbar button: 80 x 25, border width 1, icon 16 x 16 left-aligned with IconDeltaX 4, so the icon
    // covers (5, 4.5) to (21, 20.5). Indicator 1 has the corners (68, 12.5), (71, 15.5) and (74, 12.5);
    // indicator 2 runs from (68, 10.5) and (74, 10.5) to (71, 14.5); indicator 3 has (70, 10.5), (70, 16.5)
    // and (73, 13.5). Probes are pixel centres at the ratio; at 2x every half point is a pixel edge.
    const QList<QPointF> iconInk2 = {{5.25, 4.75}, {20.75, 20.25}, {12, 12}};
    const QList<QPointF> iconBlank2 = {{4.75, 12}, {21.25, 12}, {12, 4.25}, {12, 20.75}};
    // With no indicator, the points where indicators 1 and 2 would draw must stay white.
    QTest::newRow("2x: no indicator") << qint64(0) << 2.0 << iconInk2
                                      << (iconBlank2 + QList<QPointF>{{71.25, 12.75}, {69.75, 12.75}});
    QTest::newRow("2x: triangle down")
        << qint64(1) << 2.0 << (iconInk2 + QList<QPointF>{{71.25, 12.75}, {68.75, 12.75}})
        << (iconBlank2 + QList<QPointF>{{71.25, 11.75}, {71.25, 16.25}, {66.75, 12.75}, {75.25, 12.75}});
    QTest::newRow("2x: chevron") << qint64(2) << 2.0 << (iconInk2 + QList<QPointF>{{69.75, 12.75}, {72.25, 12.75}})
                                 << (iconBlank2 + QList<QPointF>{{71.25, 12.75}, {71.25, 11.25}, {66.75, 12.75}});
    QTest::newRow("2x: triangle right") << qint64(3) << 2.0 << (iconInk2 + QList<QPointF>{{70.75, 13.25}})
                                        << (iconBlank2 + QList<QPointF>{{68.75, 13.25}, {74.25, 13.25}, {70.25, 9.75}});
    // At 1x the probes sit on pixel centres at whole points plus 0.5.
    QTest::newRow("1x: triangle down") << qint64(1) << 1.0 << QList<QPointF>{{5.5, 5.5}, {20.5, 19.5}, {71.5, 13.5}}
                                       << QList<QPointF>{{4.5, 12.5},  {21.5, 12.5}, {12.5, 3.5},
                                                         {12.5, 21.5}, {71.5, 10.5}, {71.5, 17.5}};
}

void TestButtonPaint::iconAndIndicatorPositions() {
    QFETCH(qint64, menuStyle);
    QFETCH(qreal, ratio);
    QFETCH(QList<QPointF>, ink);
    QFETCH(QList<QPointF>, blank);

    kqButton button;
    button.resize(80, 25);
    button.HasBackgroundColor = true;
    button.BackgroundColor = kWhite;
    button.TextColor = rgb(0x000000);
    button.setBorderWidth(1);
    button.IconAlign = 1;
    button.IconPlacement = 0;
    button.IconDeltaX = 4;
    button.Icon = DrawnTest::solidPicture(QSize(16, 16), kRed, {1, 2});
    button.CaptionAlign = 1;
    button.CaptionDeltaX = 26;
    button.MenuStyle = menuStyle;
    button.setCaption(QString());
    button.setDarkModeSupport(Mode::Light);

    const QImage image = DrawnTest::render(button, ratio, kBackdrop);
    for (const QPointF& point : ink) {
        // Probes left of x 30 belong to the icon (red); the rest belong to the indicator, which is
        // expected in TextColor, black.
        const QColor expected = point.x() < 30 ? kRed : rgb(0x000000);
        QVERIFY2(
            near(pixelAt(image, point), expected, 40),
            qPrintable(QStringLiteral("(%1, %2) is %3").arg(point.x()).arg(point.y()).arg(hex(pixelAt(image, point)))));
    }
    // Blank probes must stay within 12 of the white fill, which allows for faint anti-aliasing but
    // not for shape ink.
    for (const QPointF& point : blank) {
        QVERIFY2(
            near(pixelAt(image, point), kWhite, 12),
            qPrintable(QStringLiteral("(%1, %2) is %3").arg(point.x()).arg(point.y()).arg(hex(pixelAt(image, point)))));
    }
}

namespace {
// Calls the indicator with anti-aliasing off and records what it leaves behind.
class IndicatorProbe : public kqButton {
public:
    // This starts true, so a false value after rendering proves the override ran and the hint
    // stayed off.
    bool antialiasingAfter = true;

protected:
    // Anti-aliasing is switched off before the base call and read back afterwards, so the
    // indicator may not leave it switched on.
    void DrawMenuIndicator(QPainter& g) override {
        g.setRenderHint(QPainter::Antialiasing, false);
        kqButton::DrawMenuIndicator(g);
        antialiasingAfter = g.testRenderHint(QPainter::Antialiasing);
    }
};
} // namespace

// Besides the anti-aliasing check, the painter given to the Paint handler must carry TextColor at
// pen width 1.0 and a bold font, and not the border's width of 3.
void TestButtonPaint::indicatorLeavesThePainterForTheOwner() {
    IndicatorProbe button;
    button.resize(80, 25);
    button.MenuStyle = 1;
    button.Bold = true;
    button.setBorderWidth(3);
    button.BorderStyle = 1;
    button.TextColor = rgb(0x123456);
    button.setDarkModeSupport(Mode::Light);
    QColor penColour;
    qreal penWidth = 0;
    bool bold = false;
    // The handler copies the pen and font while the painter is valid; the references point to
    // locals that outlive the render.
    connect(&button, &kqButton::Paint, this, [&](QPainter* g) {
        penColour = g->pen().color();
        penWidth = g->pen().widthF();
        bold = g->font().bold();
    });
    DrawnTest::render(button, 1);
    QVERIFY(!button.antialiasingAfter);
    QCOMPARE(hex(penColour), QStringLiteral("#123456"));
    QCOMPARE(penWidth, 1.0);
    QVERIFY(bold);
}

void TestButtonPaint::scaledIconIsSquare() {
    // A 32 x 16 picture on a 20-high shape at 75 %: drawn 15 x 15 from (1, 2.5).
    kqButton button;
    button.resize(60, 20);
    button.HasBackgroundColor = true;
    button.BackgroundColor = kWhite;
    button.ScaleIcon = true;
    button.IconAlign = 1;
    button.Icon = DrawnTest::solidPicture(QSize(32, 16), kRed, {1});
    button.setCaption(QString());
    button.setDarkModeSupport(Mode::Light);
    const QImage image = DrawnTest::render(button, 2, kBackdrop);
    // At ratio 2 the drawing from (1, 2.5) at 15 x 15 points becomes (2, 5) at 30 x 30 device
    // pixels. The 32 x 16 source is squeezed to a square, not kept at its aspect.
    QCOMPARE(inkBounds(image, kWhite), QRect(2, 5, 30, 30));
}

void TestButtonPaint::iconChoice_data() {
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<bool>("systemDark");
    QTest::addColumn<bool>("hasIcon");
    QTest::addColumn<bool>("hasIconDk");
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<QColor>("expected");

    // Icon is red at 1x and dark red at 2x; IconDk blue at 1x and dark blue at 2x.
    QTest::newRow("light") << Mode::Light << false << true << true << 1.0 << kRed;
    QTest::newRow("light at 2x takes the double-size bitmap")
        << Mode::Light << false << true << true << 2.0 << QColor(Qt::darkRed);
    QTest::newRow("dark") << Mode::Dark << false << true << true << 1.0 << kBlue;
    QTest::newRow("dark at 2x") << Mode::Dark << false << true << true << 2.0 << QColor(Qt::darkBlue);
    QTest::newRow("dark without IconDk falls back to Icon") << Mode::Dark << false << true << false << 1.0 << kRed;
    // Without Icon, light mode shows the white fill even though IconDk exists.
    QTest::newRow("light never uses IconDk") << Mode::Light << false << false << true << 1.0 << kWhite;
    QTest::newRow("auto follows a dark system") << Mode::Auto << true << true << true << 1.0 << kBlue;
    QTest::newRow("auto follows a light system") << Mode::Auto << false << true << true << 1.0 << kRed;
}

void TestButtonPaint::iconChoice() {
    QFETCH(Mode, mode);
    QFETCH(bool, systemDark);
    QFETCH(bool, hasIcon);
    QFETCH(bool, hasIconDk);
    QFETCH(qreal, ratio);
    QFETCH(QColor, expected);

    DrawnTest::Appearance appearance(systemDark);
    kqButton button;
    button.resize(40, 24);
    button.HasBackgroundColor = true;
    button.BackgroundColor = kWhite;
    // Both fills are white, so any row without a chosen icon shows white at the probe.
    button.BackgroundColorDk = kWhite;
    // Alignment 0 puts the icon over the middle of the button, where the probe at (20, 12) lies.
    button.IconAlign = 0;
    button.setCaption(QString());
    button.setDarkModeSupport(mode);
    if (hasIcon) {
        button.Icon = DrawnTest::solidPicture(QSize(16, 16), {{1, kRed}, {2, QColor(Qt::darkRed)}});
    }
    if (hasIconDk) {
        button.IconDk = DrawnTest::solidPicture(QSize(16, 16), {{1, kBlue}, {2, QColor(Qt::darkBlue)}});
    }
    const QImage image = DrawnTest::render(button, ratio, kBackdrop);
    QCOMPARE(hex(pixelAt(image, {20, 12})), hex(expected));
}

void TestButtonPaint::disabledIconFades() {
    kqButton button;
    button.resize(40, 24);
    button.HasBackgroundColor = true;
    button.BackgroundColor = kWhite;
    button.IconAlign = 0;
    button.setCaption(QString());
    button.setDarkModeSupport(Mode::Light);
    button.Icon = DrawnTest::solidPicture(QSize(16, 16), {{1, kRed}, {2, kBlue}});
    button.setEnabled(false);

    // 40 % red over white; the faded copy is made from the nominal-size bitmap also at 2x.
    const QColor faded(255, 153, 153);
    for (qreal ratio : {1.0, 2.0}) {
        const QColor pixel = pixelAt(DrawnTest::render(button, ratio, kBackdrop), {20, 12});
        QVERIFY2(near(pixel, faded, 3), qPrintable(hex(pixel)));
    }
    // Once re-enabled, the button must draw the icon at full strength again.
    button.setEnabled(true);
    QCOMPARE(hex(pixelAt(DrawnTest::render(button, 1, kBackdrop), {20, 12})), hex(kRed));
}

void TestButtonPaint::autoFollowsTheSystemPalette() {
    // The system's own answer, without the test override. Where no desktop states a preference, a dark
    // application palette reads as dark; the answer may follow the change notice a little later.
    const QPalette original = QApplication::palette();
    QPalette dark = original;
    dark.setColor(QPalette::Window, rgb(0x202020));
    dark.setColor(QPalette::WindowText, rgb(0xE0E0E0));
    // No Appearance object is used here. The palette changes and the test waits up to 2000 ms for
    // IsDarkMode to agree.
    QApplication::setPalette(dark);
    const bool systemDark = QTest::qWaitFor([] { return ZiziruduColors::SystemAware::IsDarkMode(); }, 2000);
    // setDarkModeSupport is not called, so the expected fills below show that the default mode
    // follows the system.
    kqButton button;
    button.resize(40, 24);
    distinctColours(button);
    button.HasBackgroundColor = true;
    button.setCaption(QString());
    const QColor darkFill = pixelAt(DrawnTest::render(button, 1), {20, 12});
    // The palette is restored before any skip, so the dark palette never carries over into later
    // tests.
    QApplication::setPalette(original);
    const bool systemLight = QTest::qWaitFor([] { return !ZiziruduColors::SystemAware::IsDarkMode(); }, 2000);
    // The same button is rendered again without any change to it, so it must pick up the new
    // appearance when it paints.
    const QColor lightFill = pixelAt(DrawnTest::render(button, 1), {20, 12});
    if (!systemDark || !systemLight) {
        QSKIP("the system appearance here does not come from the application palette");
    }
    // A dark system selects BackgroundColorDk (0x0A0001) and a light one BackgroundColor
    // (0xA00001).
    QCOMPARE(hex(darkFill), hex(rgb(0x0A0001)));
    QCOMPARE(hex(lightFill), hex(rgb(0xA00001)));
}

LUMIVRA_TEST_MAIN(TestButtonPaint)
#include "tst_kqButton_paint.moc"
