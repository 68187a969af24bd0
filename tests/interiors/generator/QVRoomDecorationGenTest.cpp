// A room's decoration grid on hand-made rooms: walls, diagonal corners, kept-clear cells in
// front of doors, wall slots, floor and ceiling positions, the wall distance field, the fit
// tests and the copy of the decoration state.

#include "common/QVTestSupport.h"
#include "content/manager/QVContentManager.h"
#include "interiors/generator/QVInteriorGen.h"
#include "interiors/generator/QVRoomDecorationGen.h"
#include "interiors/generator/QVRoomGenResult.h"
#include "runtime/script/QVScriptVar.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <memory>

namespace
{
// GoogleTest builds a new fixture for each test, so grid edits and placed agents never carry over
// from one test to the next.
class QVRoomDecorationGenTest : public ::testing::Test
{
protected:
    // The grid must have its size before a test edits generator cells or sets up a room. The rooms
    // below stay within x and y 0 to 3 and z 0 to 1.
    void SetUp() override { mGenerator->SetSize(8, 8, 3); }

    // A room result of the cells, with its extent.
    QVSmartReference<QVRoomGenResult> MakeRoom(std::initializer_list<QVGridCoord3D> inCells)
    {
        // Needs at least one cell, because the extent starts from front(). Minimum and maximum are
        // both inclusive: cells (2, 2, 0) and (3, 3, 0) give exactly these two corners.
        QVSmartReference<QVRoomGenResult> room(new QVRoomGenResult());
        room->mID = 77;
        room->mSeed = 1234;
        room->mCells.assign(inCells);
        room->mMinimum = room->mMaximum = room->mCells.front();
        for (const QVGridCoord3D& cell : room->mCells)
        {
            room->mMinimum = QVGridCoord3D(std::min(room->mMinimum.x, cell.x), std::min(room->mMinimum.y, cell.y),
                                           std::min(room->mMinimum.z, cell.z));
            room->mMaximum = QVGridCoord3D(std::max(room->mMaximum.x, cell.x), std::max(room->mMaximum.y, cell.y),
                                           std::max(room->mMaximum.z, cell.z));
        }
        return room;
    }

    // An agent of the box (in cells), not in any group.
    static QVSmartReference<QVDecorationGenAgent> MakeAgent(const QVAABB& inBox, bool inFloorItem)
    {
        // The box is relative to the agent's position: one from -0.2 to 0.2 placed at x 1.5 covers
        // 1.3 to 1.7.
        QVSmartReference<QVDecorationGenAgent> agent(new QVDecorationGenAgent());
        agent->Init(QVEnum("Crate"), QVScriptVar(), 5);
        agent->GetGenAgent()->SetBounds(inBox);
        agent->SetFloorItem(inFloorItem);
        return agent;
    }

    // Declared first, so it is constructed before the generator and the decoration grid and
    // destroyed after them.
    QVReportRecorder mReports;
    // Built without a content manager; the test that needs tilesets makes its own generator.
    QVSmartReference<QVInteriorGen> mGenerator{new QVInteriorGen()};
    QVRoomDecorationGen mDecoration;
};
} // namespace

TEST_F(QVRoomDecorationGenTest, ASingleCellRoomHasFourWallsSlotsSixteenPositionsAndARingOfZeroDistances)
{
    const QVSmartReference<QVRoomGenResult> room = MakeRoom({QVGridCoord3D(2, 3, 0)});
    // Set up the room first: the wall distances are built from the grid that SetupRoom prepares.
    // Generator cell (2, 3, 0) then becomes room cell (0, 0, 0), with the offset kept as the room
    // origin.
    mDecoration.SetupRoom(*mGenerator, *room);
    mDecoration.BuildWallDistances();

    EXPECT_EQ(mDecoration.GetSizeX(), 1);
    EXPECT_EQ(mDecoration.GetRoomOrigin(), QVVector(2.0f, 3.0f, 0.0f));
    // No bounds registered: 2 x 2 x 3 m cells.
    EXPECT_EQ(mDecoration.GetCellSize(), QVVector(2.0f, 2.0f, 3.0f));
    const QVDecorationCell& cell = mDecoration.GetCell(QVGridCoord3D(0, 0, 0));
    // All four wall bits are set, as no neighbour belongs to the room.
    EXPECT_EQ(cell.mWallFlags, 15);
    // The room names no tileset, so this is the default depth.
    EXPECT_FLOAT_EQ(cell.mWallDepthRatio, 0.01f);
    ASSERT_EQ(mDecoration.GetFreeWallSlots().GetCount(), 4);
    // North, east, south, west, each facing into the room.
    const QVVector normals[4] = {QVVector(0, -1, 0), QVVector(-1, 0, 0), QVVector(0, 1, 0), QVVector(1, 0, 0)};
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(mDecoration.GetFreeWallSlots()[i].mNormal, normals[i]) << i;

    // A cell is sampled 4 x 4 at quarter steps, with x running fastest: index 1 is (0.25, 0) and
    // index 15 is (0.75, 0.75).
    ASSERT_EQ(mDecoration.GetFloorPositions().GetCount(), 16);
    EXPECT_EQ(mDecoration.GetFloorPositions()[0], QVVector(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(mDecoration.GetFloorPositions()[1], QVVector(0.25f, 0.0f, 0.0f));
    EXPECT_EQ(mDecoration.GetFloorPositions()[15], QVVector(0.75f, 0.75f, 0.0f));
    EXPECT_EQ(mDecoration.GetCeilingPositions().GetCount(), 16);
    for (int32_t j = 0; j < 4; ++j)
    {
        for (int32_t i = 0; i < 4; ++i)
        {
            // Distances are in cells. The outermost samples count as touching the wall, even index
            // 3 at 0.75, which leaves 0.25 for the inner four, such as (1, 2).
            const bool ring = i == 0 || j == 0 || i == 3 || j == 3;
            EXPECT_FLOAT_EQ(mDecoration.GetWallDistance(i, j, 0), ring ? 0.0f : 0.25f) << i << "," << j;
        }
    }
}

TEST_F(QVRoomDecorationGenTest, ATwoLayerRoomHasItsFloorBelowAndItsCeilingAbove)
{
    const QVSmartReference<QVRoomGenResult> room = MakeRoom({QVGridCoord3D(1, 1, 0), QVGridCoord3D(1, 1, 1)});
    mDecoration.SetupRoom(*mGenerator, *room);
    mDecoration.BuildWallDistances();

    const QVDecorationCell& lower = mDecoration.GetCell(QVGridCoord3D(0, 0, 0));
    const QVDecorationCell& upper = mDecoration.GetCell(QVGridCoord3D(0, 0, 1));
    EXPECT_TRUE(lower.mRoomAbove);
    EXPECT_FALSE(lower.mRoomBelow);
    EXPECT_TRUE(upper.mRoomBelow);
    for (const QVVector& position : mDecoration.GetFloorPositions())
        EXPECT_EQ(position.z, 0.0f);
    // The height is that of the layer holding the ceiling, so the upper cell gives 1 and not 2.
    for (const QVVector& position : mDecoration.GetCeilingPositions())
        EXPECT_EQ(position.z, 1.0f);
    // The loops above would pass on empty lists, so the counts matter. They are 16 and not 32
    // because one cell has a floor and the other has the ceiling.
    EXPECT_EQ(mDecoration.GetFloorPositions().GetCount(), 16);
    EXPECT_EQ(mDecoration.GetCeilingPositions().GetCount(), 16);
    // Only the lower cell stands on a floor.
    ASSERT_EQ(mDecoration.GetFreeWallSlots().GetCount(), 4);
    for (const QVDecorationWallSlot& slot : mDecoration.GetFreeWallSlots())
        EXPECT_EQ(slot.mCell.z, 0);
}

TEST_F(QVRoomDecorationGenTest, AnAngledCornerTurnsItsTwoWallsIntoADiagonal)
{
    const QVSmartReference<QVRoomGenResult> room =
        MakeRoom({QVGridCoord3D(2, 2, 0), QVGridCoord3D(3, 2, 0), QVGridCoord3D(2, 3, 0), QVGridCoord3D(3, 3, 0)});
    // Set in generator coordinates, and before SetupRoom, which reads the corner from the
    // generator's grid.
    mGenerator->GetCell(QVGridCoord3D(2, 2, 0)).mCorner = 4;
    mDecoration.SetupRoom(*mGenerator, *room);
    mDecoration.BuildWallDistances();

    // An exact match: the diagonal replaces the separate south and west bits instead of being
    // added to them.
    EXPECT_EQ(mDecoration.GetCell(QVGridCoord3D(0, 0, 0)).mWallFlags, QV_DECORATION_WALL_SOUTHWEST);
    // Without this flag the loop would pass even if the corner cell had no slot at all.
    bool diagonalSlot = false;
    for (const QVDecorationWallSlot& slot : mDecoration.GetFreeWallSlots())
    {
        if (slot.mCell == QVGridCoord3D(0, 0, 0))
        {
            diagonalSlot = true;
            // The slot sits in the middle of the cell, on the diagonal. Its normal points
            // north-east into the room with unit length, so x and y are both about 0.7071.
            EXPECT_EQ(slot.mPosition, QVVector(0.5f, 0.5f, 0.0f));
            EXPECT_NEAR(slot.mNormal.x, std::sin(M_PI / 4.0), 1e-6);
            EXPECT_NEAR(slot.mNormal.y, std::sin(M_PI / 4.0), 1e-6);
        }
    }
    EXPECT_TRUE(diagonalSlot);
    // Behind the diagonal (fx + fy < 1) no decoration may stand.
    for (int32_t j = 0; j < 4; ++j)
    {
        for (int32_t i = 0; i < 4; ++i)
        {
            // Sample (1, 2) gives 0.75 and is blocked. Sample (1, 3) gives exactly 1.0, on the
            // diagonal, and is left unchecked.
            if (0.25f * (i + j) < 1.0f)
            {
                // FLT_MAX marks a blocked sample, so it is compared exactly.
                EXPECT_EQ(mDecoration.GetWallDistance(i, j, 0), FLT_MAX) << i << "," << j;
            }
        }
    }
    EXPECT_LT(mDecoration.GetWallDistance(3, 3, 0), FLT_MAX);
}

TEST_F(QVRoomDecorationGenTest, AWideDoorKeepsItsNeighbourClearButNeverReadsOutsideTheBox)
{
    const QVSmartReference<QVRoomGenResult> room =
        MakeRoom({QVGridCoord3D(0, 0, 0), QVGridCoord3D(1, 0, 0), QVGridCoord3D(2, 0, 0), QVGridCoord3D(3, 0, 0)});
    // Index 0 is the north side and index 3 the west. Size 2 also clears a neighbouring cell: for
    // the north door of (3, 0) that is (2, 0). For (0, 0) the neighbour would be at x -1, outside
    // the box, so nothing more is marked and (1, 0) stays free.
    mGenerator->GetCell(QVGridCoord3D(3, 0, 0)).mDoorSizes[0] = 2;
    mGenerator->GetCell(QVGridCoord3D(0, 0, 0)).mDoorSizes[0] = 2;
    mGenerator->GetCell(QVGridCoord3D(0, 0, 0)).mDoorSizes[3] = 2;
    mDecoration.SetupRoom(*mGenerator, *room);

    const int32_t expected[4] = {1, 0, 1, 1};
    for (int32_t x = 0; x < 4; ++x)
        EXPECT_EQ(mDecoration.GetCell(QVGridCoord3D(x, 0, 0)).mKeptClear, expected[x]) << x;
    // One agent for each door side that was set; a width of 2 does not add a second. They come in
    // cell order, and by side within a cell.
    ASSERT_EQ(mDecoration.GetDoorAgents().GetCount(), 3);
    // North of (0, 0), west of (0, 0), north of (3, 0), in the middle of each door's face.
    EXPECT_EQ(mDecoration.GetDoorAgents()[0]->GetPosition(), QVVector(0.5f, 1.0f, 0.0f));
    EXPECT_EQ(mDecoration.GetDoorAgents()[1]->GetPosition(), QVVector(0.0f, 0.5f, 0.0f));
    EXPECT_EQ(mDecoration.GetDoorAgents()[2]->GetPosition(), QVVector(3.5f, 1.0f, 0.0f));
}

TEST_F(QVRoomDecorationGenTest, KeptClearCellsStopFurnitureButNotFloorItemsAndWallsStopBoth)
{
    const QVSmartReference<QVRoomGenResult> room =
        MakeRoom({QVGridCoord3D(0, 0, 0), QVGridCoord3D(1, 0, 0), QVGridCoord3D(2, 0, 0), QVGridCoord3D(0, 1, 0),
                  QVGridCoord3D(1, 1, 0), QVGridCoord3D(2, 1, 0), QVGridCoord3D(0, 2, 0), QVGridCoord3D(1, 2, 0),
                  QVGridCoord3D(2, 2, 0)});
    // A door in the north face of the middle cell of the top row, which makes (1, 2) the
    // kept-clear cell.
    mGenerator->GetCell(QVGridCoord3D(1, 2, 0)).mDoorSizes[0] = 1;
    mDecoration.SetupRoom(*mGenerator, *room);
    mDecoration.BuildWallDistances();
    // Holds no agents, so only the room itself can turn a position down.
    const QVRoomDecorationGen::AgentList none(1);
    const QVAABB box(QVVector(-0.2f, -0.2f, 0.0f), QVVector(0.2f, 0.2f, 0.5f));
    const QVSmartReference<QVDecorationGenAgent> furniture = MakeAgent(box, false);
    const QVSmartReference<QVDecorationGenAgent> floorItem = MakeAgent(box, true);

    struct Case
    {
        QVVector position;
        bool furnitureFits;
        bool floorItemFits;
    };
    // The box reaches 0.2 to each side. At y 2.75 it ends at 2.95, still inside the room, while at
    // 2.9 it ends at 3.1, beyond the door face at 3. At x 0.1 it starts at -0.1, past the west
    // wall.
    const Case cases[] = {
        {QVVector(1.5f, 1.5f, 0.0f), true, true},   // the middle of the room
        {QVVector(1.5f, 2.5f, 0.0f), false, true},  // in front of the door
        {QVVector(1.5f, 2.75f, 0.0f), false, true}, // against the door (kept clear: no wall test)
        {QVVector(1.5f, 2.9f, 0.0f), false, false}, // through the door, out of the room
        {QVVector(0.1f, 1.5f, 0.0f), false, false}, // into the west wall
        {QVVector(2.5f, -0.1f, 0.0f), false, false}, // out of the room
    };
    for (const Case& test : cases)
    {
        EXPECT_EQ(mDecoration.CheckFits(*furniture, test.position, 0.0f, none, nullptr), test.furnitureFits)
            << test.position.x << "," << test.position.y;
        EXPECT_EQ(mDecoration.CheckFits(*floorItem, test.position, 0.0f, none, nullptr), test.floorItemFits)
            << test.position.x << "," << test.position.y;
    }
    // A box in the upper half of a layer is tested at its own height, still inside the layer.
    QVOrientedBox high;
    // The box covers x -0.1 to 0.3, so it crosses the west face of cell (0, 1, 0), and z 0.6 to
    // 0.9, which is still layer 0.
    high.SetFromAABB(QVAABB(QVVector(-0.2f, -0.2f, 0.6f), QVVector(0.2f, 0.2f, 0.9f)), QVVector(0.1f, 1.5f, 0.0f), 0.0f);
    EXPECT_EQ(mDecoration.TestCell(QVGridCoord3D(0, 1, 0), high), 1);
}

TEST_F(QVRoomDecorationGenTest, PlacedAgentsOfTheGroupBlockEachOtherUnlessIgnored)
{
    const QVSmartReference<QVRoomGenResult> room =
        MakeRoom({QVGridCoord3D(0, 0, 0), QVGridCoord3D(1, 0, 0), QVGridCoord3D(0, 1, 0), QVGridCoord3D(1, 1, 0)});
    // Four open cells put the walls at 0 and 2. The boxes used here stay between 0.7 and 1.5, so
    // only the other agent can decide the result.
    mDecoration.SetupRoom(*mGenerator, *room);
    const QVAABB box(QVVector(-0.3f, -0.3f, 0.0f), QVVector(0.3f, 0.3f, 0.5f));
    QVRoomDecorationGen::AgentList group(1);
    group.Add(MakeAgent(box, false));
    group.Add(MakeAgent(box, false));
    mDecoration.SetPlaced(*group[0], QVVector(1.0f, 1.0f, 0.0f), 0.0f, group);

    // The placed box covers x 0.7 to 1.3 and the tested one 0.9 to 1.5, so they overlap by 0.4.
    EXPECT_FALSE(mDecoration.CheckFits(*group[1], QVVector(1.2f, 1.0f, 0.0f), 0.0f, group, nullptr));
    // The last argument names an agent to leave out of the overlap test, which is how the same
    // position becomes free.
    EXPECT_TRUE(mDecoration.CheckFits(*group[1], QVVector(1.2f, 1.0f, 0.0f), 0.0f, group, group[0]->GetGenAgent()));
    // Placed agents block only through the list that is passed in: with an empty list the agent
    // placed above is not found, although it is still there.
    EXPECT_TRUE(mDecoration.CheckFits(*group[1], QVVector(1.2f, 1.0f, 0.0f), 0.0f, QVRoomDecorationGen::AgentList(1),
                                      nullptr));
}

TEST_F(QVRoomDecorationGenTest, WallPlacementTurnsTheDecorationsBackToTheWall)
{
    const QVSmartReference<QVRoomGenResult> room = MakeRoom({QVGridCoord3D(0, 0, 0)});
    mDecoration.SetupRoom(*mGenerator, *room);
    const QVRoomDecorationGen::AgentList none(1);
    // A thin panel: whichever of the four slots it draws, its rotation matches that slot.
    const QVSmartReference<QVDecorationGenAgent> panel =
        MakeAgent(QVAABB(QVVector(-0.2f, -0.05f, 0.0f), QVVector(0.2f, 0.05f, 0.3f)), false);
    ASSERT_TRUE(mDecoration.PlaceOnWall(*panel, 0.0f, 0.0f, none));
    const QVGenAgent& placed = *panel->GetGenAgent();
    const QVVector p = placed.GetPosition();
    // The wall is worked out from where the panel ended up, since the slot is drawn at random. As
    // y is tested before x, the east and west cases are reached only for y from 0.2 to 0.8.
    float expected = 0.0f;
    if (p.y < 0.2f)
        expected = static_cast<float>(M_PI); // south wall, normal (0, 1)
    else if (p.y > 0.8f)
        expected = static_cast<float>(2.0 * M_PI); // north wall, normal (0, -1)
    else if (p.x > 0.8f)
        expected = static_cast<float>(1.5 * M_PI); // east wall, normal (-1, 0)
    else
        expected = static_cast<float>(0.5 * M_PI); // west wall, normal (1, 0)
    // The raw angle is compared, without wrapping. The north wall therefore expects a full turn,
    // and a rotation of 0 would fail although it faces the same way.
    EXPECT_NEAR(placed.GetRotation(), expected, 1e-5);
    EXPECT_TRUE(panel->IsPlaced());
}

TEST_F(QVRoomDecorationGenTest, EmptyListsAreReportedInsteadOfDividedBy)
{
    // A room without cells: no positions and no slots.
    QVRoomGenResult empty;
    // Filled by hand because MakeRoom needs at least one cell.
    empty.mID = 5;
    mDecoration.SetupRoom(*mGenerator, empty);
    mDecoration.BuildWallDistances();
    EXPECT_TRUE(mDecoration.GetFloorPositions().IsEmpty());
    EXPECT_TRUE(mDecoration.GetFreeWallSlots().IsEmpty());

    const QVRoomDecorationGen::AgentList none(1);
    const QVSmartReference<QVDecorationGenAgent> agent =
        MakeAgent(QVAABB(QVVector(-0.2f, -0.2f, 0.0f), QVVector(0.2f, 0.2f, 0.3f)), false);
    // Both ways of placing must return false, leave the agent unplaced and report the reason. The
    // report texts below are matched, so rewording them breaks this test.
    EXPECT_FALSE(mDecoration.PlaceOnWall(*agent, 0.0f, 0.0f, none));
    EXPECT_FALSE(mDecoration.PlaceAgentRandomly(*agent, none, 0.0f));
    EXPECT_FALSE(agent->IsPlaced());
    EXPECT_TRUE(mReports.Contains("PlaceOnWall() No free wall slots"));
    EXPECT_TRUE(mReports.Contains("PlaceAgentRandomly() No floor positions"));
}

TEST_F(QVRoomDecorationGenTest, AnAgentWithoutARadiusScoresOverlapsWithoutDividing)
{
    QVRoomDecorationGen::AgentList agents(1);
    // This agent keeps an empty box and is given no radius, which is the case under test; the
    // other one gets a radius of 0.5.
    agents.Add(MakeAgent(QVAABB(), false));
    agents.Add(MakeAgent(QVAABB(), false));
    agents[1]->GetGenAgent()->SetRadius(0.5f);
    agents[1]->GetGenAgent()->SetPosition(QVVector(1.0f, 1.0f, 0.0f));
    // The tested position is 0.1 from the other agent, well within its radius, so the overlap
    // scoring is reached. A division by the missing radius would show up as an infinite or NaN
    // score.
    const float score = agents[0]->Score(QVVector(1.1f, 1.0f, 0.0f), 5.0f, agents, QVArray<QVSmartReference<QVGenAgent>>(1));
    EXPECT_TRUE(std::isfinite(score));
    EXPECT_FLOAT_EQ(score, -1.0f);
}

TEST_F(QVRoomDecorationGenTest, ACopyHoldsTheSameGridAndSharesTheAgents)
{
    const QVSmartReference<QVRoomGenResult> room = MakeRoom({QVGridCoord3D(0, 0, 0), QVGridCoord3D(1, 0, 0)});
    mDecoration.SetupRoom(*mGenerator, *room);
    mDecoration.BuildWallDistances();
    // Added before the copy is made, so that the copy has an agent and a furniture list to take
    // over.
    mDecoration.AddDecorationAgent(QVEnum("Crate"), QVEnum(), 9);

    const QVRoomDecorationGen copy(mDecoration);
    EXPECT_EQ(copy.GetRoomID(), mDecoration.GetRoomID());
    EXPECT_EQ(copy.GetSizeX(), 2);
    EXPECT_EQ(copy.GetCell(QVGridCoord3D(1, 0, 0)).mWallFlags, mDecoration.GetCell(QVGridCoord3D(1, 0, 0)).mWallFlags);
    EXPECT_EQ(copy.GetFloorPositions().GetCount(), mDecoration.GetFloorPositions().GetCount());
    EXPECT_EQ(copy.GetFreeWallSlots().GetCount(), mDecoration.GetFreeWallSlots().GetCount());
    EXPECT_EQ(copy.GetWallDistance(3, 2, 0), mDecoration.GetWallDistance(3, 2, 0));
    ASSERT_EQ(copy.GetAgents().GetCount(), 1);
    // Compares the pointers: the agents are shared and not cloned, so moving one through the copy
    // also moves it in the original.
    EXPECT_EQ(copy.GetAgents()[0].Get(), mDecoration.GetAgents()[0].Get());
    EXPECT_EQ(copy.GetTagged(QVRoomDecorationGen::QV_TAG_FURNITURE).GetCount(), 1);
}

// The wall depth comes from the room's tileset: how far its wall piece reaches into the cell,
// over the cell width. A tileset that is not registered, or registered without any wall piece
// (its wall height still -FLT_MAX, its depth 0), gives the small default depth; the wall height
// (the wall's top) never stands in for the depth.
TEST_F(QVRoomDecorationGenTest, TheWallDepthComesFromTheRoomsTileset)
{
    // The generator gets only a raw pointer. Declared before it, the content manager is destroyed
    // after it.
    auto content = std::make_unique<QVContentManager>();
    QVInteriorTileset walled;
    walled.mName = QVEnum("Walled");
    walled.mWallHeight = 3.0f;
    walled.mWallDepth = 0.3f;
    content->SetInteriorTileset(walled.mName, walled);
    QVInteriorTileset bare;
    bare.mName = QVEnum("Bare");
    bare.mWallHeight = -FLT_MAX;
    content->SetInteriorTileset(bare.mName, bare);
    QVSmartReference<QVInteriorGen> generator(new QVInteriorGen(content.get()));
    generator->SetSize(8, 8, 3);

    // A cell is 2 m wide, so a depth of 0.3 gives 0.15. Using the height of 3.0 by mistake would
    // give 1.5.
    const std::pair<const char*, float> cases[] = {{"Walled", 0.15f}, {"Bare", 0.01f}, {"Unknown", 0.01f}};
    for (const auto& [tileset, ratio] : cases)
    {
        const QVSmartReference<QVRoomGenResult> room = MakeRoom({QVGridCoord3D(2, 3, 0)});
        room->mTileset = QVEnum(tileset);
        // The same decoration grid is set up again for each tileset. With the walled case first,
        // the later ones also show that its 0.15 does not linger.
        mDecoration.SetupRoom(*generator, *room);
        EXPECT_FLOAT_EQ(mDecoration.GetCell(QVGridCoord3D(0, 0, 0)).mWallDepthRatio, ratio) << tileset;
    }
}
