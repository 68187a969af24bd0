#include "scriptapi/core/QVScriptAPIParts.h"

#include "game/scene/QVScene.h"
#include "menus/tiles/QVTile.h"
#include "runtime/containers/QVVectorT.h"
#include "runtime/core/QVEnum.h"
#include "runtime/script/QVScriptConverters.h"
#include "scriptapi/core/QVScriptInstances.h"
#include "runtime/text/QVString.h"

#include <luabind/luabind.hpp>
#include <luabind/operator.hpp>

#include <ostream>

// The script class QVSystemTile: a menu tile as scripts hold it (a tile's script instance keeps
// it under "SystemTile"; the instance drops it when the tile goes). Held by plain pointer: the
// tile's parent or its scene's tile table keeps it. Tiles answer with their script instances
// where the tile is asked for (parent, children, the tile under a point), with the tile itself
// for a subtile by name.

// Two tiles are equal when they are the same tile.
bool operator==(const QVTile& inA, const QVTile& inB)
{
    return &inA == &inB;
}

// A tile's text form is its name.
std::ostream& operator<<(std::ostream& ioStream, const QVTile& inTile)
{
    return ioStream << inTile.GetNameEnum().GetString().c_str();
}

namespace
{
using Any = const luabind::object&;

luabind::object ScriptOf(lua_State* inState, const QVScriptVar& inInstance)
{
    return inInstance.IsEmpty() ? QVScriptNil(inState) : inInstance.CopyLuaObject();
}

luabind::object ToWatch(QVTile& ioTile, Any inTable, lua_State* inState)
{
    return ScriptOf(inState, ioTile.ToWatch(QVScriptVar(inTable)));
}

luabind::object GetScript(const QVTile& inTile, lua_State* inState)
{
    return ScriptOf(inState, inTile.GetScript());
}

luabind::object GetParentTile(const QVTile& inTile, lua_State* inState)
{
    return ScriptOf(inState, inTile.GetParentTileScript());
}

// {1..n}: each child tile's instance; a child that is not a tile leaves its index nil.
luabind::object GetChildren(const QVTile& inTile, lua_State* inState)
{
    luabind::object table = luabind::newtable(inState);
    for (int32_t i = 0; i < inTile.GetChildCount(); ++i)
    {
        if (QVTile* child = inTile.GetChild(i)->AsTile())
            table[i + 1] = ScriptOf(inState, child->GetScript());
    }
    return table;
}

void SetRenderStyleName(QVTile& ioTile, const QVString& inStyle)
{
    ioTile.SetRenderStyle(QVEnum(inStyle));
}

void SetRenderStyle(QVTile& ioTile, const QVEnum& inStyle)
{
    ioTile.SetRenderStyle(inStyle);
}

void SetRenderParam(QVTile& ioTile, const QVString& inName, Any inValue)
{
    ioTile.SetRenderParam(inName, QVScriptVar(inValue));
}

void SetName(QVTile& ioTile, const QVString& inName)
{
    ioTile.SetName(inName);
}

void SetPositionXY(QVTile& ioTile, float inX, float inY)
{
    ioTile.SetPosition(inX, inY);
}

void SetPosition(QVTile& ioTile, const QVVector& inPosition)
{
    ioTile.SetPosition(inPosition);
}

void SetPositionRelativeXY(QVTile& ioTile, float inX, float inY)
{
    ioTile.SetPositionRelative(inX, inY);
}

void SetPositionRelative(QVTile& ioTile, const QVVector& inPosition)
{
    ioTile.SetPositionRelative(inPosition);
}

void SetOriginAnchor(QVTile& ioTile, const QVString& inName)
{
    ioTile.SetOriginAnchor(QVEnum(inName));
}

void SetParentAnchor(QVTile& ioTile, const QVString& inName)
{
    ioTile.SetParentAnchor(QVEnum(inName));
}

void SetFormat(QVTile& ioTile, const QVString& inFormat, Any inA, Any inB, Any inC, Any inD, bool inLocalize)
{
    const QVScriptVar arguments[] = {QVScriptVar(inA), QVScriptVar(inB), QVScriptVar(inC), QVScriptVar(inD)};
    ioTile.SetFormatText(inFormat, arguments, 4, inLocalize);
}

void SetFormatText(QVTile& ioTile, const QVString& inFormat, Any inA, Any inB, Any inC, Any inD)
{
    SetFormat(ioTile, inFormat, inA, inB, inC, inD, true);
}

void SetFormatRawText(QVTile& ioTile, const QVString& inFormat, Any inA, Any inB, Any inC, Any inD)
{
    SetFormat(ioTile, inFormat, inA, inB, inC, inD, false);
}

void SetFont(QVTile& ioTile, const QVString& inFont)
{
    ioTile.SetFont(QVEnum(inFont));
}

QVEnum GetName(const QVTile& inTile)
{
    return inTile.GetNameEnum();
}

QVVector GetSize(const QVTile& inTile)
{
    return inTile.GetSize();
}

QVVector GetPosition(const QVTile& inTile)
{
    return inTile.GetPosition();
}

luabind::object GetTouchedTile(QVTile& ioTile, const QVVector& inOrigin, const QVVector& inDirection, bool inTouchable,
                               lua_State* inState)
{
    QVTile* found = ioTile.FindTouchedTile(inOrigin, inDirection, inTouchable, false, false);
    return found ? ScriptOf(inState, found->GetScript()) : QVScriptNil(inState);
}

void SetScene(QVTile& ioTile, QVScene& ioScene)
{
    ioTile.SetScene(&ioScene);
}

QVVector GetScrollOffset(const QVTile& inTile)
{
    return inTile.GetScrollOffset();
}

void PlayAnimation(QVTile& ioTile, Any inAnimation, Any inCompletion)
{
    ioTile.PlayAnimation(QVScriptVar(inAnimation), QVScriptVar(inCompletion));
}

QVString GetText(const QVTile& inTile)
{
    return inTile.GetText();
}
} // namespace

luabind::scope QVBindTileClass()
{
    using T = QVTile;
    return luabind::class_<T, QVObject>("QVSystemTile")
        .def(luabind::const_self == luabind::const_self)
        .def(luabind::tostring(luabind::const_self))
        .def("ToWatch", &ToWatch)
        .def("Close", &T::Close)
        .def("Destroy", &T::Destroy)
        .def("CreateMenu", &T::CreateMenu)
        .def("Update", &T::Update)
        .def("GetScript", &GetScript)
        .def("AddSubtile", &T::AddSubtile)
        .def("GetParentTile", &GetParentTile)
        .def("GetChildren", &GetChildren)
        .def("SetRenderStyle", &SetRenderStyleName)
        .def("SetRenderStyle", &SetRenderStyle)
        .def("SetRenderParam", &SetRenderParam)
        .def("SetName", &SetName)
        .def("SetPositionRelative", &SetPositionRelativeXY)
        .def("SetPositionRelative", &SetPositionRelative)
        .def("SetPosition", &SetPositionXY)
        .def("SetPosition", &SetPosition)
        .def("SetOriginAnchor", &SetOriginAnchor)
        .def("SetParentAnchor", &SetParentAnchor)
        .def("SetSizeRelative", &T::SetSizeRelative)
        .def("SetSize", &T::SetSize)
        .def("SetScale", &T::SetScale)
        .def("SetIndicatorScale", &T::SetIndicatorScale)
        .def("SetDepth", &T::SetDepth)
        .def("SetTouchable", &T::SetTouchable)
        .def("SetFormatText", &SetFormatText)
        .def("SetFormatRawText", &SetFormatRawText)
        .def("SetRawText", &T::SetRawText)
        .def("SetText", &T::SetText)
        .def("GetText", &GetText)
        .def("SetFont", &SetFont)
        .def("GetName", &GetName)
        .def("GetSize", &GetSize)
        .def("GetDepth", &T::GetDepth)
        .def("SetColor", &T::SetColor)
        .def("SetAlpha", &T::SetAlpha)
        .def("SetHSVMult", &T::SetHSVMult)
        .def("SetAsDocument", &T::SetAsDocument)
        .def("SetBlockClickCancel", &T::SetBlockClickCancel)
        .def("GetTouchable", &T::GetTouchable)
        .def("Kill", &T::Kill)
        .def("GetPosition", &GetPosition)
        .def("GetTouchedTile", &GetTouchedTile)
        .def("GetWorldLowerLeft", &T::GetWorldLowerLeft)
        .def("GetWorldUpperRight", &T::GetWorldUpperRight)
        .def("GetLocalVectorTo", &T::GetLocalVectorTo)
        .def("SetScene", &SetScene)
        .def("SetScrollLimits", &T::SetScrollLimits)
        .def("SetScrollOffset", &T::SetScrollOffset)
        .def("GetScrollOffset", &GetScrollOffset)
        .def("AddScrollOffset", &T::AddScrollOffset)
        .def("SetAcceptingTextInput", &T::SetAcceptingTextInput)
        .def("SetDistanceAlphaRange", &T::SetDistanceAlphaRange)
        .def("SetKeepOnscreen", &T::SetKeepOnscreen)
        .def("SetIgnoreDepth", &T::SetIgnoreDepth)
        .def("HackMarkNeedsRenderUpdate", &T::HackMarkNeedsRenderUpdate)
        .def("GetSubtile", &T::GetSubtile)
        .def("SetDocumentFile", &T::SetDocumentFile)
        .def("PlayAnimation", &PlayAnimation);
}
