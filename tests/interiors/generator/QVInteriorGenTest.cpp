// The interior generator's passes on small grids and small rule programs: the stage machine, the
// edge distances, the production-rule questions, the entrance room, node depths, routes and node
// moves, and the gap between two rooms.

#include "interiors/generator/QVInteriorGen.h"

#include "common/QVScopedCurrentPath.h"
#include "common/QVTestSupport.h"
#include "interiors/generator/QVInteriorAgentsSource.h"
#include "interiors/QVInteriorsTestTables.h"
#include "interiors/bounds/QVInteriorBounds.h"
#include "interiors/rooms/QVMeasureRoomGap.h"
#include "rules/program/QVSL.h"
#include "rules/values/QVSLConcept.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdlib>
#include <filesystem>
#include <memory>

namespace
{
class QVInteriorGenTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QVScopedCurrentPath content(std::filesystem::path(std::getenv("QV_SOURCE_DIR")) / "content");
        ASSERT_TRUE(mProgram.ParseFile("Scripts\\ProductionTestCore.tsl"));
    }

    // Compiles the production text, calls inName with a fresh interior and airlock concept and
    // runs the generator's set-up on an open grid of inWidth x inDepth x 1.
    void SetUpFrom(const char* inText, const char* inName, int32_t inWidth = 30, int32_t inDepth = 30)
    {
        ASSERT_TRUE(mProgram.ParseText(inText));
        mpInterior = new QVSLConcept(QVEnum("Interior"), Table({{"Seed", Num(3)}}));
        mpAirlock = new QVSLConcept(QVEnum("AirlockPath"));
        const QVSLAtom arguments[2] = {QVSLAtom::MakeConcept(mpInterior.Get()), QVSLAtom::MakeConcept(mpAirlock.Get())};
        ASSERT_TRUE(mProgram.CallProduction(inName, 3, arguments, arguments + 2));
        mpGen->SetSize(inWidth, inDepth, 1);
        mpGen->SetOrigin(QVGridCoord3D(0, 0, 0));
        mpGen->RandomizeOpenCells(1.0f);
        mpGen->GetEntranceDesc().mPresent = true;
        mpGen->GetEntranceDesc().mCoord = QVVector(inWidth / 2.0f, 1.0f, 0.0f);
        mpGen->GenerateAgents(mProgram, mpInterior.Get(), mpAirlock.Get());
    }

    const QVInteriorGenRoom& Node(const char* inTypeName) const
    {
        for (const QVInteriorGenRoom& node : mpGen->GetNodes())
        {
            if (node.mpAgent->GetTypeName() == QVEnum(inTypeName))
                return node;
        }
        ADD_FAILURE() << "no node " << inTypeName;
        return mpGen->GetNodes().front();
    }

    QVReportRecorder mReports;
    QVSL mProgram;
    QVSmartReference<QVSLConcept> mpInterior;
    QVSmartReference<QVSLConcept> mpAirlock;
    QVSmartReference<QVInteriorGen> mpGen{new QVInteriorGen()};
};

// Three rooms in a chain below the entrance, one corridor named by all three, the airlock named
// by the first, a light for the interior and one for a room.
constexpr const char* kChain = R"(
production Chain(interior, airlock)
    concept A, B, C, Corridor
    let IsRoom(A)
    let IsRoom(B)
    let IsRoom(C)
    let IsNode(A)
    let IsNode(B, A)
    let IsNode(C, B)
    let HasLight(interior, "Dim")
    let HasLight(B, "Bright")
    let HasDecoration(C, "Crate")
    let IsNodeDoorType(B, "Hatch")
    let IsPathConnection(A, Corridor)
    let IsPathConnection(B, Corridor)
    let IsPathConnection(C, Corridor)
    let IsPathConnection(A, airlock)
end
)";

// Three rooms whose corridors close a loop, entered through the airlock at A.
constexpr const char* kLoop = R"(
production Loop(interior, airlock)
    concept A, B, C, AB, BC, CA
    let IsRoom(A)
    let IsRoom(B)
    let IsRoom(C)
    let IsNode(A)
    let IsNode(B, A)
    let IsNode(C, A)
    let IsPathConnection(A, airlock)
    let IsPathConnection(A, AB)
    let IsPathConnection(B, AB)
    let IsPathConnection(B, BC)
    let IsPathConnection(C, BC)
    let IsPathConnection(C, CA)
    let IsPathConnection(A, CA)
end
)";
} // namespace

TEST_F(QVInteriorGenTest, TheRulesAnswersMakeTheNodesPathsAndSettings)
{
    SetUpFrom(kChain, "Chain");
    const int32_t entrance = mpGen->GetEntranceID();
    ASSERT_NE(entrance, 0);
    ASSERT_EQ(mpGen->GetNodes().size(), 4u);
    const QVInteriorGenRoom& a = Node("A");
    const QVInteriorGenRoom& b = Node("B");
    const QVInteriorGenRoom& c = Node("C");

    // The airlock path starts at the entrance; the first room naming it is its other end.
    ASSERT_EQ(mpGen->GetPaths().size(), 2u);
    const QVInteriorGenConnection& airlock = mpGen->GetPaths()[0];
    EXPECT_EQ(airlock.mEndA, entrance);
    EXPECT_EQ(airlock.mEndB, a.GetID());
    EXPECT_EQ(airlock.mpAgent->GetSeed(), 7897987u);
    // The corridor named three times: the first two rooms are its ends, all three are linked;
    // it was made by the first answer (seed 890 + 0).
    const QVInteriorGenConnection& corridor = mpGen->GetPaths()[1];
    EXPECT_EQ(corridor.mEndA, a.GetID());
    EXPECT_EQ(corridor.mEndB, b.GetID());
    EXPECT_EQ(corridor.mLinkedRooms, (std::vector<int32_t>{a.GetID(), b.GetID(), c.GetID()}));
    EXPECT_EQ(corridor.mpAgent->GetSeed(), 890u);

    EXPECT_EQ(mpGen->GetDefaultLight(), QVEnum("Dim"));
    ASSERT_EQ(mpGen->GetLightByID().count(b.GetID()), 1u);
    EXPECT_EQ(mpGen->GetLightByID().at(b.GetID()), QVEnum("Bright"));
    EXPECT_EQ(mpGen->GetLightByID().count(a.GetID()), 0u);
    ASSERT_EQ(mpGen->GetDecorationsByID().count(c.GetID()), 1u);
    EXPECT_EQ(mpGen->GetDecorationsByID().at(c.GetID()), std::vector<QVEnum>{QVEnum("Crate")});
    EXPECT_EQ(b.mpInfo->mDoorTypeName, QVEnum("Hatch"));
    EXPECT_EQ(a.mpInfo->mDoorTypeName, QVEnum());
    // No answers: the defaults.
    EXPECT_EQ(mpGen->GetHallwayTileset(), QVEnum("Engineering"));
    EXPECT_EQ(mpGen->GetDefaultDoorType(), QVEnum("Door"));
    EXPECT_FALSE(mpGen->IsHallwayMergeable());

    // Depths from the entrance along the paths; the agent tree is three deep.
    EXPECT_EQ(a.mDepth, 1);
    EXPECT_EQ(b.mDepth, 2);
    EXPECT_EQ(mpGen->GetMaxAgentDepth(), 2);
    EXPECT_EQ(mReports.GetCount(), 0u) << ::testing::PrintToString(mReports.GetTexts());
}

TEST_F(QVInteriorGenTest, StageZeroTakesTwoStepsPerAgentDepthAndTheRunEndsAtTheLastStage)
{
    SetUpFrom(kChain, "Chain");
    ASSERT_EQ(mpGen->GetMaxAgentDepth(), 2);
    int32_t stageZeroSteps = 0;
    int32_t steps = 0;
    while (mpGen->GetStage() < QVInteriorGen::QV_LAST_STAGE && steps < 100)
    {
        stageZeroSteps += mpGen->GetStage() == 0 ? 1 : 0;
        mpGen->Step();
        ++steps;
    }
    EXPECT_EQ(stageZeroSteps, 6);
    EXPECT_EQ(steps, 6 + 1 + 10 + 5 + 1);
    EXPECT_TRUE(mpGen->AreNodesSettled());
    EXPECT_TRUE(mpGen->IsFilled());
    // Done: a further step does nothing and says so.
    EXPECT_FALSE(mpGen->Step());
    EXPECT_EQ(mpGen->GetStage(), QVInteriorGen::QV_LAST_STAGE);
}

// Fault mended: the breadth-first walk entered a node again whenever a link other than its
// parent's reached it, so a loop of corridors never ended.
TEST_F(QVInteriorGenTest, NodeDepthsVisitEachNodeOnceOnALoop)
{
    SetUpFrom(kLoop, "Loop");
    EXPECT_EQ(Node("A").mDepth, 1);
    EXPECT_EQ(Node("B").mDepth, 2);
    EXPECT_EQ(Node("C").mDepth, 2);
    EXPECT_EQ(Node("B").mParentID, Node("A").GetID());
    EXPECT_EQ(Node("C").mParentID, Node("A").GetID());
}

// Fault mended: without an entrance node the airlock path and the soft entrance cells read an
// entrance id that is not there. Now the airlock path is not made.
TEST_F(QVInteriorGenTest, WithoutAnEntranceAgentNoAirlockPathIsMade)
{
    ASSERT_TRUE(mProgram.ParseText(kChain));
    mpInterior = new QVSLConcept(QVEnum("Interior"), Table({{"Seed", Num(3)}}));
    mpAirlock = new QVSLConcept(QVEnum("AirlockPath"));
    const QVSLAtom arguments[2] = {QVSLAtom::MakeConcept(mpInterior.Get()), QVSLAtom::MakeConcept(mpAirlock.Get())};
    ASSERT_TRUE(mProgram.CallProduction("Chain", 3, arguments, arguments + 2));
    mpGen->SetSize(20, 20, 1);
    mpGen->RandomizeOpenCells(1.0f);
    mpGen->GenerateAll(mProgram, mpInterior.Get(), mpAirlock.Get());
    EXPECT_EQ(mReports.GetTexts(), std::vector<std::string>{"QVInteriorGen does not have an EntranceAgent value"});
    EXPECT_EQ(mpGen->GetEntranceID(), 0);
    EXPECT_EQ(mpGen->GetNodes().size(), 3u);
    ASSERT_EQ(mpGen->GetPaths().size(), 1u);
    EXPECT_EQ(mpGen->GetPaths()[0].mEndA, Node("A").GetID());
    EXPECT_EQ(mpGen->GetStage(), QVInteriorGen::QV_LAST_STAGE);
}

TEST_F(QVInteriorGenTest, TheEntranceCellIsItsCoordRoundedDownPlusTheOrigin)
{
    ASSERT_TRUE(mProgram.ParseText("production Empty(interior, airlock)\nend\n"));
    mpInterior = new QVSLConcept(QVEnum("Interior"), Table({{"Seed", Num(3)}}));
    mpGen->SetSize(20, 20, 1);
    mpGen->SetOrigin(QVGridCoord3D(10, 4, 0));
    mpGen->GetEntranceDesc().mPresent = true;
    mpGen->GetEntranceDesc().mCoord = QVVector(2.7f, -0.5f, 0.0f);
    mpGen->GetEntranceDesc().mSoftCoords = {QVVector(-1.0f, 0.2f, 0.0f)};
    mpGen->QueryPredicates(mProgram, mpInterior.Get());
    const QVGenAgent* entrance = mpGen->GetEntranceAgent();
    ASSERT_NE(entrance, nullptr);
    EXPECT_EQ(entrance->GetGridCoord(), QVGridCoord3D(12, 3, 0));
    EXPECT_EQ(mpGen->GetSoftEntranceCells(), std::vector<QVGridCoord3D>{QVGridCoord3D(9, 4, 0)});
    // No rooms asked for: the entrance is the only node.
    EXPECT_EQ(mpGen->GetNodes().size(), 1u);
}

TEST_F(QVInteriorGenTest, EdgeDistancesAreTheNearestClosedCellWithinTenCells)
{
    mpGen->SetSize(40, 40, 1);
    mpGen->RandomizeOpenCells(1.0f);
    mpGen->GetCell(QVGridCoord3D(5, 20, 0)).mOpen = 0;
    mpGen->ComputeEdgeDistances();
    const struct
    {
        QVGridCoord3D cell;
        float distance;
    } cases[] = {
        {{20, 20, 0}, FLT_MAX},                   // nothing closed within the near offsets
        {{0, 10, 0}, 1.0f},                       // beside the grid's edge
        {{6, 20, 0}, 1.0f},                       // beside the closed cell
        {{7, 21, 0}, std::sqrt(5.0f)},            // two across, one up
        {{15, 20, 0}, 10.0f},                     // the farthest axis offset
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(mpGen->GetCell(c.cell).mEdgeDistance, c.distance) << c.cell.x << "," << c.cell.y;
}

TEST_F(QVInteriorGenTest, RandomizeOpenCellsOpensAboutTheFractionAndClosesNone)
{
    mpGen->SetSize(100, 100, 1);
    mpGen->RandomizeOpenCells(0.0f);
    int32_t open = 0;
    for (const QVInteriorGenCell& cell : mpGen->GetCells())
        open += cell.mOpen;
    EXPECT_EQ(open, 0);
    mpGen->GetCell(QVGridCoord3D(3, 3, 0)).mOpen = 1;
    mpGen->RandomizeOpenCells(0.5f);
    for (const QVInteriorGenCell& cell : mpGen->GetCells())
        open += cell.mOpen;
    EXPECT_GT(open, 4500);
    EXPECT_LT(open, 5500);
    EXPECT_EQ(mpGen->GetCell(QVGridCoord3D(3, 3, 0)).mOpen, 1);
}

// Two one-cell rooms on one row, the corridor between them routed cell by cell; rooms on
// different storeys are never reached (the search keeps to one storey).
TEST_F(QVInteriorGenTest, ARouteRunsAlongTheRowAndAnUnreachedEndLeavesItEmpty)
{
    mpGen->SetSize(20, 5, 2);
    mpGen->RandomizeOpenCells(1.0f);
    const auto room = [&](float inX, float inZ) -> QVInteriorGenRoom& {
        QVSmartReference<QVSLConcept> roomConcept(
            new QVSLConcept(QVEnum("Room"), Table({{"Seed", Num(5)}, {"Radius", Num(0.5)}, {"Shape", Str("Box")}})));
        QVInteriorGenRoom& node = mpGen->MakeRoomNode(mProgram, roomConcept.Get());
        node.mpAgent->SetPosition(QVVector(inX, 2.0f, inZ));
        return node;
    };
    const int32_t a = room(2.0f, 0.0f).GetID();
    const int32_t b = room(12.0f, 0.0f).GetID();
    const int32_t high = room(16.0f, 1.0f).GetID();
    mpGen->GrowNodeShapes();
    const auto path = [&](int32_t inA, int32_t inB) {
        QVInteriorGenConnection& made = mpGen->MakeRoomPath(Table({{"Seed", Num(890)}, {"Radius", Num(3)}, {"Shape", Str("Box")}}));
        made.AddRoom(inA);
        made.AddRoom(inB);
    };
    path(a, b);
    path(a, high);
    mpGen->RoutePaths();

    const std::vector<QVGridCoord3D>& route = mpGen->GetPaths()[0].mPath;
    ASSERT_GE(route.size(), 2u);
    const QVRoomShape& shapeB = *mpGen->FindShape(b);
    const QVGenAgent& agentB = *mpGen->FindGenAgent(b);
    EXPECT_TRUE(mpGen->FindNode(a)->AcceptsCell(route.front()));
    EXPECT_TRUE(shapeB.IsInRoom(route.back() - agentB.GetGridCoord()));
    for (size_t i = 1; i < route.size(); ++i)
    {
        EXPECT_EQ(route[i].y, 2);
        EXPECT_EQ(route[i].x, route[i - 1].x + 1);
    }
    // Fault mended: the walk back started at the unreached end, which has no came-from entry.
    EXPECT_TRUE(mpGen->GetPaths()[1].mPath.empty());
}

// Fault mended: with no open cell in reach FindNodeCell answered INT_MIN in every component and
// the node was moved there (and its next search added to INT_MIN).
TEST_F(QVInteriorGenTest, ANodeWithNoCellInReachStaysWhereItIs)
{
    mpGen->SetSize(10, 10, 1);
    QVSmartReference<QVSLConcept> roomConcept(new QVSLConcept(QVEnum("Room"), Table({{"Seed", Num(5)}})));
    QVInteriorGenRoom& node = mpGen->MakeRoomNode(mProgram, roomConcept.Get());
    node.mpAgent->SetPosition(QVVector(4.0f, 4.0f, 0.0f));
    EXPECT_TRUE(mpGen->FindNodeCell(node, QVGridCoord3D(4, 4, 0), 1).IsNone());
    EXPECT_TRUE(mpGen->FindNodeCell(node, QVGridCoord3D::None(), 1).IsNone());
    mpGen->StepNodes(1);
    EXPECT_EQ(node.mpAgent->GetGridCoord(), QVGridCoord3D(4, 4, 0));
    // One open cell beside it: the node moves there.
    mpGen->GetCell(QVGridCoord3D(5, 4, 0)).mOpen = 1;
    mpGen->StepNodes(1);
    EXPECT_EQ(node.mpAgent->GetGridCoord(), QVGridCoord3D(5, 4, 0));
}

// Gaps along the walk between two one-cell rooms (B two cells wide in the overlap case).
TEST(QVMeasureRoomGapTest, CountsTheEmptyCellsBetweenTwoRooms)
{
    QVRoomShape a;
    a.AddCell(QVGridCoord3D(0, 0, 0), true);
    QVRoomShape b;
    b.AddCell(QVGridCoord3D(0, 0, 0), true);
    QVRoomShape wide;
    wide.AddCell(QVGridCoord3D(0, 0, 0), true);
    wide.AddCell(QVGridCoord3D(-1, 0, 0), true);
    const QVGridCoord3D from(0, 0, 0);
    EXPECT_EQ(QVMeasureRoomGap(from, a, QVGridCoord3D(1, 0, 0), b), 0.0f);  // touching
    EXPECT_EQ(QVMeasureRoomGap(from, a, QVGridCoord3D(2, 0, 0), b), 1.0f);  // one empty cell
    EXPECT_EQ(QVMeasureRoomGap(from, a, QVGridCoord3D(0, 4, 0), b), 3.0f);  // north, three empty
    EXPECT_EQ(QVMeasureRoomGap(from, a, QVGridCoord3D(1, 0, 0), wide), -1.0f); // one shared cell
    // Fault mended: steps never change storey, so this walk never arrived.
    EXPECT_EQ(QVMeasureRoomGap(from, a, QVGridCoord3D(3, 0, 1), b), 0.0f);
}

namespace
{
// The generation context as a gameplay-side generator reaches it: hands out a set-up generator,
// or none (the reply of a set-up that failed).
class QVFakeAgentsSource : public QVInteriorAgentsSource
{
public:
    QVSmartReference<QVInteriorGen> RequestInteriorAgents(QVEnum inName, int32_t inSeed, QVEnum, QVEnum) override
    {
        mName = inName;
        mSeed = inSeed;
        ++mRequests;
        return mpAnswer;
    }
    QVSmartReference<QVInteriorGen> mpAnswer;
    QVEnum mName;
    int32_t mSeed = 0;
    int32_t mRequests = 0;
};
} // namespace

TEST_F(QVInteriorGenTest, TheGameplaySideCopiesTheSetUpItIsHandedAndKeepsItsOwnOnNone)
{
    SetUpFrom(kChain, "Chain");
    QVSmartReference<QVInteriorGen> stepped(new QVInteriorGen());
    stepped->SetSize(30, 30, 1);
    stepped->RandomizeOpenCells(1.0f);
    stepped->SetSeed(11);
    QVFakeAgentsSource source;
    // A reply without a generator ends the request; the generator is left as it was.
    stepped->BeginGenerationGameplayThread(QVEnum("Chain"), &source);
    EXPECT_EQ(source.mRequests, 1);
    EXPECT_EQ(source.mName, QVEnum("Chain"));
    EXPECT_EQ(source.mSeed, 11);
    EXPECT_TRUE(stepped->GetNodes().empty());
    // No source: nothing is asked.
    stepped->BeginGenerationGameplayThread(QVEnum("Chain"), nullptr);
    EXPECT_EQ(source.mRequests, 1);

    source.mpAnswer = mpGen;
    stepped->BeginGenerationGameplayThread(QVEnum("Chain"), &source);
    ASSERT_EQ(stepped->GetNodes().size(), mpGen->GetNodes().size());
    EXPECT_EQ(stepped->GetPaths().size(), mpGen->GetPaths().size());
    EXPECT_EQ(stepped->GetMaxAgentDepth(), 2);
    EXPECT_EQ(stepped->GetDefaultLight(), QVEnum("Dim"));
    while (stepped->Step())
    {
    }
    EXPECT_TRUE(stepped->IsFilled());
}

// A script may hand the generator any sizes and any reach. A size beyond the largest bounds the
// generator is made for is refused before anything is allocated, with one report, and the grid
// stays as it was (before, a failed allocation of 70000 x 70000 cells kept the new sizes and the
// next RandomizeOpenCells wrote past the old cells). A reach past the grid's side is held to the
// grid: StepAgents(2147483647) is one step, not a loop the counters overflow in.
TEST_F(QVInteriorGenTest, SizesAndReachesAScriptAsksForAreHeldToTheGenerator)
{
    SetUpFrom(kChain, "Chain", 12, 10);
    const struct
    {
        int32_t width, depth, height;
    } kRefused[] = {{70000, 70000, 1}, {QVInteriorBounds::QV_MAX_X + 1, 1, 1}, {1, 1, QVInteriorBounds::QV_MAX_Z + 1},
                    {2147483647, 2147483647, 2147483647}};
    for (const auto& size : kRefused)
    {
        mReports.Clear();
        mpGen->SetSize(size.width, size.depth, size.height);
        ASSERT_EQ(mReports.GetTexts().size(), 1u) << size.width;
        EXPECT_NE(mReports.GetTexts()[0].find("the grid stays 12 x 10 x 1"), std::string::npos)
            << mReports.GetTexts()[0];
        EXPECT_EQ(mpGen->GetWidth(), 12);
        EXPECT_EQ(mpGen->GetCells().size(), 120u);
    }
    mpGen->RandomizeOpenCells(1.0f);
    mpGen->StepAgents(2147483647);
    mpGen->StepAgents(-2147483647 - 1);
    mpGen->Finalize();
    EXPECT_TRUE(mpGen->IsFilled());
    // The largest grid the bounds allow is taken.
    mReports.Clear();
    mpGen->SetSize(QVInteriorBounds::QV_MAX_X, QVInteriorBounds::QV_MAX_Y, 2);
    EXPECT_TRUE(mReports.GetTexts().empty());
    EXPECT_EQ(mpGen->GetCells().size(), static_cast<size_t>(QVInteriorBounds::QV_MAX_X * QVInteriorBounds::QV_MAX_Y * 2));
}
