#include "App.h"

#include "EndingSignals.h"
#include "FailureStack.h"
#include "PageText.h"
#include "ZiziruduColors.h"

#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include <csignal>
#include <cstdio>

App::App(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(QStringLiteral("Lumivra"));
    setApplicationVersion(Version());
    // A write past the file-size limit would end the program, and the unsaved page with it; ignored, the write fails
    // with EFBIG and the save is reported as failed.
    std::signal(SIGXFSZ, SIG_IGN);
    // The windows paint their own panels light or dark as the appearance says; the widgets on them take their
    // colours from the palette, so the palette follows the same answer.
    ZiziruduColors::SystemAware::FollowInApplicationPalette();
    // A window waiting on a page takes a close only once its command is over (EndForSignal's, a failure report's),
    // and once the program is ending its wait stops: when the event loop has ended, such a window goes as a closed one
    // would, and its editors' page folders with it.
    connect(this, &QCoreApplication::aboutToQuit, this, [] {
        QList<QPointer<QWidget>> left;
        for (QWidget* window : topLevelWidgets()) {
            if (!window->parentWidget() && window->testAttribute(Qt::WA_DeleteOnClose)) {
                left.append(window);
            }
        }
        for (const QPointer<QWidget>& window : std::as_const(left)) {
            delete window.data();
        }
    });
}

App* App::instance() {
    return qobject_cast<App*>(QCoreApplication::instance());
}

QDateTime App::BuildDate() {
    return QDateTime(QDate(2022, 10, 10), QTime(9, 13, 37), Qt::LocalTime);
}

QString App::UnhandledMessage(const QStringList& stack) {
    return QStringLiteral("An error occurred. Please notify ") + SupportAddress() + QStringLiteral(".  Stack: ") +
           stack.join(PageText::EOL());
}

void App::RequestQuit() {
    // Qt closes the windows first and stops the quit when one of them refuses.
    QCoreApplication::quit();
}

bool App::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        if (!UnhandledException(failure, FailureStack::ForCurrentException())) {
            std::rethrow_exception(failure);
        }
        return true;
    }
}

bool App::UnhandledException(const std::exception_ptr&, const QStringList& stack) {
    const QString message = UnhandledMessage(stack);
    // From here the program ends: a window closed while the report is shown asks nothing.
    mEndingWithoutAsking = true;
    ShowFailure(message);
    endUnlessSignalled(0);
    return true;
}

void App::EndForUnwritablePages(const QString& folder, const QString& reason) {
    const QString message =
        QStringLiteral("Lumivra cannot write its editor pages in ") + folder + QStringLiteral(": ") + reason;
    std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    std::fflush(stderr);
    mEndingWithoutAsking = true;
    ShowFailure(message);
    endUnlessSignalled(1);
}

void App::EndOnSignals() {
    EndingSignals::Watch(this, [this](int signalNumber) { EndForSignal(signalNumber); });
}

void App::EndForSignal(int signalNumber) {
    if (mEndingForSignal) {
        return;
    }
    // Whoever sends it (the session ending, a service manager, a terminal closing, Ctrl+C) waits for an end within
    // seconds; a question about unsaved work that nobody may see would keep it waiting, so none is asked, and a
    // failure report being shown (at start-up too) is closed.
    mEndingForSignal = true;
    mEndingWithoutAsking = true;
    closeAllWindows();
    // After the windows' own exit, which has no signal to tell of. Every event loop ends, a message box's too.
    QCoreApplication::exit(128 + signalNumber);
}

void App::endUnlessSignalled(int exitCode) {
    // A signal that came while the report was shown has ended the program with its own code.
    if (!mEndingForSignal) {
        QCoreApplication::exit(exitCode);
    }
}

void App::ShowFailure(const QString& message) {
    if (mMessageSink) {
        mMessageSink(message);
        return;
    }
    // Offscreen, or with no platform at all, a modal box would wait for a user who cannot see it.
    const QString platform = platformName();
    if (platform != QLatin1String("offscreen") && platform != QLatin1String("minimal")) {
        QMessageBox::critical(nullptr, applicationName(), message);
    }
}
