#include "entities/physics/world/QVBroadPhaseBorder.h"

#include "entities/entity/QVEntity.h"
#include "entities/physics/bodies/QVPhysicsObject.h"
#include "platform/physics/QVKitCollidable.h"

void QVBroadPhaseBorder::OnLeftBroadphase(QVKitCollidable& ioCollidable)
{
    // Every kit object of a physics world carries its physics object as its user object.
    auto* object = static_cast<QVPhysicsObject*>(ioCollidable.GetUserObject());
    if (!object)
        return;
    if (QVEntity* entity = object->GetPhysicsEntity())
        entity->GetPhysicsFace().SetPhysicsOutOfBounds();
}
