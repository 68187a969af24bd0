#pragma once

#include <cstddef>
#include <functional>

// Runs inWork(i) for every i below inCount on the calling thread and up to one more thread per
// processor, each taking the next index as it becomes free; returns once every call has
// returned. For independent pieces of start-up work (image decoding) that would otherwise run
// one after the other. inWork must not touch what another index touches.
void QVParallelFor(size_t inCount, const std::function<void(size_t)>& inWork);
