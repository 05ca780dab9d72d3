#pragma once

class kqButton;

// The window's two button styles: flat for the toolbar strip, rounded for the tabs and the style sheet's buttons.
namespace ButtonStyles {

// Gives the button the style's colours, shape, caption and icon placement, in light and dark.
void Apply(kqButton* button, bool flat);

} // namespace ButtonStyles
