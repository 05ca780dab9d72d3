/*
 * Hosts an Ace code editor in a web page and keeps a host-side cache of its text, selection and
 * options. The page is built once from the cached fields by SetupHeader, SetupHTML and
 * SetupJavascriptFramework, and onControlReady then replays whatever may have changed since.
 * Afterwards each setter stores its value and sends a script, while most getters ask the page
 * synchronously and fall back to the cache when no answer comes. Messages from the page arrive
 * through onExecuteEvent, which updates the cache and emits signals for text, selection, focus,
 * folds, breakpoints and file drops. Printing writes a standalone page into a new temporary folder
 * and hands it to ZiziruduFileOpener.
 */
#include "ZiziruduSyntaxEditor.h"

#include "ZiziruduFileOpener.h"
#include "ZiziruduHTMLExporter.h"
#include "ZiziruduSyntaxEditorTexts.h"
#include "ZiziruduUtf8.h"

#include <QClipboard>
#include <QCursor>
#include <QDateTime>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>

namespace Texts = ZiziruduSyntaxEditorTexts;
namespace Messages = ZiziruduSyntaxEditorTexts::Messages;

namespace {

// Page texts that may hold any character travel as the Base64 of their UTF-8 bytes.
QString fromBase64(const QJsonValue& value) {
    // A missing or non-string value decodes to an empty text.
    return QString::fromUtf8(QByteArray::fromBase64(value.toString().toLatin1()));
}

// The leading decimal number of a text, as a numeric reading of text takes it; 0 when there is none.
qint64 leadingInteger(const QString& text) {
    const QString trimmed = text.trimmed();
    qsizetype end = 0;
    // An optional sign, then digits: " 42abc" gives 42 and "-7.9" gives -7. A lone sign, no
    // digits, or a number too large for qint64 makes toLongLong fail and return 0.
    if (end < trimmed.size() && (trimmed.at(end) == QLatin1Char('-') || trimmed.at(end) == QLatin1Char('+'))) {
        ++end;
    }
    while (end < trimmed.size() && trimmed.at(end).isDigit()) {
        ++end;
    }
    return trimmed.left(end).toLongLong();
}

} // namespace

ZiziruduSyntaxEditor::ZiziruduSyntaxEditor(QWidget* parent) : ZiziruduDesktopControl(parent) {}

ZiziruduSyntaxEditor::~ZiziruduSyntaxEditor() = default;

// ---- Page pieces ----

QString ZiziruduSyntaxEditor::SetupHeader() {
    // The same parts SetupHeaderParts gives, made into one text.
    return ZiziruduUtf8::Text(SetupHeaderParts());
}

QByteArrayList ZiziruduSyntaxEditor::SetupHeaderParts() {
    return headerParts();
}

QByteArrayList ZiziruduSyntaxEditor::headerParts() const {
    // One UTF-8 chunk holds the content policy, the drop zone style and a platform line end; the
    // script bundle parts, opened with ScriptElementOpen, follow it.
    return QByteArrayList{
               (ContentPolicyElement() + Texts::StyleElement(DropZoneStyle()) + Texts::PlatformLineEnd()).toUtf8()} +
           Texts::ScriptBundleParts(ScriptElementOpen().toUtf8());
}

QString ZiziruduSyntaxEditor::SetupHTML() {
    // Line ends are normalized before building, so the cache and the line list hold the same form
    // as the page's first value.
    mContent = Texts::ToPlatformLineEnds(mContent);
    setLines(mContent);
    // The page does not exist yet, so the cached text is the text. Escaped, so that text which looks like markup
    // stays text: Ace takes the element's text content as its first value.
    return DropZoneMarkup() + Texts::EditorElement(mContent.toHtmlEscaped());
}

QString ZiziruduSyntaxEditor::SetupJavascriptFramework() {
    // Every setting is read from a cached field, so values set before the page exists take effect
    // when the editor is created; read-only is the negation of mEnabled.
    return Texts::CreateEditor() + Texts::SetTheme(ThemeToString(Themes(mTheme))) + Texts::SetMode(ModeToString()) +
           Texts::SetReadOnly(!mEnabled) + Texts::SetUseWrapMode(mWordWrap) + Texts::SetTabSize(mTabSize) +
           Texts::SetUseSoftTabs(mUseSoftTabs) + Texts::SetDisplayIndentGuides(mDisplayIndentGuides) +
           Texts::SetAutocomplete(mAutoComplete) + Texts::SetBehavioursEnabled(mEnableBehaviours) +
           Texts::UnbindSettingsMenuKeys() + Texts::PageHooks() + DropZoneScript();
}

// ---- Lifecycle and focus ----

void ZiziruduSyntaxEditor::onControlReady() {
    // The page was built from the cache as it stood then; send what may have changed since, in this order.
    setText(mContent);
    setEnabled(mEnabled);
    setMode(Modes(mMode));
    // Each of these two setters sends the whole range from both cached fields, so the same pair
    // goes out twice.
    setSelLength(mSelLength);
    setSelStart(mSelStart);
    setTabSize(mTabSize);
    setTheme(Themes(mTheme));
    setWordWrap(mWordWrap);
}

void ZiziruduSyntaxEditor::onFocusReceived() {
    // Focus on the host widget is passed on to the Ace editor, so typing reaches the page.
    ExecuteJS(QStringLiteral("window.editor.focus();"));
    hasFocus = true;
    emit FocusReceived();
}

void ZiziruduSyntaxEditor::onFocusLost() {
    hasFocus = false;
    emit FocusLost();
}

// ---- Page messages ----

void ZiziruduSyntaxEditor::onExecuteEvent(const QString& name, const QJsonValue& content) {
    // Message names are matched without regard to letter case.
    auto is = [&name](const char* message) { return name.compare(QLatin1String(message), Qt::CaseInsensitive) == 0; };
    // Content must be an array of at least n elements; anything else makes the message be ignored.
    const QJsonArray items = content.toArray();
    // content.toArray() of a non-array is empty, so the size test alone already rejects it.
    auto has = [&content, &items](qsizetype n) { return content.isArray() && items.size() >= n; };

    if (is(Messages::ChangeFold)) {
        if (has(2)) {
            // items[0] is the action and items[1] the range as JSON text.
            ChangeFoldMessage(items);
        }
    } else if (is(Messages::IsDirty)) {
        // The dirty state is the page's undo history, asked for when wanted.
    } else if (is(Messages::LoadingFile)) {
        DropZoneLoadingFile();
    } else if (is(Messages::DragEnter)) {
        DropZoneDragEntered();
    } else if (is(Messages::FileDrop)) {
        if (has(2)) {
            // A slot connected to FileDropped may delete this editor; in that case the drop zone
            // is not touched afterwards.
            QPointer<ZiziruduSyntaxEditor> self(this);
            emit FileDropped(items.at(0).toString(), items.at(1).toString());
            if (self) {
                // The zone is reset only after every receiver of FileDropped has returned.
                DropZoneFileDelivered();
            }
        }
    } else if (is(Messages::FileDropFailed)) {
        DropZoneFailed();
    } else if (is(Messages::ForCopy)) {
        if (has(1)) {
            // The page sends this when a search field copies; its line ends are made the
            // platform's before reaching the clipboard.
            QGuiApplication::clipboard()->setText(Texts::ToPlatformLineEnds(items.at(0).toString()));
        }
    } else if (is(Messages::Change)) {
        if (has(1)) {
            ChangeMessage(items);
        }
    } else if (is(Messages::Blur)) {
        // FocusLost goes out only on a real change, so a blur after onFocusLost does not emit it
        // twice; Focus, by contrast, emits every time.
        const bool hadFocus = hasFocus;
        hasFocus = false;
        if (hadFocus) {
            emit FocusLost();
        }
    } else if (is(Messages::Focus)) {
        hasFocus = true;
        emit FocusReceived();
    } else if (is(Messages::FocusShift)) {
        if (has(1)) {
            // This flag decides whether Copy, Cut, Undo and Redo act on the search field or on the
            // editor text.
            focusOnSearch = items.at(0).toBool();
        }
    } else if (is(Messages::SelectionState)) {
        // isCheckingFold is true only while IsRowFolded waits for its answer.
        if (has(2) && !isCheckingFold) {
            SelectionStateMessage(items);
        }
    } else if (is(Messages::SelTextChange)) {
        if (has(1) && !isCheckingFold) {
            SelTextChangeMessage(items);
        }
    } else if (is(Messages::AddBreakpoint)) {
        if (has(1)) {
            // The row goes into the list only once, but BreakpointAdded is emitted even when it
            // was already there.
            BreakpointMessage(items.at(0).toInteger(), true);
        }
    } else if (is(Messages::ClearBreakpoint)) {
        if (has(1)) {
            BreakpointMessage(items.at(0).toInteger(), false);
        }
    } else if (is(Messages::ChangeBreakpoint)) {
        if (has(1)) {
            const qint64 row = items.at(0).toInteger();
            // A toggle decided by the host's list: a row already listed is removed, any other is
            // added.
            BreakpointMessage(row, !IsBreakpoint(row));
        }
    } else if (is(Messages::CursorPos)) {
        // CurrentLine and CurrentColumn ask the page instead.
    } else if (is(Messages::TabPress)) {
        // Tab indents through the page in PHP and HTML modes; in other modes the page handles the
        // key itself.
        if (Mode() == Modes::PHP || Mode() == Modes::HTML) {
            Indent();
        }
    }
}

void ZiziruduSyntaxEditor::ChangeFoldMessage(const QJsonArray& content) {
    // Any action other than "add", in any letter case, counts as a removal.
    const QString action = content.at(0).toString();
    QJsonParseError error;
    const QJsonDocument range = QJsonDocument::fromJson(content.at(1).toString().toUtf8(), &error);
    // Malformed JSON or a range that is not an object drops the message without a signal.
    if (error.error != QJsonParseError::NoError || !range.isObject()) {
        return;
    }
    const QJsonValue start = range.object().value(QLatin1String("start"));
    const QJsonValue end = range.object().value(QLatin1String("end"));
    if (!start.isObject() || !end.isObject() || !start.toObject().contains(QLatin1String("row")) ||
        !end.toObject().contains(QLatin1String("row"))) {
        return;
    }
    // For {"start":{"row":3},"end":{"row":7}} the signal carries 3 and 7, the rows as the page
    // gives them; GetFolds, by contrast, adds one to the end. A row that is not a number reads as
    // 0.
    const qint64 startRow = start.toObject().value(QLatin1String("row")).toInteger();
    const qint64 endRow = end.toObject().value(QLatin1String("row")).toInteger();
    if (action.compare(QLatin1String("add"), Qt::CaseInsensitive) == 0) {
        emit FoldAdded(startRow, endRow);
    } else {
        emit FoldRemoved(startRow, endRow);
    }
}

void ZiziruduSyntaxEditor::ChangeMessage(const QJsonArray& content) {
    // The page sends the Base64 of the UTF-8 text.
    const QString text = Texts::ToPlatformLineEnds(fromBase64(content.at(0)));
    // Exact: a change of letter case alone is a change of the text.
    if (text == mContent) {
        return;
    }
    // Cache and line list are refreshed before the signal, so receivers that read Text or GetLine
    // see the new text.
    mContent = text;
    setLines(mContent);
    emit Change();
}

void ZiziruduSyntaxEditor::SelectionStateMessage(const QJsonArray& content) {
    const qint64 start = content.at(0).toInteger();
    // The page sends start and end offsets: [4, 10] gives start 4 and length 6. SelChange is
    // emitted only when either value differs.
    const qint64 length = content.at(1).toInteger() - start;
    if (start == mSelStart && length == mSelLength) {
        return;
    }
    mSelStart = start;
    mSelLength = length;
    emit SelChange();
}

void ZiziruduSyntaxEditor::SelTextChangeMessage(const QJsonArray& content) {
    const QString text = Texts::ToPlatformLineEnds(fromBase64(content.at(0)));
    // Shares the SelChange signal with offset changes, so one selection change can emit it twice.
    if (text == mSelText) {
        return;
    }
    mSelText = text;
    emit SelChange();
}

void ZiziruduSyntaxEditor::BreakpointMessage(qint64 row, bool add) {
    // The list is updated before the signal, so IsBreakpoint called in a slot already reflects the
    // change.
    if (add) {
        InternalAddBreakpoint(row);
        emit BreakpointAdded(row);
    } else {
        InternalRemoveBreakpoint(row);
        emit BreakpointRemoved(row);
    }
}

// ---- Text, selection and undo state ----

QString ZiziruduSyntaxEditor::Text() {
    // Without an answer, the cache is returned unchanged; with one, the cache and the line list
    // are refreshed.
    const std::optional<QString> answer = ExecuteJavaScriptSyncText(Texts::QueryValue());
    if (!answer) {
        return mContent;
    }
    mContent = Texts::ToPlatformLineEnds(*answer);
    setLines(mContent);
    return mContent;
}

QString ZiziruduSyntaxEditor::KeptText() const {
    // Never asks the page; it only returns the cache with its line ends normalized.
    return Texts::ToPlatformLineEnds(mContent);
}

std::optional<QString> ZiziruduSyntaxEditor::TextFromPage() {
    // Before the page exists, the cache is the text. After that, a missing answer gives nullopt,
    // so a caller can tell failure from text, which Text() cannot.
    if (!isReady()) {
        return mContent;
    }
    const std::optional<QString> answer = ExecuteJavaScriptSyncText(Texts::QueryValue());
    if (!answer) {
        return std::nullopt;
    }
    mContent = Texts::ToPlatformLineEnds(*answer);
    setLines(mContent);
    return mContent;
}

void ZiziruduSyntaxEditor::setText(const QString& value) {
    // Before the page is ready, only the cache changes and onControlReady sends it later. If the
    // page then reports this same text, ChangeMessage finds it equal to mContent and emits no
    // Change.
    mContent = value;
    if (!isReady()) {
        return;
    }
    ExecuteJS(Texts::SetValue(EscapeString(value)));
}

qint64 ZiziruduSyntaxEditor::SelStart() {
    // The answer is expected as a JSON array of two offsets, such as "[3,9]". Texts of two
    // characters or fewer ("", "[]"), or arrays of another size, leave the cached value.
    const QString answer = ExecuteJavaScriptSyncText(Texts::QuerySelectionOffsets()).value_or(QString());
    if (answer.size() > 2) {
        const QJsonArray offsets = QJsonDocument::fromJson(answer.toUtf8()).array();
        if (offsets.size() == 2) {
            mSelStart = offsets.at(0).toInteger();
        }
    }
    return mSelStart;
}

void ZiziruduSyntaxEditor::setSelStart(qint64 value) {
    mSelStart = value;
    UpdateSelPos();
}

qint64 ZiziruduSyntaxEditor::SelLength() {
    const QString answer = ExecuteJavaScriptSyncText(Texts::QuerySelectionOffsets()).value_or(QString());
    if (answer.size() > 2) {
        const QJsonArray offsets = QJsonDocument::fromJson(answer.toUtf8()).array();
        if (offsets.size() == 2) {
            // From the same answer "[3,9]", the length is 9 − 3 = 6.
            mSelLength = offsets.at(1).toInteger() - offsets.at(0).toInteger();
        }
    }
    return mSelLength;
}

void ZiziruduSyntaxEditor::setSelLength(qint64 value) {
    mSelLength = value;
    UpdateSelPos();
}

void ZiziruduSyntaxEditor::UpdateSelPos() {
    if (!isReady()) {
        return;
    }
    // Sends start and end: start 5 with length 0 puts a caret at offset 5. Before the page is
    // ready, the values stay only in the cache.
    ExecuteJS(Texts::SelectOffsets(mSelStart, mSelStart + mSelLength));
}

QString ZiziruduSyntaxEditor::SelText() {
    // Unlike Text(), a missing answer replaces the cache with an empty text.
    mSelText = Texts::ToPlatformLineEnds(ExecuteJavaScriptSyncText(Texts::QuerySelectedText()).value_or(QString()));
    return mSelText;
}

void ZiziruduSyntaxEditor::setSelText(const QString& value) {
    mSelText = value;
    if (!isReady()) {
        return;
    }
    // An empty value deletes the selection; Cut and Delete rely on this.
    ExecuteJS(Texts::ReplaceSelection(EscapeString(value)));
}

qint64 ZiziruduSyntaxEditor::CurrentLine() {
    // leadingInteger ignores anything after the number, and a missing answer reads as 0.
    return leadingInteger(ExecuteJavaScriptSyncText(Texts::QueryCurrentRow()).value_or(QString()));
}

qint64 ZiziruduSyntaxEditor::CurrentColumn() {
    return leadingInteger(ExecuteJavaScriptSyncText(Texts::QueryCurrentColumn()).value_or(QString()));
}

bool ZiziruduSyntaxEditor::CanUndo() {
    // A missing answer counts as nothing to undo.
    return ExecuteJavaScriptSync(Texts::QueryHasUndo()).value_or(QVariant(false)).toBool();
}

bool ZiziruduSyntaxEditor::CanRedo() {
    return ExecuteJavaScriptSync(Texts::QueryHasRedo()).value_or(QVariant(false)).toBool();
}

bool ZiziruduSyntaxEditor::IsDirty() {
    // Dirty means the page has anything to undo, so ClearHistory also affects this answer.
    return CanUndo();
}

void ZiziruduSyntaxEditor::setIsDirty(bool) {
    // Only the page's undo history says whether the text is modified.
}

// ---- Options ----

void ZiziruduSyntaxEditor::setAutocomplete(bool value) {
    // This value is also part of SetupJavascriptFramework, so a value set before the page exists
    // is in the created editor.
    mAutoComplete = value;
    ExecuteJS(Texts::SetAutocomplete(value));
}

void ZiziruduSyntaxEditor::setAutoMatching(bool value) {
    mEnableBehaviours = value;
    ExecuteJS(Texts::SetBehavioursEnabled(value));
}

void ZiziruduSyntaxEditor::setDisplayIndentGuides(bool value) {
    mDisplayIndentGuides = value;
    ExecuteJS(Texts::SetDisplayIndentGuides(value));
}

// Guarded by readiness because onControlReady sends the cached value once the page is ready.
void ZiziruduSyntaxEditor::setEnabled(bool value) {
    mEnabled = value;
    if (isReady()) {
        ExecuteJS(Texts::SetReadOnly(!value));
    }
}

void ZiziruduSyntaxEditor::setFadeFoldWidgets(bool value) {
    mFadeFoldWidgets = value;
    ExecuteJS(Texts::SetFadeFoldWidgets(value));
}

void ZiziruduSyntaxEditor::setFontSize(qint64 value) {
    mFontSize = value;
    ExecuteJS(Texts::SetFontSize(value));
}

void ZiziruduSyntaxEditor::setMode(Modes value) {
    // Stored first, because ModeToString reads mMode rather than the argument.
    mMode = qint64(value);
    ExecuteJS(Texts::SetMode(ModeToString()));
}

void ZiziruduSyntaxEditor::setPrintMarginColumn(qint64 value) {
    mPrintMarginColumn = value;
    ExecuteJS(Texts::SetPrintMarginColumn(value));
}

void ZiziruduSyntaxEditor::setShowFoldWidgets(bool value) {
    mShowFoldWidgets = value;
    ExecuteJS(Texts::SetShowFoldWidgets(value));
}

void ZiziruduSyntaxEditor::setShowInvisibles(bool value) {
    mShowInvisibles = value;
    ExecuteJS(Texts::SetShowInvisibles(value));
}

void ZiziruduSyntaxEditor::setShowPrintMargin(bool value) {
    mShowPrintMargin = value;
    ExecuteJS(Texts::SetShowPrintMargin(value));
}

void ZiziruduSyntaxEditor::setTabSize(qint64 value) {
    mTabSize = value;
    if (isReady()) {
        ExecuteJS(Texts::SetTabSize(value));
    }
}

void ZiziruduSyntaxEditor::setTheme(Themes value) {
    // Stored as an integer; onControlReady converts it back to Themes when replaying.
    mTheme = qint64(value);
    ExecuteJS(Texts::SetTheme(ThemeToString(value)));
}

void ZiziruduSyntaxEditor::setUseSoftTabs(bool value) {
    mUseSoftTabs = value;
    ExecuteJS(Texts::SetUseSoftTabs(value));
}

void ZiziruduSyntaxEditor::setWordWrap(bool value) {
    mWordWrap = value;
    if (isReady()) {
        ExecuteJS(Texts::SetUseWrapMode(value));
    }
}

QString ZiziruduSyntaxEditor::ModeToString() const {
    return Texts::ModeIdentifier(mMode);
}

QString ZiziruduSyntaxEditor::ThemeToString(Themes value) {
    return Texts::ThemeIdentifier(qint64(value));
}

// ---- File drop ----

QString ZiziruduSyntaxEditor::DropZoneStyle() const {
    return Texts::DropZoneStyle();
}

QString ZiziruduSyntaxEditor::DropZoneMarkup() const {
    return Texts::DropZoneMarkup(EscapeString(mFIleDropCaption));
}

QString ZiziruduSyntaxEditor::DropZoneScript() const {
    return Texts::DropZoneScript();
}

void ZiziruduSyntaxEditor::setFileDropAllowed(bool value) {
    mAllowFileDrop = value;
    ExecuteJS(Texts::SetAllowFileDrop(value));
}

void ZiziruduSyntaxEditor::setFileDropCaption(const QString& value) {
    mFIleDropCaption = value;
    ExecuteJS(Texts::SetDropCaption(EscapeString(value)));
}

void ZiziruduSyntaxEditor::setFileDropCaptionWorking(const QString& value) {
    mFileDropCaptionWorking = value;
    ExecuteJS(Texts::SetDropCaptionWorking(EscapeString(value)));
}

void ZiziruduSyntaxEditor::noteDrop(const QList<QUrl>& urls) {
    // Only the first URL counts, and only if it is a local file; clearing first means a non-local
    // drop leaves no stale path. The base class still receives every URL.
    mDroppedFile.clear();
    if (!urls.isEmpty() && urls.first().isLocalFile()) {
        mDroppedFile = urls.first().toLocalFile();
    }
    ZiziruduDesktopControl::noteDrop(urls);
}

void ZiziruduSyntaxEditor::DropZoneDragEntered() {
    // Created on the first drag and owned by the editor, then reused; each drag enter restarts the
    // 100 ms polling.
    if (!dragTimer) {
        dragTimer = new QTimer(this);
        dragTimer->setInterval(100);
        connect(dragTimer, &QTimer::timeout, this, &ZiziruduSyntaxEditor::dragTimer_Action);
    }
    dragTimer->start();
}

void ZiziruduSyntaxEditor::DropZoneLoadingFile() {
    // While the page reads a dropped file, polling stops and loadingFile keeps the zone from being
    // hidden.
    loadingFile = true;
    StopDragTimer();
}

void ZiziruduSyntaxEditor::DropZoneFileDelivered() {
    // The drop is over: the next drag starts from a clean state.
    loadingFile = false;
    StopDragTimer();
    ExecuteJS(QString::fromLatin1(Texts::HideDropZone));
}

void ZiziruduSyntaxEditor::DropZoneFailed() {
    // State is reset and polling stops; this path does not send HideDropZone.
    loadingFile = false;
    StopDragTimer();
}

QPoint ZiziruduSyntaxEditor::PointerPosition() const {
    return QCursor::pos();
}

void ZiziruduSyntaxEditor::StopDragTimer() {
    if (dragTimer) {
        dragTimer->stop();
    }
}

void ZiziruduSyntaxEditor::dragTimer_Action() {
    // Both the pointer and the editor's top-left corner are put in window coordinates. With the
    // top-left at (10, 20) and a width of 100, x from 10 to 110 counts as over the editor.
    QWidget* owner = window();
    const QPoint pointer = owner->mapFromGlobal(PointerPosition());
    const QPoint topLeft = mapTo(owner, QPoint(0, 0));
    // Edges included.
    const bool over = isVisible() && pointer.x() >= topLeft.x() && pointer.x() <= topLeft.x() + width() &&
                      pointer.y() >= topLeft.y() && pointer.y() <= topLeft.y() + height();
    // While the pointer stays over the editor or a file is loading, the zone stays and polling
    // goes on.
    if (over || loadingFile) {
        return;
    }
    ExecuteJS(QString::fromLatin1(Texts::HideDropZone));
    // Hidden once is enough; the next drag starts the timer again.
    StopDragTimer();
}

// ---- Printing ----

namespace {

// Every line end as a line feed.
QString toLineFeeds(QString text) {
    // CRLF is replaced first, so it becomes one line feed, not two; "a\r\nb\rc" becomes "a\nb\nc".
    return text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

// Text as page text: ampersands first, so that text which looks like a reference prints as it stands.
QString toPageText(QString text) {
    // A text "&lt;" becomes "&amp;lt;" and so prints as "&lt;".
    return ZiziruduHTMLExporter::HTMLEntityEncode(text.replace(QLatin1Char('&'), QLatin1String("&amp;")));
}

// The local date and time as seconds since 1 January 1904 00:00.
qint64 secondsSince1904() {
    const QDateTime now = QDateTime::currentDateTime();
    // Whole days times 86400, plus whole seconds of the local day; 1904-01-02 00:00:30 gives
    // 86430.
    return QDate(1904, 1, 1).daysTo(now.date()) * 86400 + now.time().msecsSinceStartOfDay() / 1000;
}

} // namespace

std::optional<QFileInfo> ZiziruduSyntaxEditor::PrintDocument(const QString& title, Themes theme, bool wordWrap) {
    Texts::PrintSettings settings;
    settings.htmlTitle = toPageText(title);
    // Text() asks the page first, so the print holds the current text, or the cache when no answer
    // comes.
    settings.htmlText = toPageText(toLineFeeds(Text()));
    settings.themeIdentifier = ThemeToString(theme);
    settings.modeIdentifier = ModeToString();
    settings.wordWrap = wordWrap;
    // Tab and indent-guide settings come from the cache; theme and wrap come from the arguments.
    settings.tabSize = mTabSize;
    settings.useSoftTabs = mUseSoftTabs;
    settings.displayIndentGuides = mDisplayIndentGuides;
    const QByteArray page = Texts::PrintPage(settings).toUtf8();

    // A new private folder of our own, so the page never lands on a file someone else put there.
    QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/lumivra-print-XXXXXX"));
    // Kept after return, because the application that opens the file reads it later.
    folder.setAutoRemove(false);
    if (!folder.isValid()) {
        return std::nullopt;
    }
    QFile file(folder.filePath(QString::number(secondsSince1904()) + QStringLiteral("_print.html")));
    // NewOnly fails if the file already exists, a short write counts as failure, and any failure
    // gives nullopt.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly) || file.write(page) != page.size() || !file.flush()) {
        return std::nullopt;
    }
    file.close();
    // Going through ZiziruduFileOpener lets tests stand in for the system; if the file cannot be
    // handed over, the result is nullopt even though the file was written.
    if (!ZiziruduFileOpener::Open(file.fileName())) {
        return std::nullopt;
    }
    return QFileInfo(file.fileName());
}

// ---- Commands ----

void ZiziruduSyntaxEditor::ExecuteWhenReady(const QString& script) {
    // Before the page is ready, the script is dropped, not queued.
    if (isReady()) {
        ExecuteJS(script);
    }
}

void ZiziruduSyntaxEditor::ExecuteWhenReady(const QStringList& scripts) {
    if (isReady()) {
        ExecuteJS(scripts);
    }
}

// ---- Clipboard, undo and redo ----

void ZiziruduSyntaxEditor::ClearHistory() {
    if (!isReady()) {
        return;
    }
    // CanUndo, and so IsDirty, reads this same history.
    ExecuteJS(QString::fromLatin1(Texts::ClearHistory));
}

void ZiziruduSyntaxEditor::Copy() {
    if (focusOnSearch) {
        // The page answers with "forCopy" when a search field really has the focus.
        ExecuteJS(QString::fromLatin1(Texts::CopyFocusedElement));
        return;
    }
    // Asked, as Cut asks: the selection the page last reported may be older than a command just before (Select All).
    // Without an answer, the one it last reported.
    if (const std::optional<QString> selected = ExecuteJavaScriptSyncText(Texts::QuerySelectedText())) {
        mSelText = Texts::ToPlatformLineEnds(*selected);
    }
    // If the query gave no answer, this is the selection the page last reported.
    QGuiApplication::clipboard()->setText(mSelText);
}

void ZiziruduSyntaxEditor::Cut() {
    if (focusOnSearch) {
        ExecuteJS(QString::fromLatin1(Texts::CutFocusedElement));
        return;
    }
    // SelText asks the page, so the clipboard gets the current selection; setSelText then removes
    // it, but only once the page is ready.
    QGuiApplication::clipboard()->setText(SelText());
    setSelText(QString());
}

void ZiziruduSyntaxEditor::Delete() {
    // Before the page is ready, only the cached selection text is cleared.
    setSelText(QString());
}

void ZiziruduSyntaxEditor::DeselectAll() {
    ExecuteWhenReady(QString::fromLatin1(Texts::DeselectAll));
}

void ZiziruduSyntaxEditor::Paste() {
    if (!isReady()) {
        return;
    }
    // The clipboard text is escaped and handed to the page to insert.
    ExecuteJS(Texts::Paste(EscapeString(QGuiApplication::clipboard()->text())));
}

void ZiziruduSyntaxEditor::Redo() {
    if (!isReady()) {
        return;
    }
    if (focusOnSearch) {
        // true steps forward in the search field's history; Undo passes false.
        ExecuteJS(Texts::SearchFieldHistory(true));
        return;
    }
    // The redo is sent only when WaitForKeys returns true within syncTimeout; otherwise it is
    // dropped.
    if (WaitForKeys(WaitInput::Queue, syncTimeout())) {
        ExecuteJS(QString::fromLatin1(Texts::Redo));
    }
}

void ZiziruduSyntaxEditor::SelectAll() {
    ExecuteWhenReady(Texts::SelectAll());
}

void ZiziruduSyntaxEditor::Undo() {
    if (!isReady()) {
        return;
    }
    if (focusOnSearch) {
        ExecuteJS(Texts::SearchFieldHistory(false));
    } else if (WaitForKeys(WaitInput::Queue, syncTimeout())) {
        // The page knows its history; what it last reported may not hold the keys typed just before.
        ExecuteJS(QString::fromLatin1(Texts::Undo));
    }
}

bool ZiziruduSyntaxEditor::KeyDown(const QString& key) {
    // Only text starting with a tab, and only in PHP or HTML mode; returning false lets the key go
    // on as usual.
    if (key.isEmpty() || key.at(0) != QLatin1Char('\t') || (Mode() != Modes::PHP && Mode() != Modes::HTML)) {
        return false;
    }
    // Soft tabs insert mTabSize spaces, so 4 gives "    " and a negative size gives none.
    InsertText(mUseSoftTabs ? QString(qMax<qint64>(mTabSize, 0), QLatin1Char(' ')) : QStringLiteral("\t"));
    // Consumed also when the page could take nothing.
    return true;
}

bool ZiziruduSyntaxEditor::eventFilter(QObject* watched, QEvent* event) {
    // Only key presses on the focus proxy are looked at; every other event goes to the base class.
    if (event->type() == QEvent::KeyPress && watched == focusProxy()) {
        const auto* keyEvent = static_cast<QKeyEvent*>(event);
        // Shift+Tab stays the page's, which outdents.
        if (keyEvent->key() != Qt::Key_Backtab) {
            // Tab is mapped to "\t" explicitly; other keys pass their text, which KeyDown rejects
            // unless it starts with a tab.
            const QString key = keyEvent->key() == Qt::Key_Tab ? QStringLiteral("\t") : keyEvent->text();
            if (KeyDown(key)) {
                return true;
            }
        }
    }
    return ZiziruduDesktopControl::eventFilter(watched, event);
}

// ---- Edit-menu handlers ----

bool ZiziruduSyntaxEditor::EditCopy_Action() {
    // Each of these handlers returns true whatever the command did, even before the page is ready.
    Copy();
    return true;
}

bool ZiziruduSyntaxEditor::EditCut_Action() {
    Cut();
    return true;
}

bool ZiziruduSyntaxEditor::EditDelete_Action() {
    Delete();
    return true;
}

bool ZiziruduSyntaxEditor::EditFind_Action() {
    ShowFind();
    return true;
}

bool ZiziruduSyntaxEditor::EditGotoLine_Action() {
    // The prompt text comes from GotoLinePrompt and is escaped before being sent.
    ShowGotoLine(GotoLinePrompt());
    return true;
}

bool ZiziruduSyntaxEditor::EditPaste_Action() {
    Paste();
    return true;
}

bool ZiziruduSyntaxEditor::EditRedo_Action() {
    Redo();
    return true;
}

bool ZiziruduSyntaxEditor::EditReplace_Action() {
    ShowReplace();
    return true;
}

bool ZiziruduSyntaxEditor::EditSelectAll_Action() {
    SelectAll();
    return true;
}

bool ZiziruduSyntaxEditor::EditUndo_Action() {
    Undo();
    return true;
}

// ---- Find, replace and go to line ----

void ZiziruduSyntaxEditor::Find(const QString& text, bool backwards, bool wrap, bool caseSensitive, bool wholeWord) {
    // The search text is escaped; the four flags are passed to the page as they are.
    ExecuteWhenReady(Texts::Find(EscapeString(text), backwards, wrap, caseSensitive, wholeWord));
}

void ZiziruduSyntaxEditor::FindAll(const QString& text) {
    ExecuteWhenReady(Texts::FindAll(EscapeString(text)));
}

void ZiziruduSyntaxEditor::FindNext() {
    ExecuteWhenReady(QString::fromLatin1(Texts::FindNext));
}

void ZiziruduSyntaxEditor::FindPrev() {
    ExecuteWhenReady(QString::fromLatin1(Texts::FindPrev));
}

void ZiziruduSyntaxEditor::GotoLine(qint64 line) {
    ExecuteWhenReady(Texts::GotoLine(line));
}

void ZiziruduSyntaxEditor::Replace(const QString& text) {
    ExecuteWhenReady(Texts::Replace(EscapeString(text)));
}

void ZiziruduSyntaxEditor::ReplaceAll(const QString& text) {
    ExecuteWhenReady(Texts::ReplaceAll(EscapeString(text)));
}

void ZiziruduSyntaxEditor::ShowFind() {
    ExecuteWhenReady(Texts::ShowFind());
}

void ZiziruduSyntaxEditor::ShowReplace() {
    ExecuteWhenReady(QString::fromLatin1(Texts::ShowReplace));
}

void ZiziruduSyntaxEditor::ShowGotoLine(const QString& prompt) {
    ExecuteWhenReady(Texts::ShowGotoLine(EscapeString(prompt)));
}

void ZiziruduSyntaxEditor::ShowSettingsMenu() {
    // Both menus are sent whatever the page's readiness.
    ExecuteJS(QString::fromLatin1(Texts::ShowSettingsMenu));
}

void ZiziruduSyntaxEditor::ShowShortcutsMenu() {
    ExecuteJS(QString::fromLatin1(Texts::ShowShortcutsMenu));
}

// ---- Navigation, selection and line commands ----

namespace Ready = ZiziruduSyntaxEditorTexts::ReadyCommands;
namespace Queued = ZiziruduSyntaxEditorTexts::QueuedCommands;

// Commands from ReadyCommands go through ExecuteWhenReady and are dropped before the page exists;
// those from QueuedCommands, further down, go to ExecuteJS in any state.
void ZiziruduSyntaxEditor::GotoPageDown() {
    ExecuteWhenReady(QString::fromLatin1(Ready::GotoPageDown));
}

void ZiziruduSyntaxEditor::GotoPageUp() {
    ExecuteWhenReady(QString::fromLatin1(Ready::GotoPageUp));
}

void ZiziruduSyntaxEditor::Indent() {
    // Also reached from Tab presses in PHP and HTML modes.
    ExecuteWhenReady(Texts::Indent());
}

void ZiziruduSyntaxEditor::InsertLines(const QStringList& lines) {
    // An empty list sends nothing; each line is escaped on its own.
    if (lines.isEmpty()) {
        return;
    }
    QStringList escaped;
    escaped.reserve(lines.size());
    for (const QString& line : lines) {
        escaped.append(EscapeString(line));
    }
    ExecuteWhenReady(Texts::InsertLines(escaped));
}

void ZiziruduSyntaxEditor::InsertText(const QString& text) {
    ExecuteWhenReady(Texts::InsertText(EscapeString(text)));
}

void ZiziruduSyntaxEditor::NavigateDown(qint64 count) {
    ExecuteWhenReady(Texts::NavigateDown(count));
}

void ZiziruduSyntaxEditor::NavigateEnd() {
    ExecuteWhenReady(QString::fromLatin1(Ready::NavigateEnd));
}

void ZiziruduSyntaxEditor::NavigateLeft(qint64 count) {
    ExecuteWhenReady(Texts::NavigateLeft(count));
}

void ZiziruduSyntaxEditor::NavigateLineEnd() {
    ExecuteWhenReady(QString::fromLatin1(Ready::NavigateLineEnd));
}

void ZiziruduSyntaxEditor::NavigateLineStart() {
    ExecuteWhenReady(QString::fromLatin1(Ready::NavigateLineStart));
}

void ZiziruduSyntaxEditor::NavigateRight(qint64 count) {
    ExecuteWhenReady(Texts::NavigateRight(count));
}

void ZiziruduSyntaxEditor::NavigateStart() {
    ExecuteWhenReady(QString::fromLatin1(Ready::NavigateStart));
}

void ZiziruduSyntaxEditor::NavigateTo(qint64 row, qint64 column) {
    ExecuteWhenReady(Texts::NavigateTo(row, column));
}

void ZiziruduSyntaxEditor::NavigateUp(qint64 count) {
    ExecuteWhenReady(Texts::NavigateUp(count));
}

void ZiziruduSyntaxEditor::NavigateWordLeft() {
    ExecuteWhenReady(QString::fromLatin1(Ready::NavigateWordLeft));
}

void ZiziruduSyntaxEditor::NavigateWordRight() {
    ExecuteWhenReady(QString::fromLatin1(Ready::NavigateWordRight));
}

void ZiziruduSyntaxEditor::Outdent() {
    ExecuteWhenReady(QString::fromLatin1(Ready::Outdent));
}

void ZiziruduSyntaxEditor::SelectLine() {
    ExecuteWhenReady(QString::fromLatin1(Ready::SelectLine));
}

void ZiziruduSyntaxEditor::SelectWord() {
    ExecuteWhenReady(QString::fromLatin1(Ready::SelectWord));
}

void ZiziruduSyntaxEditor::SelectWordLeft() {
    ExecuteWhenReady(QString::fromLatin1(Ready::SelectWordLeft));
}

void ZiziruduSyntaxEditor::SelectWordRight() {
    ExecuteWhenReady(QString::fromLatin1(Ready::SelectWordRight));
}

void ZiziruduSyntaxEditor::CenterSelection() {
    // A queued command, sent through ExecuteJS whatever the page's state.
    ExecuteJS(QString::fromLatin1(Queued::CenterSelection));
}

void ZiziruduSyntaxEditor::CommentBlockToggle() {
    ExecuteJS(QString::fromLatin1(Queued::CommentBlockToggle));
}

void ZiziruduSyntaxEditor::CommentToggle() {
    ExecuteJS(QString::fromLatin1(Queued::CommentToggle));
}

void ZiziruduSyntaxEditor::MatchingExpandTo() {
    ExecuteJS(QString::fromLatin1(Queued::MatchingExpandTo));
}

void ZiziruduSyntaxEditor::MatchingJumpTo() {
    ExecuteJS(QString::fromLatin1(Queued::MatchingJumpTo));
}

void ZiziruduSyntaxEditor::SelectDown() {
    ExecuteJS(QString::fromLatin1(Queued::SelectDown));
}

void ZiziruduSyntaxEditor::SelectionCopyLinesDown() {
    ExecuteJS(QString::fromLatin1(Queued::SelectionCopyLinesDown));
}

void ZiziruduSyntaxEditor::SelectionCopyLinesUp() {
    ExecuteJS(QString::fromLatin1(Queued::SelectionCopyLinesUp));
}

void ZiziruduSyntaxEditor::SelectionDuplicate() {
    ExecuteJS(QString::fromLatin1(Queued::SelectionDuplicate));
}

void ZiziruduSyntaxEditor::SelectionLowercase() {
    ExecuteJS(QString::fromLatin1(Queued::SelectionLowercase));
}

void ZiziruduSyntaxEditor::SelectionModifyNumber(qint64 amount) {
    ExecuteJS(Texts::SelectionModifyNumber(amount));
}

void ZiziruduSyntaxEditor::SelectionMoveLines() {
    ExecuteJS(QString::fromLatin1(Queued::SelectionMoveLines));
}

void ZiziruduSyntaxEditor::SelectionMoveLinesUp() {
    ExecuteJS(QString::fromLatin1(Queued::SelectionMoveLinesUp));
}

void ZiziruduSyntaxEditor::SelectionSplitLine() {
    ExecuteJS(QString::fromLatin1(Queued::SelectionSplitLine));
}

void ZiziruduSyntaxEditor::SelectionTranspose() {
    ExecuteJS(QString::fromLatin1(Queued::SelectionTranspose));
}

void ZiziruduSyntaxEditor::SelectionTransposeLetters() {
    ExecuteJS(QString::fromLatin1(Queued::SelectionTransposeLetters));
}

void ZiziruduSyntaxEditor::SelectionUppercase() {
    ExecuteJS(QString::fromLatin1(Queued::SelectionUppercase));
}

void ZiziruduSyntaxEditor::SelectPageDown() {
    ExecuteJS(QString::fromLatin1(Queued::SelectPageDown));
}

void ZiziruduSyntaxEditor::SelectPageUp() {
    ExecuteJS(QString::fromLatin1(Queued::SelectPageUp));
}

void ZiziruduSyntaxEditor::SelectToEnd() {
    ExecuteJS(QString::fromLatin1(Queued::SelectToEnd));
}

void ZiziruduSyntaxEditor::SelectToStart() {
    ExecuteJS(QString::fromLatin1(Queued::SelectToStart));
}

void ZiziruduSyntaxEditor::SelectUp() {
    ExecuteJS(QString::fromLatin1(Queued::SelectUp));
}

void ZiziruduSyntaxEditor::setLines(const QString& text) {
    // The split is deferred: the text is stored and the list cleared, so the split happens on the
    // first Lines() call after a change.
    mLinesText = text;
    mLines.reset();
}

const QStringList& ZiziruduSyntaxEditor::Lines() const {
    if (!mLines) {
        // Assigned in a const method and split on the platform line end. Text ending in a line end
        // gives a last empty entry, and an empty text gives one empty line.
        mLines = mLinesText.split(Texts::PlatformLineEnd());
    }
    return *mLines;
}

QString ZiziruduSyntaxEditor::GetLine(qint64 row) const {
    const QStringList& lines = Lines();
    // Negative and out-of-range rows give an empty text, just as an empty line does.
    return row >= 0 && row < lines.size() ? lines.at(row) : QString();
}

// ---- Annotations and breakpoints ----

void ZiziruduSyntaxEditor::AddAnnotation(qint64 row, const QString& text, AnnotationTypes type) {
    // Each annotation is kept as a map of row, text and type name, and the whole list is sent
    // again after every change.
    Annotations.append(QVariantMap{{QStringLiteral("row"), row},
                                   {QStringLiteral("text"), text},
                                   {QStringLiteral("type"), AnnotationTypeToString(type)}});
    UpdateAnnotations();
}

void ZiziruduSyntaxEditor::RemoveAnnotation(qint64 row) {
    // Only the first annotation on that row is removed; the list is sent again even when none
    // matched.
    for (qsizetype i = 0; i < Annotations.size(); ++i) {
        if (Annotations.at(i).value(QStringLiteral("row")).toLongLong() == row) {
            Annotations.removeAt(i);
            break;
        }
    }
    UpdateAnnotations();
}

void ZiziruduSyntaxEditor::ClearAnnotations() {
    Annotations.clear();
    // Cleared on the page directly, whatever its readiness.
    ExecuteJS(QString::fromLatin1(Texts::ClearAnnotations));
}

void ZiziruduSyntaxEditor::UpdateAnnotations() {
    ExecuteWhenReady(Texts::SetAnnotations(AnnotationsToString()));
}

QString ZiziruduSyntaxEditor::AnnotationsToString() const {
    QStringList literals;
    literals.reserve(Annotations.size());
    for (const QVariantMap& annotation : Annotations) {
        // Only the text is escaped; row and type go in as stored.
        literals.append(Texts::AnnotationLiteral(annotation.value(QStringLiteral("row")).toLongLong(),
                                                 EscapeString(annotation.value(QStringLiteral("text")).toString()),
                                                 annotation.value(QStringLiteral("type")).toString()));
    }
    return Texts::AnnotationsLiteral(literals);
}

QString ZiziruduSyntaxEditor::AnnotationTypeToString(AnnotationTypes type) {
    switch (type) {
    case AnnotationTypes::Info:
        return QStringLiteral("info");
    case AnnotationTypes::Warning:
        return QStringLiteral("warning");
    case AnnotationTypes::Error:
        return QStringLiteral("error");
    }
    // A value outside the three enumerators gives an empty type name.
    return QString();
}

void ZiziruduSyntaxEditor::AddBreakpoint(qint64 row) {
    // Before the page is ready, neither the page nor the host list changes. Unlike breakpoints set
    // from the page, no signal is emitted.
    if (!isReady()) {
        return;
    }
    ExecuteJS(Texts::SetBreakpoint(row));
    InternalAddBreakpoint(row);
}

void ZiziruduSyntaxEditor::RemoveBreakpoint(qint64 row) {
    if (!isReady()) {
        return;
    }
    ExecuteJS(Texts::ClearBreakpoint(row));
    InternalRemoveBreakpoint(row);
}

void ZiziruduSyntaxEditor::ClearBreakpoints() {
    if (!isReady()) {
        return;
    }
    ExecuteJS(QString::fromLatin1(Texts::ClearBreakpoints));
    InternalClearBreakpoints();
}

bool ZiziruduSyntaxEditor::IsBreakpoint(qint64 row) const {
    return Breakpoints.contains(row);
}

void ZiziruduSyntaxEditor::InternalAddBreakpoint(qint64 row) {
    // No duplicates; the list keeps rows in the order they were added.
    if (!IsBreakpoint(row)) {
        Breakpoints.append(row);
    }
}

void ZiziruduSyntaxEditor::InternalRemoveBreakpoint(qint64 row) {
    // The list holds each row at most once, so removeOne removes it completely.
    Breakpoints.removeOne(row);
}

void ZiziruduSyntaxEditor::InternalClearBreakpoints() {
    Breakpoints.clear();
}

// ---- Folds ----

void ZiziruduSyntaxEditor::Fold() {
    // Folds live only on the page; FoldAdded and FoldRemoved report them back.
    ExecuteJS(QString::fromLatin1(Texts::Fold));
}

void ZiziruduSyntaxEditor::FoldAll() {
    ExecuteJS(QString::fromLatin1(Texts::FoldAll));
}

void ZiziruduSyntaxEditor::Unfold() {
    ExecuteJS(QString::fromLatin1(Texts::Unfold));
}

void ZiziruduSyntaxEditor::UnfoldAll() {
    ExecuteJS(QString::fromLatin1(Texts::UnfoldAll));
}

std::optional<QList<QVariantMap>> ZiziruduSyntaxEditor::GetFolds() {
    // No answer, invalid JSON and an empty array all give nullopt, so no folds reads the same as
    // failure.
    const QString answer = ExecuteJavaScriptSyncText(Texts::QueryFolds()).value_or(QString());
    const QJsonDocument document = QJsonDocument::fromJson(answer.toUtf8());
    if (!document.isArray() || document.array().isEmpty()) {
        return std::nullopt;
    }
    // Any element that is not a fold with two rows makes the whole answer unusable.
    auto row = [](const QJsonValue& position) -> std::optional<qint64> {
        const QJsonValue value = position.toObject().value(QLatin1String("row"));
        // Rows must be JSON numbers; a row sent as a string rejects the whole answer.
        if (!position.isObject() || !value.isDouble()) {
            return std::nullopt;
        }
        return value.toInteger();
    };
    QList<QVariantMap> folds;
    for (const QJsonValue& fold : document.array()) {
        const std::optional<qint64> start = row(fold.toObject().value(QLatin1String("start")));
        const std::optional<qint64> end = row(fold.toObject().value(QLatin1String("end")));
        if (!fold.isObject() || !start || !end) {
            return std::nullopt;
        }
        // The end is stored one past the last row, so a page fold over rows 3 to 7 becomes start
        // 3, end 8.
        folds.append(QVariantMap{{QStringLiteral("start"), *start}, {QStringLiteral("end"), *end + 1}});
    }
    return folds;
}

bool ZiziruduSyntaxEditor::IsRowFolded(qint64 row) {
    // Selection reports that arrive while the page answers are dropped.
    isCheckingFold = true;
    // Checked afterwards because the editor may be destroyed while the query waits; in that case
    // the flag is not touched.
    QPointer<ZiziruduSyntaxEditor> self(this);
    const std::optional<QString> answer = ExecuteJavaScriptSyncText(Texts::QueryRowFolded(row));
    if (self) {
        isCheckingFold = false;
    }
    // Only the exact answer "1" counts as folded; no answer reads as not folded.
    return answer == QStringLiteral("1");
}
