/*
 * Gives Lua scripts a table of free functions that steer scenes, pausing, loading and savegames.
 * Most of them act on the gameplay context from QVGetScriptGameplay(), while starting, saving and
 * loading a game go to the object from QVGame::Get(). Both are fetched anew on each call and may
 * be null; setters then do nothing, and getters answer a neutral value such as nil, false or 0.
 * Where a function has a lua_State* parameter, luabind fills it in, so scripts do not pass it.
 */
#include "scriptapi/QVScriptAPIParts.h"

#include "entities/entity/QVEntity.h"
#include "game/QVGame.h"
#include "game/QVGameplayContext.h"
#include "game/scene/QVScene.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/script/QVScriptConverters.h"
#include "runtime/script/QVScriptVar.h"
#include "scriptapi/QVScriptInstances.h"

#include <luabind/luabind.hpp>

// The System namespace of the gameplay context: the functions that act on the gameplay context
// (scenes, pause and time, loading, downloads, actors, savegame requests).

namespace
{
void AddScene(const luabind::object& inTable)
{
    if (QVGameplayContext* gameplay = QVGetScriptGameplay())
        gameplay->AddScene(QVScriptVar(inTable));
}

void RemoveScene(const luabind::object& inTable)
{
    if (QVGameplayContext* gameplay = QVGetScriptGameplay())
        gameplay->RemoveScene(QVScriptVar(inTable));
}

// The scene of the table's "SystemScene"; a table without one is added as a new scene first.
void SetCurrentScene(const luabind::object& inTable)
{
    QVGameplayContext* gameplay = QVGetScriptGameplay();
    if (!gameplay)
        return;
    const QVScriptVar table(inTable);
    // Null when the table does not refer to a scene yet, which leads to the add below.
    QVScene* scene = QVScene::FromScript(table.GetTableValue("SystemScene"));
    if (!scene && table.IsTable())
    {
        gameplay->AddScene(table);
        // Read again because adding the scene is what puts "SystemScene" into the table, through
        // the publisher that QVBindSceneClass installs; without this the pointer would stay null.
        scene = QVScene::FromScript(table.GetTableValue("SystemScene"));
    }
    // Also reached by an argument that is not a table, since the add is skipped for it. The
    // current scene stays as it was.
    if (!scene)
    {
        QV_REPORT_ERROR("Just added script scene to the game, but cannot find system scene.");
        return;
    }
    gameplay->SetCurrentScene(scene);
}

luabind::object GetCurrentScene(lua_State* inState)
{
    QVGameplayContext* gameplay = QVGetScriptGameplay();
    QVScene* scene = gameplay ? gameplay->GetCurrentScene() : nullptr;
    // No context, no current scene and a scene without a script all give the script the same
    // answer, nil.
    if (!scene || scene->GetScript().IsEmpty())
        return QVScriptNil(inState);
    return scene->GetScript().CopyLuaObject();
}

// Lua numbers arrive as doubles, so the ID is cast back to 32 bits: 42.0 becomes 42. Pass the
// numbers that an entity's GetID returns.
luabind::object GetActor(double inID, lua_State* inState)
{
    QVGameplayContext* gameplay = QVGetScriptGameplay();
    const QVID id(static_cast<uint32_t>(inID));
    return QVScriptInstanceOf(inState, gameplay ? gameplay->GetActor(id) : nullptr);
}

// The viewer's camera entity belongs to the actors; until they exist there is none.
luabind::object GetCamera(lua_State* inState)
{
    return QVScriptNil(inState);
}

void SetPaused(bool inPaused)
{
    if (QVGameplayContext* gameplay = QVGetScriptGameplay())
        gameplay->SetPaused(inPaused);
}

void SetTimeScale(float inScale)
{
    if (QVGameplayContext* gameplay = QVGetScriptGameplay())
        gameplay->SetTimeScale(inScale);
}

void SetConsoleEnabled(bool inEnabled)
{
    if (QVGameplayContext* gameplay = QVGetScriptGameplay())
        gameplay->SetConsoleAllowed(inEnabled);
}

// Only raises a flag on the game; nothing is started within this call.
void BeginStartGame()
{
    if (QVGame* game = QVGame::Get())
        game->SetStartGame(true);
}

bool GetLoading()
{
    const QVGameplayContext* gameplay = QVGetScriptGameplay();
    // The null test comes first, so without a context the answer is false and IsLoadingBusy is not
    // called.
    return gameplay && gameplay->IsLoadingBusy();
}

float GetLoadingPercent()
{
    const QVGameplayContext* gameplay = QVGetScriptGameplay();
    return gameplay ? gameplay->GetLoadingPercent() : 0.0f;
}

void SetLoading()
{
    if (QVGameplayContext* gameplay = QVGetScriptGameplay())
        gameplay->SetLoading();
}

void DownloadFile(const QVString& inURL)
{
    if (QVGameplayContext* gameplay = QVGetScriptGameplay())
        gameplay->DownloadFile(inURL);
}

float GetDownloadProgress()
{
    QVGameplayContext* gameplay = QVGetScriptGameplay();
    return gameplay ? gameplay->GetDownloadProgress() : 0.0f;
}

// All that happens here is a request to the gameplay context to clear its storage.
void ResetToMainMenu()
{
    if (QVGameplayContext* gameplay = QVGetScriptGameplay())
        gameplay->RequestClearStorage();
}

void SaveGame(const QVString& inName)
{
    if (QVGame* game = QVGame::Get())
    {
        // The save is only requested by name here. The same name becomes the recent savegame at
        // once, so GetRecentSavegame can answer it before the save is carried out.
        game->SetPendingSaveName(inName);
        game->SetRecentSavegame(inName);
    }
}

void LoadGame(const QVString& inName)
{
    // Records the request only, and unlike SaveGame leaves the recent savegame's name alone.
    if (QVGame* game = QVGame::Get())
        game->SetPendingLoadName(inName);
}

QVString GetRecentSavegame()
{
    const QVGame* game = QVGame::Get();
    return game ? game->GetRecentSavegame() : QVString();
}

} // namespace

luabind::scope QVBindGameplaySystem()
{
    // The inner parentheses make the list one expression, joined by luabind's comma operator; a
    // new function needs its own def in this chain to be visible to scripts.
    return luabind::namespace_("System")[(luabind::def("AddScene", &AddScene),
                                           luabind::def("RemoveScene", &RemoveScene),
                                           luabind::def("SetCurrentScene", &SetCurrentScene),
                                           luabind::def("GetCurrentScene", &GetCurrentScene),
                                           luabind::def("GetActor", &GetActor),
                                           luabind::def("GetCamera", &GetCamera),
                                           luabind::def("SetPaused", &SetPaused),
                                           luabind::def("SetTimeScale", &SetTimeScale),
                                           luabind::def("SetConsoleEnabled", &SetConsoleEnabled),
                                           luabind::def("BeginStartGame", &BeginStartGame),
                                           luabind::def("GetLoading", &GetLoading),
                                           luabind::def("GetLoadingPercent", &GetLoadingPercent),
                                           luabind::def("SetLoading", &SetLoading),
                                           luabind::def("DownloadFile", &DownloadFile),
                                           luabind::def("GetDownloadProgress", &GetDownloadProgress),
                                           luabind::def("ResetToMainMenu", &ResetToMainMenu),
                                           luabind::def("SaveGame", &SaveGame),
                                           luabind::def("LoadGame", &LoadGame),
                                           luabind::def("GetRecentSavegame", &GetRecentSavegame))];
}
