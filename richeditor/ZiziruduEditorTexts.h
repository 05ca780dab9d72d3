#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// Every text that crosses between the rich text editor control and its page, in one place: the page pieces, the
// framework script with its hooks, the scripts and queries the host sends, the markup of the insert operations and
// the page's message names.
//
// Scripts take their host texts already escaped for a single-quoted literal (EscapeString) and their markup
// values already escaped for HTML, unless a parameter says otherwise.
namespace ZiziruduEditorTexts {

// ---- Library files, as the build took them from the pinned packages, in UTF-8; read afresh each time ----

// The script library's editor style sheet, its content style sheet and the content rules for the inline export.
QByteArray LibraryEditorStyles();
QByteArray LibraryContentStyles();
QByteArray InlineContentStyles();
// The code view library's style sheet with its dark theme, and the icon font's with its fonts embedded.
QByteArray CodeViewStyles();
QByteArray IconFontStyles();
// The code view library with its modes, the script library with its plug-ins, and its language packs.
QByteArray CodeViewLibrary();
QByteArray ScriptLibrary();
QByteArray LanguagePacks();

// ---- Page pieces ----

// A second content policy of the body editor's page, which may load pictures and media from the web: none of its
// scripts fetches anything.
QByteArray NoFetchPolicyElement();

// The rules in force while the page body carries the class "dark-mode".
QString DarkModeRules();
QString ToolbarRules();
// The style element that CustomCSS fills; the text goes in as it is.
QString AdditionalCssElement(const QString& css);
// The text area on which the library builds its editor.
QString EditorTextArea(const QString& controlName);
// Keeps that text area out of sight from the start: the page parses megabytes of script after it, and until the
// library replaces it, it would show as a bare text box.
QString HiddenTextAreaScript();

// ---- Framework script lines ----

// First: defines "libraryPatch", the one way our page scripts replace, wrap or swap a function of the library, which
// records each patch with the member it replaces and why, and installs it only where the library has that member.
QString LibraryPatchesScript();
// Last, once the library is set up: the page names every patch whose member the library lacks
// (Messages::LibraryPatchesMissing).
QString LibraryPatchesCheckLine();
// The host's warning of those patches.
QString LibraryPatchesMissingWarning(const QStringList& missing);
QString OptionsLine(const QString& optionsJson);
QStringList CodeViewLines(const QString& codeViewJson);
QString PluginsLine(const QString& pluginNames);
QString LanguageLine(const QString& languageCode);
QStringList SaveCallbackLines();
QStringList CreateEditorLines(const QString& controlName);
QStringList SpellCheckLines(bool spellCheck, const QString& escapedLanguage);
QString ToolbarVisibleLine(bool visible);
QStringList ChangeHookLines();
// Before the editor is made: every code view the library makes reports typing in it.
QStringList CodeViewChangeHookLines();
QStringList ViewHookLines();
// Pasted and dropped HTML and the code view's text go to the host to be cleaned instead of into the editing area.
QStringList ContentHookLines();
// [serial, text] of the code view, or [serial, text, from, to] with the piece the page makes again on its own, which
// then waits for codeViewReturned; null in the visual view.
QString TakeCodeViewQuery();
// The cleaned text of the code view, and its cleaned piece when the page named one, with the serial of its message; a
// later text on its way makes it stale.
QString CodeViewReturnedScript(const QString& serial, const QString& escapedHtml,
                               const std::optional<QString>& escapedPiece = std::nullopt);
// onSelect with its default face and size, then its registration.
QStringList SelectionHandlerLines(const QString& escapedDefaultFace, const QString& defaultSize);
QStringList ResizeHandlerLines();
QStringList ControllerHookLines();
// Wraps the library's setOptions so that the editor it rebuilds keeps the page's settings.
QStringList SettingsCarryOverLines();
QString PaddingDataLine(const QString& padding);

// ---- Appearance ----

QString AppearanceClassScript(bool dark);
QString CodeViewThemeScript(bool dark);

// ---- Settings ----

QString CustomCssScript(const QString& escapedCss);
QString EnabledScript(bool enabled);
QString LocaleScript(const QString& languageCode);
QString PaddingScript(const QString& padding);
QString ReadOnlyScript(bool readOnly);
QString RTLScript(bool rtl);
QString SpellCheckScript(bool spellCheck, const QString& escapedLanguage);

// ---- View, zoom and focus ----

// Shows the code view or the visual view, unless it shows already.
QString SetViewScript(bool code);
QString ZoomResetScript();
QString ZoomScript(const QString& factor);
QString ZoomQuery();
QString FocusScript();

// ---- Content ----

QString GetContentsQuery();
QString SetContentsScript(const QString& escapedHtml);
QString InsertHTMLScript(const QString& escapedHtml);
// HTML from outside the page, put through the library's clean-up of pasted HTML, then inserted.
QString InsertEnteringHTMLScript(const QString& escapedHtml);
QString AppendContentsScript(const QString& escapedHtml);

// ---- Markup of the insert operations; the values are already escaped for HTML ----

QString AudioElement(const QString& address);
QString HorizontalRule(const QString& styleName);
QString ImageElement(const QString& address, qint64 width, qint64 height, const QString& alternativeText);
QString LinkElement(const QString& address, const QString& text, bool newWindow, const QString& rel);
QString TableElement(qint64 rows, qint64 columns, bool headerRow);
QString YouTubeFrame(const QString& videoId);
QString VimeoFrame(const QString& videoId);
QString VideoElement(const QString& address);

// ---- Page messages ----

namespace Messages {
inline constexpr char CustomButtonAction[] = "customButtonAction";
inline constexpr char CustomSubmenu[] = "customSubmenu";
inline constexpr char OnChange[] = "onChange";
inline constexpr char OnViewChange[] = "onViewChange";
inline constexpr char OnSelChange[] = "onSelChange";
inline constexpr char OnSave[] = "onSave";
// [serial, html]: the serial keeps two equal pastes in a row apart.
inline constexpr char OnPasteHTML[] = "onPasteHTML";
inline constexpr char OnCodeViewHTML[] = "onCodeViewHTML";
inline constexpr char OnCodeViewChange[] = "onCodeViewChange";
// ["member: why", ...]: patches not installed because the library lacks what they replace.
inline constexpr char LibraryPatchesMissing[] = "libraryPatchesMissing";
} // namespace Messages

// ---- Option updates ----

// Options re-sent when an option model changes; the arguments are JSON texts or plug-in names.
QString ToolbarOptionsScript(const QString& pluginNames, const QString& buttonList);
QString FontsOptionScript(const QString& fonts);
QString FontSizesOptionScript(const QString& sizes);
QString LineHeightsOptionScript(const QString& lineHeights);
QString ParagraphStylesOptionScript(const QString& styles);
QString TextStylesOptionScript(const QString& styles);
QString TemplatesOptionScript(const QString& templates);

} // namespace ZiziruduEditorTexts
