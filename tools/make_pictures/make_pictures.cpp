// Draws the program's toolbar pictures at 16 and 32 pixels into a folder:
//   make_pictures <folder>
// The PNGs it writes are kept in app/pictures; run it again only to change a picture.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>
#include <functional>

namespace {

using Draw = std::function<void(QPainter&, const QColor&)>;

void save(const QString& folder, const QString& name, const QColor& ink, const Draw& draw) {
    for (int scale : {1, 2}) {
        QImage image(16 * scale, 16 * scale, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(scale, scale);
        draw(painter, ink);
        painter.end();
        const QString file =
            folder + QLatin1Char('/') + name + (scale == 2 ? QStringLiteral("@2x.png") : QStringLiteral(".png"));
        if (!image.save(file, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
        }
    }
}

QPen pen(const QColor& ink, qreal width = 1.4) {
    return QPen(ink, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void arrow(QPainter& p, const QColor& ink, bool redo) {
    // A curved arrow: undo points left, redo is its mirror image.
    p.save();
    if (redo) {
        p.translate(16, 0);
        p.scale(-1, 1);
    }
    p.setPen(pen(ink, 1.6));
    QPainterPath curve;
    curve.moveTo(4, 6.5);
    curve.lineTo(10, 6.5);
    curve.cubicTo(15, 6.5, 15, 13.5, 10, 13.5);
    curve.lineTo(6, 13.5);
    p.drawPath(curve);
    p.setBrush(ink);
    p.setPen(Qt::NoPen);
    p.drawPolygon(QPolygonF{QPointF(1.5, 6.5), QPointF(5.5, 3), QPointF(5.5, 10)});
    p.restore();
}

} // namespace

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: make_pictures <folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);
    const QColor ink(0x51, 0x51, 0x51);
    const QColor inkDark(0xE4, 0xE4, 0xE4);

    save(folder, QStringLiteral("open_16"), ink, [](QPainter& p, const QColor& c) {
        p.setPen(pen(c));
        p.setBrush(Qt::NoBrush);
        QPainterPath folderPath;
        folderPath.moveTo(1.5, 13.5);
        folderPath.lineTo(1.5, 3.5);
        folderPath.lineTo(6, 3.5);
        folderPath.lineTo(7.5, 5);
        folderPath.lineTo(13, 5);
        folderPath.lineTo(13, 7);
        p.drawPath(folderPath);
        p.setBrush(QColor(0xF2, 0xB8, 0x3B));
        p.drawPolygon(QPolygonF{QPointF(1.5, 13.5), QPointF(4, 7.5), QPointF(15, 7.5), QPointF(12.5, 13.5)});
    });
    save(folder, QStringLiteral("save_16"), ink, [](QPainter& p, const QColor& c) {
        p.setPen(pen(c));
        p.setBrush(QColor(0x3B, 0x7D, 0xD8));
        p.drawPolygon(QPolygonF{QPointF(2, 2), QPointF(12, 2), QPointF(14, 4), QPointF(14, 14), QPointF(2, 14)});
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4.5, 2, 6, 4));
        p.drawRect(QRectF(4, 9, 8, 5));
    });
    save(folder, QStringLiteral("clear_16"), ink, [](QPainter& p, const QColor&) {
        p.setPen(pen(QColor(0xD9, 0x3F, 0x3F), 2.2));
        p.drawLine(QPointF(4, 4), QPointF(12, 12));
        p.drawLine(QPointF(12, 4), QPointF(4, 12));
    });
    save(folder, QStringLiteral("print_16"), ink, [](QPainter& p, const QColor& c) {
        p.setPen(pen(c));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4.5, 1.5, 7, 4));
        p.setBrush(QColor(0x8A, 0x8A, 0x8A));
        p.drawRoundedRect(QRectF(1.5, 5.5, 13, 6), 1.5, 1.5);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4.5, 9.5, 7, 5));
    });
    save(folder, QStringLiteral("help_16"), ink, [](QPainter& p, const QColor&) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x3B, 0x7D, 0xD8));
        p.drawEllipse(QRectF(1, 1, 14, 14));
        p.setPen(pen(Qt::white, 1.8));
        QPainterPath mark;
        mark.moveTo(5.8, 6);
        mark.cubicTo(5.8, 3, 10.2, 3, 10.2, 6);
        mark.cubicTo(10.2, 8, 8, 8, 8, 10);
        p.setBrush(Qt::NoBrush);
        p.drawPath(mark);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(8, 12.4), 1.1, 1.1);
    });
    for (bool dark : {false, true}) {
        const QColor c = dark ? inkDark : ink;
        const QString suffix = dark ? QStringLiteral("_dk") : QString();
        save(folder, QStringLiteral("undo_16") + suffix, c,
             [](QPainter& p, const QColor& ink) { arrow(p, ink, false); });
        save(folder, QStringLiteral("redo_16") + suffix, c,
             [](QPainter& p, const QColor& ink) { arrow(p, ink, true); });
    }
    return 0;
}
