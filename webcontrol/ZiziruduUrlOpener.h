#pragma once

#include <QUrl>

#include <functional>

class QWebEnginePage;

// Opens addresses in the system's browser. Tests replace the handler so nothing leaves the machine.
namespace ZiziruduUrlOpener {

using Handler = std::function<bool(const QUrl&)>;

// True for the addresses we are willing to hand to the system: http, https and mailto.
bool IsBrowserAddress(const QUrl& url);

// True for the addresses the engine shows in a frame itself: http, https, about, data and blob. It hands any other
// (a mail link among them) straight to the system, past Open and its checks.
bool IsFrameAddress(const QUrl& url);

// Opens a browser address through the current handler; anything else is refused and returns false. A mail link goes
// with only the fields that name no file (to, cc, bcc, subject, body, in-reply-to, references, keywords), and
// without a fragment.
bool Open(const QUrl& url);

// Makes the page's clicked mail links reach Open without their fragment, as a browser reads them (the engine hands
// over a "#" of the fields as "%23", which cannot be told from one the page wrote so): for each view whose links
// the user may click.
void ReadMailLinksAsWritten(QWebEnginePage* page);

// Installs a handler (an empty one restores the system's); returns the previous one.
Handler SetHandler(Handler handler);

} // namespace ZiziruduUrlOpener
