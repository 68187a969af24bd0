// QVWorldspaceEntity: picking rays cast in the physics world of the worldspace's entities.

#include "entities/entity/QVWorldspaceEntity.h"

#include "entities/physics/bodies/QVPhysicsObject.h"
#include "entities/physics/world/QVPhysicsWorld.h"
#include "runtime/core/QVErrorReporter.h"

void QVWorldspaceEntity::PickWorld(const QVEntity* inCaster, const QVPreciseVector& inOrigin,
                                   const QVVector& inDirection, float inLength, QVArray<QVPickResult>& ioResults)
{
    ioResults.Reset();
    QVPhysicsWorld* world = GetPhysicsWorld();
    if (!world)
    {
        // The worldspace's own report site, shared by every caller of the pick.
        QVReportError("..\\QVWorldspaceEntity", 274, QVString("QVWorldspaceEntity::PickWorld(): cannot find phsyics world"));
        return;
    }
    world->CastRay(inCaster, inOrigin, inDirection, inLength, ioResults, 0.0f);
}
