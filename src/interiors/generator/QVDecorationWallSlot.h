#pragma once

#include "runtime/containers/QVVectorT.h"
#include "runtime/math/QVGridCoord3D.h"

// One wall face of a room that a wall decoration may hang on, in room-local cells.
struct QVDecorationWallSlot
{
    QVGridCoord3D mCell = QVGridCoord3D::None();
    QVVector mPosition;
    // Points away from the wall, into the room.
    QVVector mNormal;
};
