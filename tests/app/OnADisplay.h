#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// Starts the command as a program on a display of its own, under xvfb-run (found by the caller), on the X11 platform.
// A sanitized run takes there the set-up tools/sanitizer-env.sh makes for a display, which needs the display set
// first: without it the GL driver, unloaded at exit, shows its own blocks as leaks, and the strict string check the
// offscreen suite adds ends the program in the X keyboard library as it starts.
// The exit code is the program's. The display server keeps its state when the program, its last client, leaves
// (-noreset, with xvfb-run's own screen): a server that starts again then signals xvfb-run that it is ready once
// more, and that signal, caught while xvfb-run waits for the removal of its temporary folder, made it take the
// removal for failed and end with its own code 5 (seen on a loaded machine, in about one run in four).
inline void startOnADisplay(QProcess& program, const QString& xvfbRun, const QStringList& command) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.remove(QStringLiteral("LUMIVRA_SANITIZE_OFFSCREEN"));
    program.setProcessEnvironment(environment);
    QStringList arguments{QStringLiteral("-a"), QStringLiteral("-s"),
                          QStringLiteral("-screen 0 1280x1024x24 -noreset")};
    if (environment.contains(QStringLiteral("ASAN_OPTIONS"))) {
        arguments << QStringLiteral("bash") << QStringLiteral("-c") << QStringLiteral("source \"$0\" && exec \"$@\"")
                  << QStringLiteral(LUMIVRA_SANITIZER_ENV);
    }
    program.start(xvfbRun, arguments + command);
}
