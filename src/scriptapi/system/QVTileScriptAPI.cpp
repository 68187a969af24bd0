/*
 * Exposes menu tiles to Lua through luabind, with a handle standing in for the tile in each bound
 * signature. While compiling, Checked wraps a QVTile member or one of the small adapter functions
 * below in a static Call whose first parameter is the handle. At run time Call resolves the
 * handle, forwards the script's arguments to the tile and passes the answer back, or hands over to
 * Nothing when no tile is found. The adapters convert between script values and the tile's own
 * types, or pick one of several overloads. No tile pointer is kept between calls, so the handle is
 * the only link a script has to a tile.
 */
#include "scriptapi/core/QVScriptAPIParts.h"

#include "game/scene/QVScene.h"
#include "menus/tiles/QVTile.h"
#include "menus/tiles/QVTileHandle.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/containers/QVVectorT.h"
#include "runtime/core/QVEnum.h"
#include "runtime/script/QVScriptConverters.h"
#include "scriptapi/core/QVScriptInstances.h"
#include "runtime/text/QVString.h"

#include <luabind/luabind.hpp>
#include <luabind/operator.hpp>

#include <ostream>
#include <tuple>
#include <type_traits>

// The script class QVSystemTile: a menu tile as scripts hold it (a tile's script instance keeps
// it under "SystemTile"; the instance drops it when the tile goes). Held through a handle checked
// at every call: a member called on a tile that is gone reports it and does nothing (nil where it
// answers). Tiles answer with their script instances where the tile is asked for (parent,
// children, the tile under a point), with the tile itself for a subtile by name.

// Two tiles are equal when they are the same tile.
bool operator==(const QVTileHandle& inA, const QVTileHandle& inB)
{
    // Neither handle is resolved, so two handles with the same identifier stay equal after their
    // tile is gone, and comparing them reports nothing.
    return inA.mID == inB.mID;
}

// A tile's text form is its name (empty for a tile that is gone).
std::ostream& operator<<(std::ostream& ioStream, const QVTileHandle& inHandle)
{
    // Resolves directly instead of through LiveTile, so printing a tile that is gone gives an
    // empty text without reporting an error.
    const QVTile* tile = inHandle.Resolve();
    return ioStream << (tile ? tile->GetNameEnum().GetString().c_str() : "");
}

namespace
{
using Any = const luabind::object&;

// The tile of the handle; null, reported, once it is gone.
QVTile* LiveTile(const QVTileHandle& inHandle)
{
    QVTile* tile = inHandle.Resolve();
    if (!tile)
        QV_REPORT_ERROR("QVSystemTile: the tile is gone; the call does nothing");
    return tile;
}

// What a member answers for a tile that is gone: nothing, nil, or the type's zero.
template <typename R, typename... A>
R Nothing(A&&... inArguments)
{
    ((void)inArguments, ...);
    // A nil needs the Lua state, which is taken from the last argument, so a function that returns
    // a luabind::object must end its parameters with lua_State*. For GetSubtile the arguments are
    // the name and the state: sizeof...(A) is 2 and index 1 is the state. For void no branch
    // applies and the function simply ends.
    if constexpr (std::is_same_v<R, luabind::object>)
        return QVScriptNil(std::get<sizeof...(A) - 1>(std::forward_as_tuple(inArguments...)));
    else if constexpr (std::is_same_v<R, QVVector>)
        return QVVector(0.0f, 0.0f, 0.0f);
    else if constexpr (!std::is_void_v<R>)
        return R{};
}

// A member of the tile (or a function taking the tile first) called through a handle: resolved
// first; a tile that is gone answers Nothing.
template <auto F, typename Signature = decltype(F)>
struct OnTile;

// Matches non-const members. Signature defaults to the type of F, so naming the member is enough
// to select the form and to deduce R and A.
template <auto F, typename R, typename C, typename... A>
struct OnTile<F, R (C::*)(A...)>
{
    static R Call(const QVTileHandle& inHandle, A... inArguments)
    {
        QVTile* tile = LiveTile(inHandle);
        if (!tile)
            return Nothing<R>(inArguments...);
        // Returning a void expression is legal in a void function, so the same line serves members
        // with and without an answer.
        return (tile->*F)(inArguments...);
    }
};

// A pointer to a const member is a different type, which the form above does not match. The
// primary template is only declared, so without this form binding a const member would not
// compile.
template <auto F, typename R, typename C, typename... A>
struct OnTile<F, R (C::*)(A...) const>
{
    static R Call(const QVTileHandle& inHandle, A... inArguments)
    {
        QVTile* tile = LiveTile(inHandle);
        if (!tile)
            return Nothing<R>(inArguments...);
        return (tile->*F)(inArguments...);
    }
};

// Matches the adapters below. T becomes QVTile for AddSubtile and const QVTile for GetSize, so one
// form covers changing and reading functions.
template <auto F, typename R, typename T, typename... A>
struct OnTile<F, R (*)(T&, A...)>
{
    static R Call(const QVTileHandle& inHandle, A... inArguments)
    {
        QVTile* tile = LiveTile(inHandle);
        if (!tile)
            return Nothing<R>(inArguments...);
        return F(*tile, inArguments...);
    }
};

// The function pointer given to luabind. SetPositionXY, taking (QVTile&, float, float), becomes a
// function taking (const QVTileHandle&, float, float). A trailing lua_State* is filled in by
// luabind and is not an argument the script passes.
template <auto F>
constexpr auto Checked = &OnTile<F>::Call;

// Turns an empty script value into nil, so a tile without a script instance answers nil rather
// than a handle.
luabind::object ScriptOf(lua_State* inState, const QVScriptVar& inInstance)
{
    return inInstance.IsEmpty() ? QVScriptNil(inState) : inInstance.CopyLuaObject();
}

luabind::object ToWatchTile(QVTile& ioTile, Any inTable, lua_State* inState)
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
        // Lua indices start at 1 while children count from 0. With three children of which the
        // second is not a tile, keys 1 and 3 are set and 2 stays nil, so scripts should not rely
        // on the table's length operator. A child tile without a script instance leaves the same
        // kind of gap.
        if (QVTile* child = inTile.GetChild(i)->AsTile())
            table[i + 1] = ScriptOf(inState, child->GetScript());
    }
    return table;
}

// Shares the script name SetRenderStyle with the QVEnum form below; luabind chooses between them
// by the argument's type.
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

// The two position forms need distinct names here, because Checked takes a single function and
// cannot deduce its type from an overloaded name. Scripts still see both as SetPosition.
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

// The array size and the count passed with it must stay equal. luabind matches the number of
// arguments, so scripts pass all four values even when the format uses fewer.
void SetFormat(QVTile& ioTile, const QVString& inFormat, Any inA, Any inB, Any inC, Any inD, bool inLocalize)
{
    const QVScriptVar arguments[] = {QVScriptVar(inA), QVScriptVar(inB), QVScriptVar(inC), QVScriptVar(inD)};
    ioTile.SetFormatText(inFormat, arguments, 4, inLocalize);
}

// Differs from SetFormatRawText only in the localize flag, true here and false there.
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

// Returning by value makes R a plain QVVector, for which Nothing can answer (0, 0, 0) when the
// tile is gone.
QVVector GetSize(const QVTile& inTile)
{
    return inTile.GetSize();
}

QVVector GetPositionTile(const QVTile& inTile)
{
    return inTile.GetPosition();
}

luabind::object GetTouchedTile(QVTile& ioTile, const QVVector& inOrigin, const QVVector& inDirection, bool inTouchable,
                               lua_State* inState)
{
    // Scripts choose only inTouchable; the last two flags are fixed at false.
    QVTile* found = ioTile.FindTouchedTile(inOrigin, inDirection, inTouchable, false, false);
    return found ? ScriptOf(inState, found->GetScript()) : QVScriptNil(inState);
}

// Two handles are involved: Checked has already resolved the parent, and the child is resolved
// here. If either is gone, that is reported and nothing is added.
void AddSubtile(QVTile& ioTile, const QVTileHandle& inChild)
{
    if (QVTile* child = LiveTile(inChild))
        ioTile.AddSubtile(*child);
}

// The descendant of the name as a tile handle; nil without one.
luabind::object GetSubtile(QVTile& ioTile, const QVString& inName, lua_State* inState)
{
    QVTile* found = ioTile.GetSubtile(inName);
    if (!found)
        return QVScriptNil(inState);
    // The handle is built from the found tile's identifier, so a script may keep it longer than
    // the tile lives.
    return luabind::object(inState, QVTileHandle{found->GetID()});
}

// luabind does not accept nil for a reference parameter, so this path never gives the tile a null
// scene.
void SetScene(QVTile& ioTile, QVScene& ioScene)
{
    ioTile.SetScene(&ioScene);
}

QVVector GetScrollOffset(const QVTile& inTile)
{
    return inTile.GetScrollOffset();
}

// Neither value's type is checked here; both reach the tile wrapped as QVScriptVar.
void PlayAnimation(QVTile& ioTile, Any inAnimation, Any inCompletion)
{
    ioTile.PlayAnimation(QVScriptVar(inAnimation), QVScriptVar(inCompletion));
}

QVString GetText(const QVTile& inTile)
{
    return inTile.GetText();
}
} // namespace

// Building the scope registers nothing yet; the class appears in Lua once the caller places the
// scope in a luabind module.
luabind::scope QVBindTileClass()
{
    using T = QVTile;
    using H = QVTileHandle;
    // No constructor is defined, so scripts can only receive tiles, not create them by calling the
    // class. Members bound straight from QVTile expose their C++ parameters, so changing such a
    // signature also changes what scripts must pass.
    return luabind::class_<H>("QVSystemTile")
        .def(luabind::const_self == luabind::const_self)
        .def(luabind::tostring(luabind::const_self))
        .def("ToWatch", Checked<&ToWatchTile>)
        .def("Close", Checked<&T::Close>)
        .def("Destroy", Checked<&T::Destroy>)
        .def("CreateMenu", Checked<&T::CreateMenu>)
        .def("Update", Checked<&T::Update>)
        .def("GetScript", Checked<&GetScript>)
        .def("AddSubtile", Checked<&AddSubtile>)
        .def("GetParentTile", Checked<&GetParentTile>)
        .def("GetChildren", Checked<&GetChildren>)
        .def("SetRenderStyle", Checked<&SetRenderStyleName>)
        .def("SetRenderStyle", Checked<&SetRenderStyle>)
        .def("SetRenderParam", Checked<&SetRenderParam>)
        .def("SetName", Checked<&SetName>)
        .def("SetPositionRelative", Checked<&SetPositionRelativeXY>)
        .def("SetPositionRelative", Checked<&SetPositionRelative>)
        .def("SetPosition", Checked<&SetPositionXY>)
        .def("SetPosition", Checked<&SetPosition>)
        .def("SetOriginAnchor", Checked<&SetOriginAnchor>)
        .def("SetParentAnchor", Checked<&SetParentAnchor>)
        .def("SetSizeRelative", Checked<&T::SetSizeRelative>)
        .def("SetSize", Checked<&T::SetSize>)
        .def("SetScale", Checked<&T::SetScale>)
        .def("SetIndicatorScale", Checked<&T::SetIndicatorScale>)
        .def("SetDepth", Checked<&T::SetDepth>)
        .def("SetTouchable", Checked<&T::SetTouchable>)
        .def("SetFormatText", Checked<&SetFormatText>)
        .def("SetFormatRawText", Checked<&SetFormatRawText>)
        .def("SetRawText", Checked<&T::SetRawText>)
        .def("SetText", Checked<&T::SetText>)
        .def("GetText", Checked<&GetText>)
        .def("SetFont", Checked<&SetFont>)
        .def("GetName", Checked<&GetName>)
        .def("GetSize", Checked<&GetSize>)
        .def("GetDepth", Checked<&T::GetDepth>)
        .def("SetColor", Checked<&T::SetColor>)
        .def("SetAlpha", Checked<&T::SetAlpha>)
        .def("SetHSVMult", Checked<&T::SetHSVMult>)
        .def("SetAsDocument", Checked<&T::SetAsDocument>)
        .def("SetBlockClickCancel", Checked<&T::SetBlockClickCancel>)
        .def("GetTouchable", Checked<&T::GetTouchable>)
        .def("Kill", Checked<&T::Kill>)
        .def("GetPosition", Checked<&GetPositionTile>)
        .def("GetTouchedTile", Checked<&GetTouchedTile>)
        .def("GetWorldLowerLeft", Checked<&T::GetWorldLowerLeft>)
        .def("GetWorldUpperRight", Checked<&T::GetWorldUpperRight>)
        .def("GetLocalVectorTo", Checked<&T::GetLocalVectorTo>)
        .def("SetScene", Checked<&SetScene>)
        .def("SetScrollLimits", Checked<&T::SetScrollLimits>)
        .def("SetScrollOffset", Checked<&T::SetScrollOffset>)
        .def("GetScrollOffset", Checked<&GetScrollOffset>)
        .def("AddScrollOffset", Checked<&T::AddScrollOffset>)
        .def("SetAcceptingTextInput", Checked<&T::SetAcceptingTextInput>)
        .def("SetDistanceAlphaRange", Checked<&T::SetDistanceAlphaRange>)
        .def("SetKeepOnscreen", Checked<&T::SetKeepOnscreen>)
        .def("SetIgnoreDepth", Checked<&T::SetIgnoreDepth>)
        .def("HackMarkNeedsRenderUpdate", Checked<&T::HackMarkNeedsRenderUpdate>)
        .def("GetSubtile", Checked<&GetSubtile>)
        .def("SetDocumentFile", Checked<&T::SetDocumentFile>)
        .def("PlayAnimation", Checked<&PlayAnimation>);
}
