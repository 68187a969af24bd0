/*
 * Empties an owner of its non-actor child entities: children that are no entities are skipped, and
 * the held references keep each gathered child alive until its own unload has returned.
 */
#include "entities/host/QVEntityStorage.h"

#include "entities/entity/QVEntity.h"

void QVEntityStorage::UnloadChildEntitiesExceptActors(QVEntity& ioOwner)
{
    // A held snapshot: unloading may take children out of the owner.
    QVArray<QVSmartReference<QVEntity>> children(ioOwner.GetChildCount());
    for (int32_t i = 0; i < ioOwner.GetChildCount(); ++i)
    {
        QVEntity* child = ioOwner.GetChild(i)->AsEntity();
        if (child && !child->IsActor())
            children.Add(QVSmartReference<QVEntity>(child));
    }
    for (const QVSmartReference<QVEntity>& child : children)
        child->Unload(true, false);
}
