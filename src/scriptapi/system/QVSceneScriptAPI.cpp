#include "scriptapi/core/QVScriptAPIParts.h"

#include "entities/entity/QVEntity.h"
#include "game/QVGameplayContext.h"
#include "game/scene/QVScene.h"
#include "game/services/QVGameSubsystems.h"
#include "menus/QVMenusInterface.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/script/QVScriptConverters.h"
#include "runtime/script/QVScriptVar.h"
#include "scriptapi/core/QVScriptInstances.h"
#include "scriptapi/system/QVMenuSystemHandle.h"

#include <luabind/luabind.hpp>

// The gameplay context's scene class QVSystemScene. Scenes reach scripts as userdata that refer
// to them without owning them: the context's scene list keeps them alive.

namespace
{
// A new entity of the scene made from the script instance table; null (nil) when none was made.
QVEntity* SceneAddEntity(QVScene& ioScene, const luabind::object& inTable)
{
    return ioScene.AddEntity(QVScriptVar(inTable));
}

// The scene's camera actor or player-controlled actor: an entity instance of the scene, or nil
// for none. Anything else is reported and changes nothing. Until actors can take control
// themselves, the start scene's viewer is made both through these.
template <void (QVScene::*Set)(QVEntity*)>
void SceneSetPlayerActor(QVScene& ioScene, const luabind::object& inActor, const char* inName)
{
    if (luabind::type(inActor) == LUA_TNIL)
    {
        (ioScene.*Set)(nullptr);
        return;
    }
    QVEntity* actor = QVEntityOfScript(inActor);
    if (!actor || !ioScene.Contains(*actor))
    {
        QV_REPORT_ERROR(QVString(inName) + "(): not an entity of the scene");
        return;
    }
    (ioScene.*Set)(actor);
}

void SceneSetPlayerCameraActor(QVScene& ioScene, const luabind::object& inActor)
{
    SceneSetPlayerActor<&QVScene::SetPlayerCameraActor>(ioScene, inActor, "SetPlayerCameraActor");
}

void SceneSetPlayerControlledActor(QVScene& ioScene, const luabind::object& inActor)
{
    SceneSetPlayerActor<&QVScene::SetPlayerControlledActor>(ioScene, inActor, "SetPlayerControlledActor");
}

// Moves an entity that exists into this scene (out of its former scene first).
void SceneMoveEntity(QVScene& ioScene, QVEntity& ioEntity)
{
    ioScene.AddEntity(ioEntity);
}

void SceneRemoveEntity(QVScene& ioScene, QVEntity& ioEntity)
{
    ioScene.RemoveEntity(ioEntity);
}

// The entities the ray meets, nearest first, as an array of {Entity, Collides, CollideMove}.
luabind::object ScenePickEntities(const QVScene& inScene, const QVTransform& inOrigin, const QVVector& inDirection,
                                  lua_State* inState)
{
    luabind::object hits = luabind::newtable(inState);
    int32_t index = 1;
    for (const QVScenePickResult& result : inScene.PickEntities(inOrigin, inDirection))
    {
        luabind::object hit = luabind::newtable(inState);
        hit["Entity"] = QVScriptInstanceOf(inState, result.mEntity.Get());
        hit["Collides"] = result.mCollides;
        hit["CollideMove"] = result.mDistance;
        hits[index++] = hit;
    }
    return hits;
}

luabind::object SceneGetPlanets(const QVScene& inScene, lua_State* inState)
{
    return QVScriptInstancesOf(inState, inScene.GetPlanets());
}

luabind::object SceneGetPlanet(const QVScene& inScene, const QVString& inName, lua_State* inState)
{
    return QVScriptInstanceOf(inState, inScene.GetPlanet(inName));
}

luabind::object SceneGetActors(const QVScene& inScene, lua_State* inState)
{
    QVArray<QVEntity*> actors(1);
    inScene.CollectActors(actors);
    return QVScriptInstancesOf(inState, actors);
}

// The scene hooks: the scene's table gets its "SystemScene" and its menu system's handle under
// "MenuSystem", and a value read back from a table turns into the scene it refers to.
void PublishScene(const QVScriptVar& ioTable, const char* inKey, QVScene* inScene)
{
    lua_State* state = ioTable.GetState();
    if (!state || !ioTable.IsTable())
        return;
    luabind::object table = ioTable.CopyLuaObject();
    if (!inScene)
    {
        // A scene that goes: the field is cleared (nil), not left naming freed memory.
        table.push(state);
        lua_pushnil(state);
        lua_setfield(state, -2, inKey);
        lua_pushnil(state);
        lua_setfield(state, -2, "MenuSystem");
        lua_pop(state, 1);
        return;
    }
    table[inKey] = luabind::object(state, inScene);
    if (const QVMenuSystem* menus = inScene->GetMenuSystem())
        table["MenuSystem"] = luabind::object(state, QVMenuSystemHandle{menus->GetID()});
}

QVScene* ReadScene(const QVScriptVar& inValue)
{
    return luabind::object_cast_nothrow<QVScene*>(inValue.CopyLuaObject()).get_value_or(nullptr);
}
} // namespace

luabind::scope QVBindSceneClass()
{
    QVScene::SetScriptPublisher(&PublishScene);
    QVScene::SetScriptReader(&ReadScene);
    return luabind::class_<QVScene>("QVSystemScene")
                .def("Reset", &QVScene::Reset)
                .def("AddEntity", &SceneAddEntity)
                .def("RemoveEntity", &SceneRemoveEntity)
                .def("AddEntity", &SceneMoveEntity)
                .def("PickEntities", &ScenePickEntities)
                .def("SetAmbientLight", &QVScene::SetAmbientLight)
                .def("SetDirectionalLight", &QVScene::SetDirectionalLight)
                .def("SetSkyboxControl", &QVScene::SetSkyboxControl)
                .def("GetActors", &SceneGetActors)
                .def("GetPlanet", &SceneGetPlanet)
                .def("GetPlanets", &SceneGetPlanets)
                .def("SetBlurIn", &QVScene::SetBlurIn)
                .def("SetBlurOut", &QVScene::SetBlurOut)
                .def("ResetActors", &QVScene::ResetActors)
                .def("SetPlayerCameraActor", &SceneSetPlayerCameraActor)
                .def("SetPlayerControlledActor", &SceneSetPlayerControlledActor);
}
