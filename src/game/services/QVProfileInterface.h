#pragma once

class QVGameplayContext;

// What the gameplay context asks of the player profiles, the persistent info and the mods.
// Gameplay (main) thread.
class QVProfileInterface
{
public:
    virtual ~QVProfileInterface() = default;

    // The player's profile made current: loaded, the current options rebuilt, the profile and
    // the persistent info saved.
    virtual void SetCurrentProfile(QVGameplayContext& ioContext) = 0;
    virtual void SavePersistentInfo(QVGameplayContext& ioContext) = 0;
    // The mods of "Mods\LoadOrder.lua" read into the context's list of mod folders.
    virtual void InitMods(QVGameplayContext& ioContext) = 0;
};
