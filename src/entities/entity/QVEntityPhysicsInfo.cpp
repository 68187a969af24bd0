#include "entities/entity/QVEntity.h"
#include "entities/entity/QVWorldspaceEntity.h"
#include "entities/physics/bodies/QVPhysicsObject.h"
#include "entities/physics/world/QVPhysicsWorld.h"

QVPhysicsWorld* QVEntity::GetPhysicsWorld()
{
    return mpPlanet ? mpPlanet->GetPhysicsWorld() : nullptr;
}

void QVEntity::Refresh(QVPhysicsWorld* inWorld)
{
    // Below the physics stage an entity has nothing in a physics world. From it on the physics
    // object is made (or dropped while physics is disabled) before the children join the world.
    if (mLifecycleStage > 5)
    {
        CreatePhysics();
        QVObject::Refresh(inWorld);
    }
}

void QVEntity::EnterPhysicsWorld()
{
    Refresh(GetPhysicsWorld());
}

void QVEntity::LeavePhysicsWorld()
{
    ReleasePhysics(GetPhysicsWorld());
}

bool QVEntity::PhysicsWorldAccepts() const
{
    const QVPhysicsWorld* world = const_cast<QVEntity*>(this)->GetPhysicsWorld();
    return world && world->IsWellInside(this);
}

bool QVEntity::PhysicsWorldRejects() const
{
    const QVPhysicsWorld* world = const_cast<QVEntity*>(this)->GetPhysicsWorld();
    return !world || world->IsOutside(this);
}
