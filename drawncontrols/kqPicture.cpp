/*
 * Keeps a picture's nominal size and its non-null bitmaps; drawing measures the painter's device
 * scale, asks bitmapFor for the bitmap suited to it, and maps the nominal source rectangle onto
 * that bitmap's pixels.
 */
#include "kqPicture.h"

#include <QPainter>
#include <QRectF>

#include <cmath>

kqPicture::kqPicture(const QImage& image) : kqPicture(image.deviceIndependentSize().toSize(), {image}) {}

kqPicture::kqPicture(QSize nominalSize, const QList<QImage>& bitmaps) : mSize(nominalSize) {
    for (const QImage& bitmap : bitmaps) {
        if (!bitmap.isNull()) {
            mBitmaps.append(bitmap);
        }
    }
}

QImage kqPicture::bitmapFor(qreal devicePixelsPerUnit) const {
    if (isNull()) {
        return QImage();
    }
    // A bitmap's scale is its device pixels per nominal unit: for a 16-wide picture with bitmaps
    // 16 and 32 wide, scales are 1 and 2; a request of 1.5 takes the 32, and a request of 3 finds
    // none and falls back to the finest, also the 32.
    const auto scaleOf = [this](const QImage& bitmap) { return qreal(bitmap.width()) / mSize.width(); };
    const QImage* best = nullptr;
    const QImage* finest = &mBitmaps.first();
    for (const QImage& bitmap : mBitmaps) {
        const qreal scale = scaleOf(bitmap);
        if (scale > scaleOf(*finest)) {
            finest = &bitmap;
        }
        // A hair of tolerance, so a bitmap of exactly the right size is taken despite rounding.
        if (scale >= devicePixelsPerUnit - 0.01 && (!best || scale < scaleOf(*best))) {
            best = &bitmap;
        }
    }
    return best ? *best : *finest;
}

void kqPicture::draw(QPainter& painter, const QRectF& target, const QRectF& source) const {
    if (isNull() || source.width() <= 0 || source.height() <= 0 || target.width() <= 0 || target.height() <= 0) {
        return;
    }
    // The device transform carries the device pixel ratio, also when a widget is rendered into an image.
    const QTransform transform = painter.combinedTransform();
    // The length of the transformed x unit vector, so a rotation leaves the measured scale
    // unchanged.
    const qreal deviceScale = std::hypot(transform.m11(), transform.m12());
    const QImage bitmap = bitmapFor(target.width() * deviceScale / source.width());
    const qreal kx = qreal(bitmap.width()) / mSize.width();
    const qreal ky = qreal(bitmap.height()) / mSize.height();
    // Example: source (0,0,16,16) of a 16-unit picture drawn from a 32-pixel bitmap reads pixels
    // (0,0,32,32).
    const QRectF pixels(source.x() * kx, source.y() * ky, source.width() * kx, source.height() * ky);
    painter.drawImage(target, bitmap, pixels);
}
