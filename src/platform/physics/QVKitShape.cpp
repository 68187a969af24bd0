/*
 * Builds collision shapes on Bullet and manages their shared lifetime. A factory fills a Private
 * with the Bullet shape, and for a mesh also with the vertex and index arrays that shape reads in
 * place, then wraps it in a QVKitShape. Hull or mesh input that cannot be used ends in
 * CreateEmpty, so the caller still gets a shape to release instead of null. GetBodyShape later
 * chooses between the built shape and a second view made for moving meshes.
 */
#include "platform/physics/QVKitShape.h"

#include "platform/physics/QVKitPrivate.h"
#include "platform/physics/QVKitSystem.h"

#include <BulletCollision/Gimpact/btGImpactShape.h>

#include <cstring>

namespace
{
// Copies inCount records of inBytes each, one from the start of every inStride bytes of inSource.
void CopyStrided(void* outTarget, const void* inSource, int32_t inCount, int32_t inStride, size_t inBytes)
{
    // Offsets are computed in size_t because a large mesh can pass the int32 range. With a stride
    // of 32 and records of 12 bytes, record 3 is read at byte 96 and written at byte 36.
    for (int32_t i = 0; i < inCount; ++i)
        std::memcpy(static_cast<char*>(outTarget) + static_cast<size_t>(i) * inBytes,
                    static_cast<const char*>(inSource) + static_cast<size_t>(i) * inStride, inBytes);
}
} // namespace

QVKitShape* QVKitShape::CreateEmpty(Private* ioData)
{
    // A mesh that fails the index check arrives with both arrays already filled.
    ioData->mVertices.clear();
    ioData->mIndices.clear();
    ioData->mShape = std::make_unique<btEmptyShape>();
    return new QVKitShape(QVKitShapeKind::Empty, ioData);
}

QVKitShape* QVKitShape::CreateBox(const QVKitVec3& inHalfExtents, float inConvexRadius)
{
    // Must come before the first Bullet allocation: CountingFree expects its size header in front
    // of each block it is given.
    QVKitInstallAllocator();
    auto* data = new Private;
    auto box = std::make_unique<btBoxShape>(QVKitToBt(inHalfExtents));
    // btBoxShape keeps its faces at the half-extents and takes the margin from inside them.
    box->setMargin(inConvexRadius);
    data->mShape = std::move(box);
    return new QVKitShape(QVKitShapeKind::Box, data);
}

QVKitShape* QVKitShape::CreateSphere(float inRadius)
{
    QVKitInstallAllocator();
    auto* data = new Private;
    data->mShape = std::make_unique<btSphereShape>(inRadius);
    return new QVKitShape(QVKitShapeKind::Sphere, data);
}

QVKitShape* QVKitShape::CreateConvexHull(const QVKitVec3* inPoints, int32_t inCount, float inConvexRadius)
{
    QVKitInstallAllocator();
    auto* data = new Private;
    if (!inPoints || inCount <= 0)
        return CreateEmpty(data);
    auto hull = std::make_unique<btConvexHullShape>();
    // Passing false puts off the bounds update, so the box is computed once after the loop instead
    // of once per point.
    for (int32_t i = 0; i < inCount; ++i)
        hull->addPoint(QVKitToBt(inPoints[i]), false);
    hull->recalcLocalAabb();
    hull->setMargin(inConvexRadius);
    data->mShape = std::move(hull);
    return new QVKitShape(QVKitShapeKind::ConvexHull, data);
}

QVKitShape* QVKitShape::CreateMesh(const void* inVertices, int32_t inVertexCount, int32_t inVertexStride, const void* inIndices,
                                   int32_t inTriangleCount, int32_t inIndexStride, float inConvexRadius)
{
    QVKitInstallAllocator();
    auto* data = new Private;
    // Twelve bytes hold three floats or three int32 indices, so a smaller stride would make
    // records overlap. A stride of 16 passes and skips 4 bytes after each record.
    if (!inVertices || !inIndices || inVertexCount <= 0 || inTriangleCount <= 0 || inVertexStride < 12 || inIndexStride < 12)
        return CreateEmpty(data);
    data->mVertices.resize(static_cast<size_t>(inVertexCount) * 3);
    CopyStrided(data->mVertices.data(), inVertices, inVertexCount, inVertexStride, 3 * sizeof(float));
    data->mIndices.resize(static_cast<size_t>(inTriangleCount) * 3);
    CopyStrided(data->mIndices.data(), inIndices, inTriangleCount, inIndexStride, 3 * sizeof(int32_t));
    // Checked before the tree is built, because Bullet uses the indices to read vertices. With 4
    // vertices, 0 to 3 pass, while a single -1 or 4 empties the whole mesh.
    for (const int32_t index : data->mIndices)
        if (index < 0 || index >= inVertexCount)
        {
            QVKitSystem::Warn(QV_KIT_WARN_BAD_SHAPE, "Mesh shape: a triangle index lies outside the vertices; the mesh is empty");
            return CreateEmpty(data);
        }
    // The interface keeps pointers into the two vectors, so they must not be resized or freed
    // while the shape is in use.
    data->mMeshInterface = std::make_unique<btTriangleIndexVertexArray>(
        inTriangleCount, data->mIndices.data(), 3 * static_cast<int>(sizeof(int32_t)), inVertexCount, data->mVertices.data(),
        3 * static_cast<int>(sizeof(btScalar)));
    auto mesh = std::make_unique<btBvhTriangleMeshShape>(data->mMeshInterface.get(), true, true);
    mesh->setMargin(inConvexRadius);
    data->mShape = std::move(mesh);
    return new QVKitShape(QVKitShapeKind::Mesh, data);
}

btCollisionShape* QVKitShape::Private::GetBodyShape(bool inMoving)
{
    // Bullet's BVH triangle mesh is meant for static geometry, so a moving mesh gets a GImpact
    // view over the same arrays.
    if (!inMoving || !mMeshInterface)
        return mShape.get();
    // Several threads may make bodies of one shared shape; the view is made once.
    std::call_once(mDynamicViewOnce, [this] {
        auto view = std::make_unique<btGImpactMeshShape>(mMeshInterface.get());
        view->setMargin(mShape->getMargin());
        // Follows setMargin, which marks the GImpact bounds as stale.
        view->updateBound();
        mDynamicView = std::move(view);
    });
    return mDynamicView.get();
}

QVKitShape::~QVKitShape()
{
    delete mpPrivate;
}

void QVKitShape::Release()
{
    // fetch_sub returns the count before the decrement, so 1 means the last reference went. The
    // acquire-release order makes other threads' earlier writes visible before the delete.
    if (mRefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

void QVKitShape::GetAabb(const QVKitVec3& inPosition, const QVKitQuat& inRotation, float inTolerance, QVKitVec3& outMin,
                         QVKitVec3& outMax) const
{
    if (mKind == QVKitShapeKind::Empty)
    {
        // An empty shape's box is its origin.
        outMin = outMax = inPosition;
        return;
    }
    btVector3 low, high;
    mpPrivate->mShape->getAabb(QVKitMakeTransform(inPosition, inRotation), low, high);
    // A sphere of radius 1 at the origin with a tolerance of 0.1 gives a box from -1.1 to 1.1 on
    // each axis.
    const btVector3 grow(inTolerance, inTolerance, inTolerance);
    outMin = QVKitFromBt(low - grow);
    outMax = QVKitFromBt(high + grow);
}
