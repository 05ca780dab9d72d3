#include "ZiziruduColors.h"

#include <QGuiApplication>
#include <QPalette>

namespace ZiziruduColors::SystemAware {

bool IsDarkMode() {
    // A dark window background means a dark appearance.
    return QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
}

} // namespace ZiziruduColors::SystemAware
