/*
 * Supplies what the concrete shapes share: ownership of the kit shape, mass properties, and the
 * reading and bounding of vertices. A build reads scaled positions into the shape's array and box,
 * then hands the new kit shape to SetHavokShape. The stored corners come back through
 * ExpandByCorners when a body's bounds are needed.
 */
#include "entities/physics/shapes/QVPhysicsShape.h"

#include "entities/physics/shapes/QVPhysicsGeometry.h"
#include "platform/physics/QVKitMassProperties.h"
#include "platform/physics/QVKitShape.h"
#include "runtime/math/QVTransform.h"

#include <cstring>

QVVector QVPhysicsGeometry::GetPosition(int32_t inIndex) const
{
    float position[3];
    // The stride is in bytes, hence the char pointer: with a stride of 32, vertex 3 starts at byte
    // 96. The index is not checked, so callers keep it below mVertexCount.
    std::memcpy(position, static_cast<const char*>(mpVertices) + static_cast<size_t>(inIndex) * static_cast<size_t>(mVertexStride),
                sizeof(position));
    return QVVector(position[0], position[1], position[2]);
}

QVPhysicsShape::~QVPhysicsShape()
{
    if (mpHavokShape)
        mpHavokShape->Release();
}

// Adds no reference of its own, so the caller's passes to this shape. The old shape is released
// first, so inShape must not be the one already held. Null leaves the shape empty.
void QVPhysicsShape::SetHavokShape(QVKitShape* inShape)
{
    if (mpHavokShape)
        mpHavokShape->Release();
    mpHavokShape = inShape;
}

bool QVPhysicsShape::ComputeKitMassProperties(float inMass, float inHullRadius, QVKitMassProperties& outProperties) const
{
    outProperties = QVKitMassProperties();
    outProperties.mMass = inMass;
    // Without a kit shape the test stops early and counts as success, leaving the defaults with
    // just the mass set.
    return !mpHavokShape || QVKitComputeMassProperties(*mpHavokShape, inMass, inHullRadius, outProperties);
}

void QVPhysicsShape::ComputeMassProperties(float inMass, QVKitMassProperties& outProperties) const
{
    // The result is dropped, so a failed computation goes unreported here; the convex shape's
    // override does report it.
    ComputeKitMassProperties(inMass, 0.0f, outProperties);
}

void QVPhysicsShape::ReadScaledPositions(const QVPhysicsGeometry& inGeometry, int32_t inCount, const QVVector& inScale, float inW,
                                         std::vector<float>& outVertices, QVAABB& outBox)
{
    outVertices.clear();
    outVertices.reserve(static_cast<size_t>(inCount > 0 ? inCount : 0) * 4);
    outBox.SetEmpty();
    // A count of zero or less skips the loop and leaves the array and the box empty.
    for (int32_t i = 0; i < inCount; ++i)
    {
        const QVVector p = inGeometry.GetPosition(i);
        const QVVector scaled(p.x * inScale.x, p.y * inScale.y, p.z * inScale.z);
        outVertices.insert(outVertices.end(), {scaled.x, scaled.y, scaled.z, inW});
        outBox.AddPoint(scaled);
    }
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
    // The low corner can only lower the minimum and the high corner only raise the maximum, so
    // what ioBox already covers is kept.
    ioBox.mMin.Min(low);
    ioBox.mMax.Max(high);
}
