#include "scriptapi/core/QVScriptAPIParts.h"

#include "runtime/core/QVErrorReporter.h"
#include "runtime/script/QVScriptConverters.h"
#include "runtime/script/QVScriptVar.h"
#include "scriptapi/core/QVScriptInstances.h"
#include "scriptapi/system/QVMenuSystemHandle.h"

#include <luabind/luabind.hpp>
#include <luabind/operator.hpp>

#include <ostream>

// The script class QVSystemMenuSystem: a scene's menu system as scripts reach it through the
// scene script's "MenuSystem". Held through a handle checked at every call: a member called after
// the scene went reports it and answers nil (false for the questions).

// Two handles are equal when they name the same menu system.
bool operator==(const QVMenuSystemHandle& inA, const QVMenuSystemHandle& inB)
{
    return inA.mID == inB.mID;
}

// "QVSystemMenuSystem" and the identifier of the menu system.
std::ostream& operator<<(std::ostream& ioStream, const QVMenuSystemHandle& inHandle)
{
    return ioStream << "QVSystemMenuSystem " << inHandle.mID.GetValue();
}

namespace
{
using Any = const luabind::object&;

// The menu system of the handle; null, reported, once its scene is gone.
QVMenuSystem* Live(const QVMenuSystemHandle& inHandle, const char* inMember)
{
    QVMenuSystem* menus = inHandle.Resolve();
    if (!menus)
        QV_REPORT_ERROR(QVString("MenuSystem:") + inMember + ": the menu system's scene is gone");
    return menus;
}

// A tile answer for the script; nil for none.
luabind::object ToScriptMenuSystem(lua_State* inState, const QVScriptVar& inTile)
{
    return inTile.IsEmpty() ? QVScriptNil(inState) : inTile.CopyLuaObject();
}

luabind::object Open(const QVMenuSystemHandle& inHandle, Any inClass, lua_State* inState)
{
    QVMenuSystem* menus = Live(inHandle, "Open");
    return menus ? ToScriptMenuSystem(inState, menus->Open(QVScriptVar(inClass))) : QVScriptNil(inState);
}

luabind::object OpenWithArguments(const QVMenuSystemHandle& inHandle, Any inClass, Any inArguments, lua_State* inState)
{
    QVMenuSystem* menus = Live(inHandle, "Open");
    return menus ? ToScriptMenuSystem(inState, menus->Open(QVScriptVar(inClass), QVScriptVar(inArguments))) : QVScriptNil(inState);
}

bool GetOpen(const QVMenuSystemHandle& inHandle, Any inClass)
{
    QVMenuSystem* menus = Live(inHandle, "GetOpen");
    return menus && menus->GetOpen(QVScriptVar(inClass));
}

template <bool (QVMenuSystem::*Query)() const>
bool Ask(const QVMenuSystemHandle& inHandle)
{
    QVMenuSystem* menus = Live(inHandle, "a mode query");
    return menus && (menus->*Query)();
}

// Closing a menu by name does nothing: menus close themselves (their tile's Close).
void CloseMenu(const QVMenuSystemHandle&, Any) {}

void SetDefaultButtonPos(const QVMenuSystemHandle& inHandle)
{
    if (QVMenuSystem* menus = Live(inHandle, "SetDefaultButtonPos"))
        menus->SetDefaultButtonPos();
}

luabind::object GetTileAtPos(const QVMenuSystemHandle& inHandle, const QVVector& inPosition, bool inTouchableOnly,
                             lua_State* inState)
{
    QVMenuSystem* menus = Live(inHandle, "GetTileAtPos");
    return menus ? ToScriptMenuSystem(inState, menus->GetTileAtPos(inPosition, inTouchableOnly)) : QVScriptNil(inState);
}
} // namespace

luabind::scope QVBindMenuSystemClass()
{
    using H = QVMenuSystemHandle;
    using M = QVMenuSystem;
    return luabind::class_<H>("QVSystemMenuSystem")
        .def(luabind::const_self == luabind::const_self)
        .def(luabind::tostring(luabind::const_self))
        .def("Open", &Open)
        .def("Open", &OpenWithArguments)
        .def("GetOpen", &GetOpen)
        .def("IsMenuMode", &Ask<&M::IsMenuMode>)
        .def("IsMenuPauseMode", &Ask<&M::IsMenuPauseMode>)
        .def("IsMenuCursorMode", &Ask<&M::IsMenuCursorMode>)
        .def("IsMenuFreezePlayerMode", &Ask<&M::IsMenuFreezePlayerMode>)
        .def("CloseMenu", &CloseMenu)
        .def("SetDefaultButtonPos", &SetDefaultButtonPos)
        .def("GetTileAtPos", &GetTileAtPos)
        .def("IsDragging", &Ask<&M::IsDragging>);
}
