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
    const QVBoundingSphere& bounds = mrEntity.GetBounds();
    return bounds.IsEmpty() ? 0.0f : static_cast<float>(bounds.mRadius);
}

bool QVEntityPhysicsFace::IsPhysicsPortal() const
{
    return mrEntity.IsPortalEntity();
}

void QVEntityPhysicsFace::SetPhysicsOutOfBounds()
{
    mrEntity.SetPhysicsRefused();
}
