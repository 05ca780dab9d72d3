#include "ZiziruduDesktopControl.h"

#include "ZiziruduPacket.h"
#include "ZiziruduPageTexts.h"
#include "ZiziruduStartupTrace.h"
#include "ZiziruduUrlOpener.h"

#include <QDropEvent>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaMethod>
#include <QMimeData>
#include <QMouseEvent>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QWebChannel>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>

#include <nlohmann/json.hpp>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <cerrno>
#include <climits>
#include <memory>
#include <utility>
#include <vector>

#include <sys/uio.h>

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

constexpr int PageFileWaitLimitMs = 2000;
// How long the engine lets a page act on the user's click or key press (its "transient activation"): 5 s.
constexpr qint64 UserActionTicks = 5 * 60;

// Where the mark first occurs in the parts taken as one text (it may run on from one part into the next).
std::optional<qsizetype> findAcross(const std::vector<QByteArrayView>& parts, QByteArrayView mark) {
    qsizetype start = 0;
    for (size_t i = 0; i < parts.size(); ++i) {
        const QByteArrayView part = parts[i];
        if (const qsizetype at = part.indexOf(mark); at >= 0) {
            return start + at;
        }
        // A mark that begins near the part's end and goes on into the following parts.
        for (qsizetype from = std::max<qsizetype>(0, part.size() - mark.size() + 1); from < part.size(); ++from) {
            qsizetype matched = 0;
            size_t index = i;
            qsizetype offset = from;
            while (matched < mark.size() && index < parts.size()) {
                if (offset == parts[index].size()) {
                    ++index;
                    offset = 0;
                    continue;
                }
                if (parts[index][offset] != mark[matched]) {
                    break;
                }
                ++matched;
                ++offset;
            }
            if (matched == mark.size()) {
                return start + from;
            }
        }
        start += part.size();
    }
    return std::nullopt;
}

// Appends the bytes from..to (to -1: the end) of the parts taken as one text, as views of the parts.
void appendRange(std::vector<QByteArrayView>& pieces, const std::vector<QByteArrayView>& parts, qsizetype from,
                 qsizetype to) {
    qsizetype start = 0;
    for (const QByteArrayView part : parts) {
        const qsizetype end = start + part.size();
        const qsizetype first = std::max(from, start);
        const qsizetype last = to < 0 ? end : std::min(to, end);
        if (first < last) {
            pieces.push_back(part.sliced(first - start, last - first));
        }
        start = end;
    }
}

// Writes the pieces to the file in one gathering write (repeated only for what the system did not take at once);
// 0, or the system's error number.
int writeGathered(int handle, const std::vector<QByteArrayView>& pieces) {
    std::vector<iovec> buffers;
    for (const QByteArrayView piece : pieces) {
        if (!piece.isEmpty()) {
            buffers.push_back({const_cast<char*>(piece.data()), size_t(piece.size())});
        }
    }
    size_t next = 0;
    while (next < buffers.size()) {
        const ssize_t written =
            ::writev(handle, buffers.data() + next, int(std::min<size_t>(buffers.size() - next, IOV_MAX)));
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        size_t left = size_t(written);
        while (next < buffers.size() && left >= buffers[next].iov_len) {
            left -= buffers[next].iov_len;
            ++next;
        }
        if (left > 0) {
            buffers[next].iov_base = static_cast<char*>(buffers[next].iov_base) + left;
            buffers[next].iov_len -= left;
        }
    }
    return 0;
}

// One step of the start-up trace, when it is switched on.
void startupStep(const QObject* control, const QString& step) {
    if (ZiziruduStartupTrace::Enabled()) {
        ZiziruduStartupTrace::Step(control->objectName(), step);
    }
}

} // namespace

namespace {

// 128 random bits from the system's generator, as a policy nonce.
QString newNonce() {
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(words), sizeof(words)).toBase64());
}

} // namespace

ZiziruduDesktopControl::ZiziruduDesktopControl(QWidget* parent) : QWebEngineView(parent), mScriptNonce(newNonce()) {
    auto* desktopPage = new ZiziruduDesktopPage(this);
    setPage(desktopPage);
    // Until the page paints, the view shows the panel it stands on rather than black or white.
    desktopPage->setBackgroundColor(palette().color(QPalette::Window));

    mBridge = new ZiziruduBridgeObject(this);
    mChannel = new QWebChannel(this);
    mChannel->registerObject(QString::fromLatin1(ZiziruduPageTexts::BridgeObjectName), mBridge);
    desktopPage->setWebChannel(mChannel);

    AddDocumentStartScript(QStringLiteral("executeInPelm"), ZiziruduPageTexts::HostCallbackShim());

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
        }
    });
    connect(desktopPage, &QWebEnginePage::renderProcessTerminated, this,
            [this](QWebEnginePage::RenderProcessTerminationStatus status, int exitCode) {
                pageProcessEnded(int(status), exitCode);
            });
    connect(this, &QWebEngineView::loadFinished, this, [this](bool) {
        startupStep(this, QStringLiteral("load finished"));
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

QString ZiziruduDesktopControl::ContentPolicyElement() const {
    return ZiziruduPageTexts::ContentPolicyElement(mScriptNonce);
}

QString ZiziruduDesktopControl::ScriptElementOpen() const {
    return ZiziruduPageTexts::ScriptElementOpen(mScriptNonce);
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

// ---- Page generation and loading ----

QString ZiziruduDesktopControl::GenerateUUID() {
    static const QString alphabet = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
    QString result;
    result.reserve(25);
    for (int i = 0; i < 25; ++i) {
        result += alphabet.at(QRandomGenerator::global()->bounded(alphabet.size()));
    }
    return result;
}

void ZiziruduDesktopControl::PreparePage() {
    if (mPrepared) {
        return;
    }
    mPrepared = true;

    QString path;
    {
        // The pieces can be megabytes (a whole script library): they go to the file as the subclass hands them
        // over, in the template's order, gathered into one write, and are let go once written.
        const QByteArray templ = ZiziruduPageTexts::PageTemplate().toUtf8();
        const QByteArrayList headerParts = SetupHeaderParts();
        const QByteArrayList bodyParts = SetupHTMLParts();
        const QByteArrayList fixedHeader = {
            ZiziruduPageTexts::BridgeScript().toUtf8(), ZiziruduPageTexts::ConsoleHooks().toUtf8(),
            ZiziruduPageTexts::ResizeHook().toUtf8(), ZiziruduPageTexts::LoaderStyle().toUtf8()};
        const QByteArray containerOpen = ZiziruduPageTexts::ContainerOpen(objectName()).toUtf8();
        const QByteArray overlay = ZiziruduPageTexts::LoaderOverlay().toUtf8();
        const QByteArrayView headMark(ZiziruduPageTexts::HeadPlaceholder);
        const QByteArrayView contentMark(ZiziruduPageTexts::ContentPlaceholder);
        const qsizetype headAt = templ.indexOf(headMark);
        const QByteArrayView beforeHead = QByteArrayView(templ).first(headAt);
        const QByteArrayView afterHead = QByteArrayView(templ).sliced(headAt + headMark.size());

        std::vector<QByteArrayView> content{containerOpen};
        content.insert(content.end(), bodyParts.begin(), bodyParts.end());
        content.insert(content.end(), {QByteArrayView(ZiziruduPageTexts::ContainerClose), overlay});
        std::vector<QByteArrayView> header(headerParts.begin(), headerParts.end());
        header.insert(header.end(), fixedHeader.begin(), fixedHeader.end());
        std::vector<QByteArrayView> pieces{beforeHead};
        // The content replaces the first "#CONTENT#" once the header is in: the header's own, when it has one.
        if (const std::optional<qsizetype> at = findAcross(header, contentMark)) {
            appendRange(pieces, header, 0, *at);
            pieces.insert(pieces.end(), content.begin(), content.end());
            appendRange(pieces, header, *at + contentMark.size(), -1);
            pieces.push_back(afterHead);
        } else {
            const qsizetype contentAt = afterHead.indexOf(contentMark);
            pieces.insert(pieces.end(), header.begin(), header.end());
            pieces.push_back(afterHead.first(contentAt));
            pieces.insert(pieces.end(), content.begin(), content.end());
            pieces.push_back(afterHead.sliced(contentAt + contentMark.size()));
        }
        startupStep(this, QStringLiteral("page text built"));

        trace(QStringLiteral("Setting up temporary file"));
        // A new private (0700) folder of our own, removed with the control; a failure removes it at once, with
        // whatever part of the page got written.
        const QString location = QDir::tempPath();
        if (location.isEmpty()) {
            // The temporary location named does not exist; the file system's root is no place for the page.
            trace(QStringLiteral("Temporary file is Nil."));
            const QString variable = qEnvironmentVariable("TMPDIR");
            const QString named = QDir::cleanPath(variable.isEmpty() ? QStringLiteral("/tmp") : variable);
            failOpening(QStringLiteral("Could not create a temporary folder: there is no folder at ") + named, named,
                        qt_error_string(ENOENT));
        }
        auto folder = std::make_unique<QTemporaryDir>(location + QStringLiteral("/lumivra-XXXXXX"));
        if (!folder->isValid()) {
            trace(QStringLiteral("Temporary file is Nil."));
            failOpening(QStringLiteral("Could not create a temporary folder: ") + folder->errorString(), location,
                        folder->errorString());
        }
        path = folder->filePath(QStringLiteral("zizirududesktopcontrol") + GenerateUUID() + QStringLiteral(".html"));
        trace(QStringLiteral("Loading from: ") + QDir::toNativeSeparators(path));

        if (QFileInfo::exists(path)) {
            // Never load a file that someone else put there.
            trace(QStringLiteral("Temporary file already exists."));
            return;
        }
        trace(QStringLiteral("Creating temporary file."));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            const int systemError = errno;
            failOpening(
                QStringLiteral("Could not write the page file (error %1): %2").arg(systemError).arg(file.errorString()),
                location, qt_error_string(systemError));
        }
        if (const int failure = writeGathered(file.handle(), pieces)) {
            failOpening(QStringLiteral("Could not write the page file (error %1): %2")
                            .arg(failure)
                            .arg(qt_error_string(failure)),
                        location, qt_error_string(failure));
        }
        file.close();
        mFolder = std::move(folder);
    }
#ifdef __GLIBC__
    // The page's megabytes went back to the heap, where the C library would keep them for the process's life.
    malloc_trim(0);
#endif
    startupStep(this, QStringLiteral("file written ") + path);

    trace(QStringLiteral("Waiting for temporary file."));
    QElapsedTimer waited;
    waited.start();
    while (!QFileInfo::exists(path)) {
        if (waited.elapsed() > PageFileWaitLimitMs) {
            debugMessage(MessageLevels::Error, [&] { return QStringLiteral("The page file did not appear: ") + path; });
            return;
        }
        QThread::msleep(10);
    }

    mPageFile = path;
}

void ZiziruduDesktopControl::Open() {
    if (mOpened) {
        return;
    }
    mOpened = true;
    PreparePage();
    if (mPageFile.isEmpty()) {
        // The page could not be written; that was reported, and there is nothing to load.
        return;
    }
    mPageUrl = QUrl::fromLocalFile(mPageFile);
    trace(QStringLiteral("Loading content."));
    load(mPageUrl);
    startupStep(this, QStringLiteral("load started"));
    trace(QStringLiteral("Raising Open."));
    onOpening();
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

std::optional<QVariant> ZiziruduDesktopControl::ExecuteJavaScriptSync(const QString& script) {
    if (!mPageLive) {
        // Nothing could answer: a page not loaded yet, or one whose renderer has ended.
        trace(QStringLiteral("No page to answer the query."));
        return std::nullopt;
    }
    // The answer may come after the wait gave up, so its state outlives this call.
    struct Answer {
        bool arrived = false;
        QVariant value;
        QEventLoop loop;
    };
    auto answer = std::make_shared<Answer>();
    // A renderer that ends answers nothing more: stop waiting then.
    QObject::connect(page(), &QWebEnginePage::renderProcessTerminated, &answer->loop, &QEventLoop::quit);
    std::weak_ptr<Answer> weak = answer;
    page()->runJavaScript(script, [weak](const QVariant& value) {
        if (auto state = weak.lock()) {
            state->arrived = true;
            state->value = value;
            state->loop.quit();
        }
    });
    if (!answer->arrived) {
        QElapsedTimer blocked;
        blocked.start();
        QTimer timeout;
        timeout.setTimerType(Qt::PreciseTimer);
        timeout.setSingleShot(true);
        QObject::connect(&timeout, &QTimer::timeout, &answer->loop, &QEventLoop::quit);
        timeout.start(mSyncTimeoutMs);
        answer->loop.exec(QEventLoop::ExcludeUserInputEvents);
        if (ZiziruduStartupTrace::Enabled()) {
            ZiziruduStartupTrace::AddBlocked(double(blocked.nsecsElapsed()) / 1e6);
            startupStep(this,
                        QStringLiteral("synchronous query waited %1 ms").arg(double(blocked.nsecsElapsed()) / 1e6));
        }
    }
    if (!answer->arrived || !answer->value.isValid()) {
        return std::nullopt;
    }
    return answer->value;
}

std::optional<QString> ZiziruduDesktopControl::ExecuteJavaScriptSyncText(const QString& script) {
    const std::optional<QVariant> value = ExecuteJavaScriptSync(script);
    if (!value) {
        return std::nullopt;
    }
    switch (value->typeId()) {
    case QMetaType::Bool:
        return value->toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::Double: {
        const double number = value->toDouble();
        return QString::number(number, 'g', 17);
    }
    default:
        return value->toString();
    }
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
            startupStep(this, QStringLiteral("ready received"));
            auto wrap = [](const QString& script) {
                QString wrapped = ZiziruduPageTexts::ErrorWrapper();
                wrapped.replace(wrapped.indexOf(QLatin1String(ZiziruduPageTexts::ScriptPlaceholder)),
                                int(qstrlen(ZiziruduPageTexts::ScriptPlaceholder)), script);
                return wrapped;
            };
            const QString hooks = wrap(ZiziruduPageTexts::BodyFocusHooks());
            const QString framework = wrap(SetupJavascriptFramework());
            ExecuteJavaScript(hooks + framework);
            startupStep(this, QStringLiteral("framework script sent"));
            RunBuffer();
            ExecuteJavaScript(ZiziruduPageTexts::UIProbe());
        }
    } else if (kind.compare(QLatin1String("ui"), Qt::CaseInsensitive) == 0) {
        if (!misReady) {
            startupStep(this, QStringLiteral("ui received"));
            // Scripts queued after the "ready" answer, or before a "ui" that came without one, still reach the
            // page once and in order, ahead of anything the ready handlers send.
            RunBuffer();
            setIsReady(true);
            startupStep(this, QStringLiteral("UIReady"));
            onControlReady();
            ExecuteJavaScript(ZiziruduPageTexts::LoaderHideScript());
            mStartupScriptsDone = true;
        }
    }
    return QString();
}

bool ZiziruduDesktopControl::isOwnPage(const QUrl& address) const {
    // The page's own script may give its address another query or fragment (history.pushState) while it stays.
    return !mPageUrl.isEmpty() && address.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment) == mPageUrl;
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

// ---- Navigation policy ----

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

// ---- A page whose renderer ended ----

void ZiziruduDesktopControl::pageProcessEnded(int status, int exitCode) {
    mPageLive = false;
    setIsReady(false);
    // Calls from the page that ended are not acted on.
    mIncoming.clear();
    const bool reopen = mReopenAllowed && !mPageUrl.isEmpty();
    mReopenAllowed = false;
    debugMessage(MessageLevels::Error, [&] {
        return QStringLiteral("The page's renderer ended (status %1, exit code %2); ").arg(status).arg(exitCode) +
               (reopen ? QStringLiteral("opening the page again.")
                       : QStringLiteral("it ended before the page was ready, so the page is not opened again."));
    });
    // Not from inside the engine's notice: the owner may show a message and wait for the user.
    QTimer::singleShot(0, this, [this, reopen] {
        if (reopen) {
            load(mPageUrl);
        }
        onPageStopped(reopen);
    });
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
