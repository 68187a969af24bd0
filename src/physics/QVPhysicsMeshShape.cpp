/*
 * Builds a triangle mesh shape from geometry: it scales the vertices, gathers their box, copies
 * the indices and hands the arrays to the kit. The box kept from that pass is what ExpandAABB
 * later transforms.
 */
#include "physics/QVPhysicsMeshShape.h"

#include "physics/QVPhysicsGeometry.h"
#include "platform/physics/QVKitShape.h"
#include "runtime/QVErrorReporter.h"

namespace
{
constexpr float QV_CONVEX_RADIUS = 0.05f;
constexpr int32_t QV_VERTEX_STRIDE = 4 * sizeof(float);
constexpr int32_t QV_INDEX_STRIDE = 3 * sizeof(int32_t);
} // namespace

void QVPhysicsMeshShape::BuildFromGeometry(const QVPhysicsGeometry* inGeometry, const QVVector& inScale)
{
    // Null leaves the shape as it was, including any earlier mesh.
    if (!inGeometry)
        return;
    mBounds = inGeometry->mBounds;
    // Empty geometry is reported but still built; the counts are clamped to 0 below.
    if (inGeometry->mVertexCount <= 0 || inGeometry->mIndexCount <= 0)
        QV_REPORT_ERROR("Building physics mesh out of geometry [" + inGeometry->mName + "] with no vertices / indices.");

    // The two scales multiply per axis: 2 in the geometry and 0.5 from the caller give 1.
    const QVVector s(inGeometry->mScale.x * inScale.x, inGeometry->mScale.y * inScale.y, inGeometry->mScale.z * inScale.z);
    const int32_t count = inGeometry->mVertexCount > 0 ? inGeometry->mVertexCount : 0;
    mVertices.clear();
    mVertices.reserve(static_cast<size_t>(count > 0 ? count : 1) * 4);
    mBox.SetEmpty();
    for (int32_t i = 0; i < count; ++i)
    {
        const QVVector p = inGeometry->GetPosition(i);
        const QVVector scaled(p.x * s.x, p.y * s.y, p.z * s.z);
        // Four floats per vertex have to match QV_VERTEX_STRIDE.
        mVertices.insert(mVertices.end(), {scaled.x, scaled.y, scaled.z, 1.0f});
        mBox.AddPoint(scaled);
    }
    // A trailing incomplete triangle is dropped by the division below: 7 indices make 2 triangles.
    mIndices.assign(inGeometry->mpIndices, inGeometry->mpIndices + (inGeometry->mIndexCount > 0 ? inGeometry->mIndexCount : 0));

    // The kit copies the arrays and builds its tree once; a triangle naming a vertex that is not
    // there leaves the kit mesh empty (the kit warns).
    SetHavokShape(QVKitShape::CreateMesh(mVertices.data(), count, QV_VERTEX_STRIDE, mIndices.data(),
                                         static_cast<int32_t>(mIndices.size() / 3), QV_INDEX_STRIDE, QV_CONVEX_RADIUS));
}

void QVPhysicsMeshShape::ExpandAABB(const QVTransform& inTransform, QVAABB& ioBox) const
{
    ExpandByCorners(inTransform, mBox.mMin, mBox.mMax, ioBox);
}
