#include "ZiziruduEditorTexts.h"

#include "ZiziruduPageTexts.h"

#include <QResource>

namespace ZiziruduEditorTexts {

namespace {

QByteArray readAsset(const char* name) {
    const QString path = QStringLiteral(":/richeditor/") + QLatin1String(name);
    const QResource resource(path);
    if (!resource.isValid()) {
        qFatal("Missing built-in resource %s", qPrintable(path));
    }
    return resource.uncompressedData();
}

QString setOption(const char* name, const QString& json) {
    return QStringLiteral("editor.setOptions({") + QLatin1String(name) + QStringLiteral(": ") + json +
           QStringLiteral("});");
}

QString flag(bool value) {
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// Page-side statements that declare names of their own run in a function scope, so that a direct script never
// replaces a page global that the framework script or the library relies on (such as "options").
QString scoped(const QString& statements) {
    return QStringLiteral("(function() {") + statements + QStringLiteral("})();");
}

} // namespace

// ---- Library files ----

// Not kept: a page needs them once, while it is built, and they are megabytes.
#define LIBRARY_FILE(function, name)                                                                                   \
    QByteArray function() {                                                                                            \
        return readAsset(name);                                                                                        \
    }
LIBRARY_FILE(LibraryEditorStyles, "editor.css")
LIBRARY_FILE(LibraryContentStyles, "contents.css")
LIBRARY_FILE(InlineContentStyles, "inline.css")
LIBRARY_FILE(CodeViewStyles, "codemirror.css")
LIBRARY_FILE(IconFontStyles, "fontawesome.css")
LIBRARY_FILE(CodeViewLibrary, "codemirror.js")
LIBRARY_FILE(ScriptLibrary, "suneditor.js")
LIBRARY_FILE(LanguagePacks, "langs.js")
#undef LIBRARY_FILE

// ---- Page pieces ----

QByteArray NoFetchPolicyElement() {
    return QByteArrayLiteral("<meta http-equiv=\"Content-Security-Policy\" content=\"connect-src 'none'\">");
}

QString DarkModeRules() {
    return QStringLiteral(R"(
.dark-mode .se-toolbar.sun-editor-common, .dark-mode .se-dialog-content, .dark-mode .sun-editor .se-toolbar-more-layer, .dark-mode .sun-editor .se-list-layer, .dark-mode .sun-editor .se-selector-table, .dark-mode .se-controller {background-color: #222 !important}
.dark-mode .sun-editor button, .dark-mode .se-dialog-content, .dark-mode .sun-editor .se-dialog button, .dark-mode .sun-editor .se-dialog label, .dark-mode .sun-editor .se-list-layer, .dark-mode .sun-editor .se-selector-table, .dark-mode .se-controller {color: #fff !important}
.dark-mode .sun-editor .se-btn:enabled:focus, .dark-mode .sun-editor .se-btn:enabled:hover, .dark-mode .se-dialog-content input, .dark-mode .sun-editor .se-btn-list.default_value, .dark-mode .sun-editor .se-btn-list:focus, .dark-mode .sun-editor .se-btn-list:hover, .dark-mode .sun-editor .se-controller .se-btn-group button:focus:enabled, .dark-mode .sun-editor .se-controller .se-btn-group button:hover:enabled, .dark-mode .sun-editor .se-btn-module .se-btn-more.on {color: #000 !important}
.dark-mode .sun-editor .se-btn-primary {background-color: #1d69d7 !important}
.dark-mode .sun-editor .se-dialog-tabs button {background-color: #80bdff !important; color: #fff !important}
.dark-mode .sun-editor .se-dialog-tabs button.active {background-color: #1d69d7 !important}
.dark-mode .sun-editor .se-selector-table .se-table-size-highlighted {background: none; background-color: rgba(0,0,255,0.3)}
.dark-mode .sun-editor .se-arrow.se-arrow-up:after {border-bottom-color: #111}
.dark-mode .sun-editor .se-btn-list:disabled, .dark-mode .sun-editor .se-btn:disabled, .dark-mode .sun-editor button:disabled {color: #666 !important}
.dark-mode .sun-editor .se-btn-module-border {border-color: #444 !important}
.dark-mode .sun-editor .se-line-breaker>button.se-btn, .dark-mode .se-line-breaker-component {color: #fff !important; background-color: #111}
.dark-mode .sun-editor .se-btn-list hr {border-color: #fff !important}
.dark-mode .sun-editor .se-btn-list:hover hr {border-color: #333 !important}
.dark-mode .sun-editor .se-btn-list h1, .dark-mode .sun-editor .se-btn-list h2, .dark-mode .sun-editor .se-btn-list h3, .dark-mode .sun-editor .se-btn-list h4, .dark-mode .sun-editor .se-btn-list h5, .dark-mode .sun-editor .se-btn-list h6 {color: #fff !important}
.dark-mode .sun-editor .se-btn-list:hover h1, .dark-mode .sun-editor .se-btn-list:hover h2, .dark-mode .sun-editor .se-btn-list:hover h3, .dark-mode .sun-editor .se-btn-list:hover h4, .dark-mode .sun-editor .se-btn-list:hover h5, .dark-mode .sun-editor .se-btn-list:hover h6 {color: #333 !important}
.dark-mode .sun-editor .se-btn-align span {fill: #fff}
.dark-mode .sun-editor .se-btn.active {background-color: #333; border-color: #d1d1d1}
)");
}

QString ToolbarRules() {
    return QStringLiteral(".sun-editor .se-btn-module-border {border: 0px solid rgb(200, 200, 200); border-right: 1px "
                          "solid rgb(200,200,200); border-radius:0}"
                          ".sun-editor .se-toolbar-separator-vertical {margin:1px}"
                          ".se-controller .se-arrow {display:none}");
}

QString AdditionalCssElement(const QString& css) {
    return QStringLiteral("<style id='additionalCss'>") + css + QStringLiteral("</style>");
}

QString EditorTextArea(const QString& controlName) {
    return QStringLiteral("<textarea id='") + controlName + QStringLiteral("_editor'></textarea>");
}

QString HiddenTextAreaScript() {
    // Runs as each document starts, before the page's own markup: the rule goes in as soon as there is an element to
    // hold it, ahead of everything the parser reads.
    return ZiziruduPageTexts::ResourceText(QStringLiteral(":/richeditor/page/hiddenTextArea.js"));
}

// ---- Framework script lines ----

QString LibraryPatchesScript() {
    return ZiziruduPageTexts::ResourceText(QStringLiteral(":/richeditor/page/libraryPatches.js"));
}

QString LibraryPatchesCheckLine() {
    return QStringLiteral("libraryPatch.check();");
}

QString LibraryPatchesMissingWarning(const QStringList& missing) {
    // The tests fail on this text (tests/CMakeLists.txt).
    return QStringLiteral("The editing library lacks what these patches of the editor replace, so they are not in "
                          "force: ") +
           missing.join(QStringLiteral("; "));
}

QString OptionsLine(const QString& optionsJson) {
    return QStringLiteral("var options = ") + optionsJson + QStringLiteral(";");
}

QStringList CodeViewLines(const QString& codeViewJson) {
    return {QStringLiteral("options.codeMirror = {"), QStringLiteral("  src: CodeMirror,"),
            QStringLiteral("  options: ") + codeViewJson, QStringLiteral("};")};
}

QString PluginsLine(const QString& pluginNames) {
    return QStringLiteral("options.plugins = [") + pluginNames + QStringLiteral("];");
}

QString LanguageLine(const QString& languageCode) {
    return QStringLiteral("options.lang = SUNEDITOR_LANG['") + languageCode + QStringLiteral("'];");
}

QStringList SaveCallbackLines() {
    return {QStringLiteral("options.callBackSave = function (contents, isChanged) {"),
            QStringLiteral("  triggerServerEvent('onSave', [isChanged]);"), QStringLiteral("};")};
}

QStringList CreateEditorLines(const QString& controlName) {
    return {QStringLiteral("var element = document.getElementById('") + controlName + QStringLiteral("_editor');"),
            QStringLiteral("window.editor = SUNEDITOR.create((element || '") + controlName +
                QStringLiteral("_editor'), "),
            QStringLiteral("options"), QStringLiteral(");")};
}

QStringList SpellCheckLines(bool spellCheck, const QString& escapedLanguage) {
    return {QStringLiteral("$(editor.getContext().element.wysiwyg).attr('spellcheck', '") + flag(spellCheck) +
                QStringLiteral("');"),
            QStringLiteral("$(editor.getContext().element.wysiwyg).attr('lang', '") + escapedLanguage +
                QStringLiteral("');")};
}

QString ToolbarVisibleLine(bool visible) {
    return QStringLiteral("editor.toolbar.") + (visible ? QStringLiteral("show") : QStringLiteral("hide")) +
           QStringLiteral("();");
}

QStringList ChangeHookLines() {
    return {QStringLiteral("libraryPatch(editor, 'editor.onChange', 'the host hears of every change', "
                           "function(contents, core) {"),
            QStringLiteral("  triggerServerEvent('onChange', []);"), QStringLiteral("});")};
}

QStringList CodeViewChangeHookLines() {
    // The library makes a new code view whenever its options change, so the hook goes on every one it makes. Its own
    // filling of the code view is no edit.
    return {ZiziruduPageTexts::ResourceText(QStringLiteral(":/richeditor/page/codeViewChangeHook.js"))};
}

QStringList ViewHookLines() {
    return {QStringLiteral("libraryPatch(editor, 'editor.toggleCodeView', 'the host hears of every change of view', "
                           "function(isCodeView, core) {"),
            QStringLiteral("  if (!window.viewSwitchUnseen) triggerServerEvent('onViewChange', [isCodeView]);"),
            QStringLiteral("});")};
}

QStringList ContentHookLines() {
    // The library cleans what is pasted or dropped and what comes back from its code view, but keeps frames of any
    // address (a data: or blob: frame runs its script) and links whose javascript: address hides a tab. So that HTML
    // goes to the host, whose clean-up sends it back: pasted and dropped HTML to the caret (a drop has already put the
    // caret where it landed), the code view's text to codeViewReturned. Until that text is back the code view keeps it:
    // the resize handler's quick switch out of the code view and into it again leaves the code view as it was. Plain
    // text and files the library handles itself; a read-only or disabled editor takes nothing.
    return {ZiziruduPageTexts::ResourceText(QStringLiteral(":/richeditor/page/contentHooks.js"))};
}

QString TakeCodeViewQuery() {
    return QStringLiteral("window.takeCodeView ? takeCodeView() : null;");
}

QString CodeViewReturnedScript(const QString& serial, const QString& escapedHtml,
                               const std::optional<QString>& escapedPiece) {
    return QStringLiteral("codeViewReturned(") + serial + QStringLiteral(", '") + escapedHtml +
           (escapedPiece ? QStringLiteral("', '") + *escapedPiece : QString()) + QStringLiteral("');");
}

QStringList SelectionHandlerLines(const QString& escapedDefaultFace, const QString& defaultSize) {
    // Offsets count the text of the editing area's children before the node. A selection without a range (all
    // deselected) or outside any element ends the handler quietly.
    QString handler = ZiziruduPageTexts::ResourceText(QStringLiteral(":/richeditor/page/selectionHandler.js"));
    // The face is one replacement and the size the other, so a face that reads "%SIZE%" stays as it is.
    const qsizetype face = handler.indexOf(QLatin1String("%FACE%"));
    handler.replace(handler.indexOf(QLatin1String("%SIZE%")), 6, defaultSize);
    handler.replace(face, 6, escapedDefaultFace);
    return {handler, QStringLiteral("document.addEventListener('selectionchange', onSelect);")};
}

QStringList ResizeHandlerLines() {
    QString handler = ZiziruduPageTexts::ResourceText(QStringLiteral(":/richeditor/page/resizeHandler.js"));
    return {handler,
            QStringLiteral("new ResizeObserver(onResize).observe(editor.getContext().element.topArea.parentNode);"),
            QStringLiteral("new ResizeObserver(onResize).observe(editor.getContext().element.toolbar);"),
            QStringLiteral("setTimeout(onResize, 500);")};
}

QStringList ControllerHookLines() {
    return {ZiziruduPageTexts::ResourceText(QStringLiteral(":/richeditor/page/controllerHook.js"))};
}

QStringList SettingsCarryOverLines() {
    // The library rebuilds its editor on every setOptions (the appearance's theme, the language, the option lists):
    // a new editing element without the spell-check attributes, padding or disabled state, often a new toolbar
    // without its visibility and button-group padding, and the configured height instead of the page's. And while
    // right-to-left is on it reverses its button list in place each time, so the toolbar's order would flip with
    // every change: it is given the list in its own order every time.
    QString wrapper = ZiziruduPageTexts::ResourceText(QStringLiteral(":/richeditor/page/settingsCarryOver.js"));
    return {wrapper};
}

QString PaddingDataLine(const QString& padding) {
    return QStringLiteral("$(element).data('padding', '") + padding + QStringLiteral("px');");
}

// ---- Appearance ----

QString AppearanceClassScript(bool dark) {
    return dark ? QStringLiteral("$('body').addClass('dark-mode');")
                : QStringLiteral("$('body').removeClass('dark-mode');");
}

QString CodeViewThemeScript(bool dark) {
    return scoped(QStringLiteral("var options = {") + QStringLiteral("  codeMirror: {") +
                  QStringLiteral("    src: CodeMirror,") + QStringLiteral("    options: {") +
                  (dark ? QStringLiteral("      theme: 'lesser-dark'") : QStringLiteral("      theme: 'default'")) +
                  QStringLiteral("    }") + QStringLiteral("  }") + QStringLiteral("};") +
                  QStringLiteral("editor.setOptions(options);"));
}

// ---- Settings ----

QString CustomCssScript(const QString& escapedCss) {
    return QStringLiteral("$(document.head).children('#additionalCss').html('") + escapedCss + QStringLiteral("');");
}

QString EnabledScript(bool enabled) {
    // The library's editor offers enabled() and disabled(); there is no enable() or disable().
    return QStringLiteral("editor.") + (enabled ? QStringLiteral("enabled") : QStringLiteral("disabled")) +
           QStringLiteral("();");
}

QString LocaleScript(const QString& languageCode) {
    return QStringLiteral("editor.setOptions({lang: SUNEDITOR_LANG['") + languageCode + QStringLiteral("']});");
}

QString PaddingScript(const QString& padding) {
    return scoped(QStringLiteral("var padding = '") + padding + QStringLiteral("px';") +
                  QStringLiteral("$(element).data('padding', padding);") +
                  QStringLiteral("$(editor.getContext().element.wysiwyg).css('padding', padding);"));
}

QString ReadOnlyScript(bool readOnly) {
    return QStringLiteral("editor.readOnly(") + flag(readOnly) + QStringLiteral(");");
}

QString RTLScript(bool rtl) {
    return QStringLiteral("editor.setOptions({rtl: ") + flag(rtl) + QStringLiteral("});");
}

QString SpellCheckScript(bool spellCheck, const QString& escapedLanguage) {
    return scoped(
        QStringLiteral("document.body.setAttribute('spellcheck', ") + flag(spellCheck) + QStringLiteral(");") +
        QStringLiteral("var $editor = $(editor.getContext().element.wysiwyg).attr('spellcheck', '") + flag(spellCheck) +
        QStringLiteral("');") + QStringLiteral("$editor.attr('lang', '") + escapedLanguage + QStringLiteral("');") +
        QStringLiteral("$editor.focus();") + QStringLiteral("$editor.blur();"));
}

// ---- View, zoom and focus ----

QString SetViewScript(bool code) {
    return QStringLiteral("if (editor.core._variable.isCodeView !== ") + flag(code) +
           QStringLiteral(") editor.core.toggleCodeView();");
}

QString ZoomResetScript() {
    return QStringLiteral("$(editor.getContext().element.editorArea).css('zoom', 1);");
}

QString ZoomScript(const QString& factor) {
    return QStringLiteral("$(editor.getContext().element.editorArea).css('zoom', ") + factor + QStringLiteral(");");
}

QString ZoomQuery() {
    return QStringLiteral("$(editor.getContext().element.editorArea).css('zoom') || '1';");
}

QString FocusScript() {
    return QStringLiteral("editor.core.focus();");
}

// ---- Content ----

QString GetContentsQuery() {
    return QStringLiteral("editorContent.saved();");
}

QString SetContentsScript(const QString& escapedHtml) {
    return QStringLiteral("editor.setContents('") + escapedHtml + QStringLiteral("');");
}

QString InsertHTMLScript(const QString& escapedHtml) {
    return QStringLiteral("editor.insertHTML('") + escapedHtml + QStringLiteral("', true, true);");
}

QString InsertEnteringHTMLScript(const QString& escapedHtml) {
    return QStringLiteral("editor.insertHTML(editor.core.cleanHTML('") + escapedHtml +
           QStringLiteral("', editor.core.pasteTagsWhitelistRegExp), true, true);");
}

QString AppendContentsScript(const QString& escapedHtml) {
    return QStringLiteral("editor.appendContents('") + escapedHtml + QStringLiteral("');");
}

// ---- Markup of the insert operations ----

QString AudioElement(const QString& address) {
    return QStringList{QStringLiteral("<audio"),
                       QStringLiteral("controls"),
                       QStringLiteral("src='") + address + QStringLiteral("'"),
                       QStringLiteral(">"),
                       QStringLiteral("Audio Element Unsupported."),
                       QStringLiteral("</audio>")}
        .join(QLatin1Char(' '));
}

QString HorizontalRule(const QString& styleName) {
    return QStringLiteral("<hr class='__se__") + styleName + QStringLiteral("'>");
}

QString ImageElement(const QString& address, qint64 width, qint64 height, const QString& alternativeText) {
    QStringList pieces{QStringLiteral("<img "), QStringLiteral("src='") + address + QStringLiteral("'")};
    if (width > 0) {
        pieces.append(QStringLiteral("width='") + QString::number(width) + QStringLiteral("'"));
    }
    if (height > 0) {
        pieces.append(QStringLiteral("height='") + QString::number(height) + QStringLiteral("'"));
    }
    if (!alternativeText.isEmpty()) {
        pieces.append(QStringLiteral("alt='") + alternativeText + QStringLiteral("'"));
    }
    pieces.append(QStringLiteral("></img>"));
    return pieces.join(QLatin1Char(' '));
}

QString LinkElement(const QString& address, const QString& text, bool newWindow, const QString& rel) {
    QString link = QStringLiteral("<a href='") + address + QStringLiteral("'");
    if (newWindow) {
        link += QStringLiteral(" target='_blank'");
    }
    if (!rel.isEmpty()) {
        link += QStringLiteral(" rel='") + rel + QStringLiteral("'");
    }
    return link + QStringLiteral(">") + text + QStringLiteral("</a>");
}

QString TableElement(qint64 rows, qint64 columns, bool headerRow) {
    auto row = [columns](const QString& open, const QString& close) {
        QString text = QStringLiteral("    <tr>");
        for (qint64 column = 1; column <= columns; ++column) {
            text += open + QStringLiteral("        <div><br></div>") + close;
        }
        return text + QStringLiteral("    </tr>");
    };
    QString table = QStringLiteral("<table>");
    if (headerRow) {
        table += QStringLiteral("  <thead>") + row(QStringLiteral("      <th>"), QStringLiteral("      </th>")) +
                 QStringLiteral("  </thead>");
    }
    table += QStringLiteral("  <tbody>");
    for (qint64 line = 1; line <= rows; ++line) {
        table += row(QStringLiteral("      <td>"), QStringLiteral("      </td>"));
    }
    return table + QStringLiteral("  </tbody>") + QStringLiteral("</table>");
}

namespace {

QString playerFrame(const QString& address) {
    return QStringLiteral("<iframe width='500' height='300' src='") + address +
           QStringLiteral("' frameborder='0' allow='accelerometer; autoplay; clipboard-write; encrypted-media; "
                          "gyroscope; picture-in-picture'></iframe>");
}

} // namespace

QString YouTubeFrame(const QString& videoId) {
    return playerFrame(QStringLiteral("https://www.youtube.com/embed/") + videoId);
}

QString VimeoFrame(const QString& videoId) {
    return playerFrame(QStringLiteral("https://player.vimeo.com/video/") + videoId);
}

QString VideoElement(const QString& address) {
    return QStringLiteral("<video controls>") + QStringLiteral("<source src='") + address + QStringLiteral("'>") +
           QStringLiteral("Video Element Unsupported.") + QStringLiteral("</video>");
}

// ---- Option updates ----

QString ToolbarOptionsScript(const QString& pluginNames, const QString& buttonList) {
    return QStringLiteral("editor.setOptions({") + QStringLiteral("  plugins: [") + pluginNames + QStringLiteral("],") +
           QStringLiteral("  buttonList: ") + buttonList + QStringLiteral("});");
}

QString FontsOptionScript(const QString& fonts) {
    return setOption("font", fonts);
}

QString FontSizesOptionScript(const QString& sizes) {
    return setOption("fontSize", sizes);
}

QString LineHeightsOptionScript(const QString& lineHeights) {
    return setOption("lineHeights", lineHeights);
}

QString ParagraphStylesOptionScript(const QString& styles) {
    return setOption("paragraphStyles", styles);
}

QString TextStylesOptionScript(const QString& styles) {
    return setOption("textStyles", styles);
}

QString TemplatesOptionScript(const QString& templates) {
    return setOption("templates", templates);
}

} // namespace ZiziruduEditorTexts
