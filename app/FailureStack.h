#pragma once

#include <QStringList>

// The call stack of a failure, taken when the exception was thrown (not where it was caught).
namespace FailureStack {

// Frames of the exception being handled on this thread, innermost first; the current stack when unknown.
QStringList ForCurrentException();

// The current call stack, innermost first, without this function's own frame.
QStringList Capture(int skip = 0);

} // namespace FailureStack
