#pragma once

#include <QApplication>
#include <QDateTime>
#include <QStringList>

#include <exception>
#include <functional>

// The application object: version data, the build date, and the last word on failures nobody handled.
class App : public QApplication {
    Q_OBJECT

public:
    App(int& argc, char** argv);

    // The one application object, or null before it exists.
    static App* instance();

    int MajorVersion() const { return 1; }
    int MinorVersion() const { return 0; }
    int BugVersion() const { return 0; }
    int StageCode() const { return 2; } // beta
    int NonReleaseVersion() const { return 0; }
    QString Version() const { return QStringLiteral("1.0.0 (Beta 1)"); }
    // When this release was built, as local wall-clock time.
    static QDateTime BuildDate();

    static QString SupportAddress() { return QStringLiteral("support@lumivra.example"); }
    // "An error occurred. Please notify <address>.  Stack: " and the frames, one per line.
    static QString UnhandledMessage(const QStringList& stack);

    // Asks the application to quit: each window is asked to close first, and one that keeps open (its save
    // prompt answered "Cancel") keeps the program running.
    void RequestQuit();
    // The failure report, or a request to end from outside, is ending the program: windows close without asking.
    bool EndingWithoutAsking() const { return mEndingWithoutAsking; }

    // SIGTERM, SIGINT and SIGHUP end the program in order, as quitting does but without asking about unsaved work
    // (as a logout that allows no questions): the windows close, the editors remove their page folders, and the
    // program exits with 128 plus the signal's number. The handler only writes the number to a socket; the event
    // loop does the rest.
    void EndOnSignals();

    // Qt does not carry exceptions through its event loop: every delivery is guarded here.
    bool notify(QObject* receiver, QEvent* event) override;

    // Reports a failure that escaped a handler and quits; returns whether it was dealt with.
    virtual bool UnhandledException(const std::exception_ptr& failure, const QStringList& stack);

    // The editors' pages cannot be written into the temporary location: says which folder and why, on the error
    // output and in a message box, and ends the program with a failure code.
    void EndForUnwritablePages(const QString& folder, const QString& reason);

    // Shows a message modally; tests replace it.
    using MessageSink = std::function<void(const QString&)>;
    void setMessageSink(MessageSink sink) { mMessageSink = std::move(sink); }

private:
    // The failure message through the sink, else in a message box when there is a display to show one on.
    void ShowFailure(const QString& message);

    MessageSink mMessageSink;
    // Ends the program for a signal that came: see EndOnSignals.
    void EndForSignal(int signalNumber);
    // Ends the event loop with the code, once a failure was reported, unless a signal ended it meanwhile.
    void endUnlessSignalled(int exitCode);

    bool mEndingWithoutAsking = false;
    bool mEndingForSignal = false;
};
