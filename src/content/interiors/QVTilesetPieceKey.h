#pragma once

#include "runtime/core/QVEnum.h"

#include <cstddef>
#include <cstdint>
#include <functional>

// Identifies one stored geometry piece of an interior tileset: the tileset, the kind of piece
// (wall, door frame, floor, cap ...), the variant (storeys spanned), the style (0 for the plain
// piece) and whether it carries its top and bottom trims. All six fields take part in equality
// and hashing. The meaning of kind and variant belongs to the interiors; the content manager
// reads the tileset and the style.
struct QVTilesetPieceKey
{
    QVEnum mTileset;
    int32_t mKind = 0;
    int32_t mVariant = 1;
    QVEnum mStyle;
    bool mTop = false;
    bool mBottom = false;

    friend bool operator==(const QVTilesetPieceKey& a, const QVTilesetPieceKey& b)
    {
        return a.mTileset == b.mTileset && a.mKind == b.mKind && a.mVariant == b.mVariant && a.mStyle == b.mStyle &&
               a.mTop == b.mTop && a.mBottom == b.mBottom;
    }
    friend bool operator!=(const QVTilesetPieceKey& a, const QVTilesetPieceKey& b) { return !(a == b); }
};

template <>
struct std::hash<QVTilesetPieceKey>
{
    size_t operator()(const QVTilesetPieceKey& inKey) const noexcept
    {
        uint64_t h = static_cast<uint32_t>(inKey.mTileset.GetIndex());
        h = h * 0x9E3779B97F4A7C15ull + static_cast<uint32_t>(inKey.mKind);
        h = h * 0x9E3779B97F4A7C15ull + static_cast<uint32_t>(inKey.mVariant);
        h = h * 0x9E3779B97F4A7C15ull + static_cast<uint32_t>(inKey.mStyle.GetIndex());
        h = h * 0x9E3779B97F4A7C15ull + (inKey.mTop ? 2u : 0u) + (inKey.mBottom ? 1u : 0u);
        h ^= h >> 31;
        return static_cast<size_t>(h);
    }
};
