// The window's document commands: page assembly and splitting, Open, Save, Clear and Print, the save prompts, the
// style sheet's file drop, closing, quitting and the end of the session.
#include "Window_Main.h"

#include "App.h"
#include "PageChecks.h"
#include "PageDocument.h"
#include "PageFile.h"
#include "PageText.h"
#include "PreviewPrint.h"
#include "ZiziruduEditor.h"
#include "ZiziruduEditorAlert.h"
#include "ZiziruduSyntaxEditor.h"
#include "kqButton.h"
#include "kqToggle.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QLocale>
#include <QMimeData>
#include <QTimer>

namespace {

// Runs the work off the user-interface thread when the text it works on is large, else at once: splitting,
// assembling, encoding and decoding a page of megabytes takes longer than a key should wait. Large is what the body
// editor takes for large.
void textWork(Window_Main* window, qsizetype length, const std::function<void()>& work) {
    if (window->ZiziruduEditor1->IsLargeText(length)) {
        ZiziruduDesktopControl::WaitOffThread(window, work);
    } else {
        work();
    }
}

} // namespace

// ---- Page assembly and splitting ----

QString Window_Main::BuildHTML() {
    // The one road that reads the parts; a page that gives no answer shows as no page.
    return BuildHTMLFromPages().value_or(QString());
}

std::optional<QString> Window_Main::BuildHTMLFromPages(bool* wholePage) {
    // Each page first finishes what it was given, so that the question right after that is answered at once. What
    // the code view shows is what is saved; it stays open.
    pageFinished(ZiziruduEditor1);
    ZiziruduEditor1->TakeCodeView();
    const bool whole = kqToggle1->Value();
    if (wholePage) {
        *wholePage = whole;
    }
    if (whole) {
        pageFinished(ZiziruduSyntaxEditor_CSS);
    }
    const std::optional<QString> css = whole ? ZiziruduSyntaxEditor_CSS->TextFromPage() : QString();
    const QString title = TextField_Title->text();
    const std::optional<QString> body = ZiziruduEditor1->ReadHTML();
    if (!css || !body) {
        return std::nullopt;
    }
    if (!whole) {
        return *body;
    }
    QString page;
    textWork(this, body->size(), [&] { page = PageText::Assemble(title, *css, *body); });
    return page;
}

void Window_Main::pageFinished(ZiziruduDesktopControl* editor) {
    // Taking in a body of megabytes takes a page seconds, which do not hold the user up.
    if (editor->isReady()) {
        editor->AskPage(QStringLiteral("true;"), ZiziruduDesktopControl::WaitInput::SetAside, PageReadTimeoutMs);
    }
}

PageFile::ReadResult Window_Main::readPageFile(const QString& path) {
    PageFile::ReadResult read;
    textWork(this, QFileInfo(path).size(), [&] { read = PageFile::Read(path); });
    return read;
}

bool Window_Main::DivideHTML(const QString& text) {
    PageText::Parts parts;
    textWork(this, text.size(), [&] { parts = PageText::Divide(text); });
    if (parts.frames) {
        mDialogs->ShowMessage(this, PageChecks::Frames());
        return false;
    }
    if (parts.styleSheet) {
        ZiziruduSyntaxEditor_CSS->setText(*parts.styleSheet);
        ZiziruduSyntaxEditor_CSS->NavigateStart();
        // The opened style sheet is where undoing stops, not a step back to the one before.
        clearStyleSheetHistory();
    }
    if (parts.title) {
        TextField_Title->setText(*parts.title);
    }
    // What was opened is what is saved: a page that brings a head is saved with it.
    if ((parts.title || parts.styleSheet) && !kqToggle1->Value()) {
        kqToggle1->setValue(true);
    }
    replaceBody(parts.body);
    // The opened body starts its history: no undo brings back the page before under this one's title and style
    // sheet. A page not yet ready starts its history with the body it is set up with.
    clearBodyHistory();
    // The page as opened is the clean state.
    mDocument->Opened();
    return true;
}

void Window_Main::replaceBody(const QString& html) {
    // A notice of the editor's is about the body it showed over: it goes with that body.
    if (ZiziruduEditor1->isReady()) {
        ZiziruduEditor1->Alert()->Hide();
    }
    ZiziruduEditor1->setHTML(html);
}

// ---- Document commands ----

QString Window_Main::popUp(kqButton* button, const QStringList& items) {
    const QPoint at = button->mapToGlobal(QPoint(0, button->height()));
    return mDialogs->ChooseFromMenu(this, items, at);
}

bool Window_Main::mayReplace(const QString& message) {
    return !mDocument->Unsaved() || promptToSave(message);
}

bool Window_Main::promptToSave(const QString& message) {
    // The program is ending without a question (a signal came while a command waited): the command stops here.
    if (App::instance() && App::instance()->EndingWithoutAsking()) {
        return false;
    }
    switch (mDialogs->AskToSave(this, message)) {
    case DocumentDialogs::SaveAnswer::Save:
        SaveToFile();
        return !htmlChanged();
    case DocumentDialogs::SaveAnswer::DontSave:
        return true;
    case DocumentDialogs::SaveAnswer::Cancel:
        break;
    }
    return false;
}

void Window_Main::kqButton_Open_Action() {
    const QString choice = popUp(kqButton_Open, {QStringLiteral("From File"), QStringLiteral("From Clipboard")});
    if (choice.isEmpty()) {
        return;
    }
    const bool fromClipboard = choice.compare(QLatin1String("From Clipboard"), Qt::CaseInsensitive) == 0;
    // Nothing to open is said before the question whether to save for it.
    const std::optional<QString> copied = fromClipboard ? clipboardPage() : std::nullopt;
    if (fromClipboard && !copied) {
        mDialogs->ShowMessage(this, QStringLiteral("The clipboard holds no page to open."));
        return;
    }
    if (copied && refusedAsTooLarge(copied->size(), QStringLiteral("characters"))) {
        return;
    }
    if (!mayReplace(QStringLiteral("Do you want to save changes to this document before opening a new document?"))) {
        return;
    }
    bool opened = false;
    if (choice.compare(QLatin1String("From File"), Qt::CaseInsensitive) == 0) {
        const QString path = mDialogs->ChooseFileToOpen(this);
        if (path.isEmpty()) {
            return;
        }
        // A file over the bound is told by the size of the file opened, before its text is read: a file holds at
        // least a character for every byte or two.
        const PageFile::ReadResult read = readPageFile(path);
        // A file that opened is the last file, even when reading it failed; one that did not open, or held no body
        // to edit, leaves it.
        if (read.status == PageFile::ReadResult::Status::Failed) {
            LastFile = path;
        }
        if (showReadProblem(read)) {
            return;
        }
        opened = DivideHTML(read.text);
        if (opened) {
            LastFile = path;
        }
    } else if (fromClipboard) {
        opened = DivideHTML(*copied);
    }
    if (opened) {
        // The opened body has the keys, at its start, as after start-up; the page has put the caret there before
        // the command ends and the keys typed meanwhile are typed.
        focusBody();
        pageFinished(ZiziruduEditor1);
    }
}

std::optional<QString> Window_Main::clipboardPage() {
    // A page copied as text is taken as it is; one copied from a browser or a word processor may come as HTML alone.
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (data && data->hasText()) {
        return data->text();
    }
    if (data && data->hasHtml()) {
        return data->html();
    }
    return std::nullopt;
}

void Window_Main::kqButton_Save_Action() {
    const QString choice = popUp(kqButton_Save, {QStringLiteral("To File"), QStringLiteral("To Clipboard")});
    if (choice.compare(QLatin1String("To File"), Qt::CaseInsensitive) == 0) {
        SaveToFile();
    } else if (choice.compare(QLatin1String("To Clipboard"), Qt::CaseInsensitive) == 0) {
        bool whole = false;
        const std::optional<QString> page = BuildHTMLFromPages(&whole);
        if (!page) {
            mDialogs->ShowMessage(this, QStringLiteral("The page could not be read from the editors, so nothing was "
                                                       "copied. Please try again."));
            return;
        }
        QGuiApplication::clipboard()->setText(*page);
        markSaved(whole);
    }
}

void Window_Main::SaveToFile() {
    QString folder;
    QString name;
    if (!LastFile.isEmpty()) {
        const QFileInfo last(LastFile);
        folder = last.absolutePath();
        name = last.fileName();
    }
    const QString path = mDialogs->ChooseFileToSave(this, folder, name);
    if (path.isEmpty()) {
        return;
    }
    bool whole = false;
    const std::optional<QString> page = BuildHTMLFromPages(&whole);
    if (!page) {
        mDialogs->ShowMessage(this, QStringLiteral("The page could not be read from the editors, so nothing was "
                                                   "saved. Please try again."));
        return;
    }
    PageFile::WriteResult written;
    textWork(this, page->size(), [&] { written = PageFile::Write(path, *page); });
    if (!written.ok) {
        showFileProblem(written.errorNumber, written.error);
        return;
    }
    markSaved(whole);
}

void Window_Main::markSaved(bool whole) {
    // A save with the switch off writes no title and no style sheet: what was typed in them is still unsaved.
    if (whole) {
        mDocument->MarkClean();
    } else {
        mDocument->MarkBodyClean();
    }
}

void Window_Main::ZiziruduSyntaxEditor_CSS_FileDropped(const QString& name, const QString& contents) {
    ZiziruduSyntaxEditor* css = ZiziruduSyntaxEditor_CSS;
    if (!css->Enabled()) {
        return;
    }
    // The page decodes every file as UTF-8; the file itself is read as an opened page is, whatever its encoding.
    QString text = contents;
    const QString path = css->DroppedFile();
    if (!path.isEmpty() && QFileInfo(path).fileName() == name) {
        const PageFile::ReadResult read = readPageFile(path);
        if (showReadProblem(read)) {
            return;
        }
        text = read.text;
    }
    // One step to undo, as "Reset CSS" is.
    css->setText(text);
    css->NavigateStart();
}

void Window_Main::showFileProblem(int errorNumber, const QString& message) {
    mDialogs->ShowMessage(this, PageFile::SaveFailureMessage(errorNumber, message, PageText::EOL()));
}

bool Window_Main::refusedAsTooLarge(qint64 size, const QString& unit) {
    const std::optional<QString> refusal = PageChecks::TooLarge(size, unit);
    if (refusal) {
        mDialogs->ShowMessage(this, *refusal);
    }
    return refusal.has_value();
}

bool Window_Main::showReadProblem(const PageFile::ReadResult& read) {
    const std::optional<QString> problem = PageChecks::ReadProblem(read);
    if (problem) {
        mDialogs->ShowMessage(this, *problem);
    }
    return problem.has_value();
}

QString Window_Main::editorName(const ZiziruduDesktopControl* editor) const {
    return editor == ZiziruduEditor1 ? QStringLiteral("The page editor") : QStringLiteral("The style sheet editor");
}

void Window_Main::kqButton_Clear_Action() {
    if (!mayReplace(QStringLiteral("Do you want to save changes to this document before clearing document?"))) {
        return;
    }
    replaceBody(QString());
    mDocument->BodyReplaced();
    focusBody();
}

void Window_Main::kqButton_Print_Action() {
    if (const std::optional<QString> reason = mPreviewPrint->Refusal()) {
        mDialogs->ShowMessage(this, PageFile::PrintFailureMessage(0, *reason, PageText::EOL()));
        return;
    }
    // The view belongs to the window, so the window is there whenever the view still is.
    mDialogs->Print(HTMLViewer1, [this](const PageFile::WriteResult& written) {
        if (!written.ok) {
            mDialogs->ShowMessage(this,
                                  PageFile::PrintFailureMessage(written.errorNumber, written.error, PageText::EOL()));
        }
    });
}

// ---- Closing ----

bool Window_Main::CancelClosing(bool endingWithoutAsking) {
    if (endingWithoutAsking) {
        return false;
    }
    return !mayReplace(ClosingQuestion());
}

bool Window_Main::CommitData(bool mayAsk) {
    if (!mayAsk) {
        return true;
    }
    // In the middle of a command (an Open or a Save under way) the page is not yet what it will be, and a save would
    // run inside the command: the logout stops, asking nothing, and the user logs out again once it is over.
    if (ZiziruduDesktopControl::CommandWait(this)) {
        return false;
    }
    if (!mDocument->Unsaved()) {
        return true;
    }
    if (!promptToSave(ClosingQuestion())) {
        return false;
    }
    // The session's own close comes later and need not ask again for what was just answered: the page the user
    // chose not to save counts as the clean state from here on.
    if (htmlChanged()) {
        mDocument->MarkClean();
    }
    return true;
}

QString Window_Main::ClosingQuestion() {
    return QStringLiteral("Do you want to save changes to this document before closing Lumivra?");
}

void Window_Main::Closing() {
    QCoreApplication::exit(0);
}

void Window_Main::closeEvent(QCloseEvent* event) {
    // Closing and quitting ask alike; only the failure report ends the program without a question.
    if (CancelClosing(App::instance() && App::instance()->EndingWithoutAsking())) {
        event->ignore();
        return;
    }
    event->accept();
    Closing();
}
