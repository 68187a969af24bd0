/*
 * Supplies nanosecond ticks from the monotonic clock, unless the calling thread has set an
 * override.
 */
#include "platform/os/QVOSClock.h"

#include <time.h>

namespace
{
constexpr int64_t QV_OS_NANOSECONDS_PER_SECOND = 1000000000;

// Dereferenced at each read, so the counter must outlive the override and can be advanced in
// place.
thread_local const int64_t* tpCounterOverride = nullptr;
} // namespace

int64_t QVOSGetPerformanceCounter()
{
    if (tpCounterOverride)
        return *tpCounterOverride;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * QV_OS_NANOSECONDS_PER_SECOND + now.tv_nsec;
}

int64_t QVOSGetPerformanceFrequency()
{
    return QV_OS_NANOSECONDS_PER_SECOND;
}

void QVOSSetThreadCounterOverride(const int64_t* inCounter)
{
    tpCounterOverride = inCounter;
}
