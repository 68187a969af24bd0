#include "platform/physics/QVKitPrivate.h"
#include "platform/physics/QVKitShape.h"

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>

#include <mutex>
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

// Called by Bullet for each new point of a pair where a body carries the custom-material flag
// (a body on a welded mesh). The mesh side's wrapper holds the triangle met.
bool OnContactAdded(btManifoldPoint& ioPoint, const btCollisionObjectWrapper* inFirst, int inPart0, int inIndex0,
                    const btCollisionObjectWrapper* inSecond, int inPart1, int inIndex1)
{
    if (inSecond->getCollisionShape()->getShapeType() == TRIANGLE_SHAPE_PROXYTYPE)
        AdjustAgainstMesh(ioPoint, inSecond, inFirst, inPart1, inIndex1, false);
    else if (inFirst->getCollisionShape()->getShapeType() == TRIANGLE_SHAPE_PROXYTYPE)
        AdjustAgainstMesh(ioPoint, inFirst, inSecond, inPart0, inIndex0, true);
    return true;
}
} // namespace

void QVKitShape::WeldSelf()
{
    if (mKind != QVKitShapeKind::Mesh || mpPrivate->mTriangleInfo)
        return;
    // Process-wide and stateless: set once, by the first weld.
    static std::once_flag sInstall;
    std::call_once(sInstall, [] { gContactAddedCallback = OnContactAdded; });
    mpPrivate->mTriangleInfo = std::make_unique<btTriangleInfoMap>();
    btGenerateInternalEdgeInfo(static_cast<btBvhTriangleMeshShape*>(mpPrivate->mShape.get()), mpPrivate->mTriangleInfo.get());
}
