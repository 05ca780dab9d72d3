#include "ZiziruduDesktopControl.h"

#include "ZiziruduPacket.h"
#include "ZiziruduPageTexts.h"
#include "ZiziruduStartupTrace.h"
#include "ZiziruduUrlOpener.h"

#include <QDropEvent>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaMethod>
#include <QMimeData>
#include <QMouseEvent>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>

#include <nlohmann/json.hpp>

#include <cstring>
#include <memory>
#include <type_traits>
#include <utility>

using ordered_json = nlohmann::ordered_json;

// The page's one way to the host: the injected executeInPelm calls this object's slot over the web channel.
class ZiziruduBridgeObject : public QObject {
    Q_OBJECT
public:
    explicit ZiziruduBridgeObject(ZiziruduDesktopControl* control) : QObject(control), mControl(control) {}

public slots:
    void call(const QString& kind, const QVariantList& parameters) {
        // The channel belongs to the control's page, so the page's current address tells who is calling.
        mControl->acceptBridgeCall(mControl->page()->url(), kind, parameters);
    }

private:
    ZiziruduDesktopControl* mControl;
};

namespace {

qint64 defaultTicks() {
    static QElapsedTimer clock = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    return clock.elapsed() * 60 / 1000;
}

QJsonValue toQJson(const ordered_json& value) {
    if (value.is_null()) {
        return QJsonValue(QJsonValue::Null);
    }
    const QByteArray text = QByteArray::fromStdString(value.dump());
    if (value.is_object()) {
        return QJsonDocument::fromJson(text).object();
    }
    if (value.is_array()) {
        return QJsonDocument::fromJson(text).array();
    }
    // A plain value: wrap it so Qt's reader takes it, then unwrap.
    return QJsonDocument::fromJson("[" + text + "]").array().at(0);
}

} // namespace

void ZiziruduDesktopControl::startupStep(const QString& step) const {
    if (ZiziruduStartupTrace::Enabled()) {
        ZiziruduStartupTrace::Step(objectName(), step);
    }
}

namespace {

// 128 random bits from the system's generator, as a policy nonce.
QString newNonce() {
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(words), sizeof(words)).toBase64());
}

} // namespace

ZiziruduDesktopControl::ZiziruduDesktopControl(QWidget* parent) : QWebEngineView(parent), mScriptNonce(newNonce()) {
    QWebEnginePage* desktopPage = createPage(this);
    setPage(desktopPage);
    // Until the page paints, the view shows the panel it stands on rather than black or white.
    desktopPage->setBackgroundColor(palette().color(QPalette::Window));

    mBridge = new ZiziruduBridgeObject(this);
    mChannel = new QWebChannel(this);
    mChannel->registerObject(QString::fromLatin1(ZiziruduPageTexts::BridgeObjectName), mBridge);
    desktopPage->setWebChannel(mChannel);

    AddDocumentStartScript(QStringLiteral("executeInPelm"), ZiziruduPageTexts::HostCallbackShim());
    AddDocumentStartScript(QStringLiteral("keysTaken"), ZiziruduPageTexts::KeysTaken());
    // A new document counts the keys it takes from nothing.
    connect(this, &QWebEngineView::loadStarted, this, [this] { mKeysSent = mKeysTaken = 0; });
    ZiziruduUrlOpener::ReadMailLinksAsWritten(desktopPage);

    // The pages are self-contained: they read no local files, keep nothing and open no windows by themselves.
    QWebEngineSettings* settings = desktopPage->settings();
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    settings->setAttribute(QWebEngineSettings::LocalStorageEnabled, false);
    settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);

    connect(this, &QWebEngineView::loadFinished, this, [this](bool) {
        // A document is there, unless its renderer ended while it loaded.
        if (page()->renderProcessPid() != 0) {
            mPageLive = true;
        }
        if (isOwnPage(url())) {
            // Ahead of the readiness probe, which needs the callback.
            page()->runJavaScript(ZiziruduPageTexts::HostCallbackShimWhenMissing());
            page()->runJavaScript(QStringLiteral("if (typeof window.keysTaken !== 'number') {\n") +
                                  ZiziruduPageTexts::KeysTaken() + QStringLiteral("\n}"));
        }
    });
    // The engine reports -1, outside the enumeration, when it cannot even ask how a process ended (its helper
    // processes gone): the status is taken by reference and read as the number it is, never as the enumeration.
    connect(desktopPage, &QWebEnginePage::renderProcessTerminated, this,
            [this](const QWebEnginePage::RenderProcessTerminationStatus& status, int exitCode) {
                std::underlying_type_t<QWebEnginePage::RenderProcessTerminationStatus> number;
                std::memcpy(&number, &status, sizeof number);
                pageProcessEnded(int(number), exitCode);
            });
    connect(this, &QWebEngineView::loadFinished, this, [this](bool) {
        startupStep(QStringLiteral("load finished"));
        mDocumentLoaded = true;
        watchFocusProxy();
        DocumentComplete();
    });

    // Open once the owner has named and wired the control.
    QTimer::singleShot(0, this, [this] { Open(); });
}

ZiziruduDesktopControl::~ZiziruduDesktopControl() {
    // The page is deleted only after this part of the control: none of its notices may reach it any more.
    page()->disconnect(this);
}

void ZiziruduDesktopControl::AddDocumentStartScript(const QString& name, const QString& source) {
    QWebEngineScript script;
    script.setName(name);
    script.setSourceCode(source);
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(false);
    page()->scripts().insert(script);
}

bool ZiziruduDesktopControl::handlesDebugMessage() const {
    return isSignalConnected(QMetaMethod::fromSignal(&ZiziruduDesktopControl::DebugMessage));
}

void ZiziruduDesktopControl::debugMessage(MessageLevels level, const std::function<QString()>& message) {
    if (handlesDebugMessage()) {
        onDebugMessage(level, message());
    }
}

void ZiziruduDesktopControl::trace(const QString& message) {
    debugMessage(MessageLevels::Debug, [&] { return message; });
}

QString ZiziruduDesktopControl::ContentPolicyElement() const {
    return ZiziruduPageTexts::ContentPolicyElement(mScriptNonce);
}

QString ZiziruduDesktopControl::ScriptElementOpen() const {
    return ZiziruduPageTexts::ScriptElementOpen(mScriptNonce);
}

void ZiziruduDesktopControl::failOpening(const QString& message, const QString& folder, const QString& reason) {
    debugMessage(MessageLevels::Error, [&] { return message; });
    throw PageFileError(message, folder, reason);
}

void ZiziruduDesktopControl::setTickCounter(TickCounter counter) {
    mTickCounter = std::move(counter);
}

qint64 ZiziruduDesktopControl::ticks() const {
    return mTickCounter ? mTickCounter() : defaultTicks();
}

// ---- Script channel and readiness handshake ----

QString ZiziruduDesktopControl::EscapeString(const QString& text) {
    QString result;
    result.reserve(text.size() + 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        switch (c.unicode()) {
        case '\\':
            result += QLatin1String("\\\\");
            break;
        case '"':
            result += QLatin1String("\\\"");
            break;
        case '\'':
            result += QLatin1String("\\'");
            break;
        case '\r':
            if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n')) {
                ++i;
            }
            result += QLatin1String("\\r");
            break;
        case '\n':
            result += QLatin1String("\\r");
            break;
        case 0:
            // The engine takes a script's text only up to a NUL; a digit after "\0" would make an octal escape.
            result += QLatin1String("\\x00");
            break;
        default:
            result += c;
        }
    }
    return result;
}

void ZiziruduDesktopControl::ExecuteJS(const QStringList& scripts) {
    ExecuteJS(scripts.join(QString()), false);
}

void ZiziruduDesktopControl::ExecuteJS(const QString& script, bool force) {
    if (misReady || force) {
        QString wrapped = ZiziruduPageTexts::ErrorWrapper();
        wrapped.replace(wrapped.indexOf(QLatin1String(ZiziruduPageTexts::ScriptPlaceholder)),
                        int(qstrlen(ZiziruduPageTexts::ScriptPlaceholder)), script);
        ExecuteJavaScript(wrapped);
    } else {
        Buffer.append(script);
    }
}

void ZiziruduDesktopControl::RunBuffer() {
    if (Buffer.isEmpty()) {
        return;
    }
    const QString batch = Buffer.join(QString());
    ExecuteJS(batch, true);
    Buffer.clear();
}

void ZiziruduDesktopControl::LoaderHide() {
    ExecuteJS(ZiziruduPageTexts::LoaderHideScript(), false);
}

void ZiziruduDesktopControl::LoaderShow() {
    ExecuteJS(ZiziruduPageTexts::LoaderShowScript(), false);
}

void ZiziruduDesktopControl::setIsReady(bool value) {
    const bool becomesReady = !misReady && value;
    misReady = value;
    if (becomesReady) {
        mReopenAllowed = true;
        mGivenUp = false;
        onUIReady();
    }
}

void ZiziruduDesktopControl::ExecuteJavaScript(const QString& script) {
    // Until the first document has loaded there is no page of ours: a script would run in the empty start page or
    // the half-read new one and only fail there. Dropped on purpose: the settings such scripts carry go to the page
    // again when it becomes ready.
    if (!mDocumentLoaded) {
        return;
    }
    if (ZiziruduStartupTrace::KeepingScripts() && !mStartupScriptsDone) {
        ZiziruduStartupTrace::ScriptSent(objectName(), script);
    }
    page()->runJavaScript(script);
}

void ZiziruduDesktopControl::DocumentComplete() {
    onResized();
    ExecuteJavaScript(ZiziruduPageTexts::ReadinessProbe());
}

QString ZiziruduDesktopControl::JavaScriptRequest(const QString& kind, const QVariantList& parameters) {
    if (kind.compare(QLatin1String("event"), Qt::CaseInsensitive) == 0) {
        if (!parameters.isEmpty()) {
            HandleEvent(parameters.first().toString());
        }
    } else if (kind.compare(QLatin1String("support"), Qt::CaseInsensitive) == 0) {
        if (!misReady && !parameters.isEmpty()) {
            ExecuteJavaScript(ZiziruduPageTexts::ReadinessProbe());
        }
    } else if (kind.compare(QLatin1String("ready"), Qt::CaseInsensitive) == 0) {
        if (!misReady) {
            startupStep(QStringLiteral("ready received"));
            auto wrap = [](const QString& script) {
                QString wrapped = ZiziruduPageTexts::ErrorWrapper();
                wrapped.replace(wrapped.indexOf(QLatin1String(ZiziruduPageTexts::ScriptPlaceholder)),
                                int(qstrlen(ZiziruduPageTexts::ScriptPlaceholder)), script);
                return wrapped;
            };
            const QString hooks = wrap(ZiziruduPageTexts::BodyFocusHooks());
            const QString framework = wrap(SetupJavascriptFramework());
            ExecuteJavaScript(hooks + framework);
            startupStep(QStringLiteral("framework script sent"));
            RunBuffer();
            ExecuteJavaScript(ZiziruduPageTexts::UIProbe());
        }
    } else if (kind.compare(QLatin1String("ui"), Qt::CaseInsensitive) == 0) {
        if (!misReady) {
            startupStep(QStringLiteral("ui received"));
            // Scripts queued after the "ready" answer, or before a "ui" that came without one, still reach the
            // page once and in order, ahead of anything the ready handlers send.
            RunBuffer();
            setIsReady(true);
            startupStep(QStringLiteral("UIReady"));
            onControlReady();
            ExecuteJavaScript(ZiziruduPageTexts::LoaderHideScript());
            mStartupScriptsDone = true;
        }
    }
    return QString();
}

void ZiziruduDesktopControl::acceptBridgeCall(const QUrl& origin, const QString& kind, const QVariantList& parameters) {
    // Only our own generated page speaks to the host; a page the view navigated to gets no bridge.
    if (!isOwnPage(origin)) {
        return;
    }
    // Handlers may query the page synchronously, which stalls while the channel's slot is on the stack:
    // queue the call and handle it from the event loop, in arrival order.
    mIncoming.append({kind, parameters});
    if (!mDrainScheduled) {
        mDrainScheduled = true;
        QTimer::singleShot(0, this, [this] { drainBridgeCalls(); });
    }
}

void ZiziruduDesktopControl::drainBridgeCalls() {
    mDrainScheduled = false;
    QPointer<ZiziruduDesktopControl> self(this);
    while (self && !mIncoming.isEmpty()) {
        const BridgeCall call = mIncoming.takeFirst();
        JavaScriptRequest(call.kind, call.parameters);
    }
}

// ---- Page messages ----

void ZiziruduDesktopControl::HandleEvent(const QString& packet) {
    if (packet.isEmpty() || packet == QLatin1String("{}")) {
        return;
    }
    if (packet.compare(lastEvent, Qt::CaseInsensitive) == 0 && ticks() - lastEventTime < 20) {
        return;
    }
    lastEvent = packet;
    lastEventTime = ticks();

    const ZiziruduPacket parsed = ZiziruduPacket::Parse(packet);
    if (parsed.status == ZiziruduPacket::Status::NotJson) {
        debugMessage(MessageLevels::Invalid,
                     [&] { return QStringLiteral("eventContent is not a valid JSON string: ") + packet; });
        return;
    }
    if (parsed.status == ZiziruduPacket::Status::Invalid) {
        debugMessage(MessageLevels::Invalid, [&] { return QStringLiteral("Invalid JSON packet received: ") + packet; });
        return;
    }
    const QString& name = parsed.name;
    const ordered_json& content = parsed.content;

    auto is = [&name](const char* builtIn) { return name.compare(QLatin1String(builtIn), Qt::CaseInsensitive) == 0; };
    auto console = [&](MessageLevels level) {
        if (!content.is_null()) {
            debugMessage(level, [&] { return ZiziruduPacket::Compact(content); });
        }
    };
    if (is("consolelog")) {
        console(MessageLevels::Debug);
    } else if (is("consoleerror")) {
        console(MessageLevels::Error);
    } else if (is("consolewarn")) {
        console(MessageLevels::Warning);
    } else if (is("resize")) {
        onResized();
    } else if (is("exception")) {
        debugMessage(MessageLevels::Exception, [&] { return ZiziruduPacket::Compact(content); });
    } else if (is("bodyBlur")) {
        onFocusLost();
    } else if (is("bodyFocus")) {
        onFocusReceived();
    } else {
        onExecuteEvent(name, toQJson(content));
    }
}

// ---- A page whose renderer ended ----

void ZiziruduDesktopControl::pageProcessEnded(int status, int exitCode) {
    mPageLive = false;
    mKeysSent = mKeysTaken = 0;
    ++mPageRun;
    setIsReady(false);
    // Calls from the page that ended are not acted on.
    mIncoming.clear();
    const bool reopen = mReopenAllowed && !mPageUrl.isEmpty();
    mReopenAllowed = false;
    // When the engine cannot start renderers any more (its helper processes ended), it may end the page given up
    // again by itself: that is the same event, told once.
    const bool told = mGivenUp;
    mGivenUp = !reopen;
    debugMessage(MessageLevels::Error, [&] {
        return QStringLiteral("The page's renderer ended (status %1, exit code %2); ").arg(status).arg(exitCode) +
               (reopen ? QStringLiteral("opening the page again.")
                       : QStringLiteral("it ended before the page was ready, so the page is not opened again."));
    });
    if (told) {
        return;
    }
    // Told at once, so that nothing asked after the end (whether there are unsaved changes) goes by the page that
    // ended; the owner shows its messages later, never from inside the engine's notice.
    onPageStopped(reopen);
    if (reopen) {
        QTimer::singleShot(0, this, [this] { load(mPageUrl); });
    }
}

// ---- Appearance ----

void ZiziruduDesktopControl::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange) {
        page()->setBackgroundColor(palette().color(QPalette::Window));
    }
    QWebEngineView::changeEvent(event);
}

// ---- Focus ----

void ZiziruduDesktopControl::watchFocusProxy() {
    QWidget* proxy = focusProxy();
    if (proxy == mFocusProxy) {
        return;
    }
    if (mFocusProxy) {
        mFocusProxy->removeEventFilter(this);
    }
    mFocusProxy = proxy;
    if (proxy) {
        proxy->installEventFilter(this);
    }
}

bool ZiziruduDesktopControl::eventFilter(QObject* watched, QEvent* event) {
    if (watched == mFocusProxy) {
        switch (event->type()) {
        case QEvent::FocusIn:
            onFocusReceived();
            break;
        case QEvent::FocusOut:
            onFocusLost();
            break;
        case QEvent::Drop:
            if (auto* drop = static_cast<QDropEvent*>(event); drop->mimeData()) {
                noteDrop(drop->mimeData()->urls());
            }
            break;
        case QEvent::KeyPress:
            // On its way to the page, which counts it when it comes.
            ++mKeysSent;
            break;
        case QEvent::MouseButtonPress:
            forgetOldPresses();
            mRecentPresses.append({ticks(), static_cast<QMouseEvent*>(event)->position()});
            break;
        default:
            break;
        }
    }
    return QWebEngineView::eventFilter(watched, event);
}

#include "ZiziruduDesktopControl.moc"
