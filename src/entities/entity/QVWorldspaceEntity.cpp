#include "entities/entity/QVWorldspaceEntity.h"

#include "entities/entity/QVEntityScene.h"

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

QVPhysicsWorld* QVWorldspaceEntity::GetPhysicsWorld()
{
    return GetScene() ? GetScene()->GetPhysicsWorld() : nullptr;
}

QVEntity* QVWorldspaceEntity::GetRecentreEntity() const
{
    QVEntity* viewer = GetScene() ? GetScene()->GetReferenceEntity() : nullptr;
    return viewer && viewer->GetScene() ? viewer : nullptr;
}

void QVWorldspaceEntity::AddEntity(QVEntity& ioEntity)
{
    if (!mEntities.Contains(&ioEntity))
        mEntities.Add(&ioEntity);
}

void QVWorldspaceEntity::RemoveEntity(QVEntity& ioEntity)
{
    mEntities.Remove(&ioEntity);
}
