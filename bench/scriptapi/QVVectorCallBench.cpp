// A QVVector member called from Lua through the common script interface (luabind's dispatch
// with overload choice), beside the same operation on a userdata with a hand-written metatable
// (the raw Lua C API) in the same run. Each iteration runs a Lua loop of QV_CALLS_PER_LOOP calls.
#include "runtime/containers/QVVectorT.h"
#include "runtime/script/QVScript.h"
#include "runtime/script/QVScriptVar.h"
#include "scriptapi/core/QVScriptAPI.h"

#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <new>

namespace
{
constexpr int QV_CALLS_PER_LOOP = 1000;
const char* const QV_RAW_METATABLE = "QVVectorRaw";

QVVector* CheckRawVector(lua_State* inState, int inIndex)
{
    return static_cast<QVVector*>(luaL_checkudata(inState, inIndex, QV_RAW_METATABLE));
}

int RawNew(lua_State* inState)
{
    const float x = static_cast<float>(luaL_checknumber(inState, 1));
    const float y = static_cast<float>(luaL_checknumber(inState, 2));
    const float z = static_cast<float>(luaL_checknumber(inState, 3));
    new (lua_newuserdata(inState, sizeof(QVVector))) QVVector(x, y, z);
    luaL_getmetatable(inState, QV_RAW_METATABLE);
    lua_setmetatable(inState, -2);
    return 1;
}

int RawDot(lua_State* inState)
{
    lua_pushnumber(inState, CheckRawVector(inState, 1)->Dot(*CheckRawVector(inState, 2)));
    return 1;
}

// The three Multiply signatures told apart as luabind does: by count, then by type.
int RawMultiply(lua_State* inState)
{
    QVVector* self = CheckRawVector(inState, 1);
    if (lua_gettop(inState) == 4)
        self->Multiply(static_cast<float>(luaL_checknumber(inState, 2)), static_cast<float>(luaL_checknumber(inState, 3)),
                       static_cast<float>(luaL_checknumber(inState, 4)));
    else if (lua_type(inState, 2) == LUA_TNUMBER)
        self->Multiply(static_cast<float>(lua_tonumber(inState, 2)));
    else
        self->Multiply(*CheckRawVector(inState, 2));
    return 0;
}

void OpenBound(QVScript& ioScript)
{
    ioScript.Open();
    QVRegisterCommonScriptAPI(ioScript);
}

void OpenRaw(QVScript& ioScript)
{
    ioScript.Open();
    lua_State* L = ioScript.GetState();
    luaL_newmetatable(L, QV_RAW_METATABLE);
    lua_newtable(L);
    lua_pushcfunction(L, &RawDot);
    lua_setfield(L, -2, "Dot");
    lua_pushcfunction(L, &RawMultiply);
    lua_setfield(L, -2, "Multiply");
    lua_setfield(L, -2, "__index");
    lua_pop(L, 1);
    lua_pushcfunction(L, &RawNew);
    lua_setglobal(L, "QVVector");
}

void RunLoop(benchmark::State& state, QVScript& ioScript, const char* inCode)
{
    ioScript.RunString(inCode);
    const QVScriptVar loop = ioScript.GetGlobal("loop");
    for (auto _ : state)
        benchmark::DoNotOptimize(QVScript::CallFunction(loop, QV_CALLS_PER_LOOP));
    state.SetItemsProcessed(state.iterations() * QV_CALLS_PER_LOOP);
}

const char* const QV_DOT_LOOP = "local a, b = QVVector(1, 2, 3), QVVector(4, 5, 6)"
                                " function loop(n) local s = 0 for i = 1, n do s = s + a:Dot(b) end return s end";
// The overloaded member: the number form, the last of three signatures to be tried by type.
const char* const QV_MULTIPLY_LOOP = "local a = QVVector(1, 2, 3)"
                                     " function loop(n) for i = 1, n do a:Multiply(1) end end";

void BM_VectorDot_Bound(benchmark::State& state)
{
    QVScript script;
    OpenBound(script);
    RunLoop(state, script, QV_DOT_LOOP);
}
BENCHMARK(BM_VectorDot_Bound);

void BM_VectorDot_RawCApi(benchmark::State& state)
{
    QVScript script;
    OpenRaw(script);
    RunLoop(state, script, QV_DOT_LOOP);
}
BENCHMARK(BM_VectorDot_RawCApi);

void BM_VectorMultiplyOverloaded_Bound(benchmark::State& state)
{
    QVScript script;
    OpenBound(script);
    RunLoop(state, script, QV_MULTIPLY_LOOP);
}
BENCHMARK(BM_VectorMultiplyOverloaded_Bound);

void BM_VectorMultiplyOverloaded_RawCApi(benchmark::State& state)
{
    QVScript script;
    OpenRaw(script);
    RunLoop(state, script, QV_MULTIPLY_LOOP);
}
BENCHMARK(BM_VectorMultiplyOverloaded_RawCApi);
} // namespace
