#include "entities/entity/QVEntity.h"
#include "entities/entity/QVWorldspaceEntity.h"

QVWorldspaceFrame* QVEntity::GetPhysicsPlanet() const
{
    return mpPlanet;
}

float QVEntity::GetPhysicsBoundingRadius() const
{
    // An empty sphere widens nothing.
    return mBounds.IsEmpty() ? 0.0f : static_cast<float>(mBounds.mRadius);
}
