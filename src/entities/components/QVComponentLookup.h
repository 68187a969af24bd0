#pragma once

#include "entities/components/QVSceneComponents.h"
#include "entities/entity/QVEntity.h"
#include "entities/entity/QVEntityHost.h"
#include "entities/entity/QVEntityScene.h"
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

// The same by identifier, through the gameplay context's entity table of the calling thread:
// null also when no such entity exists (any more).
template <typename T>
T* QVFindComponent(QVID inEntityID)
{
    if (!inEntityID.IsValid())
        return nullptr;
    const QVEntity* entity = QVEntityHost::Get().FindEntity(inEntityID);
    return entity ? QVFindComponent<T>(*entity) : nullptr;
}
