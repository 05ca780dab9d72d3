#include "ZiziruduEditor.h"

#include "ZiziruduEditorExport.h"

#include "ZiziruduAppearanceFonts.h"
#include "ZiziruduColors.h"
#include "ZiziruduEditorAlert.h"
#include "ZiziruduEditorContentTexts.h"
#include "ZiziruduEditorEntry.h"
#include "ZiziruduEditorFonts.h"
#include "ZiziruduEditorHistory.h"
#include "ZiziruduEditorLineHeights.h"
#include "ZiziruduEditorOptionTexts.h"
#include "ZiziruduEditorSelection.h"
#include "ZiziruduEditorState.h"
#include "ZiziruduEditorStyles.h"
#include "ZiziruduEditorTemplates.h"
#include "ZiziruduEditorTexts.h"
#include "ZiziruduEditorToolbar.h"
#include "ZiziruduEditorToolbarButton.h"
#include "ZiziruduEditorToolbarCustomEntry.h"
#include "ZiziruduEditorToolbarMenu.h"
#include "ZiziruduHTMLExporter.h"
#include "ZiziruduScriptValues.h"
#include "ZiziruduUtf8.h"

#include <QBuffer>
#include <QDebug>
#include <QImage>
#include <QJsonArray>
#include <QTimer>
#include <QWebEngineSettings>

#include <nlohmann/json.hpp>

#include <chrono>

using ordered_json = nlohmann::ordered_json;
namespace Texts = ZiziruduEditorTexts;

namespace {

// An element of page message content read as text; IDs and entries arrive as strings.
QString textOf(const QJsonValue& value) {
    if (value.isString()) {
        return value.toString();
    }
    if (value.isBool()) {
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    }
    if (value.isDouble()) {
        return QString::number(value.toDouble(), 'g', 17);
    }
    return QString();
}

// An element read as a 64-bit integer; null (an offset the page could not compute) reads as 0.
qint64 integerOf(const QJsonValue& value) {
    if (value.isDouble()) {
        return qint64(value.toDouble());
    }
    return value.toString().toLongLong();
}

// The system's monotonic clock, counted from its own start (the machine's boot), never from the program's.
double systemMicroseconds() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return double(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()) / 1000.0;
}

// The position of text in the address when it starts after the first character, ignoring case; -1 otherwise.
qsizetype findAfterStart(const QString& address, const QString& text, qsizetype from = 0) {
    const qsizetype at = address.indexOf(text, from, Qt::CaseInsensitive);
    return at > 0 ? at : -1;
}

// A YouTube address's video id: after "?v=" (up to a further "?v="), after the last "/" of an "/embed/" address,
// and for a short address the last path part without its query.
QString youTubeId(const QString& address) {
    const QString marker = QStringLiteral("?v=");
    if (const qsizetype v = findAfterStart(address, marker); v >= 0) {
        const QString after = address.mid(v + marker.size());
        const qsizetype next = after.indexOf(marker, 0, Qt::CaseInsensitive);
        return next < 0 ? after : after.left(next);
    }
    const QString last = address.section(QLatin1Char('/'), -1);
    if (findAfterStart(address, QStringLiteral("/embed/")) >= 0) {
        return last;
    }
    return last.section(QLatin1Char('?'), 0, 0).section(QLatin1Char('&'), 0, 0);
}

QString vimeoId(const QString& address) {
    const QStringList parts = address.split(QLatin1Char('/'));
    if (parts.last().isEmpty() && parts.size() > 1) {
        return parts.at(parts.size() - 2);
    }
    return parts.last();
}

// Visits the toolbar's items in section order, then item order, passing over missing sections and items, until the
// visitor answers true.
template <typename Visitor> void forEachToolbarItem(const ZiziruduEditorToolbar& toolbar, Visitor visit) {
    for (qint64 s = 0; s <= toolbar.LastIndex(); ++s) {
        const auto section = toolbar.Item(s);
        for (qint64 i = 0; section && i <= section->LastIndex(); ++i) {
            if (const auto item = section->Item(i); item && visit(item)) {
                return;
            }
        }
    }
}

// The first custom entry of the kind whose ID equals the text in any letter case; an entry of another kind with that
// ID is never returned.
template <typename Entry>
std::shared_ptr<Entry> findCustomEntry(const ZiziruduEditorToolbar& toolbar, const QString& id) {
    std::shared_ptr<Entry> found;
    forEachToolbarItem(toolbar, [&](const std::shared_ptr<ZiziruduEditorToolbarItem>& item) {
        found = std::dynamic_pointer_cast<Entry>(item);
        if (found && found->ID.compare(id, Qt::CaseInsensitive) != 0) {
            found.reset();
        }
        return bool(found);
    });
    return found;
}

} // namespace

ZiziruduEditor::ZiziruduEditor(QWidget* parent) : ZiziruduDesktopControl(parent) {
    if (objectName().isEmpty()) {
        setObjectName(QStringLiteral("ZiziruduEditor"));
    }
    AddDocumentStartScript(QStringLiteral("hiddenTextArea"), Texts::HiddenTextAreaScript());
    // The body shows the pictures and media of web addresses that the preview shows. Its page is a local file, which
    // the engine keeps from the web unless allowed; the allowance also lets the page's scripts read any web address,
    // which the page's policy takes back (no script runs but the page's own, and none of them may fetch). Local
    // files stay closed.
    settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
    // The first call comes at once, before there is a page to tell; the page-ready step tells it then.
    ZiziruduColors::MacOS::AppearanceListenerAdd(this, [this] {
        if (IsOpened()) {
            AppearanceChanged();
        }
    });

    // Each model is linked right after it is made, so its defaults send nothing; linking sends nothing either.
    mToolbar = std::make_unique<ZiziruduEditorToolbar>();
    mToolbar->setMParent(this);
    mHistory = std::make_unique<ZiziruduEditorHistory>();
    mHistory->setMParent(this);
    mFonts = std::make_unique<ZiziruduEditorFonts>();
    mFonts->setMParent(this);
    mFonts->LineHeights()->setMParent(this);
    mAlert = std::make_unique<ZiziruduEditorAlert>();
    mAlert->setMParent(this);
    mTemplates = std::make_unique<ZiziruduEditorTemplates>();
    mTemplates->setMParent(this);
    mStyles = std::make_unique<ZiziruduEditorStyles>();
    mStyles->setMParent(this);
    mSelection = std::make_unique<ZiziruduEditorSelection>();
    mSelection->setMParent(this);
    mSelection->Format()->setMParent(this);
    mState = std::make_unique<ZiziruduEditorState>();
    mState->setMParent(this);

    mQuietRead = new QTimer(this);
    mQuietRead->setSingleShot(true);
    connect(mQuietRead, &QTimer::timeout, this, [this] { quietReadDue(); });
}

ZiziruduEditor::~ZiziruduEditor() = default;

// ---- Page set-up ----

QString ZiziruduEditor::SetupHeader() {
    return ZiziruduUtf8::Text(SetupHeaderParts());
}

QString ZiziruduEditor::SetupHTML() {
    return ZiziruduUtf8::Text(SetupHTMLParts());
}

QByteArrayList ZiziruduEditor::SetupHeaderParts() {
    return headerParts();
}

QByteArrayList ZiziruduEditor::SetupHTMLParts() {
    return bodyParts();
}

QByteArrayList ZiziruduEditor::headerParts() const {
    // The content policies first, ahead of every script they cover. Then the faces the page and the library name,
    // mapped to installed ones first: no serif fallback in between.
    return {ContentPolicyElement().toUtf8(),
            Texts::NoFetchPolicyElement(),
            QByteArrayLiteral("<style>"),
            ZiziruduAppearanceFonts::FaceRules().toUtf8(),
            Texts::LibraryEditorStyles(),
            Texts::LibraryContentStyles(),
            Texts::InlineContentStyles(),
            Texts::DarkModeRules().toUtf8(),
            QByteArrayLiteral("</style><style>"),
            Texts::CodeViewStyles(),
            Texts::IconFontStyles(),
            Texts::ToolbarRules().toUtf8(),
            QByteArrayLiteral("</style>"),
            Texts::AdditionalCssElement(mAdditionalCSS).toUtf8(),
            mFonts->getFontTags().toUtf8()};
}

QByteArrayList ZiziruduEditor::bodyParts() const {
    const QByteArray scriptOpen = ScriptElementOpen().toUtf8();
    const QByteArray scriptClose = QByteArrayLiteral("</script>");
    return {Texts::EditorTextArea(objectName()).toUtf8(),
            scriptOpen,
            Texts::CodeViewLibrary(),
            scriptClose + scriptOpen,
            Texts::ScriptLibrary(),
            scriptClose + scriptOpen,
            Texts::LanguagePacks(),
            scriptClose};
}

QString ZiziruduEditor::SetupJavascriptFramework() {
    // The plug-in globals must exist before the library reads its options.
    const QStringList plugins = loadCustomButtons();
    const QString name = objectName();

    ordered_json pluginNames = ordered_json::array();
    for (const QString& plugin : plugins) {
        pluginNames.push_back(plugin.toStdString());
    }
    const QString defaultStyle = QStringLiteral("font-family: ") + EscapeString(mFonts->DefaultFace()) +
                                 QStringLiteral("; font-size: ") +
                                 ZiziruduScriptValues::formatInteger(mFonts->DefaultSize()) + QStringLiteral("px");
    ordered_json options = ordered_json::object();
    options["width"] = "100%";
    options["height"] = height() - 65;
    options["resizingBar"] = false;
    options["showPathLabel"] = false;
    options["imageFileInput"] = false;
    options["rtl"] = mRTL;
    const QString content = ZiziruduEditorEntry::Clean(mHTML);
    options["value"] = (content.isEmpty() ? QStringLiteral("<p></p>") : content).toStdString();
    options["popupDisplay"] = "local";
    options["defaultStyle"] = defaultStyle.toStdString();
    options["plugins"] = pluginNames;
    // The stored value itself; the page-ready step sends it again in any case.
    options["readOnly"] = mReadOnly;
    options["buttonList"] = mToolbar->toJSON();
    options["font"] = mFonts->namesToJSON();
    options["fontSize"] = mFonts->sizesToJSON();
    options["lineHeights"] = mFonts->LineHeights()->toJSON();
    options["templates"] = mTemplates->toJSON();
    options["paragraphStyles"] = mStyles->toJSON(ZiziruduEditorStyle::Types::Paragraph);
    options["textStyles"] = mStyles->toJSON(ZiziruduEditorStyle::Types::Text);

    ordered_json codeView = ordered_json::object();
    codeView["theme"] = "lesser-dark";
    codeView["direction"] = mRTL ? "rtl" : "ltr";
    codeView["spellcheck"] = false;
    codeView["autocorrect"] = false;
    codeView["autocapitalize"] = false;

    QStringList lines;
    lines << Texts::LibraryPatchesScript();
    lines << Texts::OptionsLine(ZiziruduScriptValues::jsonText(options));
    lines << Texts::CodeViewLines(ZiziruduScriptValues::jsonText(codeView));
    lines << Texts::PluginsLine(plugins.join(QStringLiteral(", ")));
    lines << ZiziruduEditorEntry::PluginLines();
    lines << Texts::LanguageLine(localeToString(mLocale));
    lines << Texts::SaveCallbackLines();
    lines << Texts::CodeViewChangeHookLines();
    lines << Texts::CreateEditorLines(name);
    lines << Texts::SpellCheckLines(mSpellCheck, EscapeString(mSpellCheckLanguage));
    lines << Texts::ToolbarVisibleLine(mToolbar->Visible());
    lines << Texts::ChangeHookLines();
    lines << Texts::ViewHookLines();
    lines << Texts::ContentHookLines();
    lines << Texts::SelectionHandlerLines(EscapeString(mFonts->DefaultFace()),
                                          ZiziruduScriptValues::formatInteger(mFonts->DefaultSize()));
    lines << Texts::ResizeHandlerLines();
    lines << Texts::ControllerHookLines();
    lines << Texts::SettingsCarryOverLines();
    lines << Texts::ShownContentScript();
    lines << Texts::EditorMarksScript();
    lines << Texts::ContentRoadScript();
    lines << Texts::CaretInsertsScript();
    lines << Texts::BodyCopyScript();
    lines << Texts::UndoStepsScript();
    lines << Texts::TypingScript();
    lines << Texts::LibraryPatchesCheckLine();
    lines << getFontTags();
    lines << Texts::PaddingDataLine(ZiziruduScriptValues::formatInteger(mPadding));

    for (qint64 index = 0; index <= mStyles->LastIndex(); ++index) {
        mStyles->load(mStyles->Item(index));
    }
    setCustomCSS(mAdditionalCSS);
    mFrameworkBuilt = true;
    return lines.join(QString());
}

void ZiziruduEditor::onUIReady() {
    // Every page opens in the visual view.
    mReportedView = Views::Visual;
    AppearanceChanged();
    setReadOnly(mReadOnly);
    setPadding(mPadding);
    mToolbar->setSectionPadding(mToolbar->SectionPadding());
    const QWidget* focused = window() ? window()->focusWidget() : nullptr;
    if (focused && (focused == this || isAncestorOf(focused))) {
        SetFocus();
    }
    emit Ready();
}

void ZiziruduEditor::AppearanceChanged() {
    const bool dark = ZiziruduColors::SystemAware::IsDarkMode();
    setThemeDark(dark);
    ExecuteJavaScript(Texts::AppearanceClassScript(dark));
}

void ZiziruduEditor::setThemeDark(bool dark) {
    ExecuteJavaScript(Texts::CodeViewThemeScript(dark));
}

QString ZiziruduEditor::localeToString(Languages language) {
    switch (language) {
    case Languages::CentralKurdish:
        return QStringLiteral("ckb");
    case Languages::Danish:
        return QStringLiteral("da");
    case Languages::German:
        return QStringLiteral("de");
    case Languages::Spanish:
        return QStringLiteral("es");
    case Languages::French:
        return QStringLiteral("fr");
    case Languages::Hebrew:
        return QStringLiteral("he");
    case Languages::Italian:
        return QStringLiteral("it");
    case Languages::Japanese:
        return QStringLiteral("ja");
    case Languages::Korean:
        return QStringLiteral("ko");
    case Languages::Latvian:
        return QStringLiteral("lv");
    case Languages::Dutch:
        return QStringLiteral("nl");
    case Languages::Polish:
        return QStringLiteral("pl");
    case Languages::PortugueseBrazil:
        return QStringLiteral("pt_br");
    case Languages::Romanian:
        return QStringLiteral("ro");
    case Languages::Russian:
        return QStringLiteral("ru");
    case Languages::Swedish:
        return QStringLiteral("se");
    case Languages::Ukrainian:
        return QStringLiteral("ua");
    case Languages::ChineseSimplified:
        return QStringLiteral("zh_cn");
    case Languages::English:
        break;
    }
    return QStringLiteral("en");
}

// ---- Page messages ----

void ZiziruduEditor::onExecuteEvent(const QString& name, const QJsonValue& content) {
    namespace Messages = Texts::Messages;
    const auto is = [&name](const char* message) {
        return name.compare(QLatin1String(message), Qt::CaseInsensitive) == 0;
    };
    // The content as an array of at least the given length, or nothing.
    const auto array = [&content](qsizetype length) -> std::optional<QJsonArray> {
        if (!content.isArray() || content.toArray().size() < length) {
            return std::nullopt;
        }
        return content.toArray();
    };

    if (is(Messages::CustomButtonAction)) {
        if (const auto values = array(1)) {
            if (const auto button = getCustomButton(textOf(values->at(0)))) {
                emit CustomButtonPressed(button);
            }
        }
    } else if (is(Messages::CustomSubmenu)) {
        if (const auto values = array(2)) {
            if (const auto menu = getCustomMenu(textOf(values->at(0)))) {
                emit CustomMenuSelected(menu, textOf(values->at(1)));
            }
        }
    } else if (is(Messages::OnChange)) {
        noteChange();
        emit Changed();
    } else if (is(Messages::OnCodeViewChange)) {
        // Typing in the code view is kept as the editing area's is: the quiet read takes it into the body first.
        mCodeViewChanged = true;
        noteChange();
    } else if (is(Messages::OnViewChange)) {
        if (const auto values = array(1)) {
            mReportedView = values->at(0).toBool() ? Views::Code : Views::Visual;
            // Leaving took the code view's text into the body: a quiet read still due takes nothing from the next
            // visit.
            if (mReportedView == Views::Visual) {
                mCodeViewChanged = false;
            }
            emit ViewChanged();
        }
    } else if (is(Messages::OnSelChange)) {
        if (const auto values = array(2)) {
            const qint64 start = integerOf(values->at(0));
            const qint64 length = integerOf(values->at(1));
            if (start != lastSelStart || length != lastSelLength) {
                lastSelStart = start;
                lastSelLength = length;
                emit SelectionChanged();
            }
        }
    } else if (is(Messages::OnPasteHTML)) {
        // Pasted or dropped HTML that the page handed over instead of inserting it; it goes in at the caret.
        if (const auto values = array(2); values && !textOf(values->at(1)).isEmpty()) {
            Insert(textOf(values->at(1)));
        }
    } else if (is(Messages::OnCodeViewHTML)) {
        // The code view's text on its way back into the editing area, which the page left as it was meanwhile.
        if (const auto values = array(2)) {
            returnCodeView(integerOf(values->at(0)), textOf(values->at(1)),
                           values->size() >= 4
                               ? CodeViewPiece(std::pair(integerOf(values->at(2)), integerOf(values->at(3))))
                               : std::nullopt);
        }
    } else if (is(Messages::LibraryPatchesMissing)) {
        // The editor still works, without those protections: said where a developer sees it.
        QStringList missing;
        for (const QJsonValue& patch : content.toArray()) {
            missing << patch.toString();
        }
        qWarning().noquote() << Texts::LibraryPatchesMissingWarning(missing);
    } else if (is(Messages::OnSave)) {
        // The library's save command also runs for State's reset, whose report is not a press of the button.
        if (Microseconds() - double(mState->lastReset) > 10000.0) {
            emit SaveButtonPressed();
        }
    }
}

void ZiziruduEditor::returnCodeView(qint64 serial, const QString& text, CodeViewPiece piece) {
    putCodeViewInBody(serial, text, piece);
    // The host reads this body once quiet.
    noteChange();
}

void ZiziruduEditor::putCodeViewInBody(qint64 serial, const QString& text, CodeViewPiece piece) {
    const QString html = ZiziruduEditorEntry::Clean(text);
    std::optional<QString> escapedPiece;
    if (piece && piece->first >= 0 && piece->first <= piece->second && piece->second <= text.size()) {
        escapedPiece = EscapeString(ZiziruduEditorEntry::Clean(text.mid(piece->first, piece->second - piece->first)));
    }
    ExecuteJS(Texts::CodeViewReturnedScript(QString::number(serial), EscapeString(html), escapedPiece));
    // The body the host keeps until it reads the page's: a page whose renderer ends while it makes the body from the
    // text opens again with it.
    mHTML = html;
    mKeptBodyNoted = false;
    // A new body for the read road: a read begun before keeps nothing.
    ++mBodyVersion;
}

void ZiziruduEditor::TakeCodeView() {
    if (!isReady()) {
        return;
    }
    if (putTakenCodeView(ExecuteJavaScriptSync(Texts::TakeCodeViewQuery()))) {
        // The host reads this body once quiet.
        noteChange();
    }
}

bool ZiziruduEditor::putTakenCodeView(const std::optional<QVariant>& answer) {
    const QVariantList taken = answer.value_or(QVariant()).toList();
    if (taken.size() != 2 && taken.size() != 4) {
        return false;
    }
    putCodeViewInBody(taken.at(0).toLongLong(), taken.at(1).toString(),
                      taken.size() == 4 ? CodeViewPiece(std::pair(taken.at(2).toLongLong(), taken.at(3).toLongLong()))
                                        : std::nullopt);
    return true;
}

std::shared_ptr<ZiziruduEditorToolbarButton> ZiziruduEditor::getCustomButton(const QString& id) const {
    return findCustomEntry<ZiziruduEditorToolbarButton>(*mToolbar, id);
}

std::shared_ptr<ZiziruduEditorToolbarMenu> ZiziruduEditor::getCustomMenu(const QString& id) const {
    return findCustomEntry<ZiziruduEditorToolbarMenu>(*mToolbar, id);
}

void ZiziruduEditor::setMicrosecondClock(MicrosecondClock clock) {
    mMicroseconds = std::move(clock);
}

double ZiziruduEditor::Microseconds() const {
    return mMicroseconds ? mMicroseconds() : systemMicroseconds();
}

// ---- Focus ----

void ZiziruduEditor::onFocusReceived() {
    SetFocus();
    emit FocusReceived();
}

void ZiziruduEditor::SetFocus() {
    setFocus();
    ExecuteJavaScript(Texts::FocusScript());
}

// ---- Content ----

void ZiziruduEditor::Insert(const QString& html) {
    // Clean-up that leaves nothing but white space inserts nothing; empty text is sent as it is.
    const QString fragment = ZiziruduEditorEntry::Clean(html);
    if (!html.isEmpty() && fragment.trimmed().isEmpty()) {
        return;
    }
    ExecuteJS(Texts::InsertEnteringHTMLScript(EscapeString(fragment)));
}

void ZiziruduEditor::insertFragment(const QString& html) {
    // The addresses and words in the markup are the user's: it takes the clean-up of every road in.
    ExecuteJS(Texts::InsertHTMLScript(EscapeString(ZiziruduEditorEntry::Clean(html))));
}

void ZiziruduEditor::Append(const QString& html) {
    if (html.isEmpty()) {
        return;
    }
    ExecuteJS(Texts::AppendContentsScript(EscapeString(ZiziruduEditorEntry::Clean(html))));
}

void ZiziruduEditor::InsertAudio(const QString& address) {
    if (address.isEmpty()) {
        return;
    }
    insertFragment(Texts::AudioElement(ZiziruduHTMLExporter::Escape(address)));
}

void ZiziruduEditor::InsertHorizontalRule(HorizontalRuleStyles style) {
    QString name = QStringLiteral("solid");
    if (style == HorizontalRuleStyles::Dashed) {
        name = QStringLiteral("dashed");
    } else if (style == HorizontalRuleStyles::Dotted) {
        name = QStringLiteral("dotted");
    }
    insertFragment(Texts::HorizontalRule(name));
}

void ZiziruduEditor::InsertImage(const QFileInfo& file) {
    if (file.filePath().isEmpty() || !file.exists()) {
        return;
    }
    try {
        const QImage picture(file.absoluteFilePath());
        if (picture.isNull()) {
            return;
        }
        QByteArray png;
        QBuffer buffer(&png);
        if (!buffer.open(QIODevice::WriteOnly) || !picture.save(&buffer, "PNG") || png.isEmpty()) {
            return;
        }
        InsertImage(QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64()), file.fileName(),
                    picture.width(), picture.height());
    } catch (...) {
        // An image that cannot be inserted is left out without a report.
    }
}

void ZiziruduEditor::InsertImage(const QString& address, const QString& alternativeText, qint64 width, qint64 height) {
    if (address.isEmpty()) {
        return;
    }
    insertFragment(Texts::ImageElement(ZiziruduHTMLExporter::Escape(address), width, height,
                                       ZiziruduHTMLExporter::Escape(alternativeText)));
}

void ZiziruduEditor::InsertLink(const QString& address, const QString& text, bool newWindow, const QString& rel) {
    insertFragment(Texts::LinkElement(ZiziruduHTMLExporter::Escape(address), ZiziruduHTMLExporter::Escape(text),
                                      newWindow, ZiziruduHTMLExporter::Escape(rel)));
}

void ZiziruduEditor::InsertTable(qint64 rows, qint64 columns, bool headerRow) {
    insertFragment(Texts::TableElement(rows, columns, headerRow));
}

void ZiziruduEditor::InsertVideo(const QString& address) {
    if (address.isEmpty()) {
        return;
    }
    try {
        QString fragment;
        if (findAfterStart(address, QStringLiteral("youtu")) >= 0) {
            fragment = Texts::YouTubeFrame(ZiziruduHTMLExporter::Escape(youTubeId(address)));
        } else if (findAfterStart(address, QStringLiteral("vimeo")) >= 0) {
            fragment = Texts::VimeoFrame(ZiziruduHTMLExporter::Escape(vimeoId(address)));
        } else {
            fragment = Texts::VideoElement(ZiziruduHTMLExporter::Escape(address));
        }
        insertFragment(fragment);
    } catch (...) {
        // A video that cannot be inserted is left out without a report.
    }
}

// ---- Settings ----

void ZiziruduEditor::setCustomCSS(const QString& css) {
    mAdditionalCSS = css;
    ExecuteJavaScript(Texts::CustomCssScript(EscapeString(css)));
}

void ZiziruduEditor::setEnabled(bool enabled) {
    mEnabled = enabled;
    ExecuteJS(Texts::EnabledScript(enabled));
}

void ZiziruduEditor::setLocale(Languages language) {
    mLocale = language;
    ExecuteJavaScript(Texts::LocaleScript(localeToString(language)));
}

void ZiziruduEditor::setPadding(qint64 pixels) {
    mPadding = pixels;
    ExecuteJavaScript(Texts::PaddingScript(ZiziruduScriptValues::formatInteger(pixels)));
}

void ZiziruduEditor::setReadOnly(bool readOnly) {
    mReadOnly = readOnly;
    ExecuteJS(Texts::ReadOnlyScript(readOnly));
}

void ZiziruduEditor::setRTL(bool rtl) {
    mRTL = rtl;
    ExecuteJS(Texts::RTLScript(rtl));
}

void ZiziruduEditor::setSpellCheck(bool spellCheck) {
    mSpellCheck = spellCheck;
    ExecuteJavaScript(spellCheckScript());
}

void ZiziruduEditor::setSpellCheckLanguage(const QString& language) {
    mSpellCheckLanguage = language;
    ExecuteJavaScript(spellCheckScript());
}

QString ZiziruduEditor::spellCheckScript() const {
    return Texts::SpellCheckScript(mSpellCheck, EscapeString(mSpellCheckLanguage));
}

// ---- View and zoom ----

ZiziruduEditor::Views ZiziruduEditor::View() {
    // The view the page last reported, without a question: a question asked while the page toggles (or from the
    // handler of its report) could wait for an answer the page does not give, with the window held meanwhile. A page
    // not ready shows the visual view.
    return isReady() ? mReportedView : Views::Visual;
}

void ZiziruduEditor::setView(Views view) {
    // The page compares the view it shows, so the change needs no answer and a second request for the same view,
    // sent before the first one's report came, does nothing.
    ExecuteJavaScript(Texts::SetViewScript(view == Views::Code));
}

void ZiziruduEditor::ZoomReset() {
    ExecuteJavaScript(Texts::ZoomResetScript());
}

void ZiziruduEditor::ZoomText(qint64 percent) {
    const double factor = std::max(double(percent) / 100.0, 0.1);
    ExecuteJavaScript(Texts::ZoomScript(ZiziruduScriptValues::formatFraction(factor)));
}

void ZiziruduEditor::ZoomTextIn() {
    zoomBy(0.1);
}

void ZiziruduEditor::ZoomTextOut() {
    zoomBy(-0.1);
}

void ZiziruduEditor::zoomBy(double step) {
    const QString answer = ExecuteJavaScriptSyncText(Texts::ZoomQuery()).value_or(QString());
    const double factor = ZiziruduScriptValues::leadingNumber(answer) + step;
    ExecuteJavaScript(Texts::ZoomScript(ZiziruduScriptValues::formatFraction(factor)));
}

// ---- Option updates and custom toolbar entries ----

QStringList ZiziruduEditor::loadCustomButtons() {
    QStringList names;
    QStringList scripts;
    forEachToolbarItem(*mToolbar, [&](const std::shared_ptr<ZiziruduEditorToolbarItem>& item) {
        if (auto* entry = dynamic_cast<ZiziruduEditorToolbarCustomEntry*>(item.get())) {
            names.append(entry->toPluginString());
            scripts.append(entry->toJavaScript());
        }
        return false;
    });
    for (const QString& script : std::as_const(scripts)) {
        ExecuteJavaScript(script);
    }
    return names;
}

QString ZiziruduEditor::getFontTags() const {
    if (!mFonts || mFonts->LastIndex() < 0) {
        return QString();
    }
    return ZiziruduEditorOptionTexts::FontTagScript(EscapeString(mFonts->getFontTags()));
}

void ZiziruduEditor::updateToolbar() {
    // Both parts can fail on a custom entry; take the entries before anything reaches the page.
    const QString buttonList = ZiziruduScriptValues::jsonText(mToolbar->toJSON());
    const QStringList plugins = loadCustomButtons();
    ExecuteJavaScript(Texts::ToolbarOptionsScript(plugins.join(QStringLiteral(", ")), buttonList));
}

void ZiziruduEditor::updateFonts() {
    ExecuteJS(Texts::FontsOptionScript(ZiziruduScriptValues::jsonText(mFonts->namesToJSON())));
}

void ZiziruduEditor::updateFontSizes() {
    ExecuteJS(Texts::FontSizesOptionScript(ZiziruduScriptValues::jsonText(mFonts->sizesToJSON())));
}

void ZiziruduEditor::updateLineHeights() {
    ExecuteJS(Texts::LineHeightsOptionScript(ZiziruduScriptValues::jsonText(mFonts->LineHeights()->toJSON())));
}

void ZiziruduEditor::updateParagraphStyles() {
    ExecuteJS(Texts::ParagraphStylesOptionScript(
        ZiziruduScriptValues::jsonText(mStyles->toJSON(ZiziruduEditorStyle::Types::Paragraph))));
}

void ZiziruduEditor::updateTextStyles() {
    ExecuteJS(Texts::TextStylesOptionScript(
        ZiziruduScriptValues::jsonText(mStyles->toJSON(ZiziruduEditorStyle::Types::Text))));
}

void ZiziruduEditor::updateTemplates() {
    ExecuteJS(Texts::TemplatesOptionScript(ZiziruduScriptValues::jsonText(mTemplates->toJSON())));
}

QString ZiziruduEditor::HTMLInline() {
    return ZiziruduEditorExport::HTMLInline(*this);
}

QString ZiziruduEditor::Stylesheet() {
    return ZiziruduEditorExport::Stylesheet();
}

QString ZiziruduEditor::ToPage(const QString& title, bool includeStylesheet, const QString& extraCSS) {
    return ZiziruduEditorExport::ToPage(*this, title, includeStylesheet, extraCSS);
}
