#pragma once

#include <QKeySequence>
#include <QMenuBar>
#include <QPointer>

class QAction;
class QKeyEvent;

// The one menu bar: File > Quit, the Edit commands, and an empty Help menu. Edit items are answered by the focused
// control, through the menu command router, under the item's name.
class MainMenuBar : public QMenuBar {
    Q_OBJECT

public:
    // The shared menu bar, built on the first request.
    static MainMenuBar* instance();

    // What the focused control does by itself with an Edit command that no handler answered: a text field or a
    // web view performs its built-in cut, copy, paste, delete and select all. True when it did.
    static bool PlatformEdit(const QString& command, QWidget* focus = nullptr);

    // A shortcut written "Cmd+" and a key: Command on macOS, Ctrl elsewhere, as Qt spells it.
    static QKeySequence Shortcut(const QString& text);
    // The same as the platform shows it in menus ("Ctrl+Z" here, the Command sign on macOS).
    static QString NativeShortcut(const QString& text);

    // A menu or item by its name ("FileMenu", "EditCopy", ...).
    QAction* item(const QString& name) const;

protected:
    MainMenuBar();
    bool eventFilter(QObject* watched, QEvent* event) override;
    static bool isWidget(QObject* object);
    // Ctrl+Y pressed in a text field redoes there.
    static bool redoInAField(QObject* watched, QKeyEvent* key);
    void FileMenu();
    void EditMenu();
    void HelpMenu();

private:
    QMenu* addNamedMenu(const QString& name, const QString& text);
    QAction* addNamedItem(const QString& menu, const QString& name, const QString& text, const QString& shortcut);

    // The widget whose keyboard focus the menu bar holds while its menus are used from the keys.
    QPointer<QWidget> mFocusLender;
};
