#pragma once

#include "kqCanvas.h"

#include <QColor>

#include <QPainter>
class QTimer;

// The owner-drawn on/off switch: a pill-shaped track with a round knob at the end that matches Value. A click
// flips Value; every assignment of Value raises Action and moves the knob, at once or, with Animation on, in
// AnimationSteps positions driven by a timer.
//
// Each event is a protected virtual whose default emits the signal of the same name. Paint hands out the
// painter of the paint in progress: connect to it directly, never queued.
class kqToggle : public kqCanvas {
    Q_OBJECT
    Q_PROPERTY(bool Value READ Value WRITE setValue)
    Q_PROPERTY(bool Animation READ Animation WRITE setAnimation)
    Q_PROPERTY(qint64 AnimationSteps MEMBER AnimationSteps)
    Q_PROPERTY(qint64 AnimationTimer MEMBER AnimationTimer)
    Q_PROPERTY(QColor BackColorOn MEMBER BackColorOn)
    Q_PROPERTY(QColor BackColorOnDk MEMBER BackColorOnDk)
    Q_PROPERTY(QColor BackColorOff MEMBER BackColorOff)
    Q_PROPERTY(QColor BackColorOffDk MEMBER BackColorOffDk)

public:
    explicit kqToggle(QWidget* parent = nullptr);

    // Knob positions of a slide, and the divisor of the knob's position; values below 1 count as 1.
    qint64 AnimationSteps = 6;
    // Period of the slide timer in milliseconds; values below 0 count as 0.
    qint64 AnimationTimer = 10;
    QColor BackColorOn = QColor::fromRgb(0x6FA550);
    QColor BackColorOnDk = QColor::fromRgb(0x6FA550);
    QColor BackColorOff = QColor::fromRgb(0xE7E7E7);
    QColor BackColorOffDk = QColor::fromRgb(0x393939);

    bool Value() const { return mValue; }
    // Stores the value, raises Action, then moves the knob; also when the value does not change.
    void setValue(bool value);
    bool Animation() const { return mAnimation; }
    void setAnimation(bool value) { mAnimation = value; }

signals:
    void Action();
    void MouseDown(int x, int y);
    void MouseUp(int x, int y);
    void Opening();
    void Paint(QPainter* g);

protected:
    virtual void onAction() { emit Action(); }
    virtual void onMouseDown(int x, int y) { emit MouseDown(x, y); }
    virtual void onMouseUp(int x, int y) { emit MouseUp(x, y); }
    virtual void onOpening() { emit Opening(); }
    virtual void onPaint(QPainter& g) { emit Paint(&g); }

    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void handleOpening() override;
    void handlePaint(QPainter& g) override;

private:
    qint64 steps() const;
    QColor DarkerColor(const QColor& colour, qint64 amount) const;
    void DrawButton(QPainter& g, qint64 x);
    void moveSwitch();
    void TimerAction(QTimer* timer);

    bool mValue = false;
    bool mAnimation = false;
    // 1 up to the step count during a slide, the step count at rest.
    qint64 switchPosition = 0;
    QTimer* aTimer = nullptr;
};
