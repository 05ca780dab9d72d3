#pragma once

#include <QString>

// A start-up trace for measuring where the time goes: with LUMIVRA_STARTUP_TRACE set to 1 every step prints one
// line to the error output, "startup: <ms since process start> <who>: <step> (sync <ms>)", where the last figure is
// the time the user-interface thread has spent so far waiting in synchronous page queries. Off by default.
namespace ZiziruduStartupTrace {

bool Enabled();
// Milliseconds since the process started, as the kernel recorded its start.
double SinceProcessStart();
void Step(const QString& who, const QString& step);
// Adds a wait of the user-interface thread for a synchronous page answer.
void AddBlocked(double milliseconds);
double Blocked();

} // namespace ZiziruduStartupTrace
