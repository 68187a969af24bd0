// The gameplay context's Profile, Audio, Interior and Input namespaces, driven from Lua snippets
// in a gameplay context with its default core scripts and the real profile service.
#include "common/QVLogCapture.h"
#include "common/QVVirtualGamepad.h"
#include "game/profile/QVGameProfiles.h"
#include "game/scene/QVSceneTestSupport.h"
#include "game/services/QVGameSubsystems.h"
#include "game/services/QVInteriors.h"
#include "content/manager/QVContentManager.h"
#include "shell/QVInput.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{
class QVProfileNamespaceTest : public testing::Test
{
protected:
    QVProfileNamespaceTest()
    {
        mFixture.mSubsystems.SetProfile(std::make_unique<QVGameProfiles>());
        mGameplay.GetSubsystems().GetProfile().LoadPersistentInfo(mGameplay);
    }

    bool Lua(const std::string& inExpression)
    {
        mFixture.Run("__value = (" + inExpression + ")");
        return mGameplay.GetScript()->GetGlobal("__value").AsBool(false);
    }
    bool ProfileSaved() const
    {
        return std::filesystem::exists(mFixture.mFolder.GetPath() / "UserData" / "Profile-DefaultProfile.lua");
    }

    QVReportRecorder mReports;
    QVLogCapture mLog;
    QVSceneFixture mFixture;
    QVGameplayContext& mGameplay = mFixture.mGameplay;
};
} // namespace

// The getters answer the profile's own tables; SetOption logs the change and rebuilds the
// options without saving; a name that is not a string changes and logs nothing; clearing the
// bindings leaves the options and does not save, clearing the options saves.
TEST_F(QVProfileNamespaceTest, ProfileTablesAreTheProfilesOwn)
{
    mFixture.Run("Before = Profile.GetOptions() Profile.SetOption('Volume', 0.5) Profile.SetOption(5, 1)");
    EXPECT_TRUE(Lua("Before.Volume == 0.5 and Profile.GetOptions() == Before"));
    EXPECT_TRUE(Lua("Before[5] == nil"));
    EXPECT_EQ(mLog.Count("Change Option: Volume:\t0.500000"), 1);
    EXPECT_EQ(mLog.Count("Change Option: 5.000000:\t1.000000"), 0);
    EXPECT_FALSE(ProfileSaved());

    mFixture.Run("Profile.SetKeyBinding('JUMP', 71) Profile.SetGamepadBinding('JUMP', 116)");
    EXPECT_TRUE(Lua("Profile.GetKeyBindings().JUMP == 71 and Profile.GetGamepadBindings().JUMP == 116"));
    mFixture.Run("Profile.ClearKeyBindings() Profile.ClearGamepadBindings()");
    EXPECT_TRUE(Lua("next(Profile.GetKeyBindings()) == nil and next(Profile.GetGamepadBindings()) == nil"));
    EXPECT_TRUE(Lua("Profile.GetOptions().Volume == 0.5")) << "the options stay";
    EXPECT_FALSE(ProfileSaved());

    mFixture.Run("Profile.SetOption('Volume', nil)");
    EXPECT_TRUE(Lua("Profile.GetOptions().Volume == nil")) << "nil removes the entry";
    mFixture.Run("Profile.SetOption('Volume', 1) Profile.ClearOptions()");
    EXPECT_TRUE(Lua("next(Profile.GetOptions()) == nil"));
    EXPECT_EQ(mLog.Count("Clear Options"), 1);
    EXPECT_TRUE(ProfileSaved());
    EXPECT_EQ(mReports.GetCount(), 0u);
    mGameplay.GetSubsystems().GetProfile().Reset();
}

// Profile.OnUpdate rebuilds the options and saves the profile and the persistent info.
TEST_F(QVProfileNamespaceTest, OnUpdateSavesTheProfile)
{
    mFixture.Run("Profile.SetOption('Volume', 0.25) Profile.OnUpdate()");
    EXPECT_TRUE(ProfileSaved());
    EXPECT_TRUE(std::filesystem::exists(mFixture.mFolder.GetPath() / "UserData" / "PersistentInfo.lua"));
    mGameplay.GetSubsystems().GetProfile().Reset();
}

// Every form of Audio.PlaySound reaches the one operation, with no owner and a zero offset
// filled in; the other Audio functions reach the audio too.
TEST_F(QVProfileNamespaceTest, AudioFunctionsReachTheAudio)
{
    mFixture.Run(R"(
        Calls = {}
        Audio.PlaySound('Bell', 1, nil, QVVector(1, 2, 3))
        Audio.PlaySound('Bell', 1)
        Audio.PlaySound(nil, 0.5)
        Audio.SetSoundPitch('Bell', 2)
        Audio.PlaySoundKeys('Organ', {1, 2}, 1, nil)
        Audio.LoadSound({ Name = 'Bell' })
        Audio.PlayMusic({})
        Audio.QueueMusic({})
        Audio.FadeMusic(0, 1)
        Playing = Audio.IsMusicPlaying()
    )");
    EXPECT_EQ(mFixture.GetCalls(), (std::vector<std::string>{"PlaySound Bell none (1,2,3)", "PlaySound Bell none (0,0,0)",
                                                              "PlaySound  none (0,0,0)", "SetSoundPitch Bell none",
                                                              "PlaySoundKeys Organ", "LoadSound", "PlayMusic",
                                                              "QueueMusic", "FadeMusic", "IsMusicPlaying"}));
    EXPECT_TRUE(Lua("Playing == false"));
}

// The Interior namespace is bound to the game's interiors (here the test's stub, which makes
// nothing): every function reaches it and answers nil or nothing, with no report.
TEST_F(QVProfileNamespaceTest, InteriorFunctionsReachTheInteriors)
{
    mFixture.Run(R"(
        Results = {
            Interior.LoadMap('Room.qvi', nil),
            Interior.GetObjectTypes(),
            Interior.ConstructRoomID(nil, 1),
            Interior.ConstructFloorRoomIndex(nil, 0, 1),
            Interior.GetTileset('Bridge'),
            Interior.GetAllTilesets(true, false),
            Interior.GetTilesetMaterials('Bridge'),
            Interior.ConstructTilesetExample('Bridge'),
            Interior.GetModifiedLight('Light-1'),
            Interior.GetAllModifiedLights(),
        }
        Interior.SaveMap('Room.qvi', nil)
        Interior.SaveMapText('Room.qvi', nil)
        Interior.MakeBounds('Hall', 4, 2, QVVector(0, 0, 0), QVVector(1, 1, 1))
        Interior.MakeEntranceBounds(nil)
        Interior.RegisterEntityType({ ClassName = 'Door' })
        Interior.RegisterTileset({ Name = 'Bridge' })
        Tileset = Interior.CreateModifiedTileset()
        Interior.DestroyModifiedTileset(Tileset)
        Interior.UpdateModifiedTileset('T', 'Display', 'W', 'F', 'C', {})
        Light = Interior.CreateModifiedLight()
        Interior.DestroyModifiedLight(Light)
        Interior.UpdateModifiedLight('L', 'Display', 'Lamp.qvm', QVVector(1, 1, 1), 2)
    )");
    EXPECT_TRUE(Lua("next(Results) == nil"));
    EXPECT_TRUE(Lua("Tileset == '' and Light == ''"));
    EXPECT_EQ(mLog.Count("not available yet"), 0);
    EXPECT_EQ(mReports.GetCount(), 0u);
}

// With the game's interiors, the construction functions take the script's map: the map view
// of an empty map is an empty root object the script can use, a room the map lacks is nil.
TEST_F(QVProfileNamespaceTest, InteriorConstructionTakesTheScriptsMap)
{
    mFixture.mSubsystems.SetInteriors(std::make_unique<QVInteriors>(QVContentManager::Get()));
    mFixture.Run(R"(
        Map = QVInteriorMap()
        View = Interior.ConstructFloorRoomIndex(Map, 0, 1)
        Room = Interior.ConstructRoomID(Map, 1)
        NoMap = Interior.ConstructFloorRoomIndex(nil, 0, 1)
    )");
    EXPECT_TRUE(Lua("View ~= nil and View:GetTranslate() == QVVector(0, 0, 0)"));
    EXPECT_TRUE(Lua("Room == nil"));
    EXPECT_TRUE(Lua("NoMap ~= nil"));
    EXPECT_EQ(mLog.Count("Interiors is not available yet"), 0);
    EXPECT_EQ(mReports.GetCount(), 0u);
}

// Input.SetVibration drives the motors of the gamepad the input found, at full scale.
TEST_F(QVProfileNamespaceTest, InputSetVibrationDrivesTheGamepad)
{
    QVVirtualGamepad gamepad;
    if (!gamepad.IsPlugged())
        GTEST_SKIP() << "no virtual gamepad on this SDL";
    QVInput input;
    input.DetectGamepads();
    mFixture.Run("Input.SetVibration(1, 0)");
    EXPECT_EQ(gamepad.GetLowMotor(), 65535);
    EXPECT_EQ(gamepad.GetHighMotor(), 0);
}

// The scripts' data writer keeps to the data files of the game: the user-data folder (not the
// user's own script), the mods' load order and the editor data; script folders and paths out of
// the game's folder are refused with a report.
TEST_F(QVProfileNamespaceTest, TheDataWriterKeepsToTheGamesDataFiles)
{
    const std::pair<const char*, bool> cases[] = {
        {"UserData\\\\Profile-A.lua", true},
        {"userdata/Notes.lua", true},
        {"Mods\\\\LoadOrder.lua", true},
        {"Scripts\\\\Data\\\\QVEditorData.lua", true},
        {"UserData\\\\UserScript.lua", false},
        {"Scripts\\\\Gameplay\\\\QVGame.lua", false},
        {"Mods\\\\MyMod\\\\Scripts\\\\Evil.lua", false},
        {"UserData\\\\..\\\\Scripts\\\\QVCore.lua", false},
        {"UserData\\\\Notes.txt", false},
    };
    std::filesystem::create_directories(mFixture.mFolder.GetPath() / "Mods");
    std::filesystem::create_directories(mFixture.mFolder.GetPath() / "Scripts" / "Data");
    for (const auto& [path, written] : cases)
    {
        mReports.Clear();
        mFixture.Run(std::string("Written = QVWriteDataFile('") + path + "', 'return {}')");
        EXPECT_EQ(mGameplay.GetScript()->GetGlobal("Written").AsBool(false), written) << path;
        EXPECT_EQ(mReports.GetCount(), written ? 0u : 1u) << path;
    }
    EXPECT_NE(QVReadFileBytes(mFixture.mFolder.GetPath() / "Scripts" / "Gameplay" / "QVGame.lua"), "return {}");
}
