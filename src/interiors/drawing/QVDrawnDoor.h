#pragma once

#include "runtime/math/QVGridCoord3D.h"
#include "runtime/script/QVScriptVar.h"

#include <cstdint>

// A door the player placed with the interior drawing: its cell, its edge (2 the cell's S edge,
// 3 its W edge, -1 across its diagonal wall) and its door type table ("DoorSize", "ClassName",
// "DoorAngleVersion"). Two entries are the same door when cell and edge match; the type is
// not compared.
struct QVDrawnDoor
{
    QVGridCoord3D mCell = QVGridCoord3D::None();
    int32_t mDirection = 0;
    QVScriptVar mType;

    bool IsSameDoor(const QVDrawnDoor& inOther) const
    {
        return mCell == inOther.mCell && mDirection == inOther.mDirection;
    }
};
