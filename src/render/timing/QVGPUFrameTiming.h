#pragma once

#include "platform/gpu/QVGpuQuery.h"
#include "render/timing/QVProfileQuery.h"
#include "runtime/containers/QVArray.h"

#include <cstdint>

class QVGpuContext;

// The GPU time markers of one render frame inside its timestamp-disjoint query. Copies share
// the queries (each copy holds references).
struct QVGPUFrameTiming
{
    // 79 sections and the total.
    static constexpr int32_t QV_TIME_COUNT = 80;

    // Markers in the order they were ended.
    QVArray<QVProfileQuery> mMarkers;
    QVGpuPtr<QVGpuQuery> mpDisjointQuery;
    QVGpuQueryDataTimestampDisjoint mDisjoint;

    // Asks the disjoint query, then every marker's, for its result without flushing, stopping
    // at the first that has none yet. QV_S_OK when all answered (the results are stored),
    // QV_S_FALSE while one is pending, a failure code when a query can never answer. Never
    // waits. Render thread.
    QVResult Poll(QVGpuContext& ioContext);
    // The milliseconds of the answered frame: every entry of ioTimes is zeroed, then each
    // marker but the last gets the interval to the next marker as its section's entry (a later
    // marker of a section replaces an earlier one) and adds it to entry 79. False, with ioTimes
    // untouched, when the timestamps were disjoint.
    bool GetTimes(float (&ioTimes)[QV_TIME_COUNT]) const;
};
