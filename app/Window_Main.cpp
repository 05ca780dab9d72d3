#include "Window_Main.h"

#include "ButtonStyles.h"
#include "EdgeLocks.h"
#include "EditorRestarts.h"
#include "FittedText.h"
#include "MainMenuBar.h"
#include "MenuCommandRouter.h"
#include "PageDocument.h"
#include "Pictures.h"
#include "PreviewPage.h"
#include "PreviewPrint.h"
#include "Window_About.h"
#include "ZiziruduColors.h"
#include "ZiziruduEditor.h"
#include "ZiziruduEditorCompanionTexts.h"
#include "ZiziruduEditorFonts.h"
#include "ZiziruduEditorHistory.h"
#include "ZiziruduStartupTrace.h"
#include "ZiziruduSyntaxEditor.h"
#include "kqButton.h"
#include "kqToggle.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScreen>
#include <QSessionManager>
#include <QStackedWidget>
#include <QWebEngineView>

#include <limits>

namespace {

using L = EdgeLocks;

// The caret at the body's start, in the line it shows in there (the first line of a list or quotation, the line after
// rules that start the body), which the editor's focus finds; a body that starts with a table or picture gets a line
// before it at the first key. The place the editor last had may be in a body that has been replaced since.
constexpr char BodyFocusScript[] =
    "(function() { var area = editor.getContext().element.wysiwyg; editor.core.setRange(area, 0, area, 0); "
    "editor.core.focus(); editor.core.nativeFocus(); })();";

// The code view's own undo history, which its keys use; the editing area's is the library's (the editor's History).
constexpr char CodeViewUndoScript[] = "editor.core.options.codeMirrorEditor.undo();";
constexpr char CodeViewRedoScript[] = "editor.core.options.codeMirrorEditor.redo();";
// The view's own Select All would select within the code view's hidden input, which holds only what the code view has
// selected: the code view selects its whole text itself.
constexpr char CodeViewSelectAllScript[] = "editor.core.options.codeMirrorEditor.execCommand('selectAll'); true;";

// Forgets the style sheet editor's undo steps, those Ace has not yet filed included, and tells the host.
constexpr char StyleSheetHistoryReset[] = R"JS((function() {
	var session = window.editor.getSession();
	session.setUndoManager(session.getUndoManager());
	session.getUndoManager().reset();
	triggerServerEvent('historystate', window.historyState());
})();)JS";

QColor rgb(unsigned value) {
    return QColor::fromRgb(QRgb(value));
}

QLabel* makeLabel(QWidget* parent, const QString& name, const QString& text, const QFont& font,
                  Qt::Alignment alignment) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setFont(font);
    label->setAlignment(alignment | Qt::AlignTop);
    return label;
}

QFont systemFont(int pointSize = 0) {
    QFont font = QApplication::font();
    if (pointSize > 0) {
        font.setPointSize(pointSize);
    }
    return font;
}

// The template outline's face; where "Courier New" is missing, a monospaced face of the same size.
QFont outlineFont() {
    QFont font(QStringLiteral("Courier New"), 11);
    font.setStyleHint(QFont::Monospace);
    return font;
}

void outline(QPainter& g, const QColor& colour) {
    g.setPen(QPen(colour, 1));
    g.setBrush(Qt::NoBrush);
    const QRect area = g.viewport();
    g.drawRect(QRectF(0.5, 0.5, area.width() - 1, area.height() - 1));
}

} // namespace

void WindowCanvas::paintEvent(QPaintEvent*) {
    QPainter g(this);
    emit Paint(&g);
}

Window_Main* Window_Main::instance() {
    static QPointer<Window_Main> shared;
    if (!shared) {
        shared = new Window_Main();
        shared->setAttribute(Qt::WA_DeleteOnClose);
        shared->show();
    }
    return shared;
}

Window_Main::Window_Main(QWidget* parent) : QMainWindow(parent), mDialogs(std::make_unique<DocumentDialogs>()) {
    Layout();
    CreateControls();
#if QT_CONFIG(sessionmanager)
    // A logout asks about unsaved work as closing does, and "Cancel" stops it.
    connect(qGuiApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager& manager) {
        if (!CommitData(manager.allowsInteraction())) {
            manager.cancel();
        }
        manager.release();
    });
#endif
    if (ZiziruduStartupTrace::Enabled()) {
        traceStartup();
    }
    // Both pages start loading now, together, before the window is shown: their load is the longest step of
    // start-up, and each control is wired by now. Both are written first, as a page that has started loading
    // stalls while this thread builds the next one, and the window paints at once when it is shown.
    ZiziruduEditor1->PreparePage();
    ZiziruduSyntaxEditor_CSS->PreparePage();
    ZiziruduEditor1->Open();
    ZiziruduSyntaxEditor_CSS->Open();
    // The start state, the default style sheet given at opening included, is the clean one.
    mDocument = new PageDocument(TextField_Title, ZiziruduSyntaxEditor_CSS, ZiziruduEditor1, this);
}

Window_Main::~Window_Main() = default;

void Window_Main::setDialogs(std::unique_ptr<DocumentDialogs> dialogs) {
    mDialogs = std::move(dialogs);
}

QString Window_Main::DefaultPageCSS() {
    return QStringLiteral("/* Default Page CSS */\n"
                          "body {\n"
                          "\tfont-family: Helvetica; \n"
                          "\tfont-size: 11pt; \n"
                          "  \t}\n"
                          "table { \n"
                          "\tborder-collapse: collapse; \n"
                          "\twidth: 100%; \n"
                          "\t}\n"
                          "th, td {\n"
                          "\tpadding: 8px;\n"
                          "\ttext-align: left; \n"
                          "\tborder: 1px solid #e1e1e1; \n"
                          "\t}\n"
                          "hr {\n"
                          "\theight: 2px;\n"
                          "\tbackground-color: #e1e1e1; /* ddd */\n"
                          "\tborder: none;\n"
                          "\t}\n");
}

QString Window_Main::EditorCSS() {
    return QStringLiteral("body {\r"
                          "\t/* background-color:#ffffe0; */\r"
                          "\tfont-family: Helvetica; \r"
                          "\tfont-size: 11pt; \r"
                          "  \t}\r"
                          "table { \r"
                          "\tborder-collapse: collapse; \r"
                          "\twidth: 100%; \r"
                          "\t}\r"
                          "th, td {\r"
                          "\tpadding: 8px;\r"
                          "\ttext-align: left; \r"
                          "\tborder: 1px solid #e1e1e1; \r"
                          "\t}\r"
                          "hr {\r"
                          "\theight: 2px;\r"
                          "\tbackground-color: #e1e1e1; /* ddd */\r"
                          "\tborder: none;\r"
                          "\t}");
}

QString Window_Main::TemplateOutline() {
    return QStringLiteral("<!DOCTYPE html>\r"
                          "<html>\r"
                          "   <head>\r"
                          "      <meta charset=\"utf-8\">\r"
                          "      <title><!-- page title --></title>\r"
                          "      <style type=\"text/css\">\r"
                          "        <!-- page CSS -->\r"
                          "      </style>\r"
                          "   </head>\r"
                          "   <body>\r"
                          "      <!-- page content -->\r"
                          "   </body>\r"
                          "</html>");
}

void Window_Main::Layout() {
    setWindowTitle(QStringLiteral("Lumivra"));
    setMenuBar(MainMenuBar::instance());
    mContent = new QWidget(this);
    mContent->setObjectName(QStringLiteral("Content"));
    mContent->resize(900, 616);
    mContent->setMinimumSize(900, 616);
    mContent->setMaximumSize(32000, 32000);
    setCentralWidget(mContent);
    resize(900, 616 + menuBar()->sizeHint().height());
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        move(screen->availableGeometry().center() - rect().center());
    }
    mLocks = new EdgeLocks(this);
    connect(mLocks, &EdgeLocks::relaidOut, this, [this](QWidget* parent) {
        if (parent == mContent) {
            Resizing();
        }
    });
}

kqButton* Window_Main::makeButton(QWidget* parent, const QString& name, const QRect& design, int locks, bool flat) {
    auto* button = new kqButton(parent);
    button->setObjectName(name);
    mLocks->place(button, design, L::Locks(locks));
    ButtonStyles::Apply(button, flat);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

void Window_Main::CreateControls() {
    mRestarts = new EditorRestarts([this](const QString& message) { mDialogs->ShowMessage(this, message); },
                                   [this](const ZiziruduDesktopControl* editor) { return editorName(editor); }, this);
    // 1: the page panel with its three pages.
    PagePanel1 = new QStackedWidget(mContent);
    PagePanel1->setObjectName(QStringLiteral("PagePanel1"));
    PagePanel1->setFocusPolicy(Qt::NoFocus);
    mLocks->place(PagePanel1, QRect(0, 35, 900, 581), L::All);
    QWidget* pages[3];
    for (int i = 0; i < 3; ++i) {
        pages[i] = new QWidget(PagePanel1);
        pages[i]->setObjectName(QStringLiteral("PagePanel1_Page%1").arg(i));
        pages[i]->resize(900, 581);
        mLocks->declare(pages[i], QRect(0, 35, 900, 581));
        PagePanel1->addWidget(pages[i]);
    }
    PagePanel1->setCurrentIndex(0);

    // 2: the rich text editor.
    ZiziruduEditor1 = new ZiziruduEditor(pages[0]);
    ZiziruduEditor1->setObjectName(QStringLiteral("ZiziruduEditor1"));
    mLocks->place(ZiziruduEditor1, QRect(-1, 34, 902, 579), L::All);
    ZiziruduEditor1->setHTML(QStringLiteral("<h1>Untitled</h1>"));
    ZiziruduEditor1->setCustomCSS(EditorCSS());
    ZiziruduEditor1->setPadding(16);
    ZiziruduEditor1->setSpellCheck(true);
    ZiziruduEditor1->setSpellCheckLanguage(QStringLiteral("en_US"));
    ZiziruduEditor1->setLocale(ZiziruduEditor::Languages::English);
    ZiziruduEditor1->setReadOnly(false);
    ZiziruduEditor1->setRTL(false);
    ZiziruduEditor1->setIsReady(false);
    ZiziruduEditor1->setShowLoaderOnEvents(false);
    ZiziruduEditor1->setSyncTimeout(PageReadTimeoutMs);
    for (const char* command : {"EditClear", "EditCopy", "EditCut", "EditPaste"}) {
        // The web view's own handlers answer "not handled"; the menu then lets the view do the command itself.
        MenuCommandRouter::Register(ZiziruduEditor1, QString::fromLatin1(command), [] { return false; });
    }
    MenuCommandRouter::Register(ZiziruduEditor1, QStringLiteral("EditSelectAll"), [this] {
        // Done before the menu's next command: the view's own Copy goes to the page by another road than scripts. The
        // body selects all as its keys do, by the library's command: the view's own Select All, sent as the menu
        // gives the view the keyboard focus back, now and then left the selection as it was.
        ZiziruduEditor1->ExecuteJavaScriptSync(ZiziruduEditor1->View() == ZiziruduEditor::Views::Code
                                                   ? QString::fromLatin1(CodeViewSelectAllScript)
                                                   : ZiziruduEditorCompanionTexts::SelectAllScript() +
                                                         QStringLiteral(" true;"));
        return true;
    });
    // The view's own undo would bypass the page's editors and their histories: the menu undoes as the keys do.
    MenuCommandRouter::Register(ZiziruduEditor1, QStringLiteral("EditUndo"), [this] {
        bodyHistoryStep(false);
        return true;
    });
    MenuCommandRouter::Register(ZiziruduEditor1, QStringLiteral("EditRedo"), [this] {
        bodyHistoryStep(true);
        return true;
    });
    connect(ZiziruduEditor1, &ZiziruduEditor::ViewChanged, this, &Window_Main::ZiziruduEditor1_ViewChanged);
    connect(ZiziruduEditor1, &ZiziruduDesktopControl::Opening, this, &Window_Main::ZiziruduEditor1_Opening);
    connect(ZiziruduEditor1, &ZiziruduEditor::Changed, this, &Window_Main::ZiziruduEditor1_Changed);
    connect(ZiziruduEditor1, &ZiziruduEditor::Ready, this, &Window_Main::ZiziruduEditor1_Ready);
    // Queued, as the page's own notices: the message waits for the user.
    connect(
        ZiziruduEditor1, &ZiziruduEditor::Ready, this, [this] { mRestarts->Ready(ZiziruduEditor1); },
        Qt::QueuedConnection);
    connect(ZiziruduEditor1, &ZiziruduDesktopControl::PageStopped, this,
            [this](bool reopening) { mRestarts->Stopped(ZiziruduEditor1, reopening); });

    // 3: the preview.
    HTMLViewer1 = new QWebEngineView(pages[2]);
    HTMLViewer1->setObjectName(QStringLiteral("HTMLViewer1"));
    PreviewPage::Prepare(HTMLViewer1);
    mPreviewPrint = new PreviewPrint(HTMLViewer1, this);
    mLocks->place(HTMLViewer1, QRect(0, 36, 900, 580), L::All);
    for (const char* command : {"EditClear", "EditCopy", "EditCut", "EditPaste", "EditSelectAll"}) {
        MenuCommandRouter::Register(HTMLViewer1, QString::fromLatin1(command), [] { return false; });
    }

    // 4 to 6: the style sheet's buttons.
    kqButton_Redo =
        makeButton(pages[1], QStringLiteral("kqButton_Redo"), QRect(756, 99, 22, 22), L::Top | L::Right, false);
    kqButton_Redo->Icon = Pictures::redo_16();
    kqButton_Redo->IconDk = Pictures::redo_16_dk();
    kqButton_Redo->ButtonType = kqButton::Type::Push;
    kqButton_Redo->setCaption(QString());
    kqButton_Redo->IconAlign = 0;
    // The keys as the platform writes them, as in the menus.
    kqButton_Redo->setToolTip(QStringLiteral("Redo (%1 or %2)")
                                  .arg(MainMenuBar::NativeShortcut(QStringLiteral("Cmd+Y")),
                                       MainMenuBar::NativeShortcut(QStringLiteral("Cmd+Shift+Z"))));
    connect(kqButton_Redo, &kqButton::Action, this, &Window_Main::kqButton_Redo_Action);

    kqButton_Undo =
        makeButton(pages[1], QStringLiteral("kqButton_Undo"), QRect(730, 99, 22, 22), L::Top | L::Right, false);
    kqButton_Undo->Icon = Pictures::undo_16();
    kqButton_Undo->IconDk = Pictures::undo_16_dk();
    kqButton_Undo->ButtonType = kqButton::Type::Push;
    kqButton_Undo->setCaption(QString());
    kqButton_Undo->IconAlign = 0;
    kqButton_Undo->setToolTip(QStringLiteral("Undo (%1)").arg(MainMenuBar::NativeShortcut(QStringLiteral("Cmd+Z"))));
    connect(kqButton_Undo, &kqButton::Action, this, &Window_Main::kqButton_Undo_Action);

    kqButton_ResetCSS =
        makeButton(pages[1], QStringLiteral("kqButton_ResetCSS"), QRect(790, 99, 90, 22), L::Top | L::Right, false);
    kqButton_ResetCSS->ButtonType = kqButton::Type::Push;
    kqButton_ResetCSS->setCaption(QStringLiteral("Reset CSS"));
    kqButton_ResetCSS->IconAlign = 1;
    kqButton_ResetCSS->setToolTip(QStringLiteral("Erase the current CSS code and replace with the default CSS code"));
    connect(kqButton_ResetCSS, &kqButton::Action, this, &Window_Main::kqButton_ResetCSS_Action);

    // 7: the title field; its colours follow the appearance (applyAppearance).
    TextField_Title = new QLineEdit(pages[1]);
    TextField_Title->setObjectName(QStringLiteral("TextField_Title"));
    mLocks->place(TextField_Title, QRect(630, 55, 250, 22), L::Top | L::Right);
    TextField_Title->setFont(systemFont());
    // A title is kept whole: a field cuts its text at 32,767 characters unless told otherwise, and a page opened
    // with a longer one was saved without its end.
    TextField_Title->setMaxLength(std::numeric_limits<int>::max());

    // 8 to 10 and 12: labels.
    Label5 = makeLabel(pages[1], QStringLiteral("Label5"), QStringLiteral("Page Title"), systemFont(), Qt::AlignRight);
    mLocks->place(Label5, QRect(451, 55, 167, 20), L::Top | L::Right);
    Label3 =
        makeLabel(pages[1], QStringLiteral("Label3"), QStringLiteral("Page Template"), systemFont(16), Qt::AlignLeft);
    mLocks->place(Label3, QRect(20, 99, 195, 22), L::Top | L::Left);
    Label1 = makeLabel(pages[1], QStringLiteral("Label1"), QStringLiteral("Page CSS"), systemFont(16), Qt::AlignLeft);
    mLocks->place(Label1, QRect(327, 99, 195, 22), L::Top | L::Left);

    // 11: the template switch.
    kqToggle1 = new kqToggle(pages[1]);
    kqToggle1->setObjectName(QStringLiteral("kqToggle1"));
    mLocks->place(kqToggle1, QRect(234, 55, 40, 18), L::Top | L::Left);
    kqToggle1->setAnimation(false);
    kqToggle1->AnimationSteps = 5;
    kqToggle1->AnimationTimer = 10;
    kqToggle1->BackColorOn = rgb(0x6FA550);
    kqToggle1->BackColorOnDk = rgb(0x6FA550);
    kqToggle1->BackColorOff = rgb(0xE7E7E7);
    kqToggle1->BackColorOffDk = rgb(0x000000);
    kqToggle1->setTransparent(true);
    kqToggle1->setFocusPolicy(Qt::NoFocus);
    kqToggle1->setValue(false);
    connect(kqToggle1, &kqToggle::Action, this, &Window_Main::kqToggle1_Action);
    connect(
        kqToggle1, &kqToggle::Paint, this, [](QPainter*) {}, Qt::DirectConnection);

    Label2 = makeLabel(pages[1], QStringLiteral("Label2"), QStringLiteral("Include Page Template and CSS"),
                       systemFont(), Qt::AlignLeft);
    mLocks->place(Label2, QRect(20, 55, 214, 20), L::Top | L::Left);

    // 13 and 14: the template outline in its frame.
    Canvas_SyntaxEditor_Template = new WindowCanvas(pages[1]);
    Canvas_SyntaxEditor_Template->setObjectName(QStringLiteral("Canvas_SyntaxEditor_Template"));
    mLocks->place(Canvas_SyntaxEditor_Template, QRect(20, 123, 295, 466), L::Top | L::Left | L::Bottom);
    connect(Canvas_SyntaxEditor_Template, &WindowCanvas::Paint, this,
            [this](QPainter* g) { Canvas_SyntaxEditor_Template_Paint(*g); });
    Label4 = makeLabel(Canvas_SyntaxEditor_Template, QStringLiteral("Label4"), QString(), outlineFont(), Qt::AlignLeft);
    // The outline's lines end in carriage returns, which a label shows as line breaks.
    Label4->setText(TemplateOutline().replace(QLatin1Char('\r'), QLatin1Char('\n')));
    mLocks->place(Label4, QRect(29, 131, 268, 447), L::Top | L::Left | L::Bottom);

    // 15 and 16: the style-sheet editor in its frame.
    Canvas_SyntaxEditor_CSS = new WindowCanvas(pages[1]);
    Canvas_SyntaxEditor_CSS->setObjectName(QStringLiteral("Canvas_SyntaxEditor_CSS"));
    mLocks->place(Canvas_SyntaxEditor_CSS, QRect(327, 124, 553, 466), L::All);
    connect(Canvas_SyntaxEditor_CSS, &WindowCanvas::Paint, this,
            [this](QPainter* g) { Canvas_SyntaxEditor_CSS_Paint(*g); });
    ZiziruduSyntaxEditor_CSS = new ZiziruduSyntaxEditor(Canvas_SyntaxEditor_CSS);
    ZiziruduSyntaxEditor_CSS->setObjectName(QStringLiteral("ZiziruduSyntaxEditor_CSS"));
    mLocks->place(ZiziruduSyntaxEditor_CSS, QRect(328, 125, 551, 464), L::All);
    ZiziruduSyntaxEditor* css = ZiziruduSyntaxEditor_CSS;
    css->setMode(ZiziruduSyntaxEditor::Modes(19));
    css->setFontSize(12);
    css->setTabSize(4);
    css->setUseSoftTabs(false);
    css->setWordWrap(false);
    css->setAutocomplete(true);
    css->setAutoMatching(true);
    css->setDisplayIndentGuides(true);
    css->setShowFoldWidgets(true);
    css->setFadeFoldWidgets(false);
    css->setShowInvisibles(false);
    css->setShowPrintMargin(false);
    css->setPrintMarginColumn(80);
    // The style sheet, its drops and the title follow the switch from the start, so nothing can be typed that the
    // page would not save.
    kqToggle1_Action();
    css->setFileDropCaption(QStringLiteral("Drop file to load"));
    css->setFileDropCaptionWorking(QStringLiteral("Loading file..."));
    css->setIsReady(false);
    css->setShowLoaderOnEvents(false);
    css->setSyncTimeout(PageReadTimeoutMs);
    connect(css, &ZiziruduDesktopControl::PageStopped, this,
            [this, css](bool reopening) { mRestarts->Stopped(css, reopening); });
    auto handled = [](std::function<void()> action) {
        return [action = std::move(action)] {
            action();
            return true;
        };
    };
    MenuCommandRouter::Register(css, QStringLiteral("EditCopy"), handled([css] { css->Copy(); }));
    MenuCommandRouter::Register(css, QStringLiteral("EditCut"), handled([css] { css->Cut(); }));
    MenuCommandRouter::Register(css, QStringLiteral("EditDelete"), handled([css] { css->Delete(); }));
    MenuCommandRouter::Register(css, QStringLiteral("EditFind"), handled([css] { css->ShowFind(); }));
    MenuCommandRouter::Register(css, QStringLiteral("EditGotoLine"),
                                handled([css] { css->ShowGotoLine(QStringLiteral("Enter line number: ")); }));
    MenuCommandRouter::Register(css, QStringLiteral("EditPaste"), handled([css] { css->Paste(); }));
    MenuCommandRouter::Register(css, QStringLiteral("EditRedo"), handled([css] { css->Redo(); }));
    MenuCommandRouter::Register(css, QStringLiteral("EditReplace"), handled([css] { css->ShowReplace(); }));
    MenuCommandRouter::Register(css, QStringLiteral("EditSelectAll"), handled([css] { css->SelectAll(); }));
    MenuCommandRouter::Register(css, QStringLiteral("EditUndo"), handled([css] { css->Undo(); }));
    MenuCommandRouter::Register(css, QStringLiteral("EditClear"), [] { return false; });
    connect(css, &ZiziruduSyntaxEditor::Opening, this, &Window_Main::ZiziruduSyntaxEditor_CSS_Opening);
    connect(css, &ZiziruduSyntaxEditor::FileDropped, this, &Window_Main::ZiziruduSyntaxEditor_CSS_FileDropped);
    // Once ready the editor puts its text into the page again, after this signal; that load is no step to undo.
    connect(css, &ZiziruduDesktopControl::UIReady, this, &Window_Main::clearStyleSheetHistory, Qt::QueuedConnection);
    connect(
        css, &ZiziruduDesktopControl::UIReady, this, [this, css] { mRestarts->Ready(css); }, Qt::QueuedConnection);

    // 17 to 22: the toolbar strip and its buttons.
    Canvas_TabPanel = new WindowCanvas(mContent);
    Canvas_TabPanel->setObjectName(QStringLiteral("Canvas_TabPanel"));
    mLocks->place(Canvas_TabPanel, QRect(0, 0, 900, 36), L::Top | L::Left | L::Right);
    connect(Canvas_TabPanel, &WindowCanvas::Paint, this, [this](QPainter* g) { Canvas_TabPanel_Paint(*g); });

    struct Tool {
        kqButton** button;
        const char* name;
        QRect design;
        int locks;
        kqPicture (*picture)();
        const char* caption;
        qint64 menuStyle;
        bool enabled;
        void (Window_Main::*handler)();
    };
    const Tool tools[] = {
        {&kqButton_Print, "kqButton_Print", QRect(715, 5, 80, 25), L::Top | L::Right, Pictures::print_16, "Print", 0,
         false, &Window_Main::kqButton_Print_Action},
        {&kqButton_Help, "kqButton_Help", QRect(800, 5, 80, 25), L::Top | L::Right, Pictures::help_16, "Help", 1, true,
         &Window_Main::kqButton_Help_Action},
        {&kqButton_Clear, "kqButton_Clear", QRect(630, 5, 80, 25), L::Top | L::Right, Pictures::clear_16, "Clear", 0,
         true, &Window_Main::kqButton_Clear_Action},
        {&kqButton_Save, "kqButton_Save", QRect(105, 5, 80, 25), L::Top | L::Left, Pictures::save_16, "Save", 1, true,
         &Window_Main::kqButton_Save_Action},
        {&kqButton_Open, "kqButton_Open", QRect(20, 5, 80, 25), L::Top | L::Left, Pictures::open_16, "Open", 1, true,
         &Window_Main::kqButton_Open_Action},
    };
    for (const Tool& tool : tools) {
        kqButton* button = makeButton(Canvas_TabPanel, QString::fromLatin1(tool.name), tool.design, tool.locks, true);
        button->Icon = tool.picture();
        button->ButtonType = kqButton::Type::Push;
        button->setCaption(QString::fromLatin1(tool.caption));
        button->MenuStyle = tool.menuStyle;
        button->setEnabled(tool.enabled);
        *tool.button = button;
        connect(button, &kqButton::Action, this, tool.handler);
    }
    kqButton_Print->PercentOfButtonHeight = 42;

    // 23 to 26: the tab segment, kept centred by Resizing.
    Canvas_Seg = new WindowCanvas(mContent);
    Canvas_Seg->setObjectName(QStringLiteral("Canvas_Seg"));
    mLocks->place(Canvas_Seg, QRect(313, 16, 274, 24), L::Top | L::Left);
    connect(Canvas_Seg, &WindowCanvas::Paint, this, [this](QPainter* g) { Canvas_Seg_Paint(*g); });
    struct Tab {
        kqButton** button;
        const char* name;
        int left;
        const char* caption;
        unsigned borderPressed;
        bool pressed;
        void (Window_Main::*handler)();
    };
    const Tab tabs[] = {
        {&kqButton_Tab_Preview, "kqButton_Tab_Preview", 496, "Preview", 0x2568FE, false,
         &Window_Main::kqButton_Tab_Preview_Action},
        {&kqButton_Tab_Page, "kqButton_Tab_Page", 405, "Page / CSS", 0x2568FE, false,
         &Window_Main::kqButton_Tab_Page_Action},
        {&kqButton_Tab_HTML, "kqButton_Tab_HTML", 314, "Lumivra", 0x2568F3, true,
         &Window_Main::kqButton_Tab_HTML_Action},
    };
    for (const Tab& tab : tabs) {
        kqButton* button =
            makeButton(Canvas_Seg, QString::fromLatin1(tab.name), QRect(tab.left, 17, 90, 22), L::Top | L::Left, false);
        button->BorderColor = rgb(0xFFFFFF);
        button->BorderColorHover = rgb(0xF8F8F8);
        // The selected tab is white on the accent blue in both appearances: in the dark one the buttons' grey would
        // set it apart from the others by little more than a shade.
        button->TextColorPressed = rgb(0xFFFFFF);
        button->TextColorPressedDk = rgb(0xFFFFFF);
        button->BackgroundColorToggleDk = button->BackgroundColorToggle;
        button->BorderColorPressed = rgb(tab.borderPressed);
        button->BorderColorPressedDk = rgb(tab.borderPressed);
        button->ButtonType = kqButton::Type::Sticky;
        button->setCaption(QString::fromLatin1(tab.caption));
        button->IconAlign = 1;
        // The selected tab is pressed before its handler is attached, so no handler runs for it.
        button->setPressed(tab.pressed);
        *tab.button = button;
        connect(button, &kqButton::Action, this, tab.handler);
    }

    // The colours the window sets follow the appearance its canvases paint in, as the application palette does.
    ZiziruduColors::MacOS::AppearanceListenerAdd(this, [this] { applyAppearance(); });
    fitTexts();
}

void Window_Main::applyAppearance() {
    const bool dark = ZiziruduColors::SystemAware::IsDarkMode();
    // Black labels on the light panels, light grey ones on the dark.
    const QColor text = dark ? rgb(0xE5E5E5) : rgb(0x000000);
    for (QLabel* label : {Label5, Label3, Label1, Label2, Label4}) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, text);
        label->setPalette(palette);
    }
    // The title field: black on white (light grey on dark grey), and dimmed while the switch is off.
    QPalette field = TextField_Title->palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        field.setColor(group, QPalette::Base, dark ? rgb(0x2A2A2A) : rgb(0xFFFFFF));
        field.setColor(group, QPalette::Text, text);
    }
    field.setColor(QPalette::Disabled, QPalette::Base, dark ? rgb(0x232323) : rgb(0xF4F4F4));
    field.setColor(QPalette::Disabled, QPalette::Text, dark ? rgb(0x7A7A7A) : rgb(0x8C8C8C));
    TextField_Title->setPalette(field);
    update();
}

void Window_Main::fitTexts() {
    // The rectangles were drawn for smaller fonts than this desktop's may be: each text keeps its design font
    // where it fits and is made smaller where it does not.
    FittedText::FitLabels({Label2, Label5}, systemFont());
    FittedText::FitLabels({Label3, Label1}, systemFont(16));
    FittedText::FitLabel(Label4, outlineFont());
    FittedText::FitField(TextField_Title, systemFont());
    FittedText::FitCaptions({kqButton_Open, kqButton_Save, kqButton_Clear, kqButton_Print, kqButton_Help},
                            systemFont());
    FittedText::FitCaptions({kqButton_Tab_HTML, kqButton_Tab_Page, kqButton_Tab_Preview}, systemFont());
    FittedText::FitCaptions({kqButton_ResetCSS}, systemFont());
}

void Window_Main::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::FontChange && Label4) {
        // A new desktop font: fit every text again.
        fitTexts();
    }
}

// ---- Tabs and editing coordination ----

void Window_Main::kqButton_Tab_HTML_Action() {
    kqButton_Tab_Page->setPressed(false);
    kqButton_Tab_Preview->setPressed(false);
    PagePanel1->setCurrentIndex(0);
    kqButton_Clear->setEnabled(true);
    kqButton_Open->setEnabled(true);
    kqButton_Save->setEnabled(true);
    kqButton_Print->setEnabled(false);
}

void Window_Main::kqButton_Tab_Page_Action() {
    kqButton_Tab_HTML->setPressed(false);
    kqButton_Tab_Preview->setPressed(false);
    PagePanel1->setCurrentIndex(1);
    kqButton_Clear->setEnabled(true);
    kqButton_Open->setEnabled(true);
    kqButton_Save->setEnabled(true);
    kqButton_Print->setEnabled(false);
}

void Window_Main::kqButton_Tab_Preview_Action() {
    kqButton_Tab_Page->setPressed(false);
    kqButton_Tab_HTML->setPressed(false);
    PagePanel1->setCurrentIndex(2);
    kqButton_Clear->setEnabled(false);
    kqButton_Open->setEnabled(false);
    kqButton_Save->setEnabled(true);
    kqButton_Print->setEnabled(true);
    loadPreview(BuildHTML());
}

void Window_Main::loadPreview(const QString& html) {
    mPreviewPrint->Load(html);
}

void Window_Main::ZiziruduEditor1_Changed() {
    mDocument->BodyChanged();
}

bool Window_Main::htmlChanged() const {
    return mDocument->Modified();
}

bool Window_Main::htmlChanging() const {
    return mDocument->ReplacementPending();
}

void Window_Main::ZiziruduEditor1_ViewChanged() {
    // Save stays usable in the code view: it saves what the code view shows, so work there is never locked in.
    if (ZiziruduEditor1->View() == ZiziruduEditor::Views::Code) {
        kqButton_Clear->setEnabled(false);
        kqButton_Open->setEnabled(false);
        kqButton_Print->setEnabled(false);
        kqButton_Tab_Preview->setEnabled(false);
        kqButton_Tab_Page->setEnabled(false);
    } else {
        kqButton_Clear->setEnabled(true);
        kqButton_Open->setEnabled(true);
        kqButton_Save->setEnabled(true);
        kqButton_Tab_Preview->setEnabled(true);
        kqButton_Tab_Page->setEnabled(true);
    }
}

void Window_Main::ZiziruduEditor1_Opening() {
    ZiziruduEditorFonts* fonts = ZiziruduEditor1->Fonts();
    fonts->setDefaultFace(QStringLiteral("Helvetica"));
    fonts->setDefaultSize(14);
    fonts->setDefaultLineHeight(1.25);
    ZiziruduEditor1->Insert(QStringLiteral("<h1>Untitled</h1>"));
}

void Window_Main::ZiziruduEditor1_Ready() {
    mDocument->BodyReady();
    // A page opened again after its renderer ended shows the visual view: what the code view locked is usable again.
    if (!kqButton_Tab_Page->isEnabled()) {
        ZiziruduEditor1_ViewChanged();
    }
    // The focus given at opening reached a view without its page; now the caret can go into the editing area,
    // unless the user has put the focus elsewhere meanwhile.
    const QWidget* focused = focusWidget();
    if (!focused || focused == ZiziruduEditor1 || ZiziruduEditor1->isAncestorOf(focused)) {
        focusBody();
    }
}

void Window_Main::focusBody() {
    ZiziruduEditor1->SetFocus();
    if (ZiziruduEditor1->isReady()) {
        // The editor's focus script leaves the page's focus on the document, where typing goes nowhere: the editing
        // area itself takes it, with the caret at the start.
        ZiziruduEditor1->ExecuteJavaScript(QString::fromLatin1(BodyFocusScript));
    }
}

void Window_Main::bodyHistoryStep(bool redo) {
    ZiziruduEditor* body = ZiziruduEditor1;
    if (body->View() == ZiziruduEditor::Views::Code) {
        body->ExecuteJavaScript(QString::fromLatin1(redo ? CodeViewRedoScript : CodeViewUndoScript));
    } else if (redo) {
        body->History()->Redo();
    } else {
        body->History()->Undo();
    }
}

void Window_Main::clearBodyHistory() {
    if (ZiziruduEditor1->isReady()) {
        ZiziruduEditor1->History()->Reset();
    }
}

void Window_Main::clearStyleSheetHistory() {
    if (ZiziruduSyntaxEditor_CSS->isReady()) {
        ZiziruduSyntaxEditor_CSS->ExecuteJS(QString::fromLatin1(StyleSheetHistoryReset));
    }
}

void Window_Main::kqToggle1_Action() {
    const bool on = kqToggle1->Value();
    ZiziruduSyntaxEditor_CSS->setEnabled(on);
    // A file dropped on a style sheet that cannot be edited would go nowhere: the zone invites drops only while
    // it can.
    ZiziruduSyntaxEditor_CSS->setFileDropAllowed(on);
    TextField_Title->setEnabled(on);
    ZiziruduSyntaxEditor_CSS->setTheme(on ? ZiziruduSyntaxEditor::Themes(3) : ZiziruduSyntaxEditor::Themes(15));
}

void Window_Main::ZiziruduSyntaxEditor_CSS_Opening() {
    ZiziruduSyntaxEditor_CSS->setText(DefaultPageCSS());
    ZiziruduSyntaxEditor_CSS->NavigateStart();
}

void Window_Main::kqButton_ResetCSS_Action() {
    ZiziruduSyntaxEditor_CSS_Opening();
}

void Window_Main::kqButton_Undo_Action() {
    ZiziruduSyntaxEditor_CSS->Undo();
}

void Window_Main::kqButton_Redo_Action() {
    ZiziruduSyntaxEditor_CSS->Redo();
}

void Window_Main::Opening() {
    ZiziruduEditor1->SetFocus();
}

void Window_Main::Resizing() {
    const int left = int(double(mContent->width() - Canvas_Seg->width()) / 2.0);
    Canvas_Seg->move(left, Canvas_Seg->y());
}

// ---- Painting ----

void Window_Main::Canvas_TabPanel_Paint(QPainter& g) {
    const bool dark = ZiziruduColors::SystemAware::IsDarkMode();
    const QRect area = g.viewport();
    g.fillRect(area, dark ? rgb(0x1B1B1B) : rgb(0xEFEFEF));
    g.setPen(QPen(dark ? rgb(0x3A3A3A) : rgb(0xD2D2D2), 1));
    g.drawLine(QPointF(0, area.height() - 0.5), QPointF(area.width(), area.height() - 0.5));
}

void Window_Main::Canvas_Seg_Paint(QPainter& g) {
    const bool dark = ZiziruduColors::SystemAware::IsDarkMode();
    const QRect area = g.viewport();
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(Qt::NoPen);
    g.setBrush(dark ? rgb(0x1D1D1D) : rgb(0xDBD4D6));
    g.drawRoundedRect(QRectF(0, 0, area.width(), area.height()), 2.5, 2.5);
    g.setPen(QPen(dark ? rgb(0x3D3134) : rgb(0xD2D2D2), 1));
    g.setBrush(Qt::NoBrush);
    g.drawRoundedRect(QRectF(0.5, 0.5, area.width() - 1, area.height() - 1), 2.5, 2.5);
}

void Window_Main::Canvas_SyntaxEditor_Template_Paint(QPainter& g) {
    const bool dark = ZiziruduColors::SystemAware::IsDarkMode();
    if (!dark) {
        g.fillRect(g.viewport(), rgb(0xE3E3E3));
    }
    outline(g, dark ? rgb(0x3D3134) : rgb(0xD2D2D2));
}

void Window_Main::Canvas_SyntaxEditor_CSS_Paint(QPainter& g) {
    outline(g, ZiziruduColors::SystemAware::IsDarkMode() ? rgb(0x3D3134) : rgb(0xD2D2D2));
}

void Window_Main::kqButton_Help_Action() {
    const QString choice = popUp(kqButton_Help, {QStringLiteral("Help Topics"), QStringLiteral("Check For Update"),
                                                 QStringLiteral("-"), QStringLiteral("About")});
    if (choice.compare(QLatin1String("About"), Qt::CaseInsensitive) == 0) {
        Window_About::instance()->exec();
    }
}

// ---- The window's own events ----

void Window_Main::traceStartup() {
    ZiziruduStartupTrace::Step(QStringLiteral("Window_Main"), QStringLiteral("created"));
    ZiziruduStartupTrace::WatchFirstPaint(this, QStringLiteral("Window_Main"));
    auto ready = std::make_shared<int>(0);
    auto editorReady = [ready](const QString& name) {
        ZiziruduStartupTrace::Step(QStringLiteral("Window_Main"), name + QStringLiteral(" ready"));
        if (++*ready == 2) {
            ZiziruduStartupTrace::Step(QStringLiteral("Window_Main"), QStringLiteral("editors ready"));
        }
    };
    connect(ZiziruduEditor1, &ZiziruduEditor::Ready, this,
            [editorReady, this] { editorReady(ZiziruduEditor1->objectName()); });
    connect(ZiziruduSyntaxEditor_CSS, &ZiziruduDesktopControl::UIReady, this,
            [editorReady, this] { editorReady(ZiziruduSyntaxEditor_CSS->objectName()); });
}

void Window_Main::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!mOpened) {
        mOpened = true;
        if (ZiziruduStartupTrace::Enabled()) {
            ZiziruduStartupTrace::Step(QStringLiteral("Window_Main"), QStringLiteral("shown"));
        }
        Opening();
    }
}
