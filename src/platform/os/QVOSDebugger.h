#pragma once

#include <string_view>

// Whether a debugger is attached to the process, and breaking into it.

// True when a tracer (gdb, lldb, strace...) is attached: the TracerPid of /proc/self/status is
// not 0. Read afresh on every call, so a debugger attached later is seen.
bool QVOSIsDebuggerPresent();
// Stops in the attached debugger (SIGTRAP); without a debugger nothing happens, since the trap
// would end the process.
void QVOSBreakIntoDebugger();
// The TracerPid field of a /proc/<pid>/status text; 0 when it is missing.
int QVOSParseTracerPid(std::string_view inStatusText);
