// The player's data files in the real game: damaged ones are kept aside before the game writes
// new ones, a data file that never ends does not hold the game before its first frame, and a
// profile's backup count out of range is held to what a save can keep.

#include "main/QVRealGameFixture.h"

#include "game/QVGame.h"
#include "game/QVGameplayContext.h"
#include "game/scene/QVScene.h"
#include "game/QVSaveLoad.h"
#include "game/services/QVGameSubsystems.h"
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

// What the scripts ask with a bad save name and what an ended game left behind: a name with a
// newline is refused, a load of a save that is not there is reported, and a temporary file of a
// write cut short by a kill is removed at the next start (the save it was to replace stays).
TEST_F(QVPlayerDataKeptTest, BadNamesMissingSavesAndLeftoverWritesAreHandled)
{
    const std::filesystem::path userData = mFolder.GetPath() / "UserData";
    std::filesystem::create_directories(userData);
    std::ofstream(userData / "Kept.sav", std::ios::binary) << "the old save";
    std::ofstream(userData / "Kept.sav.tmp", std::ios::binary) << "a write cut short";
    gPassWork[3] = [] {
        ASSERT_TRUE(Gameplay().GetScript()->RunString("System.SaveGame('Two\\nLines.sav')"));
        ASSERT_TRUE(Gameplay().GetScript()->RunString("System.LoadGame('Missing.sav')"));
    };
    RunGame(5, 4);

    EXPECT_FALSE(std::filesystem::exists(userData / "Kept.sav.tmp"));
    EXPECT_EQ(QVReadFileBytes(userData / "Kept.sav"), "the old save");
    EXPECT_EQ(Count("Removed UserData\\Kept.sav.tmp, a write that an ended game left unfinished"), 1u) << mLog;
    EXPECT_EQ(Count("Savegame name refused, not a file name of the save folder: Two\\x0ALines.sav"), 1u) << mLog;
    EXPECT_EQ(Count("Savegame UserData\\Missing.sav does not exist and was not loaded; the game goes on"), 1u) << mLog;
    EXPECT_FALSE(std::filesystem::exists(userData / "Two\nLines.sav"));
    EXPECT_EQ(Count("<ERROR>"), 2u) << mLog;
}

// A save of the running game with one bit flipped in the start scene's class name or in the key
// "Scenes" still decodes; the load refuses it before the reset and the game goes on as it was.
TEST_F(QVPlayerDataKeptTest, ASaveDamagedByOneFlippedBitIsRefusedBeforeTheReset)
{
    const std::filesystem::path userData = mFolder.GetPath() / "UserData";
    struct
    {
        bool saved = false;
        bool refused[2] = {false, false};
        bool sameScene = false;
        bool sameEntities = false;
    } seen;
    gPassWork[3] = [] { ASSERT_TRUE(Gameplay().GetScript()->RunString("System.SaveGame('Good.sav')")); };
    gPassWork[6] = [&] {
        seen.saved = QVWaitUntil([&] { return std::filesystem::exists(userData / "Good.sav"); });
        ASSERT_TRUE(seen.saved);
        const std::string good = QVReadFileBytes(userData / "Good.sav");
        QVSaveLoad& saveLoad = SaveLoad();
        const QVScene* scene = Gameplay().GetCurrentScene();
        const int32_t entities = Gameplay().GetEntityCount();
        const char* names[] = {"StartScene", "Scenes"};
        for (int i = 0; i < 2; ++i)
        {
            std::string bytes = good;
            const size_t at = bytes.find(names[i]);
            ASSERT_NE(at, std::string::npos) << names[i];
            bytes[at + 2] = static_cast<char>(bytes[at + 2] ^ 1);
            std::ofstream(userData / "Flipped.sav", std::ios::binary | std::ios::trunc) << bytes;
            seen.refused[i] = !saveLoad.LoadGame(QVString("UserData\\Flipped.sav"));
        }
        seen.sameScene = Gameplay().GetCurrentScene() == scene;
        seen.sameEntities = Gameplay().GetEntityCount() == entities;
    };
    RunGame(8, 4);

    EXPECT_TRUE(seen.refused[0]) << "a flipped bit in the scene's class";
    EXPECT_TRUE(seen.refused[1]) << "a flipped bit in the key Scenes";
    EXPECT_TRUE(seen.sameScene);
    EXPECT_TRUE(seen.sameEntities);
    EXPECT_EQ(Count("Savegame UserData\\Flipped.sav is damaged and was not loaded (scene #0 names the script class"), 1u)
        << mLog;
    EXPECT_EQ(Count("Savegame UserData\\Flipped.sav is damaged and was not loaded (it holds the key \"Scdnes\", which "
                    "no save has)"),
              1u);
    EXPECT_EQ(Count("Preparing to load game"), 0u) << "nothing of the running game was reset";
    EXPECT_EQ(Count("<ERROR>"), 2u) << mLog;
}
