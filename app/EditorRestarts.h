#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class ZiziruduDesktopControl;

// The messages about an editor whose page process ended: one for the event, once it is known whether the page came
// back, or ended again while it was being opened (as when the engine cannot start it any more) and was given up.
class EditorRestarts : public QObject {
    Q_OBJECT

public:
    // `tell` shows a message to the user; `name` says "The page editor" or "The style sheet editor".
    EditorRestarts(std::function<void(const QString&)> tell, std::function<QString(const ZiziruduDesktopControl*)> name,
                   QObject* parent);

    // The editor's page process ended; it is being opened again, or was given up.
    void Stopped(ZiziruduDesktopControl* editor, bool reopening);
    // The editor's page is ready, perhaps after being opened again.
    void Ready(ZiziruduDesktopControl* editor);

private:
    std::function<void(const QString&)> mTell;
    std::function<QString(const ZiziruduDesktopControl*)> mName;
    // The editors whose page ended and is being opened again, not yet told.
    QList<const ZiziruduDesktopControl*> mReopening;
};
