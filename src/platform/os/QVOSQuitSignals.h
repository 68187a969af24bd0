#pragma once

#include <cstdint>

// The system's request to end the program: SIGTERM and SIGINT. The handlers only note the
// request; the window layer turns it into closing the window, so the game shuts down in order
// from its frame loop, and long start-up work (shader compilation) asks for it to stop early.
// A second signal while the first is still pending ends the process at once, the way the
// signal would have without a handler: a program that cannot get back to its frame loop can
// still be ended.

// Installs the handlers (and keeps the window library from installing its own). Main thread,
// at start-up.
void QVOSInstallQuitSignals();
// True once SIGTERM or SIGINT arrived (or QVOSRequestQuit was called). Any thread.
bool QVOSIsQuitRequested();
// The same request from inside the program (tests, a closed window).
void QVOSRequestQuit();
// Forgets a request (tests that run several games in one process).
void QVOSClearQuitRequest();
// The frame loop took the request up (the window layer turned it into closing the window).
void QVOSMarkQuitTakenUp();
// True when a request came more than inNanoseconds ago and nothing took it up: the program is
// held somewhere (a script that never returns) and never gets back to its frame loop. Any
// thread; cheap enough for a script hook.
bool QVOSIsQuitOverdue(int64_t inNanoseconds);

// Ends the program when a quit signal has waited inNanoseconds and the frame loop has not taken
// it up: the main thread is held in native work that no script hook stops (a generator, a file
// reader, the shader preprocessor). inLastWords runs first, on the watchdog's own thread (the
// log's last line); then the signal ends the process the default way. Only the signals arm it,
// not QVOSRequestQuit. A thread that sleeps until a signal comes; the executable's start makes it,
// once (later calls change nothing).
void QVOSStartQuitWatchdog(int64_t inNanoseconds, void (*inLastWords)());
