#include "kqButton.h"

#include "kqAppearance.h"

#include <QDebug>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>

namespace {

// The drawing colour for outlines and fills alike, as one pen and brush.
void setDrawingColour(QPainter& g, const QColor& colour, qreal penSize) {
    g.setPen(QPen(colour, penSize, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    g.setBrush(colour);
}

// Corner radius of a rounded rectangle whose corner arcs are arc wide and high, kept inside the rectangle.
qreal cornerRadius(qreal arc, const QRectF& rect) {
    return std::clamp(arc / 2, 0.0, std::max(0.0, std::min(rect.width(), rect.height()) / 2));
}

QPainterPath roundedRect(const QRectF& rect, qreal arc) {
    QPainterPath path;
    const qreal radius = cornerRadius(arc, rect);
    path.addRoundedRect(rect, radius, radius);
    return path;
}

// An outline that lies inside the rectangle, as a border should, however wide the pen.
void strokeInside(QPainter& g, const QRectF& rect, qreal arc) {
    const qreal penSize = g.pen().widthF();
    if (penSize <= 0 || rect.width() <= 0 || rect.height() <= 0) {
        return;
    }
    const qreal half = penSize / 2;
    const QRectF path = rect.adjusted(half, half, -half, -half);
    if (path.width() < 0 || path.height() < 0) {
        // The pen is wider than the rectangle: the outline covers all of it.
        g.fillPath(roundedRect(rect, arc), g.pen().color());
        return;
    }
    g.strokePath(roundedRect(path, arc - penSize), g.pen());
}

QImage decodeIcon(const QString& text, const char* property) {
    const QImage image = QImage::fromData(QByteArray::fromBase64(text.toLatin1()));
    if (image.isNull()) {
        throw kqButton::IconDataError(QString::fromLatin1(property));
    }
    return image;
}

// The pictures of one side (light or dark) from its x1 and x2 texts; none when both are empty.
kqPicture buildIcon(const QString& x1, const char* x1Name, const QString& x2, const char* x2Name) {
    QList<QImage> images;
    if (!x1.isEmpty()) {
        images.append(decodeIcon(x1, x1Name));
    }
    if (!x2.isEmpty()) {
        images.append(decodeIcon(x2, x2Name));
    }
    if (images.isEmpty()) {
        return kqPicture();
    }
    return kqPicture(images.first().size(), images);
}

} // namespace

kqButton::IconDataError::IconDataError(const QString& property)
    : std::runtime_error(QStringLiteral("%1 holds no image that can be read.").arg(property).toStdString()),
      mProperty(property) {}

kqButton::kqButton(QWidget* parent) : kqCanvas(parent) {
    // Pointer moves without a button held keep the hover look up to date.
    setMouseTracking(true);
}

void kqButton::setBorderWidth(qint64 value) {
    mBorderWidth = value;
    update();
}

void kqButton::setCaption(const QString& value) {
    mCaption = value;
    update();
}

void kqButton::setDarkModeSupport(Mode value) {
    mDarkModeSupport = value;
    update();
}

void kqButton::setButtonVisible(bool value) {
    mVisible = value;
    update();
}

void kqButton::setIconData_x1(const QString& value) {
    mIconData_x1 = value;
    BuildIconsFromData();
    update();
}

void kqButton::setIconData_x1Dk(const QString& value) {
    mIconData_x1Dk = value;
    BuildIconsFromData();
    update();
}

void kqButton::setIconData_x2(const QString& value) {
    mIconData_x2 = value;
    BuildIconsFromData();
    update();
}

void kqButton::setIconData_x2Dk(const QString& value) {
    mIconData_x2Dk = value;
    BuildIconsFromData();
    update();
}

void kqButton::setPressed(bool value) {
    switch (ButtonType) {
    case Type::Toggle:
        if (value) {
            // The handler sees the value before the change.
            if (!mPressed) {
                onAction();
                mPressed = true;
            }
        } else {
            mStickyOnce = false;
            if (mPressed) {
                onAction();
                mPressed = false;
            }
        }
        break;
    case Type::Sticky:
        if (value) {
            mPressed = true;
            if (!mStickyOnce) {
                mStickyOnce = true;
                onAction();
            }
        } else {
            mStickyOnce = false;
            mPressed = false;
        }
        break;
    case Type::Inert:
        if (!value) {
            mStickyOnce = false;
            mPressed = false;
        }
        break;
    case Type::Push:
    default:
        // A push button set to pressed is clicked by code and stays released.
        if (value) {
            onAction();
        } else {
            mStickyOnce = false;
            mPressed = false;
        }
        break;
    }
    update();
}

void kqButton::ResetButton() {
    mMouseOver = false;
    mMouseDown = false;
    onMouseExit();
    update();
}

bool kqButton::takesInput() const {
    return isEnabled() && ButtonType != Type::Inert;
}

bool kqButton::darkSetInUse() const {
    switch (mDarkModeSupport) {
    case Mode::Dark:
        return true;
    case Mode::Auto:
        return kqAppearance::IsDark();
    default:
        return false;
    }
}

void kqButton::handleOpening() {
    setTransparent(true);
    BuildIconsFromData();
    mMouseOver = false;
    mMouseDown = false;
    setTabStop(false);
    onOpen();
}

void kqButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !takesInput()) {
        event->ignore();
        return;
    }
    mCrossings.pressed();
    mMouseDown = true;
    mMouseOver = false;
    update();
    const QPoint at = kqPointerCrossings::point(event->position());
    onMouseDown(at.x(), at.y());
    event->accept();
}

void kqButton::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // Only a press that no exit or entry has cancelled completes a click, wherever the pointer is now.
    if (!takesInput() || !mMouseDown) {
        return;
    }
    if (ButtonType == Type::Toggle) {
        mPressed = !mPressed;
    } else if (ButtonType == Type::Sticky) {
        mPressed = true;
    }
    mMouseDown = false;
    mMouseOver = true;
    update();
    const QPoint at = kqPointerCrossings::point(event->position());
    onMouseUp(at.x(), at.y());
    if (ButtonType == Type::Sticky) {
        if (!mStickyOnce) {
            mStickyOnce = true;
            onAction();
        }
    } else {
        onAction();
    }
}

void kqButton::mouseMoveEvent(QMouseEvent* event) {
    crossed(mCrossings.moved(*this, event->position(), event->buttons()));
    // A move with a button held is a drag, which changes nothing but the crossings above.
    if (event->buttons() == Qt::NoButton && takesInput()) {
        mMouseOver = true;
        update();
    }
}

void kqButton::enterEvent(QEnterEvent*) {
    crossed(mCrossings.entered());
}

void kqButton::leaveEvent(QEvent*) {
    crossed(mCrossings.left());
}

void kqButton::crossed(kqPointerCrossings::Crossing crossing) {
    if (crossing == kqPointerCrossings::Crossing::Enter) {
        pointerEntered();
    } else if (crossing == kqPointerCrossings::Crossing::Exit) {
        pointerExited();
    }
}

void kqButton::pointerEntered() {
    if (!takesInput()) {
        return;
    }
    // An entry cancels a press in progress; coming back does not revive it.
    mMouseOver = true;
    mMouseDown = false;
    onMouseEnter();
    update();
}

void kqButton::pointerExited() {
    if (!takesInput()) {
        return;
    }
    mMouseOver = false;
    mMouseDown = false;
    onMouseExit();
    update();
}

void kqButton::handlePaint(QPainter& g) {
    if (mVisible) {
        PaintButton(g);
        PaintIcon(g);
        PaintText(g);
    } else {
        qDebug().noquote() << "Not Visible";
    }
    onPaint(g);
}

void kqButton::PrepareText(QPainter& g) {
    QFont font = this->font();
    if (!TextFont.isEmpty() && TextFont != QLatin1String("System")) {
        font.setFamily(TextFont);
    }
    // Sizes are in points of the drawing, as every other measure of the button; 0 keeps the default size.
    if (TextSize > 0) {
        font.setPixelSize(int(std::min<qint64>(TextSize, 10000)));
    }
    font.setBold(Bold);
    g.setFont(font);
}

void kqButton::PaintButton(QPainter& g) {
    PrepareText(g);
    const double W = width();
    const double H = height();
    const bool dark = darkSetInUse();
    if (CaptionPlacement == 3) {
        // The caption goes below the shape, which gives up one line of text for it.
        mHeight = H - QFontMetricsF(g.font(), g.device()).height() - double(CaptionDeltaY);
    } else {
        mHeight = H;
    }
    const QRectF shape(0, 0, W, mHeight);

    if (HasBackgroundColor) {
        // Each state overrides the one before: toggled over pressed over hover.
        QColor colour = dark ? BackgroundColorDk : BackgroundColor;
        if (mMouseOver) {
            colour = dark ? BackgroundColorHoverDk : BackgroundColorHover;
        }
        if (mMouseDown) {
            colour = dark ? BackgroundColorPressedDk : BackgroundColorPressed;
        }
        if (mPressed) {
            colour = dark ? BackgroundColorToggleDk : BackgroundColorToggle;
        }
        setDrawingColour(g, colour, g.pen().widthF());
        if (shape.width() > 0 && shape.height() > 0) {
            if (BorderStyle == 2) {
                g.fillPath(roundedRect(shape, double(ArcSize)), colour);
            } else {
                g.fillRect(shape, colour);
            }
        }
        mCurrentBackgroundColor = colour;
    }

    if (BorderStyle < 1 || BorderStyle > 3) {
        return;
    }
    QColor colour = dark ? BorderColorDk : BorderColor;
    if (mMouseOver) {
        colour = dark ? BorderColorHoverDk : BorderColorHover;
    }
    if (mMouseDown || mPressed) {
        colour = dark ? BorderColorPressedDk : BorderColorPressed;
    }
    const double penSize = double(mBorderWidth);
    setDrawingColour(g, colour, penSize);
    if (BorderStyle == 1) {
        strokeInside(g, shape, 0);
    } else if (BorderStyle == 2) {
        strokeInside(g, shape, double(ArcSize));
    } else if (penSize > 0) {
        // Two lines down the left and right edges, the full height also when the shape is shorter. A pen draws
        // to the right of its line, so the lines lie in the first and last columns.
        const double half = penSize / 2;
        g.drawLine(QLineF(half, 0, half, H));
        g.drawLine(QLineF(W - 1 + half, 0, W - 1 + half, H));
    }
}

void kqButton::PaintIcon(QPainter& g) {
    const bool dark = darkSetInUse();
    const kqPicture& picture = (dark && !IconDk.isNull()) ? IconDk : Icon;
    if (picture.isNull()) {
        return;
    }
    const double W = width();
    const double pictureWidth = picture.width();
    const double pictureHeight = picture.height();
    double w = pictureWidth;
    double h = pictureHeight;
    if (ScaleIcon) {
        // Square, whatever the picture's proportions.
        const double s = double(PercentOfButtonHeight) / 100 * mHeight;
        h = pictureHeight * (s / pictureHeight);
        w = pictureWidth * (s / pictureWidth);
    }
    const double border = double(mBorderWidth);
    double x = 0;
    switch (IconAlign) {
    case 0:
        x = (W - w) / 2 + double(IconDeltaX);
        break;
    case 1:
        x = border + double(IconDeltaX);
        break;
    case 2:
        x = W - w - border + double(IconDeltaX);
        break;
    }
    double y = 0;
    switch (IconPlacement) {
    case 0:
        y = (mHeight - h) / 2 + double(IconDeltaY);
        break;
    case 1:
        y = border + double(IconDeltaY);
        break;
    case 2:
        y = mHeight - h - border + double(IconDeltaY);
        break;
    }
    const QRectF target(x, y, w, h);
    const QRectF source(0, 0, pictureWidth, pictureHeight);
    if (isEnabled()) {
        picture.draw(g, target, source);
    } else {
        FadeIcon(picture, 60).draw(g, target, source);
    }
}

void kqButton::PaintText(QPainter& g) {
    const bool dark = darkSetInUse();
    QColor colour;
    if (isEnabled()) {
        // A sticky button held down keeps its normal caption until it is selected.
        const bool pressedLook = mPressed || (mMouseDown && ButtonType != Type::Sticky);
        if (pressedLook) {
            colour = dark ? TextColorPressedDk : TextColorPressed;
        } else {
            colour = dark ? TextColorDk : TextColor;
        }
    } else {
        colour = dark ? QColor::fromRgb(0x7E7E7E) : QColor::fromRgb(0x909090);
    }
    if (AutoTextColor) {
        colour = ContrastColor(mCurrentBackgroundColor);
    }
    setDrawingColour(g, colour, g.pen().widthF());
    WriteString(g, mCaption);
    DrawMenuIndicator(g);
}

void kqButton::WriteString(QPainter& g, const QString& t) {
    const QFontMetricsF metrics(g.font(), g.device());
    const double W = width();
    const double H = height();
    const double tw = metrics.horizontalAdvance(t);
    const double th = metrics.boundingRect(QRectF(0, 0, 1000, 1e6), Qt::TextWordWrap, t).height();
    const double lh = metrics.height();
    const double d = lh - metrics.ascent();
    const double border = double(mBorderWidth);

    double x = 0;
    switch (CaptionAlign) {
    case 0:
        // A centred caption takes no horizontal offset.
        x = (W - tw) / 2;
        break;
    case 1:
        x = border + double(CaptionDeltaX);
        break;
    case 2:
        // Room for the menu indicator at the right.
        x = W - tw - border - (MenuStyle == 0 ? 0 : 12) + double(CaptionDeltaX);
        break;
    }
    double y = 0;
    switch (CaptionPlacement) {
    case 0:
        y = (mHeight - th) / 2 + double(CaptionDeltaY) + th - d;
        break;
    case 1:
        y = double(CaptionDeltaY) + th - d;
        break;
    case 2:
    case 3:
        y = H - th + double(CaptionDeltaY) + th - d;
        break;
    }
    g.drawText(QPointF(x, y), t);
}

void kqButton::DrawMenuIndicator(QPainter& g) {
    const bool antialiased = g.testRenderHint(QPainter::Antialiasing);
    g.setRenderHint(QPainter::Antialiasing, true);
    const QColor colour = g.pen().color();
    g.setPen(QPen(colour, 1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    g.setBrush(colour);
    const double W = width();
    const double H = height();
    const double border = double(mBorderWidth);
    switch (MenuStyle) {
    case 1:
        g.drawPolygon(QPolygonF({{0, 0}, {3, 3}, {6, 0}}).translated(W - border - 11, H / 2));
        break;
    case 2: {
        const double x0 = W - border - 11;
        const double y0 = H / 2 - 2;
        g.drawLine(QLineF(x0, y0, x0 + 3, y0 + 4));
        g.drawLine(QLineF(x0 + 6, y0, x0 + 3, y0 + 4));
        break;
    }
    case 3:
        g.drawPolygon(QPolygonF({{0, 0}, {0, 6}, {3, 3}}).translated(W - border - 9, H / 2 - 2));
        break;
    }
    g.setRenderHint(QPainter::Antialiasing, antialiased);
}

QColor kqButton::ContrastColor(const QColor& c) {
    if (HasBackgroundColor) {
        // Evaluated in this order and truncated: mid grey 808080 comes to just under 128 and gets white.
        double luminance = 0.299 * c.red() + 0.587 * c.green();
        luminance = luminance + 0.114 * c.blue();
        return int(luminance) > 127 ? QColor::fromRgb(0x000000) : QColor::fromRgb(0xFFFFFF);
    }
    return darkSetInUse() ? QColor::fromRgb(0xEEEEEE) : QColor::fromRgb(0x000000);
}

kqPicture kqButton::FadeIcon(const kqPicture& p, int transparency) {
    if (p.isNull()) {
        return kqPicture();
    }
    QImage faded(p.size(), QImage::Format_ARGB32_Premultiplied);
    faded.fill(Qt::transparent);
    {
        QPainter g(&faded);
        g.setRenderHint(QPainter::SmoothPixmapTransform);
        g.setOpacity(1.0 - std::clamp(transparency, 0, 100) / 100.0);
        const QRectF whole(0, 0, p.width(), p.height());
        p.draw(g, whole, whole);
    }
    return kqPicture(p.size(), {faded});
}

void kqButton::BuildIconsFromData() {
    // The dark side first: a bad dark text leaves both pictures as they were. A side whose texts are both
    // empty keeps the picture assigned to it directly.
    const kqPicture dark = buildIcon(mIconData_x1Dk, "IconData_x1Dk", mIconData_x2Dk, "IconData_x2Dk");
    if (!dark.isNull()) {
        IconDk = dark;
    }
    const kqPicture light = buildIcon(mIconData_x1, "IconData_x1", mIconData_x2, "IconData_x2");
    if (!light.isNull()) {
        Icon = light;
    }
}
