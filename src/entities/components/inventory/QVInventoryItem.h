#pragma once

#include "runtime/core/QVEnum.h"
#include "runtime/core/QVID.h"

#include <cstdint>

// An item an inventory holds: its identifier (shared with the entity that shows it when held),
// its script class name, where its footprint's top-left cell lies in which category, and the
// name of its inventory data record (from the class table; worked out again after loading).
struct QVInventoryItem
{
    QVID mID = QVID::None();
    QVEnum mType;
    int32_t mCoordX = 0;
    int32_t mCoordY = 0;
    int32_t mCount = 0;
    QVEnum mCategory;
    QVEnum mGridType;
    QVEnum mInventoryType;
    // False for an item that fitted nowhere when it was added: it is kept, but covers no cell
    // and is no equipment until a script places it.
    bool mPlaced = true;
};
