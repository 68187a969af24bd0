#include "scriptapi/core/QVScriptAPIParts.h"

#include "game/scene/QVScene.h"
#include "game/services/QVTileUnavailable.h"
#include "runtime/containers/QVVectorT.h"
#include "runtime/core/QVEnum.h"
#include "runtime/script/QVScriptConverters.h"
#include "runtime/text/QVString.h"
#include "scriptapi/core/QVScriptInstances.h"

#include <luabind/luabind.hpp>
#include <luabind/operator.hpp>

// The script class QVSystemTile: a menu tile as scripts hold it (a tile's script instance keeps
// it under "SystemTile"). Until the menus are built it is bound on their no-op tile: every member
// has the signature scripts will call, says once through the menus' note that menus are not
// available, and answers its type's empty value (nil where a tile or any value is answered).

namespace
{
using Tile = QVTileUnavailable;
using Any = const luabind::object&;

template <class Result, class... Arguments>
Result Noted(const Tile& inTile, Arguments...)
{
    inTile.Note();
    return Result();
}

template <class... Arguments>
luabind::object NotedNil(const Tile& inTile, Arguments..., lua_State* inState)
{
    inTile.Note();
    return QVScriptNil(inState);
}
} // namespace

luabind::scope QVBindTileClass()
{
    using S = const QVString&;
    using V = const QVVector&;
    return luabind::class_<Tile>("QVSystemTile")
        .def(luabind::const_self == luabind::const_self)
        .def(luabind::tostring(luabind::const_self))
        .def("ToWatch", &NotedNil<Any>)
        .def("Close", &Noted<void>)
        .def("Destroy", &Noted<void>)
        .def("CreateMenu", &Noted<void, int, bool>)
        .def("Update", &Noted<void>)
        .def("GetScript", &NotedNil<>)
        .def("AddSubtile", &Noted<void, const Tile&>)
        .def("GetParentTile", &NotedNil<>)
        .def("GetChildren", &NotedNil<>)
        .def("SetRenderStyle", &Noted<void, S>)
        .def("SetRenderStyle", &Noted<void, const QVEnum&>)
        .def("SetRenderParam", &Noted<void, S, Any>)
        .def("SetName", &Noted<void, S>)
        .def("SetPositionRelative", &Noted<void, float, float>)
        .def("SetPositionRelative", &Noted<void, V>)
        .def("SetPosition", &Noted<void, float, float>)
        .def("SetPosition", &Noted<void, V>)
        .def("SetOriginAnchor", &Noted<void, S>)
        .def("SetParentAnchor", &Noted<void, S>)
        .def("SetSizeRelative", &Noted<void, V>)
        .def("SetSize", &Noted<void, V>)
        .def("SetScale", &Noted<void, float>)
        .def("SetIndicatorScale", &Noted<void, float>)
        .def("SetDepth", &Noted<void, float>)
        .def("SetTouchable", &Noted<void, bool>)
        .def("SetFormatText", &Noted<void, S, Any, Any, Any, Any>)
        .def("SetFormatRawText", &Noted<void, S, Any, Any, Any, Any>)
        .def("SetRawText", &Noted<void, S>)
        .def("SetText", &Noted<void, S>)
        .def("GetText", &Noted<QVString>)
        .def("SetFont", &Noted<void, S>)
        .def("GetName", &Noted<QVEnum>)
        .def("GetSize", &Noted<QVVector>)
        .def("GetDepth", &Noted<float>)
        .def("SetColor", &Noted<void, V>)
        .def("SetAlpha", &Noted<void, float>)
        .def("SetHSVMult", &Noted<void, V>)
        .def("SetAsDocument", &Noted<void>)
        .def("SetBlockClickCancel", &Noted<void, bool>)
        .def("GetTouchable", &Noted<bool>)
        .def("Kill", &Noted<void>)
        .def("GetPosition", &Noted<QVVector>)
        .def("GetTouchedTile", &NotedNil<V, V, bool>)
        .def("GetWorldLowerLeft", &Noted<QVVector>)
        .def("GetWorldUpperRight", &Noted<QVVector>)
        .def("GetLocalVectorTo", &Noted<QVVector, V>)
        .def("SetScene", &Noted<void, QVScene&>)
        .def("SetScrollLimits", &Noted<void, V, V>)
        .def("SetScrollOffset", &Noted<void, V>)
        .def("GetScrollOffset", &Noted<QVVector>)
        .def("AddScrollOffset", &Noted<void, V>)
        .def("SetAcceptingTextInput", &Noted<void, bool>)
        .def("SetDistanceAlphaRange", &Noted<void, float, float, float, float>)
        .def("SetKeepOnscreen", &Noted<void, bool>)
        .def("SetIgnoreDepth", &Noted<void, bool>)
        .def("HackMarkNeedsRenderUpdate", &Noted<void>)
        .def("GetSubtile", &NotedNil<S>)
        .def("SetDocumentFile", &Noted<void, S, S>)
        .def("PlayAnimation", &Noted<void, Any, Any>);
}
