#pragma once

#include <functional>

class QObject;

// SIGTERM, SIGINT and SIGHUP as calls from the event loop: the handler itself only writes the signal's number to a
// socket, and the loop reads it from there, where anything may be done.
namespace EndingSignals {

// Handles the three signals from now on; each that comes calls `ending` with its number, in the owner's thread.
// Only the first call sets anything up.
void Watch(QObject* owner, std::function<void(int)> ending);

} // namespace EndingSignals
