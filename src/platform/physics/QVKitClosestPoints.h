#pragma once

#include "platform/physics/QVKitTypes.h"

#include <vector>

class QVKitCollidable;

// One closest point between two collidables: the position on b, the normal from b toward a,
// and the signed distance (negative when they overlap).
struct QVKitClosestPoint
{
    QVKitVec3 mPosition;
    QVKitVec3 mNormal;
    float mDistance = 0.0f;
};

// Appends the closest points between a and b that lie within inTolerance (no collision filter:
// the pair is asked directly). a or b must be in a world, whose collision set-up answers; false
// (the list unchanged) when neither is, when either is an AABB phantom, or when nothing lies
// within the tolerance.
bool QVKitGetClosestPoints(const QVKitCollidable& inA, const QVKitCollidable& inB, float inTolerance,
                           std::vector<QVKitClosestPoint>& ioPoints);
