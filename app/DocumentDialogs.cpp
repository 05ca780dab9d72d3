#include "DocumentDialogs.h"

#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QWebEngineView>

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

QString DocumentDialogs::ChooseFileToOpen(QWidget*) {
    return QFileDialog::getOpenFileName(nullptr, QString(), QString(), PageFileFilter());
}

QString DocumentDialogs::ChooseFileToSave(QWidget*, const QString& folder, const QString& name) {
    QFileDialog dialog(nullptr, QStringLiteral("Save HTML File As"), folder, PageFileFilter());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("Save File As"));
    if (!name.isEmpty()) {
        dialog.selectFile(name);
    }
    return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().first()
                                                                                   : QString();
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

void DocumentDialogs::Print(QWebEngineView* view) {
    // Printing is asynchronous: the printer must live until the view has finished with it.
    auto* printer = new QPrinter(QPrinter::HighResolution);
    QPrintDialog dialog(printer, view);
    if (dialog.exec() != QDialog::Accepted) {
        delete printer;
        return;
    }
    QObject::connect(
        view, &QWebEngineView::printFinished, view, [printer](bool) { delete printer; }, Qt::SingleShotConnection);
    view->print(printer);
}
