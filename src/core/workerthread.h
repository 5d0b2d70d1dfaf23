#pragma once

// The kiosk's own worker threads (the reply worker, the settings store's writer) run below the
// screens' thread. Their work is never what the next frame waits for, yet it can fall while the
// screens' thread makes one (the old store's records freed and the open-order mark written as the
// menu makes its first frame with tiles), and where every core is busy the scheduler would share a
// processor among them alike. Below it, they take what the screens' thread leaves, and still run
// before anything niced further, so they are not starved (docs/architecture.md, "Threads").

namespace WorkerThread {

// How far below the screens' thread a worker runs: on Linux (Android included) nice steps (each
// about 1.25 times less of the processor where two threads share one), elsewhere QThread's
// LowPriority.
inline constexpr int kNiceSteps = 5;

// Names the calling thread (as the system lists it: at most 15 characters) and runs it below the
// thread that made it. Called first thing on each worker thread.
void becomeWorker(const char *name);

} // namespace WorkerThread
