/*
 * Prints timed start-up steps to the error output and keeps the figures they carry. Times come
 * from two boot-clock readings: now, and the process start read once from the kernel's stat file.
 * The blocked-time total and the kept scripts are plain file-level state that callers feed through
 * AddBlocked and ScriptSent.
 */
#include "ZiziruduStartupTrace.h"

#include <QByteArray>
#include <QEvent>
#include <QFile>
#include <QHash>
#include <QList>
#include <QWidget>

#include <cstdio>
#include <ctime>
#include <unistd.h>

namespace ZiziruduStartupTrace {

namespace {

// Only grows, through AddBlocked; nothing shown resets it.
double blockedMs = 0;
bool keepScripts = false;
QHash<QString, QStringList> scriptsSent;

// Notes the first paint of the widget it watches, then goes.
class FirstPaint : public QObject {
public:
    // Parented to the widget, so it is freed with it even if no paint ever comes.
    FirstPaint(QWidget* widget, QString who) : QObject(widget), mWho(std::move(who)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            Step(mWho, QStringLiteral("painted"));
            watched->removeEventFilter(this);
            // Deferred, because the filter is still running inside this object.
            deleteLater();
        }
        return false;
    }

private:
    QString mWho;
};

double bootClockMs() {
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1e6;
}

// The process's start on the boot clock, from field 22 of /proc/self/stat; read once.
double processStartMs() {
    static const double start = [] {
        QFile stat(QStringLiteral("/proc/self/stat"));
        if (!stat.open(QIODevice::ReadOnly)) {
            // Without the stat file the start is the first call's time, so later figures count
            // from there.
            return bootClockMs();
        }
        const QByteArray text = stat.readAll();
        // Splitting after the ") " that closes the command name puts field 3 at index 0, so field
        // 22 is index 19.
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        // The start is in clock ticks since boot; dividing by ticks per second and multiplying by
        // 1000 gives milliseconds.
        return fields.value(19).toDouble() * 1000.0 / double(sysconf(_SC_CLK_TCK));
    }();
    return start;
}

} // namespace

bool Enabled() {
    // Read once; a later change to the variable is ignored.
    static const bool enabled = qEnvironmentVariableIntValue("LUMIVRA_STARTUP_TRACE") == 1;
    return enabled;
}

double SinceProcessStart() {
    return bootClockMs() - processStartMs();
}

void Step(const QString& who, const QString& step) {
    if (!Enabled()) {
        return;
    }
    std::fprintf(stderr, "startup: %.1f %s: %s (sync %.1f)\n", SinceProcessStart(), qPrintable(who), qPrintable(step),
                 blockedMs);
    std::fflush(stderr);
}

void WatchFirstPaint(QWidget* widget, const QString& who) {
    if (Enabled()) {
        widget->installEventFilter(new FirstPaint(widget, who));
    }
}

void AddBlocked(double milliseconds) {
    blockedMs += milliseconds;
}

double Blocked() {
    return blockedMs;
}

void KeepScripts(bool keep) {
    keepScripts = keep;
}

bool KeepingScripts() {
    return keepScripts;
}

void ScriptSent(const QString& who, const QString& script) {
    if (keepScripts) {
        scriptsSent[who].append(script);
    }
}

QStringList ScriptsSent(const QString& who) {
    return scriptsSent.value(who);
}

} // namespace ZiziruduStartupTrace
