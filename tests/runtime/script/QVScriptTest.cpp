/*
 * Feeds Lua text and files to a QVScript and checks the results, the exact text of reported
 * errors, the stack traces and the height of the Lua stack. Code goes in through the fixture's
 * helpers or QVScript::CallFunction, and failures come back as reports that the tests index by
 * position. Native functions bound for a test answer through file-level variables, which outlive
 * the fixture. The quit request and the current-script provider are shared in the same way, so the
 * tests that set them also put them back.
 */
#include "QVScriptTestState.h"

#include "platform/os/QVOSQuitSignals.h"

#include <luabind/luabind.hpp>

#include <chrono>
#include <fstream>
#include <stdexcept>
#include <thread>

namespace
{
using QVScriptTest = QVScriptTestState;

// Outlives a single check, so it is set to false before each raise; otherwise an earlier
// destruction would satisfy the next expectation.
bool sScriptProbeDestroyed = false;

struct ScriptDestructorProbe
{
    ~ScriptDestructorProbe() { sScriptProbeDestroyed = true; }
};

// luaL_error does not return; the return only satisfies the signature. The probe's destructor runs
// only if Lua raises errors by C++ unwinding, since a plain longjmp would skip it.
int RaiseWithProbe(lua_State* inState)
{
    ScriptDestructorProbe probe;
    return luaL_error(inState, "raised over a C++ frame");
}

// Unlike RaiseWithProbe this leaves by a C++ exception, which the luabind wrapper has to turn into
// a Lua error carrying the what() text.
void ThrowWithProbe()
{
    ScriptDestructorProbe probe;
    throw std::runtime_error("thrown inside a bound function");
}

QVString sRecordedTrace;
bool sRecordedHasScript = false;

// The trace has to be taken here, while the calling script is still on the stack; after the return
// its levels are gone. Returning 0 hands no results to Lua.
int RecordTrace(lua_State* inState)
{
    sRecordedTrace = QVScript::GetStackTrace(inState);
    sRecordedHasScript = QVScript::HasScriptCode(inState);
    return 0;
}

TEST_F(QVScriptTest, OpenGivesAllStandardLibraries)
{
    Run("assert(io and os and package and debug and string and table and math and coroutine)");
    // SetUp has already opened the state, so this is a second Open: it answers false and the
    // globals stay usable.
    EXPECT_FALSE(mScript.Open()) << "an open state is kept";
    EXPECT_TRUE(mScript.GetGlobals().IsTable());
}

TEST_F(QVScriptTest, RunStringReportsParseErrorsNamedByTheText)
{
    EXPECT_FALSE(mScript.RunString("x = = 1"));
    const std::vector<std::string> errors = ScriptErrors();
    ASSERT_EQ(errors.size(), 1u);
    // rfind with position 0 can match only at the start, so a result of 0 means "begins with". The
    // chunk is named by its own text, and the 1 is the line of the parse error.
    EXPECT_EQ(errors[0].rfind("Lua error:\n[string \"x = = 1\"]:1:", 0), 0u) << errors[0];
    EXPECT_NE(errors[0].find("\n\nStack trace:\n"), std::string::npos);
    EXPECT_EQ(lua_gettop(L()), 0);
}

TEST_F(QVScriptTest, RunFileReadsLogicalPathsAndReportsMissingFiles)
{
    QVTempFolder folder;
    folder.WriteFile("Scripts/Core.lua", "#!/usr/bin/lua\nloaded = 1\n\nerror('line four')\n");
    const QVString logical = QVString(folder.GetPath().string()) + "\\Scripts\\Core.lua";
    EXPECT_FALSE(mScript.RunFile(logical));
    // Statements that ran before the error keep their effect, although RunFile answers false.
    EXPECT_EQ(mScript.GetGlobal("loaded").AsInt(0), 1);
    std::vector<std::string> errors = ScriptErrors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Core.lua:4: line four"), std::string::npos) << "line numbers survive the skipped # line: " << errors[0];

    folder.WriteFile("Scripts/Good.lua", "good = true\nreturn 1, 2, 3\n");
    EXPECT_TRUE(mScript.RunFile(QVString(folder.GetPath().string()) + "\\Scripts\\Good.lua"));
    EXPECT_TRUE(mScript.GetGlobal("good").AsBool(false));

    EXPECT_FALSE(mScript.RunFile(QVString(folder.GetPath().string()) + "\\Scripts\\Missing.lua"));
    // The list is cumulative: index 0 is still the error from Core.lua, and the good run added
    // nothing, so the missing file is at index 1.
    errors = ScriptErrors();
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[1].rfind("Lua error:\ncannot open ", 0), 0u) << errors[1];
    EXPECT_NE(errors[1].find("Missing.lua"), std::string::npos);
    EXPECT_EQ(lua_gettop(L()), 0) << "chunk results and error values do not stay on the stack";
}

TEST_F(QVScriptTest, RepeatedFailuresLeaveTheStackAsItWas)
{
    QVTempFolder folder;
    folder.WriteFile("bad.lua", "error('again')");
    const QVString path = QVString(folder.GetPath().string()) + "/bad.lua";
    Run("function fails() error('call failed') end function many() return 1, 2, 3 end");
    const QVScriptVar fails = mScript.GetGlobal("fails");
    const QVScriptVar many = mScript.GetGlobal("many");
    // The seven calls cover run, parse, file and call failures, unused results and a nil callee.
    // If just one of them left a slot behind, 3000 values would remain at the end.
    for (int i = 0; i < 3000; ++i)
    {
        mScript.RunString("error('run failed')");
        mScript.RunString("return 1, 2, 3");
        mScript.RunString("syntax error here");
        mScript.RunFile(path);
        QVScript::CallFunction(fails, i);
        QVScript::CallFunction(many);
        QVScript::CallFunction(Eval("nil"));
    }
    EXPECT_EQ(lua_gettop(L()), 0);
}

TEST_F(QVScriptTest, ErrorValuesOfEveryKind)
{
    struct Case
    {
        const char* raise;
        const char* message;
    };
    // Level 0 keeps Lua from putting the position before the message. Strings and numbers become
    // text, as 1.5 gives "1.5"; other values, a bound object included, give an empty message.
    const std::vector<Case> cases = {{"error('plain', 0)", "plain"},
                                     {"error(42, 0)", "42"},
                                     {"error(1.5, 0)", "1.5"},
                                     {"error({})", ""},
                                     {"error(nil)", ""},
                                     {"error(true)", ""},
                                     {"error(QVVector(1, 2, 3))", ""}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.raise);
        // Through a run (no error function: the trace is taken after the stack unwound) and
        // through a call (luabind's error function: the trace is taken where it failed).
        const std::string code = std::string("function raise() ") + c.raise + " end";
        Run(code.c_str());
        // Each case adds two reports, first the run and then the call. The third case, for
        // example, starts with before = 4 and reads indices 4 and 5.
        const size_t before = ScriptErrors().size();
        EXPECT_FALSE(mScript.RunString("raise()"));
        EXPECT_TRUE(QVScript::CallFunction(mScript.GetGlobal("raise")).IsEmpty());
        const std::vector<std::string> errors = ScriptErrors();
        ASSERT_EQ(errors.size(), before + 2);
        const std::string prefix = std::string("Lua error:\n") + c.message + "\n\nStack trace:\n";
        EXPECT_EQ(errors[before].rfind(prefix, 0), 0u) << errors[before];
        EXPECT_EQ(errors[before + 1].rfind(prefix, 0), 0u) << errors[before + 1];
    }
    EXPECT_EQ(lua_gettop(L()), 0);
}

TEST_F(QVScriptTest, TraceListsEveryLevelAtTheError)
{
    RunNamed("local function inner()\n"
             "  error('deep failure')\n"
             "end\n"
             "function middle() inner() end\n"
             "function outer()\n"
             "  middle()\n"
             "end\n"
             "anonymous = function() error('anon') end\n",
             "=deep");
    EXPECT_TRUE(QVScript::CallFunction(mScript.GetGlobal("outer")).IsEmpty());
    EXPECT_TRUE(QVScript::CallFunction(mScript.GetGlobal("anonymous")).IsEmpty());
    const std::vector<std::string> errors = ScriptErrors();
    ASSERT_EQ(errors.size(), 2u);
    // Native levels show as [C] with line -1. The last level has no name because outer is called
    // from C++, and Lua takes names from the calling instruction.
    EXPECT_EQ(errors[0], "Lua error:\ndeep:2: deep failure\n\nStack trace:\n"
                         "[C] -1\n"
                         "[C] -1: error\n"
                         "deep 2: inner\n"
                         "deep 4: middle\n"
                         "deep 6\n");
    EXPECT_EQ(errors[1], "Lua error:\ndeep:8: anon\n\nStack trace:\n[C] -1\n[C] -1: error\ndeep 8\n");
}

TEST_F(QVScriptTest, StackTraceAndScriptCodeFromInsideABoundFunction)
{
    EXPECT_EQ(mScript.GetStackTrace(), "");
    EXPECT_FALSE(mScript.HasScriptCode()) << "nothing runs";
    lua_register(L(), "record", &RecordTrace);
    RunNamed("function probe()\n  record()\nend\n", "=probe");
    QVScript::CallFunction(mScript.GetGlobal("probe"));
    EXPECT_TRUE(sRecordedHasScript);
    // record has a name because the script calls it by a global; probe is called from C++ and
    // shows only its line, 2.
    EXPECT_EQ(sRecordedTrace, "[C] -1: record\nprobe 2\n");
    // The same function called straight from C++ has no Lua function beneath it, so the flag
    // recorded by the earlier call must turn false.
    QVScript::CallFunction(mScript.GetGlobal("record"));
    EXPECT_FALSE(sRecordedHasScript) << "only a native level is active";
    EXPECT_FALSE(QVScript::HasScriptCode(nullptr));
    EXPECT_EQ(QVScript::GetStackTrace(nullptr), "");
}

TEST_F(QVScriptTest, ErrorsInsideBoundFunctionsUnwindCppFrames)
{
    // The first function is registered as a raw Lua C function and the second through luabind, so
    // both ways of leaving a native frame are covered.
    lua_register(L(), "raise_with_probe", &RaiseWithProbe);
    luabind::module(L())[(luabind::def("throw_with_probe", &ThrowWithProbe))];

    sScriptProbeDestroyed = false;
    EXPECT_FALSE(mScript.RunString("raise_with_probe()"));
    EXPECT_TRUE(sScriptProbeDestroyed);

    sScriptProbeDestroyed = false;
    EXPECT_TRUE(QVScript::CallFunction(mScript.GetGlobal("throw_with_probe")).IsEmpty());
    EXPECT_TRUE(sScriptProbeDestroyed);

    const std::vector<std::string> errors = ScriptErrors();
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("raised over a C++ frame"), std::string::npos);
    EXPECT_NE(errors[1].find("thrown inside a bound function"), std::string::npos);
    EXPECT_EQ(lua_gettop(L()), 0);
}

TEST_F(QVScriptTest, GlobalsAndClassTables)
{
    EXPECT_TRUE(mScript.GetGlobal("undefined_global").IsNil());
    EXPECT_TRUE(mScript.GetClassTable("Ship").IsEmpty());
    Run("QVClasses = 5");
    // A QVClasses that is absent or not a table gives an empty value, while a real table without
    // the key gives nil. None of these lookups reports anything.
    EXPECT_TRUE(mScript.GetClassTable("Ship").IsEmpty());
    Run("QVClasses = { Ship = { Speed = 3 } }");
    EXPECT_EQ(mScript.GetClassTable("Ship").GetInt("Speed", 0), 3);
    EXPECT_TRUE(mScript.GetClassTable("Missing").IsNil());
    EXPECT_EQ(mReports.GetCount(), 0u);

    QVScriptVar table = mScript.NewTable();
    EXPECT_TRUE(table.IsTable());
    EXPECT_EQ(lua_gettop(L()), 0);
}

TEST_F(QVScriptTest, ClosedHolderAnswersEmpty)
{
    // The second Close must be harmless, and every later call has to cope with a null state by
    // giving an empty value or false.
    mScript.Close();
    mScript.Close();
    EXPECT_EQ(mScript.GetState(), nullptr);
    EXPECT_TRUE(mScript.GetGlobals().IsEmpty());
    EXPECT_TRUE(mScript.NewTable().IsEmpty());
    EXPECT_FALSE(mScript.RunString("x = 1"));
    EXPECT_FALSE(mScript.RunFile("Scripts\\QVCore.lua"));
    EXPECT_FALSE(mScript.HasScriptCode());
}

TEST_F(QVScriptTest, CurrentScriptComesFromTheInstalledProvider)
{
    EXPECT_EQ(QVScript::GetCurrent(), nullptr);
    // A static can be used in the lambda without a capture.
    static QVScript* sScript = nullptr;
    sScript = &mScript;
    QVScript::SetCurrentProvider([]() { return sScript; });
    EXPECT_EQ(QVScript::GetCurrent(), &mScript);
    // The provider is not tied to the fixture; left installed, it would hand out a pointer to a
    // destroyed script after this test.
    QVScript::SetCurrentProvider(nullptr);
    EXPECT_EQ(QVScript::GetCurrent(), nullptr);
}
} // namespace

// SIGTERM only notes a request that the frame loop acts on: a script that never returns is
// stopped once the request has waited a second for the loop, so the game still ends. Once the
// loop has taken the request up (closing the window), the scripts of the orderly shut-down run
// to their end.
TEST_F(QVScriptTest, AScriptThatNeverReturnsIsStoppedWhenTheGameIsAskedToEnd)
{
    std::thread signal([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        QVOSRequestQuit();
    });
    const auto start = std::chrono::steady_clock::now();
    const bool ran = mScript.RunString("while true do end");
    const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Joined before any check, since destroying a thread that is still joinable ends the whole
    // program.
    signal.join();
    EXPECT_FALSE(ran);
    // The stop is due after about 1.05 seconds, 50 ms of sleep plus the one-second wait; the wide
    // limit allows for slow machines.
    EXPECT_LT(seconds, 10.0);
    const std::vector<std::string> errors = ScriptErrors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("stopped: the game was asked to end and this script did not return"), std::string::npos)
        << errors[0];

    // The request still stands here but counts as taken up, so a loop of three million steps must
    // reach its end.
    QVOSMarkQuitTakenUp();
    EXPECT_EQ(Eval("(function() local n = 0 for i = 1, 3000000 do n = n + 1 end return n end)()").AsInt(0), 3000000);
    // The request is not part of the fixture and would otherwise still stand for the tests that
    // follow.
    QVOSClearQuitRequest();
}
