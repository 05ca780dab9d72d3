/*
 * Builds the HTML, CSS and script text for a page that hosts the Ace editor, and the one-line or
 * multi-line script snippets that set its options, move its selection, edit text, search, and
 * query its state. The page pieces (style, script bundle, editor element, CreateEditor) come
 * first; every later snippet names window.editor or the bare global editor, so it works only after
 * CreateEditor's script has run. Parameters named escaped must already be escaped for a
 * single-quoted script literal or HTML, because these functions only splice them in. Mode and
 * theme numbers map to Ace identifiers through two fixed tables, and ToPlatformLineEnds rewrites
 * every line break to the platform's line end.
 */
#include "ZiziruduSyntaxEditorTexts.h"

#include "ZiziruduLineEnd.h"
#include "ZiziruduPageTexts.h"
#include "ZiziruduUtf8.h"

#include <QResource>

#include <array>

namespace {

// Turns a C++ bool into a script boolean literal so the option setters can splice it straight into
// a call.
QString jsBool(bool value) {
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// Plain decimal text with no range check; a negative value keeps its sign, e.g. -3 gives "-3".
QString jsInteger(qint64 value) {
    return QString::number(value);
}

// One call statement: "<function>(<argument>);".
QString call(const char* function, const QString& argument) {
    // The argument goes in unchanged, so several arguments must be joined with commas first; e.g.
    // call("editor.setFontSize", "14") gives "editor.setFontSize(14);".
    return QLatin1String(function) + QLatin1Char('(') + argument + QLatin1String(");");
}

// A text already escaped for a script literal, between single quotes.
QString quoted(const QString& escapedText) {
    // Nothing is escaped here, so the caller must already have escaped any single quote or
    // backslash in the text.
    return QLatin1Char('\'') + escapedText + QLatin1Char('\'');
}

// The Ace identifiers by value, in rows of five.
// clang-format off
constexpr std::array<const char*, ZiziruduSyntaxEditorTexts::ModeCount> ModeIdentifiers = {
    /*   0 */ "abap", "abc", "actionscript", "ada", "apache_conf",
    /*   5 */ "applescript", "asciidoc", "assembly_x86", "autohotkey", "batchfile",
    /*  10 */ "bro", "c_cpp", "c9search", "cirru", "clojure",
    /*  15 */ "cobol", "coffee", "coldfusion", "csharp", "css",
    /*  20 */ "curly", "d", "dart", "diff", "django",
    /*  25 */ "dockerfile", "dot", "drools", "eiffel", "ejs",
    /*  30 */ "elixir", "elm", "erlang", "forth", "fortran",
    /*  35 */ "ftl", "gcode", "gherkin", "gitignore", "glsl",
    /*  40 */ "gobstones", "golang", "groovy", "haml", "handlebars",
    /*  45 */ "haskell", "haskell_cabal", "haxe", "hjson", "html",
    /*  50 */ "html_elixir", "html_ruby", "ini", "io", "jack",
    /*  55 */ "jade", "java", "javascript", "json", "jsoniq",
    /*  60 */ "jsp", "jsx", "julia", "kotlin", "latex",
    /*  65 */ "lean", "less", "liquid", "lisp", "live_script",
    /*  70 */ "livescript", "logiql", "lsl", "lua", "luapage",
    /*  75 */ "lucene", "makefile", "markdown", "mask", "matlab",
    /*  80 */ "maze", "mel", "mips_assembler", "mipsassembler", "mushcode",
    /*  85 */ "mysql", "nix", "nsis", "objectivec", "ocaml",
    /*  90 */ "pascal", "perl", "pgsql", "php", "plain_text",
    /*  95 */ "powershell", "praat", "prolog", "properties", "protobuf",
    /* 100 */ "python", "r", "razor", "rdoc", "rhtml",
    /* 105 */ "rst", "ruby", "rust", "sass", "scad",
    /* 110 */ "scala", "scheme", "scss", "sh", "sjs",
    /* 115 */ "smarty", "snippets", "soy_template", "space", "sql",
    /* 120 */ "sqlserver", "stylus", "svg", "swift", "swig",
    /* 125 */ "tcl", "tex", "text", "textile", "toml",
    /* 130 */ "tsx", "twig", "typescript", "vala", "vbscript",
    /* 135 */ "velocity", "verilog", "vhdl", "wollok", "xml",
    /* 140 */ "pelm", "xquery", "yaml",
};

// Indexed by the theme number that ThemeIdentifier takes, so the order is the numbering: inserting
// an entry mid-list shifts every later theme.
constexpr std::array<const char*, ZiziruduSyntaxEditorTexts::ThemeCount> ThemeIdentifiers = {
    /*   0 */ "ambiance", "chaos", "chrome", "clouds", "clouds_midnight",
    /*   5 */ "cobalt", "crimson_editor", "dawn", "dreamweaver", "eclipse",
    /*  10 */ "github", "idle_fingers", "iplastic", "katzenmilch", "kr_theme",
    /*  15 */ "kuroir", "merbivore", "merbivore_soft", "mono_industrial", "monokai",
    /*  20 */ "pastel_on_dark", "solarized_dark", "solarized_light", "sqlserver", "terminal",
    /*  25 */ "textmate", "tomorrow", "tomorrow_night", "tomorrow_night_blue", "tomorrow_night_bright",
    /*  30 */ "tomorrow_night_eighties", "twilight", "vibrant_ink", "xcode",
};
// clang-format on

} // namespace

namespace ZiziruduSyntaxEditorTexts {

// Also used to join PrintPage's pieces, so printed markup and converted text share the same line
// end.
QString PlatformLineEnd() {
    return ZiziruduLineEnd::Platform();
}

// Rewrites each "\r\n", lone "\r" and lone "\n" as one platform line end; e.g. with "\r\n" as the
// platform end, "a\rb\nc\r\nd" becomes "a\r\nb\r\nc\r\nd".
QString ToPlatformLineEnds(const QString& text) {
    const QString lineEnd = PlatformLineEnd();
    // Texts of several megabytes pass through here: leave them alone when there is nothing to change.
    if (lineEnd == QLatin1String("\n") && !text.contains(QLatin1Char('\r'))) {
        return text;
    }
    QString result;
    // The input size is only a starting capacity; with a two-character line end the result grows
    // past it.
    result.reserve(text.size());
    const QStringView view(text);
    // runStart is the first character not yet copied; each break flushes the run before it and
    // then appends one line end.
    qsizetype runStart = 0;
    for (qsizetype i = 0; i < view.size(); ++i) {
        const QChar c = view.at(i);
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n')) {
            continue;
        }
        result.append(view.mid(runStart, i - runStart));
        result.append(lineEnd);
        // A "\r" directly followed by "\n" is a single break: skipping the "\n" keeps it from
        // producing a second line end.
        if (c == QLatin1Char('\r') && i + 1 < view.size() && view.at(i + 1) == QLatin1Char('\n')) {
            ++i;
        }
        runStart = i + 1;
    }
    // Copies the text after the last break; when the text ends in a break this appends nothing.
    result.append(view.mid(runStart));
    return result;
}

// ---- Page pieces ----

QString StyleElement(const QString& moreRules) {
    // The fixed rule tints gutter cells carrying the ace_breakpoint class; moreRules follows it
    // inside the same style element.
    return QStringLiteral("<style>.ace_gutter-cell.ace_breakpoint{background: rgba(255, 0, 0, 0.35);}") + moreRules +
           QStringLiteral("</style>");
}

QString ScriptBundle() {
    // Uses a plain "<script>" opening and turns the three parts into one string through
    // ZiziruduUtf8::Text.
    return ZiziruduUtf8::Text(ScriptBundleParts(QByteArrayLiteral("<script>")));
}

// Returns three byte pieces: the caller's opening tag, the bundle's uncompressed bytes, and a
// closing piece that turns off session workers and ends the script.
QByteArrayList ScriptBundleParts(const QByteArray& scriptOpen) {
    const QResource bundle(QStringLiteral(":/codeeditor/ace-bundle.js"));
    // qFatal stops the process, since no editor page can work without the bundle.
    if (!bundle.isValid()) {
        qFatal("Missing built-in resource :/codeeditor/ace-bundle.js");
    }
    // Ace's syntax checkers run as web workers that it loads by address; a page read from a local file
    // cannot start them, so the sessions go without (gutter annotations come from the host instead).
    return {scriptOpen, bundle.uncompressedData(),
            QByteArrayLiteral("ace.config.setDefaultValue('session', 'useWorker', false);</script>")};
}

// The div's id 'editor' is the one CreateEditor's ace.edit('editor') attaches to; htmlText is
// inserted as markup, so it must already be HTML-escaped.
QString EditorElement(const QString& htmlText) {
    return QStringLiteral(
               "<div id='editor' style='z-index:1;position:absolute;left:0;top:0;width:100%;height:100%;'>") +
           htmlText + QStringLiteral("</div>");
}

// ---- Page script ----

QString CreateEditor() {
    // window.editor is the global that every other snippet here uses, some through the bare name
    // editor.
    return QStringLiteral("window.editor = ace.edit('editor');window.editor.$blockScrolling = Infinity;");
}

QString UnbindSettingsMenuKeys() {
    // Binding a key to null clears it; both the ctrl and command variants are cleared.
    return QStringLiteral(
        "window.editor.commands.bindKeys({'ctrl-,':null});window.editor.commands.bindKeys({'command-,':null});");
}

QString PageHooks() {
    // The leading newline keeps the resource script from running on from whatever text was joined
    // before it.
    return QLatin1Char('\n') + ZiziruduPageTexts::ResourceText(QStringLiteral(":/codeeditor/page/pageHooks.js"));
}

// ---- Option scripts ----

QString SetTheme(const QString& identifier) {
    // The identifier is not quoted or escaped, so it must be a plain Ace theme name; e.g.
    // "monokai" gives setTheme('ace/theme/monokai').
    return QStringLiteral("window.editor.setTheme('ace/theme/") + identifier + QStringLiteral("');");
}

QString SetMode(const QString& identifier) {
    // The identifier must be a plain Ace mode name such as ModeIdentifier returns; e.g. "c_cpp"
    // gives setMode('ace/mode/c_cpp').
    return QStringLiteral("window.editor.getSession().setMode('ace/mode/") + identifier + QStringLiteral("');");
}

QString SetReadOnly(bool readOnly) {
    return call("window.editor.setReadOnly", jsBool(readOnly));
}

QString SetUseWrapMode(bool wrap) {
    return call("window.editor.getSession().setUseWrapMode", jsBool(wrap));
}

QString SetTabSize(qint64 size) {
    return call("window.editor.getSession().setTabSize", jsInteger(size));
}

QString SetUseSoftTabs(bool soft) {
    return call("window.editor.getSession().setUseSoftTabs", jsBool(soft));
}

QString SetDisplayIndentGuides(bool show) {
    return call("window.editor.setDisplayIndentGuides", jsBool(show));
}

QString SetAutocomplete(bool enabled) {
    // One setting drives both completion on request and live completion.
    return QStringLiteral("window.editor.setOptions({enableBasicAutocompletion:") + jsBool(enabled) +
           QStringLiteral(",enableLiveAutocompletion:") + jsBool(enabled) + QStringLiteral("});");
}

QString SetBehavioursEnabled(bool enabled) {
    return QStringLiteral("window.editor.setOptions({behavioursEnabled:") + jsBool(enabled) + QStringLiteral("});");
}

QString SetFadeFoldWidgets(bool fade) {
    return call("window.editor.setFadeFoldWidgets", jsBool(fade));
}

QString SetFontSize(qint64 size) {
    // The bare name editor resolves to the window.editor global that CreateEditor sets.
    return call("editor.setFontSize", jsInteger(size));
}

QString SetPrintMarginColumn(qint64 column) {
    return call("editor.setPrintMarginColumn", jsInteger(column));
}

QString SetShowFoldWidgets(bool show) {
    return call("editor.setShowFoldWidgets", jsBool(show));
}

QString SetShowInvisibles(bool show) {
    return call("editor.setShowInvisibles", jsBool(show));
}

QString SetShowPrintMargin(bool show) {
    return call("editor.setShowPrintMargin", jsBool(show));
}

// ---- Text and selection ----

QString SetValue(const QString& escapedText) {
    // window.settingValue reads true only while setValue runs, so script that reacts to the change
    // can see it came from this call.
    return QStringLiteral("window.settingValue = true;window.editor.setValue('") + escapedText +
           QStringLiteral("');window.settingValue = false;");
}

QString ReplaceSelection(const QString& escapedText) {
    // Replaces the current selection range; with an empty selection the text goes in at the
    // cursor.
    return QStringLiteral("window.editor.getSession().replace(window.editor.getSelection().getRange(), '") +
           escapedText + QStringLiteral("');");
}

// Three statement lines: both character offsets become row and column positions through
// indexToPosition, then form the selection; e.g. in "abc\ndef", offset 5 is row 1, column 1.
QStringList SelectOffsets(qint64 start, qint64 end) {
    return {
        QStringLiteral("var rangeStart = window.editor.getSession().getDocument().indexToPosition(") +
            jsInteger(start) + QStringLiteral(");"),
        QStringLiteral("var rangeEnd = window.editor.getSession().getDocument().indexToPosition(") + jsInteger(end) +
            QStringLiteral(");"),
        QStringLiteral("window.editor.getSelection().setSelectionRange({start: {row: rangeStart.row,column: "
                       "rangeStart.column},end: {row: rangeEnd.row,column: rangeEnd.column}});"),
    };
}

QString Indent() {
    return QStringLiteral("window.editor.indent();");
}

// ---- Clipboard, undo and redo ----

namespace {

// Lines for the focused element when it is a field of the search box, else the other lines.
QStringList onSearchField(const QStringList& fieldLines, const QStringList& otherLines) {
    // focusedEl is declared here for the branch lines to use; className is compared whole, so an
    // element with an extra class takes the other branch.
    QStringList lines = {QStringLiteral("var focusedEl = document.activeElement;"),
                         QStringLiteral("if(focusedEl.className == 'ace_search_field') {")};
    lines += fieldLines;
    // With no other lines there is no else branch, so focus outside a search field runs nothing.
    if (!otherLines.isEmpty()) {
        lines.append(QStringLiteral("} else {"));
        lines += otherLines;
    }
    lines.append(QStringLiteral("}"));
    return lines;
}

} // namespace

// In a search field the text replaces that field's selection through jQuery's $, which must exist
// on the page; anywhere else it replaces the editor selection.
QStringList Paste(const QString& escapedText) {
    return onSearchField(
        {
            QStringLiteral("var textInsert = '") + escapedText + QStringLiteral("';"),
            QStringLiteral("var jqEl = $(focusedEl);"),
            QStringLiteral("jqEl.val(jqEl.val().substring(0, focusedEl.selectionStart) + textInsert + "
                           "jqEl.val().substring(focusedEl.selectionEnd));"),
        },
        {ReplaceSelection(escapedText)});
}

QStringList SelectAll() {
    return onSearchField({QStringLiteral("$(focusedEl).select();")}, {QStringLiteral("window.editor.selectAll();")});
}

QStringList SearchFieldHistory(bool redo) {
    // Only a focused search field is affected; the editor's own history is left untouched.
    const QString command = redo ? QStringLiteral("redo") : QStringLiteral("undo");
    // The field's own undo manager where it has one, else the engine's editing command.
    return onSearchField(
        {
            QStringLiteral("if(focusedEl.undoManager) {focusedEl.undoManager.") + command + QStringLiteral("();"),
            QStringLiteral("} else {"),
            QStringLiteral("document.execCommand('") + command + QStringLiteral("', false);"),
            QStringLiteral("}"),
        },
        {});
}

// ---- Find, replace and go to line ----

QStringList Find(const QString& escapedText, bool backwards, bool wrap, bool caseSensitive, bool wholeWord) {
    // The lines form one call with an options object, so the caller must keep them in this order;
    // only the last option has no trailing comma.
    return {
        QStringLiteral("window.editor.find('") + escapedText + QStringLiteral("',{"),
        QStringLiteral("backwards: ") + jsBool(backwards) + QStringLiteral(","),
        QStringLiteral("wrap: ") + jsBool(wrap) + QStringLiteral(","),
        QStringLiteral("caseSensitive: ") + jsBool(caseSensitive) + QStringLiteral(","),
        QStringLiteral("wholeWord: ") + jsBool(wholeWord) + QStringLiteral(","),
        // The search text is always taken literally.
        QStringLiteral("regExp: false"),
        QStringLiteral("});"),
    };
}

QString FindAll(const QString& escapedText) {
    // quoted wraps the escaped text as the single string argument.
    return call("window.editor.findAll", quoted(escapedText));
}

QString Replace(const QString& escapedText) {
    return call("window.editor.replace", quoted(escapedText));
}

QString ReplaceAll(const QString& escapedText) {
    return call("window.editor.replaceAll", quoted(escapedText));
}

QString GotoLine(qint64 line) {
    return call("window.editor.gotoLine", jsInteger(line));
}

QStringList ShowFind() {
    // The box's fields exist only once it has been opened, so the page's own focus hook never saw them.
    return {
        QStringLiteral("ace.config.loadModule('ace/ext/searchbox', function(e) {e.Search(editor);});"),
        QStringLiteral("$('input.ace_search_field').focus(function() {"),
        QStringLiteral("triggerServerEvent('focusShift',[true]);"),
        QStringLiteral("});"),
    };
}

QString ShowGotoLine(const QString& escapedPrompt) {
    // A cancelled prompt or non-numeric answer parses to NaN and moves nothing; "12abc" parses to
    // 12. line is assigned without var, so it becomes a page global.
    return QStringLiteral("line = parseInt(prompt('") + escapedPrompt +
           QStringLiteral("'), 10);if (!isNaN(line)) {editor.gotoLine(line);}");
}

// ---- Navigation, selection and line commands ----

QString InsertText(const QString& escapedText) {
    return call("window.editor.insert", quoted(escapedText));
}

// The array's lines are inserted as new rows at the selection's start row, pushing that row down;
// an empty list gives insertLines(currRow, [ ]).
QStringList InsertLines(const QStringList& escapedLines) {
    QStringList lines = {
        QStringLiteral("var selRange = window.editor.getSelectionRange();"),
        QStringLiteral("var currRow = selRange.start.row;"),
        QStringLiteral("window.editor.getSession().getDocument().insertLines(currRow, ["),
    };
    for (qsizetype i = 0; i < escapedLines.size(); ++i) {
        // Every line but the last gets a trailing comma; e.g. "a" and "b" give "'a'," and "'b'".
        lines.append(quoted(escapedLines.at(i)) + (i + 1 < escapedLines.size() ? QStringLiteral(",") : QString()));
    }
    lines.append(QStringLiteral("]);"));
    return lines;
}

QString NavigateDown(qint64 count) {
    return call("window.editor.navigateDown", jsInteger(count));
}

QString NavigateLeft(qint64 count) {
    return call("window.editor.navigateLeft", jsInteger(count));
}

QString NavigateRight(qint64 count) {
    return call("window.editor.navigateRight", jsInteger(count));
}

QString NavigateUp(qint64 count) {
    return call("window.editor.navigateUp", jsInteger(count));
}

QString NavigateTo(qint64 row, qint64 column) {
    // Row and column are joined with a comma so call() emits two arguments.
    return call("window.editor.navigateTo", jsInteger(row) + QLatin1Char(',') + jsInteger(column));
}

QString SelectionModifyNumber(qint64 amount) {
    return call("editor.modifyNumber", jsInteger(amount));
}

// ---- Annotations, breakpoints and folds ----

QString AnnotationLiteral(qint64 row, const QString& escapedText, const QString& type) {
    // Builds one space-joined object literal with column fixed at 1; e.g. row 4, text x, type
    // error gives "{ row: 4, column: 1, text: 'x', type: 'error' }".
    return QStringList{QStringLiteral("{"),
                       QStringLiteral("row: ") + jsInteger(row) + QLatin1Char(','),
                       QStringLiteral("column: 1,"),
                       QStringLiteral("text: ") + quoted(escapedText) + QLatin1Char(','),
                       QStringLiteral("type: ") + quoted(type),
                       QStringLiteral("}")}
        .join(QLatin1Char(' '));
}

// Wraps AnnotationLiteral results in an array; two give "[ a , b ]" and none give "[ ]", an empty
// list.
QString AnnotationsLiteral(const QStringList& annotations) {
    QStringList pieces = {QStringLiteral("[")};
    if (!annotations.isEmpty()) {
        pieces.append(annotations.join(QStringLiteral(" , ")));
    }
    pieces.append(QStringLiteral("]"));
    return pieces.join(QLatin1Char(' '));
}

QString SetAnnotations(const QString& annotationsLiteral) {
    // Expects the array text built by AnnotationsLiteral.
    return call("window.editor.getSession().setAnnotations", annotationsLiteral);
}

QString SetBreakpoint(qint64 row) {
    return call("window.editor.getSession().setBreakpoint", jsInteger(row));
}

QString ClearBreakpoint(qint64 row) {
    return call("window.editor.getSession().clearBreakpoint", jsInteger(row));
}

QString QueryFolds() {
    // The script's last expression is the JSON text, so evaluating it yields a string of start and
    // end positions, "[]" when there are no folds.
    return QStringLiteral("var folds = editor.session.getAllFolds();"
                          "var result = [];"
                          "folds.forEach(function(fold, index) {"
                          "  result[index] = {start:fold.start,end:fold.end};"
                          "});"
                          "JSON.stringify(result);");
}

QString QueryRowFolded(qint64 row) {
    // Row 0 is written "0": an empty argument would ask about no row at all.
    return QStringLiteral("editor.session.isRowFolded(") + jsInteger(row) + QStringLiteral(") ? '1' : '0';");
}

// ---- File drop zone ----

QString DropZoneStyle() {
    // z-index 99998 keeps the hidden drop zone above the editor div, whose z-index is 1.
    return QStringLiteral("#dropzone{box-sizing: border-box;display: none;position: fixed;width: 100%;height: 100%;"
                          "left: 0;top: 0;z-index: 99998;background: rgba(0, 0, 0, 0.8);"
                          "border: 11px dashed rgba(96, 167, 220, 0.8);line-height: 100%;}"
                          "#dropzone-caption{color: #fff;font-weight: 400;margin: 0;position: absolute;top: 50%;"
                          "left: 50%;transform: translate(-50%, -50%);font-family: Verdana;}"
                          "#dropzone-overlay{left: 0;top: 0;width: 100%;height: 100%;position: fixed;}");
}

// The caption is inserted as markup, so it must already be HTML-escaped.
QString DropZoneMarkup(const QString& escapedCaption) {
    return QStringLiteral("<div id='dropzone'><div id='dropzone-caption'>") + escapedCaption +
           QStringLiteral("</div><div id='dropzone-overlay'></div></div>");
}

QString DropZoneScript() {
    return QLatin1Char('\n') + ZiziruduPageTexts::ResourceText(QStringLiteral(":/codeeditor/page/dropZone.js"));
}

QString SetAllowFileDrop(bool allowed) {
    return QStringLiteral("window.allowFileDrop = ") + jsBool(allowed) + QLatin1Char(';');
}

QString SetDropCaption(const QString& escapedCaption) {
    return QStringLiteral("window.fdCaption = ") + quoted(escapedCaption) + QLatin1Char(';');
}

QString SetDropCaptionWorking(const QString& escapedCaption) {
    return QStringLiteral("window.fdWorking = ") + quoted(escapedCaption) + QLatin1Char(';');
}

// ---- Print page ----

QString PrintPage(const PrintSettings& settings) {
    // A self-contained print page: it embeds the bundle, builds a read-only editor from settings,
    // lets maxLines Infinity grow it to the whole text, removes contenteditable, prints, and
    // closes the window after printing.
    const QStringList pieces = {
        QStringLiteral("<html><head><title>") + settings.htmlTitle + QStringLiteral("</title>"),
        QStringLiteral("<style>body{padding:0;margin:0;}#editor{min-height:100%;min-width:100%;}"
                       ".ace_gutter-cell.ace_breakpoint{\r    background: rgba(255, 0, 0, 0.35); \r}</style>"),
        ScriptBundle(),
        QStringLiteral("</head><body><div id='editor'>") + settings.htmlText + QStringLiteral("\n</div>"),
        QStringLiteral("<script>window.editor = ace.edit('editor');"),
        QStringLiteral("window.editor.$blockScrolling = Infinity;"),
        SetTheme(settings.themeIdentifier),
        SetMode(settings.modeIdentifier),
        SetReadOnly(true),
        SetUseWrapMode(settings.wordWrap),
        SetTabSize(settings.tabSize),
        SetUseSoftTabs(settings.useSoftTabs),
        QStringLiteral("window.editor.setOptions({maxLines: Infinity});"),
        SetDisplayIndentGuides(settings.displayIndentGuides),
        QStringLiteral("$('#editor').removeAttr('contenteditable').blur();</script>"),
        QStringLiteral("<script>window.onafterprint = function() {window.close();};window.print();</script>"),
        QStringLiteral("</body></html>"),
    };
    // htmlText and the title are inserted as given; only the joins between pieces use the platform
    // line end.
    return pieces.join(PlatformLineEnd());
}

QString QueryValue() {
    return QStringLiteral("window.editor.getValue();");
}

QString QuerySelectionOffsets() {
    // Relies on window.rangeToCharPos being defined by the page's own script; the result is its
    // JSON text.
    return QStringLiteral(
        "var selRange = window.editor.selection.getRange();JSON.stringify(window.rangeToCharPos(selRange));");
}

QString QuerySelectedText() {
    return QStringLiteral("window.editor.getSelectedText();");
}

QString QueryCurrentRow() {
    // The zero-based row comes back as base-10 text, so the host reads a string rather than a
    // number.
    return QStringLiteral("var selRange = window.editor.selection.getRange();selRange.start.row.toString(10);");
}

QString QueryCurrentColumn() {
    return QStringLiteral("var selRange = window.editor.selection.getRange();selRange.start.column.toString(10);");
}

QString QueryHasUndo() {
    return QStringLiteral("window.editor.getSession().getUndoManager().hasUndo();");
}

QString QueryHasRedo() {
    return QStringLiteral("window.editor.getSession().getUndoManager().hasRedo();");
}

// ---- Modes and themes ----

QString ModeIdentifier(qint64 mode) {
    // Negative or too large numbers give an empty string instead of reading past the table; e.g.
    // 11 gives "c_cpp" and -1 gives "".
    return mode >= 0 && mode < ModeCount ? QString::fromLatin1(ModeIdentifiers[size_t(mode)]) : QString();
}

QString ThemeIdentifier(qint64 theme) {
    // Same bounds rule as ModeIdentifier; e.g. 19 gives "monokai".
    return theme >= 0 && theme < ThemeCount ? QString::fromLatin1(ThemeIdentifiers[size_t(theme)]) : QString();
}

} // namespace ZiziruduSyntaxEditorTexts
