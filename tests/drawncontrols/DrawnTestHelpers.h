#pragma once

#include "kqPicture.h"

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QString>
#include <QWidget>

#include <functional>

namespace DrawnTest {

// The widget as its paint event draws it, at a device pixel ratio, over a backdrop colour.
QImage render(QWidget& widget, qreal devicePixelRatio, const QColor& backdrop = QColor(0xFF, 0x00, 0xFF));

// The pixel at a point of the widget's own coordinates in an image rendered at a device pixel ratio.
QColor pixelAt(const QImage& image, QPointF point);

// "#rrggbb", with the alpha appended when it is not opaque; readable in a failed comparison.
QString hex(const QColor& colour);

// Whether two colours differ by at most tolerance in every channel.
bool near(const QColor& a, const QColor& b, int tolerance);

// The colour most pixels of an area (in device pixels) have, leaving out one colour.
QColor dominantColour(const QImage& image, const QRect& area, const QColor& except);

// A picture of one colour, with one bitmap per scale (1 gives the nominal size, 2 double).
kqPicture solidPicture(QSize nominal, const QColor& colour, QList<int> scales = {1});
kqPicture solidPicture(QSize nominal, const QList<QPair<int, QColor>>& bitmaps);

// The pointer entering a control, and a press on it, sent straight to the control.
void sendEnter(QWidget* control, QPointF at = QPointF(5, 5));
void sendPress(QWidget* control, QPointF at = QPointF(5, 5));

// Forces the appearance that the drawn controls see while it lives.
class Appearance {
public:
    explicit Appearance(bool dark);
    ~Appearance();
    Appearance(const Appearance&) = delete;
    Appearance& operator=(const Appearance&) = delete;

private:
    std::function<bool()> mPrevious;
};

// A shown window that holds controls and takes mouse input through the window system, so Qt's own routing
// (the press grab, enter and leave) applies as it does for a user. It records what reaches it itself.
class Stage : public QWidget {
public:
    Stage();
    ~Stage() override;
    void place(QWidget* control, QPoint position, QSize size);
    bool showAndWait();

    // Positions in the control's own coordinates.
    void move(QWidget* control, QPoint point);
    void press(QWidget* control, QPoint point);
    void release(QWidget* control, QPoint point);
    void doubleClick(QWidget* control, QPoint point);
    void moveAway();

    int presses = 0;
    int wheels = 0;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    QPoint inWindow(QWidget* control, QPoint point) const;
    bool mHeld = false;
};

} // namespace DrawnTest
