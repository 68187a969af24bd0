#pragma once

#include <cfloat>

#include "runtime/containers/QVVectorT.h"

// One point of contact between two bodies, or the separation between two spheres: where it
// lies, the direction that pushes the first away from the second, and how far apart they are
// (negative when they overlap). Scripts see it as QVSystemContactPoint.
struct QVContactPoint
{
    QVPreciseVector mPosition;
    QVVector mNormal;
    float mDistance = FLT_MAX;
};
