#include "scriptapi/core/QVScriptAPIParts.h"

#include "game/QVGameplayContext.h"
#include "game/QVSaveLoad.h"
#include "game/scene/QVScene.h"
#include "game/services/QVGameSubsystems.h"
#include "game/services/QVProfileInterface.h"
#include "entities/physics/world/QVPhysicsSystem.h"
#include "platform/window/QVOSWindow.h"
#include "runtime/context/QVDirectoryKeys.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/io/QVFileSystem.h"
#include "scriptapi/core/QVScriptInstances.h"
#include "shell/QVSystem_Windows.h"

#include <luabind/luabind.hpp>

// The System namespace's game flow, savegames and time: starting, saving, loading and quitting
// the game, pause and time scale, the frame's times, the loading phase and the game's version.

namespace
{
constexpr int32_t QV_GAME_MAJOR_VERSION = 6;
constexpr int32_t QV_GAME_MINOR_VERSION = 5;

void BeginStartGame()
{
    if (QVGameplayContext* gameplay = QVGetScriptGameplay())
        gameplay->SetStartGame(true);
}

// The save runs at the game's next frame.
void SaveGame(const char* inName)
{
    if (QVGameplayContext* gameplay = QVGetScriptGameplay())
        gameplay->GetSubsystems().GetSaveLoad().RequestSave(inName ? inName : "");
}

// The load runs at the game's next frame.
void LoadGame(const char* inName)
{
    if (QVGameplayContext* gameplay = QVGetScriptGameplay())
        gameplay->GetSubsystems().GetSaveLoad().RequestLoad(inName ? inName : "");
}

// Only from the gameplay context's scripts: the load resets that context.
void LoadRecentGame()
{
    if (QVGameplayContext* gameplay = QVGetScriptGameplay())
    {
        QVSaveLoadInterface& saveLoad = gameplay->GetSubsystems().GetSaveLoad();
        saveLoad.RequestLoad(saveLoad.GetRecentSavegame());
    }
}

QVString GetRecentSavegame()
{
    const QVGameplayContext* gameplay = QVGetScriptGameplay();
    return gameplay ? gameplay->GetSubsystems().GetSaveLoad().GetRecentSavegame() : QVString();
}

// Savegames live in the user-data folder, and a script deletes nothing else: the name is a file
// name of that folder, bare or after the folder's own name (as the folder's listing gives it).
// A name that reaches into another folder or out of it is reported and nothing is deleted.
void DeleteSavegame(const char* inName)
{
    QVString path;
    if (!QVSaveLoad::ResolveSavegameName(QVString(inName ? inName : ""), path))
    {
        QV_REPORT_ERROR(QVString("Delete savegame refused, not a savegame file name: ") + (inName ? inName : ""));
        return;
    }
    QVDeleteFile(path);
}

// The persistent information is saved, then the window is asked to close: the frame loop ends
// in order at its next pump. Without a window the loop is asked to end directly.
void QuitGame()
{
    if (QVGameplayContext* gameplay = QVGetScriptGameplay())
        gameplay->GetSubsystems().GetProfile().SavePersistentInfo(*gameplay);
    if (!QVOSWindow::Exists())
    {
        QVSetQuitFlag();
        return;
    }
    QVOSMessage close;
    close.message = QV_WM_CLOSE;
    QVOSWindow::PostMessage(close);
}

// The current scene's reset flag goes up, and the gameplay context forgets its stored entities
// and seed identifiers at the end of its next update.
void QVResetToMainMenu()
{
    QVGameplayContext* gameplay = QVGetScriptGameplay();
    if (!gameplay)
        return;
    if (QVScene* scene = gameplay->GetCurrentScene())
        scene->RaiseResetFlag();
    gameplay->RequestClearStorage();
}

void SetPaused(bool inPaused)
{
    if (QVGameplayContext* gameplay = QVGetScriptGameplay())
        gameplay->SetPaused(inPaused);
}

// Paused by the scripts or by the open console.
bool GetPaused()
{
    const QVGameplayContext* gameplay = QVGetScriptGameplay();
    return gameplay && gameplay->IsPaused();
}

void SetTimeScale(float inScale)
{
    if (QVGameplayContext* gameplay = QVGetScriptGameplay())
        gameplay->SetTimeScale(inScale);
}

// The frame's scaled time; 0 while paused.
float GetTimeDelta()
{
    const QVGameplayContext* gameplay = QVGetScriptGameplay();
    return gameplay && !gameplay->IsPaused() ? gameplay->GetFrameDelta() : 0.0f;
}

float GetTrueTimeDelta()
{
    const QVGameplayContext* gameplay = QVGetScriptGameplay();
    return gameplay ? gameplay->GetRealFrameTime() : 0.0f;
}

// The time the scene's physics stepped this frame (0 while paused).
float GetPhysicsTimeDelta()
{
    const QVGameplayContext* gameplay = QVGetScriptGameplay();
    const QVPhysicsSystem* physics = gameplay ? gameplay->GetPhysicsSystem() : nullptr;
    return physics ? physics->mFrameStepTime : 0.0f;
}

void SetLoading()
{
    if (QVGameplayContext* gameplay = QVGetScriptGameplay())
        gameplay->SetLoading();
}

bool GetLoading()
{
    const QVGameplayContext* gameplay = QVGetScriptGameplay();
    return gameplay && gameplay->IsLoadingBusy();
}

float GetLoadingPercent()
{
    const QVGameplayContext* gameplay = QVGetScriptGameplay();
    return gameplay ? gameplay->GetLoadingPercent() : 0.0f;
}

int32_t GetGameMajorVersion()
{
    return QV_GAME_MAJOR_VERSION;
}

int32_t GetGameMinorVersion()
{
    return QV_GAME_MINOR_VERSION;
}
} // namespace

luabind::scope QVBindSystemFlow()
{
    return (luabind::def("BeginStartGame", &BeginStartGame), luabind::def("SaveGame", &SaveGame),
            luabind::def("LoadGame", &LoadGame), luabind::def("LoadRecentGame", &LoadRecentGame),
            luabind::def("GetRecentSavegame", &GetRecentSavegame), luabind::def("DeleteSavegame", &DeleteSavegame),
            luabind::def("QuitGame", &QuitGame), luabind::def("ResetToMainMenu", &QVResetToMainMenu),
            luabind::def("SetPaused", &SetPaused), luabind::def("GetPaused", &GetPaused),
            luabind::def("SetTimeScale", &SetTimeScale), luabind::def("GetTimeDelta", &GetTimeDelta),
            luabind::def("GetTrueTimeDelta", &GetTrueTimeDelta), luabind::def("GetPhysicsTimeDelta", &GetPhysicsTimeDelta),
            luabind::def("SetLoading", &SetLoading), luabind::def("GetLoading", &GetLoading),
            luabind::def("GetLoadingPercent", &GetLoadingPercent),
            luabind::def("GetGameMajorVersion", &GetGameMajorVersion),
            luabind::def("GetGameMinorVersion", &GetGameMinorVersion));
}
