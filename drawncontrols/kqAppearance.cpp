/*
 * Holds one shared appearance query: IsDark asks it when one is installed, and otherwise asks the
 * system through ZiziruduColors.
 */
#include "kqAppearance.h"

#include "ZiziruduColors.h"

namespace {
kqAppearance::Query& currentQuery() {
    static kqAppearance::Query query;
    return query;
}
} // namespace

namespace kqAppearance {

bool IsDark() {
    // An empty std::function converts to false, so an empty query falls back to the system.
    if (const Query& query = currentQuery()) {
        return query();
    }
    return ZiziruduColors::SystemAware::IsDarkMode();
}

Query SetQuery(Query query) {
    Query previous = std::move(currentQuery());
    currentQuery() = std::move(query);
    return previous;
}

} // namespace kqAppearance
