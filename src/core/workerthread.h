#pragma once

// The kiosk's own worker threads (the reply worker, the settings store's writer) run below the
// screens' thread. Their work is never what the next frame waits for, yet on a machine with every
// core busy the scheduler gave them the processor beside the screens' thread while it made the
// menu's first frame with tiles (the old store's records freed, the open-order mark written).
// Below it, they take what the screens' thread leaves; nothing runs below them but other programs'
// idle work, so they are not starved (docs/architecture.md, "Threads").

namespace WorkerThread {

// How far below the screens' thread a worker runs: on Linux (Android included) nice steps (each
// about 1.25 times less of the processor where two threads share one), elsewhere QThread's
// LowPriority.
inline constexpr int kNiceSteps = 5;

// Names the calling thread (as the system lists it: at most 15 characters) and runs it below the
// thread that made it. Called first thing on each worker thread.
void becomeWorker(const char *name);

} // namespace WorkerThread
