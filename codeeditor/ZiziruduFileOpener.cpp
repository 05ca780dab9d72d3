/*
 * Routes a request to open a local file either to a replaceable handler, kept in one
 * function-local static, or to the desktop's default application when that handler is empty. An
 * empty path is refused before either is tried.
 */
#include "ZiziruduFileOpener.h"

#include <QDesktopServices>
#include <QUrl>

namespace {
ZiziruduFileOpener::Handler& currentHandler() {
    static ZiziruduFileOpener::Handler handler;
    return handler;
}
} // namespace

namespace ZiziruduFileOpener {

bool Open(const QString& path) {
    if (path.isEmpty()) {
        return false;
    }
    if (const Handler& handler = currentHandler()) {
        return handler(path);
    }
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

Handler SetHandler(Handler handler) {
    Handler previous = std::move(currentHandler());
    currentHandler() = std::move(handler);
    return previous;
}

} // namespace ZiziruduFileOpener
