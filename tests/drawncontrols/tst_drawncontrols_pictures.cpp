// Writes pictures of every drawn control in every type and state, light and dark, at 1x and 2x, for a person
// to look at. The folder is $LUMIVRA_PICTURES_DIR when set (tools/drawncontrols-pictures.sh sets it), else a
// temporary folder that is removed afterwards.
#include "DrawnTestHelpers.h"
#include "LinkLabel.h"
#include "TestMain.h"
#include "kqButton.h"
#include "kqToggle.h"

#include <QDir>
#include <QLabel>
#include <QMouseEvent>
#include <QPainterPath>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

using Type = kqButton::Type;

// Column order of the button grid. putInState matches these exact strings; rest, or any other
// name, leaves the button untouched.
const QStringList kStates = {"rest", "hover", "down", "pressed", "pressed + hover", "disabled"};
// Sheet layout in logical pixels: a label column on the left, one column per state, one row per
// control kind.
constexpr int kLabelWidth = 130;
constexpr int kColumnWidth = 112;
constexpr int kRowHeight = 38;

// A 16-point icon of our own: a page with a folded corner, in one colour.
kqPicture pageIcon(const QColor& colour) {
    QList<QImage> bitmaps;
    for (int scale : {1, 2}) {
        // Each bitmap is made at device size and the painter is then scaled, so the same path
        // coordinates serve both 1x and 2x.
        QImage image(QSize(16, 16) * scale, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter g(&image);
        g.setRenderHint(QPainter::Antialiasing);
        g.scale(scale, scale);
        g.setPen(QPen(colour, 1.2));
        QPainterPath page;
        // The outline cuts the top-right corner from (9.5, 1.5) to (12.5, 4.5), which gives the
        // folded corner.
        page.moveTo(3.5, 1.5);
        page.lineTo(9.5, 1.5);
        page.lineTo(12.5, 4.5);
        page.lineTo(12.5, 14.5);
        page.lineTo(3.5, 14.5);
        page.closeSubpath();
        g.drawPath(page);
        g.drawLine(QPointF(5.5, 8), QPointF(10.5, 8));
        g.drawLine(QPointF(5.5, 11), QPointF(10.5, 11));
        bitmaps.append(image);
    }
    return kqPicture(QSize(16, 16), bitmaps);
}

// The brace lists in the style functions fill these fields in declaration order, so reordering the
// fields would shift every colour.
struct Colours {
    QColor background, hover, pressed, toggle, border, borderHover, borderPressed, text, textPressed;
};

// Copies the light set into the plain properties and the dark set into their Dk counterparts,
// field by field.
void applyColours(kqButton* button, const Colours& light, const Colours& dark) {
    button->BackgroundColor = light.background;
    button->BackgroundColorHover = light.hover;
    button->BackgroundColorPressed = light.pressed;
    button->BackgroundColorToggle = light.toggle;
    button->BorderColor = light.border;
    button->BorderColorHover = light.borderHover;
    button->BorderColorPressed = light.borderPressed;
    button->TextColor = light.text;
    button->TextColorPressed = light.textPressed;
    button->BackgroundColorDk = dark.background;
    button->BackgroundColorHoverDk = dark.hover;
    button->BackgroundColorPressedDk = dark.pressed;
    button->BackgroundColorToggleDk = dark.toggle;
    button->BorderColorDk = dark.border;
    button->BorderColorHoverDk = dark.borderHover;
    button->BorderColorPressedDk = dark.borderPressed;
    button->TextColorDk = dark.text;
    button->TextColorPressedDk = dark.textPressed;
}

// Gives an opaque colour from a 0xRRGGBB value, since fromRgb sets alpha to 255 whatever the top
// byte holds.
QColor rgb(QRgb value) {
    return QColor::fromRgb(value);
}

// The main window's two looks.
void roundedStyle(kqButton* button) {
    button->HasBackgroundColor = true;
    button->ArcSize = 5;
    button->BorderStyle = 2;
    button->CaptionAlign = 0;
    applyColours(button,
                 {rgb(0xFFFFFF), rgb(0xF8F8F8), rgb(0xE5E5E5), rgb(0x2568FE), rgb(0xD2D2D2), rgb(0xD2D2D2),
                  rgb(0x2568F3), rgb(0x000000), rgb(0x000000)},
                 {rgb(0x2E292B), rgb(0x343434), rgb(0x404040), rgb(0x5F5B5D), rgb(0x2E292B), rgb(0x2E292B),
                  rgb(0x5F5B5D), rgb(0xE5E5E5), rgb(0xE5E5E5)});
}

// Starts from the rounded look, then makes the button sticky. Only the light border colours and
// the light pressed-text colour are overridden; the dark set stays as roundedStyle left it.
void tabStyle(kqButton* button) {
    roundedStyle(button);
    button->ButtonType = Type::Sticky;
    button->BorderColor = rgb(0xFFFFFF);
    button->BorderColorHover = rgb(0xF8F8F8);
    button->BorderColorPressed = rgb(0x2568FE);
    button->TextColorPressed = rgb(0xFFFFFF);
}

// Unlike roundedStyle, this leaves ArcSize and BorderStyle at the button's defaults. It also gives
// every button the page icon, drawn in the same value as the light text colour.
void flatStyle(kqButton* button) {
    button->HasBackgroundColor = true;
    button->CaptionAlign = 1;
    button->CaptionDeltaX = 26;
    button->IconAlign = 1;
    button->IconDeltaX = 4;
    applyColours(button,
                 {rgb(0xEFEFEF), rgb(0xF4F4F4), rgb(0xFFFFFF), rgb(0xFFFFFF), rgb(0xD8D8D8), rgb(0xD8D8D8),
                  rgb(0xD8D8D8), rgb(0x515151), rgb(0x636363)},
                 {rgb(0x1B1B1B), rgb(0x000000), rgb(0x3D3D3D), rgb(0x3D3D3D), rgb(0x2A2A2A), rgb(0x2A2A2A),
                  rgb(0x2A2A2A), rgb(0xE4E4E4), rgb(0xE4E4E4)});
    button->Icon = pageIcon(rgb(0x515151));
}

// Sets only enough to draw a background and border; every other property keeps the button's own
// default.
void classDefaults(kqButton* button) {
    button->HasBackgroundColor = true;
    button->BorderStyle = 1;
    button->CaptionAlign = 0;
}

// One row of the sheet: its label, the size of each button in it, and the set-up applied to each
// of that row's kStates.size() buttons.
struct ButtonRow {
    QString name;
    QSize size;
    std::function<void(kqButton*)> setUp;
};

QList<ButtonRow> buttonRows() {
    return {
        {"rounded push",
         {90, 22},
         [](kqButton* b) {
             roundedStyle(b);
             b->setCaption("Reset CSS");
         }},
        {"icon only, dark icon",
         {22, 22},
         [](kqButton* b) {
             roundedStyle(b);
             // An empty caption with IconAlign 0 leaves the icon alone in the 22 x 22 button, with
             // a separate IconDk for the dark appearance.
             b->setCaption("");
             b->IconAlign = 0;
             b->Icon = pageIcon(rgb(0x3A3A3A));
             b->IconDk = pageIcon(rgb(0xE0E0E0));
         }},
        {"toolbar, menu 1",
         {80, 25},
         [](kqButton* b) {
             flatStyle(b);
             b->setCaption("Open");
             b->MenuStyle = 1;
         }},
        {"toolbar, menu 2",
         {80, 25},
         [](kqButton* b) {
             flatStyle(b);
             b->setCaption("Save");
             b->MenuStyle = 2;
         }},
        {"toolbar, menu 3",
         {80, 25},
         [](kqButton* b) {
             flatStyle(b);
             b->setCaption("Help");
             b->MenuStyle = 3;
         }},
        {"toggle",
         {90, 22},
         [](kqButton* b) {
             classDefaults(b);
             b->ButtonType = Type::Toggle;
             b->setCaption("Toggle");
         }},
        {"sticky tab",
         {90, 22},
         [](kqButton* b) {
             tabStyle(b);
             b->setCaption("Page / CSS");
         }},
        {"inert",
         {90, 22},
         [](kqButton* b) {
             classDefaults(b);
             b->ButtonType = Type::Inert;
             b->setCaption("Inert");
         }},
        {"class defaults", {90, 22}, [](kqButton* b) { classDefaults(b); }},
        {"right caption, menu",
         {90, 22},
         [](kqButton* b) {
             classDefaults(b);
             b->CaptionAlign = 2;
             b->MenuStyle = 1;
             b->setCaption("Right");
         }},
        {"caption below",
         {90, 34},
         [](kqButton* b) {
             classDefaults(b);
             b->BorderStyle = 3;
             b->CaptionPlacement = 3;
             b->Icon = pageIcon(rgb(0x3A3A3A));
             b->IconAlign = 0;
             b->setCaption("Below");
         }},
    };
}

// hover and down go through real events, so the button's own handlers set its state; pressed and
// disabled use setters instead.
void putInState(kqButton* button, const QString& state) {
    if (state == QLatin1String("hover")) {
        DrawnTest::sendEnter(button);
    } else if (state == QLatin1String("down")) {
        // A press with no release leaves the button held down for the picture.
        DrawnTest::sendPress(button);
    } else if (state == QLatin1String("pressed")) {
        button->setPressed(true);
    } else if (state == QLatin1String("pressed + hover")) {
        button->setPressed(true);
        DrawnTest::sendEnter(button);
    } else if (state == QLatin1String("disabled")) {
        button->setEnabled(false);
    }
}

QLabel* label(QWidget* sheet, const QString& text, QRect where, const QColor& colour) {
    // The sheet owns the label and deletes it. PlainText stops Qt from guessing rich text from the
    // caption.
    auto* caption = new QLabel(text, sheet);
    caption->setTextFormat(Qt::PlainText);
    caption->setGeometry(where);
    QPalette palette = caption->palette();
    palette.setColor(QPalette::WindowText, colour);
    caption->setPalette(palette);
    return caption;
}

// A switch sliding towards on, stopped at one step of its slide.
void slideTo(kqToggle* toggle, int position) {
    // Animation and AnimationTimer are set before setValue(true), which starts the slide, so that
    // the slide is then advanced only by the timeouts invoked below.
    toggle->setAnimation(true);
    toggle->AnimationTimer = 1000000;
    toggle->setValue(true);
    QTimer* timer = nullptr;
    // The switch's timer is taken as its last active child timer. If none is active, timer stays
    // null, the loop below does nothing and the switch stays where setValue left it.
    for (QTimer* candidate : toggle->findChildren<QTimer*>()) {
        if (candidate->isActive()) {
            timer = candidate;
        }
    }
    // Counting from tick 1 means position 1 fires no timeout and position 3 fires two, so the
    // position includes the starting step.
    for (int tick = 1; timer && tick < position; ++tick) {
        QMetaObject::invokeMethod(timer, "timeout");
    }
}

std::unique_ptr<QWidget> buildSheet(bool dark) {
    auto sheet = std::make_unique<QWidget>();
    const QColor ink = dark ? rgb(0xE0E0E0) : rgb(0x202020);
    const QList<ButtonRow> rows = buttonRows();
    const int switchRows = 2;
    // Room for the header row, the button rows, two switch rows and the link rows. With 11 button
    // rows the height is 38 * (11 + 2 + 2) = 570 and the width 130 + 112 * 6 + 10 = 812.
    sheet->resize(kLabelWidth + kColumnWidth * kStates.size() + 10, kRowHeight * (rows.size() + switchRows + 2));

    for (int column = 0; column < kStates.size(); ++column) {
        label(sheet.get(), kStates[column], QRect(kLabelWidth + column * kColumnWidth, 4, kColumnWidth, 20), ink);
    }
    int y = kRowHeight;
    for (const ButtonRow& row : rows) {
        label(sheet.get(), row.name, QRect(8, y, kLabelWidth - 8, row.size.height()), ink);
        for (int column = 0; column < kStates.size(); ++column) {
            // Buttons are parented to the sheet, which deletes them with itself.
            auto* button = new kqButton(sheet.get());
            button->setGeometry(QRect(QPoint(kLabelWidth + column * kColumnWidth, y), row.size));
            row.setUp(button);
            // Opened first, as on screen: opening forgets hover and presses.
            button->ensureOpened();
            putInState(button, kStates[column]);
        }
        y += kRowHeight;
    }
    // Half a row of space, where the switch state captions go.
    y += kRowHeight / 2;

    const QStringList switchStates = {"off", "on", "off, disabled", "on, disabled", "slide 1 of 5", "slide 3 of 5"};
    for (int column = 0; column < switchStates.size(); ++column) {
        label(sheet.get(), switchStates[column],
              QRect(kLabelWidth + column * kColumnWidth, y - kRowHeight / 2, kColumnWidth, 18), ink);
    }
    label(sheet.get(), "switch 40 x 18", QRect(8, y, kLabelWidth - 8, 18), ink);
    for (int column = 0; column < switchStates.size(); ++column) {
        auto* toggle = new kqToggle(sheet.get());
        toggle->setGeometry(QRect(QPoint(kLabelWidth + column * kColumnWidth, y), QSize(40, 18)));
        toggle->AnimationSteps = 5;
        toggle->ensureOpened();
        const QString& state = switchStates[column];
        if (state.startsWith(QLatin1String("slide"))) {
            // The digit after "slide " is the step: for "slide 3 of 5", mid(6, 1) gives "3".
            slideTo(toggle, state.mid(6, 1).toInt());
        } else {
            // Slide columns stay enabled. The other columns take on or off, and disabled, from
            // their names.
            toggle->setValue(state.startsWith(QLatin1String("on")));
            toggle->setEnabled(!state.contains(QLatin1String("disabled")));
        }
    }
    y += kRowHeight / 2;
    // Column captions for the link row, placed half a row above it.
    for (int column = 0; column < 3; ++column) {
        label(sheet.get(), QStringList{"rest", "hover", "down"}[column],
              QRect(kLabelWidth + column * kColumnWidth, y, kColumnWidth, 18), ink);
    }
    y += kRowHeight / 2;

    const QStringList linkStates = {"rest", "hover", "down"};
    label(sheet.get(), "link label", QRect(8, y, kLabelWidth - 8, 18), ink);
    for (int column = 0; column < linkStates.size(); ++column) {
        auto* link = new LinkLabel(sheet.get());
        link->setText("example.com");
        link->setGeometry(QRect(QPoint(kLabelWidth + column * kColumnWidth, y), QSize(100, 18)));
        link->ensureOpened();
        if (linkStates[column] == QLatin1String("hover")) {
            DrawnTest::sendEnter(link);
        } else if (linkStates[column] == QLatin1String("down")) {
            DrawnTest::sendPress(link);
        }
    }
    return sheet;
}

} // namespace

// Runs writePictures once per data row and keeps what was written in mWritten, so cleanupTestCase
// can compare the light and dark results.
class TestPictures : public QObject {
    Q_OBJECT

private slots:
    void writePictures_data();
    void writePictures();
    void cleanupTestCase();

private:
    QString folder();
    // Made on first use. It is removed with its contents when the test object is destroyed,
    // because QTemporaryDir removes itself by default.
    std::unique_ptr<QTemporaryDir> mTemporary;
    QHash<QString, QImage> mWritten;
};

QString TestPictures::folder() {
    // A folder named by the environment is created if missing and kept; otherwise all four
    // pictures share one temporary folder.
    const QString chosen = qEnvironmentVariable("LUMIVRA_PICTURES_DIR");
    if (!chosen.isEmpty()) {
        QDir().mkpath(chosen);
        return chosen;
    }
    if (!mTemporary) {
        mTemporary = std::make_unique<QTemporaryDir>();
    }
    return mTemporary->path();
}

void TestPictures::writePictures_data() {
    QTest::addColumn<bool>("dark");
    QTest::addColumn<int>("ratio");
    QTest::newRow("light 1x") << false << 1;
    QTest::newRow("dark 1x") << true << 1;
    QTest::newRow("light 2x") << false << 2;
    QTest::newRow("dark 2x") << true << 2;
}

void TestPictures::writePictures() {
    QFETCH(bool, dark);
    QFETCH(int, ratio);
    // The buttons are in Auto mode: they follow the appearance as the system would report it.
    DrawnTest::Appearance appearance(dark);
    // The appearance is declared first, so it is still forced while the sheet is built and
    // rendered, and it is restored only after the sheet is destroyed.
    const std::unique_ptr<QWidget> sheet = buildSheet(dark);
    // The backdrop fills whatever the sheet does not paint.
    const QImage image = DrawnTest::render(*sheet, ratio, dark ? rgb(0x262626) : rgb(0xECECEC));

    const QString name = QStringLiteral("drawncontrols-%1@%2x.png").arg(dark ? "dark" : "light").arg(ratio);
    const QString path = QDir(folder()).filePath(name);
    QVERIFY2(image.save(path, "PNG"), qPrintable(path));
    // Reading the file back checks what was actually saved; its size must be the sheet's size
    // times the ratio, such as 812 x 570 becoming 1624 x 1140 at 2x.
    const QImage reread(path);
    QCOMPARE(reread.size(), sheet->size() * ratio);
    // The reread image is kept by file name for cleanupTestCase.
    mWritten.insert(name, reread);
    qInfo("%s", qPrintable(path));
}

void TestPictures::cleanupTestCase() {
    // Light and dark must really differ.
    QVERIFY(mWritten.contains("drawncontrols-light@1x.png") && mWritten.contains("drawncontrols-dark@1x.png"));
    // QImage equality compares the pixels, so a single differing pixel satisfies this.
    QVERIFY(mWritten.value("drawncontrols-light@1x.png") != mWritten.value("drawncontrols-dark@1x.png"));
}

LUMIVRA_TEST_MAIN(TestPictures)
#include "tst_drawncontrols_pictures.moc"
