#pragma once

class QVGameplayContext;
class QVPlayerProfile;
class QVScriptVar;
class QVString;

// What the gameplay context asks of the player profiles, the persistent info and the mods.
// Gameplay (main) thread.
class QVProfileInterface
{
public:
    virtual ~QVProfileInterface() = default;

    // The profile of the name (empty: the persistent info's "CurrentProfile", else the
    // profile's own name) loaded and made current, the current options rebuilt, the profile and
    // the persistent info saved.
    virtual void SetCurrentProfile(QVGameplayContext& ioContext, const QVString& inName) = 0;
    // The persistent info's "CurrentProfile" when it is a usable name, else the profile's name.
    virtual QVString GetCurrentProfileName(QVGameplayContext& ioContext) = 0;
    // The scripts' "QVBuildCurrentOptions", the key bindings applied once the scripts are loaded,
    // and with inSave the profile and the persistent info saved.
    virtual void BuildCurrentOptions(QVGameplayContext& ioContext, bool inSave) = 0;
    // The persistent-info table (read from its file on the first call of a run).
    virtual QVScriptVar LoadPersistentInfo(QVGameplayContext& ioContext) = 0;
    virtual void SavePersistentInfo(QVGameplayContext& ioContext) = 0;
    // The mods of "Mods\LoadOrder.lua" and the Mods folder read into the context's list of mod
    // folders; the load order written back.
    virtual void InitMods(QVGameplayContext& ioContext) = 0;
    // The current player profile.
    virtual QVPlayerProfile& GetPlayerProfile() = 0;
    // Drops every script value held (profile tables, persistent info) before the gameplay
    // context's Lua state closes.
    virtual void Reset() = 0;
};
