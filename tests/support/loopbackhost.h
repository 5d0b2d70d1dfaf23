#pragma once

// The loopback hosts 127.0.0.N that test servers bind. The kiosk's ports are fixed, so a test
// cannot take a free port where it stands: it takes a host of its own.
//
// A host is claimed for the whole life of the test process that first binds it (a lock file in
// `kiosk-loopback-hosts` under the temporary folder, $TMPDIR or /tmp, held until the process ends,
// crash included): claims keep apart only the test processes that share that folder. No other test process binds
// a host while it is claimed, so a request a kiosk sends late, to a server of a test that is over,
// never reaches a server of a test running beside it under `ctest -j`; and two processes never race
// for one host's ports. Within its process a host is taken again, but never one of the last few it
// took: a late request of the test before finds nothing there. A process so holds a handful of
// hosts, whatever the number of its tests.

#include <QHostAddress>
#include <QString>

#include <functional>

// Tries the process's own hosts first, those it took longest ago first, then claims new ones from
// `first` up to 127.0.0.254 and on from 127.0.0.2, until `bind` succeeds on one; answers that host.
// A null address when none can be had; `why` (and a warning) then says why and what to do: the
// claim folder cannot be written, every host is held by test processes, or `bind` fails on every
// host that could be claimed.
QHostAddress bindLoopbackHost(int first, const std::function<bool(const QHostAddress &)> &bind,
                              QString *why = nullptr);
// The same with the claim folder under another temporary folder than $TMPDIR's (for the test of
// the claims).
QHostAddress bindLoopbackHostUnder(const QString &tempFolder, int first,
                                   const std::function<bool(const QHostAddress &)> &bind, QString *why = nullptr);

// A subnet 127.0.M.0/24 for a kiosk's LAN probe, which connects to every host of the subnet of the
// address it is given (KIOSK_LAN_PROBE_ADDRESS): no test server binds there (they bind 127.0.0.N),
// and the subnet is claimed as a host is, for the life of the process, so no other test process's
// kiosk probes it meanwhile. Answers the address to give the kiosk, 127.0.M.1, the same one each
// time; a null address when none can be had, and `why` (and a warning) says why.
QHostAddress claimLoopbackProbeSubnet(QString *why = nullptr);

// For the test of the claims: the lock file that claims 127.0.0.N, and whether this process holds it.
QString loopbackClaimPath(int n);
bool loopbackHostHeld(int n);
// The lock file that claims the probe subnet 127.0.M.0/24.
QString loopbackProbeSubnetClaimPath(int m);
