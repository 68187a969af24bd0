// The player's data files in the real game: damaged ones are kept aside before the game writes
// new ones, a data file that never ends does not hold the game before its first frame, and a
// profile's backup count out of range is held to what a save can keep.

#include "main/QVRealGameFixture.h"

#include "game/QVGameplayContext.h"
#include "game/QVSaveLoad.h"
#include "runtime/script/QVScript.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace
{
using QVPlayerDataKeptTest = QVRealGameFixture;
} // namespace

// A profile with one comma missing, a persistent info that loops for ever and a load order
// that gives no table: the game reaches its frames, each file is kept aside as it was and named
// in the log, and the game writes new ones in their places.
TEST_F(QVPlayerDataKeptTest, DamagedDataFilesAreKeptAsideAndTheGameStarts)
{
    const std::filesystem::path userData = mFolder.GetPath() / "UserData";
    std::filesystem::create_directories(userData);
    std::filesystem::create_directories(mFolder.GetPath() / "Mods");
    struct File
    {
        std::filesystem::path path;
        const char* logical;
        std::string text;
    };
    const File files[] = {
        {userData / "Profile-DefaultProfile.lua", "UserData\\Profile-DefaultProfile.lua",
         "return { Name = 'DefaultProfile' Options = { MaxFramerate = 45 } }\n"},
        {userData / "PersistentInfo.lua", "UserData\\PersistentInfo.lua", "while true do end\n"},
        {mFolder.GetPath() / "Mods" / "LoadOrder.lua", "Mods\\LoadOrder.lua", "return 5\n"},
    };
    for (const File& file : files)
        std::ofstream(file.path, std::ios::binary) << file.text;
    bool reachedFrames = false;
    gPassWork[3] = [&] { reachedFrames = true; };
    RunGame(4, 4);

    EXPECT_TRUE(reachedFrames);
    for (const File& file : files)
    {
        SCOPED_TRACE(file.logical);
        EXPECT_EQ(QVReadFileBytes(file.path.string() + ".damaged"), file.text) << "kept as it was";
        EXPECT_EQ(Count(std::string("Data file ") + file.logical + " is damaged ("), 1u) << mLog;
        EXPECT_EQ(Count(std::string("it was kept as ") + file.logical + ".damaged"), 1u);
        const std::string written = QVReadFileBytes(file.path);
        EXPECT_EQ(written.rfind("return {", 0), 0u) << "a new file in its place: " << written;
    }
    EXPECT_EQ(Count("stopped after 20000000 instructions"), 1u);
    EXPECT_EQ(Count("<ERROR>"), 3u) << mLog;
}

// "SaveBackupCount" of ten million would copy for ever on each save: it is held to 99, the save
// is written and the game goes on.
TEST_F(QVPlayerDataKeptTest, AHugeBackupCountIsBounded)
{
    std::filesystem::create_directories(mFolder.GetPath() / "UserData");
    std::ofstream(mFolder.GetPath() / "UserData" / "Profile-DefaultProfile.lua")
        << "return { Name = 'DefaultProfile', Options = { SaveBackupCount = 10000000 } }\n";
    const std::filesystem::path save = mFolder.GetPath() / "UserData" / "Backed.sav";
    bool secondWritten = false;
    gPassWork[3] = [] { ASSERT_TRUE(Gameplay().GetScript()->RunString("System.SaveGame('Backed.sav')")); };
    gPassWork[6] = [&] {
        ASSERT_TRUE(QVWaitUntil([&] { return std::filesystem::exists(save); }));
        ASSERT_TRUE(Gameplay().GetScript()->RunString("System.SaveGame('Backed.sav')"));
    };
    gPassWork[9] = [&] {
        secondWritten = QVWaitUntil([&] { return std::filesystem::exists(mFolder.GetPath() / "UserData" / "Backed.001.sav"); });
    };
    RunGame(10, 4);

    EXPECT_TRUE(secondWritten) << "the first save became the first backup";
    EXPECT_EQ(Count("SaveBackupCount 10000000 is out of range (0 to 99); 99 backups are kept"), 2u) << mLog;
    EXPECT_EQ(Count("<ERROR>"), 0u) << mLog;
}
