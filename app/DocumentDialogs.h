#pragma once

#include <QPoint>
#include <QString>
#include <QStringList>

class QWidget;
class QWebEngineView;

// The modal questions the main window asks: message boxes, file dialogs, pop-up menus and the print dialog.
// Tests replace them with scripted answers.
class DocumentDialogs {
public:
    enum class SaveAnswer { Save, Cancel, DontSave };

    virtual ~DocumentDialogs() = default;

    // The three-button save prompt: "Save" (default), "Cancel" and "Don't Save".
    virtual SaveAnswer AskToSave(QWidget* parent, const QString& message);
    // An empty text when cancelled.
    virtual QString ChooseFileToOpen(QWidget* parent);
    virtual QString ChooseFileToSave(QWidget* parent, const QString& folder, const QString& name);
    virtual void ShowMessage(QWidget* parent, const QString& message);
    // The chosen item's text, or an empty text when the menu was dismissed. "-" is a separator.
    virtual QString ChooseFromMenu(QWidget* parent, const QStringList& items, const QPoint& globalPosition);
    // Prints what the view shows, with the print dialog.
    virtual void Print(QWebEngineView* view);

    // The page file type of both file dialogs.
    static QString PageFileFilter() { return QStringLiteral("html Document (.html) (*.html *.htm)"); }
};
