/*
 * Converts between entities and the script tables that stand for them, in both directions, and
 * finds the gameplay context of the calling thread.
 */
#include "scriptapi/core/QVScriptInstances.h"

#include "entities/entity/QVEntity.h"
#include "game/QVGameplayContext.h"
#include "runtime/context/QVContext.h"
#include "runtime/script/QVScriptVar.h"

#include <luabind/luabind.hpp>

QVGameplayContext* QVGetScriptGameplay()
{
    return dynamic_cast<QVGameplayContext*>(QVContext::GetCurrentContext());
}

luabind::object QVScriptNil(lua_State* inState)
{
    lua_pushnil(inState);
    // The object keeps its own reference to the value, so the pop below can restore the stack
    // height.
    luabind::object nil(luabind::from_stack(inState, -1));
    lua_pop(inState, 1);
    return nil;
}

luabind::object QVScriptInstanceOf(lua_State* inState, const QVEntity* inEntity)
{
    if (!inEntity || !inEntity->GetScript().IsTable())
        return QVScriptNil(inState);
    return inEntity->GetScript().CopyLuaObject();
}

luabind::object QVScriptInstancesOf(lua_State* inState, const QVArray<QVEntity*>& inEntities)
{
    luabind::object table = luabind::newtable(inState);
    int32_t index = 1;
    for (const QVEntity* entity : inEntities)
    {
        // The index advances only on a store, so the list has no holes: if the second of three
        // entities has no table, the third lands at 2.
        if (entity->GetScript().IsTable())
            table[index++] = entity->GetScript().CopyLuaObject();
    }
    return table;
}

QVEntity* QVEntityOfScript(const luabind::object& inValue)
{
    const luabind::object engine = luabind::type(inValue) == LUA_TTABLE ? inValue["Engine"] : inValue;
    if (luabind::type(engine) != LUA_TUSERDATA)
        return nullptr;
    // Userdata of an unrelated class fails the cast without throwing and ends as null.
    return luabind::object_cast_nothrow<QVEntity*>(engine).get_value_or(nullptr);
}
