#pragma once

#include "DocumentDialogs.h"
#include "PageFile.h"

#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class EdgeLocks;
class EditorRestarts;
class PageDocument;
class PreviewPrint;
class QLabel;
class QLineEdit;
class QPainter;
class QStackedWidget;
class QWebEngineView;
class ZiziruduDesktopControl;
class ZiziruduEditor;
class ZiziruduSyntaxEditor;
class kqButton;
class kqToggle;

// A plain canvas whose owner draws it.
class WindowCanvas : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
signals:
    void Paint(QPainter* g);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The program's one editing window: the visual editor of the page body, the "Page / CSS" page with the title and
// the style sheet, and the preview, under a strip of drawn toolbar buttons and tabs.
class Window_Main : public QMainWindow {
    Q_OBJECT

public:
    // The open main window, created (and shown) on the first request.
    static Window_Main* instance();

    explicit Window_Main(QWidget* parent = nullptr);
    ~Window_Main() override;

    // The page has unsaved edits (of its title, style sheet or body), as far as known without asking a page.
    bool htmlChanged() const;
    // The next Changed of the body editor is the echo of the window's own replacement of the body.
    bool htmlChanging() const;
    // The page as title, style sheet and body, with the state each was last opened or saved in.
    PageDocument& Document() { return *mDocument; }
    // The file last opened from disk; it seeds the save dialog.
    QString LastFile;

    // The controls, by their names.
    QStackedWidget* PagePanel1 = nullptr;
    ZiziruduEditor* ZiziruduEditor1 = nullptr;
    QWebEngineView* HTMLViewer1 = nullptr;
    kqButton* kqButton_Redo = nullptr;
    kqButton* kqButton_Undo = nullptr;
    kqButton* kqButton_ResetCSS = nullptr;
    QLineEdit* TextField_Title = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label1 = nullptr;
    kqToggle* kqToggle1 = nullptr;
    QLabel* Label2 = nullptr;
    WindowCanvas* Canvas_SyntaxEditor_Template = nullptr;
    QLabel* Label4 = nullptr;
    WindowCanvas* Canvas_SyntaxEditor_CSS = nullptr;
    ZiziruduSyntaxEditor* ZiziruduSyntaxEditor_CSS = nullptr;
    WindowCanvas* Canvas_TabPanel = nullptr;
    kqButton* kqButton_Print = nullptr;
    kqButton* kqButton_Help = nullptr;
    kqButton* kqButton_Clear = nullptr;
    kqButton* kqButton_Save = nullptr;
    kqButton* kqButton_Open = nullptr;
    WindowCanvas* Canvas_Seg = nullptr;
    kqButton* kqButton_Tab_Preview = nullptr;
    kqButton* kqButton_Tab_Page = nullptr;
    kqButton* kqButton_Tab_HTML = nullptr;

    // The assembled page, as BuildHTMLFromPages gives it; "" when an editor's page is ready and gives no answer.
    QString BuildHTML();
    // The assembled page: the body alone with the template switch off, else the whole document. Each editor
    // answers from its page once it has finished what it was given (from the value it keeps when there is no
    // page); none when an editor's page is ready and gives no answer: what is saved is never a stale copy. whole, when
    // given, says whether the page was assembled whole.
    std::optional<QString> BuildHTMLFromPages(bool* whole = nullptr);
    // Puts the title, style sheet and body found in the text into their controls; false, with a message and the
    // controls as they were, when the text is a page of frames with no body to edit.
    bool DivideHTML(const QString& text);
    // Asks for a file and writes the page to it; htmlChanged is false afterwards when it was written.
    void SaveToFile();

    static QString DefaultPageCSS();
    static QString EditorCSS();
    static QString TemplateOutline();

    // The closing query: true keeps the window open. Asks to save unsaved edits, whether the window alone
    // closes or the application quits; only the failure report or a signal to end (endingWithoutAsking) closes
    // without asking.
    bool CancelClosing(bool endingWithoutAsking);
    // The session is ending: asks as closing does when the session allows it; false stops the logout.
    bool CommitData(bool mayAsk);

    // The modal questions, replaceable by tests.
    void setDialogs(std::unique_ptr<DocumentDialogs> dialogs);
    DocumentDialogs& dialogs() { return *mDialogs; }

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // How long reading a page back may take: a page of megabytes takes seconds, and a save must not give up on it.
    static constexpr int PageReadTimeoutMs = 20000;

    void Layout();
    void CreateControls();
    kqButton* makeButton(QWidget* parent, const QString& name, const QRect& design, int locks, bool flat);
    // Colours of the labels and the title field in the present appearance.
    void applyAppearance();
    // Every text of the window in its rectangle at the desktop's present font.
    void fitTexts();

    // Handlers.
    void ZiziruduEditor1_ViewChanged();
    void ZiziruduEditor1_Opening();
    void ZiziruduEditor1_Changed();
    void ZiziruduEditor1_Ready();
    void kqButton_Redo_Action();
    void kqButton_Undo_Action();
    void kqButton_ResetCSS_Action();
    void kqToggle1_Action();
    void ZiziruduSyntaxEditor_CSS_Opening();
    void kqButton_Print_Action();
    void kqButton_Help_Action();
    void kqButton_Clear_Action();
    void kqButton_Save_Action();
    void kqButton_Open_Action();
    void kqButton_Tab_Preview_Action();
    void kqButton_Tab_Page_Action();
    void kqButton_Tab_HTML_Action();
    void Canvas_TabPanel_Paint(QPainter& g);
    void Canvas_Seg_Paint(QPainter& g);
    void Canvas_SyntaxEditor_Template_Paint(QPainter& g);
    void Canvas_SyntaxEditor_CSS_Paint(QPainter& g);
    void Closing();
    void Opening();
    void Resizing();

    // The style-sheet editor's drop zone: a dropped file replaces the style sheet, read as an opened page is.
    void ZiziruduSyntaxEditor_CSS_FileDropped(const QString& name, const QString& contents);

    // Asks the save prompt when the page has unsaved changes; true when the operation may go on.
    bool mayReplace(const QString& message);
    // Runs the save prompt; true when the operation may go on.
    bool promptToSave(const QString& message);
    static QString ClosingQuestion();
    // The page just written or copied is the clean state: all of it when it was assembled whole, else the body alone.
    void markSaved(bool whole);
    // The keyboard focus and the caret into the body's editing area.
    void focusBody();
    // The body or the style sheet just opened becomes where undoing stops.
    void clearBodyHistory();
    void clearStyleSheetHistory();
    // Undo or Redo in the body's view as it is shown.
    void bodyHistoryStep(bool redo);
    // The chosen entry of a pop-up menu under the button, or an empty text.
    QString popUp(kqButton* button, const QStringList& items);
    // The page text on the clipboard: its plain text, else its HTML; nothing when it holds neither.
    static std::optional<QString> clipboardPage();
    // Puts a new body into the body editor, for opening and clearing.
    void replaceBody(const QString& html);
    // Waits, with the user's input set aside, until the editor's page has run what it was given so far.
    void pageFinished(ZiziruduDesktopControl* editor);
    // The page file's text; a large file is read and decoded off the user-interface thread.
    PageFile::ReadResult readPageFile(const QString& path);
    void loadPreview(const QString& html);
    void showFileProblem(int errorNumber, const QString& message);
    // Tells the user why a file gave no text, when it gave none: true then.
    bool showReadProblem(const PageFile::ReadResult& read);
    // Whether a page of this many characters (or bytes, of a file: the unit names which) is more than the body
    // editor takes in: then says so, and the editor keeps what it has.
    bool refusedAsTooLarge(qint64 size, const QString& unit);
    // "The page editor" or "The style sheet editor", as the messages name it.
    QString editorName(const ZiziruduDesktopControl* editor) const;
    // Start-up trace lines for the window and its editors' readiness.
    void traceStartup();

    std::unique_ptr<DocumentDialogs> mDialogs;
    EdgeLocks* mLocks = nullptr;
    QWidget* mContent = nullptr;
    bool mOpened = false;
    PreviewPrint* mPreviewPrint = nullptr;
    PageDocument* mDocument = nullptr;
    // Tells once of an editor's page process that ended, when it is known whether the page came back.
    EditorRestarts* mRestarts = nullptr;
};
