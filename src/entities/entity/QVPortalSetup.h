#pragma once

#include "runtime/core/QVID.h"
#include "runtime/containers/QVVectorT.h"

// What a room hands the entity factory for a new portal entity: the opening's extent (x width,
// z height, y carried to the render side), the portal on the other side, the entity whose
// worldspace lies behind it and the door entity that opens and closes it.
struct QVPortalSetup
{
    QVVector mExtent = QVVector(0.0f, 0.0f, 0.0f);
    QVID mLinkedPortalID = QVID::None();
    QVID mLinkedRoomID = QVID::None();
    QVID mDoorID = QVID::None();
};
