/*
 * Fetches a C++ object from the running game's Lua globals, yielding null when a step fails.
 */
#include "main/QVRealGameInteriors.h"

#include "interiors/map/QVInteriorMap.h"
#include "runtime/script/QVScriptConverters.h"

#include <luabind/luabind.hpp>

QVInteriorMap* FindStartInteriorMap()
{
    QVScript* script = Gameplay().GetScript();
    if (!script)
        return nullptr;
    const luabind::object game = luabind::globals(script->GetState())["gGame"];
    // Indexing a nil gGame below would raise a Lua error.
    if (luabind::type(game) != LUA_TTABLE)
        return nullptr;
    // A value of another type gives null here instead of throwing.
    return luabind::object_cast_nothrow<QVInteriorMap*>(game["StartInteriorMap"]).get_value_or(nullptr);
}
