#pragma once

#include "ZiziruduDesktopControl.h"

#include <QFileInfo>
#include <QList>
#include <QPoint>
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

    // The kinds of gutter annotation.
    enum class AnnotationTypes : qint64 { Info = 0, Warning = 1, Error = 2 };
    Q_ENUM(AnnotationTypes)

    explicit ZiziruduSyntaxEditor(QWidget* parent = nullptr);
    ~ZiziruduSyntaxEditor() override;

    // ---- Text, selection and undo state ----

    // The page's text, with the host's line ends; the cached text while the page gives no answer.
    QString Text();
    // For saving: the page's text with the host's line ends; nothing when the page is ready but gives no answer,
    // so that a stale cached copy is never taken for the page's text; the stored text before the page is ready.
    std::optional<QString> TextFromPage();
    // The text as last set or reported by the page, with the host's line ends, without asking the page: it lags
    // behind typing by the page's report delay.
    QString KeptText() const;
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

    // ---- File drop ----
    // A text file dragged onto the editor shows a drop zone over it; once dropped, the page reads the file and
    // FileDropped reports its name and contents.

    // Whether drags show the zone and drops are taken. Reads true, but the page takes drops only once it has
    // been set.
    bool FileDropAllowed() const { return mAllowFileDrop; }
    void setFileDropAllowed(bool value);
    // The zone's caption while a drag is over the editor, and while the dropped file is read; markup in them is
    // shown as markup. Never set, the page shows "Drop file here to load" and "Loading file...".
    QString FileDropCaption() const { return mFIleDropCaption; }
    void setFileDropCaption(const QString& value);
    QString FileDropCaptionWorking() const { return mFileDropCaptionWorking; }
    void setFileDropCaptionWorking(const QString& value);
    // The local file that the last drop on the page brought, as the desktop named it (the page reads the first
    // one); empty when that drop brought none. The owner can read it itself rather than take the page's decoding.
    QString DroppedFile() const { return mDroppedFile; }

    // ---- Printing ----

    // Writes the text into a page of its own (in a new private folder) that shows it read-only in the given
    // theme and word wrap with the editor's mode and indentation, and prints itself once loaded; opens the page
    // with the system's default application. Nothing when the page could not be written or opened.
    virtual std::optional<QFileInfo> PrintDocument(const QString& title, Themes theme, bool wordWrap);

    // ---- Clipboard, undo and redo ----
    // While a field of the page's search box has the focus, these act on that field instead of the code.
    // Every one but Copy, Cut and Delete needs a ready page and otherwise does nothing.

    // Empties the undo history.
    virtual void ClearHistory();
    // Puts the selected text, as last reported by the page, on the clipboard.
    virtual void Copy();
    virtual void Cut();
    // Removes the selected text of the code.
    virtual void Delete();
    virtual void DeselectAll();
    virtual void Paste();
    virtual void Redo();
    virtual void SelectAll();
    virtual void Undo();

    // ---- Edit-menu handlers: each calls its operation and answers true (handled) ----
    // The owner registers them with the menu command router under EditCopy, EditCut, EditDelete, EditFind,
    // EditGotoLine, EditPaste, EditRedo, EditReplace, EditSelectAll and EditUndo.

    virtual bool EditCopy_Action();
    virtual bool EditCut_Action();
    virtual bool EditDelete_Action();
    virtual bool EditFind_Action();
    virtual bool EditGotoLine_Action();
    virtual bool EditPaste_Action();
    virtual bool EditRedo_Action();
    virtual bool EditReplace_Action();
    virtual bool EditSelectAll_Action();
    virtual bool EditUndo_Action();
    // The prompt of the go-to-line command.
    static QString GotoLinePrompt() { return QStringLiteral("Enter line number: "); }

    // ---- Find, replace and go to line (a ready page only, but for the two menus) ----

    // Selects the next match of the text, taken literally.
    virtual void Find(const QString& text, bool backwards, bool wrap, bool caseSensitive, bool wholeWord);
    // Selects every match of the text.
    virtual void FindAll(const QString& text);
    virtual void FindNext();
    virtual void FindPrev();
    // Goes to a line counted from 1.
    virtual void GotoLine(qint64 line);
    // Replaces one or every match of the last search.
    virtual void Replace(const QString& text);
    virtual void ReplaceAll(const QString& text);
    // The page's search box, without and with its replacement row.
    virtual void ShowFind();
    virtual void ShowReplace();
    // Asks for a line number with the given prompt and goes there.
    virtual void ShowGotoLine(const QString& prompt);
    // The library's settings panel and its list of keyboard shortcuts; queued until the page is ready.
    virtual void ShowSettingsMenu();
    virtual void ShowShortcutsMenu();

    // ---- Navigation, selection and line commands ----
    // Rows and columns are zero-based. The commands in the first group need a ready page and otherwise do
    // nothing; those in the second group wait for the page when it is not ready yet.

    virtual void GotoPageDown();
    virtual void GotoPageUp();
    virtual void Indent();
    // Inserts the texts as whole lines in front of the selection's first row.
    virtual void InsertLines(const QStringList& lines);
    // Inserts at the cursor, replacing the selection.
    virtual void InsertText(const QString& text);
    virtual void NavigateDown(qint64 count);
    virtual void NavigateEnd();
    virtual void NavigateLeft(qint64 count);
    virtual void NavigateLineEnd();
    virtual void NavigateLineStart();
    virtual void NavigateRight(qint64 count);
    virtual void NavigateStart();
    virtual void NavigateTo(qint64 row, qint64 column);
    virtual void NavigateUp(qint64 count);
    virtual void NavigateWordLeft();
    virtual void NavigateWordRight();
    virtual void Outdent();
    virtual void SelectLine();
    virtual void SelectWord();
    virtual void SelectWordLeft();
    virtual void SelectWordRight();

    virtual void CenterSelection();
    virtual void CommentBlockToggle();
    virtual void CommentToggle();
    // Selects up to the bracket that matches the one at the cursor; ExpandTo takes in the brackets too.
    virtual void MatchingExpandTo();
    virtual void MatchingJumpTo();
    virtual void SelectDown();
    virtual void SelectionCopyLinesDown();
    virtual void SelectionCopyLinesUp();
    virtual void SelectionDuplicate();
    virtual void SelectionLowercase();
    // Adds the amount to the number at the cursor.
    virtual void SelectionModifyNumber(qint64 amount);
    // Moves the selected lines down; MoveLinesUp moves them up.
    virtual void SelectionMoveLines();
    virtual void SelectionMoveLinesUp();
    virtual void SelectionSplitLine();
    virtual void SelectionTranspose();
    virtual void SelectionTransposeLetters();
    virtual void SelectionUppercase();
    virtual void SelectPageDown();
    virtual void SelectPageUp();
    // Extend the selection to the end or the start of the whole text.
    virtual void SelectToEnd();
    virtual void SelectToStart();
    virtual void SelectUp();

    // A row of the text as last cached (it can lag behind the page by the page's report delay); the empty text
    // outside the rows.
    virtual QString GetLine(qint64 row) const;

    // ---- Annotations and breakpoints ----
    // The host keeps both lists; the page only shows them. Breakpoints set from code need a ready page.

    // Adds a gutter message to the row, beside any the row already has.
    virtual void AddAnnotation(qint64 row, const QString& text, AnnotationTypes type);
    // Removes the row's first annotation.
    virtual void RemoveAnnotation(qint64 row);
    virtual void ClearAnnotations();
    virtual void AddBreakpoint(qint64 row);
    virtual void RemoveBreakpoint(qint64 row);
    virtual void ClearBreakpoints();
    // Whether the gutter shows a breakpoint on the row, as last set or reported; the page is not asked.
    virtual bool IsBreakpoint(qint64 row) const;

    // ---- Folds (kept by the page only) ----

    // With no selection both toggle the fold at the cursor; Fold opens the folds inside a selection, Unfold
    // folds a selection that holds folds as one block.
    virtual void Fold();
    virtual void FoldAll();
    virtual void Unfold();
    virtual void UnfoldAll();
    // The page's folds in document order, each as "start" (first row) and "end" (last row plus one); nothing,
    // rather than an empty list, when there are none or the page gives no usable answer.
    virtual std::optional<QList<QVariantMap>> GetFolds();
    // Whether the row lies inside a fold, its first and last rows included.
    virtual bool IsRowFolded(qint64 row);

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
    // The head is its parts as the page file takes them, the script bundle as it is: a subclass gives its page
    // another head through the parts, by the same road as the editor.
    QString SetupHeader() final;
    QString SetupHTML() override;
    QByteArrayList SetupHeaderParts() override;
    QString SetupJavascriptFramework() override;
    // The page holds the only live copy of what is being edited: it never gives way to another document.
    bool StaysOnItsPage() const override { return true; }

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
    // The Tab key in the php and html modes.
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Notes the local file a drop brings, which the page then reads and reports.
    void noteDrop(const QList<QUrl>& urls) override;
    // A key pressed in the page, as its text; true consumes it.
    virtual bool KeyDown(const QString& key);

    // The file drop zone's page pieces and messages.
    virtual QString DropZoneStyle() const;
    virtual QString DropZoneMarkup() const;
    virtual QString DropZoneScript() const;
    virtual void DropZoneDragEntered();
    virtual void DropZoneLoadingFile();
    // After FileDropped has been raised for a drop.
    virtual void DropZoneFileDelivered();
    // The page could not read a dropped file, or the drop brought none; the page has hidden the zone.
    virtual void DropZoneFailed();
    // The pointer in global coordinates, which the drag timer tests against the editor's bounds.
    virtual QPoint PointerPosition() const;

private:
    QByteArrayList headerParts() const;
    QString ModeToString() const;
    static QString ThemeToString(Themes value);
    void UpdateSelPos();
    // The cached text split into rows at the host's line ends, row 0 first.
    const QStringList& Lines() const;
    void setLines(const QString& text);
    // Sends the script when the page is ready; otherwise the command is dropped, not kept for later.
    void ExecuteWhenReady(const QString& script);
    void ExecuteWhenReady(const QStringList& scripts);
    void UpdateAnnotations();
    QString AnnotationsToString() const;
    static QString AnnotationTypeToString(AnnotationTypes type);
    void InternalAddBreakpoint(qint64 row);
    void InternalRemoveBreakpoint(qint64 row);
    void InternalClearBreakpoints();
    // Every 100 ms after a drag entered the page: hides the zone once the pointer has left the editor.
    void dragTimer_Action();
    void StopDragTimer();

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
    QString mDroppedFile;
};
