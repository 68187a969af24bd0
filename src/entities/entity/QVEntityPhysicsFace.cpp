#include "entities/entity/QVEntityPhysicsFace.h"

#include "entities/entity/QVEntity.h"
#include "entities/entity/QVWorldspaceEntity.h"

QVID QVEntityPhysicsFace::GetPhysicsEntityID() const
{
    return mrEntity.GetID();
}

QVWorldspaceFrame* QVEntityPhysicsFace::GetPhysicsPlanet() const
{
    return mrEntity.mpPlanet;
}

QVPreciseVector QVEntityPhysicsFace::GetPhysicsPosition() const
{
    return mrEntity.GetWorldTranslate();
}

float QVEntityPhysicsFace::GetPhysicsBoundingRadius() const
{
    // What the entity itself puts into the physics world: its physics object's sphere, else its
    // 3D object's. Not the entity's bounds: those take in its children's spheres, and a child
    // that has no part in the physics (an actor's camera, the HUD's plates the camera carries)
    // widened them. A plate's sphere can lag its owner by a frame: at a ship's cruise speed that
    // stretched the ship's sphere over 20 km, and the physics world put the ship out as lying
    // outside its box. Children with bodies of their own are weighed by their own physics stage.
    QVBoundingSphere own;
    const QVObject* physics = mrEntity.GetEntityPhysicsObject();
    if (physics && !physics->GetBounds().IsEmpty())
        own = physics->GetBounds();
    else if (!mrEntity.mObject3DBounds.IsEmpty())
    {
        const QVTransform& world = mrEntity.GetOrientation();
        own = QVBoundingSphere(world.TransformPrecise(mrEntity.mObject3DBounds.mCenter),
                               mrEntity.mObject3DBounds.mRadius * world.GetScale());
    }
    if (own.IsEmpty())
        return 0.0f;
    // Measured from the entity's position, which the world's box test widens by it.
    const double offset = (own.mCenter - mrEntity.GetWorldTranslate()).Length();
    return static_cast<float>(offset + own.mRadius);
}

bool QVEntityPhysicsFace::IsPhysicsPortal() const
{
    return mrEntity.IsPortalEntity();
}

void QVEntityPhysicsFace::SetPhysicsOutOfBounds()
{
    mrEntity.SetPhysicsRefused();
}
