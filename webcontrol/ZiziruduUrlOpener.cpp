#include "ZiziruduUrlOpener.h"

#include <QDesktopServices>

namespace {
ZiziruduUrlOpener::Handler& currentHandler() {
    static ZiziruduUrlOpener::Handler handler;
    return handler;
}
} // namespace

namespace ZiziruduUrlOpener {

bool IsBrowserAddress(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return url.isValid() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("mailto"));
}

bool Open(const QUrl& url) {
    if (!IsBrowserAddress(url)) {
        return false;
    }
    if (const Handler& handler = currentHandler()) {
        return handler(url);
    }
    return QDesktopServices::openUrl(url);
}

Handler SetHandler(Handler handler) {
    Handler previous = std::move(currentHandler());
    currentHandler() = std::move(handler);
    return previous;
}

} // namespace ZiziruduUrlOpener
