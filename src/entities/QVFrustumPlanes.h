#pragma once

#include "runtime/containers/QVVectorT.h"

class QVBoundingSphere;

// One side plane of a view cone: a unit normal pointing into the cone and a distance; a point
// p lies inside when normal . p - distance >= 0.
struct QVFrustumPlane
{
    QVVector mNormal;
    float mDistance = 0.0f;
};

// The four side planes of a view cone (left, right, top, bottom; no near or far plane): what
// a node's visibility test needs of the render side's frustum, which carries them.
struct QVFrustumPlanes
{
    static constexpr int QV_PLANE_COUNT = 4;

    QVFrustumPlane mPlanes[QV_PLANE_COUNT];

    // False as soon as the sphere lies wholly outside one plane (normal . c - distance + r < 0,
    // in floats); a sphere touching a plane from outside is inside.
    bool ContainsSphere(const QVBoundingSphere& inSphere) const;
};
