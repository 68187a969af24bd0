/*
 * Loads the player's profile, lets the game's scripts build the options from it, and writes the
 * profile and the persistent info back. SetCurrentProfile runs that whole chain, while
 * BuildCurrentOptions can also be called alone, with or without saving. The persistent info is
 * read on first use and then kept in memory until Reset, so later readers and the save work on the
 * same table.
 */
#include "game/profile/QVGameProfiles.h"

#include "game/QVGameplayContext.h"
#include "game/profile/QVModLoadOrder.h"
#include "game/services/QVConsoleInterface.h"
#include "game/services/QVGameSubsystems.h"
#include "runtime/context/QVDirectoryKeys.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/script/QVScript.h"

QVString QVGameProfiles::GetPersistentInfoPath()
{
    return QVContext::GetDirectoryName(QV_DIR_USERDATA) + "PersistentInfo.lua";
}

void QVGameProfiles::SetCurrentProfile(QVGameplayContext& ioContext, const QVString& inName)
{
    QVScript* script = ioContext.GetScript();
    if (!script)
        return;
    // An empty name asks for the profile recorded in the persistent info, or, if none is recorded
    // there, the name mPlayerProfile already carries.
    const QVString name = inName.IsEmpty() ? GetCurrentProfileName(ioContext) : inName;
    // A name that cannot be a file name is reported by the load and leaves the default profile.
    mPlayerProfile.Load(*script, name);
    BuildCurrentOptions(ioContext, true);
}

QVString QVGameProfiles::GetCurrentProfileName(QVGameplayContext& ioContext)
{
    const QVScriptVar current = LoadPersistentInfo(ioContext).GetTableValue("CurrentProfile");
    if (current.IsString())
    {
        const QVString name = current.AsString("");
        if (!name.IsEmpty())
            return name;
    }
    return mPlayerProfile.GetName();
}

void QVGameProfiles::BuildCurrentOptions(QVGameplayContext& ioContext, bool inSave)
{
    QVScript* script = ioContext.GetScript();
    if (!script)
        return;
    // A missing function is skipped; a failing one is reported by the script layer.
    script->GetGlobals().CallMemberFunction("QVBuildCurrentOptions");
    if (ioContext.AreScriptsLoaded())
        ioContext.GetSubsystems().GetConsole().ApplyKeyBindings(ioContext);
    if (!inSave)
        return;
    // Saving comes after the script function has run, so that what it changed is written too.
    mPlayerProfile.Save(*script);
    SavePersistentInfo(ioContext);
}

QVScriptVar QVGameProfiles::LoadPersistentInfo(QVGameplayContext& ioContext)
{
    QVScript* script = ioContext.GetScript();
    // A table already in hand skips this block, so the stored window position is applied once and
    // later calls do not move the position back.
    if (!mPersistentInfo.IsTable() && script)
    {
        mPersistentInfo =
            script->GetGlobals().CallMemberFunction("QVLoadLuaDataFile", GetPersistentInfoPath(), 0);
        // With no usable file an empty table takes its place: the file is not tried again on each
        // call, and a later save has a table to fill.
        if (!mPersistentInfo.IsTable())
            mPersistentInfo = script->NewTable();
        ioContext.SetWindowPosition(mPersistentInfo.GetInt("WindowPositionX", 0),
                                    mPersistentInfo.GetInt("WindowPositionY", 0));
    }
    return mPersistentInfo;
}

void QVGameProfiles::SavePersistentInfo(QVGameplayContext& ioContext)
{
    QVScript* script = ioContext.GetScript();
    // Until the persistent info has been loaded there is nothing to write, and the file on disk is
    // left as it is.
    if (!mPersistentInfo.IsTable() || !script)
        return;
    const QVScriptVar globals = script->GetGlobals();
    if (globals.GetTableValue("QVOnBuildPersistentInfo").IsFunction())
        globals.CallMemberFunction("QVOnBuildPersistentInfo", mPersistentInfo);
    else
        QV_REPORT_ERROR("SavePersistentInfo() - Cannot find \"QVOnBuildPersistentInfo()\" script function.");
    // Set after the script function, so the current window position wins over any value the
    // scripts put under these two keys.
    mPersistentInfo.SetTableValue("WindowPositionX", ioContext.GetWindowPositionX());
    mPersistentInfo.SetTableValue("WindowPositionY", ioContext.GetWindowPositionY());
    globals.CallSaveLuaDataFile(GetPersistentInfoPath().c_str(), mPersistentInfo);
}

void QVGameProfiles::InitMods(QVGameplayContext& ioContext)
{
    QVModLoadOrder::InitMods(ioContext);
}

void QVGameProfiles::Reset()
{
    mPlayerProfile.Reset();
    // An empty value is no table, which makes the next LoadPersistentInfo read the file again.
    mPersistentInfo = QVScriptVar();
}
