#include "EditorRestarts.h"

#include <QTimer>

EditorRestarts::EditorRestarts(std::function<void(const QString&)> tell,
                               std::function<QString(const ZiziruduDesktopControl*)> name, QObject* parent)
    : QObject(parent), mTell(std::move(tell)), mName(std::move(name)) {}

void EditorRestarts::Stopped(ZiziruduDesktopControl* editor, bool reopening) {
    mReopening.removeAll(editor);
    if (reopening) {
        mReopening.append(editor);
        return;
    }
    // Not from inside the engine's notice of the end: the message waits for the user.
    const QString message =
        mName(editor) + QStringLiteral(" stopped unexpectedly and could not be opened again. You can still save the "
                                       "content it last reported; restart Lumivra to edit again.");
    QTimer::singleShot(0, this, [this, message] { mTell(message); });
}

void EditorRestarts::Ready(ZiziruduDesktopControl* editor) {
    if (mReopening.removeAll(editor) == 0) {
        return;
    }
    mTell(mName(editor) + QStringLiteral(" stopped unexpectedly and was opened again with the content it last "
                                         "reported. Changes made since then may be missing: check them before you "
                                         "save."));
}
