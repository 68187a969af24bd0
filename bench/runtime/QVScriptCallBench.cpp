// Calls across the script boundary, each beside the same call written against the raw Lua C API
// in the same run: a bound engine member called from Lua (luabind's dispatch), and a script
// member called from the engine (QVScriptVar::CallMemberFunction).
#include "runtime/script/QVScript.h"
#include "runtime/script/QVScriptVar.h"

#include <benchmark/benchmark.h>
#include <lua.hpp>
#include <luabind/luabind.hpp>

#include <cstring>

namespace
{
// Calls of the Lua loop per benchmark iteration.
constexpr int QV_CALLS_PER_LOOP = 1000;

class QVBenchCounter
{
public:
    void Add(int inValue) { mTotal += inValue; }
    int GetTotal() const { return mTotal; }

private:
    int mTotal = 0;
};

const char* const QV_COUNTER_METATABLE = "QVBenchCounterRaw";

// The raw form of Add: the metatable check that luabind's dispatch also makes, the argument
// check, the member call.
int RawAdd(lua_State* inState)
{
    auto* counter = *static_cast<QVBenchCounter**>(luaL_checkudata(inState, 1, QV_COUNTER_METATABLE));
    counter->Add(static_cast<int>(luaL_checkinteger(inState, 2)));
    return 0;
}

void RunLoop(benchmark::State& state, QVScript& ioScript, const QVBenchCounter& inCounter)
{
    const QVScriptVar loop = ioScript.GetGlobal("loop");
    const QVScriptVar counter = ioScript.GetGlobal("counter");
    for (auto _ : state)
        QVScript::CallFunction(loop, counter, QV_CALLS_PER_LOOP);
    benchmark::DoNotOptimize(inCounter.GetTotal());
    state.SetItemsProcessed(state.iterations() * QV_CALLS_PER_LOOP);
}

const char* const QV_LOOP_CODE = "function loop(o, n) for i = 1, n do o:Add(1) end end";

// Lua calls a member of an engine object bound with luabind.
void BM_LuaCallsBoundMember_Luabind(benchmark::State& state)
{
    QVScript script;
    script.Open();
    lua_State* L = script.GetState();
    luabind::module(L)[(luabind::class_<QVBenchCounter>("QVBenchCounter").def("Add", &QVBenchCounter::Add))];
    QVBenchCounter counter;
    luabind::globals(L)["counter"] = &counter;
    script.RunString(QV_LOOP_CODE);
    RunLoop(state, script, counter);
}
BENCHMARK(BM_LuaCallsBoundMember_Luabind);

// Baseline: the same member through a userdata with a hand-written metatable.
void BM_LuaCallsBoundMember_RawCApi(benchmark::State& state)
{
    QVScript script;
    script.Open();
    lua_State* L = script.GetState();
    QVBenchCounter counter;
    *static_cast<QVBenchCounter**>(lua_newuserdata(L, sizeof(QVBenchCounter*))) = &counter;
    luaL_newmetatable(L, QV_COUNTER_METATABLE);
    lua_newtable(L);
    lua_pushcfunction(L, &RawAdd);
    lua_setfield(L, -2, "Add");
    lua_setfield(L, -2, "__index");
    lua_setmetatable(L, -2);
    lua_setglobal(L, "counter");
    script.RunString(QV_LOOP_CODE);
    RunLoop(state, script, counter);
}
BENCHMARK(BM_LuaCallsBoundMember_RawCApi);

const char* const QV_UPDATE_CODE = "game = { time = 0 } function game.MainUpdate(dt) game.time = game.time + dt end";

// The engine calls a script table's member by name with a time step.
void BM_EngineCallsScriptMember_QVScriptVar(benchmark::State& state)
{
    QVScript script;
    script.Open();
    script.RunString(QV_UPDATE_CODE);
    const QVScriptVar game = script.GetGlobal("game");
    for (auto _ : state)
        benchmark::DoNotOptimize(game.CallMemberFunction("MainUpdate", 0.016f));
}
BENCHMARK(BM_EngineCallsScriptMember_QVScriptVar);

// Baseline: the same lookup and protected call with the raw API, the same error function.
void BM_EngineCallsScriptMember_RawCApi(benchmark::State& state)
{
    QVScript script;
    script.Open();
    script.RunString(QV_UPDATE_CODE);
    lua_State* L = script.GetState();
    lua_getglobal(L, "game");
    const int game = luaL_ref(L, LUA_REGISTRYINDEX);
    for (auto _ : state)
    {
        lua_pushcfunction(L, &QVLuaErrorHandler);
        lua_rawgeti(L, LUA_REGISTRYINDEX, game);
        lua_getfield(L, -1, "MainUpdate");
        lua_remove(L, -2);
        if (lua_isfunction(L, -1))
        {
            lua_pushnumber(L, 0.016f);
            lua_pcall(L, 1, 1, -3);
        }
        lua_settop(L, 0);
    }
    luaL_unref(L, LUA_REGISTRYINDEX, game);
}
BENCHMARK(BM_EngineCallsScriptMember_RawCApi);
} // namespace
