#pragma once

#include "runtime/core/QVEnum.h"
#include "runtime/math/QVAABB.h"
#include "runtime/script/QVScriptVar.h"

#include <cstdint>

// A class of placeable objects registered by the scripts for the interiors: its class table,
// door properties, generation tag and the bounding box of its model. Held by value in the
// content manager's entity-type registry, keyed by class name.
struct QVEntityTypeInfo
{
    QVEnum mName;
    QVScriptVar mClassTable;
    bool mIsDoor = false;
    int32_t mDoorSize = 1;
    bool mIsAirlockDoor = false;
    // Empty (min above max) until a model gives it.
    QVAABB mBounds;
    QVEnum mGeneration;
};
