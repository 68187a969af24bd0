#pragma once

#include "platform/physics/QVKitTypes.h"

#include <atomic>
#include <cstdint>

enum class QVKitShapeKind : uint8_t
{
    Box,
    Sphere,
    ConvexHull,
    Mesh,
    Empty,
};

// A collision shape. Built once, then immutable and shared by bodies on any thread: the count
// is atomic. Created with a count of 1, owned by the caller; Release at 0 frees it.
class QVKitShape
{
public:
    // A box centred on the origin, faces at the half-extents.
    static QVKitShape* CreateBox(const QVKitVec3& inHalfExtents, float inConvexRadius = 0.05f);
    static QVKitShape* CreateSphere(float inRadius);
    // The convex hull of the points (copied); no points: an empty shape.
    static QVKitShape* CreateConvexHull(const QVKitVec3* inPoints, int32_t inCount, float inConvexRadius = 0.05f);
    // A triangle mesh: vertices are three floats at the start of each vertStride bytes,
    // triangles three int32 indices at the start of each indexStride bytes. The arrays are
    // copied; the tree is built here. No triangles: an empty shape.
    static QVKitShape* CreateMesh(const void* inVertices, int32_t inVertexCount, int32_t inVertexStride, const void* inIndices,
                                  int32_t inTriangleCount, int32_t inIndexStride, float inConvexRadius = 0.05f);

    // Welds a mesh's inner edges: where two of its triangles share an edge, contacts near it
    // get the normals of the surface on either side instead of the edge's own, so bodies slide
    // across the seams of a flat or gently bent mesh (a terrain patch) without being knocked
    // up. Triangles are one-sided by their anticlockwise winding. Nothing for other kinds or a
    // second time; call it before any body uses the shape.
    void WeldSelf();

    void AddRef() { mRefCount.fetch_add(1, std::memory_order_relaxed); }
    void Release();

    QVKitShapeKind GetKind() const { return mKind; }
    // The shape's box under the pose, margin included, grown by the tolerance.
    void GetAabb(const QVKitVec3& inPosition, const QVKitQuat& inRotation, float inTolerance, QVKitVec3& outMin,
                 QVKitVec3& outMax) const;

    // The layer's own view of the shape (Bullet's), for the layer's files only.
    struct Private;
    Private* GetPrivate() const { return mpPrivate; }

private:
    QVKitShape(QVKitShapeKind inKind, Private* inPrivate) : mpPrivate(inPrivate), mKind(inKind) {}
    ~QVKitShape();
    // An empty shape on the data (its arrays dropped): it never collides.
    static QVKitShape* CreateEmpty(Private* ioData);

    Private* mpPrivate;
    std::atomic<int32_t> mRefCount{1};
    QVKitShapeKind mKind;
};
