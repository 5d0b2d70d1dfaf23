#include "loadprobe.h"

#include <QCoreApplication>
#include <QEvent>
#include <QQuickWindow>
#include <QUrl>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <ctime>
#include <functional>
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

// How often the watcher pings the screens' thread while a window is open: the gap's resolution.
constexpr auto kPingInterval = std::chrono::milliseconds(2);
constexpr double kPingMs = std::chrono::duration<double, std::milli>(kPingInterval).count();
// How long the screens' thread is watched after a tap that shows no menu.
constexpr double kTapWindowMs = 3000;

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
    double windowFrom = 0;
    bool endPending = false;
    double longestGap = 0;

    // The tap window: from the last tap, for kTapWindowMs, or, once the tap has shown the menu
    // (menu-shown), until the first frame with its tiles (menu-tiles) and the ping after it.
    bool tapWindowOpen = false;
    double tapAt = 0;
    double tapLongestGap = 0;
    double tapLongestGapAt = 0; // when it began, from the tap
    bool menuShown = false;
    bool menuEndPending = false;

    bool watcherStarted = false;
    bool pingInFlight = false;
};

// Never destroyed: the watcher thread may still wait on it as the process ends.
State &state()
{
    static State *s = new State;
    return *s;
}

std::function<void(const QString &)> &testSink()
{
    static std::function<void(const QString &)> sink;
    return sink;
}

bool switchedOnByEnvironment()
{
    static const bool on = qEnvironmentVariableIntValue("KIOSK_LOAD_PROBE") == 1;
    return on;
}

std::atomic<bool> &switchedOn()
{
    static std::atomic<bool> on = switchedOnByEnvironment();
    return on;
}

// Called with the state locked: a test may change the sink under it.
void line(double at, const QString &text)
{
    if (testSink()) {
        testSink()(text);
        return;
    }
    std::fprintf(stderr, "load-probe %.1f +%.1f %s\n", at, at - state().start, text.toLocal8Bit().constData());
    std::fflush(stderr);
}

bool isDataCall(const QString &path)
{
    return path == QLatin1String("/api/Data");
}

bool watching(const State &s)
{
    return s.windowOpen || s.tapWindowOpen;
}

// The window of a tap that showed no menu ends: its longest gap.
void closeTapWindow(State &s, double at)
{
    line(at, QStringLiteral("tap-gui-gap %1 ms, %2 ms after the tap")
                 .arg(s.tapLongestGap, 0, 'f', 1)
                 .arg(s.tapLongestGapAt, 0, 'f', 1));
    s.tapWindowOpen = false;
}

// On the screens' thread: a ping posted at `postedAt` is handled now.
void pingHandled(double postedAt)
{
    State &s = state();
    const double now = monotonicMs();
    std::lock_guard lock(s.mutex);
    s.pingInFlight = false;
    if (s.windowOpen) {
        // A ping already on its way when the call was sent (a tap's) counts as the window's first
        // ping, 2 ms after the sending, so that the figure stays what it was without taps.
        s.longestGap = std::max(s.longestGap, now - std::max(postedAt, s.windowFrom + kPingMs));
    }
    if (s.endPending && s.loadsInFlight == 0) {
        line(now, QStringLiteral("longest-gui-gap %1 ms").arg(s.longestGap, 0, 'f', 1));
        s.windowOpen = false;
        s.endPending = false;
        s.longestGap = 0;
    }
    if (s.tapWindowOpen) {
        // A ping already waiting when the tap came counts from the tap.
        const double from = std::max(postedAt, s.tapAt);
        if (now - from > s.tapLongestGap) {
            s.tapLongestGap = now - from;
            s.tapLongestGapAt = from - s.tapAt;
        }
        if (s.menuEndPending) {
            line(now, QStringLiteral("menu-gui-gap %1 ms, %2 ms after the tap")
                          .arg(s.tapLongestGap, 0, 'f', 1)
                          .arg(s.tapLongestGapAt, 0, 'f', 1));
            s.tapWindowOpen = false;
        } else if (!s.menuShown && now - s.tapAt > kTapWindowMs) {
            closeTapWindow(s, now);
        }
    }
    s.wake.notify_all();
}

// Posts a ping to the screens' thread, when none is on its way.
void postPing(State &s)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (s.pingInFlight || !watching(s) || !app)
        return;
    s.pingInFlight = true;
    const double postedAt = monotonicMs();
    QMetaObject::invokeMethod(app, [postedAt] { pingHandled(postedAt); }, Qt::QueuedConnection);
}

// The watcher: while a window is open, one ping at a time, the next 2 ms after the last was
// handled. A ping waits as long as the screens' thread is busy with what came before it.
void watcherLoop()
{
    State &s = state();
    std::unique_lock lock(s.mutex);
    for (;;) {
        s.wake.wait(lock, [&] { return watching(s) && !s.pingInFlight; });
        lock.unlock();
        std::this_thread::sleep_for(kPingInterval);
        lock.lock();
        postPing(s);
    }
}

void startWatcher(State &s)
{
    if (!s.watcherStarted) {
        s.watcherStarted = true;
        std::thread(watcherLoop).detach();
    }
    s.wake.notify_all();
}

// The window of a data call: the watcher's first ping comes 2 ms after the sending.
void openWindow(State &s, double at)
{
    if (!s.windowOpen) {
        s.windowOpen = true;
        s.windowFrom = at;
        s.longestGap = 0;
    }
    startWatcher(s);
}

// A tap: a new tap window, which a menu shown before the next tap makes the menu's.
void tapped(State &s, double at)
{
    s.tapWindowOpen = true;
    s.tapAt = at;
    s.tapLongestGap = 0;
    s.tapLongestGapAt = 0;
    s.menuShown = false;
    s.menuEndPending = false;
    // The first ping at once: the caller is on the screens' thread, before the tap is handled.
    postPing(s);
    startWatcher(s);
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
    for (const QString &mark : s.marksSynced) {
        line(now, QStringLiteral("frame ") + mark);
        // The menu's window ends with the ping after this frame: a stall around the frame counts.
        if (mark == QLatin1String("menu-tiles") && s.tapWindowOpen && s.menuShown)
            s.menuEndPending = true;
    }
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
    return switchedOn().load(std::memory_order_relaxed);
}

void captureForTests(std::function<void(const QString &)> sink)
{
    State &s = state();
    std::lock_guard lock(s.mutex);
    // Without a sink the probe is as the environment set it, and leaves no window open: nothing
    // would close it.
    switchedOn() = sink || switchedOnByEnvironment();
    if (!sink) {
        s.windowOpen = s.endPending = s.tapWindowOpen = s.menuShown = s.menuEndPending = false;
        s.loadsInFlight = 0;
        s.marksToSync.clear();
        s.marksSynced.clear();
    }
    testSink() = std::move(sink);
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
    const double at = monotonicMs();
    // A tap ends the window of the one before, when that showed no menu.
    if (qstrcmp(what, "tap") == 0 && s.tapWindowOpen && !s.menuShown)
        closeTapWindow(s, at);
    line(at, QString::fromLatin1(what));
    if (withFrame)
        s.marksToSync.push_back(QString::fromLatin1(what));
    if (qstrcmp(what, "tap") == 0) {
        tapped(s, at);
    } else if (qstrcmp(what, "menu-shown") == 0) {
        // A menu shown without a tap (a test, a screen pushed on its own) is watched from here.
        if (!s.tapWindowOpen || s.menuShown)
            tapped(s, at);
        s.menuShown = true;
    }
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
    State &s = state();
    std::lock_guard lock(s.mutex);
    const double at = monotonicMs();
    line(at, QStringLiteral("route-built %1 %2 ms").arg(source.fileName()).arg(at - startedAt, 0, 'f', 1));
}

void callSent(const QByteArray &method, const QString &path)
{
    if (!enabled())
        return;
    State &s = state();
    std::lock_guard lock(s.mutex);
    const double at = monotonicMs();
    if (isDataCall(path)) {
        ++s.loadsInFlight;
        openWindow(s, at);
    }
    line(at, QStringLiteral("call-sent %1 %2").arg(QString::fromLatin1(method), path));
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
