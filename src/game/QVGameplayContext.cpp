#include "game/QVGameplayContext.h"

#include "content/manager/QVContentManager.h"
#include "game/QVGame.h"
#include "game/QVGameplayAudioWorld.h"
#include "game/QVGameplayEntityHost.h"
#include "audio/QVAudioInterface.h"
#include "game/services/QVConsoleInterface.h"
#include "game/services/QVGameSubsystems.h"
#include "game/services/QVParticleRecords.h"
#include "game/services/QVProfileInterface.h"
#include "game/services/QVSaveLoadInterface.h"
#include "game/scene/QVScene.h"
#include "entities/physics/world/QVPhysicsSystem.h"
#include "runtime/context/QVDirectoryKeys.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/core/QVID.h"
#include "runtime/core/QVLog.h"
#include "runtime/script/QVScript.h"
#include "runtime/script/QVScriptVar.h"
#include "runtime/io/QVFileSystem.h"
#include "shell/QVInput.h"

namespace
{
// inFolder (which may end in a separator) joined with inName by one separator.
QVString JoinPath(const QVString& inFolder, const char* inName)
{
    const std::string& folder = inFolder.GetStd();
    if (!folder.empty() && folder.back() == '\\')
        return inFolder + inName;
    return inFolder + "\\" + inName;
}
} // namespace

QVGameplayContext::QVGameplayContext(QVGameSubsystems& ioSubsystems, QVGame* inGame)
    : QVContext(QV_KIND_GAMEPLAY)
    , mrSubsystems(ioSubsystems)
    , mpGame(inGame)
    , mpEntityHost(std::make_unique<QVGameplayEntityHost>(*this))
    , mpAudioWorld(std::make_unique<QVGameplayAudioWorld>(*this))
    , mScenes(1)
    , mTasks(1)
{
    mEntities.max_load_factor(1.0f);
    mSeedIDMapsByParentID.max_load_factor(1.0f);
    mrSubsystems.GetSaveLoad().AttachContext(this);
    mrSubsystems.GetAudio().AttachWorld(mpAudioWorld.get());
    // Changed models found by the asset search rebuild this context's entities.
    QVContentManager::Get().SetAssetReloadHandler(this);
}

QVGameplayContext::~QVGameplayContext()
{
    StopThread();
    // The scenes go while the scripts still run (their "OnDestroy" calls) and the entities
    // still find their registry; the other contexts may be gone, so nothing is posted: the
    // links to them go first.
    mBeingDestroyed = true;
    SetContexts(nullptr, nullptr, nullptr);
    ReleaseScenes();
    // The sounds go with the entities they follow; the audio reads nothing of this context
    // from here on.
    mrSubsystems.GetAudio().StopAllSounds();
    mrSubsystems.GetAudio().AttachWorld(nullptr);
    if (QVContentManager::Get().GetAssetReloadHandler() == this)
        QVContentManager::Get().SetAssetReloadHandler(nullptr);
    // The profile's and the persistent info's tables live in the Lua state: they go first.
    mrSubsystems.GetProfile().Reset();
    CloseScript();
    mrSubsystems.GetSaveLoad().AttachContext(nullptr);
    if (mpPhysicsSystem)
        mpPhysicsSystem->Shutdown();
}

void QVGameplayContext::ReleaseScenes()
{
    mCurrentScene = nullptr;
    while (!mScenes.IsEmpty())
        mScenes.Pop();
}

void QVGameplayContext::InitScriptState()
{
    QVMakeDirectory(GetDirectoryName(QV_DIR_USERDATA));
    QVMakeDirectory(GetDirectoryName(QV_DIR_TEMP));
    // Temporary files never outlive a run.
    QVCleanDirectory(GetDirectoryName(QV_DIR_TEMP));
    if (GetScript())
        return;
    QVContext::InitScriptState();
    // The options file fills "Options" before anything reads them; a failure is reported by
    // the script layer and start-up goes on with the readers' defaults.
    GetScript()->RunFile(GetDirectoryName(QV_DIR_SCRIPTDATA_PARTIAL) + GetName() + "\\QVOptions.lua");
    mrSubsystems.GetProfile().SetCurrentProfile(*this, QVString());
}

void QVGameplayContext::InitMods()
{
    mrSubsystems.GetProfile().InitMods(*this);
    // The data files the mods replace are known before the localization and the textures load.
    QVContentManager::Get().SetModPaths(GetModFolders());
}

void QVGameplayContext::Init()
{
    QVContext::Init();
    // The base only: the folders were prepared and the options loaded when the owner made the
    // script state, and the temporary files made since must stay.
    QVContext::InitScriptState();
    mpPhysicsSystem = std::make_unique<QVPhysicsSystem>();
    mpPhysicsSystem->Init();
    ReloadScripts();
    LoadUserScript();

    if (mpGame)
        mpGame->GetInput().LoadOptions();
    mrSubsystems.GetAudio().ApplyOptions();
    mrSubsystems.GetConsole().ApplyKeyBindings(*this);

    QVLog::Write("Load Editor Data");
    LoadEditorData();
    QVLog::Write("Load Textures");
    QVContentManager::Get().ScanTextures();
    QVLog::Write("Verify Shader Cache");
    QVLog::Write("Start Game");
    // A missing function is skipped; a failing one is reported by the script layer.
    if (QVScript* script = GetScript())
        script->GetGlobals().CallMemberFunction("QVOnStartGame");
    mrSubsystems.GetProfile().SavePersistentInfo(*this);
    mGameStarted = true;
}

void QVGameplayContext::LoadUserScript()
{
    // The player's own script, run after the game's scripts so it can change them. It is code
    // from a folder the player writes, run as the player asked; nothing else there is run.
    const QVString path = JoinPath(GetDirectoryName(QV_DIR_USERDATA), "UserScript.lua");
    if (!QVFileExists(path))
        return;
    QVArray<QVString> files;
    files.Add(path);
    LoadScripts(files, false, false);
}

void QVGameplayContext::LoadEditorData()
{
    QVScript* script = GetScript();
    if (!script)
        return;
    const QVString path = JoinPath(GetDirectoryName(QV_DIR_SCRIPTDATA_PARTIAL), "QVEditorData.lua");
    const QVScriptVar data = script->GetGlobals().CallMemberFunction("QVLoadLuaDataFile", path, 1);
    // No file (or one that does not return a table) leaves the records as they are.
    if (!data.IsTable())
        return;
    QVContentManager::Get().LoadDataScripts(data, *script);
    // The particle systems the file held replace those of the data scripts on the render side.
    QVParticleRecords::RebuildLoaded(*this, QVContentManager::Get(), data);
}

void QVGameplayContext::DownloadFile(const QVString& inURL)
{
    mDownloads.Add(inURL, GetTempFilename() + "tmp");
}

float QVGameplayContext::GetLoadingPercent() const
{
    const int32_t total = mGenerationTotal + mRenderTotal;
    const int32_t pending = mGenerationPending + mRenderPending;
    return total != 0 ? static_cast<float>(total - pending) / static_cast<float>(total) : 0.0f;
}

void QVGameplayContext::UpdateDebugInfo()
{
    if (!IsDebugInfoOn())
        return;
    SetDebugInfo("Loading", QVString(mGenerationPending + mRenderPending) + " / " +
                                QVString(mGenerationTotal + mRenderTotal));
    SetDebugInfo("Script mem (Gameplay)", GetScript() ? GetScript()->GetMemoryKilobytes() : 0);
    SetDebugInfo("Count: ID", static_cast<int32_t>(QVID::GetNextValue()));
    // The physics kit's memory figures, read once; -1 before the kit starts.
    QVKitMemoryStatistics memory{-1, -1, -1, -1, -1};
    if (mpPhysicsSystem && mpPhysicsSystem->IsStarted())
    {
        memory = QVKitMemoryStatistics{};
        QVPhysicsSystem::GetMemoryStatistics(memory);
    }
    SetDebugInfo("Havok Memory (Allocated)", static_cast<int32_t>(memory.mAllocated));
    SetDebugInfo("Havok Memory (In Use)", static_cast<int32_t>(memory.mInUse));
    SetDebugInfo("Havok Memory (In Use Peak)", static_cast<int32_t>(memory.mPeakInUse));
    SetDebugInfo("Havok Memory (Available)", static_cast<int32_t>(memory.mAvailable));
    SetDebugInfo("Havok Memory (Available Total)", static_cast<int32_t>(memory.mTotalAvailable));
    SetDebugInfo("Count: Seeds", GetSeedCount());
}
