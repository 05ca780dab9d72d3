#pragma once

#include <QString>

#include <functional>

class QObject;
class QWidget;

// Menu commands ("EditCopy", "EditUndo", ...) are answered by the control that has the focus: a window registers
// handlers on a control under a command's name, and a menu item dispatches its name from the focused widget upwards
// until a handler answers that it handled the command.
namespace MenuCommandRouter {

using Handler = std::function<bool()>;

// Registers (or replaces) the handler of one command on a control; it goes away with the control.
void Register(QObject* control, const QString& command, Handler handler);
void Unregister(QObject* control, const QString& command);
bool HasHandler(const QObject* control, const QString& command);

// Asks the widget, then its parents, to handle the command; true once a handler answered true. Without a
// widget, the application's focus widget is asked.
bool Dispatch(const QString& command, QWidget* start = nullptr);

} // namespace MenuCommandRouter
