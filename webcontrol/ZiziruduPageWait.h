#pragma once

#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

class QWidget;
class ZiziruduDesktopControl;

// Waiting for a page (or for work on large texts) without holding the user's input back for its whole length, as a
// synchronous query does. While such a wait runs, the event loop goes on (painting, timers, page messages), the
// window shows the busy cursor after a moment, and the user's input to the waiting window (clicks, keys, shortcuts,
// a request to close it) is set aside rather than queued behind the wait, so nothing the user does starts another
// command in the middle of this one.
namespace ZiziruduPageWait {

// Runs the event loop as above until done() holds; false when timeoutMs passed first.
bool Until(QWidget* window, const std::function<bool()>& done, int timeoutMs);

// Lets the event loop run once, as above: a long task on the user-interface thread calls it between its steps.
void Yield(QWidget* window);

// The value of the script's last expression, waited for as above; nothing when the page gives no usable answer
// (null, undefined, a script error, or no answer within the bound).
std::optional<QVariant> Ask(ZiziruduDesktopControl* control, const QString& script, int timeoutMs);

// The same answer, handed to the callback when it comes; the callback does not run when the control is gone.
void AskLater(ZiziruduDesktopControl* control, const QString& script,
              std::function<void(std::optional<QVariant>)> answer);

// Runs work on a thread of its own and waits for it as above. Work on texts of megabytes (splitting, escaping,
// encoding) takes longer than a user should wait for a key, and needs nothing of the user-interface thread.
void OffThread(QWidget* window, const std::function<void()>& work);

} // namespace ZiziruduPageWait
