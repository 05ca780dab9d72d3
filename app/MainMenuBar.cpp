#include "MainMenuBar.h"

#include "MenuCommandRouter.h"

#include <QApplication>
#include <QPointer>

MainMenuBar* MainMenuBar::instance() {
    static QPointer<MainMenuBar> shared;
    if (!shared) {
        shared = new MainMenuBar();
    }
    return shared;
}

MainMenuBar::MainMenuBar() {
    setObjectName(QStringLiteral("MainMenuBar"));
    FileMenu();
    EditMenu();
    HelpMenu();
}

void MainMenuBar::FileMenu() {
    addNamedMenu(QStringLiteral("FileMenu"), QStringLiteral("&File"));
    QAction* quit = addNamedItem(QStringLiteral("FileMenu"), QStringLiteral("FileQuit"), QStringLiteral("&Quit"),
                                 QStringLiteral("Cmd+Q"));
    quit->setMenuRole(QAction::QuitRole);
    connect(quit, &QAction::triggered, qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

void MainMenuBar::EditMenu() {
    const QString menu = QStringLiteral("EditMenu");
    addNamedMenu(menu, QStringLiteral("&Edit"));
    addNamedItem(menu, QStringLiteral("EditUndo"), QStringLiteral("&Undo"), QStringLiteral("Cmd+Z"));
    addNamedItem(menu, QStringLiteral("EditSeparator1"), QStringLiteral("-"), QString());
    addNamedItem(menu, QStringLiteral("EditCut"), QStringLiteral("Cu&t"), QStringLiteral("Cmd+X"));
    addNamedItem(menu, QStringLiteral("EditCopy"), QStringLiteral("&Copy"), QStringLiteral("Cmd+C"));
    addNamedItem(menu, QStringLiteral("EditPaste"), QStringLiteral("&Paste"), QStringLiteral("Cmd+V"));
    addNamedItem(menu, QStringLiteral("EditClear"), QStringLiteral("&Delete"), QString());
    addNamedItem(menu, QStringLiteral("EditSeparator2"), QStringLiteral("-"), QString());
    addNamedItem(menu, QStringLiteral("EditSelectAll"), QStringLiteral("Select &All"), QStringLiteral("Cmd+A"));
}

void MainMenuBar::HelpMenu() {
    addNamedMenu(QStringLiteral("HelpMenu"), QStringLiteral("&Help"));
}

QMenu* MainMenuBar::addNamedMenu(const QString& name, const QString& text) {
    QMenu* menu = addMenu(text);
    menu->setObjectName(name);
    menu->menuAction()->setObjectName(name);
    return menu;
}

QAction* MainMenuBar::addNamedItem(const QString& menuName, const QString& name, const QString& text,
                                   const QString& shortcut) {
    QMenu* menu = findChild<QMenu*>(menuName, Qt::FindDirectChildrenOnly);
    QAction* action = text == QLatin1String("-") ? menu->addSeparator() : menu->addAction(text);
    action->setObjectName(name);
    if (action->isSeparator()) {
        return action;
    }
    // "Cmd+" is the Command key on macOS and Ctrl elsewhere, as Qt spells it.
    QString keys = shortcut;
    keys.replace(QLatin1String("Cmd+"), QLatin1String("Ctrl+"));
    action->setShortcut(QKeySequence(keys));
    if (name.startsWith(QLatin1String("Edit"))) {
        connect(action, &QAction::triggered, this, [name] { MenuCommandRouter::Dispatch(name); });
    }
    return action;
}

QAction* MainMenuBar::item(const QString& name) const {
    const auto actions = findChildren<QAction*>(name);
    for (QAction* action : actions) {
        if (action->objectName() == name) {
            return action;
        }
    }
    return nullptr;
}
