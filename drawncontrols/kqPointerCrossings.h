#pragma once

#include <QPoint>
#include <QPointF>
#include <Qt>

class QWidget;

// Where the pointer is relative to one control. Qt sends a control no leave or enter while a mouse button
// is held on it (the press grabs the mouse) and sends the withheld leave after the release. This turns the
// pointer's crossings of the control's edge during a press into exits and entries, from the moves that the
// grab delivers, and drops the late duplicates, so the control sees every crossing exactly once.
class kqPointerCrossings {
public:
    enum class Crossing { None, Enter, Exit };

    Crossing entered();
    Crossing left();
    // A press on the control: the pointer is over it.
    void pressed() { mInside = true; }
    Crossing moved(const QWidget& widget, const QPointF& position, Qt::MouseButtons buttons);
    bool inside() const { return mInside; }

    // A pointer position as whole points: the point whose square holds it.
    static QPoint point(const QPointF& position);

private:
    bool mInside = false;
};
