#pragma once

#include "runtime/containers/QVVectorT.h"
#include "runtime/core/QVID.h"

#include <cfloat>

class QVPhysicsObject;
class QVWorldspaceFrame;

// One ray hit of a physics world's CastRay.
struct QVPickResult
{
    QVPreciseVector mPosition;                 // in the frame of the hit entity's worldspace
    QVVector mNormal;                          // same frame
    float mDistance = FLT_MAX;                 // along the whole ray, portals included
    QVID mEntityID{0};
    QVWorldspaceFrame* mpWorldspace = nullptr; // the hit entity's worldspace entity
    QVPhysicsObject* mpObject = nullptr;       // the kit object's user object
    int32_t mValue = 0;
};
