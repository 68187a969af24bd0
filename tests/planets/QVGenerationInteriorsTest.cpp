#include "QVGenerationTestFixture.h"

#include "planets/QVGenerationMessages.h"
#include "rules/program/QVSL.h"
#include "runtime/script/QVScript.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace
{
QVMessage* MakeInteriorRequest(uint32_t inEntity, const char* inGenerator, int32_t inSeed)
{
    QVMessage* message = QVMessage::Acquire(QV_MSG_GENERATE_INTERIOR);
    message->AddArgument(QVID(inEntity));
    message->AddArgument(QVEnum(inGenerator));
    message->AddArgument(inSeed);
    message->AddArgument(QVEnum("Bounds.qvi"));
    message->AddArgument(QVEnum("Entrance.qvi"));
    return message;
}

QVMessage* MakeAgentsRequest(const char* inGenerator, int32_t inSeed)
{
    QVMessage* message = QVMessage::Acquire(QV_MSG_GENERATE_INTERIOR_AGENTS);
    message->AddArgument(QVEnum(inGenerator));
    message->AddArgument(inSeed);
    message->AddArgument(QVEnum("Bounds.qvi"));
    message->AddArgument(QVEnum("Entrance.qvi"));
    return message;
}

class QVGenerationInteriorsTest : public QVGenerationTest
{
protected:
    QVGenerationInteriorsTest()
    {
        mGeneration.CompileProductionRules();
        mGeneration.GetScript()->RunString("XenoMineGen = { ProductionName = 'XenoMineInterior' }\n"
                                           "XenoBuildingGen = { ProductionName = 'XenoBuildingInterior' }\n"
                                           "NamelessGen = { }");
    }
};
} // namespace

// The ten shipped rule files compile into one program, each logged in order, with no report.
TEST_F(QVGenerationTest, ShippedProductionRulesCompileWithTheirLogLines)
{
    mGeneration.CompileProductionRules();
    ASSERT_NE(mGeneration.GetProductionRules(), nullptr);
    for (const QVRecordedMessage& unused : mGameplay.Drain())
        (void)unused;
    for (const QVReportRecorder::Report& report : mReports.GetReports())
        ADD_FAILURE() << report.text.GetStd();

    const std::vector<std::string> lines = mLog.GetTexts();
    std::vector<std::string> compileLines;
    for (const std::string& line : lines)
    {
        if (line.rfind("Generation Compile QVSL", 0) == 0)
            compileLines.push_back(line);
    }
    ASSERT_EQ(compileLines.size(), 11u);
    for (int32_t i = 0; i < QVGenerationContext::QV_PRODUCTION_FILE_COUNT; ++i)
        EXPECT_EQ(compileLines[i], std::string("Generation Compile QVSL: ") + QVGenerationContext::QV_PRODUCTION_FILES[i]);
    EXPECT_EQ(compileLines[10], "Generation Compile QVSL Complete");

    // Every file's productions are there, the interior predicates with the arities the interior
    // generator asks.
    const QVSL& program = *mGeneration.GetProductionRules();
    for (const char* production : {"TestInterior", "XenoMineInterior", "XenoBuildingInterior"})
        EXPECT_NE(program.FindProduction(QVEnum(production), 2), nullptr) << production;
    for (const char* production : {"VanguardGuards", "DebrisLoot", "XenoMineEnemies", "XenoMineDecorate",
                                   "XenoBuildingEnemies", "XenoBuildingDecorate", "FurnishRoom"})
        EXPECT_NE(program.FindProduction(QVEnum(production), 1), nullptr) << production;
    for (const char* rule : {"IsRoom", "IsNode", "IsPlanetType"})
        EXPECT_NE(program.FindUserRule(QVEnum(rule), 1), nullptr) << rule;
    for (const char* rule : {"IsNode", "HasLight", "HasWallPattern", "HasDecoration", "HasCharacter", "HasLoot",
                             "IsDefaultHallwayTileset", "IsDefaultHallwayAngledCorners", "IsDefaultHallwayMergeable",
                             "IsDoorType", "IsNodeDoorType", "IsPathConnection"})
        EXPECT_NE(program.FindUserRule(QVEnum(rule), 2), nullptr) << rule;
}

// A broken file is reported by its path; the files before and after it still compile.
TEST_F(QVGenerationTest, BrokenProductionFileIsReportedAndTheOthersCompile)
{
    std::ofstream(mFolder.GetPath() / "Scripts" / "XenoMineProductions.tsl", std::ios::trunc)
        << "production XenoMineInterior(interior, airlock\n    let IsRoom(\nend\n";
    std::filesystem::remove(mFolder.GetPath() / "Scripts" / "ProductionTest.tsl");
    mGeneration.CompileProductionRules();

    EXPECT_TRUE(mReports.Contains("Error compiling QVSL: Scripts\\XenoMineProductions.tsl"));
    EXPECT_TRUE(mReports.Contains("Error compiling QVSL: Scripts\\ProductionTest.tsl"));
    EXPECT_FALSE(mReports.Contains("Error compiling QVSL: Scripts\\XenoBuildingProductions.tsl"));
    EXPECT_EQ(mLog.Count("Generation Compile QVSL Complete"), 1);
    const QVSL& program = *mGeneration.GetProductionRules();
    EXPECT_EQ(program.FindProduction(QVEnum("XenoMineInterior"), 2), nullptr);
    EXPECT_NE(program.FindProduction(QVEnum("XenoMineDecorate"), 1), nullptr) << "compiled before the broken file";
    EXPECT_NE(program.FindProduction(QVEnum("XenoBuildingInterior"), 2), nullptr) << "compiled after it";
}

// Queued requests: a duplicate (same entity and generator) is dropped, another generator for
// the same entity is queued; they wait for a current planet and are then all served in one
// update, last first, each answered with its map.
TEST_F(QVGenerationInteriorsTest, QueuedRequestsAreServedLastFirstWhileAPlanetIsCurrent)
{
    Post(MakeInteriorRequest(30, "XenoMineGen", 1));
    Post(MakeInteriorRequest(30, "XenoMineGen", 99));
    Post(MakeInteriorRequest(30, "XenoBuildingGen", 2));
    Post(MakeInteriorRequest(31, "XenoMineGen", 3));
    Frame();
    EXPECT_EQ(mLog.Count("Interior Generation: Message received. Already existing"), 1);
    EXPECT_EQ(mGeneration.GetInteriorRequests().GetCount(), 3) << "no planet is current yet";
    EXPECT_TRUE(EventsStartingWith("Generator").empty());

    AddPlanet(5, "Ice");
    SetPlayerDistance(5, 100.0);
    Post(QVMessage::Acquire(QV_MSG_START_GENERATION));
    Frame();
    Frame(); // the planet becomes current at the end of this frame
    Frame();
    EXPECT_TRUE(mGeneration.GetInteriorRequests().IsEmpty());
    const std::vector<std::string> generators = EventsStartingWith("Generator");
    const std::vector<std::string> expected = {"Generator 3 complete Ice", "Generator 2 complete Ice",
                                               "Generator 1 complete Ice"};
    EXPECT_EQ(generators, expected);
    // The interiors' productions ran: a mine has a shaft head and two caverns, a building an
    // atrium, a hall and a vault.
    const std::vector<std::string> rooms = {"Rooms 3", "Rooms 3", "Rooms 3"};
    EXPECT_EQ(EventsStartingWith("Rooms"), rooms);
    const std::vector<QVRecordedMessage> maps = mGameplay.Take("QV_MSG_ATTACH_INTERIOR_MAP");
    ASSERT_EQ(maps.size(), 3u);
    EXPECT_EQ(maps[0].mIDs[0], QVID(31u));
    EXPECT_EQ(maps[1].mIDs[0], QVID(30u));
    EXPECT_EQ(maps[2].mIDs[0], QVID(30u));
    EXPECT_NE(maps[0].mObject.Get(), nullptr);
    EXPECT_EQ(mLog.Count("Interior Generation: Task: XenoMineGen"), 2);
    EXPECT_EQ(mLog.Count("Interior Generation: Seed: 3"), 1);
    // The planet type fact lives only for the task.
    QVArray<QVSLAtom> free;
    free.Add(QVSLAtom());
    EXPECT_FALSE(mGeneration.GetProductionRules()->Query("IsPlanetType", free, [](const QVSLStack&) {}));
    EXPECT_TRUE(mReports.GetReports().empty());
}

// A request whose task makes no generator (a script without ProductionName, an unknown
// generator, or no generator behind the builder) is reported and skipped; no map is sent.
TEST_F(QVGenerationInteriorsTest, RequestWithoutGeneratorIsSkippedWithAReport)
{
    StartWithCurrentPlanet(5);
    Post(MakeInteriorRequest(30, "NamelessGen", 1));
    Post(MakeInteriorRequest(31, "NoSuchGen", 2));
    Frame();
    EXPECT_TRUE(mReports.Contains("Interior Generator NamelessGen does not have a ProductionName"));
    EXPECT_TRUE(mReports.Contains("Interior Generator NoSuchGen does not have a ProductionName"));
    EXPECT_TRUE(mGeneration.GetInteriorRequests().IsEmpty());

    mpBuilder->mMakeGenerators = false;
    Post(MakeInteriorRequest(32, "XenoMineGen", 3));
    Frame();
    EXPECT_TRUE(mReports.Contains("Interior Generation: no generator was made for XenoMineGen"));
    EXPECT_TRUE(mReports.Contains("Interior Generation: request of entity 30 skipped: no generator"));
    EXPECT_TRUE(mReports.Contains("Interior Generation: request of entity 32 skipped: no generator"));
    EXPECT_TRUE(mGameplay.Take("QV_MSG_ATTACH_INTERIOR_MAP").empty());
    EXPECT_TRUE(EventsStartingWith("Map").empty());
    EXPECT_TRUE(mGeneration.GetInteriorRequests().IsEmpty());
}

// The agents request is answered at once, without a current planet (no planet type then), and
// always: a task without a generator answers with none, so the requester is never left waiting.
TEST_F(QVGenerationInteriorsTest, AgentsRequestIsAlwaysAnswered)
{
    Post(MakeAgentsRequest("XenoMineGen", 11));
    Post(MakeAgentsRequest("NamelessGen", 12));
    Frame();
    std::vector<QVRecordedMessage> replies = mGameplay.Take("QV_MSG_GENERATE_INTERIOR_AGENTS_COMPLETE");
    ASSERT_EQ(replies.size(), 2u);
    EXPECT_NE(replies[0].mObject.Get(), nullptr);
    EXPECT_EQ(replies[1].mArgumentCount, 1);
    EXPECT_EQ(replies[1].mObject.Get(), nullptr);
    const std::vector<std::string> expected = {"Generator 11 agents"};
    EXPECT_EQ(EventsStartingWith("Generator"), expected);

    // Without a program the task logs it and the reply still comes.
    QVGenerationContext bare;
    bare.SetContexts(&mGameplay, &mRender, &bare);
    bare.PostMessage(MakeAgentsRequest("XenoMineGen", 13));
    bare.ProcessMessages();
    EXPECT_EQ(mLog.Count("Interior Generation: QVSL does not exist"), 1);
    EXPECT_EQ(mGameplay.Take("QV_MSG_GENERATE_INTERIOR_AGENTS_COMPLETE").size(), 3u);
}

// The gameplay thread asks for an agents set-up and blocks on the reply while the generation
// thread runs free (run under the thread sanitizer).
TEST_F(QVGenerationInteriorsTest, AgentsRequestFromAnotherThreadGetsItsReply)
{
    mGeneration.StartThread();
    for (int32_t seed = 1; seed <= 3; ++seed)
    {
        mGeneration.PostMessage(MakeAgentsRequest(seed == 2 ? "NamelessGen" : "XenoMineGen", seed));
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (mGameplay.Take("QV_MSG_GENERATE_INTERIOR_AGENTS_COMPLETE").size() < static_cast<size_t>(seed) &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_EQ(mGameplay.Take("QV_MSG_GENERATE_INTERIOR_AGENTS_COMPLETE").size(), static_cast<size_t>(seed));
    }
    QVContext::StopContexts({&mGeneration});
    EXPECT_EQ(EventsStartingWith("Generator").size(), 2u);
    EXPECT_EQ(mGameplay.Take("QVMSG_SET_GENERATION_PROGRESS").size(), 1u);
}
