#include "ButtonStyles.h"

#include "kqButton.h"

namespace {

QColor rgb(unsigned value) {
    return QColor::fromRgb(QRgb(value));
}

// Colours of the two button styles, light and dark.
struct ButtonColours {
    unsigned background, backgroundDk, hover, hoverDk, pressed, pressedDk, toggle, toggleDk;
    unsigned border, borderDk, borderHover, borderHoverDk, borderPressed, borderPressedDk;
    unsigned text, textDk, textPressed, textPressedDk;
};
constexpr ButtonColours Rounded = {0xFFFFFF, 0x2E292B, 0xF8F8F8, 0x343434, 0xE5E5E5, 0x404040,
                                   0x2568FE, 0x5F5B5D, 0xD2D2D2, 0x2E292B, 0xD2D2D2, 0x2E292B,
                                   0x2568F3, 0x5F5B5D, 0x000000, 0xE5E5E5, 0x000000, 0xE5E5E5};
constexpr ButtonColours Flat = {0xEFEFEF, 0x1B1B1B, 0xF4F4F4, 0x000000, 0xFFFFFF, 0x3D3D3D,
                                0xFFFFFF, 0x3D3D3D, 0xD8D8D8, 0x2A2A2A, 0xD8D8D8, 0x2A2A2A,
                                0xD8D8D8, 0x2A2A2A, 0x515151, 0xE4E4E4, 0x636363, 0xE4E4E4};

void applyColours(kqButton* b, const ButtonColours& c) {
    b->BackgroundColor = rgb(c.background);
    b->BackgroundColorDk = rgb(c.backgroundDk);
    b->BackgroundColorHover = rgb(c.hover);
    b->BackgroundColorHoverDk = rgb(c.hoverDk);
    b->BackgroundColorPressed = rgb(c.pressed);
    b->BackgroundColorPressedDk = rgb(c.pressedDk);
    b->BackgroundColorToggle = rgb(c.toggle);
    b->BackgroundColorToggleDk = rgb(c.toggleDk);
    b->BorderColor = rgb(c.border);
    b->BorderColorDk = rgb(c.borderDk);
    b->BorderColorHover = rgb(c.borderHover);
    b->BorderColorHoverDk = rgb(c.borderHoverDk);
    b->BorderColorPressed = rgb(c.borderPressed);
    b->BorderColorPressedDk = rgb(c.borderPressedDk);
    b->TextColor = rgb(c.text);
    b->TextColorDk = rgb(c.textDk);
    b->TextColorPressed = rgb(c.textPressed);
    b->TextColorPressedDk = rgb(c.textPressedDk);
}

} // namespace

namespace ButtonStyles {

void Apply(kqButton* button, bool flat) {
    applyColours(button, flat ? Flat : Rounded);
    button->AutoTextColor = false;
    button->Bold = false;
    button->setBorderWidth(1);
    button->CaptionDeltaY = 0;
    button->CaptionPlacement = 0;
    button->setDarkModeSupport(kqButton::Mode::Auto);
    button->HasBackgroundColor = true;
    button->IconDeltaY = 0;
    button->IconPlacement = 0;
    button->ScaleIcon = false;
    button->TextFont = QStringLiteral("System");
    button->TextSize = 0;
    button->PercentOfButtonHeight = 75;
    if (flat) {
        button->ArcSize = 0;
        button->BorderStyle = 0;
        button->CaptionAlign = 1;
        button->CaptionDeltaX = 26;
        button->IconAlign = 1;
        button->IconDeltaX = 4;
        button->setTransparent(false);
    } else {
        button->ArcSize = 5;
        button->BorderStyle = 2;
        button->CaptionAlign = 0;
        button->CaptionDeltaX = 0;
        button->IconDeltaX = 0;
        button->MenuStyle = 0;
        button->setTransparent(true);
    }
}

} // namespace ButtonStyles
