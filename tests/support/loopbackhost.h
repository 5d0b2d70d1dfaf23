#pragma once

// The loopback hosts 127.0.0.N that test servers bind. The kiosk's ports are fixed, so each test
// looks for a host from an N of its own up. A process goes on from the host it took last rather
// than starting at that N again: a host one of its tests has just left is not taken at once, by
// the next test or by a copy of the same test running at the same time (another suite on the
// machine). A request the kiosk sent late, to a server that has gone, then finds nothing there
// instead of reaching another test's server.

#include <QHostAddress>

#include <functional>

// Tries the hosts from `first` up to 127.0.0.254, starting past the one this process took last
// and wrapping round to `first`, until `bind` succeeds there; answers that host, or a null
// address when it succeeds on none.
QHostAddress bindLoopbackHost(int first, const std::function<bool(const QHostAddress &)> &bind);
