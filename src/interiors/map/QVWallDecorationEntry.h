#pragma once

#include "runtime/core/QVEnum.h"

#include <cstdint>

// A decoration hung on one wall of a cell, with the tileset it was chosen for and its facing.
struct QVWallDecorationEntry
{
    QVEnum mTileset;
    QVEnum mDecoration;
    int32_t mDirection = 0;
};
