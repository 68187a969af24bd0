/*
 * Fills one table of flat cell offsets, the axis neighbours first and then the four mirrored forms
 * of each diagonal pair, sorts it by length and hands the same table to each caller.
 */
#include "interiors/generator/QVNearOffsets.h"

#include <algorithm>
#include <cmath>
#include <vector>

std::vector<QVNearOffsets::Entry> QVNearOffsets::Build()
{
    std::vector<Entry> entries;
    entries.reserve(440);
    for (int32_t r = 1; r <= QV_RANGE; ++r)
    {
        const float distance = static_cast<float>(r);
        entries.push_back({r, 0, 0, distance});
        entries.push_back({-r, 0, 0, distance});
        entries.push_back({0, r, 0, distance});
        entries.push_back({0, -r, 0, distance});
    }
    for (int32_t a = 1; a <= QV_RANGE; ++a)
    {
        for (int32_t b = 1; b <= QV_RANGE; ++b)
        {
            const float distance = std::sqrt(static_cast<float>(a * a + b * b));
            entries.push_back({b, a, 0, distance});
            entries.push_back({b, -a, 0, distance});
            entries.push_back({-b, a, 0, distance});
            entries.push_back({-b, -a, 0, distance});
        }
    }
    // The axis entries went in first, so at distance 5 the offset (5, 0) comes before (3, 4).
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.mDistance < b.mDistance; });
    return entries;
}

const std::vector<QVNearOffsets::Entry>& QVNearOffsets::GetEntries()
{
    // Initialisation of a local static is thread-safe, so concurrent first callers share one
    // build.
    static const std::vector<Entry> sEntries = Build();
    return sEntries;
}
