#pragma once

#include "ZiziruduDesktopControl.h"

#include <QList>
#include <QStringList>
#include <QVariantMap>

#include <optional>

class QTimer;

// The source code editor: a web control whose page runs the Ace editor. The host keeps a cache of the editor's
// text, selection and settings; setters mirror each change to the page with a one-line script, the page reports
// edits, selection, focus, folds and gutter clicks back as messages, and the cached settings are applied again
// when the page becomes ready.
//
// Offsets into the text count UTF-16 code units, each line break counting as the length of the document's own
// line break; the page converts between offsets and rows and columns, the host never does.
class ZiziruduSyntaxEditor : public ZiziruduDesktopControl {
    Q_OBJECT

public:
    // Language modes and colour themes; the values are fixed, each names one Ace module.
    // clang-format off
    enum class Modes : qint64 {
        /*   0 */ Abap, Abc, ActionScript, Ada, ApacheConf,
        /*   5 */ AppleScript, AsciiDoc, AssemblyX86, AutoHotKey, BatchFile,
        /*  10 */ Bro, CCpp, C9Search, Cirru, Clojure,
        /*  15 */ Cobol, Coffee, ColdFusion, CSharp, CSS,
        /*  20 */ Curly, D, Dart, Diff, Django,
        /*  25 */ Dockerfile, Dot, Drools, Eiffel, EJS,
        /*  30 */ Elixir, Elm, Erlang, Forth, Fortran,
        /*  35 */ FTL, GCode, Gherkin, GitIgnore, GLSL,
        /*  40 */ Gobstones, Golang, Groovy, HAML, Handlebars,
        /*  45 */ Haskell, HaskellCabal, Haxe, HJSON, HTML,
        /*  50 */ HTMLElixir, HTMLRuby, INI, Io, Jack,
        /*  55 */ Jade, Java, JavaScript, JSON, JSONiq,
        /*  60 */ JSP, JSX, Julia, Kotlin, LaTeX,
        /*  65 */ Lean, Less, Liquid, Lisp, LiveScriptUnderscore,
        /*  70 */ LiveScript, LogiQL, LSL, Lua, LuaPage,
        /*  75 */ Lucene, Makefile, Markdown, Mask, MATLAB,
        /*  80 */ Maze, MEL, MIPSAssemblerUnderscore, MIPSAssembler, MUSHCode,
        /*  85 */ MySQL, Nix, NSIS, ObjectiveC, OCaml,
        /*  90 */ Pascal, Perl, PgSQL, PHP, PlainText,
        /*  95 */ PowerShell, Praat, Prolog, Properties, Protobuf,
        /* 100 */ Python, R, Razor, RDoc, RHTML,
        /* 105 */ RST, Ruby, Rust, Sass, SCAD,
        /* 110 */ Scala, Scheme, SCSS, Sh, SJS,
        /* 115 */ Smarty, Snippets, SoyTemplate, Space, SQL,
        /* 120 */ SQLServer, Stylus, SVG, Swift, Swig,
        /* 125 */ Tcl, TeX, Text, Textile, TOML,
        /* 130 */ TSX, Twig, TypeScript, Vala, VBScript,
        /* 135 */ Velocity, Verilog, VHDL, Wollok, XML,
        /* 140 */ Pelm, XQuery, YAML
    };
    Q_ENUM(Modes)

    enum class Themes : qint64 {
        /*   0 */ Ambiance, Chaos, Chrome, Clouds, CloudsMidnight,
        /*   5 */ Cobalt, CrimsonEditor, Dawn, Dreamweaver, Eclipse,
        /*  10 */ GitHub, IdleFingers, IPlastic, Katzenmilch, KrTheme,
        /*  15 */ Kuroir, Merbivore, MerbivoreSoft, MonoIndustrial, Monokai,
        /*  20 */ PastelOnDark, SolarizedDark, SolarizedLight, SQLServer, Terminal,
        /*  25 */ TextMate, Tomorrow, TomorrowNight, TomorrowNightBlue, TomorrowNightBright,
        /*  30 */ TomorrowNightEighties, Twilight, VibrantInk, XCode
    };
    // clang-format on
    Q_ENUM(Themes)

    explicit ZiziruduSyntaxEditor(QWidget* parent = nullptr);
    ~ZiziruduSyntaxEditor() override;

    // ---- Text, selection and undo state ----

    // The page's text, with the host's line ends; the cached text while the page gives no answer.
    QString Text();
    // Replaces the whole text without raising Change; before the page is ready it is only kept, and sent when
    // the page becomes ready.
    void setText(const QString& value);
    // Selection start and length in character offsets.
    qint64 SelStart();
    void setSelStart(qint64 value);
    qint64 SelLength();
    void setSelLength(qint64 value);
    // The selected text; setting it replaces the selection (or inserts at the cursor) once the page is ready.
    QString SelText();
    void setSelText(const QString& value);
    // Zero-based row and column of the selection's start.
    qint64 CurrentLine();
    qint64 CurrentColumn();
    bool CanUndo();
    bool CanRedo();
    // Modified exactly while the undo history holds a step; setting it changes nothing.
    bool IsDirty();
    void setIsDirty(bool value);

    // ---- Options ----

    bool Autocomplete() const { return mAutoComplete; }
    void setAutocomplete(bool value);
    // Automatic pairing of brackets and quotes.
    bool AutoMatching() const { return mEnableBehaviours; }
    void setAutoMatching(bool value);
    bool DisplayIndentGuides() const { return mDisplayIndentGuides; }
    void setDisplayIndentGuides(bool value);
    // Editable; false makes the page's editor read-only, its text still selectable and scrollable. This hides
    // QWidget::setEnabled on purpose: the widget's own enabled state is left alone.
    bool Enabled() const { return mEnabled; }
    void setEnabled(bool value);
    bool FadeFoldWidgets() const { return mFadeFoldWidgets; }
    void setFadeFoldWidgets(bool value);
    qint64 FontSize() const { return mFontSize; }
    void setFontSize(qint64 value);
    Modes Mode() const { return Modes(mMode); }
    void setMode(Modes value);
    qint64 PrintMarginColumn() const { return mPrintMarginColumn; }
    void setPrintMarginColumn(qint64 value);
    bool ShowFoldWidgets() const { return mShowFoldWidgets; }
    void setShowFoldWidgets(bool value);
    bool ShowInvisibles() const { return mShowInvisibles; }
    void setShowInvisibles(bool value);
    bool ShowPrintMargin() const { return mShowPrintMargin; }
    void setShowPrintMargin(bool value);
    qint64 TabSize() const { return mTabSize; }
    void setTabSize(qint64 value);
    Themes Theme() const { return Themes(mTheme); }
    void setTheme(Themes value);
    bool UseSoftTabs() const { return mUseSoftTabs; }
    void setUseSoftTabs(bool value);
    bool WordWrap() const { return mWordWrap; }
    void setWordWrap(bool value);

    // ---- Commands ----

    virtual void Indent();
    // Whether the gutter shows a breakpoint on the row, as last set or reported; the page is not asked.
    virtual bool IsBreakpoint(qint64 row) const;

signals:
    void BreakpointAdded(qint64 row);
    void BreakpointRemoved(qint64 row);
    // The page reported a text that differs from the cached one.
    void Change();
    // A file dropped on the page's drop zone has been read.
    void FileDropped(const QString& fileName, const QString& contents);
    void FoldAdded(qint64 startRow, qint64 endRow);
    void FoldRemoved(qint64 startRow, qint64 endRow);
    // The reported selection range or selected text differs from the cached one.
    void SelChange();

protected:
    QString SetupHeader() override;
    QString SetupHTML() override;
    QString SetupJavascriptFramework() override;

    // The ready re-application of the cached settings.
    void onControlReady() override;
    // Page trouble goes nowhere: the owner learns of no script error, console output or malformed message.
    void onDebugMessage(MessageLevels, const QString&) override {}
    bool handlesDebugMessage() const override { return false; }
    // The page's messages.
    void onExecuteEvent(const QString& name, const QJsonValue& content) override;
    // A file address the view was asked to open: the drop zone reports files instead.
    void onFileDropped(const QString&) override {}
    void onFocusLost() override;
    void onFocusReceived() override;
    void onResized() override {}

    // The file drop zone's page pieces and messages.
    virtual QString DropZoneStyle() const { return QString(); }
    virtual QString DropZoneMarkup() const { return QString(); }
    virtual QString DropZoneScript() const { return QString(); }
    virtual void DropZoneDragEntered() {}
    virtual void DropZoneLoadingFile() {}
    // After FileDropped has been raised for a drop.
    virtual void DropZoneFileDelivered() {}

private:
    QString ModeToString() const;
    static QString ThemeToString(Themes value);
    void UpdateSelPos();
    // The cached text split into rows at the host's line ends, row 0 first.
    const QStringList& Lines() const;
    void setLines(const QString& text);
    void InternalAddBreakpoint(qint64 row);
    void InternalRemoveBreakpoint(qint64 row);

    // Page messages with their effects.
    void ChangeFoldMessage(const QJsonArray& content);
    void ChangeMessage(const QJsonArray& content);
    void SelectionStateMessage(const QJsonArray& content);
    void SelTextChangeMessage(const QJsonArray& content);
    void BreakpointMessage(qint64 row, bool add);

    // The host-side cache of the page.
    QString mContent;
    // The text that the rows of Lines() come from; split only when the rows are asked for, since the text
    // may be megabytes long and reach the host every second while the user types.
    QString mLinesText;
    mutable std::optional<QStringList> mLines;
    qint64 mSelStart = 0;
    qint64 mSelLength = 0;
    QString mSelText;
    bool mCanUndo = false;
    bool focusOnSearch = false;
    bool hasFocus = false;
    bool isCheckingFold = false;
    bool loadingFile = false;
    QTimer* dragTimer = nullptr;
    QList<QVariantMap> Annotations;
    QList<qint64> Breakpoints;
    qint64 mMode = 0;
    qint64 mTheme = 0;
    bool mEnabled = true;
    bool mWordWrap = false;
    qint64 mTabSize = 4;
    bool mUseSoftTabs = true;
    bool mDisplayIndentGuides = true;
    bool mAutoComplete = true;
    bool mEnableBehaviours = true;
    qint64 mFontSize = 12;
    qint64 mPrintMarginColumn = 80;
    bool mShowPrintMargin = false;
    bool mShowInvisibles = false;
    bool mShowFoldWidgets = true;
    bool mFadeFoldWidgets = false;
    bool mAllowFileDrop = true;
    QString mFIleDropCaption;
    QString mFileDropCaptionWorking;
};
