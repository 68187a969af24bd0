/*
 * Builds a convex hull from a geometry or from loose points. Both ways fill the same padded vertex
 * array, corner box and bounding sphere, then call Build, which makes the kit hull from the array.
 * The box serves the bounds growth later, and the kit hull the mass properties.
 */
#include "entities/physics/shapes/QVPhysicsConvexShape.h"

#include "entities/physics/shapes/QVPhysicsGeometry.h"
#include "platform/physics/QVKitMassProperties.h"
#include "platform/physics/QVKitShape.h"
#include "runtime/core/QVErrorReporter.h"

namespace
{
constexpr float QV_HULL_RADIUS = 0.1f;
} // namespace

void QVPhysicsConvexShape::Build()
{
    std::vector<QVKitVec3> points;
    points.reserve(mVertices.size() / 4);
    // Steps over whole groups of four floats and leaves the padding out of the hull's points.
    for (size_t i = 0; i + 3 < mVertices.size(); i += 4)
        points.push_back({mVertices[i], mVertices[i + 1], mVertices[i + 2]});
    SetHavokShape(QVKitShape::CreateConvexHull(points.data(), static_cast<int32_t>(points.size()), QV_PHYSICS_CONVEX_RADIUS));
}

void QVPhysicsConvexShape::BuildFromGeometry(const QVPhysicsGeometry* inGeometry, const QVVector& inScale)
{
    if (!inGeometry)
        return;
    // The sphere is taken unscaled; inScale reaches only the points and their box.
    mBounds = inGeometry->mBounds;
    ReadScaledPositions(*inGeometry, inGeometry->mVertexCount, inScale, 0.0f, mVertices, mBox);
    Build();
}

QVKitShape* QVPhysicsConvexShape::BuildFromPoints(const QVArray<QVVector>& inPoints)
{
    // All three are emptied first, since the loop only adds to them and would otherwise keep
    // points of an earlier build.
    mBounds.SetEmpty();
    mVertices.clear();
    mBox.SetEmpty();
    for (const QVVector& point : inPoints)
    {
        mBounds.AddPoint(QVPreciseVector(point.x, point.y, point.z));
        mVertices.insert(mVertices.end(), {point.x, point.y, point.z, 0.0f});
        mBox.AddPoint(point);
    }
    Build();
    // The shape keeps its reference; the caller gets a plain pointer that a later build or the
    // destructor releases.
    return mpHavokShape;
}

void QVPhysicsConvexShape::ComputeMassProperties(float inMass, QVKitMassProperties& outProperties) const
{
    if (!ComputeKitMassProperties(inMass, QV_HULL_RADIUS, outProperties))
        QV_REPORT_ERROR("QVPhysicsConvexShape::ComputeMassProperties() error computing mass properties");
}

void QVPhysicsConvexShape::ExpandAABB(const QVTransform& inTransform, QVAABB& ioBox) const
{
    ExpandByCorners(inTransform, mBox.mMin, mBox.mMax, ioBox);
}
