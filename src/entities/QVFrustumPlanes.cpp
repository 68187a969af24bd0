/*
 * Rules out spheres that cannot be seen through a view cone.
 */
#include "entities/QVFrustumPlanes.h"

#include "entities/QVBoundingSphere.h"

bool QVFrustumPlanes::ContainsSphere(const QVBoundingSphere& inSphere) const
{
    const QVVector center(inSphere.mCenter);
    const float radius = static_cast<float>(inSphere.mRadius);
    for (const QVFrustumPlane& plane : mPlanes)
    {
        if (plane.mNormal.Dot(center) - plane.mDistance + radius < 0.0f)
            return false;
    }
    // An outside sphere near a corner can pass every plane, so true means it may be visible.
    return true;
}
