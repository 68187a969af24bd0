/*
 * Keeps a sphere's centre, radius, Havok shape and bounding sphere in step, whether they are set
 * from a radius or from a geometry's bounds. World boxes are then grown around the transformed
 * sphere.
 */
#include "physics/QVPhysicsSphereShape.h"

#include "physics/QVPhysicsGeometry.h"
#include "platform/physics/QVKitShape.h"
#include "runtime/QVTransform.h"

void QVPhysicsSphereShape::SetRadius(float inRadius)
{
    mCentre = QVVector(0.0f, 0.0f, 0.0f);
    mRadius = inRadius;
    SetHavokShape(QVKitShape::CreateSphere(inRadius));
    mBounds = QVBoundingSphere(QVPreciseVector(0.0, 0.0, 0.0), inRadius);
}

void QVPhysicsSphereShape::CopyBoundsFrom(const QVPhysicsGeometry* inGeometry)
{
    if (!inGeometry || !inGeometry->mHasData)
        return;
    const QVBoundingSphere& sphere = inGeometry->mBounds;
    mCentre = QVVector(static_cast<float>(sphere.mCenter.x), static_cast<float>(sphere.mCenter.y), static_cast<float>(sphere.mCenter.z));
    mRadius = static_cast<float>(sphere.mRadius);
    SetHavokShape(QVKitShape::CreateSphere(mRadius));
    // Rebuilt from the narrowed floats, so the bounds agree exactly with mCentre and mRadius.
    mBounds = QVBoundingSphere(QVPreciseVector(mCentre.x, mCentre.y, mCentre.z), mRadius);
}

void QVPhysicsSphereShape::ExpandAABB(const QVTransform& inTransform, QVAABB& ioBox) const
{
    const QVVector centre = inTransform.Transform(mCentre);
    // Rotation does not change a sphere, so only the scale matters: radius 2 at scale 3 reaches 6
    // along each axis.
    const float reach = mRadius * inTransform.GetScale();
    ioBox.AddPoint(centre);
    ioBox.AddPoint(centre - QVVector(reach, reach, reach));
    ioBox.AddPoint(centre + QVVector(reach, reach, reach));
}
