// QVSaveLoad: the stored entities (records of entities put away while far from the player).

#include "game/QVSaveLoad.h"

#include "content/manager/QVContentManager.h"
#include "entities/QVEncodeContext.h"
#include "entities/QVTransformTableAdapter.h"
#include "entities/creation/QVCreationInfo.h"
#include "entities/creation/QVStoredEntity.h"
#include "entities/entity/QVEntity.h"
#include "game/QVGameplayContext.h"
#include "game/QVSavegameTask.h"
#include "game/scene/QVScene.h"
#include "rules/values/QVSLTable.h"
#include "runtime/core/QVErrorReporter.h"

QVSaveLoad::QVSaveLoad() = default;

QVSaveLoad::~QVSaveLoad() = default;

void QVSaveLoad::AttachContext(QVGameplayContext* inContext)
{
    // The records of one context never outlive it or pass to another.
    if (inContext != mpContext)
        ClearStorage();
    mpContext = inContext;
    // Runs only while no save task is held, because a task still writing may own one of the
    // temporary files this removes.
    if (mpContext && mWrites.IsEmpty())
        RemoveUnfinishedWrites();
}

QVEntity* QVSaveLoad::FindLive(QVID inID) const
{
    // Null stands for no context, an invalid identifier or an entity the context does not find, so
    // callers must test the result.
    return mpContext && inID.IsValid() ? mpContext->FindEntity(inID) : nullptr;
}

void QVSaveLoad::UpdateStoredEntities(float inSeconds)
{
    // Expiry goes first because it ends with a flush: records whose time ran out are detached and
    // erased before the owners bring children back.
    UpdateStoredExpiry(inSeconds);
    UpdateStoredOwners();
}

void QVSaveLoad::OnEntityRegistered(QVID inID, QVEntity& ioEntity)
{
    if (!inID.IsValid())
        return;
    if (!ioEntity.GetStoredChildren().IsEmpty())
        mStoredOwners.Add(inID);
    // Back from storage: the record goes at the next flush.
    if (mStoredEntities.count(inID) != 0)
        mStoredToDelete.Add(inID);
}

void QVSaveLoad::OnEntityUnregistered(QVID inID)
{
    // Counting down keeps RemoveAt from shifting entries not yet visited. The loop goes on after a
    // match, since the same owner can have been added more than once.
    for (int32_t i = mStoredOwners.GetCount() - 1; i >= 0; --i)
    {
        if (mStoredOwners[i] == inID)
            mStoredOwners.RemoveAt(i);
    }
}

// Encodes the entity into a pooled record filed under its parent entity. An entity without a
// parent entity, one that is not saved, and the player's actor or camera actor are refused with
// false. Nothing here unregisters or destroys the live entity; that is left to the caller.
bool QVSaveLoad::StoreEntity(QVEntity& ioEntity)
{
    QVObject* parent = ioEntity.GetParent();
    QVEntity* parentEntity = parent ? parent->AsEntity() : nullptr;
    if (!parentEntity || !ioEntity.IsSaved())
        return false;
    // The cast gives null for an entity with no scene or with another kind of scene, and the
    // player check is then skipped.
    if (const QVScene* scene = dynamic_cast<const QVScene*>(ioEntity.GetScene()))
    {
        if ((ioEntity.IsActor() && scene->GetPlayerControlledActor() == &ioEntity) ||
            scene->GetPlayerCameraActor() == &ioEntity)
        {
            QV_REPORT_ERROR("Tried to put player entity in storage");
            return false;
        }
    }
    QVSmartReference<QVStoredEntity> record(QVStoredEntity::TakeFromPool());
    record->mEntityID = ioEntity.GetID();
    record->mPersistenceData = ioEntity.GetPersistenceProfile();
    record->mPosition = ioEntity.GetLocalTransform().mTranslation;
    record->mEncodedData = QVSmartReference<QVSLTable>(QVSLTable::TakeFromPool());
    record->mEncodedData->SetEnum("EncodeType", ioEntity.GetSaveTag());
    ioEntity.Encode(*record->mEncodedData, QVEncodeContext{false});
    AddStoredEntity(parentEntity->GetID(), *record);
    return true;
}

bool QVSaveLoad::AddStoredEntity(QVID inParentID, QVStoredEntity& ioRecord)
{
    // This extra reference keeps the record alive through the call, even if the map entry replaced
    // on the next line was holding it.
    const QVSmartReference<QVStoredEntity> held(&ioRecord);
    mStoredEntities[ioRecord.mEntityID] = held;
    const QVDataPersistenceProfile profile = QVContentManager::Get().GetPersistenceProfile(ioRecord.mPersistenceData);
    // Storing an entity again sets its clock back to 0. A record whose profile neither expires nor
    // resets gets no clock here, so the expiry loop has no work for it.
    if (profile.mExpire || profile.mResetPosition)
        mStoredExpiring[ioRecord.mEntityID] = 0.0f;
    return SetStoredParent(ioRecord.mEntityID, inParentID);
}

bool QVSaveLoad::SetStoredParent(QVID inID, QVID inParentID)
{
    const auto found = mStoredEntities.find(inID);
    // True also means there was nothing to do: the identifier has no record, or the record already
    // has this parent.
    if (found == mStoredEntities.end() || found->second->mParentID == inParentID)
        return true;
    QVStoredEntity& record = *found->second;
    if (record.mParentID.IsValid())
    {
        if (QVEntity* owner = FindLive(record.mParentID))
            owner->RemoveStoredChild(record);
        else if (const auto oldOwner = mStoredEntities.find(record.mParentID); oldOwner != mStoredEntities.end())
            oldOwner->second->RemoveStoredChild(record);
    }
    // An invalid new parent asks for detaching only, which is how DeleteStoredEntity uses this
    // method.
    if (!inParentID.IsValid())
        return true;
    if (const auto newOwner = mStoredEntities.find(inParentID); newOwner != mStoredEntities.end())
    {
        newOwner->second->AddStoredChild(record);
        return true;
    }
    if (QVEntity* owner = FindLive(inParentID))
    {
        owner->AddStoredChild(record);
        return true;
    }
    // The record has already left its old owner at this point, so false means it now belongs to no
    // owner. ResetStoredEntity uses this result to delete such orphans.
    return false;
}

QVSmartReference<QVStoredEntity> QVSaveLoad::GetStoredEntity(QVID inID) const
{
    // A record marked for deletion is still found here until the next flush erases it.
    const auto found = mStoredEntities.find(inID);
    return found == mStoredEntities.end() ? nullptr : found->second;
}

void QVSaveLoad::DeleteStoredEntity(QVID inID)
{
    if (mStoredEntities.count(inID) == 0)
        return;
    // The owner loses the child at once, but the map entry waits for the flush. This lets
    // UpdateStoredExpiry delete records while it is still looping.
    SetStoredParent(inID, QVID::None());
    mStoredToDelete.Add(inID);
}

void QVSaveLoad::AddStoredOwner(QVEntity& ioOwner)
{
    if (!ioOwner.GetStoredChildren().IsEmpty())
        mStoredOwners.Add(ioOwner.GetID());
}

void QVSaveLoad::FlushStoredDeletions()
{
    // Erasing by key does nothing when the key is absent, so an identifier listed twice does no
    // harm.
    for (int32_t i = 0; i < mStoredToDelete.GetCount(); ++i)
    {
        mStoredEntities.erase(mStoredToDelete[i]);
        mStoredExpiring.erase(mStoredToDelete[i]);
    }
    // These identifiers lose only their clock; their records, if there are any, stay stored.
    for (int32_t i = 0; i < mStoredUntracked.GetCount(); ++i)
        mStoredExpiring.erase(mStoredUntracked[i]);
    mStoredToDelete.Clear();
    mStoredUntracked.Clear();
}

void QVSaveLoad::ClearStorage()
{
    // The containers refer to each other by identifier and must be emptied together: a deletion
    // left pending would erase a later record with the same identifier.
    mStoredEntities.clear();
    mStoredOwners.Clear();
    mStoredExpiring.clear();
    mStoredToDelete.Clear();
    mStoredUntracked.Clear();
}

void QVSaveLoad::UpdateStoredOwners()
{
    for (int32_t i = mStoredOwners.GetCount() - 1; i >= 0; --i)
    {
        // An owner's update can shrink the list by several entries. With five owners and i at 4,
        // an update that leaves two entries makes the loop skip 3 and 2 and go on at 1.
        if (i >= mStoredOwners.GetCount())
            continue;
        // Owners are kept as identifiers and looked up on each pass, so one that has gone gives
        // null and its entry is dropped below instead of leaving a dangling pointer.
        QVEntity* owner = FindLive(mStoredOwners[i]);
        if (owner)
            owner->UpdateStoredChildren();
        // The owner's update may have registered or unregistered entities: look again.
        if (i < mStoredOwners.GetCount() && (!(owner = FindLive(mStoredOwners[i])) || owner->GetStoredChildren().IsEmpty()))
            mStoredOwners.RemoveAt(i);
    }
    if (mpContext && mpContext->IsDebugInfoOn())
    {
        mpContext->SetDebugInfo("Count: Stored", GetStoredCount());
        mpContext->SetDebugInfo("Count: Stored Expiring", GetStoredExpiringCount());
        mpContext->SetDebugInfo("Count: Stored Owners", GetStoredOwnerCount());
    }
}

void QVSaveLoad::UpdateStoredExpiry(float inSeconds)
{
    // Deletions and resets only append to the lists the flush works through; the clocks'
    // map itself is changed by the flush alone.
    for (auto& [id, clock] : mStoredExpiring)
    {
        // The clock advances before the tests, so a limit takes effect in the frame that crosses
        // it: with mDeleteTime 10, a clock at 9.9 and a step of 0.2, the clock reads 10.1 and the
        // record is deleted now.
        clock += inSeconds;
        const auto found = mStoredEntities.find(id);
        if (found == mStoredEntities.end())
        {
            // A clock without a record is only noted, since erasing it here would invalidate the
            // loop's iterator.
            mStoredUntracked.Add(id);
            continue;
        }
        const QVSmartReference<QVStoredEntity> record = found->second;
        const QVDataPersistenceProfile profile = QVContentManager::Get().GetPersistenceProfile(record->mPersistenceData);
        if (profile.mExpire && profile.mDeleteTime <= clock)
            DeleteStoredEntity(id);
        // ResetStoredEntity sets mHasReset, which limits the reset to once for each record.
        if (profile.mResetPosition && !record->mHasReset && profile.mResetTime <= clock)
        {
            const QVSLTable* encoded = record->mEncodedData.Get();
            // A reset needs a valid creation parent in the encoded table; without one the record
            // is reported and left as it is.
            if (encoded && QVCreationInfo::DecodeParentID(*encoded).IsValid())
            {
                QVSmartReference<QVCreationInfo> info(QVCreationInfo::TakeFromPool());
                info->Decode(*encoded);
                ResetStoredEntity(id, *info, true);
                // After its reset a record that does not expire needs no clock. One that does
                // expire keeps its clock running: with a reset time of 60 and a delete time of
                // 300, it is deleted 300 seconds after storing, not after the reset.
                if (!profile.mExpire)
                    mStoredUntracked.Add(id);
            }
            else
            {
                const QVString name = encoded ? encoded->GetEnum("Name", QVEnum()).GetString() : QVString();
                QV_REPORT_ERROR(QVString("Trying to reset an entity that has no creation data - ") + name + " : " +
                                QVString(std::to_string(id.GetValue())));
            }
        }
    }
    FlushStoredDeletions();
}

void QVSaveLoad::ResetStoredEntity(QVID inID, const QVCreationInfo& inInfo, bool inDeleteWhenOrphaned)
{
    const auto found = mStoredEntities.find(inID);
    if (found == mStoredEntities.end())
        return;
    QVStoredEntity& record = *found->second;
    if (!record.mEncodedData)
        record.mEncodedData = QVSmartReference<QVSLTable>(QVSLTable::TakeFromPool());
    QVTransformTableAdapter keys(*record.mEncodedData);
    inInfo.GetTransform().WriteToTable(keys);
    inInfo.Encode(*record.mEncodedData);
    record.mHasReset = true;
    // The record keeps its position outside the encoded table as well, so both must change or it
    // would still give the place where the entity was stored.
    record.mPosition = inInfo.mPosition;
    record.mCreateAsSibling = inInfo.mCreateAsSibling;
    // The tests run in order: the record moves only when the creation parent differs, and is
    // deleted only when that move finds no owner and the caller asked for it. Otherwise an
    // orphaned record stays in the map without an owner.
    if (inInfo.mParentID != record.mParentID && !SetStoredParent(inID, inInfo.mParentID) && inDeleteWhenOrphaned)
        DeleteStoredEntity(inID);
}
