#include "runtime/script/QVScriptArg.h"

#include "runtime/core/QVErrorReporter.h"
#include "runtime/io/QVStream.h"
#include "runtime/script/QVLuaAccess.h"
#include "runtime/script/QVScriptBoundPointerImpl.h"
#include "runtime/script/QVScriptVar.h"

// Tables go to scripts by pointer (the savegame decoding hands one to "QVOnDecodeGame").
template struct QVScriptBoundPointer<QVTable>;
// Streams go to the "Save" and "Load" hooks of entity scripts.
template struct QVScriptBoundPointer<QVStream>;

void QVScriptArg::Push(lua_State* inState) const
{
    switch (mKind)
    {
    case Kind::QV_NIL:
        lua_pushnil(inState);
        break;
    case Kind::QV_TEXT:
        lua_pushstring(inState, mpText);
        break;
    case Kind::QV_STRING:
    {
        const QVString& text = *static_cast<const QVString*>(mpValue);
        lua_pushlstring(inState, text.c_str(), static_cast<size_t>(text.Length()));
        break;
    }
    case Kind::QV_BOOL:
        lua_pushboolean(inState, mBool ? 1 : 0);
        break;
    case Kind::QV_NUMBER:
        lua_pushnumber(inState, mNumber);
        break;
    case Kind::QV_VECTOR:
        luabind::detail::convert_to_lua(inState, *static_cast<const QVVector*>(mpValue));
        break;
    case Kind::QV_SCRIPT_VAR:
    {
        const QVScriptVar& value = *static_cast<const QVScriptVar*>(mpValue);
        // A registry reference means nothing in another Lua state.
        if (!value.IsEmpty() && value.GetState() != QVLuaGetMainState(inState))
        {
            QVScriptError(QVString("A script value of another Lua state was given; nil is used instead"));
            lua_pushnil(inState);
            break;
        }
        value.Push(inState);
        break;
    }
    case Kind::QV_OBJECT:
        static_cast<const luabind::object*>(mpValue)->push(inState);
        break;
    case Kind::QV_POINTER:
        mpPushPointer(inState, mpValue);
        break;
    }
}
