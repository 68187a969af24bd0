/*
 * Calls Lua functions from C++ and checks what comes back, what gets reported and that the Lua
 * stack ends empty. Scripts define functions and tables as globals; the tests fetch these as
 * QVScriptVar values and call them directly or by member name. A call that ran gives its first
 * result, or nil if there was none, while a call that failed gives an empty value. Errors add up
 * within a test, so later checks count on from earlier ones.
 */
#include "QVScriptTestState.h"

#include "runtime/script/QVScriptBoundPointerImpl.h"

namespace
{
// A class that no Lua state knows.
struct QVUnboundThing
{
    int mValue = 0;
};
} // namespace

// Instantiating the template here does not register the type with Lua, and the unregistered class
// case below depends on that.
template struct QVScriptBoundPointer<QVUnboundThing>;

namespace
{
using QVScriptCallTest = QVScriptTestState;

TEST_F(QVScriptCallTest, ArgumentsArriveConvertedAndTheFirstResultComesBack)
{
    // Turns each argument into a text. select('#', ...) also counts nils, so the trailing null
    // pointer still shows up, where a loop over a table would lose it. Tables and plain userdata
    // give only their type, because tostring would add an address that changes from run to run.
    Run("function describe(...)"
        "  local parts = {}"
        "  for i = 1, select('#', ...) do"
        "    local v = select(i, ...)"
        "    local t = type(v)"
        "    if t == 'userdata' and v.x then t = 'vector ' .. v.x .. ',' .. v.y .. ',' .. v.z"
        "    elseif t ~= 'userdata' and t ~= 'table' then t = t .. ' ' .. tostring(v) end"
        "    parts[#parts + 1] = t"
        "  end"
        "  return table.concat(parts, '|'), 'second'"
        "end");
    const QVScriptVar describe = mScript.GetGlobal("describe");
    const char* nullText = nullptr;
    QVScriptVar table = Eval("{}");
    // 4000000000 is above the int32_t maximum of 2147483647, so an argument squeezed through a
    // signed 32-bit integer would arrive negative. The same table goes in twice: as a QVScriptVar
    // it arrives as a Lua table, as a QVTable pointer it arrives as userdata. Null pointers of
    // either type arrive as nil.
    const QVScriptVar result = QVScript::CallFunction(describe, "text", nullText, true, int32_t(-3), 4000000000u,
                                                      0.5f, QVVector(1, 2, 3), table, static_cast<QVTable*>(&table),
                                                      static_cast<QVTable*>(nullptr));
    EXPECT_EQ(result.AsString(""), "string text|nil nil|boolean true|number -3|number 4000000000|number 0.5|"
                                   "vector 1,2,3|table|userdata|nil nil");
    EXPECT_EQ(mReports.GetCount(), 0u);
    EXPECT_EQ(lua_gettop(L()), 0);
}

TEST_F(QVScriptCallTest, NoResultIsNilAndATablePointerReachesTheScript)
{
    Run("function nothing() end function kind(t) return t:GetTableType() end");
    const QVScriptVar nothing = QVScript::CallFunction(mScript.GetGlobal("nothing"), 1);
    // Nil but not empty: this is how a caller tells a function that returned nothing from a call
    // that failed.
    EXPECT_FALSE(nothing.IsEmpty());
    EXPECT_TRUE(nothing.IsNil());
    QVScriptVar table = Eval("{}");
    EXPECT_EQ(QVScript::CallFunction(mScript.GetGlobal("kind"), static_cast<QVTable*>(&table)).AsInt(0), 2);
}

TEST_F(QVScriptCallTest, CallingWhatIsNotAFunctionReportsOnce)
{
    struct Case
    {
        QVScriptVar value;
        const char* name;
    };
    Run("ran = false");
    // A default QVScriptVar holds no value at all and is reported as Invalid, unlike one that
    // holds Lua's nil.
    const std::vector<Case> cases = {{QVScriptVar(), "Invalid"}, {Eval("nil"), "Nil"},   {Eval("3"), "Number"},
                                     {Eval("'f'"), "String"},    {Eval("{}"), "Table"}, {Eval("QVVector(0, 0, 0)"), "UserData"}};
    for (const Case& c : cases)
    {
        // Counted anew for each case, so that exactly one new error is asked of each call.
        const size_t before = ScriptErrors().size();
        EXPECT_TRUE(QVScript::CallFunction(c.value, "argument").IsEmpty());
        const std::vector<std::string> errors = ScriptErrors();
        ASSERT_EQ(errors.size(), before + 1);
        EXPECT_EQ(errors.back(), std::string("QVScript::CallFunction is being called on Lua var that is a ") + c.name);
    }
    // The member form names itself in the report, which tells the two entry points apart.
    EXPECT_TRUE(Eval("3").CallFunction().IsEmpty());
    EXPECT_EQ(ScriptErrors().back(), "QVScriptVar::CallFunction is being called on Lua var that is a Number");
    EXPECT_FALSE(mScript.GetGlobal("ran").AsBool(true));
    EXPECT_EQ(lua_gettop(L()), 0);
}

TEST_F(QVScriptCallTest, ScriptErrorsAndUnconvertibleArgumentsGiveEmptyResults)
{
    Run("function fail(x) error('bad ' .. tostring(x)) end ran = 0 function count(x) ran = ran + 1 end");
    EXPECT_TRUE(QVScript::CallFunction(mScript.GetGlobal("fail"), 7).IsEmpty());
    std::vector<std::string> errors = ScriptErrors();
    ASSERT_EQ(errors.size(), 1u);
    // rfind with position 0 matches only at the start, so this is a prefix check. Lua names a
    // chunk loaded from a string after its source text, hence the function's own code in the
    // message.
    EXPECT_EQ(errors[0].rfind("Lua error:\n[string \"function fail(x)", 0), 0u) << errors[0];
    EXPECT_NE(errors[0].find("bad 7\n\nStack trace:\n[C] -1\n[C] -1: error\n"), std::string::npos) << errors[0];

    QVUnboundThing thing;
    // The argument fails to convert before the call is made, so count never runs and ran stays 0.
    EXPECT_TRUE(QVScript::CallFunction(mScript.GetGlobal("count"), &thing).IsEmpty());
    errors = ScriptErrors();
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[1], "Trying to use unregistered class");
    // The default of -1 keeps a missing global from passing as 0.
    EXPECT_EQ(mScript.GetGlobal("ran").AsInt(-1), 0) << "the function does not run";
    EXPECT_EQ(lua_gettop(L()), 0);
}

TEST_F(QVScriptCallTest, DeepCallsAndRunawayRecursion)
{
    // The pending addition keeps these from being tail calls, so each level holds a Lua frame.
    // depth(5000) adds 1 at each of 5000 levels and returns 5000; forever has no end case and must
    // hit Lua's stack limit.
    Run("function depth(n) if n == 0 then return 0 end return 1 + depth(n - 1) end "
        "function forever(n) return 1 + forever(n + 1) end");
    EXPECT_EQ(QVScript::CallFunction(mScript.GetGlobal("depth"), 5000).AsInt(0), 5000);
    EXPECT_TRUE(QVScript::CallFunction(mScript.GetGlobal("forever"), 0).IsEmpty());
    const std::vector<std::string> errors = ScriptErrors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("stack overflow"), std::string::npos) << errors[0].substr(0, 200);
    EXPECT_EQ(lua_gettop(L()), 0);
    // The state is still good for work.
    EXPECT_EQ(QVScript::CallFunction(mScript.GetGlobal("depth"), 3).AsInt(0), 3);
}

TEST_F(QVScriptCallTest, MemberCallsLookUpByName)
{
    // Functions defined with a dot take only the arguments passed; Scale, defined with a colon,
    // also takes the table as a hidden first parameter, self.
    Run("obj = { scale = 2, notfunc = 5, sub = {} }"
        "function obj.Mul(x) return x * 10 end "
        "function obj:Scale(x) return self.scale * x end "
        "function obj.Flag(text, flag) return text .. tostring(flag) end "
        "function obj.Update(dt) obj.dt = dt return 'updated' end "
        "function obj.QVSaveLuaDataFile(name, t) return name .. #t end "
        "function obj.OnDownloadComplete(url, dest, ok) return url .. '>' .. dest .. ':' .. tostring(ok) end");
    const QVScriptVar obj = mScript.GetGlobal("obj");
    // CallMemberFunction passes the arguments as they are: Mul gets 4 and returns 40. CallMethod
    // puts the table in front, so Scale finds self.scale and returns 2 * 3 = 6.
    EXPECT_EQ(obj.CallMemberFunction("Mul", 4).AsInt(0), 40);
    EXPECT_EQ(obj.CallMethod("Scale", 3).AsInt(0), 6);
    EXPECT_EQ(obj.CallMemberFunction("Flag", "on", true).AsString(""), "ontrue");
    EXPECT_EQ(obj.CallMemberFunction("Update", 0.25f).AsString(""), "updated");
    // 0.25 is exact in both float and double, so the value can be compared for equality after
    // crossing into Lua and back.
    EXPECT_EQ(obj.GetDouble("dt", 0.0), 0.25);
    EXPECT_EQ(obj.CallSaveLuaDataFile("save", Eval("{ 1, 2 }")).AsString(""), "save2");
    EXPECT_EQ(obj.CallOnDownloadComplete("http://a", "Temp\\x", false).AsString(""), "http://a>Temp\\x:false");

    // Missing members, members that are not functions, and non-tables: empty, no report.
    EXPECT_TRUE(obj.CallMemberFunction("Missing").IsEmpty());
    // Unlike CallFunction on a value that is not a function, a lookup by name treats this as an
    // absent member and stays silent.
    EXPECT_TRUE(obj.CallMemberFunction("notfunc", 1).IsEmpty());
    EXPECT_TRUE(obj.CallMethod("sub").IsEmpty());
    EXPECT_TRUE(Eval("5").CallMemberFunction("Mul", 1).IsEmpty());
    EXPECT_TRUE(QVScriptVar().CallMethod("Scale").IsEmpty());
    EXPECT_EQ(mReports.GetCount(), 0u);
    EXPECT_EQ(lua_gettop(L()), 0);
}

TEST_F(QVScriptCallTest, FunctionsAsFieldsAndGetFunction)
{
    Run("handlers = { AvoidanceDelegate = function() return 'avoid' end, Other = 3 }");
    const QVScriptVar handlers = mScript.GetGlobal("handlers");
    const QVScriptVar fallback = Eval("function() return 'fallback' end");
    // The fallback is used when the field is not a function: Other holds 3, so the second call
    // runs the fallback.
    EXPECT_EQ(handlers.GetFunction("AvoidanceDelegate", fallback).CallFunction().AsString(""), "avoid");
    EXPECT_EQ(handlers.GetFunction("Other", fallback).CallFunction().AsString(""), "fallback");
}
} // namespace
