#include "scriptapi/core/QVScriptAPIParts.h"

#include "entities/entity/QVCameraEntity.h"
#include "entities/entity/QVEntity.h"
#include "game/QVGame.h"
#include "game/QVGameplayContext.h"
#include "game/scene/QVScene.h"
#include "game/services/QVConsoleInterface.h"
#include "game/services/QVGameSubsystems.h"
#include "game/services/QVInteriorsInterface.h"
#include "interiors/generator/QVInteriorGen.h"
#include "menus/QVMenusInterface.h"
#include "game/services/QVSaveLoadInterface.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/script/QVScriptConverters.h"
#include "runtime/script/QVScriptVar.h"
#include "scriptapi/core/QVScriptInstances.h"
#include "shell/QVInput.h"

#include <luabind/luabind.hpp>

#include <stdexcept>
#include <string>

// The System namespace's scenes, entities and actors: scenes added, removed and made current,
// entities and actors found by identifier, the player's actors and camera, storage, the
// console's selection, menu tiles, interior generators and the input. Entities, actors and
// scenes reach scripts as their script tables, nil for none.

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

// The scene of the table's "SystemScene"; a table without one is added as a new scene first, so
// a table that already has its scene never gets a second one. A "SystemScene" that is a bound
// object of another class is a script error.
void SetCurrentScene(const luabind::object& inTable)
{
    QVGameplayContext* gameplay = QVGetScriptGameplay();
    if (!gameplay)
        return;
    const QVScriptVar table(inTable);
    const QVScriptVar systemScene = table.IsTable() ? table.GetTableValue("SystemScene") : QVScriptVar();
    if (systemScene.IsUserData())
    {
        QVScene* scene = QVScene::FromScript(systemScene);
        if (!scene)
            throw std::runtime_error("SetCurrentScene: the table's SystemScene is not a scene");
        gameplay->SetCurrentScene(scene);
        return;
    }
    // AddScene reports a value that is not a table.
    gameplay->AddScene(table);
    QVScene* scene = table.IsTable() ? QVScene::FromScript(table.GetTableValue("SystemScene")) : nullptr;
    if (!scene)
    {
        QVReportError("QVScript", static_cast<uint32_t>(__LINE__),
                      "Just added script scene to the game, but cannot find system scene.");
        return;
    }
    gameplay->SetCurrentScene(scene);
}

luabind::object GetCurrentScene(lua_State* inState)
{
    QVGameplayContext* gameplay = QVGetScriptGameplay();
    QVScene* scene = gameplay ? gameplay->GetCurrentScene() : nullptr;
    if (!scene || !scene->GetScript().IsTable())
        return QVScriptNil(inState);
    return scene->GetScript().CopyLuaObject();
}

// Only a number names an entity (a text of digits does not). The number becomes an identifier,
// which raises the identifier counter above it even when no entity has it; a number outside the
// identifiers (negative, beyond 32 bits) would wrap or exhaust the counter and is a script error.
luabind::object GetEntitySystemScenes(const luabind::object& inID, lua_State* inState)
{
    if (luabind::type(inID) != LUA_TNUMBER)
        return QVScriptNil(inState);
    uint32_t value = 0;
    const double number = luabind::object_cast<double>(inID);
    if (!QVScriptNumberToID(number, value))
        throw std::runtime_error("GetEntity: not an identifier (0 to 4294967294): " + std::to_string(number));
    const QVID id(value);
    QVGameplayContext* gameplay = QVGetScriptGameplay();
    return QVScriptInstanceOf(inState, gameplay ? gameplay->FindEntity(id) : nullptr);
}

// Identifiers start at 1: 0 and below name no actor and give nil.
luabind::object GetActor(int32_t inID, lua_State* inState)
{
    QVGameplayContext* gameplay = QVGetScriptGameplay();
    if (!gameplay || inID <= 0)
        return QVScriptNil(inState);
    return QVScriptInstanceOf(inState, gameplay->GetActor(QVID(static_cast<uint32_t>(inID))));
}

QVScene* CurrentScene()
{
    QVGameplayContext* gameplay = QVGetScriptGameplay();
    return gameplay ? gameplay->GetCurrentScene() : nullptr;
}

// An actor on its way out is no longer the player's.
luabind::object LiveActor(lua_State* inState, QVEntity* inActor)
{
    if (!inActor || inActor->IsMarkedForDestruction())
        return QVScriptNil(inState);
    return QVScriptInstanceOf(inState, inActor);
}

luabind::object GetPlayerControlActor(lua_State* inState)
{
    QVScene* scene = CurrentScene();
    return LiveActor(inState, scene ? scene->GetPlayerControlledActor() : nullptr);
}

// The camera actor, else the control actor.
luabind::object GetPlayerCameraActor(lua_State* inState)
{
    QVScene* scene = CurrentScene();
    return LiveActor(inState, scene ? scene->GetReferenceEntity() : nullptr);
}

// The camera entity among the children of the camera actor (else the control actor).
luabind::object GetCamera(lua_State* inState)
{
    QVScene* scene = CurrentScene();
    return QVScriptInstanceOf(inState, scene ? scene->GetViewerCamera() : nullptr);
}

// Only a table's entity that belongs to a scene; the storage refuses what it cannot keep.
void PutInStorage(const luabind::object& inTable)
{
    QVGameplayContext* gameplay = QVGetScriptGameplay();
    if (!gameplay || luabind::type(inTable) != LUA_TTABLE)
        return;
    QVEntity* entity = QVEntityOfScript(inTable);
    if (entity && entity->GetScene())
        gameplay->GetSubsystems().GetSaveLoad().StoreEntity(*entity);
}

luabind::object GetConsoleSelectedEntity(lua_State* inState)
{
    QVGameplayContext* gameplay = QVGetScriptGameplay();
    if (!gameplay)
        return QVScriptNil(inState);
    const QVID selected = gameplay->GetSubsystems().GetConsole().GetSelectedEntityID();
    return QVScriptInstanceOf(inState, selected.IsValid() ? gameplay->FindEntity(selected) : nullptr);
}

// The second argument is accepted and not passed on: the class's "New" gets an empty argument.
// The parent is the parent tile's script table (nil for none).
luabind::object CreateTile(const luabind::object& inClassTable, const luabind::object& /*inArgument*/,
                           const luabind::object& inParent, lua_State* inState)
{
    QVGameplayContext* gameplay = QVGetScriptGameplay();
    if (!gameplay)
        return QVScriptNil(inState);
    const QVScriptVar tile = gameplay->GetSubsystems().GetMenus().CreateTile(gameplay->GetCurrentScene(),
                                                                             QVScriptVar(inClassTable), QVScriptVar(inParent));
    return tile.IsTable() ? tile.CopyLuaObject() : QVScriptNil(inState);
}

// A new interior generator (the interiors keep it); nil when none can be made.
luabind::object CreateInteriorGen(lua_State* inState)
{
    QVGameplayContext* gameplay = QVGetScriptGameplay();
    QVInteriorGen* generator =
        gameplay ? dynamic_cast<QVInteriorGen*>(gameplay->GetSubsystems().GetInteriors().CreateInteriorGen()) : nullptr;
    return generator ? luabind::object(inState, generator) : QVScriptNil(inState);
}

// The game's input object (the game keeps it); nil without a game.
luabind::object GetInput(lua_State* inState)
{
    QVGameplayContext* gameplay = QVGetScriptGameplay();
    QVGame* game = gameplay ? gameplay->GetGame() : nullptr;
    if (!game)
        return QVScriptNil(inState);
    return luabind::object(inState, &game->GetInput());
}
} // namespace

luabind::scope QVBindSystemScenes()
{
    return (luabind::def("AddScene", &AddScene), luabind::def("RemoveScene", &RemoveScene),
            luabind::def("SetCurrentScene", &SetCurrentScene), luabind::def("GetCurrentScene", &GetCurrentScene),
            luabind::def("GetEntity", &GetEntitySystemScenes), luabind::def("GetActor", &GetActor),
            luabind::def("GetPlayerControlActor", &GetPlayerControlActor),
            luabind::def("GetPlayerCameraActor", &GetPlayerCameraActor), luabind::def("GetCamera", &GetCamera),
            luabind::def("PutInStorage", &PutInStorage), luabind::def("GetConsoleSelectedEntity", &GetConsoleSelectedEntity),
            luabind::def("CreateTile", &CreateTile), luabind::def("CreateInteriorGen", &CreateInteriorGen),
            luabind::def("GetInput", &GetInput));
}
