#pragma once

#include "runtime/containers/QVSmartReference.h"
#include "runtime/core/QVID.h"

class QVEntity;
class QVStoredEntity;
class QVCreationInfo;

// The gameplay context's stored entities (the game's save and load subsystem keeps them):
// entities unloaded into storage, filed under their parent, and read back. Gameplay thread only.
class QVEntityStorage
{
public:
    virtual ~QVEntityStorage() = default;

    // Unloads every child entity of the owner that is not an actor (forced, not removed).
    virtual void StoreChildEntities(QVEntity& ioOwner) = 0;
    // The entity encoded into storage, filed under its parent; the record of an identifier
    // (null when none); a record dropped; an owner that gained its first stored child noted.
    virtual void StoreEntity(QVEntity& ioEntity) = 0;
    virtual QVSmartReference<QVStoredEntity> GetStoredEntity(QVID inID) const = 0;
    virtual void DeleteStoredEntity(QVID inID) = 0;
    virtual void AddStoredOwner(QVEntity& ioOwner) = 0;
    // The record of the identifier is set back to the creation entry (its place and keys), filed
    // under the entry's parent; deleted when inDeleteWhenOrphaned and that parent cannot hold it.
    virtual void ResetStoredEntity(QVID inID, const QVCreationInfo& inInfo, bool inDeleteWhenOrphaned) = 0;

protected:
    // StoreChildEntities' work, the same for every storage: the owner's child entities that are
    // not actors are unloaded (forced, not removed); the unload decides what is stored.
    static void UnloadChildEntitiesExceptActors(QVEntity& ioOwner);
};
