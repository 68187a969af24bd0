#include "scriptapi/core/QVScriptAPIParts.h"

#include "menus/QVMenusInterface.h"
#include "runtime/script/QVScriptConverters.h"
#include "runtime/script/QVScriptVar.h"
#include "scriptapi/core/QVScriptInstances.h"

#include <luabind/luabind.hpp>

// The script class QVSystemMenuSystem: what scripts ask of a scene's menu system through the
// scene script's "MenuSystem". Until the menus are built, scenes make no menu system of their
// own and that field holds the game's menus subsystem (its named no-op, which says once that
// menus are not available). Held by plain pointer: the game owns it.

namespace
{
// A tile answer for the script; nil for none.
luabind::object ToScript(lua_State* inState, const QVScriptVar& inTile)
{
    return inTile.IsEmpty() ? QVScriptNil(inState) : inTile.CopyLuaObject();
}

luabind::object Open(QVMenusInterface& ioMenus, const luabind::object& inClass, lua_State* inState)
{
    return ToScript(inState, ioMenus.OpenMenu(QVScriptVar(inClass), QVScriptVar()));
}

luabind::object OpenWithArguments(QVMenusInterface& ioMenus, const luabind::object& inClass,
                                  const luabind::object& inArguments, lua_State* inState)
{
    return ToScript(inState, ioMenus.OpenMenu(QVScriptVar(inClass), QVScriptVar(inArguments)));
}

bool GetOpen(QVMenusInterface& ioMenus, const luabind::object& inClass)
{
    return ioMenus.IsMenuOpen(QVScriptVar(inClass));
}

// Closing a menu by name does nothing: menus close themselves (their tile's Close).
void CloseMenu(QVMenusInterface&, const luabind::object&) {}

luabind::object GetTileAtPos(QVMenusInterface& ioMenus, const QVVector& inPosition, bool inTouchableOnly,
                             lua_State* inState)
{
    return ToScript(inState, ioMenus.GetTileAtPos(inPosition, inTouchableOnly));
}
} // namespace

luabind::scope QVBindMenuSystemClass()
{
    using M = QVMenusInterface;
    return luabind::class_<M>("QVSystemMenuSystem")
        .def("Open", &Open)
        .def("Open", &OpenWithArguments)
        .def("GetOpen", &GetOpen)
        .def("IsMenuMode", &M::IsMenuMode)
        .def("IsMenuPauseMode", &M::IsMenuPauseMode)
        .def("IsMenuCursorMode", &M::IsMenuCursorMode)
        .def("IsMenuFreezePlayerMode", &M::IsMenuFreezePlayerMode)
        .def("CloseMenu", &CloseMenu)
        .def("SetDefaultButtonPos", &M::SetDefaultButtonPos)
        .def("GetTileAtPos", &GetTileAtPos)
        .def("IsDragging", &M::IsDragging);
}
