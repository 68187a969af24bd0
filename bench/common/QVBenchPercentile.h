#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

// The value below which inPercent percent of the times lie (the nearest rank, the last time at
// 100); 0 for no times.
inline double QVBenchPercentile(std::vector<double> inTimes, int inPercent)
{
    if (inTimes.empty())
        return 0.0;
    std::sort(inTimes.begin(), inTimes.end());
    return inTimes[std::min(inTimes.size() - 1, inTimes.size() * static_cast<size_t>(inPercent) / 100)];
}
