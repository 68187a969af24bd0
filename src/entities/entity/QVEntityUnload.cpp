// QVEntity: unloading, when the entity falls below the level its persistence profile keeps it
// at, and the unloading of its children when it leaves stage 4.

#include "entities/entity/QVEntity.h"

#include "content/manager/QVContentManager.h"
#include "entities/capabilities/QVActorFace.h"
#include "entities/entity/QVEntityHost.h"

void QVEntity::Unload(bool inForce, bool inRemove)
{
    const QVDataPersistenceProfile profile = QVContentManager::Get().GetPersistenceProfile(mPersistenceProfile);
    if (mMarkedForDestruction || (!inForce && mLifecycleStage >= profile.mInstantiateLevel))
        return;
    StoreOrForget(profile);
    if (inRemove)
        RemoveFromParent();
    else
        mMarkedForDestruction = true;
}

void QVEntity::UnloadChildren()
{
    for (int32_t i = 0; i < GetChildCount(); ++i)
    {
        QVEntity* child = GetChild(i)->AsEntity();
        if (!child || child->mMarkedForDestruction)
            continue;
        child->StoreOrForget(QVContentManager::Get().GetPersistenceProfile(child->mPersistenceProfile));
        child->mMarkedForDestruction = true;
    }
}

void QVEntity::StoreOrForget(const QVDataPersistenceProfile& inProfile)
{
    QVEntityHost& host = GetHost();
    host.StoreChildEntities(*this);
    const QVActorFace* actor = IsActor() ? GetActorFace() : nullptr;
    const bool alive = !(inProfile.mStoreOnlyAlive && actor && actor->IsDeadActor());
    if ((inProfile.mPersistInStorage && alive) || !mStoredChildren.IsEmpty())
        host.StoreEntity(*this);
    else if (mCreationInfo && mCreationInfo->mSeed != 0)
    {
        // The parent makes a fresh child the next time it creates its children.
        host.RemoveSeedEntityID(mCreationInfo->mParentID, mCreationInfo->mSeed);
    }
}
