/*
 * Shares out indices through one atomic counter that the calling thread and its helpers draw from
 * until it reaches the count.
 */
#include "runtime/context/QVParallelFor.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

void QVParallelFor(size_t inCount, const std::function<void(size_t)>& inWork)
{
    if (inCount == 0)
        return;
    std::atomic<size_t> next{0};
    const auto work = [&inWork, &next, inCount] {
        for (size_t i = next++; i < inCount; i = next++)
            inWork(i);
    };
    // hardware_concurrency may return 0, hence the floor of 1. Three items on eight processors
    // start two helpers.
    const size_t threadCount = std::min<size_t>(inCount, std::max(1u, std::thread::hardware_concurrency()));
    std::vector<std::thread> threads;
    for (size_t i = 1; i < threadCount; ++i)
        threads.emplace_back(work);
    work();
    for (std::thread& thread : threads)
        thread.join();
}
