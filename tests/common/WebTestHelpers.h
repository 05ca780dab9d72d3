#pragma once

#include "ZiziruduDesktopControl.h"
#include "ZiziruduUrlOpener.h"

#include <QList>
#include <QPair>
#include <QPointF>
#include <QString>
#include <QVariant>

#include <functional>

class QMimeData;
class QWebEnginePage;
class QWidget;

namespace WebTest {

// Waits for the control to finish its handshake; false after timeoutMs (the bound of waitUntil, which holds on a busy
// machine, for a page opened again after its renderer ended as well).
bool waitForReady(ZiziruduDesktopControl* control, int timeoutMs = 60000);

// Processes events until the predicate holds; false after timeoutMs. What a test waits for comes at once on an idle
// machine, but a page opened again after its renderer ended, or a command over a large body, takes tens of seconds
// on a machine loaded four to five times over: the bound holds there, and only a test that fails waits it out.
bool waitUntil(const std::function<bool()>& predicate, int timeoutMs = 60000);

// Runs the event loop until everything queued before the call has run (zero-time timers included): queued calls run
// in the order queued. For checks that a queued reaction did not happen.
bool runQueuedCalls(int timeoutMs = 5000);

// The value of a script's last expression in the page, in the world given (0 is the page's own); invalid when none
// came in time. A page that runs no script of its own (the preview) is asked in a world of the host's.
QVariant evaluate(QWebEnginePage* page, const QString& script, int timeoutMs = 10000, quint32 worldId = 0);

// A mark of the test's that the page sends the host over its bridge when the script runs (alone, after a command of
// the test's in the same script, or from a callback of the page's). The page's messages reach the host in the order
// sent, so once the mark is handled every message the page sent before it has been too; and a mark between two equal
// reports keeps the second from being dropped as a repeat of the first.
struct PageMark {
    int number;
    QString script;
};
// The name of the mark's message, which no control takes for its own.
inline constexpr char PageMarkMessage[] = "testMark";
PageMark pageMark();
// Waits until the page sent the mark and the host has handled it and every message the page sent before it.
bool markHandled(ZiziruduDesktopControl* control, const PageMark& mark, int timeoutMs = 20000);
// Waits until the host has handled every message the page sent before now, and every one its timers set before now
// send within delayMs: for checks that something did not come.
bool pageCaughtUp(ZiziruduDesktopControl* control, int delayMs = 0);

// What the engine makes of a page file as a browser shows it: the expression's value once the file has loaded, in a
// page of its own with scripts allowed and no view; invalid when it did not load or answer in time.
QVariant evaluateInFile(const QString& path, const QString& expression, int timeoutMs = 30000);

// Types a line end at the start and at the end of the rich text editor's code view text: nothing a reader sees
// changes, but leaving the code view then makes the whole body again from that text (left without an edit, the body
// stays as it is; after an edit within the text, only the blocks it changed are made again).
void editCodeView(ZiziruduDesktopControl* control);

// Ends the control's renderer as the system would end one that ran out of memory; false when it has none.
bool killRenderer(ZiziruduDesktopControl* control);

// Drags the files onto the control's view and drops them at the point, as the user would.
void dropFiles(ZiziruduDesktopControl* control, const QList<QUrl>& files, const QPointF& at);

// Records what would have reached the system browser, for as long as it lives.
class BrowserRecorder {
public:
    QList<QUrl> opened;
    BrowserRecorder();
    ~BrowserRecorder();

private:
    ZiziruduUrlOpener::Handler mPrevious;
};

// Writes a file with these bytes; false when it cannot.
bool writeFile(const QString& path, const QByteArray& bytes);

// A drag of the data onto the web control's view, as the desktop delivers one: it enters and moves over the point
// (none: the middle), then is dropped, leaves, or stays over it.
enum class DragEnd { Drop, Leave, None };
void drag(ZiziruduDesktopControl* control, QMimeData& mime, DragEnd end, QPoint at = QPoint());

// Records every DebugMessage a control raises.
class MessageLog : public QObject {
public:
    explicit MessageLog(ZiziruduDesktopControl* control);
    QList<QPair<ZiziruduDesktopControl::MessageLevels, QString>> entries;
    QStringList messages(ZiziruduDesktopControl::MessageLevels level) const;
};

} // namespace WebTest
