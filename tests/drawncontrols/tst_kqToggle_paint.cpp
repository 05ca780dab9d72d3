// The drawn switch's pixels: track, rings and knob colours in light and dark, and where the knob is drawn at
// rest and through a slide, at device pixel ratios 1 and 2.
#include "DrawnTestHelpers.h"
#include "TestMain.h"
#include "kqToggle.h"

#include <QTest>
#include <QTimer>

#include <cmath>

using DrawnTest::hex;
using DrawnTest::near;
using DrawnTest::pixelAt;

namespace {

// Magenta drawn behind the switch, a colour none of its parts use, so pixels outside the pill can
// be told apart from the switch.
const QColor kBackdrop(0xFF, 0x00, 0xFF);

// QColor::fromRgb ignores the alpha byte, so every colour made here is opaque.
QColor rgb(QRgb value) {
    return QColor::fromRgb(value);
}

// The knob's left edge, from the run of knob-fill pixels through its middle: the fill is a circle H - 4 across
// whose left edge is one point right of the knob's.
double knobLeft(const QImage& image, double height, const QColor& fill) {
    const qreal ratio = image.devicePixelRatio();
    // The row at y = 8.5 of an 18-high switch, near the knob's middle, scaled to the height and
    // ratio in device pixels; 18 high at ratio 2 gives row 17, and 30 high at ratio 1 gives
    // floor(14.17) = 14.
    const int row = int(std::floor(8.5 * ratio * height / 18));
    int first = -1;
    int last = -1;
    for (int x = 0; x < image.width(); ++x) {
        // Only exact matches of the fill count, so the grey outline and blended edge pixels fall
        // outside the run.
        if (image.pixelColor(x, row) == fill) {
            if (first < 0) {
                first = x;
            }
            last = x;
        }
    }
    // No fill pixel on the row gives -100, far from any expected edge, so the comparison fails.
    if (first < 0) {
        return -100;
    }
    // Midpoint of the run in logical units, where the +1 takes the right edge of the last pixel;
    // fill columns 2 to 15 at ratio 1 give 9, and 9 - (18 / 2 - 1) = 1, the resting off position.
    const double middle = (first + last + 1) / 2.0 / ratio;
    return middle - (height / 2 - 1);
}

// The running slide timer's next tick.
void tick(kqToggle& toggle) {
    // Firing timeout by hand moves the knob one position without waiting for the period.
    for (QTimer* timer : toggle.findChildren<QTimer*>()) {
        if (timer->isActive()) {
            QMetaObject::invokeMethod(timer, "timeout");
            return;
        }
    }
    // No active timer means the slide has already ended, so the test is failed here instead of
    // silently taking no step.
    QTest::qFail("no slide is running", __FILE__, __LINE__);
}

} // namespace

class TestTogglePaint : public QObject {
    Q_OBJECT

private slots:
    void colours_data();
    void colours();
    void translucentTrack();

    void knobAtRest_data();
    void knobAtRest();
    void knobThroughASlide_data();
    void knobThroughASlide();
    void narrowSwitchKnobStaysLeftOfItsEnd();
};

void TestTogglePaint::colours_data() {
    QTest::addColumn<bool>("value");
    QTest::addColumn<bool>("dark");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QRgb>("offDark");           // BackColorOffDk, 0 for the default
    QTest::addColumn<QList<QColor>>("expected"); // track, inner, middle and outer ring, knob fill

    // The expected rings are the track darkened by 5, 18 and 62 per channel and floored at 0:
    // 0x393939 gives 0x343434, 0x272727 and black, and the owner's 0x0A0B0C gives 0x050607 and
    // then black twice.
    QTest::newRow("light off") << false << false << true << QRgb(0)
                               << QList<QColor>{rgb(0xE7E7E7), rgb(0xE2E2E2), rgb(0xD5D5D5), rgb(0xA9A9A9),
                                                rgb(0xFAFAFA)};
    QTest::newRow("light on") << true << false << true << QRgb(0)
                              << QList<QColor>{rgb(0x6FA550), QColor(106, 160, 75), QColor(93, 147, 62),
                                               QColor(49, 103, 18), rgb(0xFAFAFA)};
    QTest::newRow("dark off: black outer ring")
        << false << true << true << QRgb(0)
        << QList<QColor>{rgb(0x393939), rgb(0x343434), rgb(0x272727), rgb(0x000000), rgb(0xDADADA)};
    QTest::newRow("dark on") << true << true << true << QRgb(0)
                             << QList<QColor>{rgb(0x6FA550), QColor(106, 160, 75), QColor(93, 147, 62),
                                              QColor(49, 103, 18), rgb(0xDADADA)};
    // Disabling changes only the knob fill, to 0xC7C7C7 in light and dark alike.
    QTest::newRow("disabled light") << false << false << false << QRgb(0)
                                    << QList<QColor>{rgb(0xE7E7E7), rgb(0xE2E2E2), rgb(0xD5D5D5), rgb(0xA9A9A9),
                                                     rgb(0xC7C7C7)};
    QTest::newRow("disabled dark on") << true << true << false << QRgb(0)
                                      << QList<QColor>{rgb(0x6FA550), QColor(106, 160, 75), QColor(93, 147, 62),
                                                       QColor(49, 103, 18), rgb(0xC7C7C7)};
    QTest::newRow("dark off in a near-black set by the owner")
        << false << true << true << QRgb(0x0A0B0C)
        << QList<QColor>{rgb(0x0A0B0C), rgb(0x050607), rgb(0x000000), rgb(0x000000), rgb(0xDADADA)};
}

void TestTogglePaint::colours() {
    QFETCH(bool, value);
    QFETCH(bool, dark);
    QFETCH(bool, enabled);
    QFETCH(QRgb, offDark);
    QFETCH(QList<QColor>, expected);

    DrawnTest::Appearance appearance(dark);
    kqToggle toggle;
    toggle.resize(40, 18);
    // A zero column leaves BackColorOffDk as the switch constructs it.
    if (offDark) {
        toggle.BackColorOffDk = rgb(offDark);
    }
    toggle.ensureOpened();
    toggle.setValue(value);
    toggle.setEnabled(enabled);

    // Every logical point must give the same colour at ratios 1 and 2.
    for (qreal ratio : {1.0, 2.0}) {
        const QImage image = DrawnTest::render(toggle, ratio, kBackdrop);
        // Down the middle column, clear of the knob at either end: outer, middle and inner ring, then track.
        QCOMPARE(hex(pixelAt(image, {20, 9})), hex(expected[0]));
        QCOMPARE(hex(pixelAt(image, {20, 2.5})), hex(expected[1]));
        QCOMPARE(hex(pixelAt(image, {20, 1.5})), hex(expected[2]));
        QCOMPARE(hex(pixelAt(image, {20, 0.5})), hex(expected[3]));
        QCOMPARE(hex(pixelAt(image, {20, 17.5})), hex(expected[3]));
        // The knob: filled in its middle, outlined in grey at its edge.
        const double left = value ? 23 : 1;
        // The knob's left edge is 23 = 40 - 18 + 1 when on and 1 when off; left + 8 is its middle
        // for a height of 18.
        QCOMPARE(hex(pixelAt(image, {left + 8, 9})), hex(expected[4]));
        const QColor outline = pixelAt(image, {left + 0.5, 8.5});
        // The outline pixel is compared within a tolerance of 30 because it is sampled right on
        // the knob's edge.
        QVERIFY2(near(outline, rgb(0x929292), 30), qPrintable(hex(outline)));
        // The corners lie outside the pill.
        QCOMPARE(hex(pixelAt(image, {0.25, 0.25})), hex(kBackdrop));
    }
}

void TestTogglePaint::translucentTrack() {
    kqToggle toggle;
    toggle.resize(40, 18);
    // Green at alpha 128 over magenta: (111·0.5 + 255·0.5, 165·0.5, 80·0.5 + 255·0.5) ≈ (183,
    // 82.5, 167.5), checked within 3.
    toggle.BackColorOn = QColor(111, 165, 80, 128);
    toggle.ensureOpened();
    toggle.setValue(true);
    DrawnTest::Appearance appearance(false);
    const QImage image = DrawnTest::render(toggle, 1, kBackdrop);
    const QColor track = pixelAt(image, {20, 9});
    // Half of the green over the magenta backdrop; the rings made from it are opaque.
    QVERIFY2(near(track, QColor(183, 82, 167), 3), qPrintable(hex(track)));
    // The outer ring is 111, 165 and 80 each less 62, drawn opaque whatever the track's alpha.
    QCOMPARE(hex(pixelAt(image, {20, 0.5})), hex(QColor(49, 103, 18)));
}

void TestTogglePaint::knobAtRest_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<qint64>("stepsAtOpening");
    QTest::addColumn<qint64>("stepsAfter");
    QTest::addColumn<bool>("value");
    QTest::addColumn<double>("left");

    // The on position is W - H + 1: 23 for 40 x 18 and 31 for 60 x 30; for 32 x 18 that end would
    // be 15, yet the row expects 14.
    QTest::newRow("on at the right end") << QSize(40, 18) << qint64(5) << qint64(5) << true << 23.0;
    QTest::newRow("off at the left end") << QSize(40, 18) << qint64(5) << qint64(5) << false << 1.0;
    QTest::newRow("travel 15 in 11 steps stops one short") << QSize(32, 18) << qint64(11) << qint64(11) << true << 14.0;
    // Changing AnimationSteps after opening moves the resting knob: 10 steps leave it at 11, while
    // 3 steps still leave it at 23.
    QTest::newRow("more steps after opening: short of the end")
        << QSize(40, 18) << qint64(5) << qint64(10) << true << 11.0;
    QTest::newRow("fewer steps after opening: at the end") << QSize(40, 18) << qint64(5) << qint64(3) << true << 23.0;
    QTest::newRow("zero steps: at the end") << QSize(40, 18) << qint64(0) << qint64(0) << true << 23.0;
    QTest::newRow("negative steps: at the end") << QSize(40, 18) << qint64(-3) << qint64(-3) << true << 23.0;
    QTest::newRow("negative steps, off") << QSize(40, 18) << qint64(-3) << qint64(-3) << false << 1.0;
    QTest::newRow("taller switch") << QSize(60, 30) << qint64(6) << qint64(6) << true << 31.0;
}

void TestTogglePaint::knobAtRest() {
    QFETCH(QSize, size);
    QFETCH(qint64, stepsAtOpening);
    QFETCH(qint64, stepsAfter);
    QFETCH(bool, value);
    QFETCH(double, left);

    DrawnTest::Appearance appearance(false);
    kqToggle toggle;
    toggle.resize(size);
    // AnimationSteps is set once before ensureOpened and once after, so each row can keep the
    // count at opening apart from the later one.
    toggle.AnimationSteps = stepsAtOpening;
    toggle.ensureOpened();
    toggle.setProperty("Value", value);
    toggle.AnimationSteps = stepsAfter;
    for (qreal ratio : {1.0, 2.0}) {
        const double measured = knobLeft(DrawnTest::render(toggle, ratio), size.height(), rgb(0xFAFAFA));
        QVERIFY2(std::abs(measured - left) < 0.3, qPrintable(QStringLiteral("%1 at %2x").arg(measured).arg(ratio)));
    }
}

void TestTogglePaint::knobThroughASlide_data() {
    QTest::addColumn<bool>("to");
    QTest::addColumn<QList<double>>("lefts");
    // 40 x 18 in 5 steps: a step of 4.6, each position's fraction dropped; the last off position is 0,
    // raised to 1.
    QTest::newRow("to on") << true << QList<double>{4, 9, 13, 18, 23};
    // Going off, the same steps run down from 23: 18.4, 13.8, 9.2 and 4.6 drop to 18, 13, 9 and 4,
    // and 0 is raised to 1.
    QTest::newRow("to off") << false << QList<double>{18, 13, 9, 4, 1};
}

void TestTogglePaint::knobThroughASlide() {
    QFETCH(bool, to);
    QFETCH(QList<double>, lefts);

    DrawnTest::Appearance appearance(false);
    kqToggle toggle;
    toggle.resize(40, 18);
    toggle.AnimationSteps = 5;
    toggle.ensureOpened();
    // The opposite value is set while animation is still off, so the slide starts from a knob at
    // rest.
    toggle.setValue(!to);
    toggle.setAnimation(true);
    // Ticks come from the test alone.
    toggle.AnimationTimer = 1000000;
    toggle.setValue(to);
    // The first position is measured before any tick, so five positions take four ticks and the
    // knob is already one step along when the slide starts.
    for (int position = 0; position < lefts.size(); ++position) {
        if (position > 0) {
            tick(toggle);
        }
        for (qreal ratio : {1.0, 2.0}) {
            const double measured = knobLeft(DrawnTest::render(toggle, ratio), 18, rgb(0xFAFAFA));
            QVERIFY2(std::abs(measured - lefts[position]) < 0.3,
                     qPrintable(QStringLiteral("position %1 at %2x: %3").arg(position + 1).arg(ratio).arg(measured)));
        }
    }
    // After the fourth tick no timer may still be active, because the last position ends the
    // slide.
    for (QTimer* timer : toggle.findChildren<QTimer*>()) {
        QVERIFY(!timer->isActive());
    }
}

void TestTogglePaint::narrowSwitchKnobStaysLeftOfItsEnd() {
    // 14 wide and 18 high: the knob's left edge is W - H + 1 = -3, not 1, so its middle is at 5.
    DrawnTest::Appearance appearance(false);
    kqToggle toggle;
    toggle.resize(14, 18);
    toggle.ensureOpened();
    toggle.setValue(false);
    const QImage image = DrawnTest::render(toggle, 2);
    QCOMPARE(hex(pixelAt(image, {5, 9})), hex(rgb(0xFAFAFA)));
    // The right edge column at 13.5 is not knob fill, so the knob does not reach the switch's end.
    QVERIFY(pixelAt(image, {13.5, 9}) != rgb(0xFAFAFA));
}

LUMIVRA_TEST_MAIN(TestTogglePaint)
#include "tst_kqToggle_paint.moc"
