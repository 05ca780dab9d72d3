#include "DocumentDialogs.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QWebEngineView>

#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

DocumentDialogs::SaveAnswer DocumentDialogs::AskToSave(QWidget*, const QString& message) {
    // Application-modal and not attached to the window.
    QMessageBox box;
    box.setText(message);
    QPushButton* save = box.addButton(QStringLiteral("Save"), QMessageBox::AcceptRole);
    QPushButton* cancel = box.addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    QPushButton* dontSave = box.addButton(QStringLiteral("Don't Save"), QMessageBox::DestructiveRole);
    box.setDefaultButton(save);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == save) {
        return SaveAnswer::Save;
    }
    return box.clickedButton() == dontSave ? SaveAnswer::DontSave : SaveAnswer::Cancel;
}

namespace {

// A dialog of files (and the print dialog) starts threads and a watch of its own, each taking descriptors, and the X
// display hands each new window's drawing buffer over as one. Past the process's limit of open files the system
// gives none: a thread without one ends the program, and a buffer that never came is waited for for good, with the
// dialog's window shown blank. So such a dialog is shown only while this many are free.
constexpr int DialogDescriptors = 16;

// 0 while that many descriptors can be opened, else why not: the process's limit (EMFILE) or the system's (ENFILE).
int roomForADialog() {
    std::vector<int> opened;
    int systemError = 0;
    while (opened.size() < size_t(DialogDescriptors)) {
        const int descriptor = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (descriptor < 0) {
            systemError = errno;
            break;
        }
        opened.push_back(descriptor);
    }
    for (const int descriptor : opened) {
        ::close(descriptor);
    }
    return systemError == EMFILE || systemError == ENFILE ? systemError : 0;
}

} // namespace

bool DocumentDialogs::dialogShown(QWidget* parent, const QString& nothingDone) {
    const int systemError = roomForADialog();
    if (systemError == 0) {
        return true;
    }
    ShowMessage(parent, QStringLiteral("The dialog could not be shown, so ") + nothingDone + QLatin1Char('\n') +
                            PageFile::FailureCause(systemError, QString::fromLocal8Bit(std::strerror(systemError))));
    return false;
}

QString DocumentDialogs::ChooseFileToOpen(QWidget* parent) {
    if (!dialogShown(parent, QStringLiteral("nothing was opened."))) {
        return QString();
    }
    return QFileDialog::getOpenFileName(nullptr, QString(), QString(), PageFileFilter());
}

QString DocumentDialogs::ChooseFileToSave(QWidget* parent, const QString& folder, const QString& name) {
    if (!dialogShown(parent, QStringLiteral("nothing was saved."))) {
        return QString();
    }
    QFileDialog dialog(nullptr, QStringLiteral("Save HTML File As"), folder, PageFileFilter());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("Save File As"));
    dialog.setDefaultSuffix(QStringLiteral("html"));
    if (!name.isEmpty()) {
        dialog.selectFile(name);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return QString();
    }
    // A desktop's own dialog may leave the default suffix out.
    return WithPageExtension(dialog.selectedFiles().first());
}

QString DocumentDialogs::WithPageExtension(const QString& path) {
    if (path.isEmpty() || QFileInfo(path).fileName().contains(QLatin1Char('.'))) {
        return path;
    }
    return path + QStringLiteral(".html");
}

void DocumentDialogs::ShowMessage(QWidget*, const QString& message) {
    QMessageBox box;
    box.setTextFormat(Qt::PlainText);
    box.setText(message);
    box.exec();
}

QString DocumentDialogs::ChooseFromMenu(QWidget* parent, const QStringList& items, const QPoint& globalPosition) {
    QMenu menu(parent);
    for (const QString& item : items) {
        if (item == QLatin1String("-")) {
            menu.addSeparator();
        } else {
            menu.addAction(item);
        }
    }
    const QAction* chosen = menu.exec(globalPosition);
    return chosen ? chosen->text() : QString();
}

namespace {

// Whether the file chosen to print to is taken, checked as a save checks it and without opening anything. The
// print dialog's own check opened the file: at a named pipe it waited until something read it, with the window
// frozen, and through a dangling link it made the file the link names, then removed the link. The user hears why a
// name is not taken, the name as typed and never read as markup, in the dialog's own words and, where a save would
// fail the same way, with the reason a save gives.
bool fileTaken(QPrintDialog& dialog, const QString& typed) {
    const auto say = [&dialog](QMessageBox::Icon icon, const QString& text, QMessageBox::StandardButtons buttons) {
        QMessageBox box(icon, dialog.windowTitle(), text, buttons, &dialog);
        box.setTextFormat(Qt::PlainText);
        box.setDefaultButton(buttons.testFlag(QMessageBox::No) ? QMessageBox::No : QMessageBox::Ok);
        return box.exec();
    };
    const auto refuse = [&say](const QString& text) {
        say(QMessageBox::Warning, text, QMessageBox::Ok);
        return false;
    };
    const auto cannotWrite = [&refuse, &typed](int errorNumber, const QString& error) {
        return refuse(QPrintDialog::tr("File %1 cannot be written.").arg(typed) + QLatin1Char('\n') +
                      PageFile::FailureCause(errorNumber, error) + QLatin1Char('\n') +
                      QPrintDialog::tr("Please choose a different file name."));
    };
    // Where the system refuses the file a save would write, or the folder it would make a new one in.
    const auto refusedBySystem = [&cannotWrite](const QString& path, int access) {
        if (::faccessat(AT_FDCWD, QFile::encodeName(path).constData(), access, AT_EACCESS) == 0) {
            return false;
        }
        const int systemError = errno;
        cannotWrite(systemError, QString::fromLocal8Bit(std::strerror(systemError)));
        return true;
    };
    // A name without a folder is in the home folder, as the dialog gives it to the printer.
    const QString path = QDir::isRelativePath(typed) ? QDir::homePath() + QLatin1Char('/') + typed : typed;
    PageFile::WriteResult unreached;
    const std::optional<QString> target = PageFile::WriteTarget(path, &unreached);
    if (!target) {
        return cannotWrite(unreached.errorNumber, unreached.error);
    }
    const QFileInfo file(*target);
    if (file.isDir()) {
        return refuse(QPrintDialog::tr("%1 is a directory.\nPlease choose a different file name.").arg(typed));
    }
    if (const QString kind = PageFile::SpecialFileKind(*target); !kind.isEmpty()) {
        return refuse(
            QStringLiteral("%1 is %2, not a regular file.\nPlease choose a different file name.").arg(typed, kind));
    }
    if (!file.exists()) {
        return !refusedBySystem(file.absolutePath(), W_OK | X_OK);
    }
    if (refusedBySystem(*target, W_OK)) {
        return false;
    }
    return say(QMessageBox::Question, QPrintDialog::tr("%1 already exists.\nDo you want to overwrite it?").arg(typed),
               QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

// The dialog's own check then runs with the file left out of it (it checks the file only while its field is on).
// Where the dialog is not made as expected, it is left as it is.
void checkFileWithoutOpening(QPrintDialog& dialog) {
    auto* buttons = dialog.findChild<QDialogButtonBox*>();
    auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("filename"));
    if (!buttons || !name || dialog.metaObject()->indexOfSlot("_q_checkFields()") < 0 ||
        !QObject::disconnect(buttons, SIGNAL(accepted()), &dialog, SLOT(_q_checkFields()))) {
        return;
    }
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&dialog, name] {
        if (!name->isEnabled()) {
            QMetaObject::invokeMethod(&dialog, "_q_checkFields");
            return;
        }
        if (!fileTaken(dialog, name->text())) {
            return;
        }
        const QPointer<QWidget> focused = QApplication::focusWidget();
        name->setEnabled(false);
        QMetaObject::invokeMethod(&dialog, "_q_checkFields");
        name->setEnabled(true);
        if (focused && dialog.isVisible()) {
            focused->setFocus();
        }
    });
}

} // namespace

bool DocumentDialogs::ChoosePrinter(QWidget* parent, QPrinter& printer) {
    if (!dialogShown(parent, QStringLiteral("nothing was printed."))) {
        return false;
    }
    QPrintDialog dialog(&printer, parent);
    checkFileWithoutOpening(dialog);
    return dialog.exec() == QDialog::Accepted;
}

void DocumentDialogs::Print(QWebEngineView* view, std::function<void(const PageFile::WriteResult&)> pdfWritten) {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (!ChoosePrinter(view, *printer)) {
        return;
    }
    if (printer->outputFormat() == QPrinter::PdfFormat && !printer->outputFileName().isEmpty()) {
        // Painting through a QPrinter would turn each page into a picture; the engine's own PDF keeps the text.
        // The engine writing the file itself would only say that it failed, never why, and could leave an old
        // file cut short; so it hands the document over and the file is written as a saved page is.
        const QString path = printer->outputFileName();
        view->printToPdf(
            [view = QPointer<QWebEngineView>(view), path, pdfWritten = std::move(pdfWritten)](const QByteArray& pdf) {
                // The engine also answers, with nothing, when the view is being destroyed; from the event loop a
                // view that went away is seen as gone.
                QMetaObject::invokeMethod(
                    qApp,
                    [view, path, pdfWritten, pdf] {
                        if (!view) {
                            return;
                        }
                        if (pdf.isEmpty()) {
                            PageFile::WriteResult nothing;
                            nothing.error = QStringLiteral("The preview did not produce the document.");
                            pdfWritten(nothing);
                            return;
                        }
                        pdfWritten(PageFile::WriteBytes(path, pdf));
                    },
                    Qt::QueuedConnection);
            },
            printer->pageLayout(), printer->pageRanges());
        return;
    }
    // Printing is asynchronous: the printer must live until the view has finished with it.
    QPrinter* kept = printer.release();
    QObject::connect(
        view, &QWebEngineView::printFinished, view, [kept](bool) { delete kept; }, Qt::SingleShotConnection);
    view->print(kept);
}
