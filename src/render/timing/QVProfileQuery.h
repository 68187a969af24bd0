#pragma once

#include "platform/gpu/QVGpuQuery.h"

#include <cstdint>

// One GPU time marker of a frame: the profile section that starts at it and the timestamp
// query ended there. The query is released with the record.
struct QVProfileQuery
{
    // The section index shared with the CPU profile; 79 (the frame's end) is in no section.
    static constexpr int32_t QV_SECTION_NONE = 79;

    int32_t mSection = QV_SECTION_NONE;
    QVGpuPtr<QVGpuQuery> mpQuery;
    // GPU clock ticks (nanoseconds on GL), once the query answered.
    uint64_t mTimestamp = 0;
};
