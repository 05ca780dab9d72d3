#pragma once

#include <QByteArrayList>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QImage>
#include <QJsonValue>
#include <QMap>
#include <QPointF>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <QWebEngineView>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

class QTemporaryDir;
class QWebChannel;
class QWebEngineNewWindowRequest;
class QWebEnginePage;
class ZiziruduBridgeObject;

// A web view that generates its own hosting page, loads it, completes a readiness handshake with it and then
// drives the script library in it. Subclasses supply the page's pieces and handle the page's messages.
//
// Each event is a protected virtual whose default emits the signal of the same name; a subclass that takes an
// event over overrides the virtual, so the owner never sees it.
class ZiziruduDesktopControl : public QWebEngineView {
    Q_OBJECT
    Q_PROPERTY(bool isReady READ isReady WRITE setIsReady)
    Q_PROPERTY(bool ShowLoaderOnEvents READ ShowLoaderOnEvents WRITE setShowLoaderOnEvents)

public:
    enum class MessageLevels : qint64 { Debug = 0, Warning = 1, Exception = 2, Error = 3, Invalid = 4 };
    Q_ENUM(MessageLevels)

    // Ticks of 1/60 s; only differences of two readings matter.
    using TickCounter = std::function<qint64()>;

    // The page's folder or file could not be made or written; the opening ends without a page.
    class PageFileError : public std::runtime_error {
    public:
        PageFileError(const QString& message, const QString& folder, const QString& reason)
            : std::runtime_error(message.toStdString()), mFolder(folder), mReason(reason) {}
        // The temporary location the page was to go into, and the system's reason why it could not.
        QString folder() const { return mFolder; }
        QString reason() const { return mReason; }

    private:
        QString mFolder;
        QString mReason;
    };

    explicit ZiziruduDesktopControl(QWidget* parent = nullptr);
    ~ZiziruduDesktopControl() override;

    // Builds, writes and loads the hosting page once; the control does this by itself as soon as the event
    // loop runs after construction, so an owner can name it and connect to it first. Throws PageFileError when
    // the page cannot be written; nothing of it is left behind then.
    void Open();
    // Builds and writes the hosting page without loading it; Open then only loads it. An owner of several controls
    // prepares every page before opening any, since a page that has started loading stalls while the
    // user-interface thread builds the next one.
    void PreparePage();
    bool IsOpened() const { return mOpened; }

    virtual void ExecuteJS(const QStringList& scripts);
    virtual void ExecuteJS(const QString& script, bool force = false);
    virtual void LoaderHide();
    virtual void LoaderShow();

    bool isReady() const { return misReady; }
    void setIsReady(bool value);
    bool ShowLoaderOnEvents() const { return mShowLoaderOnEvents; }
    void setShowLoaderOnEvents(bool value) { mShowLoaderOnEvents = value; }

    // Host text inside a quoted script literal: backslashes doubled, quotes escaped, line ends as \r, a NUL as \x00.
    static QString EscapeString(const QString& text);
    // 25 random letters from a-z and A-Z.
    static QString GenerateUUID();

    // A direct run: the script as it is, no result, errors not reported. Successive runs keep their order.
    virtual void ExecuteJavaScript(const QString& script);
    // How a wait on the page treats the user's input meanwhile. Queue holds it back and handles it once the wait is
    // over (a short query). SetAside drops the user's clicks and shortcuts to the waiting window, holds its keys until
    // no wait runs, and shows the busy cursor after a moment (a wait that may last, on a busy page or a large body),
    // so that nothing the user does starts another command in the middle of this one, and no letter typed meanwhile
    // is lost; the event loop goes on. Either way a close of the waiting window, its own or Quit's, is held and
    // answered once the command is over.
    enum class WaitInput { Queue, SetAside };
    // Why a wait ended: the answer came, the bound passed, the page's renderer ended (or there was no live page to
    // ask), or the application was asked to exit.
    enum class WaitEnd { Answered, TimedOut, PageEnded, Quitting };
    struct PageAnswer {
        WaitEnd end = WaitEnd::PageEnded;
        // The value of the script's last expression; nothing for null, undefined, a script error or no answer.
        std::optional<QVariant> value;
    };
    // The one way to wait on the page: asks it and waits for the answer, within the bound (negative: for good).
    PageAnswer AskPage(const QString& script, WaitInput input, int timeoutMs);
    // Waits until the page has taken every key handed to the view (within the bound, then counting starts again);
    // false when the wait ended otherwise (the renderer ended, the application is ending). Keys and scripts reach the
    // page on separate ways: a command sent as a script right after keys (Undo) waits for this first, as every
    // question does by itself.
    bool WaitForKeys(WaitInput input, int timeoutMs);
    // The same answer handed to the callback when it comes, without waiting; the callback does not run when the
    // control is gone.
    void AskPageLater(const QString& script, std::function<void(std::optional<QVariant>)> answer);
    // Runs work on a thread of its own and waits for it with the window's input set aside. Work on texts of
    // megabytes (splitting, escaping, encoding) takes longer than a user should wait for a key, and needs nothing of
    // the user-interface thread. A failure of the work is raised here.
    static void WaitOffThread(QWidget* window, const std::function<void()>& work);
    // How a command of the window that waits on the page now takes the user's input; nothing when none waits. What
    // comes other than as input (the session ending) cannot be held as input is, and must not act in the middle of
    // that command.
    static std::optional<WaitInput> CommandWait(const QWidget* window);

    // A synchronous run: the value of the script's last expression, or nothing when the page gives no usable
    // answer (no page, null, undefined, a script error, or no answer within the bound). The user's input is queued.
    virtual std::optional<QVariant> ExecuteJavaScriptSync(const QString& script);
    // A synchronous answer as text: texts as they are, Booleans as "true"/"false", numbers in the C locale.
    std::optional<QString> ExecuteJavaScriptSyncText(const QString& script);
    // An answer read as text the same way.
    static QString TextOf(const QVariant& value);

    void setSyncTimeout(int milliseconds) { mSyncTimeoutMs = milliseconds; }
    int syncTimeout() const { return mSyncTimeoutMs; }
    void setTickCounter(TickCounter counter);

    // The generated page file, once the control has opened. Its folder is removed with the control.
    QString PageFilePath() const { return mPageFile; }
    // A document is loaded and its renderer runs: only then can a synchronous query get an answer.
    bool HasLivePage() const { return mPageLive; }
    // Counts the renderers of the control's page that ended: work that spans several answers of the page (a body in
    // pieces) tells by it that the page it began with is gone.
    quint64 PageRun() const { return mPageRun; }

signals:
    void ControlReady();
    void DebugMessage(ZiziruduDesktopControl::MessageLevels level, const QString& message);
    void ExecuteEvent(const QString& name, const QJsonValue& content);
    void FileDropped(const QString& url);
    void FocusLost();
    void FocusReceived();
    void Opening();
    // The page's renderer ended (it crashed or was killed); the control is no longer ready. When reopening is
    // true the page is loaded again from the host's state, else it ended again before it was ready and the
    // control gives it up: further ends of its renderer (the engine may try it by itself) are not reported again.
    // Sent from inside the engine's notice of the end: a receiver that waits for the user does so later.
    void PageStopped(bool reopening);
    void Resized();
    void UIReady();

protected:
    // Events with a result: the page's pieces.
    virtual QString SetupHeader() { return QString(); }
    virtual QString SetupHTML() { return QString(); }
    // The same pieces as they go into the page file: UTF-8 parts, joined with nothing between them; by default the
    // text of SetupHeader and SetupHTML. A subclass whose pieces embed script libraries of megabytes hands those
    // over as they are, so that they are never turned into text and back on their way to the file.
    virtual QByteArrayList SetupHeaderParts() { return {SetupHeader().toUtf8()}; }
    virtual QByteArrayList SetupHTMLParts() { return {SetupHTML().toUtf8()}; }
    virtual QString SetupJavascriptFramework() { return QString(); }

    virtual void onControlReady() { emit ControlReady(); }
    virtual void onDebugMessage(MessageLevels level, const QString& message) { emit DebugMessage(level, message); }
    // Whether anything handles DebugMessage; trace texts are not even built when nothing does.
    virtual bool handlesDebugMessage() const;
    virtual void onExecuteEvent(const QString& name, const QJsonValue& content) { emit ExecuteEvent(name, content); }
    virtual void onFileDropped(const QString& url) { emit FileDropped(url); }
    virtual void onFocusLost() { emit FocusLost(); }
    virtual void onFocusReceived() { emit FocusReceived(); }
    virtual void onOpening() { emit Opening(); }
    virtual void onPageStopped(bool reopening) { emit PageStopped(reopening); }
    virtual void onResized() { emit Resized(); }
    virtual void onUIReady() { emit UIReady(); }

    // A subclass whose page carries its own scripts alone gives it a content policy: the policy element goes into
    // its header ahead of its scripts, and each of its script elements opens with the tag given here. Everything
    // else in the page (inline handlers, javascript: addresses, injected script elements, eval) does not run;
    // the host's own scripts still do. The nonce is new with every control, so every page gets its own.
    QString ContentPolicyElement() const;
    QString ScriptElementOpen() const;
    // Whether the ready page stays the view's page: a navigation of the view away from it, which would take the
    // editor and what it holds away, is cancelled. Links the user opens still reach the browser, and dropped
    // files are still reported.
    virtual bool StaysOnItsPage() const { return false; }

    // A script that runs in the main frame of every document the control's page loads, as the document starts and
    // before any of its own scripts.
    void AddDocumentStartScript(const QString& name, const QString& source);

    // The web view's events that the control takes over.
    virtual bool CancelLoad(const QString& url);
    virtual void DocumentComplete();
    virtual QString JavaScriptRequest(const QString& kind, const QVariantList& parameters);
    // A new window that the user asked for in the control's own page, with its address: it is handed to the
    // navigation policy as the one navigation that the request brings.
    virtual void NewWindow(const QUrl& url);

    bool eventFilter(QObject* watched, QEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // The page's background follows the panel colour, light or dark.
    void changeEvent(QEvent* event) override;
    // Remembers the local files of a drop, so the navigation to one of them is taken for that drop. Every drop on
    // the view passes here; a subclass that keeps more of a drop extends it.
    virtual void noteDrop(const QList<QUrl>& urls);

    // Page markup that loads a style sheet or a script file by its file URL; the empty text for no file, a
    // missing file or a folder. The page loads such files only when the subclass allows its page local file
    // access (QWebEngineSettings::LocalContentCanAccessFileUrls), which the control switches off.
    static QString AddCSSFile(const QFileInfo& file);
    static QString AddJSFile(const QFileInfo& file);
    // A caption as page markup: "<fa...>" tags become icon-font elements, "<icon>" the picture (when there is
    // one) at the given size, other tags stay and the text around them is entity-encoded. A caption without
    // tags comes back unchanged. Nothing when the picture cannot be encoded as PNG.
    static std::optional<QString> ParseForIcon(const QString& caption, const QImage& picture, qint64 width,
                                               qint64 height);

private:
    friend class ZiziruduDesktopPage;
    friend class ZiziruduBridgeObject;
    friend struct ZiziruduDesktopControlMarkupAccess;

    // A text of a first line, "name: value" header lines, an empty line and a content block: the headers by
    // name, and the content block up to its own first empty line. The second text of ParseContent is unused.
    static QMap<QString, QString> ParseHeaders(const QString& text);
    static QString ParseContent(const QString& text, const QString& unused);

    struct WaitWake;
    // The nested event loop of every wait: runs until done() holds (checked whenever wake is called), the bound
    // passes, the renderer of the control's page ends (with a control), or the application is asked to exit.
    static WaitEnd wait(QWidget* window, ZiziruduDesktopControl* control, WaitInput input, int timeoutMs,
                        const std::function<bool()>& done, WaitWake& wake);
    void askPageLater(const QString& script, std::function<void(std::optional<QVariant>)> answer,
                      QDeadlineTimer keysBound);
    // The question and its wait alone.
    PageAnswer askPage(const QString& script, WaitInput input, int timeoutMs);

    // The control's page, which asks the navigation policy before every navigation, new window and dialog.
    static QWebEnginePage* createPage(ZiziruduDesktopControl* control);
    // One step of the start-up trace, when it is switched on.
    void startupStep(const QString& step) const;
    void trace(const QString& message);
    [[noreturn]] void failOpening(const QString& message, const QString& folder, const QString& reason);
    void debugMessage(MessageLevels level, const std::function<QString()>& message);
    void HandleEvent(const QString& packet);
    void RunBuffer();
    // The address is the control's own page, whatever its query and fragment.
    bool isOwnPage(const QUrl& address) const;
    void acceptBridgeCall(const QUrl& origin, const QString& kind, const QVariantList& parameters);
    void drainBridgeCalls();
    void watchFocusProxy();
    bool takeDroppedUrl(const QString& url);
    bool isDroppedUrl(const QUrl& url) const;
    qint64 ticks() const;
    // Sub-frames never raise FileDropped, never reach the browser and never load a file.
    bool CancelFrameLoad(const QString& url);
    void newWindowRequested(QWebEngineNewWindowRequest& request);
    void forgetOldPresses();
    bool acceptsDialogFrom(const QUrl& securityOrigin);
    void pageProcessEnded(int status, int exitCode);

    QStringList Buffer;
    bool misReady = false;
    bool mNewWindow = false;
    QString lastEvent;
    qint64 lastEventTime = 0;
    bool mShowLoaderOnEvents = false;

    bool mOpened = false;
    std::unique_ptr<QTemporaryDir> mFolder;
    bool mPrepared = false;
    // A document of the control's own page has finished loading; before that, scripts have no page to run in.
    bool mDocumentLoaded = false;
    // The ready step is over: the start-up trace keeps no more of the scripts sent to the page.
    bool mStartupScriptsDone = false;
    QString mPageFile;
    QUrl mPageUrl;
    const QString mScriptNonce;
    int mSyncTimeoutMs = 5000;
    TickCounter mTickCounter;
    QWebChannel* mChannel = nullptr;
    ZiziruduBridgeObject* mBridge = nullptr;
    QPointer<QWidget> mFocusProxy;
    QList<QUrl> mDroppedUrls;
    // The user's clicks in the view that the page may still act on, oldest first.
    struct Press {
        qint64 tick;
        QPointF at;
    };
    QList<Press> mRecentPresses;
    struct BridgeCall {
        QString kind;
        QVariantList parameters;
    };
    QList<BridgeCall> mIncoming;
    bool mDrainScheduled = false;
    bool mPageLive = false;
    quint64 mPageRun = 0;
    // The key presses handed to the view for its document, and as many of them as the document last said it took.
    quint64 mKeysSent = 0;
    quint64 mKeysTaken = 0;
    // A page that ends before it was ready is not opened again, so a page that cannot live does not loop.
    bool mReopenAllowed = true;
    // The page ended before it was ready and was given up; reported once.
    bool mGivenUp = false;
};
