#include "runtime/script/QVLuaAccess.h"

#include "runtime/core/QVErrorReporter.h"
#include "runtime/text/QVString.h"

#include <luabind/get_main_thread.hpp>
#include <luabind/luabind.hpp>

#include <cmath>
#include <cstdint>
#include <exception>

namespace
{
// The registry key of a state's cached error function closure.
char sHandlerKey;

// Called with (table, key): answers table[key].
int IndexValue(lua_State* inState)
{
    lua_gettable(inState, 1);
    return 1;
}

// Called with (table, key, value).
int AssignValue(lua_State* inState)
{
    lua_settable(inState, 1);
    return 0;
}

bool IsPlainTable(lua_State* inState, int inIndex)
{
    if (lua_type(inState, inIndex) != LUA_TTABLE)
        return false;
    if (!lua_getmetatable(inState, inIndex))
        return true;
    lua_pop(inState, 1);
    return false;
}

// Runs inFunction on the inCount values on top of the stack through luabind's protected call, so
// an error carries QVLuaErrorHandler's text and trace; reports it.
bool CallProtected(lua_State* inState, lua_CFunction inFunction, int inCount, int inResults)
{
    lua_pushcfunction(inState, inFunction);
    lua_insert(inState, -(inCount + 1));
    if (QVLuaProtectedCall(inState, inCount, inResults) == 0)
        return true;
    size_t length = 0;
    const char* message = lua_isstring(inState, -1) ? lua_tolstring(inState, -1, &length) : "";
    QVScriptError(QVString(message, length));
    lua_pop(inState, 1);
    return false;
}
} // namespace

int QVLuaProtectedCall(lua_State* inState, int inArgCount, int inResults)
{
    const luabind::pcall_callback_fun handler = luabind::get_pcall_callback();
    if (!handler)
        return lua_pcall(inState, inArgCount, inResults, 0);
    const int base = lua_gettop(inState) - inArgCount;
    // lua_pushcfunction makes a new closure every time; a call per frame should not feed the
    // collector, so the closure is kept in the registry, keyed by the handler it wraps.
    lua_pushlightuserdata(inState, &sHandlerKey);
    lua_rawget(inState, LUA_REGISTRYINDEX);
    if (lua_tocfunction(inState, -1) != handler)
    {
        lua_pop(inState, 1);
        lua_pushcfunction(inState, handler);
        lua_pushlightuserdata(inState, &sHandlerKey);
        lua_pushvalue(inState, -2);
        lua_rawset(inState, LUA_REGISTRYINDEX);
    }
    lua_insert(inState, base);
    const int status = lua_pcall(inState, inArgCount, inResults, base);
    lua_remove(inState, base);
    return status;
}

lua_State* QVLuaGetMainState(lua_State* inState)
{
    const bool isMain = lua_pushthread(inState) == 1;
    lua_pop(inState, 1);
    if (isMain)
        return inState;
    try
    {
        return luabind::get_main_thread(inState);
    }
    catch (const std::exception&)
    {
        // A state without luabind: the coroutine is all there is to hold on to.
        return inState;
    }
}

bool QVLuaGetField(lua_State* inState)
{
    if (IsPlainTable(inState, -2))
    {
        lua_rawget(inState, -2);
        lua_remove(inState, -2);
        return true;
    }
    if (CallProtected(inState, &IndexValue, 2, 1))
        return true;
    lua_pushnil(inState);
    return false;
}

bool QVLuaSetField(lua_State* inState)
{
    const int keyType = lua_type(inState, -2);
    if (keyType == LUA_TNIL || (keyType == LUA_TNUMBER && std::isnan(lua_tonumber(inState, -2))))
    {
        QVScriptError(QVString("Trying to set table subscript with a nil or NaN key"));
        lua_pop(inState, 3);
        return false;
    }
    if (IsPlainTable(inState, -3))
    {
        lua_rawset(inState, -3);
        lua_pop(inState, 1);
        return true;
    }
    return CallProtected(inState, &AssignValue, 3, 0);
}

int32_t QVLuaNumberToInt(double inValue)
{
    if (std::isnan(inValue))
        return 0;
    // Explicit, so the result does not depend on the floating-point rounding mode.
    double rounded = std::floor(inValue);
    const double fraction = inValue - rounded;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(rounded, 2.0) != 0.0))
        rounded += 1.0;
    if (rounded <= -2147483648.0)
        return INT32_MIN;
    if (rounded >= 2147483647.0)
        return INT32_MAX;
    return static_cast<int32_t>(rounded);
}
