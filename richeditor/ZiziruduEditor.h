#pragma once

#include "ZiziruduDesktopControl.h"
#include "ZiziruduEditorOptionsHost.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

class QTimer;
class ZiziruduEditorAlert;
class ZiziruduEditorBodyRead;
class ZiziruduEditorFonts;
class ZiziruduEditorHistory;
class ZiziruduEditorSelection;
class ZiziruduEditorState;
class ZiziruduEditorStyles;
class ZiziruduEditorTemplates;
class ZiziruduEditorToolbar;
class ZiziruduEditorToolbarButton;
class ZiziruduEditorToolbarMenu;

// The visual editor control for page bodies, hosting the SunEditor script library (with CodeMirror for its code
// view and Font Awesome for custom toolbar icons) in its generated page.
//
// It creates and owns its companions and option models and links them to itself; the models ask it through the
// update operations to re-send what changed. Settings are kept on the host and mirrored to the page; the content
// lives in the page once it is ready, and the host keeps the last content set or read, which a page whose renderer
// ended is opened again with. The page's messages become the signals below; the base's ControlReady, DebugMessage,
// FileDropped, Resized and UIReady stay inside the editor, and the owner hears of readiness through Ready.
//
// The control's object name becomes the page's element ids, so it must be a plain identifier; the constructor
// names the control "ZiziruduEditor" and an owner may rename it before the page opens.
class ZiziruduEditor : public ZiziruduDesktopControl, public ZiziruduEditorOptionsHost {
    Q_OBJECT

public:
    enum class Languages : qint64 {
        English = 0,
        CentralKurdish = 1,
        Danish = 2,
        German = 3,
        Spanish = 4,
        French = 5,
        Hebrew = 6,
        Italian = 7,
        Japanese = 8,
        Korean = 9,
        Latvian = 10,
        Dutch = 11,
        Polish = 12,
        PortugueseBrazil = 13,
        Romanian = 14,
        Russian = 15,
        Swedish = 16,
        Ukrainian = 17,
        ChineseSimplified = 18,
    };
    Q_ENUM(Languages)
    enum class Views : qint64 { Code = 0, Visual = 1 };
    Q_ENUM(Views)
    enum class HorizontalRuleStyles : qint64 { Solid = 0, Dotted = 1, Dashed = 2 };
    Q_ENUM(HorizontalRuleStyles)

    // A floating-point count of microseconds; only differences of two readings matter.
    using MicrosecondClock = std::function<double()>;

    explicit ZiziruduEditor(QWidget* parent = nullptr);
    ~ZiziruduEditor() override;

    // ---- Companions and option models: made by the constructor, the same objects for the editor's life ----
    ZiziruduEditorAlert* Alert() const { return mAlert.get(); }
    ZiziruduEditorFonts* Fonts() const { return mFonts.get(); }
    ZiziruduEditorHistory* History() const { return mHistory.get(); }
    ZiziruduEditorSelection* Selection() const { return mSelection.get(); }
    ZiziruduEditorState* State() const { return mState.get(); }
    ZiziruduEditorStyles* Styles() const { return mStyles.get(); }
    ZiziruduEditorTemplates* Templates() const { return mTemplates.get(); }
    ZiziruduEditorToolbar* Toolbar() const { return mToolbar.get(); }

    // ---- Content ----

    // The body has one road from the page and one to it, both in pieces when it is large (IsLargeText). The host
    // keeps the last body it set or read, and reads the body by itself once the page has been quiet for a moment
    // after a change: a page whose renderer ends is opened again with that body.

    // Before the page is ready the cached content; afterwards the page's, or "" when the page gives no answer.
    QString HTML();
    // The page's content once it is ready, nothing when the ready page gives no answer; the cached content before.
    // The user's input waits meanwhile.
    std::optional<QString> HTMLFromPage();
    // The same, waiting for the page without holding the user's input back: it is set aside, with the busy cursor.
    std::optional<QString> ReadHTML();
    // Before the page set-up the content it starts with; afterwards sent to the page (queued until it is ready). A
    // large body for a ready page is prepared off the user-interface thread and sent in pieces, with the loading
    // overlay shown while the page takes it in.
    void setHTML(const QString& html);

    // Notes in the ready page the body that the content just set there left (or that was just read), alone or beside
    // the first body noted before it, which then counts as unchanged too. keptByTheHost: the page made it of the body
    // the host keeps (see KeptBodyNoted).
    void NoteReplacement(bool besideEarlier = false, bool keptByTheHost = true);
    // The body the host keeps, without asking the page: the last one set or read, which a page opened again after
    // its renderer ended starts with.
    const QString& KeptHTML() const { return mHTML; }
    // Whether the body the host keeps is the one the page made its last noted body of: none was set since, and no
    // read brought another text. A page opened again after its renderer ended starts with that noted body.
    bool KeptBodyNoted() const { return mKeptBodyNoted; }
    // Whether the body is still the one last noted; the answer comes later, nothing when the page gives none.
    void AskReplacementKept(std::function<void(std::optional<bool>)> answer);
    // The same, answered within the bound; nothing when the page gives no answer or is not ready.
    std::optional<bool> ReplacementKept(int timeoutMs);
    // Whether a text of this length is large: a body that travels in pieces, and work on a page text that runs off
    // the user-interface thread. Above the length of the pieces (a quarter of a million characters), which tests
    // make short.
    bool IsLargeText(qsizetype characters) const { return characters > mPieceLength; }
    // The longest body the editor takes in, in characters: room for the 10 MB pages it is measured with. Measured
    // here, a body of 5 MB took 1.5 minutes to take in and one of 10 MB over 4 minutes (the time grows faster than
    // the length), with the page process at over 2 GB; a body much larger runs the page process out of script memory
    // and the editor is lost until the program starts again.
    static constexpr qsizetype BodyLimit = 12'000'000;
    void setPieceLength(qsizetype characters) { mPieceLength = std::max<qsizetype>(characters, 2); }

    // While the code view is shown, its text goes into the editing area as leaving the code view takes it (through
    // the clean-up), and the code view stays open: what is read or compared next is what the code view shows.
    void TakeCodeView();

    // Queued: the one way outside HTML enters at the caret (the page's paste and drop, the host's paste, the
    // owner's own): it goes through the clean-up and then the page's paste conversion, and nothing is sent when only
    // white space is left of text that was not empty.
    virtual void Insert(const QString& html);
    // Queued: adds the HTML after the content; nothing for empty text.
    virtual void Append(const QString& html);
    // The builders make a fragment from caller text, escaped for HTML, and insert it as it is.
    virtual void InsertAudio(const QString& address);
    virtual void InsertHorizontalRule(HorizontalRuleStyles style);
    // The picture re-encoded as PNG in a data address, the file name as alternative text; nothing for a missing
    // file or one that is no picture.
    virtual void InsertImage(const QFileInfo& file);
    // Width and height are left out when not above 0, the alternative text when empty; nothing for no address.
    virtual void InsertImage(const QString& address, const QString& alternativeText, qint64 width, qint64 height);
    virtual void InsertLink(const QString& address, const QString& text, bool newWindow, const QString& rel);
    // A header row (when asked for) above the given number of body rows; every cell an empty line.
    virtual void InsertTable(qint64 rows, qint64 columns, bool headerRow);
    // A YouTube or Vimeo address becomes the service's player frame, anything else a video element.
    virtual void InsertVideo(const QString& address);

    // ---- Settings: stored on the host, read back without asking the page ----

    QString CustomCSS() const { return mAdditionalCSS; }
    void setCustomCSS(const QString& css);
    // Editing inside the page (toolbar and editing area); the widget itself stays as it is. Hides
    // QWidget::setEnabled, which remains reachable as such.
    bool Enabled() const { return mEnabled; }
    void setEnabled(bool enabled);
    Languages Locale() const { return mLocale; }
    void setLocale(Languages language);
    using QWidget::setLocale;
    qint64 Padding() const { return mPadding; }
    void setPadding(qint64 pixels);
    bool ReadOnly() const { return mReadOnly; }
    void setReadOnly(bool readOnly);
    bool RTL() const { return mRTL; }
    void setRTL(bool rtl);
    bool SpellCheck() const { return mSpellCheck; }
    void setSpellCheck(bool spellCheck);
    QString SpellCheckLanguage() const { return mSpellCheckLanguage; }
    void setSpellCheckLanguage(const QString& language);

    // ---- View and zoom: they live in the page ----

    // The view the page last reported (ViewChanged); visual while the page is not ready.
    Views View();
    // Asks the page for the view unless it shows it already; the page reports the toggle (ViewChanged).
    void setView(Views view);
    void ZoomReset();
    // A percentage; factors below 0.1 become 0.1.
    void ZoomText(qint64 percent);
    void ZoomTextIn();
    void ZoomTextOut();

    // Gives the control the keyboard focus and puts it into the editing area.
    virtual void SetFocus();

    // The content with every style rule that applies written inline; the editing area is left as it is.
    virtual QString HTMLInline();
    // The content style sheet of the library's classes.
    virtual QString Stylesheet();
    // A standalone page of the content, its fonts and styles.
    virtual QString ToPage(const QString& title, bool includeStylesheet, const QString& extraCSS);

    // ---- For the option models: each re-sends one option to the page ----

    // Regenerates the custom plug-ins and sends "plugins" and "buttonList" at once, ready or not. A custom entry
    // that cannot generate its script (or entry) raises its failure here, and then nothing is sent.
    void updateToolbar() override;
    // These go by the queued channel, so they take effect once the page is ready.
    void updateFonts() override;
    virtual void updateFontSizes();
    void updateLineHeights() override;
    void updateParagraphStyles() override;
    void updateTextStyles() override;
    void updateTemplates() override;

    // The clock that the save-button report is measured with; tests replace it.
    void setMicrosecondClock(MicrosecondClock clock);
    double Microseconds() const;

signals:
    void Changed();
    void CustomButtonPressed(const std::shared_ptr<ZiziruduEditorToolbarButton>& button);
    void CustomMenuSelected(const std::shared_ptr<ZiziruduEditorToolbarMenu>& menu, const QString& entry);
    void Ready();
    void SaveButtonPressed();
    void SelectionChanged();
    void ViewChanged();

protected:
    // The page's pieces and its readiness. The page file takes the pieces as parts, the libraries in them as they
    // are; the texts are those parts, so a subclass that gives its page other pieces does so through the parts and
    // writes its page by the same road as the editor.
    QString SetupHeader() final;
    QString SetupHTML() final;
    QByteArrayList SetupHeaderParts() override;
    QByteArrayList SetupHTMLParts() override;
    QString SetupJavascriptFramework() override;
    void onUIReady() override;
    // The page holds the only live copy of what is being edited: it never gives way to another document.
    bool StaysOnItsPage() const override { return true; }

    // Taken over: the owner never hears of them.
    void onControlReady() override {}
    void onDebugMessage(MessageLevels, const QString&) override {}
    bool handlesDebugMessage() const override { return false; }
    void onFileDropped(const QString&) override {}
    void onResized() override {}

    void onExecuteEvent(const QString& name, const QJsonValue& content) override;
    void onFocusReceived() override;

    // The plug-in names of the toolbar's custom buttons and menus in toolbar order, after running each one's
    // definition script directly. Every script is generated before any runs, so a failure runs none.
    QStringList loadCustomButtons();
    // The script line that adds the font list's web-font tags to the page head; "" when the list has no names.
    QString getFontTags() const;

    // The language code of the interface language.
    static QString localeToString(Languages language);
    // The system appearance to the page: code view theme and the body's dark-mode class.
    void AppearanceChanged();
    void setThemeDark(bool dark);

private:
    // The option models' way to the page: the direct and the synchronous channel of this web view.
    void runOptionScript(const QString& script) override { ExecuteJavaScript(script); }
    std::optional<QString> queryOptionScript(const QString& script) override {
        return ExecuteJavaScriptSyncText(script);
    }
    QObject* optionsHostObject() override { return this; }

    std::shared_ptr<ZiziruduEditorToolbarButton> getCustomButton(const QString& id) const;
    std::shared_ptr<ZiziruduEditorToolbarMenu> getCustomMenu(const QString& id) const;
    QString spellCheckScript() const;
    QByteArrayList headerParts() const;
    QByteArrayList bodyParts() const;
    void zoomBy(double step);

    // The two roads of the body.
    std::optional<QString> readBody(WaitInput input);
    void readBodyLater();
    void askBodyLater(const std::shared_ptr<ZiziruduEditorBodyRead>& read, quint64 version, quint64 run);
    std::optional<QString> finishRead(const ZiziruduEditorBodyRead& read, quint64 version, quint64 run);
    void sendInPieces(const QString& html);
    // A change report: the host reads the body once the page has been quiet for a moment.
    void noteChange();
    void quietReadDue();
    // Queued: inserts the fragment at the caret unchecked, for markup the editor made itself.
    void insertFragment(const QString& html);
    // The code view's text, numbered by the page, cleaned and sent back into the editing area; returnCodeView then
    // has the host read the body once quiet.
    // The page may name a piece of the text, [from, to), that it makes again on its own: that piece is cleaned and sent
    // back beside the whole.
    using CodeViewPiece = std::optional<std::pair<qsizetype, qsizetype>>;
    void returnCodeView(qint64 serial, const QString& text, CodeViewPiece piece);
    void putCodeViewInBody(qint64 serial, const QString& text, CodeViewPiece piece);
    // The page's answer to the code-view query put into the body; false when the page showed no code view.
    bool putTakenCodeView(const std::optional<QVariant>& answer);

    qint64 lastSelLength = 0;
    qint64 lastSelStart = 0;
    QString mAdditionalCSS;
    std::unique_ptr<ZiziruduEditorAlert> mAlert;
    bool mEnabled = true;
    std::unique_ptr<ZiziruduEditorFonts> mFonts;
    std::unique_ptr<ZiziruduEditorHistory> mHistory;
    QString mHTML;
    Languages mLocale = Languages::English;
    qint64 mPadding = 16;
    bool mReadOnly = false;
    bool mRTL = false;
    std::unique_ptr<ZiziruduEditorSelection> mSelection;
    bool mSpellCheck = true;
    QString mSpellCheckLanguage = QStringLiteral("en_US");
    std::unique_ptr<ZiziruduEditorState> mState;
    std::unique_ptr<ZiziruduEditorStyles> mStyles;
    std::unique_ptr<ZiziruduEditorTemplates> mTemplates;
    std::unique_ptr<ZiziruduEditorToolbar> mToolbar;

    // Set once the framework script has read the cached content; a content set after that still goes to the page.
    bool mFrameworkBuilt = false;
    // Numbers the bodies sent in pieces.
    qint64 mPieceWrites = 0;
    qsizetype mPieceLength = qsizetype(1) << 18;
    // Counts the bodies set: a read that began before one of them does not replace it in mHTML.
    quint64 mBodyVersion = 0;
    // While a body goes to the page in pieces: no read keeps what the page shows in mHTML.
    bool mWritingBody = false;
    // See KeptBodyNoted.
    bool mKeptBodyNoted = false;
    // The page run of the quiet read under way, if any.
    std::optional<quint64> mQuietReadRun;
    QTimer* mQuietRead = nullptr;
    // Since the first change report that no read has followed yet.
    QElapsedTimer mUnreadSince;
    // The view the page last reported.
    Views mReportedView = Views::Visual;
    // The code view reported typing that no quiet read has taken into the body yet.
    bool mCodeViewChanged = false;
    MicrosecondClock mMicroseconds;
};

Q_DECLARE_METATYPE(std::shared_ptr<ZiziruduEditorToolbarButton>)
Q_DECLARE_METATYPE(std::shared_ptr<ZiziruduEditorToolbarMenu>)
