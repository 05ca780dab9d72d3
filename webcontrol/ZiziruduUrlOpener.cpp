#include "ZiziruduUrlOpener.h"

#include "ZiziruduPageTexts.h"

#include <QDesktopServices>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

namespace {
ZiziruduUrlOpener::Handler& currentHandler() {
    static ZiziruduUrlOpener::Handler handler;
    return handler;
}

// A mail link with only the fields that name no file, and no fragment: a mail program may take other fields ("attach",
// "insert" and whatever it makes of names it alone knows) as files of the user's to put in the message, and may read
// fields after a "#", which names nothing in a mail link. The fields that pass stay as they were written; the query
// is split at either separator a mail program may take, and a piece with no value (nor a "=" once decoded) names
// nothing, so it stays too (what followed a ";" in a body).
QUrl mailFieldsOnly(const QUrl& url) {
    if (url.scheme().compare(QLatin1String("mailto"), Qt::CaseInsensitive) != 0) {
        return url;
    }
    // The header fields of mail links and the body: addresses, words and message ids.
    static const QStringList passing{QStringLiteral("to"),         QStringLiteral("cc"),
                                     QStringLiteral("bcc"),        QStringLiteral("subject"),
                                     QStringLiteral("body"),       QStringLiteral("in-reply-to"),
                                     QStringLiteral("references"), QStringLiteral("keywords")};
    const QString query = url.query(QUrl::FullyEncoded);
    QString kept;
    qsizetype start = 0;
    while (url.hasQuery() && start <= query.size()) {
        qsizetype end = start;
        while (end < query.size() && query[end] != QLatin1Char('&') && query[end] != QLatin1Char(';')) {
            ++end;
        }
        const QStringView field = QStringView(query).mid(start, end - start);
        const qsizetype equals = field.indexOf(QLatin1Char('='));
        const QString name = QUrl::fromPercentEncoding(field.left(equals).toUtf8());
        if (equals < 0 ? !name.contains(QLatin1Char('=')) : passing.contains(name, Qt::CaseInsensitive)) {
            if (!kept.isEmpty()) {
                kept += query[start - 1];
            }
            kept += field;
        }
        start = end + 1;
    }
    QUrl result = url.adjusted(QUrl::RemoveFragment);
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

bool IsFrameAddress(const QUrl& url) {
    static const QStringList shown{QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("about"),
                                   QStringLiteral("data"), QStringLiteral("blob")};
    return shown.contains(url.scheme(), Qt::CaseInsensitive);
}

bool Open(const QUrl& url) {
    if (!IsBrowserAddress(url)) {
        return false;
    }
    const QUrl passed = mailFieldsOnly(url);
    if (const Handler& handler = currentHandler()) {
        return handler(passed);
    }
    return QDesktopServices::openUrl(passed);
}

void ReadMailLinksAsWritten(QWebEnginePage* page) {
    QWebEngineScript script;
    script.setName(QStringLiteral("lumivra-mail-links"));
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    // In a world of its own, the page's own script neither sees nor stops it, and it runs where the page's does not.
    script.setWorldId(QWebEngineScript::ApplicationWorld);
    script.setRunsOnSubFrames(false);
    script.setSourceCode(ZiziruduPageTexts::ResourceText(QStringLiteral(":/webcontrol/page/mailLinks.js")));
    page->scripts().insert(script);
}

Handler SetHandler(Handler handler) {
    Handler previous = std::move(currentHandler());
    currentHandler() = std::move(handler);
    return previous;
}

} // namespace ZiziruduUrlOpener
