#include "kqToggle.h"

#include "kqAppearance.h"
#include "kqPointerCrossings.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// Drops the fraction, toward zero, keeping the result inside the integer range.
qint64 truncated(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    constexpr double limit = 9.0e15;
    return qint64(std::clamp(value, -limit, limit));
}

QPainterPath pill(const QRectF& rect, double arc) {
    QPainterPath path;
    const double radius = std::clamp(arc / 2, 0.0, std::max(0.0, std::min(rect.width(), rect.height()) / 2));
    path.addRoundedRect(rect, radius, radius);
    return path;
}

// The outline of a rounded rectangle in the context's pen, lying inside the rectangle.
void outline(QPainter& g, const QRectF& rect, double arc, const QColor& colour) {
    QPen pen = g.pen();
    pen.setColor(colour);
    const double half = pen.widthF() / 2;
    g.strokePath(pill(rect.adjusted(half, half, -half, -half), arc - pen.widthF()), pen);
}

} // namespace

kqToggle::kqToggle(QWidget* parent) : kqCanvas(parent) {}

void kqToggle::setValue(bool value) {
    mValue = value;
    onAction();
    moveSwitch();
}

qint64 kqToggle::steps() const {
    // The step count divides the knob's travel; below 1 it would divide by zero or run the knob backwards.
    return std::max<qint64>(1, AnimationSteps);
}

void kqToggle::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const QPoint at = kqPointerCrossings::point(event->position());
    onMouseDown(at.x(), at.y());
    event->accept();
}

void kqToggle::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // Wherever the pointer is now: the press on the switch decides.
    setValue(!mValue);
    const QPoint at = kqPointerCrossings::point(event->position());
    onMouseUp(at.x(), at.y());
}

void kqToggle::handleOpening() {
    switchPosition = steps();
    onOpening();
}

void kqToggle::moveSwitch() {
    if (!mAnimation) {
        // A slide still running ends at its next tick.
        switchPosition = steps();
        update();
        return;
    }
    // Only the newest timer moves the knob.
    if (aTimer) {
        aTimer->stop();
        aTimer->disconnect(this);
        aTimer->deleteLater();
    }
    aTimer = new QTimer(this);
    aTimer->setObjectName(QStringLiteral("aTimer"));
    aTimer->setInterval(int(std::clamp<qint64>(AnimationTimer, 0, INT_MAX)));
    aTimer->setSingleShot(false);
    switchPosition = 1;
    QTimer* timer = aTimer;
    connect(timer, &QTimer::timeout, this, [this, timer] { TimerAction(timer); });
    timer->start();
    update();
}

void kqToggle::TimerAction(QTimer* timer) {
    ++switchPosition;
    update();
    if (switchPosition >= steps()) {
        timer->stop();
        timer->disconnect(this);
    }
}

QColor kqToggle::DarkerColor(const QColor& colour, qint64 amount) const {
    const auto darker = [amount](int channel) { return int(std::max<qint64>(0, channel - amount)); };
    return QColor(darker(colour.red()), darker(colour.green()), darker(colour.blue()));
}

void kqToggle::handlePaint(QPainter& g) {
    const double W = width();
    const double H = height();
    const bool dark = kqAppearance::IsDark();
    const QColor track = mValue ? (dark ? BackColorOnDk : BackColorOn) : (dark ? BackColorOffDk : BackColorOff);

    g.fillPath(pill(QRectF(0, 0, W, H), H), track);
    // Three rings, darker towards the edge.
    outline(g, QRectF(2, 2, W - 4, H - 4), H - 4, DarkerColor(track, 5));
    outline(g, QRectF(1, 1, W - 2, H - 2), H - 2, DarkerColor(track, 18));
    outline(g, QRectF(0, 0, W, H), H, DarkerColor(track, 62));

    const qint64 count = steps();
    const double travel = W - H + 1;
    const double step = travel / double(count);
    const double x = mValue ? step * double(switchPosition) : step * double(count - switchPosition);
    DrawButton(g, truncated(x));
    onPaint(g);
}

void kqToggle::DrawButton(QPainter& g, qint64 x) {
    const double W = width();
    const double H = height();
    // The upper bound is applied last and wins in a switch narrower than it is tall.
    const qint64 maxX = truncated(W - H + 1);
    if (x < 1) {
        x = 1;
    }
    if (maxX < x) {
        x = maxX;
    }
    const double left = double(x);
    QPen pen = g.pen();
    pen.setColor(QColor::fromRgb(0x929292));
    const double half = pen.widthF() / 2;
    g.setPen(pen);
    g.setBrush(Qt::NoBrush);
    g.drawEllipse(QRectF(left, 1, H - 2, H - 2).adjusted(half, half, -half, -half));

    const bool dark = kqAppearance::IsDark();
    const QColor fill =
        !isEnabled() ? QColor::fromRgb(0xC7C7C7) : (dark ? QColor::fromRgb(0xDADADA) : QColor::fromRgb(0xFAFAFA));
    g.setPen(Qt::NoPen);
    g.setBrush(fill);
    g.drawEllipse(QRectF(left + 1, 2, H - 4, H - 4));
    g.setPen(pen);
}
