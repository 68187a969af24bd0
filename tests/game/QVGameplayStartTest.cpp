#include "QVGameplayTestSupport.h"

#include "common/QVLogCapture.h"
#include "game/QVGameplayMessages.h"
#include "entities/physics/world/QVPhysicsSystem.h"
#include "runtime/context/QVMessage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

// Init runs the context's start in order: physics, the game's scripts, the player's own
// script, the other objects' options, the editor data and the texture scan, the scripts' start,
// the persistent info; the game counts as started afterwards.
TEST(QVGameplayStart, InitRunsTheStartStepsInOrder)
{
    QVLogCapture log;
    QVReportRecorder reports;
    QVGameplayFixture fixture;
    fixture.mFolder.WriteFile("UserData/UserScript.lua",
                              "Calls[#Calls + 1] = 'UserScript'\n"
                              "function QVOnStartGame() Calls[#Calls + 1] = 'QVOnStartGame' end\n");
    const std::filesystem::path textures = fixture.mFolder.GetPath() / "Data" / "Textures";
    std::filesystem::create_directories(textures);
    std::filesystem::copy_file(std::filesystem::path(std::getenv("QV_SOURCE_DIR")) / "content" / "Data" / "Textures" /
                                   "NoisePerlin1.png",
                               textures / "NoisePerlin1.png");
    EXPECT_FALSE(fixture.mGameplay.IsGameStarted());

    fixture.mGameplay.Init();

    const std::vector<std::string> expected = {"UserScript", "ApplyAudioOptions", "ApplyKeyBindings", "QVOnStartGame",
                                               "SavePersistentInfo"};
    EXPECT_EQ(fixture.GetCalls(), expected);
    ASSERT_NE(fixture.mGameplay.GetPhysicsSystem(), nullptr);
    EXPECT_TRUE(fixture.mGameplay.GetPhysicsSystem()->IsStarted());
    EXPECT_TRUE(QVContentManager::Get().HasTextureData(QVEnum("NoisePerlin1.png"))) << "the texture scan ran";
    EXPECT_TRUE(fixture.mGameplay.IsGameStarted());
    EXPECT_TRUE(fixture.mGameplay.AreScriptsLoaded());

    const std::vector<std::string> lines = log.GetTexts();
    const char* const order[] = {"GAMEPLAY CONTEXT INIT", "Loading Script: Scripts\\Gameplay\\QVGame.lua",
                                 "Load Editor Data",      "Load Textures",
                                 "Verify Shader Cache",   "Start Game"};
    auto next = lines.begin();
    for (const char* line : order)
    {
        const auto found = std::find(next, lines.end(), std::string(line));
        ASSERT_NE(found, lines.end()) << "missing or out of order: " << line;
        next = found + 1;
    }
    for (const QVReportRecorder::Report& report : reports.GetReports())
        ADD_FAILURE() << report.text.GetStd();
}

// The default game script starts and counts frames.
TEST(QVGameplayStart, DefaultGameScriptStartsAndCountsFrames)
{
    QVLogCapture log;
    QVGameplayFixture fixture;
    fixture.mGameplay.Init();
    fixture.mGameplay.UpdateFrame(0.02f, 0.02f);
    fixture.mGameplay.UpdateFrame(0.02f, 0.02f);
    fixture.Run("__started = tostring(gGame.Started) .. ' ' .. gGame.FrameCount");
    EXPECT_EQ(fixture.mGameplay.GetScript()->GetGlobal("__started").AsString("").GetStd(), "true 2");
    EXPECT_TRUE(fixture.mGameplay.ShouldSpawnEnemies());
}

// A second script-state call keeps the state and its options; it only prepares the folders
// again and empties the temporary one.
TEST(QVGameplayStart, SecondScriptStateOnlyCleansTheTemporaryFolder)
{
    QVLogCapture log;
    QVGameplayFixture fixture;
    fixture.Run("Options.ProbeOption = 7");
    const std::filesystem::path leftover = fixture.mFolder.WriteFile("UserData/Temp/GameplayTmp0.tmp", "x");
    const int stateLines = log.Count("GameplayContext Init Script State");
    fixture.mGameplay.InitScriptState();
    EXPECT_FALSE(std::filesystem::exists(leftover));
    EXPECT_EQ(fixture.mGameplay.GetOption("ProbeOption").AsInt(0), 7);
    EXPECT_EQ(log.Count("GameplayContext Init Script State"), stateLines) << "no new script state";
}

// Reloaded scripts tell the render context to drop its planet tasks and re-apply the options.
TEST(QVGameplayStart, ScriptsReloadedInvalidatesPlanetTasks)
{
    QVLogCapture log;
    QVGameplayFixture fixture;
    fixture.mGameplay.OnScriptsReloaded();
    QVArray<QVMessage*> messages;
    fixture.mRender.TakeInboxMessagesOfType(QV_MSG_INVALIDATE_PLANET_TASKS, messages);
    EXPECT_EQ(messages.GetCount(), 1);
    for (QVMessage* message : messages)
        QVMessage::Release(message);
    const std::vector<std::string> expected = {"ApplyAudioOptions", "ApplyKeyBindings"};
    EXPECT_EQ(fixture.GetCalls(), expected);
}
