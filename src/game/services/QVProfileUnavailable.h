#pragma once

#include "game/services/QVProfileInterface.h"
#include "game/services/QVUnavailableNote.h"

// Profiles, persistent info and mods until they are built: every call does nothing (no mod
// folder is added), the first logs "Profile and mods is not available yet".
class QVProfileUnavailable : public QVProfileInterface
{
public:
    void SetCurrentProfile(QVGameplayContext&) override { mNote.Note(); }
    void SavePersistentInfo(QVGameplayContext&) override { mNote.Note(); }
    void InitMods(QVGameplayContext&) override { mNote.Note(); }

private:
    QVUnavailableNote mNote{"Profile and mods"};
};
