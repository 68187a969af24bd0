#pragma once

#include "runtime/containers/QVArray.h"
#include "runtime/text/QVString.h"

struct QVCrashInfo;

// Crash files. Linux has no minidumps: a crash file is a text report beside the program, under
// the name a minidump had, with the exception, the signal, the thread, the call stack and the
// memory statistics.

// "TOLVAR DUMP " + version id + " - " + title + ".mdmp", relative to the working folder.
QVString QVGetMinidumpName(const QVString& inTitle);
// Writes the crash file named by inTitle, replacing one of the same name. inCrash describes the
// fault on the crash path; null for files written on request (the error reporter). Failures are
// reported. inMemoryStats are the memory statistics lines when the caller already has them
// (listing every process is slow); null gathers them.
void QVCreateMinidump(const QVString& inTitle, const QVCrashInfo* inCrash,
                      const QVArray<QVString>* inMemoryStats = nullptr);
// The text of the crash file, with "\n" line breaks.
QVString QVBuildCrashReport(const QVString& inTitle, const QVCrashInfo* inCrash,
                            const QVArray<QVString>* inMemoryStats = nullptr);
