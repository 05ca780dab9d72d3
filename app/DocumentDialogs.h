#pragma once

#include "PageFile.h"

#include <QPoint>
#include <QString>
#include <QStringList>

#include <functional>

class QPrinter;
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
    // An empty text when cancelled, or when the dialog could not be shown (as said to the user).
    virtual QString ChooseFileToOpen(QWidget* parent);
    // A name typed without an extension gets ".html", so the Open dialog's filter shows the file later.
    virtual QString ChooseFileToSave(QWidget* parent, const QString& folder, const QString& name);
    virtual void ShowMessage(QWidget* parent, const QString& message);
    // The chosen item's text, or an empty text when the menu was dismissed. "-" is a separator.
    virtual QString ChooseFromMenu(QWidget* parent, const QStringList& items, const QPoint& globalPosition);
    // Prints what the view shows through the web engine, so text stays text: a printer gets the engine's pages; for
    // a PDF file as the target the engine makes the document and it is written as a page is saved, and pdfWritten
    // hears how that write ended (not when the view went away first). Returns at once; printing ends later.
    virtual void Print(QWebEngineView* view, std::function<void(const PageFile::WriteResult&)> pdfWritten);
    // The print dialog; false when cancelled, or when it could not be shown (as said to the user).
    virtual bool ChoosePrinter(QWidget* parent, QPrinter& printer);

protected:
    // Whether a file or print dialog may be shown: not while the process may open too few files for it, which is said
    // to the user ("so " and nothingDone).
    bool dialogShown(QWidget* parent, const QString& nothingDone);

public:
    // The page file type of both file dialogs.
    static QString PageFileFilter() { return QStringLiteral("html Document (.html) (*.html *.htm)"); }
    // The path with ".html" added when its file name has no dot, the rule of the file dialog's default suffix.
    static QString WithPageExtension(const QString& path);
};
