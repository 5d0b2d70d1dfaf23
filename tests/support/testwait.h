#pragma once

// Waiting in tests, shared by every test: run the event loop a few rounds, or until a condition
// holds. The limits are real time only for what no test clock drives (sockets, the QML scene);
// everything timed by the kiosk runs on ManualClock.

#include <QCoreApplication>
#include <QElapsedTimer>

#include <functional>

// Delivers what is queued now: queued calls, coroutine resumptions, deferred deletes.
inline void settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// Runs the event loop until the condition holds or the limit passes.
inline bool waitUntil(const std::function<bool()> &condition, int limitMs = 5000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > limitMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
    }
    return true;
}
