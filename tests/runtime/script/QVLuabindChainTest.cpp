// Proves the script tool chain: Lua 5.1 compiled as C++ and luabind built from source.
#include <lua.hpp>
#include <luabind/luabind.hpp>

#include <gtest/gtest.h>

#include <stdexcept>

namespace
{
class Accumulator
{
public:
    void Add(int inValue) { mTotal += inValue; }
    int GetTotal() const { return mTotal; }
    void Fail() { throw std::runtime_error("failed inside C++"); }

private:
    int mTotal = 0;
};

// Records its own destruction through a reference, so the flag must outlive the probe.
struct DestructorProbe
{
    explicit DestructorProbe(bool& ioFlag) : mrFlag(ioFlag) {}
    ~DestructorProbe() { mrFlag = true; }
    bool& mrFlag;
};

bool sProbeDestroyed = false;

// luaL_error does not return, so the flag turns true only if raising the error destroys this
// frame's locals. Lua compiled as C++ throws and does that; Lua compiled as C uses longjmp, which
// would skip the destructor.
int RaiseAfterProbe(lua_State* L)
{
    DestructorProbe probe(sProbeDestroyed);
    return luaL_error(L, "raised with a C++ frame on the stack");
}
} // namespace

TEST(LuabindChain, BoundClassIsCalledFromLua)
{
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    luabind::open(L);
    luabind::module(L)[(
        luabind::class_<Accumulator>("Accumulator")
            .def(luabind::constructor<>())
            .def("Add", &Accumulator::Add)
            .def("Fail", &Accumulator::Fail)
            .property("total", &Accumulator::GetTotal))];

    // Adds 1 to 10, so the total is 10 * 11 / 2 = 55.
    ASSERT_EQ(luaL_dostring(L, "acc = Accumulator() for i = 1, 10 do acc:Add(i) end"), 0) << lua_tostring(L, -1);
    // The object belongs to Lua: this pointer is good only while the global acc keeps it alive and
    // the state is open.
    Accumulator* acc = luabind::object_cast<Accumulator*>(luabind::globals(L)["acc"]);
    ASSERT_NE(acc, nullptr);
    EXPECT_EQ(acc->GetTotal(), 55);
    ASSERT_EQ(luaL_dostring(L, "return acc.total"), 0);
    EXPECT_EQ(lua_tointeger(L, -1), 55);
    lua_pop(L, 1);

    // A C++ exception inside a bound method becomes a Lua error, not a crash.
    EXPECT_NE(luaL_dostring(L, "acc:Fail()"), 0);
    EXPECT_NE(std::string(lua_tostring(L, -1)).find("failed inside C++"), std::string::npos);
    lua_pop(L, 1);
    lua_close(L);
}

TEST(LuabindChain, LuaErrorsUnwindCppFrames)
{
    lua_State* L = luaL_newstate();
    lua_pushcfunction(L, RaiseAfterProbe);
    // Cleared first, because a flag left true by a repeated run would let the check pass.
    sProbeDestroyed = false;
    EXPECT_NE(lua_pcall(L, 0, 0, 0), 0);
    EXPECT_TRUE(sProbeDestroyed) << "Lua built as C++ unwinds with destructors";
    lua_close(L);
}
