#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// Starts the command as a program on a display of its own, under xvfb-run (found by the caller), on the X11 platform.
// A sanitized run takes there the set-up tools/sanitizer-env.sh makes for a display, which needs the display set
// first: without it the GL driver, unloaded at exit, shows its own blocks as leaks, and the strict string check the
// offscreen suite adds ends the program in the X keyboard library as it starts.
inline void startOnADisplay(QProcess& program, const QString& xvfbRun, const QStringList& command) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.remove(QStringLiteral("LUMIVRA_SANITIZE_OFFSCREEN"));
    program.setProcessEnvironment(environment);
    QStringList arguments{QStringLiteral("-a")};
    if (environment.contains(QStringLiteral("ASAN_OPTIONS"))) {
        arguments << QStringLiteral("bash") << QStringLiteral("-c") << QStringLiteral("source \"$0\" && exec \"$@\"")
                  << QStringLiteral(LUMIVRA_SANITIZER_ENV);
    }
    program.start(xvfbRun, arguments + command);
}
