#pragma once

#include <cstdint>

// Heap allocations of the benchmark executable so far, counted by the operator new that one
// benchmark file of the executable replaces (bench_render: QVRenderGeometriesBench.cpp).
int64_t QVBenchAllocationCount();
