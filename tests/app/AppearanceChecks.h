#pragma once

#include "FakePortal.h"
#include "WebTestHelpers.h"

#include <QApplication>
#include <QColor>
#include <QEvent>
#include <QHash>
#include <QImage>
#include <QPalette>
#include <QTest>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

// What the window tests need to look at colours as a reader would.
namespace AppearanceChecks {

// Palettes as a desktop might give them to Qt.
inline QPalette LightPalette() {
    QPalette palette(QColor(0xEF, 0xEF, 0xEF));
    palette.setColor(QPalette::WindowText, Qt::black);
    palette.setColor(QPalette::Text, Qt::black);
    palette.setColor(QPalette::Base, Qt::white);
    return palette;
}

inline QPalette DarkPalette() {
    QPalette palette = LightPalette();
    palette.setColor(QPalette::Window, QColor(0x20, 0x20, 0x20));
    palette.setColor(QPalette::WindowText, QColor(0xF0, 0xF0, 0xF0));
    palette.setColor(QPalette::Base, QColor(0x18, 0x18, 0x18));
    palette.setColor(QPalette::Text, QColor(0xF0, 0xF0, 0xF0));
    palette.setColor(QPalette::Button, QColor(0x30, 0x30, 0x30));
    palette.setColor(QPalette::ButtonText, QColor(0xF0, 0xF0, 0xF0));
    return palette;
}

// The appearances a window is seen in: the portal's colour scheme (1 prefers dark, 2 light) and the palette Qt has,
// agreeing and disagreeing both ways. In this order each row turns the appearance over by the portal alone.
inline void AppearanceRows() {
    QTest::addColumn<uint>("scheme");
    QTest::addColumn<bool>("paletteIsDark");
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << 2u << false << false;
    QTest::newRow("portal-dark-palette-light") << 1u << false << true;
    QTest::newRow("portal-light-palette-dark") << 2u << true << false;
    QTest::newRow("dark") << 1u << true << true;
}

// Back to no preference and a light palette, for what runs next.
inline void ResetAppearance(FakePortalBus& portal) {
    portal.set(0);
    portal.announceColorScheme(0);
    QApplication::setPalette(LightPalette());
}

inline bool IsDarkPalette(const QPalette& palette) {
    return palette.color(QPalette::WindowText).lightness() > palette.color(QPalette::Window).lightness();
}

// Relative luminance, as contrast ratios are reckoned.
inline double Luminance(const QColor& colour) {
    const auto channel = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
}

inline double Contrast(const QColor& a, const QColor& b) {
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// How often each colour shows in the area.
inline QHash<QRgb, int> ColourCounts(const QImage& image, const QRect& area) {
    const QRect inside = area & image.rect();
    QHash<QRgb, int> counts;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            ++counts[image.pixel(x, y) | 0xFF000000u];
        }
    }
    return counts;
}

// The area's most common colour: what lies behind its text.
inline QRgb Background(const QHash<QRgb, int>& counts) {
    QRgb background = 0;
    int most = -1;
    for (auto it = counts.constBegin(); it != counts.constEnd(); ++it) {
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    }
    return background;
}

inline QColor Background(const QImage& image, const QRect& area) {
    return QColor::fromRgb(Background(ColourCounts(image, area)));
}

// The text's strongest pixel against the area's background gives the contrast a reader sees (1 where there is no
// text at all).
inline double TextContrast(const QImage& image, const QRect& area) {
    const QHash<QRgb, int> counts = ColourCounts(image, area);
    const QRgb background = Background(counts);
    double best = 1.0;
    for (auto it = counts.constBegin(); it != counts.constEnd(); ++it) {
        best = std::max(best, Contrast(QColor::fromRgb(it.key()), QColor::fromRgb(background)));
    }
    return best;
}

// Counts the paints a widget receives from its making on.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* widget) : mWidget(widget) { widget->installEventFilter(this); }
    ~PaintCounter() override {
        if (mWidget) {
            mWidget->removeEventFilter(this);
        }
    }
    int count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == mWidget && event->type() == QEvent::Paint) {
            ++count;
        }
        return false;
    }

private:
    QWidget* mWidget;
};

} // namespace AppearanceChecks
