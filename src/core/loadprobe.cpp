#include "loadprobe.h"

#include <QQuickWindow>
#include <QUrl>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <mutex>

namespace {

double monotonicMs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

struct State
{
    std::mutex mutex;
    double start = monotonicMs(); // replaced by markStart()
    bool firstFrameSeen = false;
    double lastFrame = 0;
    int loadsInFlight = 0; // data calls sent and not yet read into records
    bool reportDue = false; // records are ready; the gap is reported at the next frame
    double longestGap = 0;
};

State &state()
{
    static State s;
    return s;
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

void frameDrawn()
{
    State &s = state();
    const double now = monotonicMs();
    std::lock_guard lock(s.mutex);
    if (!s.firstFrameSeen) {
        s.firstFrameSeen = true;
        line(now, QStringLiteral("first-frame"));
    } else if (s.loadsInFlight > 0 || s.reportDue) {
        s.longestGap = std::max(s.longestGap, now - s.lastFrame);
    }
    s.lastFrame = now;
    if (s.reportDue) {
        s.reportDue = false;
        line(now, QStringLiteral("longest-frame-gap %1 ms").arg(s.longestGap, 0, 'f', 1));
        s.longestGap = 0;
    }
}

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

void mark(const char *what)
{
    if (!enabled())
        return;
    line(monotonicMs(), QString::fromLatin1(what));
}

void watch(QQuickWindow &window)
{
    if (!enabled())
        return;
    // Emitted on the render thread where there is one; the state is locked.
    QObject::connect(&window, &QQuickWindow::frameSwapped, &window, &frameDrawn, Qt::DirectConnection);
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
        if (s.loadsInFlight++ == 0 && !s.reportDue)
            s.longestGap = 0;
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
    line(monotonicMs(), QStringLiteral("records-ready ") + path);
}

void callEnded(const QString &path)
{
    if (!enabled() || !isDataCall(path))
        return;
    State &s = state();
    std::lock_guard lock(s.mutex);
    s.loadsInFlight = std::max(0, s.loadsInFlight - 1);
    s.reportDue = true;
}

} // namespace LoadProbe
