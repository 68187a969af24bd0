#pragma once

#include "runtime/core/QVID.h"

class QVEntity;

// What the gameplay context asks of the savegames and the stored entities (entities put away
// while far from the player, brought back when the player comes near). Gameplay (main) thread.
class QVSaveLoadInterface
{
public:
    virtual ~QVSaveLoadInterface() = default;

    // Stored entities: the expiry clocks advanced by the frame time, then the stored owners'
    // children made.
    virtual void UpdateStoredEntities(float inSeconds) = 0;
    virtual void FlushStoredDeletions() = 0;
    // The stored entities emptied (the context empties its seed-id maps itself).
    virtual void ClearStorage() = 0;
    // The pending save and load, then the save task's poll.
    virtual void UpdateSaveLoad() = 0;
    // An entity was registered under the identifier / its identifier was unregistered: owners
    // of stored children and entities back from storage are noted.
    virtual void OnEntityRegistered(QVID inID, QVEntity& ioEntity) = 0;
    virtual void OnEntityUnregistered(QVID inID) = 0;
};
