#pragma once

#include "runtime/containers/QVArray.h"
#include "runtime/text/QVString.h"

// The memory situation of the process and the machine, written to the log at start, at the end
// and on a crash.

// The lines of the statistics in order, "" for an empty line: the figures of this process and
// of the machine under "TOLVAR MEMORY STATS", then every process above 1 MB, largest first,
// under "TOP MEMORY-CONSUMING PROCESSES". Megabytes are decimal (1000000 bytes), truncated.
QVArray<QVString> QVGetMemoryStatsLines();
// Writes the lines above to the log. Holds no lock of its own.
void QVLogMemoryStats();
