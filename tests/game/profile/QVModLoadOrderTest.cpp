#include "../QVGameplayTestSupport.h"

#include "common/QVLogCapture.h"
#include "common/QVTestSupport.h"
#include "game/profile/QVModLoadOrder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{
// The mod folders of the context, as texts.
std::vector<std::string> ModFolders(QVGameplayContext& inContext)
{
    std::vector<std::string> folders;
    for (const QVString& folder : inContext.GetModFolders())
        folders.push_back(folder.GetStd());
    return folders;
}

// The "ModList" of the written load order, read back through the scripts' reader.
std::vector<std::string> WrittenModList(QVGameplayFixture& ioFixture)
{
    ioFixture.Run("local order = QVLoadLuaDataFile('Mods\\\\LoadOrder.lua', 0) "
                  "Written = {} for i, name in ipairs(order and order.ModList or {}) do Written[i] = name end");
    std::vector<std::string> names;
    const QVScriptVar written = ioFixture.mGameplay.GetScript()->GetGlobal("Written");
    for (int32_t i = 1; written.GetTableValue(i).IsString(); ++i)
        names.push_back(written.GetTableValue(i).AsString("").GetStd());
    return names;
}
} // namespace

// The load order's names come first, in its order and lower case, as long as they are strings
// whose folders exist; the folders it does not name follow; the completed order is written
// back. A name that would reach outside "Mods\" is refused with a report.
TEST(QVModLoadOrder, OrderFileThenFolderListing)
{
    struct Case
    {
        const char* mName;
        std::vector<std::string> mFolders;
        const char* mLoadOrder; // the file's text; null for no file
        std::vector<std::string> mExpected;
        bool mRefused;
    };
    const Case cases[] = {
        {"order then the rest", {"A", "B", "C"}, "return { ModList = { 'B', 'A' } }", {"b", "a", "c"}, false},
        {"a number ends the list", {"A", "B"}, "return { ModList = { 'A', 5, 'B' } }", {"a", "b"}, false},
        {"letter case", {"MyMod"}, "return { ModList = { 'MYMOD' } }", {"mymod"}, false},
        {"a name twice", {"A"}, "return { ModList = { 'A', 'A' } }", {"a", "a"}, false},
        {"a missing folder is dropped", {"A"}, "return { ModList = { 'Gone', 'A' } }", {"a"}, false},
        {"no load order", {"A"}, nullptr, {"a"}, false},
        {"ModList not a table", {"A"}, "return { ModList = 'A' }", {"a"}, false},
        {"parent folder", {"A"}, "return { ModList = { '..', 'A' } }", {"a"}, true},
        {"a path out", {"A"}, "return { ModList = { '..\\\\Scripts', 'A' } }", {"a"}, true},
        {"a path below", {"A"}, "return { ModList = { 'A\\\\Sub', 'A' } }", {"a"}, true},
        {"a rooted path", {"A"}, "return { ModList = { '/tmp' } }", {"a"}, true},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.mName);
        QVGameplayFixture fixture;
        const std::filesystem::path mods = fixture.mFolder.GetPath() / "Mods";
        for (const std::string& folder : test.mFolders)
            std::filesystem::create_directories(mods / folder);
        if (std::filesystem::is_directory(mods / "A"))
            std::filesystem::create_directories(mods / "A" / "Sub");
        if (test.mLoadOrder)
            fixture.mFolder.WriteFile("Mods/LoadOrder.lua", test.mLoadOrder);
        QVReportRecorder reports;
        QVModLoadOrder::InitMods(fixture.mGameplay);

        std::vector<std::string> expectedPaths;
        for (const std::string& name : test.mExpected)
            expectedPaths.push_back("mods\\" + name + "\\");
        EXPECT_EQ(ModFolders(fixture.mGameplay), expectedPaths);
        EXPECT_EQ(WrittenModList(fixture), test.mExpected);
        EXPECT_EQ(reports.Contains("Mod name refused"), test.mRefused);
    }
}

// The log tells how many names the file gave and how many folders they found, and numbers each
// registered mod.
TEST(QVModLoadOrder, LogsTheCountsAndNumbersTheMods)
{
    QVGameplayFixture fixture;
    for (const char* folder : {"A", "B", "C"})
        std::filesystem::create_directories(fixture.mFolder.GetPath() / "Mods" / folder);
    fixture.mFolder.WriteFile("Mods/LoadOrder.lua", "return { ModList = { 'B', 'A' } }");
    QVLogCapture log;
    QVModLoadOrder::InitMods(fixture.mGameplay);
    EXPECT_EQ(log.Count("InitMods: Mods\\LoadOrder.lua finished loading. Item count: 2 - Valid path count: 2"), 1);
    EXPECT_EQ(log.Count("InitMods: Registering Mod (1):\tmods\\b\\"), 1);
    EXPECT_EQ(log.Count("InitMods: Registering Mod (2):\tmods\\a\\"), 1);
    EXPECT_EQ(log.Count("InitMods: Registering Mod (3):\tmods\\c\\"), 1);
}

// Without a Mods folder the folder is made, no mod is listed and no load order is written.
TEST(QVModLoadOrder, WithoutAModsFolderItIsMadeAndNothingWritten)
{
    QVGameplayFixture fixture;
    fixture.mGameplay.GetModFolders().Add(QVString("mods\\stale\\"));
    QVModLoadOrder::InitMods(fixture.mGameplay);
    EXPECT_TRUE(fixture.mGameplay.GetModFolders().IsEmpty());
    EXPECT_TRUE(std::filesystem::is_directory(fixture.mFolder.GetPath() / "Mods"));
    EXPECT_FALSE(std::filesystem::exists(fixture.mFolder.GetPath() / "Mods" / "LoadOrder.lua"));
}

// A mod folder that is a symbolic link (to a folder outside the game) is refused with a report,
// whether the load order names it or the listing finds it; the other mods load.
TEST(QVModLoadOrder, LinkedModFoldersAreRefused)
{
    QVGameplayFixture fixture;
    QVTempFolder elsewhere;
    std::filesystem::create_directories(elsewhere.GetPath() / "Outside");
    const std::filesystem::path mods = fixture.mFolder.GetPath() / "Mods";
    std::filesystem::create_directories(mods / "A");
    std::filesystem::create_directory_symlink(elsewhere.GetPath() / "Outside", mods / "Named");
    std::filesystem::create_directory_symlink(elsewhere.GetPath() / "Outside", mods / "Listed");
    fixture.mFolder.WriteFile("Mods/LoadOrder.lua", "return { ModList = { 'Named', 'A' } }");
    QVReportRecorder reports;
    QVModLoadOrder::InitMods(fixture.mGameplay);
    EXPECT_EQ(ModFolders(fixture.mGameplay), std::vector<std::string>{"mods\\a\\"});
    EXPECT_TRUE(reports.Contains("InitMods: Mod folder refused, a link to a folder elsewhere: mods\\named\\"));
    EXPECT_TRUE(reports.Contains("InitMods: Mod folder refused, a link to a folder elsewhere: mods\\listed\\"));
}
