#pragma once

#include <vector>

#include <cstdint>

// The horizontal cell offsets within ten cells of a cell, nearest first: the four axis offsets
// at each distance 1 to 10 and the four diagonal quadrants of every (a, b) with a, b in 1 to 10
// (440 entries). Edge distances of the interior generator walk them until a closed or foreign
// cell is met. Built once on first use, then only read (from any thread).
class QVNearOffsets
{
public:
    struct Entry
    {
        int32_t mDX = 0;
        int32_t mDY = 0;
        int32_t mDZ = 0;
        float mDistance = 0.0f;
    };

    static constexpr int32_t QV_RANGE = 10;

    static const std::vector<Entry>& GetEntries();
    // The entries of a new table, sorted by distance; equal distances keep the order in which
    // they were added, so every run walks them alike.
    static std::vector<Entry> Build();
};
