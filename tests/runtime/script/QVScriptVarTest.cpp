/*
 * Checks how a QVScriptVar reads, writes, converts, walks, copies and releases Lua values. Tests
 * build their values with Eval, act on them from C++, and then look at the results, the recorded
 * reports and the height of the Lua stack. An empty variable, which holds no value at all, is kept
 * apart from one that holds nil. Interned names, the identifier counter and the atom conversions
 * are shared beyond a single test, so tests use names of their own or restore what they change.
 */
#include "QVScriptTestState.h"

#include "rules/values/QVSLAtom.h"
#include "runtime/containers/QVRefObject.h"
#include "runtime/core/QVEnum.h"

#include <limits>
#include <vector>

namespace
{
using QVScriptVarTest = QVScriptTestState;

TEST_F(QVScriptVarTest, TypedGettersConvertOrFallBackToTheDefault)
{
    // One table with a field for each conversion: halves on both sides of zero, a number held as
    // text, values outside the integer ranges, and a plain list beside a bound vector.
    QVScriptVar table = Eval("{ no = false, yes = true, half = 2.5, odd = 3.5, minus = -2.5, text = '5',"
                             " frac = 3.9, neg = -1, big = 1e12, id = 77.9, name = 'GetterName',"
                             " list = { 4, 5, 6 }, v = QVVector(1, 2, 3) }");
    ASSERT_TRUE(table.IsTable());

    EXPECT_FALSE(table.GetBool("no", true)) << "false is a value, not a missing key";
    EXPECT_TRUE(table.GetBool("yes", false));
    EXPECT_TRUE(table.GetBool("half", true)) << "a number is not a boolean";

    struct IntCase
    {
        const char* key;
        int32_t expected;
    };
    // Halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2, while 3.9 goes
    // to 4. The text '5' is not parsed, so it gives the default just as a missing key does.
    for (const IntCase& c : std::vector<IntCase>{{"half", 2}, {"odd", 4}, {"minus", -2}, {"frac", 4}, {"text", 99}, {"missing", 99}})
        EXPECT_EQ(table.GetInt(c.key, 99), c.expected) << c.key;
    EXPECT_EQ(table.GetInt("big", 0), std::numeric_limits<int32_t>::max()) << "out of range saturates";

    // Unsigned reads cut the fraction off, so 3.9 gives 3 where GetInt gives 4. A negative number
    // wraps instead of saturating: -1 becomes 4294967295.
    EXPECT_EQ(table.GetUInt("frac", 0), 3u);
    EXPECT_EQ(table.GetUInt("neg", 0), 4294967295u);
    EXPECT_EQ(table.GetUInt("text", 7), 7u);
    EXPECT_DOUBLE_EQ(table.GetDouble("frac", 0.0), 3.9);
    EXPECT_FLOAT_EQ(table.GetFloat("half", 0.0f), 2.5f);
    // Identifiers are cut off like unsigned numbers, 77.9 to 77.
    EXPECT_EQ(table.GetID("id", QVID::None()).GetValue(), 77u);
    EXPECT_GT(QVID::GetNextValue(), 77u) << "reading an identifier keeps the counter above it";

    EXPECT_EQ(table.GetString("name", "x"), "GetterName");
    // A number is not turned into text here, although Lua itself would convert it.
    EXPECT_EQ(table.GetString("half", QVString("fallback")), "fallback");
    EXPECT_EQ(table.GetEnum("name", QVEnum()), QVEnum("GetterName"));

    // Integer keys.
    EXPECT_FLOAT_EQ(table.GetTableValue("list").GetFloat(2, 0.0f), 5.0f);
    // Lua lists start at 1, so index 3 is the last element and index 4 already gives the default.
    EXPECT_EQ(table.GetTableValue("list").GetInt(3, 0), 6);
    EXPECT_EQ(table.GetTableValue("list").GetInt(4, -1), -1);

    // Vectors: a bound object, or a table with a number at [1] when tables are allowed.
    EXPECT_EQ(table.GetVector("v", QVVector(), false), QVVector(1, 2, 3));
    // With the flag off a list of three numbers is not a vector; with it on, the next line reads
    // the same list as 4, 5, 6.
    EXPECT_EQ(table.GetVector("list", QVVector(9, 9, 9), false), QVVector(9, 9, 9));
    EXPECT_EQ(table.GetVector("list", QVVector(), true), QVVector(4, 5, 6));
    EXPECT_EQ(table.GetPreciseVector("v", QVPreciseVector(), false), QVPreciseVector(1, 2, 3));
    // The flag does not help for precise vectors: the list that GetVector accepts gives the
    // default here.
    EXPECT_EQ(table.GetPreciseVector("list", QVPreciseVector(7, 7, 7), true), QVPreciseVector(7, 7, 7));
    EXPECT_TRUE(table.GetTableValue("v").IsVector(false));
    EXPECT_TRUE(table.GetTableValue("list").IsVector(true));
    EXPECT_FALSE(table.GetTableValue("list").IsVector(false));

    EXPECT_TRUE(table.GetTable("list"));
    EXPECT_FALSE(table.GetTable("name"));
    EXPECT_EQ(mReports.GetCount(), 0u) << "getters never report";
    EXPECT_EQ(lua_gettop(L()), 0);
}

TEST_F(QVScriptVarTest, GettersOnEmptyNumberOrMissingKeyGiveTheirDefaults)
{
    // Three ways to have no such key: no value at all, a value that cannot be indexed, and a table
    // without the key. Nearly all defaults below differ from zero, so a getter that answers zero
    // instead is noticed.
    const std::vector<QVScriptVar> sources = {QVScriptVar(), Eval("12"), Eval("{}")};
    for (const QVScriptVar& source : sources)
    {
        SCOPED_TRACE(source.GetTypeName());
        EXPECT_TRUE(source.GetBool("k", true));
        EXPECT_EQ(source.GetInt("k", 5), 5);
        EXPECT_EQ(source.GetUInt("k", 6u), 6u);
        EXPECT_EQ(source.GetDouble("k", 1.5), 1.5);
        EXPECT_EQ(source.GetFloat("k", 2.5f), 2.5f);
        EXPECT_EQ(source.GetFloat(1, 2.5f), 2.5f);
        EXPECT_EQ(source.GetInt(1, 5), 5);
        EXPECT_EQ(source.GetEnum("k", QVEnum("GetterDefault")), QVEnum("GetterDefault"));
        EXPECT_EQ(source.GetVector("k", QVVector(1, 2, 3), true), QVVector(1, 2, 3));
        EXPECT_EQ(source.GetID("k", QVID::None()), QVID::None());
        EXPECT_EQ(source.GetString("k", "d"), "d");
        EXPECT_FALSE(source.GetTable("k"));
        // Either answer is accepted, because a source that cannot be indexed and a table that
        // lacks the key need not give the same kind of nothing.
        EXPECT_TRUE(source.GetTableValue("k").IsEmpty() || source.GetTableValue("k").IsNil());
    }
    EXPECT_EQ(mReports.GetCount(), 0u);
}

TEST_F(QVScriptVarTest, EnumDefaultTextIsInternedOnlyWhenItIsTheResult)
{
    const QVScriptVar table = Eval("{ name = 'EnumFieldPresent' }");
    // Interned before counting, so that reading the field cannot change the count.
    QVEnum("EnumFieldPresent");
    const int32_t before = QVEnum::GetNameCount();
    EXPECT_EQ(table.GetEnum("name", "EnumDefaultNeverInterned_1"), QVEnum("EnumFieldPresent"));
    EXPECT_EQ(QVEnum::GetNameCount(), before);
    const QVEnum fallback = table.GetEnum("missing", "EnumDefaultInterned_1");
    // Holds only if nothing in the process has interned this text before, so the text must stay
    // unique to this test.
    EXPECT_EQ(QVEnum::GetNameCount(), before + 1);
    EXPECT_EQ(fallback.GetString(), "EnumDefaultInterned_1");
}

TEST_F(QVScriptVarTest, TypeNames)
{
    struct Case
    {
        const char* expression;
        const char* name;
    };
    // Booleans have no type name of their own and read as "Nil"; code that must tell them from nil
    // cannot rely on this name.
    for (const Case& c : std::vector<Case>{{"nil", "Nil"},
                                           {"true", "Nil"},
                                           {"1", "Number"},
                                           {"'s'", "String"},
                                           {"{}", "Table"},
                                           {"print", "Function"},
                                           {"QVVector(0, 0, 0)", "UserData"},
                                           {"coroutine.create(function() end)", "Thread"}})
        EXPECT_STREQ(Eval(c.expression).GetTypeName(), c.name) << c.expression;
    EXPECT_STREQ(QVScriptVar().GetTypeName(), "Invalid");
    EXPECT_FALSE(QVScriptVar().IsNil());
}

TEST_F(QVScriptVarTest, AsConversions)
{
    EXPECT_EQ(Eval("2.5").AsInt(0), 2);
    // Rounds half to even on the negative side too: -3.5 lies between -4 and -3, and -4 is the
    // even one.
    EXPECT_EQ(Eval("-3.5").AsInt(0), -4);
    EXPECT_EQ(Eval("'x'").AsInt(8), 8);
    EXPECT_EQ(Eval("'AsEnumText'").AsEnum(QVEnum()), QVEnum("AsEnumText"));
    // A null default is allowed and gives an empty text.
    EXPECT_EQ(Eval("1").AsString(nullptr), "");
    EXPECT_EQ(Eval("1").AsString("d"), "d");
    // The doubled backslash leaves the escape to Lua, which makes three bytes: a, zero, b. A copy
    // that stopped at the zero would have length 1.
    EXPECT_EQ(Eval("'a\\0b'").AsString("").Length(), 3) << "strings keep embedded zeros";
}

TEST_F(QVScriptVarTest, AsVectorOfAnotherUserdataReportsAndGivesTheDefault)
{
    QVScriptVar table = Eval("{}");
    QVScriptVar other = Eval("{}");
    // Stores a pointer to the bound QVTable class, which gives a userdata that is not a vector.
    // AsVector must tell the two apart and report once.
    table.SetTableValue("table", static_cast<QVTable*>(&other));
    const QVScriptVar userdata = table.GetTableValue("table");
    ASSERT_TRUE(userdata.IsUserData());
    EXPECT_EQ(userdata.AsVector(QVVector(1, 1, 1), false), QVVector(1, 1, 1));
    EXPECT_EQ(ScriptErrors().size(), 1u);
}

TEST_F(QVScriptVarTest, ToString)
{
    // A table gives its keys, not its values, one to a line; number keys are written with six
    // decimals, so index 1 reads 1.000000.
    EXPECT_EQ(Eval("{ 10, 20, 30 }").ToString(), "1.000000\n2.000000\n3.000000\n");
    EXPECT_EQ(Eval("{ x = 5 }").ToString(), "x\n");
    // The key { y = 1 } is written as a table itself, "y" and a line break, and then gets the line
    // break of its own entry.
    EXPECT_EQ(Eval("{ [{ y = 1 }] = 5 }").ToString(), "y\n\n") << "a table key lists its own keys";
    EXPECT_EQ(Eval("nil").ToString(), "-");
    EXPECT_EQ(Eval("print").ToString(), "-");
    EXPECT_EQ(QVScriptVar().ToString(), "-");
    EXPECT_EQ(Eval("true").ToString(), "true");
    EXPECT_EQ(Eval("2").ToString(), "2.000000");
    EXPECT_EQ(Eval("'text'").ToString(), "text");
}

TEST_F(QVScriptVarTest, ForEachPairSortedOrdersByKindThenInterningOrder)
{
    // The second text is interned first, so it sorts first although it is later alphabetically.
    QVEnum("SortKeyZulu");
    // The order of these two calls is what the test is about, so neither text may be interned
    // earlier in the process.
    QVEnum("SortKeyAlpha");
    const QVScriptVar table = Eval("{ [3] = 1, [1] = {}, SortKeyAlpha = 3, SortKeyZulu = 2, [2] = {}, [-1] = 0 }");
    std::vector<std::string> order;
    table.ForEachPairSorted([&](const QVScriptVar& inKey, const QVScriptVar& inValue) {
        order.push_back(inKey.IsString() ? inKey.AsString("").GetStd() : std::to_string(inKey.AsInt(0)));
        if (inKey.IsString())
        {
            EXPECT_TRUE(inValue.IsNumber());
        }
    });
    // Text keys come first in interning order, then number keys with plain values in rising order
    // (-1, 3), and last the number keys whose values are tables (1, 2).
    EXPECT_EQ(order, (std::vector<std::string>{"SortKeyZulu", "SortKeyAlpha", "-1", "3", "1", "2"}));
}

TEST_F(QVScriptVarTest, ForEachPairSortedInternsNewTextsInTheOrderTheSortMeetsThem)
{
    const QVScriptVar table = Eval("{ SortFreshOne = 1, SortFreshTwo = 2, SortFreshThree = 3 }");
    std::vector<std::string> first;
    table.ForEachPairSorted([&](const QVScriptVar& inKey, const QVScriptVar&) { first.push_back(inKey.AsString("").GetStd()); });
    std::vector<std::string> second;
    table.ForEachPairSorted([&](const QVScriptVar& inKey, const QVScriptVar&) { second.push_back(inKey.AsString("").GetStd()); });
    // The order of the first walk is not checked, because the sort meets new texts in an order
    // this test does not fix; only the second walk has to repeat it.
    EXPECT_EQ(first.size(), 3u);
    EXPECT_EQ(first, second) << "once interned, the order is fixed";
}

TEST_F(QVScriptVarTest, ForEachPairVisitsEveryPairAndToleratesChanges)
{
    QVScriptVar table = Eval("{ a = 1, b = 2, c = 3, 10, 20 }");
    int visits = 0;
    double sum = 0.0;
    table.ForEachPair([&](const QVScriptVar& inKey, const QVScriptVar& inValue) {
        ++visits;
        sum += inValue.AsDouble(0.0);
        // Changing the table while it is walked must not break the walk.
        table.SetTableValue(inKey, nullptr);
        table.SetTableValue("added", 1);
    });
    // The five pairs present at the start are seen once each, 1 + 2 + 3 + 10 + 20 = 36. Lua
    // forbids adding fields during a plain next traversal, yet "added" is written at every visit
    // and must neither be visited nor upset the walk.
    EXPECT_EQ(visits, 5);
    EXPECT_EQ(sum, 36.0);
    int calls = 0;
    Eval("{}").ForEachPair([&](const QVScriptVar&, const QVScriptVar&) { ++calls; });
    Eval("5").ForEachPair([&](const QVScriptVar&, const QVScriptVar&) { ++calls; });
    EXPECT_EQ(calls, 0);
}

TEST_F(QVScriptVarTest, SettersStoreEachKindOfValue)
{
    QVScriptVar table = Eval("{}");
    table.SetBool("b", true);
    table.SetInt("i", -4);
    // Above the largest signed 32-bit value, so a setter that went through a signed integer would
    // store a negative number.
    table.SetUInt("u", 4000000000u);
    table.SetFloat("f", 0.5f);
    table.SetEnum("e", QVEnum("SetterEnumName"));
    table.SetString("s", QVString("text"));
    table.SetVector("v", QVVector(1, 2, 3));
    table.SetID("id", QVID(42));
    table.SetTableValue(7, "seven");
    table.SetTableValue(1.5, 2.0);
    table.SetTableValue("var", Eval("'shared'"));
    // Publishes the table so that a script does the checking; reading back through the C++ getters
    // could hide an error made the same way in both directions.
    mScript.GetGlobals().SetTableValue("t", table);
    Run("assert(t.b == true and t.i == -4 and t.u == 4000000000 and t.f == 0.5)"
        "assert(t.e == 'SetterEnumName' and t.s == 'text' and t.id == 42)"
        "assert(t.v.x == 1 and t.v.z == 3 and t[7] == 'seven' and t[1.5] == 2 and t.var == 'shared')");
    EXPECT_EQ(mReports.GetCount(), 0u);

    // Identifier keys are numbers, as scripts see identifiers: found again by the same number.
    table.SetID(QVID(9), QVID(10));
    EXPECT_EQ(table.GetTableValue(9).AsInt(0), 10);
    EXPECT_EQ(lua_gettop(L()), 0);
}

TEST_F(QVScriptVarTest, SettersOnANonTableReportFromTwoSites)
{
    QVScriptVar number = Eval("5");
    number.SetInt("a", 1);
    number.SetString("b", QVString("x"));
    number.SetTableValue("c", Eval("{}"));
    QVScriptVar empty;
    empty.SetBool("d", true);
    // Reports follow the order of the calls: 0 and 1 from the plain setters, 2 from storing a
    // script value, 3 from the empty variable. Afterwards both targets must be unchanged.
    const std::vector<QVReportRecorder::Report> reports = mReports.GetReports();
    ASSERT_EQ(reports.size(), 4u);
    EXPECT_EQ(reports[0].text, "Trying to set table subscript, but value is: Number");
    EXPECT_EQ(reports[0].siteKey, reports[1].siteKey) << "all plain setters share one site";
    EXPECT_NE(reports[2].siteKey, reports[0].siteKey) << "script-value setters have their own";
    EXPECT_EQ(reports[3].text, "Trying to set table subscript, but value is: Invalid");
    EXPECT_EQ(number.AsInt(0), 5);
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_EQ(lua_gettop(L()), 0);
}

TEST_F(QVScriptVarTest, NilKeyStoresNothing)
{
    QVScriptVar table = Eval("{}");
    table.SetTableValue(Eval("nil"), 1);
    // 0.0 / 0.0 is not a number, which Lua refuses as a key just as it refuses nil. Each attempt
    // becomes one reported script error, and the table stays empty.
    table.SetTableValue(0.0 / 0.0, 1);
    EXPECT_EQ(ScriptErrors().size(), 2u);
    EXPECT_EQ(table.ToString(), "");
}

TEST_F(QVScriptVarTest, SetTableStoresTheSameTableOrANewOne)
{
    QVScriptVar parent = Eval("{}");
    QVScriptVar child = Eval("{ x = 1 }");
    // Writing through the returned reference and reading through child shows that both stand for
    // one table.
    QVSmartReference<QVTable> stored = parent.SetTable("child", &child);
    ASSERT_TRUE(stored);
    stored->SetInt("y", 2);
    EXPECT_EQ(child.GetInt("y", 0), 2) << "the same Lua table, not a copy";

    // A null source asks for a new empty table, which is stored under the key and returned.
    QVSmartReference<QVTable> fresh = parent.SetTable("fresh", nullptr);
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->GetTableType(), QVTable::QV_TABLE_SCRIPT);
    EXPECT_TRUE(parent.GetTableValue("fresh").IsTable());
    EXPECT_EQ(parent.GetTableValue("fresh").ToString(), "");
}

TEST_F(QVScriptVarTest, ScriptSideOperationsOfNativeTablesDoNothing)
{
    QVScriptVar table = Eval("{ k = 1 }");
    const QVScriptVar key = Eval("'k'");
    // These calls must leave the table alone: k is still 1 after three writes to it.
    table.Set(key, Eval("2"));
    table.SetScriptVector(key, Eval("QVVector(1, 2, 3)"));
    table.SetPreciseVector("k", QVPreciseVector(1, 2, 3));
    EXPECT_EQ(table.GetInt("k", 0), 1);
    EXPECT_FALSE(table.Get(key, Eval("3")).IsTable());
    // Not even the fallback that was passed in comes back; the result is empty although k exists.
    EXPECT_TRUE(table.Get(key, Eval("3")).IsEmpty());
    EXPECT_TRUE(table.GetVector(key, Eval("3")).IsEmpty());
}

TEST_F(QVScriptVarTest, CopiesShareTheValueAndReleaseTheirReferences)
{
    const QVScriptVar nilValue = Eval("nil");
    const QVScriptVar nilCopy(nilValue);
    // Nil is marked by a fixed reference value, and a copy has to carry that mark over to remain
    // nil rather than become empty.
    EXPECT_EQ(nilCopy.GetReference(), QVScriptVar::QV_NIL_REFERENCE);
    EXPECT_TRUE(nilCopy.IsNil());

    QVScriptVar table = Eval("{}");
    QVScriptVar copy = table;
    copy.SetInt("shared", 1);
    EXPECT_EQ(table.GetInt("shared", 0), 1);
    // The copy holds a reference of its own to the same table, so either variable can be released
    // without taking the table from the other.
    EXPECT_NE(copy.GetReference(), table.GetReference());

    // References are given back: many copies leave the registry as it was.
    lua_gc(L(), LUA_GCCOLLECT, 0);
    // LUA_GCCOUNT answers in kilobytes, and the full collection before it keeps old garbage out of
    // the figure.
    const int before = lua_gc(L(), LUA_GCCOUNT, 0);
    // Each round makes a copy, assigns over a reference already held, and moves the result away.
    // One leaked registry slot per round would add 20000 slots, far more than the 4 KB allowed
    // below.
    for (int i = 0; i < 20000; ++i)
    {
        QVScriptVar other(table);
        other = copy;
        QVScriptVar moved(std::move(other));
    }
    lua_gc(L(), LUA_GCCOLLECT, 0);
    EXPECT_LE(lua_gc(L(), LUA_GCCOUNT, 0), before + 4);
}

TEST_F(QVScriptVarTest, IndexingHonoursMetatablesAndSurvivesTheirErrors)
{
    Run("proxied = setmetatable({}, { __index = function(t, k) return k .. '!' end })"
        "broken = setmetatable({}, { __index = function() error('no reads here') end,"
        "                            __newindex = function() error('no writes here') end })");
    EXPECT_EQ(mScript.GetGlobal("proxied").GetString("hello", ""), "hello!");
    QVScriptVar broken = mScript.GetGlobal("broken");
    // A failing __index gives the default like a missing key does, but the error is reported as
    // well; the failing write below is reported in the same way.
    EXPECT_EQ(broken.GetInt("x", 3), 3);
    broken.SetInt("x", 1);
    const std::vector<std::string> errors = ScriptErrors();
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("no reads here"), std::string::npos);
    EXPECT_NE(errors[1].find("no writes here"), std::string::npos);
    EXPECT_EQ(lua_gettop(L()), 0);
}

TEST_F(QVScriptVarTest, ValuesFromCoroutinesOutliveThem)
{
    Run("co = coroutine.create(function() local t = { 1, 2 } coroutine.yield(t) end)");
    // The comma expression pushes the global and then yields -1, the index at which lua_tothread
    // finds it. The coroutine is never resumed; only its stack is used.
    lua_State* thread = lua_tothread(L(), (lua_getglobal(L(), "co"), -1));
    lua_pop(L(), 1);
    lua_newtable(thread);
    // Taken from the coroutine's stack; after the pop on the next line this variable alone keeps
    // the table alive.
    QVScriptVar fromThread(thread, -1);
    lua_pop(thread, 1);
    // Drops the last use of the coroutine and collects it. A variable that had kept the
    // coroutine's state pointer would now work on freed memory, so it must have switched to the
    // main state.
    Run("co = nil collectgarbage()");
    fromThread.SetInt("ok", 1);
    EXPECT_EQ(fromThread.GetInt("ok", 0), 1);
    EXPECT_EQ(fromThread.GetState(), L());
}

TEST_F(QVScriptVarTest, SetValueAndCreateTableReplaceTheValue)
{
    QVScriptVar value;
    value.SetValue(3.5, mScript);
    EXPECT_EQ(value.AsDouble(0.0), 3.5);
    value.SetValue("text", mScript);
    EXPECT_EQ(value.AsString(""), "text");
    value.SetValue(QVVector(1, 2, 3), mScript);
    EXPECT_TRUE(value.IsUserData());
    value.CreateTable(mScript);
    EXPECT_TRUE(value.IsTable());
    // Never opened, so it has no Lua state to hold a value; setting through it must drop the
    // former table and leave the variable empty.
    QVScript closed;
    value.SetValue(true, closed);
    EXPECT_TRUE(value.IsEmpty());
}

TEST_F(QVScriptVarTest, AtomOperationsReportWithoutTheRuleConversions)
{
    // The conversions are shared by all script values, so the installed ones are kept here and put
    // back on the last line.
    const QVScriptVar::AtomConversions installed = QVScriptVar::GetAtomConversions();
    QVScriptVar::SetAtomConversions({});
    QVScriptVar table = Eval("{ a = 1 }");
    int calls = 0;
    table.ForEach([&](const QVSLAtom&, const QVSLAtom&) { ++calls; });
    // The pair is still visited although its key and value cannot be turned into atoms; the
    // failure shows in the reports, not in the number of calls.
    EXPECT_EQ(calls, 1);
    EXPECT_GE(mReports.GetCount(), 1u);
    EXPECT_TRUE(mReports.Contains("No conversion of script values to rule atoms is installed"));
    // Without conversions nothing can be matched, so the number removed is 0.
    EXPECT_EQ(table.Remove(QVSLAtom()), 0);
    QVScriptVar::SetAtomConversions(installed);
}
} // namespace
