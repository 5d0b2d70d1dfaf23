#pragma once

// The kiosk's background threads (the settings store's writer, the spent managers' thread) run
// below the screens' thread. Their work is never what a screen waits for, yet it can fall while
// the screens' thread makes a frame (the open-order mark written as the menu makes its first frame
// with tiles), and where every core is busy the scheduler would share a processor among them
// alike. Below it, they take what the screens' thread leaves, and still run before anything niced
// further, so they are not starved. The reply worker is no background thread: the records it
// reads and the menu it prepares are what the next screen waits for (docs/architecture.md,
// "Threads").

namespace WorkerThread {

// How far below the screens' thread a background thread runs: on Linux (Android included) nice
// steps (each about 1.25 times less of the processor where two threads share one), elsewhere
// QThread's LowPriority.
inline constexpr int kNiceSteps = 5;

// Names the calling thread (as the system lists it: at most 15 characters) and runs it below the
// thread that made it. Called first thing on each background thread.
void becomeWorker(const char *name);

// Names the calling thread, at the priority of the thread that made it.
void nameThisThread(const char *name);

} // namespace WorkerThread
