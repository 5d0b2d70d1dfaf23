#pragma once

// Whether the kiosk is at rest: nothing more can happen until its clock moves or a peer answers.
// A test that shows that a tap sends nothing (or nothing more) waits for rest and then reads the
// server's log; it never waits a fixed time, which a loaded machine can outlast.

#include "support/testwait.h"

#include <QStringList>

#include <functional>

// The kiosk's requests under way (replies of its transport not yet finished), as their targets
// (path and query), sorted.
QStringList repliesUnderWay();

// A request to this path is under way and out whole as far as the kiosk knows, so its reply limit
// runs. The kiosk learns it on its own time, which on a loaded machine can come after the peer
// has the request: a test that moves the clock past a send limit waits for this first.
bool requestOut(const QString &path);
// Runs the event loop until requestOut(path) holds. False when it does not within the limit.
bool waitForRequestOut(const QString &path, int limitMs = kPatienceMs);

// Every request under way is one the peers hold (`held`: their targets, sorted, as
// `FakeHttpServer::heldRequests` and `PosSimulator::heldRequests` give them), every call in flight
// still waits for its reply (none has a finished reply its coroutine has yet to take), no worker
// thread runs, no work of the reply worker waits to be delivered (onReplyWorker) and no settings
// write is awaited (SpUtil::writesAwaited): the kiosk can only be waiting on its clock or on those
// peers.
bool kioskAtRest(const QStringList &held);
// What keeps the kiosk from rest, for a test's failure message: the requests under way (with their
// hosts), the calls in flight and the worker threads at work.
QString kioskUnderWay();

// Runs the event loop until the kiosk is at rest and stays so once what is queued has been
// delivered (a worker's result or a reply's end may still resume a coroutine that sends the next
// request). `held` is asked afresh each time; none: the peers hold nothing. False when it does not
// come to rest within the limit.
bool waitForRest(const std::function<QStringList()> &held = {}, int limitMs = kPatienceMs);
