#pragma once

#include <QMenuBar>

class QAction;

// The one menu bar: File > Quit, the Edit commands, and an empty Help menu. Edit items are answered by the focused
// control, through the menu command router, under the item's name.
class MainMenuBar : public QMenuBar {
    Q_OBJECT

public:
    // The shared menu bar, built on the first request.
    static MainMenuBar* instance();

    // A menu or item by its name ("FileMenu", "EditCopy", ...).
    QAction* item(const QString& name) const;

protected:
    MainMenuBar();
    void FileMenu();
    void EditMenu();
    void HelpMenu();

private:
    QMenu* addNamedMenu(const QString& name, const QString& text);
    QAction* addNamedItem(const QString& menu, const QString& name, const QString& text, const QString& shortcut);
};
