/*
 * Keeps one process-wide table from control to command name to handler. Register and Unregister
 * fill it and HasHandler reads it. Dispatch walks from a widget up through its parents, and the
 * first handler that returns true ends the walk.
 */
#include "MenuCommandRouter.h"

#include <QApplication>
#include <QHash>
#include <QWidget>

namespace {

using Table = QHash<const QObject*, QHash<QString, MenuCommandRouter::Handler>>;

// A function-local static, so it is built on first use and shared by every call.
Table& table() {
    static Table handlers;
    return handlers;
}

} // namespace

namespace MenuCommandRouter {

void Register(QObject* control, const QString& command, Handler handler) {
    if (!control) {
        return;
    }
    // Connects destroyed only when the control first enters the table; an entry emptied by
    // Unregister stays, so Register never connects twice.
    if (!table().contains(control)) {
        QObject::connect(control, &QObject::destroyed, [control] { table().remove(control); });
    }
    table()[control].insert(command, std::move(handler));
}

void Unregister(QObject* control, const QString& command) {
    auto it = table().find(control);
    if (it != table().end()) {
        it->remove(command);
    }
}

bool HasHandler(const QObject* control, const QString& command) {
    auto it = table().constFind(control);
    return it != table().constEnd() && it->contains(command);
}

bool Dispatch(const QString& command, QWidget* start) {
    // A handler that answers false passes the command on to the parent widget; with no start and
    // no focus widget the result is false.
    for (QWidget* widget = start ? start : QApplication::focusWidget(); widget; widget = widget->parentWidget()) {
        auto it = table().constFind(widget);
        if (it == table().constEnd()) {
            continue;
        }
        const auto handler = it->constFind(command);
        // A copy: the handler may register or unregister handlers while it runs.
        if (handler != it->constEnd() && Handler(*handler)()) {
            return true;
        }
    }
    return false;
}

} // namespace MenuCommandRouter
