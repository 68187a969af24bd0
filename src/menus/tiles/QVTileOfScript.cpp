/*
 * Turns script values into tiles and tiles into script values by way of a handle made from the
 * tile's identifier, so scripts hold no raw pointer.
 */
#include "menus/tiles/QVTileOfScript.h"

#include "menus/tiles/QVTile.h"
#include "menus/tiles/QVTileHandle.h"
#include "runtime/script/QVScriptVar.h"

#include "runtime/script/QVScriptBoundPointer.h"

#include <luabind/luabind.hpp>

QVTile* QVTileOfScript(const QVScriptVar& inValue)
{
    // A tile instance is a table: its "SystemTile" entry goes through the same checks again.
    if (inValue.IsTable())
        return QVTileOfScript(inValue.GetTableValue("SystemTile"));
    if (!inValue.IsUserData())
        return nullptr;
    const luabind::object object = inValue.CopyLuaObject();
    const auto handle = luabind::object_cast_nothrow<QVTileHandle>(object);
    return handle ? handle->Resolve() : nullptr;
}

// Tiles reach scripts as handles (the instance's "SystemTile"), whoever hands them over.
template <>
void QVScriptBoundPointer<QVTile>::Push(lua_State* inState, QVTile* inObject)
{
    // Both branches leave one value on the Lua stack.
    if (!inObject)
    {
        lua_pushnil(inState);
        return;
    }
    luabind::object(inState, QVTileHandle{inObject->GetID()}).push(inState);
}
