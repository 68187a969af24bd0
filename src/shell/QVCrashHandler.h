#pragma once

#include <cstdint>

struct QVCrashInfo;

// The engine's last words: a fault that nothing handles (a fatal signal) leaves a crash file,
// the log line "EXCEPTION: " + the exception's name, the memory statistics in the flushed log,
// and a box that names the crash file and the log. The process then ends with the signal.

// Installs the crash handling for the process and an alternate signal stack for the calling
// thread (QVStartup calls it first).
void QVInstallCrashHandler();
// The filter of an unhandled fault: runs QVHandleCrash with the fault's exception code (0
// without information). Returns 1, "execute the handler": the process ends afterwards.
long QVUnhandledExceptionFilter(const QVCrashInfo* inCrash);
// The crash path: crash file, log line, memory statistics, flush, box. The box waits for the
// person a bounded time (QVSetCrashBoxSeconds); a SIGTERM or SIGINT during the crash path ends
// the process at once.
void QVHandleCrash(uint32_t inExceptionCode, const QVCrashInfo* inCrash);
// How long the crash box waits for its answer before the process ends without it (tests
// shorten it).
void QVSetCrashBoxSeconds(unsigned inSeconds);
// The name of a Windows exception code ("ACCESS_VIOLATION"...), "UNKNOWN EXCEPTION" for others.
const char* QVGetExceptionName(uint32_t inExceptionCode);
