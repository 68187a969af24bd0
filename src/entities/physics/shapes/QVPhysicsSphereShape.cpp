/*
 * Gives the kit a sphere of the radius alone and keeps the centre only in mCentre and the bounds.
 * SetRadius and CopyBoundsFrom both end in Build, so radius, kit sphere and bounds change
 * together.
 */
#include "entities/physics/shapes/QVPhysicsSphereShape.h"

#include "entities/physics/shapes/QVPhysicsGeometry.h"
#include "platform/physics/QVKitShape.h"
#include "runtime/math/QVTransform.h"

void QVPhysicsSphereShape::Build(const QVVector& inCentre, float inRadius)
{
    mCentre = inCentre;
    mRadius = inRadius;
    SetHavokShape(QVKitShape::CreateSphere(inRadius));
    mBounds = QVBoundingSphere(QVPreciseVector(inCentre.x, inCentre.y, inCentre.z), inRadius);
}

void QVPhysicsSphereShape::SetRadius(float inRadius)
{
    Build(QVVector(0.0f, 0.0f, 0.0f), inRadius);
}

void QVPhysicsSphereShape::CopyBoundsFrom(const QVPhysicsGeometry* inGeometry)
{
    // Without geometry data the previous sphere stays.
    if (!inGeometry || !inGeometry->mHasData)
        return;
    const QVBoundingSphere& sphere = inGeometry->mBounds;
    Build(QVVector(static_cast<float>(sphere.mCenter.x), static_cast<float>(sphere.mCenter.y), static_cast<float>(sphere.mCenter.z)),
          static_cast<float>(sphere.mRadius));
}

void QVPhysicsSphereShape::ExpandAABB(const QVTransform& inTransform, QVAABB& ioBox) const
{
    const QVVector centre = inTransform.Transform(mCentre);
    // The scale stretches the radius too: radius 2 at scale 3 reaches 6 from the placed centre.
    const float reach = mRadius * inTransform.GetScale();
    ioBox.AddPoint(centre);
    ioBox.AddPoint(centre - QVVector(reach, reach, reach));
    ioBox.AddPoint(centre + QVVector(reach, reach, reach));
}
