#pragma once

// Waiting in tests, shared by every test: run the event loop a few rounds, or until a condition
// holds. Everything timed by the kiosk runs on ManualClock, so a wait is always on progress (a
// reply over loopback, the QML scene, a worker thread); its limit only ends a test that is stuck.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <functional>

// How long a wait on progress may take before its test fails. A sound kiosk comes nowhere near it,
// even on a machine with every core busy; only a stuck wait reaches it.
inline constexpr int kPatienceMs = 60'000;

// Delivers what is queued now: queued calls, coroutine resumptions, deferred deletes.
inline void settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// Runs the event loop until the condition holds or the limit passes. Between looks it sleeps
// until an event comes (a socket, a posted call, the QML scene), or 10 ms at most for what no event
// announces (another thread's state, another process): it never spins a core that the kiosk's own
// threads need on a loaded machine.
inline bool waitUntil(const std::function<bool()> &condition, int limitMs = kPatienceMs)
{
    QElapsedTimer elapsed;
    elapsed.start();
    QTimer wake;
    wake.start(10);
    while (!condition()) {
        if (elapsed.elapsed() > limitMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}
