#include "LinkLabel.h"

#include "ZiziruduUrlOpener.h"

#include <QMouseEvent>
#include <QUrl>

LinkLabel::LinkLabel(QWidget* parent) : QLabel(parent) {
    // The text is shown as it is, never taken for rich text.
    setTextFormat(Qt::PlainText);
}

QColor LinkLabel::TextColor() const {
    return palette().color(QPalette::WindowText);
}

void LinkLabel::setTextColor(const QColor& colour) {
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, colour);
    setPalette(colours);
}

void LinkLabel::setUnderline(bool value) {
    QFont underlined = font();
    underlined.setUnderline(value);
    setFont(underlined);
}

void LinkLabel::ensureOpened() {
    if (mOpened) {
        return;
    }
    mOpened = true;
    setUnderline(UnderlineLink);
    setTextColor(LinkColor);
    onOpen();
}

void LinkLabel::showEvent(QShowEvent* event) {
    QLabel::showEvent(event);
    ensureOpened();
}

void LinkLabel::enterEvent(QEnterEvent*) {
    crossed(mCrossings.entered());
}

void LinkLabel::leaveEvent(QEvent*) {
    crossed(mCrossings.left());
}

void LinkLabel::mouseMoveEvent(QMouseEvent* event) {
    crossed(mCrossings.moved(*this, event->position(), event->buttons()));
}

void LinkLabel::crossed(kqPointerCrossings::Crossing crossing) {
    if (crossing == kqPointerCrossings::Crossing::Enter) {
        pointerEntered();
    } else if (crossing == kqPointerCrossings::Crossing::Exit) {
        pointerExited();
    }
}

void LinkLabel::pointerEntered() {
    setTextColor(HighlightColor);
    // From the first entry on the label keeps the pointing hand; Qt shows it only over the label.
    setCursor(Qt::PointingHandCursor);
    onMouseEnter();
}

void LinkLabel::pointerExited() {
    setTextColor(LinkColor);
    onMouseExit();
}

void LinkLabel::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QLabel::mousePressEvent(event);
        return;
    }
    mCrossings.pressed();
    setTextColor(HighlightColor);
    const QPoint at = kqPointerCrossings::point(event->position());
    onMouseDown(at.x(), at.y());
    // Claimed whatever the owner answered, so the release comes here.
    event->accept();
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QLabel::mouseReleaseEvent(event);
        return;
    }
    const QPoint at = kqPointerCrossings::point(event->position());
    // The first row and column count as outside, like the far edges.
    const bool inside = at.x() > 0 && at.y() > 0 && at.x() < width() && at.y() < height();
    if (inside) {
        // The opener refuses anything but http, https and mailto addresses.
        ZiziruduUrlOpener::Open(QUrl(URL));
    }
    setTextColor(LinkColor);
    onMouseUp(at.x(), at.y());
}
