#pragma once

#include "DocumentDialogs.h"

#include <QPrinter>
#include <QStringList>

#include <deque>

// Answers the main window's questions from queues filled by the test, and records what was asked.
class ScriptedDialogs : public DocumentDialogs {
public:
    std::deque<SaveAnswer> saveAnswers;
    std::deque<QString> openFiles;   // an empty text cancels
    std::deque<QString> saveFiles;   // an empty text cancels
    std::deque<QString> menuChoices; // an empty text dismisses
    QStringList asked;               // prompts and messages, in order
    QStringList menus;               // the items of each menu shown, joined with "|"
    QString lastSaveFolder;
    QString lastSaveName;
    int prints = 0;
    QString printFile; // the PDF file the print dialog chooses; an empty text cancels

    SaveAnswer AskToSave(QWidget*, const QString& message) override {
        asked << QStringLiteral("prompt: ") + message;
        return take(saveAnswers, SaveAnswer::Cancel);
    }
    QString ChooseFileToOpen(QWidget*) override {
        asked << QStringLiteral("open dialog");
        return take(openFiles, QString());
    }
    QString ChooseFileToSave(QWidget*, const QString& folder, const QString& name) override {
        asked << QStringLiteral("save dialog");
        lastSaveFolder = folder;
        lastSaveName = name;
        return take(saveFiles, QString());
    }
    void ShowMessage(QWidget*, const QString& message) override { asked << QStringLiteral("message: ") + message; }
    QString ChooseFromMenu(QWidget*, const QStringList& items, const QPoint&) override {
        menus << items.join(QLatin1Char('|'));
        return take(menuChoices, QString());
    }
    bool ChoosePrinter(QWidget*, QPrinter& printer) override {
        ++prints;
        if (printFile.isEmpty()) {
            return false;
        }
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printFile);
        return true;
    }

private:
    template <typename T> static T take(std::deque<T>& queue, T empty) {
        if (queue.empty()) {
            return empty;
        }
        T value = queue.front();
        queue.pop_front();
        return value;
    }
};
