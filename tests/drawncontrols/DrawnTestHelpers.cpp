/*
 * Shared helpers for the drawn-control tests. Free functions render a widget to an image at a
 * chosen device pixel ratio and read colours back in widget coordinates. Others build
 * single-colour pictures or send enter and press events straight to a control. Appearance swaps
 * the appearance query for a fixed answer and restores the earlier query when destroyed, so its
 * lifetime bounds the forced look. Stage is a real top-level window: showAndWait must succeed
 * before its move, press, release and doubleClick helpers, which go through QTest on its window
 * handle, and press and release keep mHeld so the destructor can let go of a button left down.
 */
#include "DrawnTestHelpers.h"

#include "kqAppearance.h"

#include <QApplication>
#include <QHash>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>
#include <QWindow>

#include <cmath>

namespace DrawnTest {

QImage render(QWidget& widget, qreal devicePixelRatio, const QColor& backdrop) {
    // The image is sized in device pixels, so a 240 x 120 widget at ratio 2 gives 480 x 240. The
    // ratio set next lets the widget paint in its own logical coordinates.
    QImage image(widget.size() * devicePixelRatio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    // Filling first means any pixel the widget leaves unpainted keeps the backdrop colour, which
    // tests can then recognise.
    image.fill(backdrop);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

QColor pixelAt(const QImage& image, QPointF point) {
    const qreal ratio = image.devicePixelRatio();
    // Scales the logical point to device pixels and floors it: at ratio 2 the point (3.5, 1.2)
    // reads pixel (7, 2).
    return image.pixelColor(int(std::floor(point.x() * ratio)), int(std::floor(point.y() * ratio)));
}

QString hex(const QColor& colour) {
    QString text = colour.name(QColor::HexRgb);
    if (colour.alpha() != 255) {
        // Alpha is appended only when the colour is not opaque: opaque red gives #ff0000, a
        // half-transparent one #ff0000/128.
        text += QStringLiteral("/%1").arg(colour.alpha());
    }
    return text;
}

bool near(const QColor& a, const QColor& b, int tolerance) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance && std::abs(a.alpha() - b.alpha()) <= tolerance;
}

QColor dominantColour(const QImage& image, const QRect& area, const QColor& except) {
    QHash<QRgb, int> counts;
    // Clipping to the image keeps every pixel read in bounds when the area reaches past the edges.
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            // The raw ARGB values are compared exactly, so a colour that differs from except by
            // one unit is still counted.
            if (pixel != except.rgba()) {
                ++counts[pixel];
            }
        }
    }
    QRgb best = 0;
    int bestCount = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > bestCount) {
            best = it.key();
            bestCount = it.value();
        }
    }
    // Hash order is unspecified, so on a tie either colour may win. When the area is empty or
    // every pixel equals except, the result is an invalid QColor.
    return bestCount ? QColor::fromRgba(best) : QColor();
}

kqPicture solidPicture(QSize nominal, const QColor& colour, QList<int> scales) {
    QList<QPair<int, QColor>> bitmaps;
    for (int scale : scales) {
        bitmaps.append({scale, colour});
    }
    // Every scale gets the same colour; the default {1} gives a single bitmap at the nominal size.
    return solidPicture(nominal, bitmaps);
}

kqPicture solidPicture(QSize nominal, const QList<QPair<int, QColor>>& bitmaps) {
    QList<QImage> images;
    for (const auto& [scale, colour] : bitmaps) {
        // Nominal 16 x 16 at scale 2 gives a 32 x 32 bitmap.
        QImage image(nominal * scale, QImage::Format_ARGB32_Premultiplied);
        image.fill(colour);
        images.append(image);
    }
    return kqPicture(nominal, images);
}

void sendEnter(QWidget* control, QPointF at) {
    // Sent directly, the event bypasses the window system, so the control sees hover without the
    // pointer being there.
    QEnterEvent enter(at, at, control->mapToGlobal(at));
    QApplication::sendEvent(control, &enter);
}

void sendPress(QWidget* control, QPointF at) {
    QMouseEvent press(QEvent::MouseButtonPress, at, control->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(control, &press);
}

// The lambda holds its own copy of dark, and SetQuery's return value is kept as the query to
// restore.
Appearance::Appearance(bool dark) : mPrevious(kqAppearance::SetQuery([dark] { return dark; })) {}

Appearance::~Appearance() {
    kqAppearance::SetQuery(mPrevious);
}

Stage::Stage() {
    resize(240, 120);
}

Stage::~Stage() {
    // QTest remembers held buttons across tests.
    if (mHeld) {
        QTest::mouseRelease(windowHandle(), Qt::LeftButton, {}, QPoint(1, 1));
    }
}

void Stage::place(QWidget* control, QPoint position, QSize size) {
    control->setParent(this);
    control->setGeometry(QRect(position, size));
}

bool Stage::showAndWait() {
    show();
    // Input sent through QTest needs an exposed window; the tests fail at once on false.
    if (!QTest::qWaitForWindowExposed(this)) {
        return false;
    }
    // Start with the pointer over the stage, away from every control.
    moveAway();
    return true;
}

QPoint Stage::inWindow(QWidget* control, QPoint point) const {
    return control->mapTo(this, point);
}

void Stage::move(QWidget* control, QPoint point) {
    QTest::mouseMove(windowHandle(), inWindow(control, point));
}

void Stage::press(QWidget* control, QPoint point) {
    mHeld = true;
    QTest::mousePress(windowHandle(), Qt::LeftButton, {}, inWindow(control, point));
}

void Stage::release(QWidget* control, QPoint point) {
    mHeld = false;
    QTest::mouseRelease(windowHandle(), Qt::LeftButton, {}, inWindow(control, point));
}

void Stage::doubleClick(QWidget* control, QPoint point) {
    QTest::mouseDClick(windowHandle(), Qt::LeftButton, {}, inWindow(control, point));
}

void Stage::moveAway() {
    QTest::mouseMove(windowHandle(), QPoint(width() - 2, height() - 2));
}

void Stage::mousePressEvent(QMouseEvent* event) {
    // Counts presses that reach the stage, whether aimed at it directly or passed up by a child
    // that ignored them. Tests read this to see whether a control let a press through.
    ++presses;
    event->accept();
}

void Stage::wheelEvent(QWheelEvent* event) {
    ++wheels;
    event->accept();
}

} // namespace DrawnTest
