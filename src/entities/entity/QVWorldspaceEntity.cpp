#include "entities/entity/QVWorldspaceEntity.h"

#include "entities/entity/QVEntityScene.h"
#include "rules/values/QVSLTable.h"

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
    mEntities.Add(&ioEntity);
    if (ioEntity.IsActor())
        mActors.Add(&ioEntity);
}

void QVWorldspaceEntity::RemoveEntity(QVEntity& ioEntity)
{
    mEntities.Remove(&ioEntity);
    if (ioEntity.IsActor())
        mActors.Remove(&ioEntity);
}

QVScriptVar QVWorldspaceEntity::GetActorAtIndex(int32_t inIndex) const
{
    // Scripts pass any number: an index outside the list has no actor to answer with.
    if (inIndex < 0 || inIndex >= mActors.GetCount() || !mActors[inIndex])
        return QVScriptVar();
    return mActors[inIndex]->GetScript();
}

void QVWorldspaceEntity::GetEntitiesInSphere(const QVBoundingSphere& inSphere, QVArray<QVEntity*>& ioEntities) const
{
    // An empty sphere (radius -FLT_MAX) would pass the overlap test with everything: an entity
    // without bounds is nowhere, and an empty query sphere meets nothing.
    if (inSphere.IsEmpty())
        return;
    for (QVEntity* entity : mEntities)
    {
        if (entity && !entity->GetBounds().IsEmpty() && entity->GetBounds().Intersects(inSphere))
            ioEntities.Add(entity);
    }
}

void QVWorldspaceEntity::Encode(QVSLTable& ioTable, const QVEncodeContext& inContext)
{
    ioTable.SetBool("PlayerVisited", mPlayerVisited);
    QVEntity::Encode(ioTable, inContext);
}

void QVWorldspaceEntity::Decode(const QVSLTable& inTable)
{
    mPlayerVisited = inTable.GetBool("PlayerVisited", false);
    QVEntity::Decode(inTable);
}
