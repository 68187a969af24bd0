#pragma once

#include "runtime/containers/QVSmartReference.h"
#include "runtime/core/QVID.h"
#include "runtime/text/QVString.h"

class QVEntity;
class QVGameplayContext;
class QVCreationInfo;
class QVStoredEntity;

// What the gameplay context asks of the savegames and the stored entities (entities put away
// while far from the player, brought back when the player comes near). Gameplay (main) thread.
class QVSaveLoadInterface
{
public:
    virtual ~QVSaveLoadInterface() = default;

    // The gameplay context whose game is saved and loaded and whose entities are stored: set by
    // the context's construction, cleared (null) by its destruction.
    virtual void AttachContext(QVGameplayContext* inContext) = 0;

    // Stored entities: the expiry clocks advanced by the frame time, then the stored owners'
    // children made.
    virtual void UpdateStoredEntities(float inSeconds) = 0;
    virtual void FlushStoredDeletions() = 0;
    // The stored entities emptied (the context empties its seed-id maps itself).
    virtual void ClearStorage() = 0;
    // The pending save and load, then the save task's poll.
    virtual void UpdateSaveLoad() = 0;
    // The scripts' save and load of a save name: each runs at the next UpdateSaveLoad, and the
    // name becomes the most recent savegame.
    virtual void RequestSave(const QVString& inName) = 0;
    virtual void RequestLoad(const QVString& inName) = 0;
    // The name of the last save or load asked for (empty before any).
    virtual const QVString& GetRecentSavegame() const = 0;
    // Shut-down, before the contexts stop: the save asked for and not yet begun is made, every
    // queued and running write is finished and each that failed or did not end in time is
    // reported, so that a save asked for just before quitting is never dropped without a word.
    virtual void FinishSaves() = 0;
    // An entity was registered under the identifier / its identifier was unregistered: owners
    // of stored children and entities back from storage are noted.
    virtual void OnEntityRegistered(QVID inID, QVEntity& ioEntity) = 0;
    virtual void OnEntityUnregistered(QVID inID) = 0;

    // --- what entities ask of the storage (their stored children) ---
    // Encodes the entity into a record filed under its parent; false when it is refused.
    virtual bool StoreEntity(QVEntity& ioEntity) = 0;
    // The record kept under the identifier, or null.
    virtual QVSmartReference<QVStoredEntity> GetStoredEntity(QVID inID) const = 0;
    // Detaches the record and drops it at the next flush.
    virtual void DeleteStoredEntity(QVID inID) = 0;
    // The record set back to the creation entry and filed under its parent (deleted when
    // inDeleteWhenOrphaned and that parent cannot hold it).
    virtual void ResetStoredEntity(QVID inID, const QVCreationInfo& inInfo, bool inDeleteWhenOrphaned) = 0;
    // The entity gained its first stored child: its children are brought back from storage as
    // the player comes near.
    virtual void AddStoredOwner(QVEntity& ioOwner) = 0;
};
