#pragma once

#include <QColor>
#include <QString>

#include <functional>

class QObject;

// Colour texts of the page, and the system's light or dark appearance.
//
// A colour's transparency byte, as the page texts write it, is 255 minus QColor's alpha: 0 opaque, 255 clear.
namespace ZiziruduColors {

// "#RGB", "#RRGGBB" or "#RRGGBBTT" (every "#" anywhere is dropped first); any other length gives opaque black.
QColor FromHex(const QString& text);
// The first three numbers between "(" and ")" as red, green and blue, an optional fourth as opacity from 0 to 1;
// the word before the bracket is not looked at. Anything it cannot read gives opaque black. Components outside
// 0 to 255 are clamped.
QColor FromRGBAString(const QString& text);
// "#RRGGBB" for an opaque colour, otherwise the form of toHex8.
QString toHex(const QColor& color);
// "#RRGGBBTT", upper case, whatever the transparency.
QString toHex8(const QColor& color);
// "rgba(R,G,B,A)" with the opacity A written "0.00" in every locale.
QString toRGBAStringWeb(const QColor& color);

// The appearance observer: answers from a flag read at set-up and again at every appearance change notice.
namespace MacOS {

// A listener takes no arguments; it is called once when it is added and once on every change notice after.
using AppearanceChanged = std::function<void()>;

bool IsDarkMode();
// Adds a listener for the life of the program. An empty listener is refused.
void AppearanceListenerAdd(AppearanceChanged listener);
// Adds a listener that is skipped, never called, once owner has been destroyed.
void AppearanceListenerAdd(const QObject* owner, AppearanceChanged listener);

} // namespace MacOS

namespace SystemAware {
// True while the system appearance is dark.
bool IsDarkMode();
// From now on the application palette takes the tone IsDarkMode answers, at set-up and at every change, so the
// windows' own colours and their widgets' text follow one decision. Needs the application object.
void FollowInApplicationPalette();
} // namespace SystemAware

} // namespace ZiziruduColors
