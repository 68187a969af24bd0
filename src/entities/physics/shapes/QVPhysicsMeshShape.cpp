/*
 * Builds a triangle mesh from a geometry: scaled vertices and copied indices go into the shape's
 * own arrays, and the kit mesh is made from those. The corner box gathered along the way serves
 * the bounds growth.
 */
#include "entities/physics/shapes/QVPhysicsMeshShape.h"

#include "entities/physics/shapes/QVPhysicsGeometry.h"
#include "platform/physics/QVKitShape.h"
#include "runtime/core/QVErrorReporter.h"

namespace
{
// Must match the four floats per vertex that ReadScaledPositions writes; the index stride likewise
// spans the three indices of one triangle.
constexpr int32_t QV_VERTEX_STRIDE = 4 * sizeof(float);
constexpr int32_t QV_INDEX_STRIDE = 3 * sizeof(int32_t);
} // namespace

void QVPhysicsMeshShape::BuildFromGeometry(const QVPhysicsGeometry* inGeometry, const QVVector& inScale)
{
    if (!inGeometry)
        return;
    mBounds = inGeometry->mBounds;
    // Only reports; the build goes on, with counts below zero taken as zero further down.
    if (inGeometry->mVertexCount <= 0 || inGeometry->mIndexCount <= 0)
        QV_REPORT_ERROR("Building physics mesh out of geometry [" + inGeometry->mName + "] with no vertices / indices.");

    // A geometry scale of 2 and an inScale of 3 on an axis stretch the vertices by 6 there, while
    // the sphere above stays as it was.
    const QVVector s(inGeometry->mScale.x * inScale.x, inGeometry->mScale.y * inScale.y, inGeometry->mScale.z * inScale.z);
    const int32_t count = inGeometry->mVertexCount > 0 ? inGeometry->mVertexCount : 0;
    ReadScaledPositions(*inGeometry, count, s, 1.0f, mVertices, mBox);
    mIndices.assign(inGeometry->mpIndices, inGeometry->mpIndices + (inGeometry->mIndexCount > 0 ? inGeometry->mIndexCount : 0));

    // The kit copies the arrays and builds its tree once; a triangle naming a vertex that is not
    // there leaves the kit mesh empty (the kit warns).
    SetHavokShape(QVKitShape::CreateMesh(mVertices.data(), count, QV_VERTEX_STRIDE, mIndices.data(),
                                         static_cast<int32_t>(mIndices.size() / 3), QV_INDEX_STRIDE, QV_PHYSICS_CONVEX_RADIUS));
}

void QVPhysicsMeshShape::ExpandAABB(const QVTransform& inTransform, QVAABB& ioBox) const
{
    ExpandByCorners(inTransform, mBox.mMin, mBox.mMax, ioBox);
}
