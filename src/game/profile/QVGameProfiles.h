#pragma once

#include "game/QVPlayerProfile.h"
#include "game/services/QVProfileInterface.h"
#include "runtime/script/QVScriptVar.h"

// The player's profile, the persistent info and the mods of the running game: the profile
// service the game object installs. The profile and the persistent info are script values of
// the gameplay context's Lua state; Reset drops them before that state closes. Gameplay (main)
// thread.
//
// The persistent info is "UserData\PersistentInfo.lua", read once per run; its
// "CurrentProfile" names the profile loaded at start and the engine adds the window position to
// it; the game's scripts add their own entries through "QVOnBuildPersistentInfo".
class QVGameProfiles : public QVProfileInterface
{
public:
    void SetCurrentProfile(QVGameplayContext& ioContext, const QVString& inName) override;
    QVString GetCurrentProfileName(QVGameplayContext& ioContext) override;
    void BuildCurrentOptions(QVGameplayContext& ioContext, bool inSave) override;
    QVScriptVar LoadPersistentInfo(QVGameplayContext& ioContext) override;
    void SavePersistentInfo(QVGameplayContext& ioContext) override;
    void InitMods(QVGameplayContext& ioContext) override;
    QVPlayerProfile& GetPlayerProfile() override { return mPlayerProfile; }
    void Reset() override;

    // "UserData\PersistentInfo.lua".
    static QVString GetPersistentInfoPath();

private:
    QVPlayerProfile mPlayerProfile;
    QVScriptVar mPersistentInfo;
};
