#include "MainMenuBar.h"

#include "App.h"

#include "MenuCommandRouter.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QWebEngineView>

#include <utility>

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
    qApp->installEventFilter(this);
}

// Focus events reach the engine's own objects too, whose classes are private to its library: the undefined-behaviour
// checker cannot tell their type and takes the call for one on an object of no known type, though the object is whole.
__attribute__((no_sanitize("vptr"))) bool MainMenuBar::isWidget(QObject* object) {
    return object->isWidgetType();
}

// Opened from the keys (Alt, or Alt and a menu's letter), the menu bar takes the keyboard focus until its menu closes,
// and the widget that had it would take that as the user leaving it: a text field drops its selection, and the Edit
// command chosen then finds nothing to act on. The widget is told of the visit as of a menu opened with the mouse,
// which it keeps its selection through. Should the focus go on from the menu bar to another widget, the one it came
// from is told then that it has gone.
bool MainMenuBar::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyPress) {
        return redoInAField(watched, static_cast<QKeyEvent*>(event));
    }
    if ((type != QEvent::FocusIn && type != QEvent::FocusOut) || !isWidget(watched)) {
        return false;
    }
    auto* widget = static_cast<QWidget*>(watched);
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    if (widget == this) {
        if (type == QEvent::FocusOut && mFocusLender && QApplication::focusWidget() != mFocusLender) {
            QFocusEvent gone(QEvent::FocusOut, reason);
            QCoreApplication::sendEvent(std::exchange(mFocusLender, nullptr), &gone);
        }
        return false;
    }
    if (reason != Qt::MenuBarFocusReason) {
        return false;
    }
    if (type == QEvent::FocusOut) {
        mFocusLender = widget;
    } else if (widget == mFocusLender) {
        mFocusLender = nullptr;
    }
    QFocusEvent asForAMenu(type, Qt::PopupFocusReason);
    QCoreApplication::sendEvent(widget, &asForAMenu);
    return true;
}

// The keys redo with Ctrl+Y in every editor of the window; a text field's own keys for it are the platform's, which
// on X11 are Ctrl+Shift+Z alone, so a field takes Ctrl+Y too (once, where the platform's keys hold it as well).
__attribute__((no_sanitize("vptr"))) bool MainMenuBar::redoInAField(QObject* watched, QKeyEvent* key) {
    if (key->keyCombination() != QKeyCombination(Qt::ControlModifier, Qt::Key_Y) || key->matches(QKeySequence::Redo) ||
        !watched->isWidgetType()) {
        return false;
    }
    auto* field = qobject_cast<QLineEdit*>(watched);
    if (!field) {
        return false;
    }
    field->redo();
    return true;
}

void MainMenuBar::FileMenu() {
    addNamedMenu(QStringLiteral("FileMenu"), QStringLiteral("&File"));
    QAction* quit = addNamedItem(QStringLiteral("FileMenu"), QStringLiteral("FileQuit"), QStringLiteral("&Quit"),
                                 QStringLiteral("Cmd+Q"));
    quit->setMenuRole(QAction::QuitRole);
    connect(
        quit, &QAction::triggered, this,
        [] {
            if (App* app = App::instance()) {
                app->RequestQuit();
            } else {
                QCoreApplication::quit();
            }
        },
        Qt::QueuedConnection);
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
    action->setShortcut(Shortcut(shortcut));
    if (name.startsWith(QLatin1String("Edit"))) {
        connect(action, &QAction::triggered, this, [name] {
            if (!MenuCommandRouter::Dispatch(name)) {
                PlatformEdit(name);
            }
        });
    }
    return action;
}

bool MainMenuBar::PlatformEdit(const QString& command, QWidget* focus) {
    if (!focus) {
        focus = QApplication::focusWidget();
    }
    // A field does its own editing commands.
    if (auto* field = qobject_cast<QLineEdit*>(focus)) {
        if (command == QLatin1String("EditUndo")) {
            field->undo();
        } else if (command == QLatin1String("EditCut")) {
            field->cut();
        } else if (command == QLatin1String("EditCopy")) {
            field->copy();
        } else if (command == QLatin1String("EditPaste")) {
            field->paste();
        } else if (command == QLatin1String("EditClear")) {
            field->del();
        } else if (command == QLatin1String("EditSelectAll")) {
            field->selectAll();
        } else {
            return false;
        }
        return true;
    }
    // A web view does the built-in commands of its page; its undo belongs to the page's own editor.
    for (QWidget* widget = focus; widget; widget = widget->parentWidget()) {
        auto* view = qobject_cast<QWebEngineView*>(widget);
        if (!view) {
            continue;
        }
        if (command == QLatin1String("EditCut")) {
            view->triggerPageAction(QWebEnginePage::Cut);
        } else if (command == QLatin1String("EditCopy")) {
            view->triggerPageAction(QWebEnginePage::Copy);
        } else if (command == QLatin1String("EditPaste")) {
            view->triggerPageAction(QWebEnginePage::Paste);
        } else if (command == QLatin1String("EditSelectAll")) {
            view->triggerPageAction(QWebEnginePage::SelectAll);
        } else if (command == QLatin1String("EditClear")) {
            view->page()->runJavaScript(QStringLiteral("document.execCommand('delete');"));
        } else {
            return false;
        }
        return true;
    }
    return false;
}

QKeySequence MainMenuBar::Shortcut(const QString& text) {
    QString keys = text;
    keys.replace(QLatin1String("Cmd+"), QLatin1String("Ctrl+"));
    return QKeySequence(keys, QKeySequence::PortableText);
}

QString MainMenuBar::NativeShortcut(const QString& text) {
    return Shortcut(text).toString(QKeySequence::NativeText);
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
