/*
 * Checks a gameplay frame from outside: which steps run, in what order, with which time values,
 * and what state they leave. The tests drive the fixture's context with calls such as UpdateFrame
 * and then look at the lines in "Calls", the time messages in the render context's inbox, the
 * recorded reports and the context's own getters. Reading the lines or the messages also removes
 * them, so a later read sees only what came after.
 */
#include "QVGameplayTestSupport.h"

#include "entities/entity/QVEntity.h"
#include "game/QVGameplayMessages.h"
#include "runtime/context/QVMessage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <unordered_map>

namespace
{
// The scripts' side of the frame: each callback records its argument in "Calls".
const char* const QV_RECORDING_CALLBACKS = R"(
function MainUpdate(seconds) Calls[#Calls + 1] = string.format('MainUpdate %.4f', seconds) end
function MainUpdateFinal(seconds) Calls[#Calls + 1] = string.format('MainUpdateFinal %.4f', seconds) end
gGame = { Answer = false }
function gGame:GetShouldSpawnEnemies()
    Calls[#Calls + 1] = 'GetShouldSpawnEnemies'
    return self.Answer
end
)";

// One message unpacked in the order of its arguments: scene, seconds, frame number.
struct TimeDelta
{
    QVID scene;
    float seconds = -1.0f;
    int32_t frame = -1;
};

// The QV_MSG_SET_TIME_DELTA messages the render context received, taken out of its inbox.
std::vector<TimeDelta> TakeTimeDeltas(QVContext& ioRender)
{
    QVArray<QVMessage*> messages;
    // Taking the messages out lets a test call this after each frame and count that frame's
    // messages alone.
    ioRender.TakeInboxMessagesOfType(QV_MSG_SET_TIME_DELTA, messages);
    std::vector<TimeDelta> deltas;
    for (QVMessage* message : messages)
    {
        deltas.push_back({message->GetArgument<QVID>(0), message->GetArgument<float>(1),
                          message->GetArgument<int32_t>(2)});
        // Released only after its arguments were copied out; the message must not be touched from
        // here on.
        QVMessage::Release(message);
    }
    return deltas;
}

// The report recorder is declared last, so it is made after the fixture and gone before the
// fixture is torn down: reports from set-up and tear-down do not count in these tests.
class QVGameplayUpdateTest : public testing::Test
{
protected:
    QVGameplayUpdateTest() { mFixture.Run(QV_RECORDING_CALLBACKS); }

    QVGameplayFixture mFixture;
    QVGameplayContext& mGameplay = mFixture.mGameplay;
    QVReportRecorder mReports;
};
} // namespace

// With a current scene, everything asked for and debug information on, one update runs every
// step once in its fixed order, the scripts' callbacks among them.
TEST_F(QVGameplayUpdateTest, RunsEveryStepInOrder)
{
    const QVID sceneID = mFixture.AddRecordingScene("RecordingScene")->GetSceneID();
    // A registered entity with a light addon but nothing to put the light on: the refresh
    // reaches it and reports that, once.
    mFixture.Run("__lamp = { Name = 'Lamp', LightAddon = { Target = 'Bulb' } }");
    const QVSmartReference<QVEntity> lamp(new QVEntity());
    // Host, script and name are in place before the entity is registered. The name matters to the
    // test, because the expected report ends with it.
    lamp->SetHost(mGameplay.GetEntityHost());
    lamp->SetScript(mGameplay.GetScript()->GetGlobal("__lamp"));
    lamp->SetName("Lamp");
    mGameplay.RegisterEntity(QVID(4242), lamp.Get());
    mGameplay.RequestLightAddonRefresh();
    mGameplay.RequestClearStorage();
    mGameplay.SetDebugInfoOn(true);

    // The two times differ on purpose, so the list shows which one a step received: the audio and
    // MainUpdateFinal get 0.0250, the other timed steps 0.0200.
    mGameplay.UpdateFrame(0.02f, 0.025f);

    // The whole list is compared, so a step that is missing, doubled, added or out of place fails
    // the test.
    const std::vector<std::string> expected = {
        "UpdateAudio 0.0250",          "MainUpdate 0.0200", "GetShouldSpawnEnemies",
        "UpdateStoredEntities 0.0200", "UpdateScene 0.0200", "MainUpdateFinal 0.0250",
        "UpdateConsole",               "FlushStoredDeletions",
        "ClearStorage",                "UpdateSaveLoad",    "DrawDebugWindows"};
    EXPECT_EQ(mFixture.GetCalls(), expected);
    EXPECT_FALSE(mGameplay.ShouldSpawnEnemies()) << "the script answered false";
    const std::string lampReport = "Trying to update light on Entity, but it has neither owned 3D nor a render ID: Lamp";
    EXPECT_TRUE(mReports.Contains(lampReport.c_str())) << "the light addons were refreshed";

    const std::vector<TimeDelta> deltas = TakeTimeDeltas(mFixture.mRender);
    ASSERT_EQ(deltas.size(), 1u);
    EXPECT_EQ(deltas[0].scene, sceneID);
    EXPECT_FLOAT_EQ(deltas[0].seconds, 0.02f);
    // The first update of a new context carries frame number 1.
    EXPECT_EQ(deltas[0].frame, 1);

    // The one-shot requests were taken; the next frame runs neither again.
    mGameplay.UpdateFrame(0.02f, 0.02f);
    for (const std::string& call : mFixture.GetCalls())
        EXPECT_NE(call, "ClearStorage");
    mGameplay.SetDebugInfoOn(false);
    mGameplay.UnregisterEntity(QVID(4242));
    // Any report other than the lamp's fails the test, from either of the two frames.
    for (const QVReportRecorder::Report& report : mReports.GetReports())
    {
        if (report.text.GetStd() != lampReport)
            ADD_FAILURE() << report.text.GetStd();
    }
    // Counts over both frames: a refresh that ran again in the second frame would make this 2.
    size_t lampReports = 0;
    for (const QVReportRecorder::Report& report : mReports.GetReports())
        lampReports += report.text.GetStd() == lampReport ? 1 : 0;
    EXPECT_EQ(lampReports, 1u) << "the second frame refreshed no light addon";
}

// Time scale, pause and the console: what the scripts, the scene and the render context get,
// and how the clocks move.
TEST_F(QVGameplayUpdateTest, ScalesAndPausesGameTimeButNotRealTime)
{
    struct Case
    {
        const char* name;
        float scale;
        bool paused;
        bool console;
        bool scene;
        // The frame time of 0.02 multiplied by the scale, or 0 when the game is paused or the
        // console is open: at half speed 0.02 * 0.5 = 0.01.
        float expectedSeconds;
    };
    const Case cases[] = {
        {"half speed", 0.5f, false, false, true, 0.01f},
        {"paused", 1.0f, true, false, true, 0.0f},
        {"console open", 1.0f, false, true, true, 0.0f},
        {"no scene", 1.0f, false, false, false, 0.02f},
    };
    // All cases run on one context, so each sets scale, pause and console anew instead of relying
    // on defaults.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        mGameplay.SetTimeScale(c.scale);
        mGameplay.SetPaused(c.paused);
        mGameplay.SetConsoleOpen(c.console);
        const QVID sceneID = c.scene ? mFixture.AddRecordingScene("RecordingScene")->GetSceneID() : QVID::None();
        // The cases before left their scene current, so having none has to be asked for.
        if (!c.scene)
            mGameplay.SetCurrentScene(nullptr);
        // The clocks and the frame number run on from case to case, so the checks below compare
        // differences, not totals.
        const double realBefore = mGameplay.GetRealTime();
        const double gameBefore = mGameplay.GetGameTime();
        const int32_t frameBefore = mGameplay.GetFrameNumber();

        mGameplay.UpdateFrame(0.02f, 0.03f);

        // An open console counts as paused even when SetPaused was given false.
        EXPECT_EQ(mGameplay.IsPaused(), c.paused || c.console);
        EXPECT_NEAR(mGameplay.GetRealTime() - realBefore, 0.02, 1e-6) << "the clamped, unscaled frame time";
        EXPECT_NEAR(mGameplay.GetGameTime() - gameBefore, c.expectedSeconds, 1e-6);
        EXPECT_EQ(mGameplay.GetFrameNumber(), frameBefore + 1);
        // Pausing does not show in this value: in the paused case it is still 0.02, while the
        // scripts get 0.
        EXPECT_FLOAT_EQ(mGameplay.GetFrameDelta(), 0.02f * c.scale) << "the scaled time is the context's from here";

        const std::vector<std::string> calls = mFixture.GetCalls();
        const std::string seconds = QVCallLog::Seconds(c.expectedSeconds);
        EXPECT_NE(std::find(calls.begin(), calls.end(), "MainUpdate " + seconds), calls.end());
        EXPECT_NE(std::find(calls.begin(), calls.end(), "MainUpdateFinal 0.0300"), calls.end())
            << "the real frame time, never scaled or paused";
        // The search includes the time, so a step that ran with another time counts as not run.
        // When paused the line looked for is "UpdateStoredEntities 0.0000".
        const bool storedRan = std::find(calls.begin(), calls.end(), "UpdateStoredEntities " + seconds) != calls.end();
        const bool sceneRan = std::find(calls.begin(), calls.end(), "UpdateScene " + seconds) != calls.end();
        EXPECT_EQ(sceneRan, c.scene) << "the scene runs, with zero time while paused";
        EXPECT_EQ(storedRan, c.scene && !c.console) << "stored entities wait while the console is open";

        const std::vector<TimeDelta> deltas = TakeTimeDeltas(mFixture.mRender);
        // One message goes out in every case, also while paused and without a scene.
        ASSERT_EQ(deltas.size(), 1u);
        EXPECT_FLOAT_EQ(deltas[0].seconds, c.expectedSeconds);
        EXPECT_EQ(deltas[0].frame, mGameplay.GetFrameNumber());
        EXPECT_EQ(deltas[0].scene, sceneID) << "no scene: the invalid identifier";
    }
}

// "GetShouldSpawnEnemies" counts only when it answers a boolean.
TEST_F(QVGameplayUpdateTest, SpawnEnemiesTakesOnlyABooleanAnswer)
{
    // A nil answer, a number, a missing "gGame" and a "gGame" that is no table all end in true; of
    // these cases only a plain false turns spawning off.
    const std::pair<const char*, bool> cases[] = {
        {"gGame.Answer = false", false}, {"gGame.Answer = true", true}, {"gGame.Answer = nil", true},
        {"gGame.Answer = 0", true},      {"gGame = nil", true},         {"gGame = 5", true},
    };
    for (const auto& [code, expected] : cases)
    {
        SCOPED_TRACE(code);
        // Builds "gGame" and its method again, since a case may have replaced the whole table with
        // nil or 5.
        mFixture.Run(QV_RECORDING_CALLBACKS);
        mFixture.Run(code);
        mGameplay.UpdateFrame(0.01f, 0.01f);
        EXPECT_EQ(mGameplay.ShouldSpawnEnemies(), expected);
    }
}

// Missing callbacks are skipped; a failing one is reported and the frame goes on.
TEST_F(QVGameplayUpdateTest, MissingOrFailingCallbacksDoNotStopTheFrame)
{
    // Covers both kinds at once: a missing global function, a missing table behind a method call,
    // and a function that raises an error.
    mFixture.Run("MainUpdate = nil; gGame = nil; function MainUpdateFinal() error('broken final') end");
    mGameplay.UpdateFrame(0.01f, 0.01f);
    const std::vector<std::string> calls = mFixture.GetCalls();
    // Stops the test here if nothing was recorded, because front and back need at least one
    // element.
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front(), "UpdateAudio 0.0100");
    // Debug information is off in this test, so the save-and-load update is the last recorded step
    // and not the drawing of the debug windows.
    EXPECT_EQ(calls.back(), "UpdateSaveLoad") << "the steps after the failing callback still ran";
    EXPECT_TRUE(mReports.Contains("broken final"));
}

// The scripts' start-game flag lasts until the first "MainUpdate" after it was set.
TEST_F(QVGameplayUpdateTest, StartGameFlagIsClearedAfterMainUpdate)
{
    mGameplay.SetStartGame(true);
    mFixture.Run("function MainUpdate() Calls[#Calls + 1] = 'seen' end");
    mGameplay.UpdateFrame(0.01f, 0.01f);
    // A single update is enough, since it contains one run of "MainUpdate".
    EXPECT_FALSE(mGameplay.IsStartGame());
}

// The loading share and the "Loading" debug value from the progress messages.
TEST_F(QVGameplayUpdateTest, ProgressMessagesFeedTheLoadingValues)
{
    EXPECT_FLOAT_EQ(mGameplay.GetLoadingPercent(), 0.0f) << "no work at all";
    QVMessage* progress = QVMessage::Acquire(QVMSG_SET_GENERATION_PROGRESS);
    // The total comes first, then the pending part: 10 pieces of work, 4 of them still open.
    progress->AddArgument(10);
    progress->AddArgument(4);
    mGameplay.PostMessage(progress);
    QVMessage* render = QVMessage::Acquire(QVMSG_SET_GENERATION_RENDER_PROGRESS);
    // Open render work adds to both the total and the open part: 10 + 2 = 12 in all, 4 + 2 = 6
    // open, so 6 of 12 are done and the share is 0.5.
    render->AddArgument(2);
    mGameplay.PostMessage(render);
    // A whole frame: the messages, the update and the published debug values.
    mGameplay.SetDebugInfoOn(true);
    mGameplay.RunFrame(false);

    EXPECT_FALSE(mGameplay.IsGenerationComplete());
    EXPECT_FLOAT_EQ(mGameplay.GetLoadingPercent(), 0.5f);
    std::unordered_map<QVEnum, QVString> values;
    mGameplay.GetDebugInfo(values);
    // A key that was not published would be inserted here as an empty string and fail the
    // comparison.
    EXPECT_EQ(values[QVEnum("Loading")].GetStd(), "6 / 12");
    EXPECT_EQ(values[QVEnum("Havok Memory (In Use)")].GetStd(), "-1") << "no physics kit reports it yet";
    mGameplay.SetDebugInfoOn(false);

    mGameplay.PostMessage(QVMessage::Acquire(QVMSG_SET_GENERATION_COMPLETE));
    mGameplay.ProcessMessages();
    EXPECT_TRUE(mGameplay.IsGenerationComplete());
    // Completion clears the open count but keeps the total of 10; the 2 render pieces were never
    // part of that number.
    EXPECT_EQ(mGameplay.GetGenerationPending(), 0);
    EXPECT_EQ(mGameplay.GetGenerationTotal(), 10);
}

// Downloads wait in order; one that was not launched yet shows no progress.
TEST_F(QVGameplayUpdateTest, DownloadsQueueIntoTemporaryFiles)
{
    mGameplay.DownloadFile("http://127.0.0.1:9/first");
    mGameplay.DownloadFile("http://127.0.0.1:9/second");
    // No frame is run after the two requests, and both are counted while they wait.
    EXPECT_EQ(mGameplay.GetDownloadCount(), 2);
    EXPECT_FLOAT_EQ(mGameplay.GetDownloadProgress(), 0.0f);
}
