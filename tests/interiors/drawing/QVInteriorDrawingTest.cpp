// The interior drawing's editing: painting, smearing and deleting cells, interior walls between
// grid points, the current room, and the drawn doors checked against the map and committed.

#include "interiors/drawing/QVInteriorDrawingFixture.h"

#include "interiors/map/QVInteriorCellFlags.h"
#include "render/materials/QVMaterial.h"
#include "runtime/math/QVCompassDir.h"

namespace
{
using Flags = QVInteriorCellFlags;

class QVInteriorDrawingTest : public QVInteriorDrawingFixture
{
protected:
    // Rooms 5 (cells (1, 1) to (2, 2)) and 6 (cells (3, 1) and (3, 2)) side by side.
    void AddTwoRooms()
    {
        AddRoom(*mpMap, 5, {{1, 1, 0}, {2, 1, 0}, {1, 2, 0}, {2, 2, 0}});
        AddRoom(*mpMap, 6, {{3, 1, 0}, {3, 2, 0}});
        Bind();
    }
    int32_t DoorCount() const { return mpMap->GetDoors().GetCount(); }
};

TEST_F(QVInteriorDrawingTest, PaintingSmearingAndDeletingCellsEditTheMapAndAnswerWhetherItChanged)
{
    Bind();
    const int32_t id = mpDrawing->AddNewRoomTile(At(2.75f, 2.75f), "", true); // the NE half
    ASSERT_NE(id, 0);
    const QVInteriorRoom* room = mpMap->FindRoom(id);
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(room->mCoords.GetCount(), 1);
    EXPECT_TRUE(Flags::IsRoomCell(mpMap->GetCellFlags(2, 2, 0))) << "the map is processed after the edit";

    // Painting goes by halves: the west half of the next cell touches the room.
    EXPECT_FALSE(mpDrawing->SmearTile(At(4.8f, 2.4f), id, "", true)) << "a half of a cell further on";
    EXPECT_TRUE(mpDrawing->SmearTile(At(3.2f, 2.4f), id, "", true));
    EXPECT_EQ(mpMap->FindRoom(id)->mCoords.GetCount(), 2);
    EXPECT_FALSE(mpDrawing->SmearTile(At(3.2f, 2.4f), id, "", true)) << "painting the same half changes nothing";
    EXPECT_TRUE(Flags::IsRoomCell(mpMap->GetCellFlags(3, 2, 0)));

    EXPECT_TRUE(mpDrawing->DeleteTile(At(3.2f, 2.4f)));
    EXPECT_EQ(mpMap->GetCellFlags(3, 2, 0), Flags::QV_EMPTY);
    EXPECT_FALSE(mpDrawing->DeleteTile(At(4.5f, 4.5f))) << "an empty cell";
    EXPECT_FALSE(mpDrawing->DeleteTile(At(40.5f, 4.5f))) << "outside the grid";

    // A room that SetCoordData refuses (a cell outside the grid) is still added, empty.
    const int32_t outside = mpDrawing->AddNewRoomTile(At(-5.5f, 2.5f), "", true);
    EXPECT_NE(outside, 0);
    ASSERT_NE(mpMap->FindRoom(outside), nullptr);
    EXPECT_TRUE(mpMap->FindRoom(outside)->mCoords.IsEmpty());
}

TEST_F(QVInteriorDrawingTest, TheEntranceRoomIsNeverEdited)
{
    AddRoom(*mpMap, 9, {{2, 2, 0}}).mIsEntrance = true;
    Bind();
    EXPECT_EQ(mpDrawing->AddNewRoomTile(At(2.5f, 2.5f), "", true), 0);
    EXPECT_FALSE(mpDrawing->SmearTile(At(2.5f, 2.5f), 9, "", false));
    EXPECT_FALSE(mpDrawing->DeleteTile(At(2.5f, 2.5f)));
    EXPECT_EQ(mpMap->GetRooms().GetCount(), 1);
    EXPECT_EQ(mpMap->FindRoom(9)->mCoords.GetCount(), 1);
}

TEST_F(QVInteriorDrawingTest, AnUnboundDrawingRefusesEveryEdit)
{
    EXPECT_EQ(mpDrawing->AddNewRoomTile(At(2.5f, 2.5f), "", true), 0);
    EXPECT_FALSE(mpDrawing->SmearTile(At(2.5f, 2.5f), 5, "", true));
    EXPECT_FALSE(mpDrawing->DeleteTile(At(2.5f, 2.5f)));
    EXPECT_FALSE(mpDrawing->CheckAddDrawnWall(At(2, 2), At(2, 3)));
    EXPECT_FALSE(mpDrawing->CheckEraseDrawnWall(At(2, 2), At(2, 3)));
    EXPECT_FALSE(mpDrawing->CheckStartDrawnWallOrBeginRoom(At(2, 2)));
    mpDrawing->CheckAddDoor(At(2.05f, 1.5f), DoorType("{ DoorSize = 1, ClassName = 'Door' }"));
    EXPECT_TRUE(mpDrawing->GetDrawnDoors().IsEmpty());
    EXPECT_NE(mpDrawing->ConstructMapDisplay(0), 0) << "an empty display still gets an id";
}

TEST_F(QVInteriorDrawingTest, VertexTestsReadTheQuartersAroundTheGridPoint)
{
    AddTwoRooms();
    struct Case
    {
        QVGridCoord3D mVertex;
        bool mOnGrid, mTouches;
    };
    const Case cases[] = {
        {{2, 2, 0}, true, true},   // inside room 5
        {{1, 1, 0}, true, true},   // room 5's south-west corner
        {{0, 0, 0}, true, false},  // the grid's corner, no room
        {{6, 6, 0}, true, false},  // the far corner: cell (5, 5) is in the grid
        {{7, 7, 0}, false, false}, // beyond the grid
        {{2, 2, 1}, false, false}, // a storey the map does not have
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(mpDrawing->IsVertexOnGrid(c.mVertex), c.mOnGrid) << c.mVertex.x << "," << c.mVertex.y;
        EXPECT_EQ(mpDrawing->VertexTouchesRoom(c.mVertex), c.mTouches) << c.mVertex.x << "," << c.mVertex.y;
    }
    EXPECT_TRUE(mpDrawing->CheckStartDrawnWallOrBeginRoom(At(2.1f, 1.9f)));
    EXPECT_FALSE(mpDrawing->CheckStartDrawnWallOrBeginRoom(At(0.1f, 0.1f)));
}

TEST_F(QVInteriorDrawingTest, RoomsLeftAndRightOfASegmentFollowTheWalkingDirection)
{
    AddTwoRooms();
    // The boundary x = 3 between rooms 5 (west) and 6 (east), walked north and south.
    EXPECT_EQ(mpDrawing->GetRoomOnLeft({3, 1, 0}, {3, 2, 0}), 5);
    EXPECT_EQ(mpDrawing->GetRoomOnRight({3, 1, 0}, {3, 2, 0}), 6);
    EXPECT_EQ(mpDrawing->GetRoomOnLeft({3, 2, 0}, {3, 1, 0}), 6);
    EXPECT_EQ(mpDrawing->GetRoomOnRight({3, 2, 0}, {3, 1, 0}), 5);
    EXPECT_EQ(mpDrawing->GetRoomOnBothSides({3, 1, 0}, {3, 2, 0}), 0);
    // Inside room 5 every direction from its centre point has the room on both sides.
    for (int32_t direction = QVCompassDir::North; direction <= QVCompassDir::NorthWest; ++direction)
    {
        const QVGridCoord3D to = QVGridCoord3D(2, 2, 0) + QVCompassDir::GetGridCoord(direction);
        EXPECT_EQ(mpDrawing->GetRoomOnBothSides({2, 2, 0}, to), 5) << direction;
    }
    EXPECT_EQ(mpDrawing->GetRoomOnLeft({2, 2, 0}, {2, 2, 0}), 0) << "a point is no segment";
}

TEST_F(QVInteriorDrawingTest, InteriorWallsAreAddedOnceInsideOneRoomAndErasedFromEveryRoom)
{
    AddTwoRooms();
    EXPECT_TRUE(mpDrawing->CheckAddDrawnWall(At(2, 2), At(2, 3)));
    ASSERT_EQ(mpMap->FindRoom(5)->mRoomInteriorWalls.GetCount(), 1);
    EXPECT_TRUE(mpMap->GetCellFlags(2, 2, 0) & Flags::QV_WALL_W) << "the processed grid has the wall";

    struct Refused
    {
        const char* mWhy;
        QVVector mFrom, mTo;
    };
    const Refused refused[] = {
        {"the same wall again", At(2, 2), At(2, 3)},
        {"the same wall reversed", At(2, 3), At(2, 2)},
        {"a point to itself", At(2, 2), At(2, 2)},
        {"two steps", At(1, 2), At(3, 2)},
        {"between two rooms", At(3, 1), At(3, 2)},
        {"ending off every room", At(5, 5), At(5, 6)},
    };
    for (const Refused& r : refused)
        EXPECT_FALSE(mpDrawing->CheckAddDrawnWall(r.mFrom, r.mTo)) << r.mWhy;
    EXPECT_TRUE(mpDrawing->CheckAddDrawnWall(At(2, 2), At(3, 3))) << "a diagonal step";
    EXPECT_EQ(mpMap->FindRoom(5)->mRoomInteriorWalls.GetCount(), 2);

    // With no room on either side but ending at a room's point: accepted, nothing added.
    EXPECT_TRUE(mpDrawing->CheckAddDrawnWall(At(0, 1), At(1, 1)));
    EXPECT_EQ(mpMap->FindRoom(5)->mRoomInteriorWalls.GetCount(), 2);

    EXPECT_TRUE(mpDrawing->CheckEraseDrawnWall(At(2, 3), At(2, 2))) << "either orientation";
    EXPECT_EQ(mpMap->FindRoom(5)->mRoomInteriorWalls.GetCount(), 1);
    EXPECT_FALSE(mpMap->GetCellFlags(2, 2, 0) & Flags::QV_WALL_W);
    EXPECT_FALSE(mpDrawing->CheckEraseDrawnWall(At(2, 3), At(2, 2))) << "nothing left to erase";
    EXPECT_FALSE(mpDrawing->CheckEraseDrawnWall(At(1, 1), At(1, 3))) << "two steps";
}

TEST_F(QVInteriorDrawingTest, TheCurrentRoomIsOnlyARoomTheMapDoesNotHoldYet)
{
    AddTwoRooms();
    EXPECT_FALSE(mpDrawing->IsDrawingRoom());
    mpDrawing->SetCurrentRoom(5);
    EXPECT_EQ(mpDrawing->GetCurrentRoom(), 0) << "a room of the map changes nothing";
    mpDrawing->SetCurrentRoom(77);
    EXPECT_EQ(mpDrawing->GetCurrentRoom(), 77);
    EXPECT_TRUE(mpDrawing->IsDrawingRoom());
    mpDrawing->SetCurrentRoom(-3);
    EXPECT_EQ(mpDrawing->GetCurrentRoom(), 0) << "a negative id counts as none";

    // Deleting the current room: only a room of the map on that storey goes.
    mpDrawing->SetCurrentRoom(77);
    mpDrawing->DeleteCurrentRoom(0);
    EXPECT_EQ(mpDrawing->GetCurrentRoom(), 0);
    EXPECT_EQ(mpMap->GetRooms().GetCount(), 2);

    mpDrawing->SetHoverRoom(-4);
    EXPECT_EQ(mpDrawing->GetHoverRoom(), 0);
    EXPECT_FALSE(mpDrawing->CheckCompleteDrawnRoom()) << "no outline drawn";
}

TEST_F(QVInteriorDrawingTest, DeletingTheCurrentRoomRemovesItOnlyOnItsStorey)
{
    mpMap = MakeMap(6, 6, 2);
    AddRoom(*mpMap, 5, {{1, 1, 1}});
    mpMap->Process();
    mpDrawing->Init(mpMap.Get());
    mpMap->RemoveRoom(5);
    mpDrawing->SetCurrentRoom(5);
    AddRoom(*mpMap, 5, {{1, 1, 1}});
    ASSERT_EQ(mpDrawing->GetCurrentRoom(), 5);
    mpDrawing->DeleteCurrentRoom(0);
    EXPECT_NE(mpMap->FindRoom(5), nullptr) << "level 0 is storey 0";
    EXPECT_EQ(mpDrawing->GetCurrentRoom(), 0);
    mpMap->RemoveRoom(5);
    mpDrawing->SetCurrentRoom(5);
    AddRoom(*mpMap, 5, {{1, 1, 1}});
    mpDrawing->DeleteCurrentRoom(1);
    EXPECT_EQ(mpMap->FindRoom(5), nullptr);
}

TEST_F(QVInteriorDrawingTest, GridPositionsSnapAndMatchWithinTheTolerance)
{
    Bind();
    const QVVector snapped = mpDrawing->GetWorldPosSnappedToGrid(QVVector(2.9f, -1.1f, 1.6f));
    EXPECT_FLOAT_EQ(snapped.x, 2.0f);
    EXPECT_FLOAT_EQ(snapped.y, -2.0f);
    EXPECT_FLOAT_EQ(snapped.z, 3.0f);
    EXPECT_TRUE(mpDrawing->IsOnGridPos(At(2.05f, 3.0f), 0.1f));
    EXPECT_FALSE(mpDrawing->IsOnGridPos(At(2.5f, 3.0f), 0.1f));
    EXPECT_FALSE(mpDrawing->IsOnGridPos(At(2.0f, 3.0f), 0.0f)) << "a tolerance of 0 never matches";
}

TEST_F(QVInteriorDrawingTest, ColorsFromATableReplaceEveryColourAndANonTableChangesNothing)
{
    Bind();
    const auto wallColour = [&] {
        const int32_t id = mpDrawing->ConstructMapCurrentWallDisplay();
        QVVector colour;
        for (QVMessage* store : Take(MESSAGE_STORE_OBJECT_ID))
            if (store->GetArgument<QVID>(0).GetValue() == static_cast<uint32_t>(id))
            {
                const QVMaterialSlot& entry = store->GetObjectArgument<QVObject>(1)->GetMaterial()->GetEntry(0);
                colour = QVVector(entry.mDiffuse.x, entry.mDiffuse.y, entry.mDiffuse.z);
            }
        ReleaseTaken();
        return colour;
    };
    EXPECT_FLOAT_EQ(wallColour().y, 1.0f) << "RoomOutlineCurrent starts white";
    mpDrawing->SetColors(DoorType("{ RoomOutlineCurrent = { 0.25, 0.5, 0.75 } }"));
    const QVVector set = wallColour();
    EXPECT_FLOAT_EQ(set.x, 0.25f);
    EXPECT_FLOAT_EQ(set.z, 0.75f);
    mpDrawing->SetColors(DoorType("7"));
    EXPECT_FLOAT_EQ(wallColour().x, 0.25f) << "a non-table is ignored";
    mpDrawing->SetColors(DoorType("{}"));
    EXPECT_FLOAT_EQ(wallColour().x, 1.0f) << "a missing key is white, not the constructed colour";
}
} // namespace
