#pragma once

#include <functional>

// The light or dark appearance that the drawn controls paint in, asked at every paint. It follows the system
// through ZiziruduColors; tests replace the query to paint both appearances on any machine.
namespace kqAppearance {

using Query = std::function<bool()>;

// True while the controls should use their dark colours.
bool IsDark();

// Installs a query (an empty one restores the system's); returns the previous one.
Query SetQuery(Query query);

} // namespace kqAppearance
