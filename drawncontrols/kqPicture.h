#pragma once

#include <QImage>
#include <QList>
#include <QSize>

class QPainter;
class QRectF;

// A picture with a nominal size and one or more bitmaps of it at different resolutions (the nominal size and
// double, as a rule). Drawing picks the bitmap that suits the painter's device, so an icon stays sharp on a
// double-density display. A default-constructed picture is none.
class kqPicture {
public:
    kqPicture() = default;
    // One bitmap; the nominal size is the image's size in device-independent pixels.
    explicit kqPicture(const QImage& image);
    // Bitmaps of the same picture, in order; empty or null images are left out.
    kqPicture(QSize nominalSize, const QList<QImage>& bitmaps);

    bool isNull() const { return mBitmaps.isEmpty() || mSize.isEmpty(); }
    QSize size() const { return mSize; }
    int width() const { return mSize.width(); }
    int height() const { return mSize.height(); }
    const QList<QImage>& bitmaps() const { return mBitmaps; }

    // The bitmap to draw when one nominal unit covers that many device pixels: the smallest that is at least
    // that fine, else the finest there is.
    QImage bitmapFor(qreal devicePixelsPerUnit) const;

    // Draws the part source (in nominal units) of the picture into target (in the painter's coordinates).
    void draw(QPainter& painter, const QRectF& target, const QRectF& source) const;

private:
    QSize mSize;
    QList<QImage> mBitmaps;
};
