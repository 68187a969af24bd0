/*
 * Checks the conversion between Lua values and atoms in both directions, against a Lua state that
 * the fixture opens anew for each test. Lua expressions are evaluated into a global and read back
 * as a QVScriptVar, from which a QVSLAtom is constructed. QVSLScriptConversion::MakeScriptVar goes
 * the other way, and conditions written in Lua then judge the table results. Values with no
 * counterpart on the other side become nil or empty and leave a report, which the tests collect
 * with a QVReportRecorder created before the conversion.
 */
#include "common/QVTestSupport.h"
#include "rules/values/QVSLAtom.h"
#include "rules/values/QVSLConcept.h"
#include "rules/values/QVSLScriptConversion.h"
#include "rules/values/QVSLTable.h"
#include "runtime/containers/QVSmartReference.h"
#include "runtime/script/QVScript.h"
#include "runtime/script/QVScriptVar.h"

#include <gtest/gtest.h>
#include <luabind/luabind.hpp>

#include <string>
#include <vector>

namespace
{
// A Lua state with the vector class bound as the script bindings bind it.
class QVSLScriptConversionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The binding below needs an open state. A fatal failure in SetUp also makes gtest skip
        // the test body, so no test runs on a closed state.
        ASSERT_TRUE(mScript.Open());
        // The bound constructor is what lets test expressions write QVVector(4, 5, 6) and get a
        // userdata value.
        luabind::module(mScript.GetState())[(luabind::class_<QVVector>("QVVector")
                                                  .def(luabind::constructor<float, float, float>())
                                                  .def_readwrite("x", &QVVector::x)
                                                  .def_readwrite("y", &QVVector::y)
                                                  .def_readwrite("z", &QVVector::z))];
    }

    // Turns an expression into a statement, so "2.5" runs as "__value = 2.5", and reads the global
    // back. Later calls overwrite the global, but results returned earlier stay usable. If the
    // code fails to run, the assignment does not happen and the global still holds the previous
    // value.
    QVScriptVar Eval(const char* inExpression)
    {
        const std::string code = std::string("__value = ") + inExpression;
        EXPECT_TRUE(mScript.RunString(code.c_str())) << code;
        return mScript.GetGlobal("__value");
    }

    // Runs a Lua expression over the global "__arg" and answers whether it is true.
    bool Check(const QVScriptVar& inValue, const char* inCondition)
    {
        // Has to be set before Eval, since the condition reads it. It stays set afterwards until
        // the next call replaces it.
        mScript.GetGlobals().SetTableValue("__arg", inValue);
        return Eval(inCondition).AsBool(false);
    }

    // Owns the Lua state. Script vars that are locals of a test body are destroyed before this
    // member, because gtest destroys the fixture after the body has returned.
    QVScript mScript;
};
} // namespace

TEST_F(QVSLScriptConversionTest, ScriptValuesBecomeAtoms)
{
    QVReportRecorder reports;
    EXPECT_TRUE(QVSLAtom(Eval("nil")).IsNil());
    EXPECT_EQ(QVSLAtom(Eval("true")), QVSLAtom::MakeBool(true));
    EXPECT_EQ(QVSLAtom(Eval("2.5")), QVSLAtom::MakeNumber(2.5));
    const QVSLAtom text(Eval("'ScriptAtomText'"));
    EXPECT_EQ(text.ToString(), "ScriptAtomText");
    // Two separate conversions of the same text give the same index: script strings become
    // interned names, not private copies.
    EXPECT_EQ(QVSLAtom(Eval("'ScriptAtomText'")).GetString().GetIndex(), text.GetString().GetIndex());

    const QVSLAtom table(Eval("{ a = 1, b = { c = 'x' }, [3] = true }"));
    ASSERT_EQ(table.GetType(), QVSL_ATOM_TABLE);
    const QVSLTable* native = table.GetTable();
    // Counts the top level alone: a, b and 3. The pair c belongs to the nested table, which was
    // converted into a native table of its own.
    EXPECT_EQ(native->GetCount(), 3);
    EXPECT_EQ(native->GetInt("a", 0), 1);
    EXPECT_EQ(native->GetTable("b")->GetEnum("c", QVEnum()), QVEnum("x"));
    EXPECT_EQ(native->GetAtom(QVSLAtom::MakeNumber(3.0)), QVSLAtom::MakeBool(true));
    EXPECT_EQ(reports.GetCount(), 0u);
}

TEST_F(QVSLScriptConversionTest, ValuesWithoutAnAtomAreReportedAndLeftNil)
{
    struct Case
    {
        const char* expression;
        const char* typeName;
    };
    // A vector is refused here because the general conversion takes no userdata at all;
    // SetScriptVector is the way to store one from script.
    for (const Case& c : {Case{"function() end", "Function"}, Case{"QVVector(1, 2, 3)", "UserData"},
                          Case{"coroutine.create(function() end)", "Thread"}})
    {
        QVReportRecorder reports;
        EXPECT_TRUE(QVSLAtom(Eval(c.expression)).IsNil()) << c.expression;
        EXPECT_TRUE(reports.Contains((std::string("QVSLAtom cannnot take script of type: ") + c.typeName).c_str()))
            << c.expression;
    }
    {
        // A default-constructed script var is not the same as a Lua nil: both give a nil atom, but
        // nil converts silently and this one is reported as Invalid.
        QVReportRecorder reports;
        EXPECT_TRUE(QVSLAtom(QVScriptVar()).IsNil());
        EXPECT_TRUE(reports.Contains("QVSLAtom cannnot take script of type: Invalid"));
    }

    // In a table the value becomes nil (its key stays); a key without an atom drops its pair.
    QVReportRecorder reports;
    const QVSLAtom table(Eval("{ f = function() end, n = 1, [function() end] = 2 }"));
    EXPECT_EQ(table.GetTable()->GetCount(), 2);
    // GetAtom answers nil for an absent key too, so this line alone does not show that "f" was
    // kept. The count of 2 above does: "f" and "n" remain, and the pair keyed by a function is
    // gone.
    EXPECT_TRUE(table.GetTable()->GetAtom(QVSLAtom::MakeString("f")).IsNil());
    EXPECT_EQ(table.GetTable()->GetInt("n", 0), 1);
}

TEST_F(QVSLScriptConversionTest, ScriptTableHoldingItselfStops)
{
    QVReportRecorder reports;
    // The table is its own "self" value, so following it without a limit would never end; the
    // conversion stops by depth and reports that.
    mScript.RunString("cycle = { name = 'loop' }; cycle.self = cycle");
    const QVSLAtom atom(mScript.GetGlobal("cycle"));
    ASSERT_EQ(atom.GetType(), QVSL_ATOM_TABLE);
    EXPECT_TRUE(reports.Contains("nested deeper than 256"));
    int depth = 0;
    // Follows "self" through the native tables and counts them. The walk ends because each level
    // was converted into a new table, and the deepest one has no table under "self".
    for (const QVSLTable* t = atom.GetTable(); t; ++depth)
    {
        // Find gives a null pointer for an absent key, so it is checked before the type is read.
        const QVSLAtom* next = t->Find(QVSLAtom::MakeString("self"));
        t = next && next->GetType() == QVSL_ATOM_TABLE ? next->GetTable() : nullptr;
    }
    EXPECT_EQ(depth, QVSLScriptConversion::QV_MAX_DEPTH);
}

TEST_F(QVSLScriptConversionTest, DeeplyNestedTablesConvertBothWays)
{
    QVReportRecorder reports;
    // The loop hangs 200 tables below the root, which makes 201 levels. That is within the depth
    // limit, so no report may appear.
    mScript.RunString("deep = {}; local t = deep; for i = 1, 200 do t.next = { i = i }; t = t.next end");
    const QVSLAtom atom(mScript.GetGlobal("deep"));
    int depth = 0;
    // The reference from GetTable is a temporary, but the raw pointer taken from it stays valid:
    // the parent table still holds the child, and the atom holds the root.
    for (const QVSLTable* t = atom.GetTable(); t; t = t->GetTable("next").IsNull() ? nullptr : t->GetTable("next")->AsSLTable())
        ++depth;
    EXPECT_EQ(depth, 201);
    const QVScriptVar back = QVSLScriptConversion::MakeScriptVar(atom, mScript.GetGlobals());
    // Counts the levels again on the Lua side, so a chain cut short on the way back would show as
    // a number below 201.
    EXPECT_TRUE(Check(back, "(function(t) local n = 0; while t do n = n + 1; t = t.next end; return n end)(__arg) == 201"));
    EXPECT_EQ(reports.GetCount(), 0u);
}

TEST_F(QVSLScriptConversionTest, AtomsBecomeScriptValues)
{
    QVReportRecorder reports;
    const QVScriptVar state = mScript.GetGlobals();
    EXPECT_TRUE(QVSLScriptConversion::MakeScriptVar(QVSLAtom(), state).IsEmpty());
    EXPECT_TRUE(QVSLScriptConversion::MakeScriptVar(QVSLAtom::MakeBool(false), state).IsBool());
    EXPECT_EQ(QVSLScriptConversion::MakeScriptVar(QVSLAtom::MakeNumber(1.25), state).AsDouble(0), 1.25);
    // 4000000000 is above 2147483647, the largest signed 32-bit value, so a conversion passing
    // through a signed int would not give 4e9.
    EXPECT_EQ(QVSLScriptConversion::MakeScriptVar(QVSLAtom::MakeUnsigned(4000000000u), state).AsDouble(0), 4e9);
    EXPECT_EQ(QVSLScriptConversion::MakeScriptVar(QVSLAtom::MakeIDValue(12), state).AsDouble(0), 12.0);
    EXPECT_EQ(QVSLScriptConversion::MakeScriptVar(QVSLAtom::MakeString("ScriptName"), state).AsString(""), "ScriptName");
    const QVScriptVar vector = QVSLScriptConversion::MakeScriptVar(QVSLAtom(QVVector(1, 2, 3)), state);
    EXPECT_EQ(vector.AsVector(QVVector(), false), QVVector(1, 2, 3));

    QVSmartReference<QVSLTable> table(QVSLTable::TakeFromPool());
    table->SetInt("n", 4);
    // A null table asks SetTable to create one; it is stored under the key and returned, so it can
    // be filled in the same statement.
    table->SetTable("inner", nullptr)->SetString("s", QVString("deep"));
    table->SetAtom(QVSLAtom::MakeNumber(1.0), QVSLAtom::MakeString("first"));
    // The native table keeps this key with a nil value, but a Lua table cannot hold nil, so on the
    // script side the key is simply absent.
    table->SetAtom(QVSLAtom::MakeString("gone"), QVSLAtom());
    const QVScriptVar script = QVSLScriptConversion::MakeScriptVar(QVSLAtom(table.Get()), state);
    EXPECT_TRUE(Check(script, "__arg.n == 4 and __arg.inner.s == 'deep' and __arg[1] == 'first' and __arg.gone == nil"));
    EXPECT_EQ(reports.GetCount(), 0u);

    QVSmartReference<QVSLConcept> slot(new QVSLConcept(QVEnum("ScriptSlot")));
    // Concepts and precise vectors have no script form. The result is an empty var, as for a nil
    // atom, and the report is what sets the two cases apart.
    for (const QVSLAtom& atom : {QVSLAtom::MakeConcept(slot.Get()), QVSLAtom(QVPreciseVector(1, 2, 3))})
    {
        QVReportRecorder one;
        EXPECT_TRUE(QVSLScriptConversion::MakeScriptVar(atom, state).IsEmpty());
        EXPECT_TRUE(one.Contains((std::string("Cannot create a script var of atom type: ") +
                                  std::to_string(static_cast<int>(atom.GetType()))).c_str()));
    }
}

TEST_F(QVSLScriptConversionTest, NativeTableScriptOperations)
{
    QVSmartReference<QVSLTable> table(QVSLTable::TakeFromPool());
    const QVScriptVar fallback = Eval("'fallback'");

    table->Set(Eval("'Speed'"), Eval("12"));
    // The script table is stored as a native one, which is why GetTable(3) can read it; Get turns
    // it back into a script table further down.
    table->Set(Eval("3"), Eval("{ x = true }"));
    EXPECT_EQ(table->GetFloat("Speed", 0.0f), 12.0f);
    EXPECT_EQ(table->GetTable(3)->GetBool("x", false), true);
    EXPECT_EQ(table->Get(Eval("'Speed'"), fallback).AsDouble(0), 12.0);
    EXPECT_EQ(table->Get(Eval("'Missing'"), fallback).AsString(""), "fallback");
    EXPECT_TRUE(Check(table->Get(Eval("3"), fallback), "__arg.x == true"));

    table->SetScriptVector(Eval("'At'"), Eval("QVVector(4, 5, 6)"));
    EXPECT_EQ(table->GetVector("At", QVVector(), false), QVVector(4, 5, 6));
    EXPECT_EQ(table->GetVector(Eval("'At'"), fallback).AsVector(QVVector(), false), QVVector(4, 5, 6));
    // Only a vector counts for the script "GetVector".
    EXPECT_EQ(table->GetVector(Eval("'Speed'"), fallback).AsString(""), "fallback");

    // A script nil stores a nil value and does not erase the key, so the count stays at 3:
    // "Speed", 3 and "At".
    table->SetScriptVector(Eval("'At'"), Eval("nil"));
    EXPECT_EQ(table->GetCount(), 3);
    EXPECT_TRUE(table->GetAtom(QVSLAtom::MakeString("At")).IsNil());

    QVReportRecorder reports;
    // A refused value must leave the old one untouched: "Speed" still reads 12 afterwards.
    table->SetScriptVector(Eval("'Speed'"), Eval("5"));
    EXPECT_TRUE(reports.Contains("SetScriptVector: value is neither null nor a userdata (vector) type"));
    EXPECT_EQ(table->GetFloat("Speed", 0.0f), 12.0f);
}

TEST_F(QVSLScriptConversionTest, ScriptTablesWalkAsAtoms)
{
    // The script value's own atom walks go through the conversions the rule language installs.
    const QVScriptVar table = Eval("{ b = 2, a = { 1 }, [5] = 'five' }");
    QVSmartReference<QVSLTable> collected(QVSLTable::TakeFromPool());
    // Both key and value arrive already converted, so the callback can store them in a native
    // table as they are.
    table.ForEach([&](const QVSLAtom& inKey, const QVSLAtom& inValue) { collected->SetAtom(inKey, inValue); });
    EXPECT_EQ(collected->GetCount(), 3);
    EXPECT_EQ(collected->GetInt("b", 0), 2);
    // The Lua constructor { 1 } puts its value under index 1, which arrives as a single pair.
    EXPECT_EQ(collected->GetTable("a")->AsSLTable()->GetCount(), 1);
    EXPECT_EQ(collected->GetAtom(QVSLAtom::MakeNumber(5.0)), QVSLAtom::MakeString("five"));
    EXPECT_EQ(table.GetAtom(QVSLAtom::MakeString("b")), QVSLAtom::MakeNumber(2.0));
}
