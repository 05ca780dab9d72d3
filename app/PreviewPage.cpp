#include "PreviewPage.h"

#include "ZiziruduAppearanceFonts.h"
#include "ZiziruduUrlOpener.h"

#include <QBuffer>
#include <QHash>
#include <QPointer>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>
#include <QWebEngineView>

namespace {

const QByteArray SchemeName = QByteArrayLiteral("lumivra-preview");

// Serves each view's last page text under lumivra-preview:<view id>.
class PreviewSchemeHandler : public QWebEngineUrlSchemeHandler {
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
    QHash<QString, QByteArray> pages;

    void requestStarted(QWebEngineUrlRequestJob* job) override {
        const auto it = pages.constFind(job->requestUrl().path());
        if (it == pages.constEnd()) {
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        auto* buffer = new QBuffer(job);
        buffer->setData(*it);
        job->reply(QByteArrayLiteral("text/html;charset=utf-8"), buffer);
    }
};

// The preview shows the page the host gives it and nothing else: a link the user clicks, in the page or in a new
// window, goes to the system browser, as in the editors, and the preview stays where it is (Print prints what it
// shows). A link to a place in the page still moves there, and a frame of the page shows what it shows.
class PreviewWebPage : public QWebEnginePage {
public:
    explicit PreviewWebPage(QObject* parent) : QWebEnginePage(parent) {
        // Only the new-window request tells whether the user asked for the window, and the engine sends it only when
        // createWindow gives no page. The page runs no script, so none asks without the user.
        connect(this, &QWebEnginePage::newWindowRequested, this, [](QWebEngineNewWindowRequest& request) {
            if (request.isUserInitiated()) {
                ZiziruduUrlOpener::Open(request.requestedUrl());
            }
        });
    }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override {
        // The host's own loads are typed ones; a page never makes one.
        if (type == NavigationTypeTyped) {
            return true;
        }
        if (!isMainFrame) {
            // A frame goes where its page sends it on the web; a mail link the user clicks there goes through the
            // opener as in the page, and nothing else leaves.
            if (ZiziruduUrlOpener::IsFrameAddress(url)) {
                return true;
            }
            if (type == NavigationTypeLinkClicked) {
                ZiziruduUrlOpener::Open(url);
            }
            return false;
        }
        if (url.hasFragment() && url.adjusted(QUrl::RemoveFragment) == this->url().adjusted(QUrl::RemoveFragment)) {
            return true;
        }
        if (type == NavigationTypeLinkClicked) {
            ZiziruduUrlOpener::Open(url);
        }
        return false;
    }
    QWebEnginePage* createWindow(WebWindowType) override { return nullptr; }
};

PreviewSchemeHandler* handlerFor(QWebEngineProfile* profile) {
    static QHash<QWebEngineProfile*, QPointer<PreviewSchemeHandler>> handlers;
    QPointer<PreviewSchemeHandler>& handler = handlers[profile];
    if (!handler) {
        handler = new PreviewSchemeHandler(profile);
        profile->installUrlSchemeHandler(SchemeName, handler);
    }
    return handler;
}

} // namespace

namespace PreviewPage {

void RegisterScheme() {
    if (QWebEngineUrlScheme::schemeByName(SchemeName).name().isEmpty()) {
        QWebEngineUrlScheme scheme(SchemeName);
        scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
        // Not a secure scheme: the engine would then refuse or upgrade a page's http pictures as mixed content, which
        // a page's own browser shows.
        QWebEngineUrlScheme::registerScheme(scheme);
    }
}

void Prepare(QWebEngineView* view) {
    view->setPage(new PreviewWebPage(view));
    QWebEngineSettings* settings = view->settings();
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    settings->setAttribute(QWebEngineSettings::LocalStorageEnabled, false);
    // A page here has no script of its own (the page keeps no head script, the body's clean-up removes them), so
    // none runs at all: whatever reached the page's text by another way stays text. The host's own scripts run in
    // a world of their own, which this does not touch.
    settings->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    // Pages name faces a Linux desktop seldom has: map them to installed ones before the page's text is read, in
    // a world of its own, so the page shows as it will elsewhere and its own scripts see nothing of it.
    QWebEngineScript fonts;
    fonts.setName(QStringLiteral("lumivra-font-faces"));
    fonts.setInjectionPoint(QWebEngineScript::DocumentCreation);
    fonts.setWorldId(QWebEngineScript::ApplicationWorld);
    fonts.setRunsOnSubFrames(true);
    fonts.setSourceCode(ZiziruduAppearanceFonts::FaceScript());
    view->page()->scripts().insert(fonts);
    ZiziruduUrlOpener::ReadMailLinksAsWritten(view->page());
}

void Load(QWebEngineView* view, const QString& html) {
    // Every page goes by the scheme where it is registered: a page given with setHtml travels as a data address,
    // which the engine took tens of seconds to finish loading at 300 KB to 1 MB (the preview showed the page long
    // before, and Print waited for the end), and refuses at 2 MB.
    if (QWebEngineUrlScheme::schemeByName(SchemeName).name().isEmpty()) {
        view->setHtml(html, QUrl());
        return;
    }
    PreviewSchemeHandler* handler = handlerFor(view->page()->profile());
    const QString key = QString::number(quintptr(view), 16);
    handler->pages.insert(key, html.toUtf8());
    view->load(QUrl(QString::fromLatin1(SchemeName) + QLatin1Char(':') + key));
}

} // namespace PreviewPage
