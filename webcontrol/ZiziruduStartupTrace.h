#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// A start-up trace for measuring where the time goes: with LUMIVRA_STARTUP_TRACE set to 1 every step prints one
// line to the error output, "startup: <ms since process start> <who>: <step> (sync <ms>)", where the last figure is
// the time the user-interface thread has spent so far waiting in synchronous page queries. Off by default.
namespace ZiziruduStartupTrace {

bool Enabled();
// Milliseconds since the process started, as the kernel recorded its start.
double SinceProcessStart();
void Step(const QString& who, const QString& step);
// Traces the widget's first paint as the step "painted".
void WatchFirstPaint(QWidget* widget, const QString& who);
// Adds a wait of the user-interface thread for a synchronous page answer.
void AddBlocked(double milliseconds);
double Blocked();

// For a program that replays a start-up elsewhere: while kept, every script a control runs on its page until its
// ready step is over is kept, in order, under the control's name.
void KeepScripts(bool keep);
bool KeepingScripts();
void ScriptSent(const QString& who, const QString& script);
QStringList ScriptsSent(const QString& who);

} // namespace ZiziruduStartupTrace
