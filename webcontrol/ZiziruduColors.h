#pragma once

// Colour texts and the system's light or dark appearance.
namespace ZiziruduColors {

namespace SystemAware {
// True while the system appearance is dark.
bool IsDarkMode();
} // namespace SystemAware

} // namespace ZiziruduColors
