#include "scriptapi/QVScriptAPIParts.h"

#include "entities/entity/QVEntity.h"
#include "game/scene/QVScene.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/script/QVScriptConverters.h"
#include "runtime/script/QVScriptVar.h"
#include "scriptapi/QVScriptInstances.h"

#include <luabind/luabind.hpp>

// The gameplay context's scene class QVSystemScene. Scenes reach scripts as userdata that refer
// to them without owning them: the context's scene list keeps them alive.

namespace
{
luabind::object SceneAddEntity(QVScene& ioScene, const luabind::object& inTable)
{
    lua_State* state = inTable.interpreter();
    return QVScriptInstanceOf(state, ioScene.AddEntity(QVScriptVar(inTable)));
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
    QVEntity* actor = QVEntityOfScript(inActor);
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
    return script.IsEmpty() ? QVScriptNil(inState) : script.CopyLuaObject();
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

luabind::scope QVBindSceneClass()
{
    QVScene::SetScriptPublisher(&PublishScene);
    QVScene::SetScriptReader(&ReadScene);
    return luabind::class_<QVScene>("QVSystemScene")
                .def("AddEntity", &SceneAddEntity)
                .def("Reset", &QVScene::Reset)
                .def("GetScript", &SceneGetScript)
                .def("GetPlanets", &SceneGetPlanets)
                .def("GetPlanet", &SceneGetPlanet)
                .def("GetActors", &SceneGetActors)
                .def("SetPlayerCameraActor", &SceneSetPlayerCameraActor)
                .def("SetAmbientLight", &QVScene::SetAmbientLight);
}
