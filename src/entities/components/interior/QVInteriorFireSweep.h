#pragma once

#include "runtime/containers/QVArray.h"
#include "runtime/containers/QVVectorT.h"
#include "runtime/core/QVEnum.h"

struct QVRoomPressureComponent;

// What one step of the fire's sweep reads besides its grids: the growth rate, the room pressures
// that smother fire (null: full air everywhere), the player's grid coordinate and the map's origin
// and cell size that place the flames.
struct QVInteriorFireSweep
{
    float mRate = 0.05f;
    const QVRoomPressureComponent* mpPressures = nullptr;
    QVVector mPlayerGrid = QVVector(0.0f, 0.0f, 0.0f);
    QVVector mOrigin = QVVector(0.0f, 0.0f, 0.0f);
    QVVector mCellSize = QVVector(2.0f, 2.0f, 3.0f);
};

// A particle system the fire sets on its interior: the instance, the system, its strength and
// its place in the interior.
struct QVInteriorFireFlame
{
    QVEnum mName;
    QVEnum mSystem;
    float mValue = 0.0f;
    QVVector mPosition = QVVector(0.0f, 0.0f, 0.0f);
};
