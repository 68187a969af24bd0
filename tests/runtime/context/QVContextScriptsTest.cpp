/*
 * Tests how a context builds its Lua state, loads and reloads its script folders, applies options,
 * numbers temp names and takes its view size. The fixture lays out a temporary script tree whose
 * files leave traces in Lua globals (Order, Calls, Loads, Reloads), so a test performs an engine
 * step and then reads those globals back. InitScriptState has to come first, since it makes the
 * state and runs the core scripts that define the recording functions; ReloadScripts then loads
 * the folders, and later checks compare file times with the newest one recorded. Frames and
 * messages are driven by hand on the test's own thread.
 */
#include "common/QVLogCapture.h"
#include "common/QVScopedCurrentPath.h"
#include "common/QVTestSupport.h"
#include "runtime/context/QVContextBlock.h"
#include "runtime/context/QVContextMessages.h"
#include "runtime/context/QVDirectoryKeys.h"
#include "runtime/context/QVScriptedTestContext.h"
#include "runtime/script/QVScriptFreeVar.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
// Core scripts that record what the engine asks of them: the order in which the three core
// files ran, and every compile call with its folder kind.
const char* const kCore = R"(
Order[#Order + 1] = 'core'
OptionsDuringCore = type(Options)
Calls = {}
function QVBeginCompile() Calls[#Calls + 1] = 'begin' end
function QVCompileFile(path, isData, isMod)
    Calls[#Calls + 1] = path .. (isData and ' data' or '') .. (isMod and ' mod' or '')
    dofile(path)
end
function QVEndCompile() Calls[#Calls + 1] = 'end' end
function HandleScriptsReloaded() Reloads = (Reloads or 0) + 1 end
)";

// A script file that counts its own loads.
std::string Counter(const std::string& inName)
{
    // The first counter file to run makes the table and later ones add to it, so load order does
    // not matter. For "a", two loads leave Loads['a'] at 2; a script that never ran has no entry.
    return "Loads = Loads or {} Loads['" + inName + "'] = (Loads['" + inName + "'] or 0) + 1\n";
}

// A working folder with the recording core scripts and script folders of the context
// "Tester" and of two mods. File times start in the past, so a test moves one file's time
// forward to change it, whatever the file system's time resolution.
class QVContextScriptsTest : public ::testing::Test
{
protected:
    // mWorking is built from mFolder's path, which works only because mFolder is declared before
    // it.
    QVContextScriptsTest() : mWorking(mFolder.GetPath()), mBase(std::filesystem::file_time_type::clock::now() - std::chrono::hours(1))
    {
        Write("Scripts/QVCore.lua", kCore);
        Write("Scripts/QVUtility.lua", "Order[#Order + 1] = 'utility'\n");
        Write("Scripts/QVConstants.lua", "Order[#Order + 1] = 'constants'\n");
        Write("Scripts/Tester/a.lua", Counter("a"));
        Write("Scripts/DataTester/b.lua", Counter("b"));
        Write("Mods/One/Scripts/Tester/c.lua", Counter("c"));
        Write("Mods/One/Scripts/DataTester/d.lua", Counter("d"));
        Write("Mods/Two/Scripts/DataTester/e.lua", Counter("e"));
        // Not scripts to run: another extension, an upper-case one, none, an empty file.
        Write("Scripts/Tester/rules.tsl", "Loads.tsl = true\n");
        // The script state resolves names without regard to case, yet the folder scan must not
        // pick this file up: the reload test expects Loads.upper to stay nil.
        Write("Scripts/Tester/upper.LUA", "Loads.upper = true\n");
        Write("Scripts/Tester/noext", "Loads.noext = true\n");
        // Leaves no trace in Lua if run, so only its absence from the recorded Calls list shows
        // that it was skipped.
        Write("Scripts/Tester/empty.lua", "");
        // The order of these two calls is the order in which the mods' scripts load. The trailing
        // backslash belongs to the entry, as in the names the directory table gives.
        mContext.GetModFolders().Add("Mods\\One\\");
        mContext.GetModFolders().Add("Mods\\Two\\");
    }

    // Overwriting a file also puts its time back to mBase, so new text alone does not count as a
    // change; a test that wants it noticed calls Touch afterwards.
    void Write(const std::string& inPath, const std::string& inText)
    {
        const std::filesystem::path path = mFolder.WriteFile(inPath, inText);
        std::filesystem::last_write_time(path, mBase);
    }
    // Gives the file a write time inSeconds after the start time: it counts as changed for any
    // check that has seen only earlier times.
    void Touch(const std::string& inPath, int inSeconds)
    {
        // The offset counts from mBase, not from the file's previous time. Tests therefore use
        // rising values such as 10, 20, 30 to make each touched file newer than all before it.
        std::filesystem::last_write_time(mFolder.GetPath() / inPath, mBase + std::chrono::seconds(inSeconds));
    }
    // Runs one whole frame on the calling thread, with no context thread started. The script check
    // that reloads changed files happens within these three calls.
    void RunFrame()
    {
        mContext.BeginFrame();
        mContext.RunFrame(false);
        mContext.EndFrame();
    }
    // Gives 0 both when no counter file has run, so that Loads itself is nil, and when only this
    // name is missing.
    int Loads(const std::string& inName) { return static_cast<int>(mContext.EvalNumber("Loads and Loads['" + inName + "'] or 0")); }

    // Members are destroyed in reverse order, so the context goes first, while the report recorder
    // and the folder still exist.
    QVTempFolder mFolder;
    QVScopedCurrentPath mWorking;
    std::filesystem::file_time_type mBase;
    QVReportRecorder mReports;
    QVScriptedTestContext mContext;
};
} // namespace

TEST(QVContextDirectories, TableGivesEveryFolderAndReportsUnknownKeys)
{
    const struct
    {
        QVEnum key;
        const char* folder;
    } cases[] = {
        {QV_DIR_DATA, "Data\\"},
        {QV_DIR_TEXTURES, "Data\\Textures\\"},
        {QV_DIR_MODELS, "Data\\Models\\"},
        {QV_DIR_DOCUMENTS, "Data\\Documents\\"},
        {QV_DIR_MUSIC, "Data\\Music\\"},
        {QV_DIR_SOUNDS, "Data\\Sounds\\"},
        {QV_DIR_FONTS, "Data\\Fonts\\"},
        {QV_DIR_INTERIORS, "Data\\Interiors\\"},
        {QV_DIR_LOCALIZATION, "Data\\Localization\\"},
        {QV_DIR_USERDATA, "UserData\\"},
        {QV_DIR_TEMP, "UserData\\Temp\\"},
        {QV_DIR_SHADERS, "Shaders\\"},
        {QV_DIR_SHADERCACHE, "Shaders\\ShaderCache\\"},
        {QV_DIR_SHADERCACHE_LOCAL, "ShaderCache\\"},
        {QV_DIR_SCRIPTS, "Scripts\\"},
        {QV_DIR_SCRIPTDATA_PARTIAL, "Scripts\\Data"},
        {QV_DIR_MODS, "Mods\\"},
    };
    QVReportRecorder reports;
    for (const auto& entry : cases)
        EXPECT_EQ(QVContext::GetDirectoryName(entry.key), entry.folder) << entry.key.GetString().GetStd();
    // Zero reports after all known keys means that the single report expected below can come only
    // from the unknown key.
    EXPECT_EQ(reports.GetCount(), 0u);

    EXPECT_EQ(QVContext::GetDirectoryName(QVEnum("QV_DIR_TEST_UNKNOWN")), "");
    ASSERT_EQ(reports.GetCount(), 1u);
    EXPECT_EQ(reports.GetReports()[0].text, "GetDirectoryName(): Not recognized: QV_DIR_TEST_UNKNOWN");
    // rfind with position 0 can match only at the start, so this tests for a prefix and leaves the
    // rest of the key open.
    EXPECT_EQ(reports.GetReports()[0].siteKey.GetStd().rfind("QVContext", 0), 0u);
}

TEST_F(QVContextScriptsTest, ScriptStateRunsTheCoreScriptsAfterTheInterfaceThenMakesOptions)
{
    QVLogCapture log;
    EXPECT_FALSE(mContext.GetOptions().IsTable()) << "no state, no options";
    mContext.InitScriptState();
    ASSERT_NE(mContext.GetScript(), nullptr);
    // The core script appends to Order without creating it, so the table must already exist when
    // that script runs; the leading 'api' entry shows that the interface was registered before it.
    EXPECT_EQ(mContext.EvalString("table.concat(Order, ',')"), "api,core,utility,constants");
    // The core script stored type(Options) while it ran; 'nil' proves that the table is made only
    // afterwards.
    EXPECT_EQ(mContext.EvalString("OptionsDuringCore"), "nil");
    EXPECT_TRUE(mContext.GetOptions().IsTable());
    EXPECT_EQ(mContext.EvalNumber("next(Options) == nil and 1 or 0"), 1.0) << "the options start empty";
    EXPECT_EQ(log.Count("TesterContext Init Script State"), 1);

    // A second call changes nothing: same state, same options table.
    mContext.Run("Options.Kept = 5");
    // The pointer and the Kept marker cover different failures: a replaced state would change the
    // pointer, while a fresh options table in the same state would lose the marker.
    QVScript* script = mContext.GetScript();
    mContext.InitScriptState();
    EXPECT_EQ(mContext.GetScript(), script);
    EXPECT_EQ(mContext.GetOption("Kept").AsInt(0), 5);
    EXPECT_EQ(mContext.apiRegistrations.load(), 1);
    EXPECT_EQ(log.Count("TesterContext Init Script State"), 1);
    EXPECT_EQ(mReports.GetCount(), 0u);
}

TEST_F(QVContextScriptsTest, ReloadLoadsTheFoldersInOrderBetweenBeginAndEnd)
{
    QVLogCapture log;
    mContext.InitScriptState();
    mContext.ReloadScripts();

    // The context's own folders come first, then the mods in the order they were added, and within
    // each the code folder precedes the data folder.
    EXPECT_EQ(mContext.EvalString("table.concat(Calls, ';')"),
              "begin;"
              "Scripts\\Tester\\a.lua;"
              "Scripts\\DataTester\\b.lua data;"
              "Mods\\One\\Scripts\\Tester\\c.lua mod;"
              "Mods\\One\\Scripts\\DataTester\\d.lua data mod;"
              "Mods\\Two\\Scripts\\DataTester\\e.lua data mod;"
              "end");
    // Each missing entry turns into the text 'nil', so one comparison covers all three files; any
    // of them having run would put 'true' in its place.
    EXPECT_EQ(mContext.EvalString("tostring(Loads.tsl) .. tostring(Loads.upper) .. tostring(Loads.noext)"), "nilnilnil");
    EXPECT_TRUE(mContext.AreScriptsLoaded());
    EXPECT_FALSE(mContext.GetCheckScriptsUpdate()) << "the option is absent";
    EXPECT_GT(mContext.GetNewestScriptTime(), 0) << "the newest write time is recorded without reloading";

    EXPECT_EQ(log.Count("Loading Script: Scripts\\Tester\\a.lua"), 1);
    EXPECT_EQ(log.Count("Loading Data Script: Scripts\\DataTester\\b.lua"), 1);
    EXPECT_EQ(log.Count("Loading Mod Script: Mods\\One\\Scripts\\Tester\\c.lua"), 1);
    EXPECT_EQ(log.Count("Loading Mod Data Script: Mods\\One\\Scripts\\DataTester\\d.lua"), 1);
    // Missing folders (the second mod's code folder) list nothing and are no error.
    EXPECT_EQ(mReports.GetCount(), 0u);
}

TEST_F(QVContextScriptsTest, FailingScriptIsReportedAndTheNextOneStillLoads)
{
    // Replaces the counter in a.lua before anything is loaded. The error is raised by dofile
    // inside QVCompileFile, after the call has been recorded.
    Write("Scripts/Tester/a.lua", "error('broken on purpose')\n");
    mContext.InitScriptState();
    mContext.ReloadScripts();
    ASSERT_EQ(mReports.GetCount(), 1u);
    EXPECT_TRUE(mReports.Contains("broken on purpose"));
    EXPECT_EQ(Loads("b"), 1);
    EXPECT_EQ(Loads("e"), 1);
    // The closing call must come even after a failed file, or the core scripts would be left in an
    // open compile.
    EXPECT_EQ(mContext.EvalString("Calls[#Calls]"), "end");
}

TEST_F(QVContextScriptsTest, ChangedModDataFileAloneIsReloadedEveryFrameWithoutAnInterval)
{
    QVLogCapture log;
    mContext.InitScriptState();
    // Set before ReloadScripts because the context takes over the option during the reload; the
    // getter below then returns true.
    mContext.Run("Options.CheckScriptsUpdate = true");
    mContext.ReloadScripts();
    EXPECT_TRUE(mContext.GetCheckScriptsUpdate());

    // The reload has already recorded the newest write time, so this frame finds no newer file and
    // HandleScriptsReloaded is not called.
    RunFrame();
    EXPECT_EQ(mContext.EvalNumber("Reloads or 0"), 0.0) << "nothing changed";

    Touch("Mods/One/Scripts/DataTester/d.lua", 10);
    RunFrame();
    EXPECT_EQ(Loads("d"), 2);
    EXPECT_EQ(Loads("a") + Loads("b") + Loads("c") + Loads("e"), 4) << "the others are not loaded again";
    EXPECT_EQ(mContext.EvalNumber("Reloads"), 1.0);
    // One line comes from the full reload and one from the frame that noticed the change.
    EXPECT_EQ(log.Count("Loading Mod Data Script: Mods\\One\\Scripts\\DataTester\\d.lua"), 2);

    // Without "ScriptRefreshInterval" the very next frame checks again.
    Touch("Scripts/Tester/a.lua", 20);
    RunFrame();
    EXPECT_EQ(Loads("a"), 2);
    EXPECT_EQ(mContext.EvalNumber("Reloads"), 2.0);

    // A change of the core scripts in the scripts folder itself counts as well.
    Touch("Scripts/QVUtility.lua", 30);
    RunFrame();
    // After the start the last entry is 'constants'; 'utility' at the end means that QVUtility.lua
    // ran again.
    EXPECT_EQ(mContext.EvalString("Order[#Order]"), "utility");
    EXPECT_EQ(mReports.GetCount(), 0u);
}

TEST_F(QVContextScriptsTest, RefreshIntervalSpacesTheChecksAndTheOptionCanTurnThemOff)
{
    mContext.InitScriptState();
    mContext.Run("Options.CheckScriptsUpdate = true Options.ScriptRefreshInterval = 30");
    mContext.ReloadScripts();

    RunFrame(); // the countdown starts at 0: this frame checks and waits 30 s for the next
    Touch("Scripts/Tester/a.lua", 10);
    // Three frames take at most 0.3 s off the 30 s countdown, so the changed file stays unnoticed.
    for (int i = 0; i < 3; ++i)
        RunFrame();
    EXPECT_EQ(Loads("a"), 1) << "frames are at most a tenth of a second: the next check is far off";

    // A check without reloading records the change, so it is never reloaded later.
    mContext.CheckScriptFolders(false);

    // Turning the option off in a reloaded script stops the checks.
    Write("Scripts/Tester/off.lua", "Options.CheckScriptsUpdate = false\n");
    // The check above recorded a.lua's time of 10. At 20 only off.lua is newer, so the reloading
    // check runs it and leaves a.lua at one load.
    Touch("Scripts/Tester/off.lua", 20);
    mContext.CheckScriptFolders(true);
    EXPECT_EQ(Loads("a"), 1);
    EXPECT_FALSE(mContext.GetCheckScriptsUpdate()) << "read again after the reload";
    Touch("Scripts/Tester/a.lua", 40);
    RunFrame();
    EXPECT_EQ(Loads("a"), 1);
}

TEST_F(QVContextScriptsTest, ReloadMessageLoadsEverythingAgain)
{
    mContext.InitScriptState();
    mContext.ReloadScripts();
    mContext.PostMessage(QVMessage::Acquire(MSG_RELOAD_SCRIPTS));
    // Posting only queues the message; the reload happens here, giving each script a second load
    // on top of the direct one.
    mContext.ProcessMessages();
    EXPECT_EQ(Loads("a"), 2);
    EXPECT_EQ(Loads("e"), 2);
    EXPECT_EQ(mReports.GetCount(), 0u);
}

TEST_F(QVContextScriptsTest, UpdateOptionStoresTheValueAndAppliesTheOptions)
{
    mContext.InitScriptState();
    QVScriptVar value;
    // Storing a value needs the script state, so InitScriptState must have run before this.
    value.SetValue(42.0, *mContext.GetScript());
    QVMessage* message = QVMessage::Acquire(QV_MSG_UPDATE_OPTION);
    message->AddArgument(QVScriptFreeVar("MaxFramerate", value));
    mContext.PostMessage(message);
    mContext.ProcessMessages();
    EXPECT_EQ(mContext.GetOption("MaxFramerate").AsInt(0), 42);
    EXPECT_EQ(mContext.optionApplications.load(), 1);
    EXPECT_EQ(mReports.GetCount(), 0u);
}

TEST_F(QVContextScriptsTest, UpdateOptionWithoutOptionsIsReportedAndStillApplies)
{
    mContext.InitScriptState();
    QVScriptVar value;
    value.SetValue(true, *mContext.GetScript());
    // The state stays alive and only the global is removed, which separates this case from a
    // context that has no state at all.
    mContext.Run("Options = nil");
    QVMessage* message = QVMessage::Acquire(QV_MSG_UPDATE_OPTION);
    message->AddArgument(QVScriptFreeVar("RelaxCPUUsage", value));
    mContext.PostMessage(message);
    mContext.ProcessMessages();
    EXPECT_TRUE(mReports.Contains("Options not found in context: Tester"));
    EXPECT_EQ(mContext.optionApplications.load(), 1);
    EXPECT_EQ(mContext.EvalString("type(Options)"), "nil") << "nothing was stored";
}

TEST_F(QVContextScriptsTest, TempNamesAreNumberedPerContextAndEndInADot)
{
    QVLogCapture log;
    EXPECT_EQ(mContext.GetTempFilename(), "UserData\\Temp\\TesterTmp1.");
    EXPECT_EQ(mContext.GetTempFilename(), "UserData\\Temp\\TesterTmp2.");
    // Lives beside the fixture's context, which has already used two numbers; starting at 1 shows
    // that the counter is not shared.
    QVScriptedTestContext render(QVContext::QV_KIND_RENDER, "Render");
    EXPECT_EQ(render.GetTempFilename(), "UserData\\Temp\\RenderTmp1.");
    EXPECT_EQ(log.Count("Temp file reserved:UserData\\Temp\\TesterTmp2."), 1);
    EXPECT_FALSE(std::filesystem::exists(mFolder.GetPath() / "UserData")) << "no file is made";
}

TEST_F(QVContextScriptsTest, InitLogsTheContextAndTakesTheViewSize)
{
    struct WindowSizes
    {
        // The third component is deliberately not zero: the client size expected below is (800,
        // 600, 0), so the context must drop it.
        static QVVector Client() { return QVVector(800.0f, 600.0f, 7.0f); }
        static QVVector Screen() { return QVVector(1920.0f, 1080.0f, 0.0f); }
    };
    // The functions are set for the class, not for one context, so they are cleared at the end to
    // keep them from reaching other tests.
    QVContext::SetWindowSizeFunctions(&WindowSizes::Client, &WindowSizes::Screen);
    QVLogCapture log;
    mContext.InitScriptState();
    mContext.Init();
    const std::vector<std::string> texts = log.GetTexts();
    // Must stop the test when there are fewer than two entries, since the unsigned index size - 2
    // would wrap around.
    ASSERT_GE(texts.size(), 2u);
    EXPECT_EQ(texts[texts.size() - 2], "");
    EXPECT_EQ(texts.back(), "TESTER CONTEXT INIT");
    EXPECT_EQ(mContext.GetClientSize(), QVVector(800.0f, 600.0f, 0.0f));
    EXPECT_EQ(mContext.GetResolution(), QVVector(1920.0f, 1080.0f, 0.0f)) << "no resolution options: the screen";

    // The rows run in order on one context and build on each other. Width without height falls
    // back to the 1920 x 1080 screen. A forced size beats the options and is taken as it stands,
    // even with height 0. The last row forces a zero vector, which lifts the forced size and
    // brings 1280 x 720 back.
    const struct
    {
        const char* options;
        QVVector forced;
        QVVector resolution;
    } cases[] = {
        {"Options.ResolutionWidth = 1280 Options.ResolutionHeight = 720", QVVector(), QVVector(1280.0f, 720.0f, 0.0f)},
        {"Options.ResolutionWidth = 1280 Options.ResolutionHeight = nil", QVVector(), QVVector(1920.0f, 1080.0f, 0.0f)},
        {"Options.ResolutionWidth = 1280 Options.ResolutionHeight = 720", QVVector(640.0f, 0.0f, 0.0f),
         QVVector(640.0f, 0.0f, 0.0f)},
        {"Options.ResolutionWidth = 1280 Options.ResolutionHeight = 720", QVVector(), QVVector(1280.0f, 720.0f, 0.0f)},
    };
    for (const auto& entry : cases)
    {
        mContext.Run(entry.options);
        QVMessage* message = QVMessage::Acquire(QV_MSG_FORCE_VIEW_SIZE);
        message->AddArgument(entry.forced);
        mContext.PostMessage(message);
        mContext.ProcessMessages();
        EXPECT_EQ(mContext.GetResolution(), entry.resolution) << entry.options;
    }
    QVContext::SetWindowSizeFunctions(nullptr, nullptr);
    EXPECT_EQ(mReports.GetCount(), 0u);
}

TEST_F(QVContextScriptsTest, ScriptsLoadFilesByTheEnginesLogicalPaths)
{
    mContext.InitScriptState();
    // Four backslashes in C++ become two in the Lua source and one in the path. loadfile only
    // compiles, so a.lua is not run here.
    EXPECT_EQ(mContext.EvalString("type(loadfile('Scripts\\\\Tester\\\\a.lua'))"), "function");
    EXPECT_EQ(mContext.EvalString("type(loadfile('scripts\\\\tester\\\\A.LUA'))"), "function") << "names as on Windows";
    // Both results go into globals because a later EvalString has to read them; locals would end
    // with this chunk.
    mContext.Run("Result, Message = loadfile('Scripts\\\\Missing.lua')");
    EXPECT_EQ(mContext.EvalString("tostring(Result)"), "nil");
    // Only the start of the message is compared, so any text after the path is accepted.
    EXPECT_EQ(mContext.EvalString("Message").rfind("cannot open Scripts\\Missing.lua", 0), 0u);
    mContext.Run("dofile('Mods\\\\One\\\\Scripts\\\\Tester\\\\c.lua')");
    // Exactly one load, from the dofile above, as no ReloadScripts ran in this test.
    EXPECT_EQ(Loads("c"), 1);
    EXPECT_EQ(mReports.GetCount(), 0u);
}
