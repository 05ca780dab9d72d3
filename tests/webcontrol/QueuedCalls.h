#pragma once

#include <QMetaObject>
#include <QObject>
#include <QTest>

// Runs the event loop until everything queued before the call has run (zero-time timers included): queued calls run
// in the order queued. For checks that a queued reaction did not happen.
inline bool runQueuedCalls(int timeoutMs = 5000) {
    QObject context;
    bool ran = false;
    QMetaObject::invokeMethod(
        &context, [&ran] { ran = true; }, Qt::QueuedConnection);
    return QTest::qWaitFor([&ran] { return ran; }, timeoutMs);
}
