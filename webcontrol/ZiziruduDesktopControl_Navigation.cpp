// The control's navigation policy: which navigations, new windows and dialogs of its page go on, which reach the
// system browser, and which are a file the user dropped.
#include "ZiziruduDesktopControl.h"

#include "ZiziruduPageTexts.h"
#include "ZiziruduUrlOpener.h"

#include <QDropEvent>
#include <QMimeData>
#include <QPointer>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineScript>

#include <algorithm>
#include <utility>

// The control's page: asks the control before every navigation, for every new window and for every dialog.
class ZiziruduDesktopPage : public QWebEnginePage {
public:
    ZiziruduDesktopPage(ZiziruduDesktopControl* control) : QWebEnginePage(control), mControl(control) {
        // Only the new-window request tells whether the user asked for the window, and the engine sends it only
        // when createWindow gives no page.
        connect(this, &QWebEnginePage::newWindowRequested, control,
                [control](QWebEngineNewWindowRequest& request) { control->newWindowRequested(request); });
    }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override {
        const QString address = url.toString(QUrl::FullyEncoded);
        return !(isMainFrame ? mControl->CancelLoad(address) : mControl->CancelFrameLoad(address));
    }
    QWebEnginePage* createWindow(WebWindowType) override { return nullptr; }

    void javaScriptAlert(const QUrl& securityOrigin, const QString& message) override {
        if (mControl->acceptsDialogFrom(securityOrigin)) {
            QWebEnginePage::javaScriptAlert(securityOrigin, message);
        }
    }
    bool javaScriptConfirm(const QUrl& securityOrigin, const QString& message) override {
        return mControl->acceptsDialogFrom(securityOrigin) &&
               QWebEnginePage::javaScriptConfirm(securityOrigin, message);
    }
    bool javaScriptPrompt(const QUrl& securityOrigin, const QString& message, const QString& defaultValue,
                          QString* result) override {
        return mControl->acceptsDialogFrom(securityOrigin) &&
               QWebEnginePage::javaScriptPrompt(securityOrigin, message, defaultValue, result);
    }

private:
    ZiziruduDesktopControl* mControl;
};

namespace {

// How long the engine lets a page act on the user's click or key press (its "transient activation"): 5 s.
constexpr qint64 UserActionTicks = 5 * 60;

} // namespace

QWebEnginePage* ZiziruduDesktopControl::createPage(ZiziruduDesktopControl* control) {
    return new ZiziruduDesktopPage(control);
}

bool ZiziruduDesktopControl::isOwnPage(const QUrl& address) const {
    // The page's own script may give its address another query or fragment (history.pushState) while it stays.
    return !mPageUrl.isEmpty() && address.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment) == mPageUrl;
}

bool ZiziruduDesktopControl::CancelLoad(const QString& url) {
    trace(QStringLiteral("CancelLoad on '") + url + QStringLiteral("'"));
    // One new-window request hands over the one navigation it brought, whatever the answer.
    const bool newWindow = std::exchange(mNewWindow, false);
    if (!misReady) {
        // A page that stays loads nothing but itself, also while content is going into it before it is ready.
        return StaysOnItsPage() && !isOwnPage(QUrl(url));
    }
    const bool fileAddress = url.left(4).compare(QLatin1String("file"), Qt::CaseInsensitive) == 0;
    if (fileAddress && takeDroppedUrl(url)) {
        // The engine may open a dropped file through a new-window request, so a drop is recognised first.
        onFileDropped(url);
        return true;
    }
    if (newWindow) {
        const QUrl address(url);
        if (!ZiziruduUrlOpener::Open(address)) {
            trace(QStringLiteral("Not opened in the browser: '") + url + QStringLiteral("'"));
        }
        return true;
    }
    const QString scheme = url.section(QLatin1Char(':'), 0, 0);
    if (scheme.compare(QLatin1String("about"), Qt::CaseInsensitive) == 0) {
        return true;
    }
    if (fileAddress) {
        trace(QStringLiteral("Not a dropped file: '") + url + QStringLiteral("'"));
        return true;
    }
    return StaysOnItsPage();
}

bool ZiziruduDesktopControl::CancelFrameLoad(const QString& url) {
    trace(QStringLiteral("CancelLoad on '") + url + QStringLiteral("' in a frame"));
    if (url.left(4).compare(QLatin1String("file"), Qt::CaseInsensitive) == 0) {
        return true;
    }
    // Another address (a mail link's among them) the engine would hand to the system, past the opener: a frame
    // opens nothing outside, as no window of a frame's opens.
    if (!ZiziruduUrlOpener::IsFrameAddress(QUrl(url))) {
        trace(QStringLiteral("Not opened from a frame: '") + url + QStringLiteral("'"));
        return true;
    }
    if (!misReady) {
        return false;
    }
    return url.section(QLatin1Char(':'), 0, 0).compare(QLatin1String("about"), Qt::CaseInsensitive) == 0;
}

void ZiziruduDesktopControl::newWindowRequested(QWebEngineNewWindowRequest& request) {
    // The request is never adopted: at most its address goes on, so nothing the page opens runs anywhere.
    const QUrl url = request.requestedUrl();
    if (isDroppedUrl(url)) {
        // A file the user dropped on the view, which the engine may open as a new window.
        NewWindow(url);
        return;
    }
    if (!request.isUserInitiated()) {
        trace(QStringLiteral("New window without a user's action refused: '") + url.toString() + QStringLiteral("'"));
        return;
    }
    // The engine does not say which frame asked. A frame's script may use the user's click for as long as the
    // click counts as the user's action, and the request may come after later clicks: so the window is taken for
    // a frame's while the focus is in a frame or any click in that time was over one.
    forgetOldPresses();
    const qreal zoom = zoomFactor() > 0 ? zoomFactor() : 1.0;
    QList<QPointF> presses;
    for (const Press& press : std::as_const(mRecentPresses)) {
        presses.append(press.at / zoom);
    }
    // A page being destroyed answers from its destructor, when this control is half gone: the answer goes through
    // the event loop, which drops it once the control is gone.
    QPointer<QObject> alive(this);
    page()->runJavaScript(ZiziruduPageTexts::UserInputInFrameQuery(presses), QWebEngineScript::ApplicationWorld,
                          [this, alive, url](const QVariant& inFrame) {
                              if (!alive) {
                                  return;
                              }
                              QMetaObject::invokeMethod(
                                  alive.data(),
                                  [this, url, inFrame] {
                                      if (!inFrame.isValid() || inFrame.toBool()) {
                                          trace(QStringLiteral("New window from a frame refused: '") + url.toString() +
                                                QStringLiteral("'"));
                                          return;
                                      }
                                      NewWindow(url);
                                  },
                                  Qt::QueuedConnection);
                          });
}

void ZiziruduDesktopControl::forgetOldPresses() {
    const qint64 now = ticks();
    while (!mRecentPresses.isEmpty() && now - mRecentPresses.constFirst().tick >= UserActionTicks) {
        mRecentPresses.removeFirst();
    }
}

void ZiziruduDesktopControl::NewWindow(const QUrl& url) {
    mNewWindow = true;
    if (!CancelLoad(url.toString(QUrl::FullyEncoded))) {
        load(url);
    }
}

bool ZiziruduDesktopControl::acceptsDialogFrom(const QUrl& securityOrigin) {
    // Our page is a local file: its origin is the file scheme's, and the view must still show that page.
    const bool own = securityOrigin.scheme() == mPageUrl.scheme() && isOwnPage(url());
    if (!own) {
        trace(QStringLiteral("Dialog from '") + securityOrigin.toString() + QStringLiteral("' refused"));
    }
    return own;
}

void ZiziruduDesktopControl::noteDrop(const QList<QUrl>& urls) {
    for (const QUrl& url : urls) {
        if (url.isLocalFile() && !mDroppedUrls.contains(url)) {
            mDroppedUrls.append(url);
        }
    }
}

bool ZiziruduDesktopControl::isDroppedUrl(const QUrl& url) const {
    return url.isLocalFile() && std::any_of(mDroppedUrls.cbegin(), mDroppedUrls.cend(), [&url](const QUrl& dropped) {
               return dropped.matches(url, QUrl::NormalizePathSegments | QUrl::StripTrailingSlash);
           });
}

bool ZiziruduDesktopControl::takeDroppedUrl(const QString& url) {
    const QUrl address(url);
    for (qsizetype i = 0; i < mDroppedUrls.size(); ++i) {
        if (mDroppedUrls.at(i).matches(address, QUrl::NormalizePathSegments | QUrl::StripTrailingSlash)) {
            mDroppedUrls.removeAt(i);
            return true;
        }
    }
    return false;
}

void ZiziruduDesktopControl::dropEvent(QDropEvent* event) {
    if (event->mimeData()) {
        noteDrop(event->mimeData()->urls());
    }
    QWebEngineView::dropEvent(event);
}
