#include "loadprobe.h"

#include <QCoreApplication>
#include <QEvent>
#include <QQuickWindow>
#include <QUrl>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <thread>
#include <vector>

namespace {

double monotonicMs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

// How often the watcher pings the screens' thread while a load runs: the gap's resolution.
constexpr auto kPingInterval = std::chrono::milliseconds(2);

struct State
{
    std::mutex mutex;
    std::condition_variable wake;
    double start = monotonicMs(); // replaced by markStart()
    bool firstFrameSeen = false;

    // Marks waiting for a frame: those set since the last synchronisation, and those the scene
    // being drawn already shows.
    std::vector<QString> marksToSync;
    std::vector<QString> marksSynced;

    // The load window: from the first data call's sending until a ping is answered after the last
    // one ended (the caller has taken the data by then: it does so in the same turn of the loop).
    int loadsInFlight = 0;
    bool windowOpen = false;
    bool endPending = false;
    double longestGap = 0;
    bool watcherStarted = false;
    bool pingInFlight = false;
};

// Never destroyed: the watcher thread may still wait on it as the process ends.
State &state()
{
    static State *s = new State;
    return *s;
}

void line(double at, const QString &text)
{
    std::fprintf(stderr, "load-probe %.1f +%.1f %s\n", at, at - state().start, text.toLocal8Bit().constData());
    std::fflush(stderr);
}

bool isDataCall(const QString &path)
{
    return path == QLatin1String("/api/Data");
}

// On the screens' thread: a ping posted at `postedAt` is handled now.
void pingHandled(double postedAt)
{
    State &s = state();
    const double now = monotonicMs();
    std::lock_guard lock(s.mutex);
    s.pingInFlight = false;
    s.longestGap = std::max(s.longestGap, now - postedAt);
    if (s.endPending && s.loadsInFlight == 0) {
        line(now, QStringLiteral("longest-gui-gap %1 ms").arg(s.longestGap, 0, 'f', 1));
        s.windowOpen = false;
        s.endPending = false;
        s.longestGap = 0;
    }
    s.wake.notify_all();
}

// The watcher: while a load window is open, one ping at a time, the next 2 ms after the last was
// handled. A ping waits as long as the screens' thread is busy with what came before it.
void watcherLoop()
{
    State &s = state();
    std::unique_lock lock(s.mutex);
    for (;;) {
        s.wake.wait(lock, [&] { return s.windowOpen && !s.pingInFlight; });
        lock.unlock();
        std::this_thread::sleep_for(kPingInterval);
        lock.lock();
        QCoreApplication *app = QCoreApplication::instance();
        if (!s.windowOpen || !app)
            continue;
        s.pingInFlight = true;
        const double postedAt = monotonicMs();
        QMetaObject::invokeMethod(app, [postedAt] { pingHandled(postedAt); }, Qt::QueuedConnection);
    }
}

void openWindow(State &s)
{
    if (!s.windowOpen) {
        s.windowOpen = true;
        s.longestGap = 0;
    }
    if (!s.watcherStarted) {
        s.watcherStarted = true;
        std::thread(watcherLoop).detach();
    }
    s.wake.notify_all();
}

// Render thread (or the screens' thread without one), while the screens' thread waits: the scene
// now shows everything marked so far.
void synchronized()
{
    State &s = state();
    std::lock_guard lock(s.mutex);
    s.marksSynced.insert(s.marksSynced.end(), s.marksToSync.begin(), s.marksToSync.end());
    s.marksToSync.clear();
}

void frameDrawn()
{
    State &s = state();
    const double now = monotonicMs();
    std::lock_guard lock(s.mutex);
    if (!s.firstFrameSeen) {
        s.firstFrameSeen = true;
        line(now, QStringLiteral("first-frame"));
    }
    for (const QString &mark : s.marksSynced)
        line(now, QStringLiteral("frame ") + mark);
    s.marksSynced.clear();
}

class TapWatcher : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::TouchEnd)
            LoadProbe::mark("tap");
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

namespace LoadProbe {

bool enabled()
{
    static const bool on = qEnvironmentVariableIntValue("KIOSK_LOAD_PROBE") == 1;
    return on;
}

void markStart()
{
    if (!enabled())
        return;
    State &s = state();
    std::lock_guard lock(s.mutex);
    s.start = monotonicMs();
    line(s.start, QStringLiteral("main"));
}

void mark(const char *what, bool withFrame)
{
    if (!enabled())
        return;
    State &s = state();
    std::lock_guard lock(s.mutex);
    line(monotonicMs(), QString::fromLatin1(what));
    if (withFrame)
        s.marksToSync.push_back(QString::fromLatin1(what));
}

void watch(QQuickWindow &window)
{
    if (!enabled())
        return;
    // Emitted on the render thread where there is one; the state is locked.
    QObject::connect(&window, &QQuickWindow::afterSynchronizing, &window, &synchronized, Qt::DirectConnection);
    QObject::connect(&window, &QQuickWindow::frameSwapped, &window, &frameDrawn, Qt::DirectConnection);
    window.installEventFilter(new TapWatcher(&window));
}

double now()
{
    return monotonicMs();
}

void routeBuilt(const QUrl &source, double startedAt)
{
    if (!enabled())
        return;
    const double at = monotonicMs();
    line(at, QStringLiteral("route-built %1 %2 ms").arg(source.fileName()).arg(at - startedAt, 0, 'f', 1));
}

void callSent(const QByteArray &method, const QString &path)
{
    if (!enabled())
        return;
    State &s = state();
    std::lock_guard lock(s.mutex);
    if (isDataCall(path)) {
        ++s.loadsInFlight;
        openWindow(s);
    }
    line(monotonicMs(), QStringLiteral("call-sent %1 %2").arg(QString::fromLatin1(method), path));
}

void callAnswered(const QByteArray &method, const QString &path, int status, qint64 bytes)
{
    if (!enabled())
        return;
    State &s = state();
    std::lock_guard lock(s.mutex);
    line(monotonicMs(),
         QStringLiteral("call-answered %1 %2 status=%3 bytes=%4").arg(QString::fromLatin1(method), path).arg(status).arg(bytes));
}

void recordsReady(const QString &path)
{
    if (!enabled())
        return;
    State &s = state();
    std::lock_guard lock(s.mutex);
    line(monotonicMs(), QStringLiteral("records-ready ") + path);
}

void callEnded(const QString &path)
{
    if (!enabled() || !isDataCall(path))
        return;
    State &s = state();
    std::lock_guard lock(s.mutex);
    s.loadsInFlight = std::max(0, s.loadsInFlight - 1);
    // The caller takes the data in this turn of the loop; the next ping answered closes the window.
    s.endPending = true;
    s.wake.notify_all();
}

} // namespace LoadProbe
