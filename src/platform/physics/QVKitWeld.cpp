#include "platform/physics/QVKitPrivate.h"
#include "platform/physics/QVKitShape.h"

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>

#include <utility>

namespace
{
// Bullet's adjustment reads a point with the mesh as its second body; a point whose mesh is
// the first is mirrored for it and mirrored back.
void AdjustAgainstMesh(btManifoldPoint& ioPoint, const btCollisionObjectWrapper* inMesh, const btCollisionObjectWrapper* inOther, int inPart,
                       int inIndex, bool inMeshFirst)
{
    if (!inMeshFirst)
    {
        btAdjustInternalEdgeContacts(ioPoint, inMesh, inOther, inPart, inIndex);
        return;
    }
    btManifoldPoint mirrored = ioPoint;
    mirrored.m_normalWorldOnB = -ioPoint.m_normalWorldOnB;
    std::swap(mirrored.m_localPointA, mirrored.m_localPointB);
    std::swap(mirrored.m_positionWorldOnA, mirrored.m_positionWorldOnB);
    btAdjustInternalEdgeContacts(mirrored, inMesh, inOther, inPart, inIndex);
    ioPoint.m_normalWorldOnB = -mirrored.m_normalWorldOnB;
    ioPoint.m_localPointA = mirrored.m_localPointB;
    ioPoint.m_positionWorldOnA = mirrored.m_positionWorldOnB;
}

// The key Bullet files a triangle's edge angles under (the hash btGenerateInternalEdgeInfo uses).
int TriangleKey(int inPart, int inIndex)
{
    return (inPart << (31 - MAX_NUM_PARTS_IN_BITS)) | inIndex;
}

// Every edge no other triangle of the mesh shares gets the angle of a flat join: a mesh's border
// edges meet the pieces laid beside it (the next floor tile), which go on with its surface, so a
// body sliding over the border keeps the surface's normal. Left as they are, the border gives
// contacts facing sideways that hold back a character walking from one tile onto the next.
void FlattenOpenEdges(btBvhTriangleMeshShape& ioMesh, btTriangleInfoMap& ioInfo)
{
    btStridingMeshInterface* mesh = ioMesh.getMeshInterface();
    for (int part = 0; part < mesh->getNumSubParts(); ++part)
    {
        const unsigned char* vertices = nullptr;
        int vertexCount = 0;
        PHY_ScalarType vertexType = PHY_FLOAT;
        int vertexStride = 0;
        const unsigned char* indices = nullptr;
        int indexStride = 0;
        int triangleCount = 0;
        PHY_ScalarType indexType = PHY_INTEGER;
        mesh->getLockedReadOnlyVertexIndexBase(&vertices, vertexCount, vertexType, vertexStride, &indices, indexStride,
                                               triangleCount, indexType, part);
        mesh->unLockReadOnlyVertexBase(part);
        for (int index = 0; index < triangleCount; ++index)
        {
            const int key = TriangleKey(part, index);
            if (!ioInfo.find(key))
                ioInfo.insert(key, btTriangleInfo());
            btTriangleInfo* info = ioInfo.find(key);
            // An edge no neighbour was found for keeps Bullet's "no angle": a full turn.
            for (btScalar* angle : {&info->m_edgeV0V1Angle, &info->m_edgeV1V2Angle, &info->m_edgeV2V0Angle})
                if (*angle >= SIMD_2_PI)
                    *angle = btScalar(0);
        }
    }
}

} // namespace

// The mesh side's wrapper holds the triangle met. Installed with the allocator (process-wide,
// before any world steps).
bool QVKitOnContactAdded(btManifoldPoint& ioPoint, const btCollisionObjectWrapper* inFirst, int inPart0, int inIndex0,
                         const btCollisionObjectWrapper* inSecond, int inPart1, int inIndex1)
{
    if (inSecond->getCollisionShape()->getShapeType() == TRIANGLE_SHAPE_PROXYTYPE)
        AdjustAgainstMesh(ioPoint, inSecond, inFirst, inPart1, inIndex1, false);
    else if (inFirst->getCollisionShape()->getShapeType() == TRIANGLE_SHAPE_PROXYTYPE)
        AdjustAgainstMesh(ioPoint, inFirst, inSecond, inPart0, inIndex0, true);
    return true;
}

void QVKitShape::WeldSelf()
{
    if (mKind != QVKitShapeKind::Mesh || mpPrivate->mTriangleInfo)
        return;
    mpPrivate->mTriangleInfo = std::make_unique<btTriangleInfoMap>();
    auto* mesh = static_cast<btBvhTriangleMeshShape*>(mpPrivate->mShape.get());
    btGenerateInternalEdgeInfo(mesh, mpPrivate->mTriangleInfo.get());
    FlattenOpenEdges(*mesh, *mpPrivate->mTriangleInfo);
}
