#pragma once

// Internal to the script layer's .cpp files: Lua stack helpers shared by QVScript and
// QVScriptVar. They include the Lua headers.

#include <lua.hpp>

#include <cstdint>

// The state whose registry and stack outlive inState: inState itself when it is the main
// state, else the main state recorded by luabind (a coroutine may be collected while values
// taken from it are still held).
lua_State* QVLuaGetMainState(lua_State* inState);

// With a table-like value at -2 and a key at -1, replaces both by value[key], read with Lua's
// ordinary indexing. A table without a metatable is read raw (nothing can fail); anything else
// is read inside a protected call, and an error raised by a metamethod is reported as a script
// error and leaves nil. Answers false after such a report.
bool QVLuaGetField(lua_State* inState);

// With a table-like value at -3, a key at -2 and a value at -1, assigns value[key] = value with
// Lua's ordinary assignment and pops the three. As QVLuaGetField, metamethods run protected and
// their errors are reported. A nil or NaN key is reported and stores nothing.
bool QVLuaSetField(lua_State* inState);

// lua_pcall of the function below inArgCount arguments, with luabind's process-wide error
// function (QVLuaErrorHandler once a context is made) placed below the function and removed
// again, as luabind's own protected calls do. The handler's closure is made once per state.
int QVLuaProtectedCall(lua_State* inState, int inArgCount, int inResults);

// Lua 5.1's own integer conversion of the Windows build: the nearest integer, halves to even.
// NaN gives 0; values beyond the int32 range saturate.
int32_t QVLuaNumberToInt(double inValue);
