/*
 * Tracks whether the pointer is inside one control and turns enter, leave and move reports into
 * crossings; a report that changes nothing gives None, so repeats are dropped.
 */
#include "kqPointerCrossings.h"

#include <QWidget>

#include <cmath>

kqPointerCrossings::Crossing kqPointerCrossings::entered() {
    if (mInside) {
        return Crossing::None;
    }
    mInside = true;
    return Crossing::Enter;
}

kqPointerCrossings::Crossing kqPointerCrossings::left() {
    if (!mInside) {
        return Crossing::None;
    }
    mInside = false;
    return Crossing::Exit;
}

kqPointerCrossings::Crossing kqPointerCrossings::moved(const QWidget& widget, const QPointF& position,
                                                       Qt::MouseButtons buttons) {
    // Without a button held, moves arrive only while the pointer is over the control.
    if (buttons == Qt::NoButton || widget.rect().contains(point(position))) {
        return entered();
    }
    return left();
}

QPoint kqPointerCrossings::point(const QPointF& position) {
    // Floored, not rounded: -0.3 gives -1, so a position just left of the edge counts as outside.
    return QPoint(int(std::floor(position.x())), int(std::floor(position.y())));
}
