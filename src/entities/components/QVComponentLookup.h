#pragma once

#include "entities/components/QVSceneComponents.h"
#include "entities/entity/QVEntity.h"
#include "entities/entity/QVEntityScene.h"
#include "entities/host/QVEntityRegistry.h"
#include "runtime/core/QVID.h"

// The entity's record of type T in its scene's store, or null (no scene, no store, no record).
// Valid until that set next changes: engine code uses it at once and keeps no pointer.
template <typename T>
T* QVFindComponent(const QVEntity& inEntity)
{
    QVEntityScene* scene = inEntity.GetScene();
    QVSceneComponents* store = scene ? scene->GetComponentStore() : nullptr;
    return store ? store->GetSet<T>().Get(inEntity.GetID()) : nullptr;
}

// The same by identifier, through the registry the entity is in: null also when no such entity
// exists (any more).
template <typename T>
T* QVFindComponent(const QVEntityRegistry& inRegistry, QVID inEntityID)
{
    if (!inEntityID.IsValid())
        return nullptr;
    const QVEntity* entity = inRegistry.FindEntity(inEntityID);
    return entity ? QVFindComponent<T>(*entity) : nullptr;
}
