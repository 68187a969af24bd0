#pragma once

// Internal to the script layer's .cpp files: it includes the Lua headers.

#include <lua.hpp>

// Puts the Lua stack back to the height it had when the guard was made, whatever happened in
// between: a loaded chunk, the results of a run, the error value of a failed call. Without it
// every reload and every script error would leave a value behind and the stack would grow.
class QVLuaStackGuard
{
public:
    explicit QVLuaStackGuard(lua_State* inState) : mpState(inState), mTop(lua_gettop(inState)) {}
    ~QVLuaStackGuard() { lua_settop(mpState, mTop); }

    QVLuaStackGuard(const QVLuaStackGuard&) = delete;
    QVLuaStackGuard& operator=(const QVLuaStackGuard&) = delete;

private:
    lua_State* mpState;
    int mTop;
};
