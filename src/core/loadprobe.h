#pragma once

// The load probe: with KIOSK_LOAD_PROBE=1 in the environment, the kiosk writes one line to
// standard error for each moment of its start-up and of every load of the store's data, each with
// the monotonic clock's time (CLOCK_MONOTONIC, the clock of Python's time.monotonic()) and the time
// since main() began, in milliseconds:
//
//   load-probe 1234567.8 +412.3 first-frame
//   load-probe 1234569.0 +413.5 tap
//   load-probe 1234570.1 +414.6 call-sent GET /api/Data
//   load-probe 1234575.2 +419.7 frame menu-shown
//   load-probe 1235012.9 +857.4 call-answered GET /api/Data status=200 bytes=13458813
//   load-probe 1235300.4 +1144.9 records-ready /api/Data
//   load-probe 1235309.2 +1153.7 menu-tiles
//   load-probe 1235310.0 +1154.5 longest-gui-gap 7.1 ms
//   load-probe 1235318.0 +1162.5 frame menu-tiles
//   load-probe 1235320.1 +1164.6 menu-gui-gap 11.9 ms, 0.1 ms after the tap
//   load-probe 1236001.2 +1845.7 route-built MenuPage.qml 96.4 ms
//   load-probe 1237502.5 +3346.9 tap
//   load-probe 1240503.1 +6347.6 tap-gui-gap 4.2 ms, 310.4 ms after the tap
//
// "route-built" follows every push of a route: the time its QML (page or dialog) took to be created,
// which for the first route of a file includes loading that file's code.
// The screens' thread's time away from its event loop is measured by a watcher thread that posts a
// ping to it every 2 ms while a window is open and times how long each ping waits; frames are no
// measure of it, since the render thread goes on drawing an animation while the screens' thread is
// stalled. "longest-gui-gap" follows each data load: the longest wait from the call's sending until
// the loop ran again after the call returned (what its caller does later, on the reply worker and
// after, is not in it). "menu-gui-gap" follows each menu shown: the longest wait from the tap that
// showed it (or the menu's showing, without a tap) until the loop ran again after the first frame
// with its tiles, which the grid's delegates are made for before it is drawn; with when that wait
// began. "tap-gui-gap" follows each tap that shows no menu (a review's "+", a payment's Confirm):
// the longest wait from the tap for 3 seconds, or until the next tap, with when it began.
// "frame X" is the first frame that shows the state after the moment X (a frame
// synchronised with the scene after it). "tap" is a pointer released on the window. Without the
// switch every call is a test of one flag.

#include <QString>

#include <functional>

class QQuickWindow;
class QUrl;

namespace LoadProbe {

bool enabled();
// Tests: switches the probe on and hands each line's text (without the times) to `sink`, on the
// thread that writes it (the screens', the render or the watcher thread), instead of standard error;
// an empty sink gives the probe back to the environment's switch, with no window open.
void captureForTests(std::function<void(const QString &)> sink);
// The time main() began (called first thing in main()).
void markStart();
// A named moment ("fonts-ready", "root-loaded", "menu-shown"); with `withFrame`, the first frame
// that shows the state after it is reported too.
void mark(const char *what, bool withFrame = false);
// Follows the window's frames (the first one, and those after marks) and the taps on it.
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
