#include "scriptapi/QVScriptAPIParts.h"

#include "entities/entity/QVEntity.h"
#include "game/QVGame.h"
#include "game/QVGameplayContext.h"
#include "game/scene/QVScene.h"
#include "runtime/context/QVContext.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/script/QVScriptConverters.h"
#include "runtime/script/QVScriptVar.h"

#include <luabind/luabind.hpp>

// The gameplay context's own script interface: the scene class QVSystemScene and the functions
// of the System namespace that act on the gameplay context (scenes, pause and time, loading,
// downloads, actors, savegame requests). Scenes reach scripts as userdata that refer to them
// without owning them: the context's scene list keeps them alive.

namespace
{
QVGameplayContext* GetGameplay()
{
    return dynamic_cast<QVGameplayContext*>(QVContext::GetCurrentContext());
}

// A nil value of the state (a luabind object made from luabind::nil would be taken for an
// instance of an unregistered class).
luabind::object Nil(lua_State* inState)
{
    lua_pushnil(inState);
    luabind::object nil(luabind::from_stack(inState, -1));
    lua_pop(inState, 1);
    return nil;
}

// The script table of an entity, or nil.
luabind::object ScriptOf(lua_State* inState, const QVEntity* inEntity)
{
    if (!inEntity || !inEntity->GetScript().IsTable())
        return Nil(inState);
    return inEntity->GetScript().CopyLuaObject();
}

// A new table of the entities' script tables at 1..n.
luabind::object ScriptTableOf(lua_State* inState, const QVArray<QVEntity*>& inEntities)
{
    luabind::object table = luabind::newtable(inState);
    int32_t index = 1;
    for (const QVEntity* entity : inEntities)
    {
        if (entity->GetScript().IsTable())
            table[index++] = entity->GetScript().CopyLuaObject();
    }
    return table;
}

// --- QVSystemScene ---
luabind::object SceneAddEntity(QVScene& ioScene, const luabind::object& inTable)
{
    lua_State* state = inTable.interpreter();
    return ScriptOf(state, ioScene.AddEntity(QVScriptVar(inTable)));
}

// The entity a script instance (or its "Engine") refers to; null for nil and other values.
QVEntity* EntityOfScript(const luabind::object& inValue)
{
    const luabind::object engine = luabind::type(inValue) == LUA_TTABLE ? inValue["Engine"] : inValue;
    if (luabind::type(engine) != LUA_TUSERDATA)
        return nullptr;
    return luabind::object_cast_nothrow<QVEntity*>(engine).get_value_or(nullptr);
}

// The scene's camera actor: an entity instance of the scene, or nil for none. Anything else is
// reported and changes nothing.
void SceneSetPlayerCameraActor(QVScene& ioScene, const luabind::object& inActor)
{
    if (luabind::type(inActor) == LUA_TNIL)
    {
        ioScene.SetPlayerCameraActor(nullptr);
        return;
    }
    QVEntity* actor = EntityOfScript(inActor);
    if (!actor || !ioScene.Contains(*actor))
    {
        QV_REPORT_ERROR("SetPlayerCameraActor(): not an entity of the scene");
        return;
    }
    ioScene.SetPlayerCameraActor(actor);
}

luabind::object SceneGetScript(const QVScene& inScene, lua_State* inState)
{
    const QVScriptVar script = inScene.GetScript();
    return script.IsEmpty() ? Nil(inState) : script.CopyLuaObject();
}

luabind::object SceneGetPlanets(const QVScene& inScene, lua_State* inState)
{
    return ScriptTableOf(inState, inScene.GetPlanets());
}

luabind::object SceneGetPlanet(const QVScene& inScene, const QVString& inName, lua_State* inState)
{
    return ScriptOf(inState, inScene.GetPlanet(inName));
}

luabind::object SceneGetActors(const QVScene& inScene, lua_State* inState)
{
    QVArray<QVEntity*> actors(1);
    inScene.CollectActors(actors);
    return ScriptTableOf(inState, actors);
}

// --- System ---
void AddScene(const luabind::object& inTable)
{
    if (QVGameplayContext* gameplay = GetGameplay())
        gameplay->AddScene(QVScriptVar(inTable));
}

void RemoveScene(const luabind::object& inTable)
{
    if (QVGameplayContext* gameplay = GetGameplay())
        gameplay->RemoveScene(QVScriptVar(inTable));
}

// The scene of the table's "SystemScene"; a table without one is added as a new scene first.
void SetCurrentScene(const luabind::object& inTable)
{
    QVGameplayContext* gameplay = GetGameplay();
    if (!gameplay)
        return;
    const QVScriptVar table(inTable);
    QVScene* scene = QVScene::FromScript(table.GetTableValue("SystemScene"));
    if (!scene && table.IsTable())
    {
        gameplay->AddScene(table);
        scene = QVScene::FromScript(table.GetTableValue("SystemScene"));
    }
    if (!scene)
    {
        QV_REPORT_ERROR("Just added script scene to the game, but cannot find system scene.");
        return;
    }
    gameplay->SetCurrentScene(scene);
}

luabind::object GetCurrentScene(lua_State* inState)
{
    QVGameplayContext* gameplay = GetGameplay();
    QVScene* scene = gameplay ? gameplay->GetCurrentScene() : nullptr;
    return scene ? SceneGetScript(*scene, inState) : Nil(inState);
}

luabind::object GetActor(double inID, lua_State* inState)
{
    QVGameplayContext* gameplay = GetGameplay();
    const QVID id(static_cast<uint32_t>(inID));
    return ScriptOf(inState, gameplay ? gameplay->GetActor(id) : nullptr);
}

// The viewer's camera entity belongs to the actors; until they exist there is none.
luabind::object GetCamera(lua_State* inState)
{
    return Nil(inState);
}

void SetPaused(bool inPaused)
{
    if (QVGameplayContext* gameplay = GetGameplay())
        gameplay->SetPaused(inPaused);
}

void SetTimeScale(float inScale)
{
    if (QVGameplayContext* gameplay = GetGameplay())
        gameplay->SetTimeScale(inScale);
}

void SetConsoleEnabled(bool inEnabled)
{
    if (QVGameplayContext* gameplay = GetGameplay())
        gameplay->SetConsoleAllowed(inEnabled);
}

void BeginStartGame()
{
    if (QVGame* game = QVGame::Get())
        game->SetStartGame(true);
}

bool GetLoading()
{
    const QVGameplayContext* gameplay = GetGameplay();
    return gameplay && gameplay->IsLoadingBusy();
}

float GetLoadingPercent()
{
    const QVGameplayContext* gameplay = GetGameplay();
    return gameplay ? gameplay->GetLoadingPercent() : 0.0f;
}

void SetLoading()
{
    if (QVGameplayContext* gameplay = GetGameplay())
        gameplay->SetLoading();
}

void DownloadFile(const QVString& inURL)
{
    if (QVGameplayContext* gameplay = GetGameplay())
        gameplay->DownloadFile(inURL);
}

float GetDownloadProgress()
{
    QVGameplayContext* gameplay = GetGameplay();
    return gameplay ? gameplay->GetDownloadProgress() : 0.0f;
}

void ResetToMainMenu()
{
    if (QVGameplayContext* gameplay = GetGameplay())
        gameplay->RequestClearStorage();
}

void SaveGame(const QVString& inName)
{
    if (QVGame* game = QVGame::Get())
    {
        game->SetPendingSaveName(inName);
        game->SetRecentSavegame(inName);
    }
}

void LoadGame(const QVString& inName)
{
    if (QVGame* game = QVGame::Get())
        game->SetPendingLoadName(inName);
}

QVString GetRecentSavegame()
{
    const QVGame* game = QVGame::Get();
    return game ? game->GetRecentSavegame() : QVString();
}

// The scene hooks: the scene's table gets its "SystemScene", and a value read back from a
// table turns into the scene it refers to.
void PublishScene(const QVScriptVar& ioTable, const char* inKey, QVScene* inScene)
{
    lua_State* state = ioTable.GetState();
    if (!state || !ioTable.IsTable())
        return;
    luabind::object table = ioTable.CopyLuaObject();
    table[inKey] = luabind::object(state, inScene);
}

QVScene* ReadScene(const QVScriptVar& inValue)
{
    return luabind::object_cast_nothrow<QVScene*>(inValue.CopyLuaObject()).get_value_or(nullptr);
}
} // namespace

luabind::scope QVBindGameplaySystem()
{
    QVScene::SetScriptPublisher(&PublishScene);
    QVScene::SetScriptReader(&ReadScene);
    return (luabind::class_<QVScene>("QVSystemScene")
                .def("AddEntity", &SceneAddEntity)
                .def("Reset", &QVScene::Reset)
                .def("GetScript", &SceneGetScript)
                .def("GetPlanets", &SceneGetPlanets)
                .def("GetPlanet", &SceneGetPlanet)
                .def("GetActors", &SceneGetActors)
                .def("SetPlayerCameraActor", &SceneSetPlayerCameraActor)
                .def("SetAmbientLight", &QVScene::SetAmbientLight),
            luabind::namespace_("System")[(luabind::def("AddScene", &AddScene),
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
                                           luabind::def("GetRecentSavegame", &GetRecentSavegame))]);
}
