#pragma once

#include "runtime/core/QVEnum.h"

#include <cstddef>
#include <cstdint>
#include <functional>

// The tileset of the null tile, which stands for everything outside a wall pattern's grid.
QV_ENUM(QV_WALL_PATTERN_NULL_TYPE);

// One cell of a wall pattern: an interior tileset's name, a decoration and a rotation. Two
// tiles are the same tile only when all three fields are equal.
struct QVWallPatternTile
{
    QVEnum mTileset;
    QVEnum mDecoration;
    int32_t mRotation = 0;

    // Tileset and decoration QV_WALL_PATTERN_NULL_TYPE, rotation 0.
    static QVWallPatternTile MakeNull() { return QVWallPatternTile{QV_WALL_PATTERN_NULL_TYPE, QV_WALL_PATTERN_NULL_TYPE, 0}; }

    friend bool operator==(const QVWallPatternTile& a, const QVWallPatternTile& b)
    {
        return a.mTileset == b.mTileset && a.mDecoration == b.mDecoration && a.mRotation == b.mRotation;
    }
    friend bool operator!=(const QVWallPatternTile& a, const QVWallPatternTile& b) { return !(a == b); }
};

template <>
struct std::hash<QVWallPatternTile>
{
    size_t operator()(const QVWallPatternTile& inTile) const noexcept
    {
        // The three 32-bit fields mixed into one word (multipliers from the golden ratio and a
        // 64-bit mixer), so tiles differing only in rotation spread well.
        uint64_t h = static_cast<uint32_t>(inTile.mTileset.GetIndex());
        h = h * 0x9E3779B97F4A7C15ull + static_cast<uint32_t>(inTile.mDecoration.GetIndex());
        h = h * 0x9E3779B97F4A7C15ull + static_cast<uint32_t>(inTile.mRotation);
        h ^= h >> 31;
        return static_cast<size_t>(h);
    }
};
