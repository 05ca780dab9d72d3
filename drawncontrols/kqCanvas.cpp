/*
 * Runs the subclass's opening handler once, on first show or first paint, and hands each paint a
 * painter with anti-aliasing and a one-point black pen.
 */
#include "kqCanvas.h"

#include <QPainter>

kqCanvas::kqCanvas(QWidget* parent) : QWidget(parent) {}

void kqCanvas::setTabStop(bool value) {
    // Only the tab bit changes; click and wheel focus keep their setting.
    const int policy = value ? (focusPolicy() | Qt::TabFocus) : (focusPolicy() & ~Qt::TabFocus);
    setFocusPolicy(Qt::FocusPolicy(policy));
}

void kqCanvas::ensureOpened() {
    if (mOpened) {
        return;
    }
    // Marked first: an opening that fails part-way is not run again.
    mOpened = true;
    handleOpening();
}

void kqCanvas::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    ensureOpened();
}

void kqCanvas::paintEvent(QPaintEvent*) {
    ensureOpened();
    QPainter g(this);
    g.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    g.setPen(QPen(Qt::black, 1));
    handlePaint(g);
}
