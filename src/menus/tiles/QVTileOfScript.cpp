#include "menus/tiles/QVTileOfScript.h"

#include "menus/tiles/QVTile.h"
#include "runtime/script/QVScriptVar.h"

#include "runtime/script/QVScriptBoundPointerImpl.h"

#include <luabind/luabind.hpp>

QVTile* QVTileOfScript(const QVScriptVar& inValue)
{
    if (inValue.IsTable())
        return QVTileOfScript(inValue.GetTableValue("SystemTile"));
    if (!inValue.IsUserData())
        return nullptr;
    const luabind::object object = inValue.CopyLuaObject();
    return luabind::object_cast_nothrow<QVTile*>(object).get_value_or(nullptr);
}

// Tiles reach scripts by pointer (the instance's "SystemTile").
template struct QVScriptBoundPointer<QVTile>;
