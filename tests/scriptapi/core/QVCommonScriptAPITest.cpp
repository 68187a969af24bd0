// The common script interface, driven from Lua snippets.
#include "scriptapi/QVScriptAPITestState.h"

#include "common/QVLogCapture.h"
#include "entities/QVObject.h"
#include "rules/values/QVSLTable.h"
#include "runtime/context/QVContext.h"
#include "runtime/context/QVContextBlock.h"
#include "runtime/core/QVEnum.h"
#include "runtime/math/QVRandom.h"
#include "runtime/script/QVScriptArg.h"
#include "runtime/script/QVScriptBoundPointerImpl.h"
#include "runtime/script/QVScriptConverters.h"
#include "scriptapi/core/QVScriptAPIHooks.h"
#include "scriptapi/core/QVScriptGlobals.h"

#include <luabind/luabind.hpp>

#include <unordered_map>
#include <vector>

// Objects go to this test's scripts by pointer.
template struct QVScriptBoundPointer<QVObject>;

namespace
{
using QVCommonScriptAPITest = QVScriptAPITestState;

// A context that only keeps debug values, for the functions that act on the current context.
class QVDebugValueContext : public QVContext
{
public:
    QVDebugValueContext() : QVContext(QV_KIND_RENDER) {}
    // The base destructor runs after this class's overrides are gone, so the thread is stopped
    // while Update and HandleMessage still exist.
    ~QVDebugValueContext() override { StopThread(); }
    void Update() override {}
    bool HandleMessage(QVMessage*) override { return true; }
};

// How often the editor hook was asked to open the editor.
int sEditorOpened = 0;
} // namespace

TEST_F(QVCommonScriptAPITest, OverloadsAreChosenByCountAndType)
{
    // Multiply changes v in place, by one number, a vector or three numbers: (1, 2, 3) becomes (2,
    // 4, 6), then (2, 2, 12), then (1, 2, 3) again. Times returns a new vector, so its three calls
    // all start from (1, 2, 3).
    Run("local v = QVVector(1, 2, 3) v:Multiply(2) assert(v.x == 2 and v.y == 4 and v.z == 6)"
        "v:Multiply(QVVector(1, 0.5, 2)) assert(v.x == 2 and v.y == 2 and v.z == 12)"
        "v:Multiply(0.5, 1, 0.25) assert(v.x == 1 and v.y == 2 and v.z == 3)"
        "assert(v:Times(2).z == 6 and v:Times(QVVector(2, 2, 2)).y == 4 and v:Times(1, 1, 10).z == 30)"
        "v:LimitAbs(2) assert(v.z == 2) v:LimitAbs(0.5, 1, 3) assert(v.x == 0.5 and v.y == 1 and v.z == 2)");
    Run("local r = QVRandom(7) for i = 1, 20 do assert(r:NextInt(5, 5) == 5 and r:NextFloat(2, 2) == 2) end "
        "local n = r:NextInt() assert(n >= 0 and n <= 2147483647)"
        "local f = r:NextFloat() assert(f >= 0 and f <= 1)"
        "assert(type(r:NextBool()) == 'boolean' and r:NextBool(1) == true and r:NextBool(0) == false)");
    EXPECT_NE(RunFailing("QVVector(1, 2)").find("No matching overload"), std::string::npos);
}

TEST_F(QVCommonScriptAPITest, StringMayBeNilTakesNilButAStringRefusesNumbers)
{
    // The hash starts at 0 and a nil or empty string adds no byte, so both give 0.
    EXPECT_EQ(Eval("QVStringToHash(nil)").AsInt(-1), 0);
    EXPECT_EQ(Eval("QVStringToHash('')").AsInt(-1), 0);
    Run("DebugTextString(nil, nil)");
    // Lua itself would turn the number 5 into a string on demand; the binding does not, so a
    // number passed by mistake fails at the call.
    EXPECT_NE(RunFailing("QVStringToHash(5)").find("No matching overload"), std::string::npos);
    EXPECT_NE(RunFailing("QVError(5)").find("No matching overload"), std::string::npos);
    EXPECT_NE(RunFailing("QVEnum(5)").find("No matching overload"), std::string::npos);
}

TEST_F(QVCommonScriptAPITest, StringHashCombinesSignedBytesInOrder)
{
    // h ^= b + 0x9E3779B9 + (h << 6) + (h >> 2), bytes 97, 98, 99.
    uint32_t h = 0;
    // Unsigned arithmetic wraps at 32 bits without undefined behaviour. The first step from h = 0
    // is just 97 + 0x9E3779B9 = 0x9E377A1A; from then on the shifted h mixes in.
    for (uint32_t b : {97u, 98u, 99u})
        h ^= b + 0x9E3779B9u + (h << 6) + (h >> 2);
    EXPECT_EQ(Eval("QVStringToHash('abc')").AsInt(0), static_cast<int32_t>(h));
    EXPECT_EQ(QVStringToHash("abc"), static_cast<int32_t>(h));
    // A byte above 127 counts as negative: 0xE9 widens to 0xFFFFFFE9.
    EXPECT_EQ(QVStringToHash("\xE9"), static_cast<int32_t>(0xFFFFFFE9u + 0x9E3779B9u));
    EXPECT_NE(QVStringToHash("ab"), QVStringToHash("ba"));
}

TEST_F(QVCommonScriptAPITest, OnlyQVVectorComparesByValue)
{
    // A QVPreciseVector equals itself but not a second object with the same numbers, so scripts
    // have to compare its components. QVEnum compares by name, and the default one equals the
    // empty name.
    Run("assert(QVVector(1, 2, 3) == QVVector(1, 2, 3) and not (QVVector(1, 2, 3) == QVVector(1, 2, 4)))"
        "local p = QVPreciseVector(1, 2, 3) assert(p == p and not (p == QVPreciseVector(1, 2, 3)))"
        "assert(QVEnum() == QVEnum('') and QVEnum('EqName') == QVEnum('EqName') and QVEnum('a') ~= QVEnum('b'))");
}

TEST_F(QVCommonScriptAPITest, VectorsReturnCopiesAndComputeAsTheEngineDoes)
{
    // Plus with a zero vector and Unit could hand back the receiver; writing to the results shows
    // that they are separate objects.
    Run("local a = QVVector(1, 2, 3) local b = a:Plus(QVVector()) b.x = 9 assert(a.x == 1)"
        "local u = a:Unit() u.y = 7 assert(a.y == 2)");
    Run("local c = QVVector() c:Cross(QVVector(1, 0, 0), QVVector(0, 1, 0)) assert(c == QVVector(0, 0, 1))");
    // Unitize changes v and returns the length it had, sqrt(9 + 16) = 5, leaving z at 4 / 5. The
    // tolerance allows for float components read as Lua doubles.
    Run("local v = QVVector(3, 0, 4) assert(v:Unitize() == 5 and math.abs(v:Length() - 1) < 1e-6 and math.abs(v.z - 0.8) < 1e-6)");
    // A vector without length stays zero instead of being divided by 0.
    Run("assert(QVVector(0, 0, 0):Unit():IsZero())");
    Run("assert(QVVector(2, 4, 6):Interpolate(QVVector(4, 8, 10), 0.5) == QVVector(3, 6, 8))");
    // VectorTo is the argument minus the receiver, VectorFrom the receiver minus the argument.
    Run("assert(QVVector(1, 2, 3):VectorTo(QVVector(2, 2, 2)) == QVVector(1, 0, -1))");
    Run("assert(QVVector(1, 2, 3):VectorFrom(QVVector(2, 2, 2)) == QVVector(-1, 0, 1))");
    // The axis need not have unit length: dot product 8 over squared length 4 gives 2, and 2 times
    // (0, 2, 0) is (0, 4, 0).
    Run("assert(QVVector(3, 4, 0):ProjectOnto(QVVector(0, 2, 0)) == QVVector(0, 4, 0))");
    // The last argument is the share taken away: half of the 4 along y leaves 2, and the part
    // across the axis stays.
    Run("assert(QVVector(0, 4, 1):RemoveAxis(QVVector(0, 1, 0), 0.5) == QVVector(0, 2, 1))");
    Run("assert(QVVector(0, 4, 1):MultiplyComponent(QVVector(0, 1, 0), 3) == QVVector(0, 12, 1))");
    // The -1.5 goes to -2, where floor(x + 0.5) would give -1.
    Run("assert(QVVector(1.4, 2.6, -1.5):RoundToStep(1) == QVVector(1, 3, -2))");
    Run("assert(QVVector(1.4, 2.6, -1.5):FloorToStep(2) == QVVector(0, 2, -2))");
    Run("assert(QVVector(1.4, 2.6, -1.5):CeilToStep(2) == QVVector(2, 4, 0))");
    Run("assert(QVVector(1, 2, 3):AsString() == 'x: 1.000000, y: 2.000000, z: 3.000000')");
    // Float narrowing and double widening between the two classes.
    Run("local p = QVPreciseVector(0.1, 1e40, 3) local v = QVVector(p) assert(v.x ~= 0.1 and v.y == math.huge)"
        "local back = QVPreciseVector(QVVector(0.5, 1, 2)) assert(back.x == 0.5 and back.z == 2)"
        "local q = QVPreciseVector(1, 2, 3) q:Add(QVPreciseVector(1, 1, 1)) q:Multiply(2) q:Round()"
        "assert(q.x == 4 and q:Dot(QVPreciseVector(1, 0, 0)) == 4 and q:Over(QVPreciseVector(2, 2, 2)).z == 4)"
        "assert(QVPreciseVector(0.5, -0.5, 1.5):Times(1).x == 0.5)"
        "local r = QVPreciseVector(0.5, -0.5, 2.5) r:Round() assert(r.x == 1 and r.y == -1 and r.z == 3)");
    // The members QVPreciseVector does not have.
    for (const char* code : {"QVPreciseVector():AsString()", "QVPreciseVector():IsZero()",
                             "QVPreciseVector():LimitAbs(1)", "QVPreciseVector():RoundToStep(1)"})
        EXPECT_FALSE(RunFailing(code).empty()) << code;
}

TEST_F(QVCommonScriptAPITest, ToWatchFillsTheGivenTable)
{
    // ToWatch fills the table it is given and returns that same table, so a script can pass a
    // fresh {} and use the result.
    Run("local t = {} assert(QVVector(1, 2, 3):ToWatch(t) == t and t.x == 1 and t.y == 2 and t.z == 3)"
        "local p = QVPreciseVector(4, 5, 6):ToWatch({}) assert(p.x == 4 and p.z == 6)"
        "local e = QVEnum('WatchedName'):ToWatch({}) assert(e.Name == 'WatchedName')"
        "assert(QVEnum():ToWatch({}).Index == 0 and QVEnum():ToWatch({}).Name == '')");
    EXPECT_EQ(Eval("QVEnum('WatchedName'):ToWatch({}).Index").AsInt(-1), QVEnum("WatchedName").GetIndex());
    // Lua turns the escape into a real zero byte, so the length is 3; read as a C string the name
    // would end after the first letter.
    EXPECT_EQ(Eval("QVEnum('a\\0b'):GetString()").AsString("").Length(), 3) << "names keep zero bytes";
}

TEST_F(QVCommonScriptAPITest, RandomMatchesTheEngineGenerator)
{
    QVRandom engine(11);
    QVRandom child(11, 5);
    mScript.GetGlobals().SetTableValue("expected", engine.NextInt());
    mScript.GetGlobals().SetTableValue("childSeed", child.GetSeed());
    const QVVector scaled = QVRandom(3).NextVector(QVVector(2, 4, 8));
    mScript.GetGlobals().SetTableValue("scaled", scaled);
    // childSeed belongs to QVRandom(11, 5) and is not compared with GetChildSeed(5). The NextInt
    // check comes after two GetChildSeed calls and must still match the engine's first draw.
    Run("local r = QVRandom(11) assert(r:GetSeed() == 11)"
        "local c1, c2 = r:GetChildSeed(5), r:GetChildSeed(5) assert(c1 == c2)"
        "assert(r:NextInt() == expected) assert(QVRandom(11, 5):GetSeed() == childSeed)"
        "assert(QVRandom():GetSeed() == 0) assert(QVRandom(3):NextVector(QVVector(2, 4, 8)) == scaled)");
    // Asking for a child seed does not advance the generator.
    Run("local a, b = QVRandom(99), QVRandom(99) a:GetChildSeed(1) a:GetChildSeed(1)"
        "for i = 1, 5 do assert(a:NextInt() == b:NextInt()) end");
    EXPECT_EQ(Eval("QVRandom(1):NextInt(5, 4)").AsInt(-1), 5) << "an empty range gives its lower bound";
}

TEST_F(QVCommonScriptAPITest, RuleTablesAreReachedThroughTheTableInterface)
{
    QVSmartReference<QVSLTable> table(QVSLTable::TakeFromPool());
    // Passed as its base type, the table is the same object the C++ checks read afterwards.
    // tostring still names the derived class.
    mScript.GetGlobals().SetTableValue("rules", static_cast<QVTable*>(table.Get()));
    // The second argument of Get and GetVector comes back as it is when the key is missing,
    // whatever its type: GetVector gives back the number 4. SetVector takes nil without an error.
    Run("assert(tostring(rules):find('QVSLTable'))"
        "rules:Set('count', 5) assert(rules:Get('count', nil) == 5)"
        "assert(rules:Get('missing', nil) == nil and rules:Get('missing', 'default') == 'default')"
        "rules:SetVector('at', QVVector(1, 2, 3)) assert(rules:GetVector('at', nil) == QVVector(1, 2, 3))"
        "assert(rules:GetVector('missing', 4) == 4) rules:SetVector('cleared', nil)");
    EXPECT_EQ(table->GetInt("count", 0), 5);
    EXPECT_EQ(table->GetVector("at", QVVector(), false), QVVector(1, 2, 3));

    Run("rules:SetVector('bad', 5)");
    EXPECT_TRUE(mReports.Contains("SetScriptVector: value is neither null nor a userdata (vector) type"));
    EXPECT_TRUE(table->GetAtom(QVSLAtom::MakeString("bad")).IsNil()) << "nothing stored";
    EXPECT_FALSE(RunFailing("QVTable()").empty()) << "tables have no script constructor";
}

TEST_F(QVCommonScriptAPITest, ErrorReportsFromOneSiteAndTheScriptGoesOn)
{
    Run("QVError('first problem') QVError('second problem') after = true");
    std::vector<QVReportRecorder::Report> reports;
    for (const QVReportRecorder::Report& report : mReports.GetReports())
    {
        // rfind with position 0 is a prefix test. It keeps the reports made by QVError and skips
        // others the recorder may have taken.
        if (report.siteKey.GetStd().rfind("QVScript_", 0) == 0)
            reports.push_back(report);
    }
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].siteKey, reports[1].siteKey) << "every call shares one report site";
    EXPECT_NE(reports[1].text.GetStd().find("second problem"), std::string::npos);
    EXPECT_TRUE(Eval("after").AsBool(false));
}

TEST_F(QVCommonScriptAPITest, DebugTextStringStoresOnlyWhileDebugInfoIsOn)
{
    QVDebugValueContext context;
    // A copy, since GetForThread gives the block itself. It must be put back before context is
    // destroyed, or the thread would keep a pointer to a dead local.
    const QVContextBlock saved = QVContextBlock::GetForThread();
    QVContextBlock::GetForThread().mpCurrent = &context;
    std::unordered_map<QVEnum, QVString> values;

    Run("DebugTextString('ScriptValue', 'off')");
    // Both halves run a frame before reading, so the value missing here is due to the switch and
    // not to an unfinished frame.
    context.RunFrame(false);
    context.GetDebugInfo(values);
    EXPECT_EQ(values.count(QVEnum("ScriptValue")), 0u);

    context.SetDebugInfoOn(true);
    Run("DebugTextString('ScriptValue', 'on')");
    context.RunFrame(false);
    context.GetDebugInfo(values);
    EXPECT_EQ(values[QVEnum("ScriptValue")], "on");
    QVContextBlock::GetForThread() = saved;
}

// The impulses reach the physics directly (their effect on bodies is the physics tests'); an
// object without bodies takes them without effect, anything but an object is refused. The
// editor goes through its hook.
TEST_F(QVCommonScriptAPITest, ImpulsesTakeObjectsAndTheEditorGoesThroughItsHook)
{
    sEditorOpened = 0;
    // Nothing is installed: the editor call does nothing.
    Run("Editor() QVApplyWorldImpulse(nil, QVVector(1, 2, 3))");
    // The lambdas capture nothing and so count in a file-level variable. Opening adds 1 and
    // closing takes 100, so the total tells the two apart: one open gives 1, a close after it 1 -
    // 100 = -99.
    QVScriptAPIHooks::SetEditorHooks([](bool inOpen) { sEditorOpened += inOpen ? 1 : -100; },
                                     []() { return sEditorOpened > 0; });

    // QVObject is a gameplay class; this state registers it the way the gameplay state will.
    luabind::module(L())[(luabind::class_<QVObject>("QVObject"))];
    QVObject object;
    // Must follow the class registration: luabind can push a pointer only to a class the state
    // knows.
    mScript.GetGlobals().SetTableValue("object", &object);
    Run("QVApplyWorldImpulse(object, QVVector(1, 2, 3)) QVApplyWorldAngularImpulse(object, QVVector(0, 0, 5))"
        "QVApplyWorldImpulse(nil, QVVector(9, 9, 9)) Editor() EditorOpenSeen = EditorIsOpen()");
    EXPECT_FALSE(RunFailing("QVApplyWorldImpulse(QVVector(), QVVector())").empty());
    EXPECT_FALSE(RunFailing("QVApplyWorldAngularImpulse(QVVector(), QVVector())").empty());
    EXPECT_EQ(sEditorOpened, 1);
    EXPECT_TRUE(mScript.GetGlobals().GetBool("EditorOpenSeen", false));
    Run("Editor(false)");
    EXPECT_EQ(sEditorOpened, -99) << "Editor(false) closes";

    // The hooks outlive this test, so they are cleared for the tests after it. Without them
    // EditorIsOpen answers false.
    QVScriptAPIHooks::SetEditorHooks(nullptr, nullptr);
    Run("EditorClosedSeen = not EditorIsOpen()");
    EXPECT_TRUE(mScript.GetGlobals().GetBool("EditorClosedSeen", false));
}
