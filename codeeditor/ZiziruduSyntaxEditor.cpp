#include "ZiziruduSyntaxEditor.h"

#include "ZiziruduSyntaxEditorTexts.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>

namespace Texts = ZiziruduSyntaxEditorTexts;
namespace Messages = ZiziruduSyntaxEditorTexts::Messages;

namespace {

// Page texts that may hold any character travel as the Base64 of their UTF-8 bytes.
QString fromBase64(const QJsonValue& value) {
    return QString::fromUtf8(QByteArray::fromBase64(value.toString().toLatin1()));
}

// The leading decimal number of a text, as a numeric reading of text takes it; 0 when there is none.
qint64 leadingInteger(const QString& text) {
    const QString trimmed = text.trimmed();
    qsizetype end = 0;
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
    return Texts::StyleElement(DropZoneStyle()) + Texts::PlatformLineEnd() + Texts::ScriptBundle();
}

QString ZiziruduSyntaxEditor::SetupHTML() {
    mContent = Texts::ToPlatformLineEnds(mContent);
    setLines(mContent);
    // The page does not exist yet, so the cached text is the text. Escaped, so that text which looks like markup
    // stays text: Ace takes the element's text content as its first value.
    return DropZoneMarkup() + Texts::EditorElement(mContent.toHtmlEscaped());
}

QString ZiziruduSyntaxEditor::SetupJavascriptFramework() {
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
    setSelLength(mSelLength);
    setSelStart(mSelStart);
    setTabSize(mTabSize);
    setTheme(Themes(mTheme));
    setWordWrap(mWordWrap);
}

void ZiziruduSyntaxEditor::onFocusReceived() {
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
    auto is = [&name](const char* message) { return name.compare(QLatin1String(message), Qt::CaseInsensitive) == 0; };
    // Content must be an array of at least n elements; anything else makes the message be ignored.
    const QJsonArray items = content.toArray();
    auto has = [&content, &items](qsizetype n) { return content.isArray() && items.size() >= n; };

    if (is(Messages::ChangeFold)) {
        if (has(2)) {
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
            QPointer<ZiziruduSyntaxEditor> self(this);
            emit FileDropped(items.at(0).toString(), items.at(1).toString());
            if (self) {
                DropZoneFileDelivered();
            }
        }
    } else if (is(Messages::ForCopy)) {
        if (has(1)) {
            QGuiApplication::clipboard()->setText(Texts::ToPlatformLineEnds(items.at(0).toString()));
        }
    } else if (is(Messages::Change)) {
        if (has(1)) {
            ChangeMessage(items);
        }
    } else if (is(Messages::Blur)) {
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
            focusOnSearch = items.at(0).toBool();
        }
    } else if (is(Messages::HistoryState)) {
        if (has(2)) {
            mCanUndo = items.at(0).toBool();
        }
    } else if (is(Messages::SelectionState)) {
        if (has(2) && !isCheckingFold) {
            SelectionStateMessage(items);
        }
    } else if (is(Messages::SelTextChange)) {
        if (has(1) && !isCheckingFold) {
            SelTextChangeMessage(items);
        }
    } else if (is(Messages::AddBreakpoint)) {
        if (has(1)) {
            BreakpointMessage(items.at(0).toInteger(), true);
        }
    } else if (is(Messages::ClearBreakpoint)) {
        if (has(1)) {
            BreakpointMessage(items.at(0).toInteger(), false);
        }
    } else if (is(Messages::ChangeBreakpoint)) {
        if (has(1)) {
            const qint64 row = items.at(0).toInteger();
            BreakpointMessage(row, !IsBreakpoint(row));
        }
    } else if (is(Messages::CursorPos)) {
        // CurrentLine and CurrentColumn ask the page instead.
    } else if (is(Messages::TabPress)) {
        if (Mode() == Modes::PHP || Mode() == Modes::HTML) {
            Indent();
        }
    }
}

void ZiziruduSyntaxEditor::ChangeFoldMessage(const QJsonArray& content) {
    const QString action = content.at(0).toString();
    QJsonParseError error;
    const QJsonDocument range = QJsonDocument::fromJson(content.at(1).toString().toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !range.isObject()) {
        return;
    }
    const QJsonValue start = range.object().value(QLatin1String("start"));
    const QJsonValue end = range.object().value(QLatin1String("end"));
    if (!start.isObject() || !end.isObject() || !start.toObject().contains(QLatin1String("row")) ||
        !end.toObject().contains(QLatin1String("row"))) {
        return;
    }
    const qint64 startRow = start.toObject().value(QLatin1String("row")).toInteger();
    const qint64 endRow = end.toObject().value(QLatin1String("row")).toInteger();
    if (action.compare(QLatin1String("add"), Qt::CaseInsensitive) == 0) {
        emit FoldAdded(startRow, endRow);
    } else {
        emit FoldRemoved(startRow, endRow);
    }
}

void ZiziruduSyntaxEditor::ChangeMessage(const QJsonArray& content) {
    const QString text = Texts::ToPlatformLineEnds(fromBase64(content.at(0)));
    // Exact: a change of letter case alone is a change of the text.
    if (text == mContent) {
        return;
    }
    mContent = text;
    setLines(mContent);
    emit Change();
}

void ZiziruduSyntaxEditor::SelectionStateMessage(const QJsonArray& content) {
    const qint64 start = content.at(0).toInteger();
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
    if (text == mSelText) {
        return;
    }
    mSelText = text;
    emit SelChange();
}

void ZiziruduSyntaxEditor::BreakpointMessage(qint64 row, bool add) {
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
    const std::optional<QString> answer = ExecuteJavaScriptSyncText(Texts::QueryValue());
    if (!answer) {
        return mContent;
    }
    mContent = Texts::ToPlatformLineEnds(*answer);
    setLines(mContent);
    return mContent;
}

void ZiziruduSyntaxEditor::setText(const QString& value) {
    mContent = value;
    if (!isReady()) {
        return;
    }
    ExecuteJS(Texts::SetValue(EscapeString(value)));
}

qint64 ZiziruduSyntaxEditor::SelStart() {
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
    ExecuteJS(Texts::SelectOffsets(mSelStart, mSelStart + mSelLength));
}

QString ZiziruduSyntaxEditor::SelText() {
    mSelText = Texts::ToPlatformLineEnds(ExecuteJavaScriptSyncText(Texts::QuerySelectedText()).value_or(QString()));
    return mSelText;
}

void ZiziruduSyntaxEditor::setSelText(const QString& value) {
    mSelText = value;
    if (!isReady()) {
        return;
    }
    ExecuteJS(Texts::ReplaceSelection(EscapeString(value)));
}

qint64 ZiziruduSyntaxEditor::CurrentLine() {
    return leadingInteger(ExecuteJavaScriptSyncText(Texts::QueryCurrentRow()).value_or(QString()));
}

qint64 ZiziruduSyntaxEditor::CurrentColumn() {
    return leadingInteger(ExecuteJavaScriptSyncText(Texts::QueryCurrentColumn()).value_or(QString()));
}

bool ZiziruduSyntaxEditor::CanUndo() {
    return ExecuteJavaScriptSync(Texts::QueryHasUndo()).value_or(QVariant(false)).toBool();
}

bool ZiziruduSyntaxEditor::CanRedo() {
    return ExecuteJavaScriptSync(Texts::QueryHasRedo()).value_or(QVariant(false)).toBool();
}

bool ZiziruduSyntaxEditor::IsDirty() {
    return CanUndo();
}

void ZiziruduSyntaxEditor::setIsDirty(bool) {
    // Only the page's undo history says whether the text is modified.
}

// ---- Options ----

void ZiziruduSyntaxEditor::setAutocomplete(bool value) {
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

// ---- Commands ----

void ZiziruduSyntaxEditor::setLines(const QString& text) {
    mLinesText = text;
    mLines.reset();
}

const QStringList& ZiziruduSyntaxEditor::Lines() const {
    if (!mLines) {
        mLines = mLinesText.split(Texts::PlatformLineEnd());
    }
    return *mLines;
}

void ZiziruduSyntaxEditor::Indent() {
    if (isReady()) {
        ExecuteJS(Texts::Indent());
    }
}

bool ZiziruduSyntaxEditor::IsBreakpoint(qint64 row) const {
    return Breakpoints.contains(row);
}

void ZiziruduSyntaxEditor::InternalAddBreakpoint(qint64 row) {
    if (!IsBreakpoint(row)) {
        Breakpoints.append(row);
    }
}

void ZiziruduSyntaxEditor::InternalRemoveBreakpoint(qint64 row) {
    Breakpoints.removeOne(row);
}
