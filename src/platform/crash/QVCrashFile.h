#pragma once

#include <cstdint>
#include <string>

// Writing the crash file and naming the thread it is about, with plain system calls that also
// work while the process is dying.

// Creates (or replaces) the file at inPath and writes inText. Returns 0 or an errno value;
// outCreateFailed tells whether the file could not be created at all (else the write failed).
int QVWriteCrashFile(const std::string& inPath, const std::string& inText, bool& outCreateFailed);
// The kernel's id and the name of the calling thread.
void QVGetCurrentThreadIdentity(int64_t& outThreadId, std::string& outName);
// The id of the process.
int64_t QVGetCurrentProcessId();
