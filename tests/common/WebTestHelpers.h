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

// Waits for the control to finish its handshake; false after timeoutMs.
bool waitForReady(ZiziruduDesktopControl* control, int timeoutMs = 20000);

// Processes events until the predicate holds; false after timeoutMs.
bool waitUntil(const std::function<bool()>& predicate, int timeoutMs = 10000);

// The value of a script's last expression in the page, in the world given (0 is the page's own); invalid when none
// came in time. A page that runs no script of its own (the preview) is asked in a world of the host's.
QVariant evaluate(QWebEnginePage* page, const QString& script, int timeoutMs = 10000, quint32 worldId = 0);

// What the engine makes of a page file as a browser shows it: the expression's value once the file has loaded, in a
// page of its own with scripts allowed and no view; invalid when it did not load or answer in time.
QVariant evaluateInFile(const QString& path, const QString& expression, int timeoutMs = 30000);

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

// A drag of the data onto the web control's view, as the desktop delivers one: it enters and moves over the middle,
// then is dropped, leaves, or stays over it.
enum class DragEnd { Drop, Leave, None };
void drag(ZiziruduDesktopControl* control, QMimeData& mime, DragEnd end);

// Records every DebugMessage a control raises.
class MessageLog : public QObject {
public:
    explicit MessageLog(ZiziruduDesktopControl* control);
    QList<QPair<ZiziruduDesktopControl::MessageLevels, QString>> entries;
    QStringList messages(ZiziruduDesktopControl::MessageLevels level) const;
};

} // namespace WebTest
