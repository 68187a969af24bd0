#pragma once

#include "game/services/QVSaveLoadInterface.h"
#include "game/services/QVUnavailableNote.h"

// Savegames and stored entities until they are built: every call does nothing, the first logs
// "Save and load is not available yet".
class QVSaveLoadUnavailable : public QVSaveLoadInterface
{
public:
    void UpdateStoredEntities(float) override { mNote.Note(); }
    void FlushStoredDeletions() override { mNote.Note(); }
    void ClearStorage() override { mNote.Note(); }
    void UpdateSaveLoad() override { mNote.Note(); }
    void OnEntityRegistered(QVID, QVEntity&) override { mNote.Note(); }
    void OnEntityUnregistered(QVID) override { mNote.Note(); }

private:
    QVUnavailableNote mNote{"Save and load"};
};
