/*
 * Keeps a collision shape's Havok object together with its bounds and derives mass properties from
 * that object. SetHavokShape takes over one reference, which the next call or the destructor
 * releases. Bounds are copied from a geometry only when it holds data.
 */
#include "physics/QVPhysicsShape.h"

#include "physics/QVPhysicsGeometry.h"
#include "platform/physics/QVKitMassProperties.h"
#include "platform/physics/QVKitShape.h"
#include "runtime/QVTransform.h"

#include <cstring>

QVVector QVPhysicsGeometry::GetPosition(int32_t inIndex) const
{
    float position[3];
    // Copied as bytes, since the stride need not keep the floats aligned; index 3 with stride 32
    // reads from byte 96. The caller keeps the index in range.
    std::memcpy(position, static_cast<const char*>(mpVertices) + static_cast<size_t>(inIndex) * static_cast<size_t>(mVertexStride),
                sizeof(position));
    return QVVector(position[0], position[1], position[2]);
}

QVPhysicsShape::~QVPhysicsShape()
{
    if (mpHavokShape)
        mpHavokShape->Release();
}

void QVPhysicsShape::SetHavokShape(QVKitShape* inShape)
{
    if (mpHavokShape)
        mpHavokShape->Release();
    mpHavokShape = inShape;
}

void QVPhysicsShape::ComputeMassProperties(float inMass, QVKitMassProperties& outProperties) const
{
    // Reset first, so that without a shape the result is the defaults plus the mass.
    outProperties = QVKitMassProperties();
    outProperties.mMass = inMass;
    if (mpHavokShape)
        QVKitComputeMassProperties(*mpHavokShape, inMass, 0.0f, outProperties);
}

void QVPhysicsShape::CopyBoundsFrom(const QVPhysicsGeometry* inGeometry)
{
    if (!inGeometry || !inGeometry->mHasData)
        return;
    mBounds = inGeometry->mBounds;
}

void QVPhysicsShape::ExpandByCorners(const QVTransform& inTransform, const QVVector& inLow, const QVVector& inHigh, QVAABB& ioBox)
{
    // Only the two corners: a rotated box grows by where they land, not by its whole hull.
    const QVVector low = inTransform.Transform(inLow);
    const QVVector high = inTransform.Transform(inHigh);
    ioBox.mMin.Min(low);
    ioBox.mMax.Max(high);
}
