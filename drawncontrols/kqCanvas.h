#pragma once

#include <QWidget>

class QPainter;

// The owner-drawn canvas that the drawn button and switch build on. It opens once, when it is first shown (or
// first painted, for a control that is only ever rendered), and hands each paint a painter that draws in
// floating point with anti-aliasing, a black pen one point wide and the device's pixel ratio applied.
class kqCanvas : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool Transparent READ Transparent WRITE setTransparent)
    Q_PROPERTY(bool TabStop READ TabStop WRITE setTabStop)

public:
    explicit kqCanvas(QWidget* parent = nullptr);

    // Whether what lies behind shows where the control paints nothing; an opaque canvas is first filled with
    // the window's background.
    bool Transparent() const { return !autoFillBackground(); }
    void setTransparent(bool value) { setAutoFillBackground(!value); }
    // Whether tabbing gives the control the keyboard focus.
    bool TabStop() const { return focusPolicy() & Qt::TabFocus; }
    void setTabStop(bool value);

    // Runs the control's opening handler, once in the control's life.
    void ensureOpened();
    bool isOpened() const { return mOpened; }

protected:
    virtual void handleOpening() = 0;
    virtual void handlePaint(QPainter& g) = 0;

    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool mOpened = false;
};
