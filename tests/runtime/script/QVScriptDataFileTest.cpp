// The bounded reader of the game's data files: a table comes back; a damaged file (it does not
// compile, fails, runs too long or grows too much, gives no table) is reported, renamed aside
// and read as nil, so the file the game writes in its place does not lose the player's data.

#include "QVScriptTestState.h"

#include "common/QVScopedCurrentPath.h"
#include "platform/os/QVOSQuitSignals.h"
#include "runtime/script/QVScriptDataFile.h"

#include <chrono>
#include <filesystem>
#include <string>

namespace
{
using QVScriptDataFileTest = QVScriptTestState;

const char* const kGood = "return { Name = 'DefaultProfile', Options = { MaxFramerate = 45 } }\n";
} // namespace

TEST_F(QVScriptDataFileTest, DamagedFilesAreReportedKeptAsideAndReadAsNil)
{
    QVTempFolder folder;
    QVScopedCurrentPath inFolder(folder.GetPath());
    const std::filesystem::path file = folder.GetPath() / "UserData" / "Profile-DefaultProfile.lua";
    struct Case
    {
        const char* name;
        std::string text;
        const char* reason;
    };
    const Case cases[] = {
        {"a missing comma", "return { Name = 'DefaultProfile' Options = {} }\n", "'}' expected"},
        {"an error while it runs", "return { Name = nil .. 'x' }\n", "attempt to concatenate"},
        {"no table", "return 5\n", "it gives a number, not a table"},
        {"an endless loop", "while true do end\n", "stopped after 20000000 instructions"},
        {"a loop through a string method", "local s = 'x' while true do s = s:lower() end\n",
         "stopped after 20000000 instructions"},
        {"a huge string", "local s = ('x'):rep(2 ^ 28) return { s }\n", "stopped after growing by more than 64 MB"},
        {"a growing table", "local t = {} for i = 1, 1e9 do t[i] = { i } end return t\n",
         "stopped after growing by more than 64 MB"},
        {"a global of the game", "return { Value = os.time() }\n", "attempt to index global 'os'"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        mReports.Clear();
        std::filesystem::remove(file.string() + ".damaged");
        folder.WriteFile("UserData/Profile-DefaultProfile.lua", c.text);
        const auto start = std::chrono::steady_clock::now();
        const QVScriptVar loaded = Eval("QVRunDataFile('UserData\\\\Profile-DefaultProfile.lua')");
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20)) << "the run is bounded";
        EXPECT_TRUE(loaded.IsNil());
        ASSERT_EQ(mReports.GetCount(), 1u) << testing::PrintToString(mReports.GetTexts());
        const std::string report = mReports.GetTexts()[0];
        EXPECT_NE(report.find("Data file UserData\\Profile-DefaultProfile.lua is damaged ("), std::string::npos) << report;
        EXPECT_NE(report.find(c.reason), std::string::npos) << report;
        EXPECT_NE(report.find("it was kept as UserData\\Profile-DefaultProfile.lua.damaged and is read as empty"),
                  std::string::npos)
            << report;
        EXPECT_FALSE(std::filesystem::exists(file));
        EXPECT_EQ(QVReadFileBytes(file.string() + ".damaged"), c.text) << "the damaged file is kept as it was";
    }
    // The state still works: the hook and the allocator are the state's own again.
    EXPECT_EQ(Eval("(function() local n = 0 for i = 1, 30000000 do n = n + 1 end return n end)()").AsInt(0), 30000000);
}

TEST_F(QVScriptDataFileTest, GoodAndMissingFilesAndTheKeptCopies)
{
    QVTempFolder folder;
    QVScopedCurrentPath inFolder(folder.GetPath());
    // A missing file is no damage: nil without a report.
    EXPECT_TRUE(Eval("QVRunDataFile('UserData\\\\PersistentInfo.lua')").IsNil());
    EXPECT_EQ(mReports.GetCount(), 0u);

    folder.WriteFile("UserData/PersistentInfo.lua", kGood);
    const QVScriptVar good = Eval("QVRunDataFile('UserData\\\\PersistentInfo.lua')");
    ASSERT_TRUE(good.IsTable());
    EXPECT_EQ(good.GetTableValue("Options").GetInt("MaxFramerate", 0), 45);
    EXPECT_EQ(mReports.GetCount(), 0u);
    EXPECT_TRUE(std::filesystem::exists(folder.GetPath() / "UserData" / "PersistentInfo.lua"));
    // The chunk saw none of the game's globals and left none behind.
    EXPECT_TRUE(Eval("Name").IsNil());

    // Each new damage gets a name of its own; once all are taken the last one is replaced.
    for (int32_t i = 1; i <= QVScriptDataFile::QV_KEPT_COPIES + 1; ++i)
    {
        folder.WriteFile("UserData/PersistentInfo.lua", "return {" + std::to_string(i) + "\n");
        EXPECT_TRUE(Eval("QVRunDataFile('UserData\\\\PersistentInfo.lua')").IsNil());
    }
    const std::string base = (folder.GetPath() / "UserData" / "PersistentInfo.lua").string();
    EXPECT_EQ(QVReadFileBytes(base + ".damaged"), "return {1\n");
    EXPECT_EQ(QVReadFileBytes(base + ".damaged-2"), "return {2\n");
    EXPECT_EQ(QVReadFileBytes(base + ".damaged-9"), "return {10\n");
}

// Scripts (mods' too) call QVRunDataFile: a path outside the game's folders is refused with a
// report before anything is read, so no file there is run or renamed aside as damaged.
TEST_F(QVScriptDataFileTest, OnlyFilesOfTheGameFoldersAreRead)
{
    QVTempFolder game;
    QVTempFolder elsewhere;
    const std::string notLua = "not a data file\n";
    elsewhere.WriteFile("Config.txt", notLua);
    elsewhere.WriteFile("Table.lua", kGood);
    std::filesystem::create_directory_symlink(elsewhere.GetPath(), game.GetPath() / "Link");
    QVScopedCurrentPath inGame(game.GetPath());
    const std::string outside[] = {(elsewhere.GetPath() / "Config.txt").string(), (elsewhere.GetPath() / "Table.lua").string(),
                                   "../" + elsewhere.GetPath().filename().string() + "/Config.txt", "Link/Config.txt",
                                   "Link\\Table.lua"};
    for (const std::string& path : outside)
    {
        SCOPED_TRACE(path);
        mReports.Clear();
        mScript.GetGlobals().SetTableValue("Path", QVString(path));
        EXPECT_TRUE(Eval("QVRunDataFile(Path)").IsNil());
        EXPECT_TRUE(mReports.Contains("Data file access refused, not a path of the game's folders: "))
            << testing::PrintToString(mReports.GetTexts());
    }
    EXPECT_EQ(QVReadFileBytes(elsewhere.GetPath() / "Config.txt"), notLua) << "nothing was renamed aside";
    EXPECT_FALSE(std::filesystem::exists(elsewhere.GetPath() / "Config.txt.damaged"));

    // The game's own files still read, through a link that stays inside too.
    game.WriteFile("UserData/PersistentInfo.lua", kGood);
    std::filesystem::create_directory_symlink(game.GetPath() / "UserData", game.GetPath() / "Inside");
    mReports.Clear();
    EXPECT_TRUE(Eval("QVRunDataFile('UserData\\\\PersistentInfo.lua')").IsTable());
    EXPECT_TRUE(Eval("QVRunDataFile('Inside/PersistentInfo.lua')").IsTable());
    EXPECT_EQ(mReports.GetCount(), 0u);
}

// A data file that runs when the game is asked to end (SIGTERM) stops at once and is left where
// it is: it is not damaged.
TEST_F(QVScriptDataFileTest, ARunStopsWhenTheGameIsEnding)
{
    QVTempFolder folder;
    QVScopedCurrentPath inFolder(folder.GetPath());
    folder.WriteFile("Mods/LoadOrder.lua", "while true do end\n");
    QVOSRequestQuit();
    const QVScriptVar loaded = Eval("QVRunDataFile('Mods\\\\LoadOrder.lua')");
    QVOSClearQuitRequest();
    EXPECT_TRUE(loaded.IsNil());
    EXPECT_EQ(mReports.GetTexts(),
              std::vector<std::string>{"Data file Mods\\LoadOrder.lua was not read: the game is ending"});
    EXPECT_TRUE(std::filesystem::exists(folder.GetPath() / "Mods" / "LoadOrder.lua"));
    EXPECT_FALSE(std::filesystem::exists(folder.GetPath() / "Mods" / "LoadOrder.lua.damaged"));
}
