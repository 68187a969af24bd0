#pragma once

#include <cstdint>

// The performance counter: a monotonic tick count and its ticks per second, as the engine's
// frame timers read them. Ticks are nanoseconds of the monotonic clock, so the frequency is
// 1000000000; callers never assume that and always divide by QVOSGetPerformanceFrequency.

int64_t QVOSGetPerformanceCounter();
int64_t QVOSGetPerformanceFrequency();

// Test hook: while set, the calling thread reads *inCounter as its performance counter instead
// of the clock (null restores the clock). Per thread, so a test that steers its own timer never
// disturbs the timers of context threads running beside it.
void QVOSSetThreadCounterOverride(const int64_t* inCounter);
