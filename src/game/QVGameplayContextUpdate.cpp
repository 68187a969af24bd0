#include "game/QVGame.h"
#include "game/QVGameplayContext.h"
#include "game/QVGameplayMessages.h"
#include "content/manager/QVContentManager.h"
#include "entities/entity/QVEntity.h"
#include "audio/QVAudioInterface.h"
#include "game/services/QVConsoleInterface.h"
#include "game/services/QVDebugToolsInterface.h"
#include "game/services/QVGameSubsystems.h"
#include "game/services/QVSaveLoadInterface.h"
#include "game/services/QVInteriorsInterface.h"
#include "shell/QVSystem_Windows.h"
#include "game/scene/QVScene.h"
#include "runtime/context/QVMessage.h"
#include "runtime/script/QVScript.h"
#include "runtime/script/QVScriptVar.h"
#include "shell/QVInput.h"

namespace
{
// Profile sections of the update.
constexpr int32_t QV_SECTION_SCRIPT_MAIN_UPDATE = 5;
constexpr int32_t QV_SECTION_SCRIPT_POST_UPDATE = 16;
constexpr int32_t QV_SECTION_DEBUG_WINDOWS = 17;
} // namespace

template <typename... Args>
void QVGameplayContext::CallGlobal(const char* inName, const Args&... inArgs)
{
    // A missing function is skipped; a failing one is reported by the script layer.
    if (QVScript* script = GetScript())
        script->GetGlobals().CallMemberFunction(inName, inArgs...);
}

void QVGameplayContext::Update()
{
    const QVTimer& timer = GetTimer();
    const float realSeconds =
        timer.GetFrequency() > 0
            ? static_cast<float>(static_cast<double>(timer.GetRawDelta()) / static_cast<double>(timer.GetFrequency()))
            : 0.0f;
    UpdateFrame(GetFrameDelta(), realSeconds);
}

void QVGameplayContext::UpdateFrame(float inSeconds, float inRealSeconds)
{
    mRealTime += inSeconds;
    mRealFrameTime = inRealSeconds;
    ++mFrameNumber;
    float seconds = inSeconds * mTimeScale;
    SetFrameDelta(seconds);
    mLoadingBufferTime -= seconds;
    if (IsPaused())
        seconds = 0.0f;
    else if (IsDebugInfoOn())
        SetDebugInfo("Time Delta", static_cast<double>(seconds));
    mGameTime += seconds;
    if (IsDebugInfoOn())
        SetDebugInfo("Time Elapsed", mGameTime);

    // The render context hears the frame's time first: its next frame animates by it.
    if (QVContext* render = GetRenderContext())
    {
        QVMessage* message = QVMessage::Acquire(QV_MSG_SET_TIME_DELTA);
        message->AddArgument(mCurrentScene ? mCurrentScene->GetSceneID() : QVID::None());
        message->AddArgument(seconds);
        message->AddArgument(mFrameNumber);
        render->PostMessage(message);
    }
    mrSubsystems.GetAudio().Update(inRealSeconds);

    SetProfileSection(QV_SECTION_SCRIPT_MAIN_UPDATE);
    CallGlobal("MainUpdate", seconds);
    mStartGame = false;
    UpdateShouldSpawnEnemies();

    mSceneFrameTime = seconds;
    if (mCurrentScene)
    {
        // Held: the scene's script may change the current scene while it runs.
        const QVSmartReference<QVScene> scene = mCurrentScene;
        // The stored entities wait while the console is open; the scene still runs (its time
        // is zero then, as the console pauses the game).
        if (!mConsoleOpen)
            mrSubsystems.GetSaveLoad().UpdateStoredEntities(seconds);
        scene->Update(seconds, IsPaused());
        UpdatePlayerPlanetPositions();
        UpdateViewerInterior();
    }

    SetProfileSection(QV_SECTION_SCRIPT_POST_UPDATE);
    // The real time: menus and effects that run while the game is paused or slowed use it.
    CallGlobal("MainUpdateFinal", inRealSeconds);

    RefreshLightAddons();
    mrSubsystems.GetConsole().Update(*this);
    mrSubsystems.GetSaveLoad().FlushStoredDeletions();
    RemoveMarkedEntitiesAndScenes();
    if (QVScript* script = GetScript())
        mDownloads.Update(inRealSeconds, script->GetGlobals());
    if (mClearStorageRequested)
    {
        mClearStorageRequested = false;
        ClearStorage();
    }
    RunTaskQueue();
    mrSubsystems.GetSaveLoad().UpdateSaveLoad();
    UpdateWindowPosition();

    SetProfileSection(QV_SECTION_DEBUG_WINDOWS);
    if (IsDebugInfoOn())
        mrSubsystems.GetDebugTools().DrawWindows(*this);
    QVContentManager::Get().SearchForNewAssets();
    WatchEditorData();
}

void QVGameplayContext::UpdateShouldSpawnEnemies()
{
    QVScript* script = GetScript();
    if (!script)
    {
        mShouldSpawnEnemies = true;
        return;
    }
    const QVScriptVar answer = script->GetGlobal("gGame").CallMethod("GetShouldSpawnEnemies");
    mShouldSpawnEnemies = answer.IsBool() ? answer.AsBool(true) : true;
}

void QVGameplayContext::UpdateWindowPosition()
{
    int32_t x = 0;
    int32_t y = 0;
    if (QVGetGameWindowPosition(x, y))
    {
        mWindowPositionX = x;
        mWindowPositionY = y;
    }
}

void QVGameplayContext::RefreshLightAddons()
{
    if (!mRefreshLightAddons)
        return;
    mRefreshLightAddons = false;
    // Collected first: an addon's update may register or drop entities.
    QVArray<QVID> ids(1);
    for (const auto& [id, entity] : mEntities)
        ids.Add(id);
    for (QVID id : ids)
    {
        if (QVEntity* entity = FindEntity(id))
            entity->UpdateLightAddon();
    }
}

void QVGameplayContext::OnScriptsReloaded()
{
    if (QVContext* render = GetRenderContext())
        render->PostMessage(QVMessage::Acquire(QV_MSG_INVALIDATE_PLANET_TASKS));
    QVContext::OnScriptsReloaded();
    if (mpGame)
        mpGame->GetInput().LoadOptions();
    mrSubsystems.GetAudio().ApplyOptions();
    // Held: an entity's update may change the current scene.
    if (const QVSmartReference<QVScene> scene = mCurrentScene)
        scene->OnScriptsReloaded();
    mrSubsystems.GetConsole().ApplyKeyBindings(*this);
}
