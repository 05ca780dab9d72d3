#include "ZiziruduUrlOpener.h"

#include <QDesktopServices>

namespace {
ZiziruduUrlOpener::Handler& currentHandler() {
    static ZiziruduUrlOpener::Handler handler;
    return handler;
}

// A mail link without the fields that ask the mail program to attach a file ("attach", "attachment" and the like,
// however their names are written): a page's link would otherwise send the user's own files. Every other field
// stays as it was written, split at either separator a mail program may take.
QUrl withoutAttachments(const QUrl& url) {
    if (url.scheme().compare(QLatin1String("mailto"), Qt::CaseInsensitive) != 0 || !url.hasQuery()) {
        return url;
    }
    const QString query = url.query(QUrl::FullyEncoded);
    QString kept;
    qsizetype start = 0;
    while (start <= query.size()) {
        qsizetype end = start;
        while (end < query.size() && query[end] != QLatin1Char('&') && query[end] != QLatin1Char(';')) {
            ++end;
        }
        const QStringView field = QStringView(query).mid(start, end - start);
        // A plus is a blank to a form's reader.
        const QString name = QUrl::fromPercentEncoding(field.left(field.indexOf(QLatin1Char('='))).toUtf8())
                                 .replace(QLatin1Char('+'), QLatin1Char(' '));
        if (!name.trimmed().startsWith(QLatin1String("attach"), Qt::CaseInsensitive)) {
            if (!kept.isEmpty()) {
                kept += query[start - 1];
            }
            kept += field;
        }
        start = end + 1;
    }
    QUrl result = url;
    result.setQuery(kept.isEmpty() ? QString() : kept);
    return result;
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
    const QUrl passed = withoutAttachments(url);
    if (const Handler& handler = currentHandler()) {
        return handler(passed);
    }
    return QDesktopServices::openUrl(passed);
}

Handler SetHandler(Handler handler) {
    Handler previous = std::move(currentHandler());
    currentHandler() = std::move(handler);
    return previous;
}

} // namespace ZiziruduUrlOpener
