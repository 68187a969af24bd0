#include "runtime/context/QVContext.h"

#include "runtime/context/QVDirectoryKeys.h"
#include "runtime/core/QVLog.h"
#include "runtime/io/QVFileSystem.h"
#include "runtime/script/QVScript.h"
#include "runtime/script/QVScriptVar.h"

#include <cctype>

// A context's Lua state: its creation with the core scripts and the options, the loading of
// the context's script folders, the hot reload of changed scripts and the temporary names.
// Everything here runs on the context's own thread (or on the main thread before the context
// threads start), with the context's Lua state; no lock is taken.

namespace
{
// Run, in this order, into every new script state.
constexpr const char* QV_CORE_SCRIPTS[] = {"QVCore.lua", "QVUtility.lua", "QVConstants.lua"};

QVString ToUpper(const char* inText)
{
    QVString upper(inText);
    for (char& character : upper.GetStd())
        character = static_cast<char>(std::toupper(static_cast<unsigned char>(character)));
    return upper;
}
} // namespace

QVScriptVar QVCompileFile(const QVScriptVar& inGlobals, const QVString& inPath, bool inIsData, bool inIsMod)
{
    if (!inGlobals.IsTable())
        return QVScriptVar();
    const QVScriptVar compile = inGlobals.GetFunction("QVCompileFile", QVScriptVar());
    if (!compile.IsFunction())
        return QVScriptVar();
    // Compiling and running the file is the core scripts' business; a script error is reported
    // by the call and the next file still loads.
    return QVScript::CallFunction(compile, inPath, inIsData, inIsMod);
}

void QVContext::Init()
{
    QVLog::Write();
    QVLog::Write(ToUpper(GetName()), " CONTEXT INIT");
    UpdateViewSize();
}

void QVContext::InitScriptState()
{
    if (mpScript)
        return;
    QVLog::Write(GetName(), "Context Init Script State");
    mpScript = new QVScript();
    mpScript->Open();
    RegisterScriptAPI();
    const QVString scriptsFolder = GetDirectoryName(QV_DIR_SCRIPTS);
    for (const char* coreScript : QV_CORE_SCRIPTS)
        mpScript->RunFile(scriptsFolder + coreScript);
    mpScript->GetGlobals().SetTableValue("Options", mpScript->NewTable());
}

void QVContext::LoadScripts(const QVArray<QVString>& inFiles, bool inIsData, bool inIsMod)
{
    if (!mpScript)
        return;
    const QVScriptVar globals = mpScript->GetGlobals();
    for (const QVString& path : inFiles)
    {
        // Exactly "lua": other files of the script folders (".tsl", ".LUA", editor backups) are
        // not scripts to run.
        if (!(QVGetFileExtension(path) == "lua"))
            continue;
        QVLog::Write("Loading ", inIsMod ? "Mod " : "", inIsData ? "Data " : "", "Script: ", path);
        QVCompileFile(globals, path, inIsData, inIsMod);
    }
}

QVScriptVar QVContext::GetOptions() const
{
    return mpScript ? mpScript->GetGlobal("Options") : QVScriptVar();
}

QVScriptVar QVContext::GetOption(const char* inName) const
{
    return GetOptions().GetTableValue(inName);
}

QVArray<QVContext::ScriptFolder> QVContext::GetScriptFolders() const
{
    const QVString name = GetName();
    const QVString code = GetDirectoryName(QV_DIR_SCRIPTS) + name + "\\";
    const QVString data = GetDirectoryName(QV_DIR_SCRIPTDATA_PARTIAL) + name + "\\";
    QVArray<ScriptFolder> folders(2 + 2 * mModFolders.GetCount());
    folders.Add(ScriptFolder{code, false, false});
    folders.Add(ScriptFolder{data, true, false});
    for (const QVString& mod : mModFolders)
    {
        folders.Add(ScriptFolder{mod + code, false, true});
        folders.Add(ScriptFolder{mod + data, true, true});
    }
    return folders;
}

void QVContext::ReloadScripts()
{
    if (!mpScript)
        return;
    const QVScriptVar globals = mpScript->GetGlobals();
    globals.CallMemberFunction("QVBeginCompile");
    for (const ScriptFolder& folder : GetScriptFolders())
    {
        // A missing folder lists nothing and is no error: most contexts and mods have only
        // some of their folders.
        QVArray<QVString> files;
        QVListFileNames(folder.mPath, files);
        LoadScripts(files, folder.mIsData, folder.mIsMod);
    }
    CheckScriptFolders(false);
    mCheckScriptsUpdate = GetOption("CheckScriptsUpdate").AsBool(false);
    mScriptsLoaded = true;
    globals.CallMemberFunction("QVEndCompile");
}

void QVContext::UpdateScriptRefresh()
{
    if (!mCheckScriptsUpdate)
        return;
    mScriptRefreshCountdown -= mFrameDelta;
    if (mScriptRefreshCountdown >= 0.0f)
        return;
    CheckScriptFolders(true);
    // Without an interval the next frame checks again.
    mScriptRefreshCountdown = static_cast<float>(GetOption("ScriptRefreshInterval").AsDouble(0.0));
}

void QVContext::CheckScriptFolders(bool inReload)
{
    if (!mpScript)
        return;
    // One time for every folder, so a file written while the folders are walked is found by
    // the next check.
    const int64_t since = mNewestScriptTime;
    ReloadChangedScripts(inReload, since, GetDirectoryName(QV_DIR_SCRIPTS), false, false);
    for (const ScriptFolder& folder : GetScriptFolders())
        ReloadChangedScripts(inReload, since, folder.mPath, folder.mIsData, folder.mIsMod);
}

void QVContext::ReloadChangedScripts(bool inReload, int64_t inSince, const QVString& inFolder, bool inIsData,
                                     bool inIsMod)
{
    QVArray<QVString> changed;
    const int64_t newest = QVGetFilesModifiedSince(inFolder, changed, inSince);
    if (!changed.IsEmpty() && inReload)
    {
        LoadScripts(changed, inIsData, inIsMod);
        OnScriptsReloaded();
    }
    if (newest > mNewestScriptTime)
        mNewestScriptTime = newest;
}

void QVContext::OnScriptsReloaded()
{
    if (!mpScript)
        return;
    mpScript->GetGlobals().CallMemberFunction("HandleScriptsReloaded");
    mCheckScriptsUpdate = GetOption("CheckScriptsUpdate").AsBool(false);
    mpScript->CollectGarbageStep(mGarbageCollectionStep);
}

QVString QVContext::GetTempFilename()
{
    ++mTempFileCounter;
    const QVString name = GetDirectoryName(QV_DIR_TEMP) + GetName() + "Tmp" + mTempFileCounter + ".";
    QVLog::Write("Temp file reserved:", name);
    return name;
}
