#pragma once

#include <cstdint>

// One tile of a wall run while the wall decoration solver fills it: the chosen pattern entry
// (-1 undecided, INT32_MIN after a contradiction), the entries still possible (bit i = entry i)
// and how many they are. A new cell holds the empty entry 0, decided.
struct QVWallPatternCell
{
    int32_t mChosen = 0;
    uint32_t mPossible = 1u;
    int32_t mCount = 1;

    friend bool operator==(const QVWallPatternCell& a, const QVWallPatternCell& b)
    {
        return a.mChosen == b.mChosen && a.mPossible == b.mPossible && a.mCount == b.mCount;
    }
};
