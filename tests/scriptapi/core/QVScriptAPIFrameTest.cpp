// The registration frame: the engine's converters, holder kinds, overload choice, class
// constants and what a failing call becomes.
#include "scriptapi/QVScriptAPITestState.h"

#include "runtime/containers/QVRefObject.h"
#include "runtime/containers/QVSmartReference.h"
#include "runtime/core/QVID.h"
#include "runtime/script/QVScriptConverters.h"

#include <luabind/luabind.hpp>

#include <stdexcept>

namespace
{
// Registers small free functions and one reference-counted class with luabind, then calls them
// from Lua to check what crosses the boundary in each direction. An echo function sends its
// argument through the converter to C++ and back, so one call covers both ways. SetUp binds
// everything into the Lua state, and the tests drive it through Run, Eval and RunFailing. The
// bound functions are free functions that cannot see the fixture, so the objects they hand out,
// such as sHeld and sEngineVector, live at namespace scope.
QVID EchoID(QVID inID)
{
    return inID;
}

QVString EchoString(const QVString& inText)
{
    return inText;
}

QVScriptVar EchoAny(const QVScriptVar& inValue)
{
    return inValue;
}

// The test counts the results of this call, which tells a pushed nil from a call that returns
// nothing at all.
QVScriptVar EmptyAny()
{
    return QVScriptVar();
}

// Counts its instances, so a test sees when the script side frees one.
class QVCountedProbe : public QVRefObject
{
public:
    static constexpr int QV_MODE_A = 3;
    static constexpr int QV_MODE_B = 7;

    QVCountedProbe() { ++sLive; }
    ~QVCountedProbe() override { --sLive; }
    int GetRefs() const { return GetRefCount(); }

    static int sLive;
};
int QVCountedProbe::sLive = 0;

// Engine-held objects handed out in each holder kind.
QVSmartReference<QVCountedProbe> sHeld;
// Hands out the address without touching the count, so sHeld must keep the object alive for as
// long as a script uses the pointer.
QVCountedProbe* GetPlain()
{
    return sHeld.Get();
}
// Returning by value copies the smart reference, and the script object keeps that reference: the
// count goes from 1 to 2.
QVSmartReference<QVCountedProbe> GetCounted()
{
    return sHeld;
}

QVVector sEngineVector(1.0f, 2.0f, 3.0f);
QVVector GetEngineVector()
{
    return sEngineVector;
}

// Left out of the registration in SetUp on purpose, so returning a pointer to it has no script
// class to convert to.
struct QVUnregistered
{
};
QVUnregistered sUnregistered;
QVUnregistered* GetUnregistered()
{
    return &sUnregistered;
}

void FailWithException()
{
    throw std::runtime_error("Bad cast of the table field Owner");
}

class QVScriptAPIFrameTest : public QVScriptAPITestState
{
protected:
    void SetUp() override
    {
        QVScriptAPITestState::SetUp();
        // A module without a name puts its entries among the Lua globals. The second template
        // argument of class_ makes QVSmartReference the holder of objects constructed by scripts,
        // so collecting one drops a reference instead of deleting the object directly.
        luabind::module(L())[(
            luabind::def("EchoID", &EchoID), luabind::def("EchoString", &EchoString), luabind::def("EchoAny", &EchoAny),
            luabind::def("EmptyAny", &EmptyAny), luabind::def("GetPlain", &GetPlain),
            luabind::def("GetCounted", &GetCounted), luabind::def("GetEngineVector", &GetEngineVector),
            luabind::def("GetUnregistered", &GetUnregistered), luabind::def("FailWithException", &FailWithException),
            luabind::class_<QVCountedProbe, QVSmartReference<QVCountedProbe>>("QVCountedProbe")
                .def(luabind::constructor<>())
                .def("GetRefs", &QVCountedProbe::GetRefs)
                .enum_("constants")[(luabind::value("MODE_A", QVCountedProbe::QV_MODE_A),
                                     luabind::value("MODE_B", QVCountedProbe::QV_MODE_B))])];
    }

    // sHeld is static and would outlive the test. Clearing it here also covers a test that a
    // failed ASSERT ended early.
    void TearDown() override { sHeld = nullptr; }
};
} // namespace

TEST_F(QVScriptAPIFrameTest, IdentifiersRoundHalfToEvenAndRaiseTheCounter)
{
    // The counter is shared by the whole process, so the test puts it back at the end. Rounding
    // halves upwards would turn 2.5 into 3, while -0.4 rounds to 0 and is therefore accepted.
    const uint32_t saved = QVID::GetNextValue();
    EXPECT_EQ(Eval("EchoID(2.5)").AsInt(-1), 2);
    EXPECT_EQ(Eval("EchoID(3.5)").AsInt(-1), 4);
    EXPECT_EQ(Eval("EchoID(-0.4)").AsInt(-1), 0);
    const uint32_t used = QVID::GetNextValue() + 1000;
    const std::string code = "return EchoID(" + std::to_string(used) + ")";
    Run(code.c_str());
    EXPECT_GT(QVID::GetNextValue(), used) << "a script-supplied identifier counts as used";
    QVID::SetNextValue(saved);
}

// An identifier reaches scripts as its non-negative value and that number comes back as the
// same identifier, over the whole range; the edges of the signed range included.
TEST_F(QVScriptAPIFrameTest, IdentifiersKeepTheirValueBothWays)
{
    const uint32_t saved = QVID::GetNextValue();
    // The middle values surround 2147483647, the largest signed 32-bit number: a path through a
    // signed integer would turn 2147483648 negative. The last one is just below 4294967295, which
    // the converter refuses.
    for (const uint32_t value : {1u, 2147483646u, 2147483647u, 2147483648u, 2147483649u, 4294967293u, 4294967294u})
    {
        const std::string number = std::to_string(value);
        // Engine identifier → script number.
        luabind::globals(L())["gID"] = QVID(value);
        Run(("assert(gID == " + number + ", tostring(gID))").c_str());
        // Script number → engine identifier, through a bound function and through a cast.
        EXPECT_EQ(Eval("EchoID(gID)").AsDouble(-1.0), static_cast<double>(value)) << value;
        EXPECT_EQ(luabind::object_cast<QVID>(luabind::globals(L())["gID"]).GetValue(), value) << value;
        // Numbers coming from a script raise the counter past themselves, so without this reset
        // 4294967294 would leave it at the end of its range.
        QVID::SetNextValue(saved);
    }
    EXPECT_EQ(Eval("EchoID(0)").AsDouble(-1.0), 0.0);
}

TEST_F(QVScriptAPIFrameTest, IdentifiersRefuseStringsAndNumbersOutsideTheirRange)
{
    // Two stages refuse input here. A string fails while luabind matches overloads, whereas a
    // number matches and then fails in the conversion, hence the different messages. For example,
    // -0.6 rounds to -1 and is refused, and 4294967296 would wrap to 0 in 32 bits.
    const uint32_t before = QVID::GetNextValue();
    EXPECT_NE(RunFailing("EchoID('7')").find("No matching overload"), std::string::npos)
        << "a string is refused even when it holds digits";
    // Negative, beyond 32 bits, the exhausted value and not-a-number would wrap the counter or
    // use it up: each is a script error and the counter stays.
    for (const char* code : {"EchoID(-2)", "EchoID(-0.6)", "EchoID(4294967295)", "EchoID(4294967296)",
                             "EchoID(1e300)", "EchoID(0/0)"})
    {
        EXPECT_NE(RunFailing(code).find("Not an identifier"), std::string::npos) << code;
        EXPECT_EQ(QVID::GetNextValue(), before) << code;
    }
    EXPECT_TRUE(QVID().IsValid()) << "identifiers are still issued";
}

TEST_F(QVScriptAPIFrameTest, StringsKeepZeroBytesAndRefuseNumbers)
{
    // The doubled backslash leaves the escape for Lua to read, so the chunk itself holds no zero
    // byte. A conversion that stopped at the zero would return 'a' with length 1.
    Run("assert(EchoString('a\\0b') == 'a\\0b' and #EchoString('a\\0b') == 3)");
    EXPECT_NE(RunFailing("EchoString(5)").find("No matching overload"), std::string::npos);
    EXPECT_NE(RunFailing("EchoString(nil)").find("No matching overload"), std::string::npos);
}

TEST_F(QVScriptAPIFrameTest, AnyTakesEveryValueAndAnEmptyOneGivesNil)
{
    // Lua compares tables by identity, so the first assert proves that the same table comes back
    // and not a copy.
    Run("local t = {} assert(EchoAny(t) == t) assert(EchoAny(nil) == nil) assert(EchoAny('s') == 's')"
        "assert(EchoAny(print) == print) assert(select('#', EmptyAny()) == 1 and EmptyAny() == nil)");
}

TEST_F(QVScriptAPIFrameTest, ScriptOwnedValuesDieWithTheirLuaObjects)
{
    // Compared with a count taken beforehand, so instances left alive elsewhere do not matter.
    const int live = QVCountedProbe::sLive;
    // The local goes out of scope when this chunk ends, which lets the next Run collect it.
    Run("local p = QVCountedProbe() assert(p:GetRefs() == 1)");
    Run("collectgarbage('collect')");
    EXPECT_EQ(QVCountedProbe::sLive, live) << "the counted reference of the script object was released";
}

TEST_F(QVScriptAPIFrameTest, CountedReferencesAndPlainPointersHoldAsTheirKindSays)
{
    sHeld = new QVCountedProbe();
    ASSERT_EQ(sHeld->GetRefCount(), 1);

    // A global keeps the object reachable after the chunk ends, so the count can be read from C++
    // between the two runs.
    Run("counted = GetCounted()");
    EXPECT_EQ(sHeld->GetRefCount(), 2) << "the script object holds one reference";
    Run("counted = nil collectgarbage('collect')");
    EXPECT_EQ(sHeld->GetRefCount(), 1) << "released at collection";

    Run("plain = GetPlain() assert(plain:GetRefs() == 1)");
    EXPECT_EQ(sHeld->GetRefCount(), 1) << "a plain pointer takes no reference";
    Run("plain = nil collectgarbage('collect')");
    EXPECT_EQ(sHeld->GetRefCount(), 1) << "and frees nothing";
}

TEST_F(QVScriptAPIFrameTest, ValuesReachScriptsAsCopies)
{
    // The write goes to the script's copy; the second call converts sEngineVector afresh and still
    // reads 1.
    Run("local v = GetEngineVector() v.x = 100 assert(GetEngineVector().x == 1)");
    EXPECT_EQ(sEngineVector, QVVector(1.0f, 2.0f, 3.0f));
}

TEST_F(QVScriptAPIFrameTest, ClassConstantsAreIntegersOfTheClass)
{
    Run("assert(QVCountedProbe.MODE_A == 3 and QVCountedProbe.MODE_B == 7)");
}

TEST_F(QVScriptAPIFrameTest, FailedCallsBecomeScriptErrors)
{
    EXPECT_NE(RunFailing("GetUnregistered()").find("Trying to use unregistered class"), std::string::npos);
    EXPECT_NE(RunFailing("FailWithException()").find("Bad cast of the table field Owner"), std::string::npos);
    // A call matching no signature lists the candidates and calls nothing.
    Run("v = QVVector(1, 2, 3)");
    // The global v from the run before is the receiver, and its unchanged components below show
    // that the refused call never ran.
    const std::string error = RunFailing("v:Multiply('twice')");
    EXPECT_NE(error.find("No matching overload"), std::string::npos) << error;
    EXPECT_NE(error.find("Multiply"), std::string::npos) << error;
    Run("assert(v.x == 1 and v.y == 2 and v.z == 3)");
    // The engine carries on: the state still runs scripts.
    Run("assert(QVVector(1, 1, 1):Dot(QVVector(1, 2, 3)) == 6)");
}
