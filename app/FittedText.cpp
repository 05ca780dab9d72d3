#include "FittedText.h"

#include "kqButton.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>

namespace {

// The smallest size tried: below it a text is no longer read, fitting or not.
constexpr double SmallestPoints = 5.0;
constexpr int SmallestPixels = 7;

double widest(const QFontMetricsF& metrics, const QStringList& lines) {
    double width = 0;
    for (const QString& line : lines) {
        // Italic and bold glyphs may reach past their advance.
        width = std::max({width, metrics.horizontalAdvance(line), metrics.boundingRect(line).right()});
    }
    return width;
}

double tallness(const QFontMetricsF& metrics, qsizetype lines) {
    return metrics.height() + double(lines - 1) * metrics.lineSpacing();
}

// The smallest of the fitted fonts, so that every text fits at it.
QFont smallest(const QList<QFont>& fonts, const QFont& font) {
    QFont result = font;
    for (const QFont& fitted : fonts) {
        const bool smaller =
            font.pixelSize() > 0 ? fitted.pixelSize() < result.pixelSize() : fitted.pointSizeF() < result.pointSizeF();
        if (smaller) {
            result = fitted;
        }
    }
    return result;
}

} // namespace

namespace FittedText {

bool Fits(const QFont& font, const QString& text, const QSizeF& box) {
    const QFontMetricsF metrics(font);
    const QStringList lines = text.split(QLatin1Char('\n'));
    return widest(metrics, lines) <= box.width() && tallness(metrics, lines.size()) <= box.height();
}

QFont Fit(const QFont& font, const QString& text, const QSizeF& box) {
    if (Fits(font, text, box)) {
        return font;
    }
    QFont fitted = font;
    const QFontMetricsF metrics(font);
    const QStringList lines = text.split(QLatin1Char('\n'));
    // A first guess in proportion, then smaller steps: hinting does not scale glyphs exactly.
    const double ratio = std::min(box.width() / std::max(1.0, widest(metrics, lines)),
                                  box.height() / std::max(1.0, tallness(metrics, lines.size())));
    if (font.pixelSize() > 0) {
        int size = std::max(SmallestPixels, std::min(font.pixelSize() - 1, int(font.pixelSize() * ratio)));
        fitted.setPixelSize(size);
        while (size > SmallestPixels && !Fits(fitted, text, box)) {
            fitted.setPixelSize(--size);
        }
        return fitted;
    }
    double size = std::max(SmallestPoints, std::min(font.pointSizeF() - 0.25, font.pointSizeF() * ratio));
    fitted.setPointSizeF(size);
    while (size > SmallestPoints && !Fits(fitted, text, box)) {
        size = std::max(SmallestPoints, size - 0.25);
        fitted.setPointSizeF(size);
    }
    return fitted;
}

void FitLabel(QLabel* label, const QFont& font) {
    label->setFont(Fit(font, label->text(), label->contentsRect().size()));
}

void FitLabels(const QList<QLabel*>& labels, const QFont& font) {
    QList<QFont> fitted;
    for (const QLabel* label : labels) {
        fitted << Fit(font, label->text(), label->contentsRect().size());
    }
    const QFont shared = smallest(fitted, font);
    for (QLabel* label : labels) {
        label->setFont(shared);
    }
}

QSizeF CaptionRoom(const kqButton* button) {
    const double border = double(button->BorderWidth());
    const double width = button->width();
    double room = 0;
    if (button->CaptionAlign == 1) {
        // From the caption's offset to the menu mark, 11 points in from the edge, with a little air before it.
        const double right = button->MenuStyle != 0 ? width - border - 13 : width - border - 1;
        room = right - border - double(button->CaptionDeltaX);
    } else if (button->CaptionAlign == 2) {
        room = width - 2 * border - (button->MenuStyle != 0 ? 12 : 0);
    } else {
        room = width - 2 * border - 4;
    }
    return QSizeF(std::max(0.0, room), std::max(0.0, button->height() - 2 * border));
}

void FitCaptions(const QList<kqButton*>& buttons, const QFont& font) {
    QList<QFont> fitted;
    for (const kqButton* button : buttons) {
        fitted << Fit(font, button->Caption(), CaptionRoom(button));
    }
    const QFont shared = smallest(fitted, font);
    for (kqButton* button : buttons) {
        button->setFont(shared);
    }
}

void FitField(QLineEdit* field, const QFont& font) {
    // What the field adds around its text: frame and margins, as its own size hint counts them.
    field->setFont(font);
    const double chrome = field->sizeHint().height() - QFontMetricsF(font).height();
    field->setFont(Fit(font, QStringLiteral("Xg"), QSizeF(1e6, field->height() - chrome)));
}

} // namespace FittedText
