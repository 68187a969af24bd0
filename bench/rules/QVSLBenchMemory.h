#pragma once

#include <cstddef>

// Heap accounting of the rules benchmark executable: every operator new and delete of the
// process passes through counters (single-threaded benchmarks; the counters are atomic anyway).
namespace QVSLBenchMemory
{
// Bytes allocated and not yet freed.
size_t GetCurrentBytes();
// The highest GetCurrentBytes since the last ResetPeak.
size_t GetPeakBytes();
// Starts a new peak at the current bytes.
void ResetPeak();
} // namespace QVSLBenchMemory
