#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

// A square of a flat grid (inventory grids, item footprints): column x, row y.
struct QVGridCoord
{
    int32_t mX = 0;
    int32_t mY = 0;

    friend bool operator==(QVGridCoord a, QVGridCoord b) { return a.mX == b.mX && a.mY == b.mY; }
};

template <>
struct std::hash<QVGridCoord>
{
    size_t operator()(QVGridCoord inCoord) const noexcept
    {
        const uint64_t key = (static_cast<uint64_t>(static_cast<uint32_t>(inCoord.mX)) << 32) |
                             static_cast<uint32_t>(inCoord.mY);
        return std::hash<uint64_t>()(key);
    }
};
