#pragma once

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <QTimer>

// Answers the next real file dialog as a user does: once the dialog's window has the keys (it gets them from the
// event loop, some while after it shows), the name is typed into its name field and the dialog accepted. A name set
// before that leaves chosen the file the dialog named when it opened (the last file), whatever its field says. A
// question the dialog asks of its own is closed and told, and the dialog then cancelled, so that a test fails rather
// than waits for good.
class FileDialogAnswer {
public:
    bool typed = false;
    QStringList asked;

    explicit FileDialogAnswer(const QString& name) {
        QObject::connect(&mPoll, &QTimer::timeout, &mPoll, [this, name] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                asked << box->text();
                box->reject();
            } else if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
                auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                if (!asked.isEmpty()) {
                    dialog->reject();
                } else if (!typed && field->hasFocus()) {
                    typed = true;
                    field->setText(name);
                    // From the event loop: a question the dialog then asks waits in a loop of its own, and this
                    // timer is not called again while it is still being called.
                    QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
                }
            }
        });
        mPoll.start(50);
    }

private:
    QTimer mPoll;
};
