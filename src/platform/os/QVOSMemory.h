#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Memory figures of the machine and of its processes, read from /proc: what the Windows build
// took from the memory status and the process working sets. Every operation returns 0 or an
// errno value.

struct QVOSMemoryStatus
{
    uint64_t totalPhysical = 0;     // bytes of physical memory (MemTotal)
    uint64_t availablePhysical = 0; // bytes available without swapping (MemAvailable)
    uint32_t memoryLoad = 0;        // percent of physical memory in use, 0 to 100
};

struct QVOSProcessMemory
{
    int32_t processId = 0;
    std::string name;        // the executable's file name without folder, "<unknown>" when unreadable
    uint64_t workingSet = 0; // resident bytes (VmRSS); 0 when the process has none or hides it
};

// The calling process's working set in bytes.
int QVOSGetOwnWorkingSet(uint64_t& outBytes);
int QVOSGetMemoryStatus(QVOSMemoryStatus& outStatus);
// The ids of the running processes, in ascending order.
int QVOSListProcessIds(std::vector<int32_t>& outIds);
// The name and working set of one process. Fails (like opening a process on Windows) when the
// process has gone or its status cannot be read.
int QVOSGetProcessMemory(int32_t inProcessId, QVOSProcessMemory& outProcess);

// Keeps up to inBytes of freed heap memory in the process instead of handing it back to the
// kernel at each free, and serves blocks below inLargeBlock from the heap rather than from a
// mapping of their own. A software GPU allocates its frame's bins and states from the heap and
// frees them at the end of every frame: with the default thresholds each frame gave the memory
// back and faulted it in again page by page. Process-wide; returns 0, or EINVAL when the
// allocator refuses (a sanitizer's allocator has its own policy).
int QVOSKeepFreedHeap(uint64_t inBytes, uint64_t inLargeBlock);

// Tests: read another folder laid out like /proc (with "self", "meminfo" and "<pid>" entries);
// an empty text goes back to /proc.
void QVOSSetProcFolder(const std::string& inFolder);
