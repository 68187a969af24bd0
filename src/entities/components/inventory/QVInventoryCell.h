#pragma once

#include "runtime/core/QVEnum.h"
#include "runtime/core/QVID.h"

// One square of an inventory grid: whether it is open, which equipment grid type it takes
// (empty: any item) and the item whose footprint covers it (none: free).
struct QVInventoryCell
{
    bool mGridOpen = false;
    QVEnum mGridType;
    QVID mItemID = QVID::None();
};
