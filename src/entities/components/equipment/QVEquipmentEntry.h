#pragma once

#include "content/records/QVDataEquipment.h"
#include "runtime/core/QVID.h"

#include <cstdint>

// One equipped item: the inventory item it stands for, whether it is powered (1) or not (0),
// whether it is in use, and a copy of the item's equipment record.
struct QVEquipmentEntry
{
    QVID mID = QVID::None();
    int32_t mActive = 0;
    bool mCurrentlyUsing = false;
    QVDataEquipment mData;
};
