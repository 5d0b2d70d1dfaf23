#pragma once

// The load probe: with KIOSK_LOAD_PROBE=1 in the environment, the kiosk writes one line to
// standard error for each moment of its start-up and of every load of the store's data, each with
// the monotonic clock's time (CLOCK_MONOTONIC, the clock of Python's time.monotonic()) and the time
// since main() began, in milliseconds:
//
//   load-probe 1234567.8 +412.3 first-frame
//   load-probe 1234570.1 +414.6 call-sent GET /api/Data
//   load-probe 1235012.9 +857.4 call-answered GET /api/Data status=200 bytes=13458813
//   load-probe 1235300.4 +1144.9 records-ready store-data
//   load-probe 1235310.0 +1154.5 longest-frame-gap 17.1 ms
//   load-probe 1236001.2 +1845.7 route-built MenuPage.qml 96.4 ms
//
// "route-built" follows every push of a route: the time its QML (page or dialog) took to be created,
// which for the first route of a file includes loading that file's code.
// "longest-frame-gap" follows each records-ready once the next frame is drawn: the longest time
// between two frames from the call's sending to that frame. Without the switch every call is a
// test of one flag.

#include <QString>

class QQuickWindow;
class QUrl;

namespace LoadProbe {

bool enabled();
// The time main() began (called first thing in main()).
void markStart();
// A named moment of the start-up ("fonts-ready", "root-loaded").
void mark(const char *what);
// Follows the window's frames: the first one, and the gaps during loads.
void watch(QQuickWindow &window);

// Milliseconds on the probe's clock, for a span that routeBuilt() reports.
double now();
// A route's QML was created, from `startedAt` (now()) until this call.
void routeBuilt(const QUrl &source, double startedAt);

// A REST call of the POS server: sent, answered (status 0: no answer), its body read on the worker
// and back on the screens' thread (records-ready), and ended, whatever became of it.
void callSent(const QByteArray &method, const QString &path);
void callAnswered(const QByteArray &method, const QString &path, int status, qint64 bytes);
void recordsReady(const QString &path);
void callEnded(const QString &path);

} // namespace LoadProbe
