#pragma once

#include "entities/creation/QVStoredEntity.h"
#include "game/services/QVSaveLoadInterface.h"
#include "game/services/QVUnavailableNote.h"

// Savegames and stored entities until they are built: every call does nothing (nothing is
// stored, no stored entity is found), the first logs "Save and load is not available yet".
class QVSaveLoadUnavailable : public QVSaveLoadInterface
{
public:
    void UpdateStoredEntities(float) override { mNote.Note(); }
    void FlushStoredDeletions() override { mNote.Note(); }
    void ClearStorage() override { mNote.Note(); }
    void UpdateSaveLoad() override { mNote.Note(); }
    void OnEntityRegistered(QVID, QVEntity&) override { mNote.Note(); }
    void OnEntityUnregistered(QVID) override { mNote.Note(); }
    bool StoreEntity(QVEntity&) override
    {
        mNote.Note();
        return false;
    }
    QVSmartReference<QVStoredEntity> GetStoredEntity(QVID) const override
    {
        mNote.Note();
        return nullptr;
    }
    void DeleteStoredEntity(QVID) override { mNote.Note(); }
    void AddStoredOwner(QVEntity&) override { mNote.Note(); }

private:
    mutable QVUnavailableNote mNote{"Save and load"};
};
