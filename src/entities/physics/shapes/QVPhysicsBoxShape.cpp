/*
 * Turns two corners, or the vertices of a geometry, into a box shape. Both ways in go through
 * Build, which replaces the extents, the centre and the kit box but leaves the bounding sphere to
 * its caller.
 */
#include "entities/physics/shapes/QVPhysicsBoxShape.h"

#include "entities/physics/shapes/QVPhysicsGeometry.h"
#include "platform/physics/QVKitShape.h"

void QVPhysicsBoxShape::Build(const QVVector& inLow, const QVVector& inHigh, const QVVector& inScale)
{
    const QVVector half = (inHigh - inLow) * 0.5f;
    mCentre = inLow + half;
    // Low (0, 0, 0), high (2, 4, 6) and scale (2, 1, 1) give a centre of (1, 2, 3) and half
    // extents of (2, 2, 3).
    mHalfExtents = QVVector(half.x * inScale.x, half.y * inScale.y, half.z * inScale.z);
    SetHavokShape(QVKitShape::CreateBox({mHalfExtents.x, mHalfExtents.y, mHalfExtents.z}, QV_PHYSICS_CONVEX_RADIUS));
}

void QVPhysicsBoxShape::SetExtents(const QVVector& inLow, const QVVector& inHigh, const QVVector& inScale)
{
    Build(inLow, inHigh, inScale);
    mBounds = QVBoundingSphere(QVPreciseVector(0.0, 0.0, 0.0), mHalfExtents.Length());
}

void QVPhysicsBoxShape::FitToGeometry(const QVPhysicsGeometry* inGeometry, const QVVector& inScale)
{
    if (!inGeometry)
        return;
    QVAABB box;
    for (int32_t i = 0; i < inGeometry->mVertexCount; ++i)
        box.AddPoint(inGeometry->GetPosition(i));
    // Without vertices the box is still empty, so it becomes a point at the origin and Build gets
    // zero half extents.
    if (box.IsEmpty())
        box = QVAABB(QVVector(0.0f, 0.0f, 0.0f), QVVector(0.0f, 0.0f, 0.0f));
    Build(box.mMin, box.mMax, inScale);
    mBounds = inGeometry->mBounds;
    mBounds.mCenter = QVPreciseVector(0.0, 0.0, 0.0);
}

void QVPhysicsBoxShape::ExpandAABB(const QVTransform& inTransform, QVAABB& ioBox) const
{
    ExpandByCorners(inTransform, mCentre - mHalfExtents, mCentre + mHalfExtents, ioBox);
}
