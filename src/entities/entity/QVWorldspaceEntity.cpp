#include "entities/entity/QVWorldspaceEntity.h"

void QVWorldspaceEntity::InitFromScript()
{
    QVEntity::InitFromScript();
}

void QVWorldspaceEntity::UpdateWorldTransform()
{
    QVEntity::UpdateWorldTransform();
    UpdateFrame(mWorldTransform);
}

QVWorldspaceFrame* QVWorldspaceEntity::GetParentWorldspace() const
{
    QVObject* parent = GetParent();
    return parent ? parent->GetPlanet() : nullptr;
}
