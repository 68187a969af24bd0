// A new room drawn as its outline, grid point by grid point: which points the outline takes,
// stepping back and dropping it, and the closed outline turned into a room of exactly the
// cells it encloses, never of cells outside the interior's bounds.

#include "interiors/drawing/QVInteriorDrawingFixture.h"

#include "content/registries/QVInteriorBoundsFactory.h"
#include "interiors/bounds/QVInteriorBounds.h"
#include "interiors/map/QVInteriorCellFlags.h"
#include "render/materials/QVMaterial.h"

#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace
{
using M = QVInteriorMap;
using Points = std::vector<std::pair<int32_t, int32_t>>;
using Cells = std::map<QVGridCoord3D, int32_t>;

class QVInteriorDrawingOutlineTest : public QVInteriorDrawingFixture
{
protected:
    void SetUp() override
    {
        QVInteriorDrawingFixture::SetUp();
        MakeDrawing();
    }
    // A fresh map and drawing: room 9 holds the west column (cells (0, 0) to (0, 5)), so every
    // grid point on the line x = 1 may begin an outline.
    void MakeDrawing()
    {
        mpMap = MakeMap(6, 6, 1);
        AddRoom(*mpMap, 9, {{0, 0, 0}, {0, 1, 0}, {0, 2, 0}, {0, 3, 0}, {0, 4, 0}, {0, 5, 0}});
        mpDrawing = QVSmartReference<QVInteriorDrawing>(new QVInteriorDrawing(*mpContent, &mRender));
    }
    bool Add(int32_t inX, int32_t inY)
    {
        return mpDrawing->CheckAddDrawnRoomVertex(At(static_cast<float>(inX), static_cast<float>(inY)));
    }
    // Adds the grid points in turn; the index of the first one refused, or -1.
    int32_t Draw(const Points& inPoints)
    {
        for (size_t i = 0; i < inPoints.size(); ++i)
            if (!Add(inPoints[i].first, inPoints[i].second))
                return static_cast<int32_t>(i);
        return -1;
    }
    // The room's cells with their parts (8 a whole cell).
    Cells CellsOf(int32_t inSeed) const
    {
        Cells cells;
        if (const QVInteriorRoom* room = mpMap->FindRoom(inSeed))
            for (const QVGridCoord3D& cell : room->mCoords)
                cells[cell] = room->GetPortion(cell);
        return cells;
    }
    int32_t Segments() const { return mpDrawing->GetDrawnOutline().GetCount(); }
};

// The bounds the content manager builds for every name: given by the test.
class QVGivenBoundsFactory : public QVInteriorBoundsFactory
{
public:
    explicit QVGivenBoundsFactory(QVInteriorBounds* inBounds) : mBounds(inBounds) {}
    QVSmartReference<QVRefObject> CreateBounds(QVEnum, int32_t, int32_t, const QVVector&, const QVVector&) override
    {
        return QVSmartReference<QVRefObject>(mBounds.Get());
    }
    QVSmartReference<QVRefObject> CreateEntranceBounds(QVEnum) override
    {
        return QVSmartReference<QVRefObject>(mBounds.Get());
    }
    void GetCellSize(QVRefObject*, int32_t& outWidth, int32_t& outHeight) override
    {
        outWidth = 2;
        outHeight = 3;
    }

private:
    QVSmartReference<QVInteriorBounds> mBounds;
};

// The fixture's map inside a hull that leaves the cell (1, 2) out, as a pillar of the hull
// would: that cell is blocked once the map is processed.
class QVInteriorDrawingOutlineBoundsTest : public QVInteriorDrawingOutlineTest
{
protected:
    void SetUp() override
    {
        QVInteriorDrawingOutlineTest::SetUp();
        QVSmartReference<QVInteriorMap> shape = MakeMap(6, 6, 1);
        QVInteriorRoom& inside = AddRoom(*shape, 1, {});
        for (int32_t y = 0; y < 6; ++y)
            for (int32_t x = 0; x < 6; ++x)
                if (QVGridCoord3D(x, y, 0) != kOutside)
                    inside.mCoords.Add(QVGridCoord3D(x, y, 0));
        QVSmartReference<QVInteriorBounds> bounds(new QVInteriorBounds());
        bounds->CreateFromMap(QVEnum("PillarHull"), shape.Get());
        mpFactory = std::make_unique<QVGivenBoundsFactory>(bounds.Get());
        mpContent->SetInteriorBoundsFactory(mpFactory.get());
    }
    void TearDown() override
    {
        mpContent->SetInteriorBoundsFactory(nullptr);
        QVInteriorDrawingOutlineTest::TearDown();
    }
    // A fresh map and drawing in the hull, bound and processed.
    void MakeBoundDrawing()
    {
        MakeDrawing();
        mpMap->SetBoundsPath(QVEnum("PillarHull"));
        Bind();
    }

    static constexpr QVGridCoord3D kOutside{1, 2, 0};
    std::unique_ptr<QVGivenBoundsFactory> mpFactory;
};

TEST_F(QVInteriorDrawingOutlineTest, AClosedOutlineBecomesARoomOfExactlyTheCellsItEncloses)
{
    struct Case
    {
        const char* mWhat;
        Points mPoints;
        Cells mCells;
    };
    const Case cases[] = {
        {"a 2 x 2 rectangle drawn clockwise along room 9's wall",
         {{1, 1}, {1, 2}, {1, 3}, {2, 3}, {3, 3}, {3, 2}, {3, 1}, {2, 1}, {1, 1}},
         {{{1, 1, 0}, 8}, {{2, 1, 0}, 8}, {{1, 2, 0}, 8}, {{2, 2, 0}, 8}}},
        {"the same rectangle drawn counter-clockwise",
         {{1, 1}, {2, 1}, {3, 1}, {3, 2}, {3, 3}, {2, 3}, {1, 3}, {1, 2}, {1, 1}},
         {{{1, 1, 0}, 8}, {{2, 1, 0}, 8}, {{1, 2, 0}, 8}, {{2, 2, 0}, 8}}},
        {"an L of five cells",
         {{1, 1}, {1, 2}, {1, 3}, {1, 4}, {2, 4}, {2, 3}, {2, 2}, {3, 2}, {4, 2}, {4, 1}, {3, 1}, {2, 1}, {1, 1}},
         {{{1, 1, 0}, 8}, {{2, 1, 0}, 8}, {{3, 1, 0}, 8}, {{1, 2, 0}, 8}, {{1, 3, 0}, 8}}},
        {"a triangle of three segments: the south-east half of a cell",
         {{1, 1}, {2, 1}, {2, 2}, {1, 1}},
         {{{1, 1, 0}, M::QV_HALF_SE}}},
        {"a diamond of four diagonals: one half of each of four cells",
         {{1, 2}, {2, 3}, {3, 2}, {2, 1}, {1, 2}},
         {{{1, 1, 0}, M::QV_HALF_NE},
          {{2, 1, 0}, M::QV_HALF_NW},
          {{1, 2, 0}, M::QV_HALF_SE},
          {{2, 2, 0}, M::QV_HALF_SW}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mWhat);
        MakeDrawing();
        Bind();
        mpDrawing->SetDefaultTileset("Hall");
        mpDrawing->SetDefaultFloorOption(false);
        ASSERT_EQ(Draw(c.mPoints), -1);
        ASSERT_EQ(Segments(), static_cast<int32_t>(c.mPoints.size()) - 1);

        ASSERT_TRUE(mpDrawing->CheckCompleteDrawnRoom());
        const int32_t id = mpDrawing->GetLastCompletedRoomID();
        ASSERT_NE(id, 0);
        ASSERT_NE(id, 9);
        EXPECT_EQ(mpMap->GetRooms().GetCount(), 2);
        EXPECT_EQ(CellsOf(id), c.mCells);
        EXPECT_EQ(CellsOf(9).size(), 6u) << "the room the outline ran along keeps its cells";
        const QVInteriorRoom* room = mpMap->FindRoom(id);
        EXPECT_EQ(room->mDefaultTileset, QVEnum("Hall"));
        for (const auto& [cell, part] : c.mCells)
        {
            EXPECT_EQ(room->GetFloor(cell), QVInteriorRoom::QV_NO_FLOOR) << "the default floor option";
            const bool south = part == M::QV_HALF_SW || part == M::QV_HALF_SE;
            EXPECT_EQ(mpMap->GetCellOwner(cell.x, cell.y, cell.z, south ? M::QV_TRI_S : M::QV_TRI_N), id)
                << "the map is processed: the new room owns its cells";
        }

        // The outline is gone: nothing is being drawn and the next point begins a new one.
        EXPECT_TRUE(mpDrawing->GetDrawnOutline().IsEmpty());
        EXPECT_TRUE(mpDrawing->GetOutlineStart().IsNone());
        EXPECT_TRUE(mpDrawing->GetOutlineEnd().IsNone());
        EXPECT_FALSE(mpDrawing->IsDrawingRoom());
        EXPECT_FALSE(mpDrawing->CheckCompleteDrawnRoom()) << "nothing left to close";
    }
}

TEST_F(QVInteriorDrawingOutlineTest, APointIsRefusedUnlessTheOutlineStaysOneSimpleLoopOnTheGrid)
{
    struct Case
    {
        const char* mWhat;
        Points mPoints;
        int32_t mRefused; // the index of the point refused
    };
    const Case cases[] = {
        {"a first point that no room touches", {{3, 3}}, 0},
        {"a first point off the grid", {{8, 1}}, 0},
        {"two steps at once", {{1, 1}, {1, 3}}, 1},
        {"the last point again", {{1, 1}, {1, 2}, {1, 2}}, 2},
        {"a step off the grid", {{1, 6}, {1, 7}}, 1},
        {"a point visited before", {{1, 1}, {1, 2}, {2, 2}, {2, 1}, {1, 2}}, 4},
        {"a diagonal crossing one drawn before", {{1, 1}, {2, 2}, {2, 1}, {1, 2}}, 3},
        {"a step on from a closed outline", {{1, 1}, {1, 2}, {2, 2}, {1, 1}, {2, 1}}, 4},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mWhat);
        MakeDrawing();
        Bind();
        EXPECT_EQ(Draw(c.mPoints), c.mRefused);
        EXPECT_EQ(Segments(), c.mRefused > 0 ? c.mRefused - 1 : 0) << "a refused point changes nothing";
        EXPECT_EQ(mpDrawing->IsDrawingRoom(), c.mRefused > 0);
        EXPECT_EQ(mpMap->GetRooms().GetCount(), 1);
    }
}

TEST_F(QVInteriorDrawingOutlineTest, AnOpenOrSelfCrossingOutlineMakesNoRoom)
{
    Bind();
    // Open: three sides of a square.
    ASSERT_EQ(Draw({{1, 1}, {1, 2}, {2, 2}, {2, 1}}), -1);
    EXPECT_FALSE(mpDrawing->CheckCompleteDrawnRoom());
    EXPECT_EQ(Segments(), 3) << "the open outline stays to be drawn on";
    EXPECT_TRUE(mpDrawing->IsDrawingRoom());
    EXPECT_EQ(mpDrawing->GetLastCompletedRoomID(), 0);

    // Crossing itself: the crossing diagonal is refused, so the figure eight never closes.
    MakeDrawing();
    Bind();
    EXPECT_EQ(Draw({{1, 1}, {2, 2}, {2, 1}, {1, 2}, {1, 1}}), 3);
    EXPECT_FALSE(mpDrawing->CheckCompleteDrawnRoom());
    EXPECT_EQ(mpMap->GetRooms().GetCount(), 1);
    EXPECT_EQ(mpDrawing->GetLastCompletedRoomID(), 0);
}

TEST_F(QVInteriorDrawingOutlineTest, StepsBackEraseTheOutlineAndTheRoomEditsResetIt)
{
    Bind();
    ASSERT_EQ(Draw({{1, 1}, {1, 2}, {2, 2}}), -1);
    EXPECT_EQ(mpDrawing->GetOutlineStart(), QVGridCoord3D(1, 1, 0));
    EXPECT_EQ(mpDrawing->GetOutlineEnd(), QVGridCoord3D(2, 2, 0));

    // Back along the last segment takes it out, down to the lone first point.
    EXPECT_TRUE(Add(1, 2));
    EXPECT_EQ(Segments(), 1);
    EXPECT_EQ(mpDrawing->GetOutlineEnd(), QVGridCoord3D(1, 2, 0));
    EXPECT_TRUE(Add(1, 1));
    EXPECT_EQ(Segments(), 0);
    EXPECT_TRUE(mpDrawing->IsDrawingRoom()) << "the first point is still set";
    // The lone first point again drops the outline.
    EXPECT_TRUE(Add(1, 1));
    EXPECT_FALSE(mpDrawing->IsDrawingRoom());
    EXPECT_TRUE(mpDrawing->GetOutlineEnd().IsNone());

    // A closed outline refused as a room steps back as well.
    ASSERT_EQ(Draw({{1, 1}, {0, 1}, {0, 2}, {1, 2}, {1, 1}}), -1);
    EXPECT_FALSE(mpDrawing->CheckCompleteDrawnRoom()) << "it encloses a cell of room 9";
    EXPECT_EQ(Segments(), 4);
    EXPECT_EQ(CellsOf(9).size(), 6u);
    EXPECT_EQ(mpMap->GetRooms().GetCount(), 1);
    EXPECT_TRUE(Add(1, 2));
    EXPECT_EQ(Segments(), 3);

    // Picking a room being laid out, and deleting the current room on the outline's storey,
    // drop the outline too.
    mpDrawing->SetCurrentRoom(77);
    EXPECT_TRUE(mpDrawing->GetDrawnOutline().IsEmpty());
    EXPECT_TRUE(mpDrawing->GetOutlineStart().IsNone());
    mpDrawing->SetCurrentRoom(0);
    ASSERT_EQ(Draw({{1, 1}, {1, 2}}), -1);
    mpDrawing->DeleteCurrentRoom(0);
    EXPECT_TRUE(mpDrawing->GetDrawnOutline().IsEmpty());
    EXPECT_FALSE(mpDrawing->IsDrawingRoom());
}

TEST_F(QVInteriorDrawingOutlineTest, TheDisplaysShowTheOutlineAndItsRoomTakesTheDrawnDoorsThatNowFit)
{
    // A drawn door in room 9's east wall at (1, 1): it fits once a room lies east of that wall.
    QVGridCoord3D doorCell(1, 1, 0);
    mpMap->AddDoor("Door", 70, doorCell, QVInteriorDrawing::QV_DOOR_WEST, false);
    Bind();
    mpDrawing->CommitDoors();
    ASSERT_EQ(mpDrawing->GetDrawnDoors().GetCount(), 1);
    EXPECT_EQ(mpMap->GetDoors().GetCount(), 0) << "no room east of the wall yet";

    ASSERT_EQ(Draw({{1, 1}, {1, 2}, {2, 2}}), -1);
    mpDrawing->ConstructMapDisplay(0);
    mpDrawing->ConstructMapGridDisplay(0);
    const QVArray<QVMessage*> stores = Take(MESSAGE_STORE_OBJECT_ID);
    ASSERT_EQ(stores.GetCount(), 2);
    const QVSmartReference<QVObject> shown = stores[0]->GetObjectArgument<QVObject>(1);
    ASSERT_EQ(shown->GetChildCount(), 3) << "room 9, the outline, the bounds";
    EXPECT_EQ(shown->GetChild(1)->GetChildCount(), 2) << "one rod per drawn segment";
    // The grid's spheres, row by row: the first point red, the last one green.
    const QVSmartReference<QVObject> grid = stores[1]->GetObjectArgument<QVObject>(1);
    ASSERT_EQ(grid->GetChildCount(), 36);
    const QVVector& first = grid->GetChild(1 * 6 + 1)->GetMaterial()->GetEntry(0).mDiffuse;
    const QVVector& last = grid->GetChild(2 * 6 + 2)->GetMaterial()->GetEntry(0).mDiffuse;
    EXPECT_FLOAT_EQ(first.x, 1.0f);
    EXPECT_FLOAT_EQ(first.y, 0.0f);
    EXPECT_FLOAT_EQ(last.x, 0.0f);
    EXPECT_FLOAT_EQ(last.y, 1.0f);

    ASSERT_EQ(Draw({{2, 1}, {1, 1}}), -1);
    ASSERT_TRUE(mpDrawing->CheckCompleteDrawnRoom());
    EXPECT_EQ(mpMap->GetDoors().GetCount(), 1) << "the doors are committed after the room is made";
    EXPECT_EQ(CellsOf(mpDrawing->GetLastCompletedRoomID()), (Cells{{{1, 1, 0}, 8}}));
}

// Every cell a closed outline encloses must lie inside the interior's bounds: an outline around
// a cell the hull leaves out, wholly or in part, makes no room and stays as drawn, to be
// stepped back and redrawn. Beside that cell an outline still closes into a room.
TEST_F(QVInteriorDrawingOutlineBoundsTest, AnOutlineEnclosingACellOutsideTheBoundsMakesNoRoomAndStays)
{
    struct Case
    {
        const char* mWhat;
        Points mPoints;
    };
    const Case cases[] = {
        {"a 2 x 2 rectangle holding the cell", {{1, 1}, {1, 2}, {1, 3}, {2, 3}, {3, 3}, {3, 2}, {3, 1}, {2, 1}, {1, 1}}},
        {"a square around the cell alone", {{1, 2}, {2, 2}, {2, 3}, {1, 3}, {1, 2}}},
        {"a triangle over the cell's south-east half", {{1, 2}, {2, 2}, {2, 3}, {1, 2}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mWhat);
        MakeBoundDrawing();
        ASSERT_EQ(mpMap->GetCellFlags(kOutside.x, kOutside.y, kOutside.z), QVInteriorCellFlags::QV_BLOCKED)
            << "the hull leaves the cell out";
        ASSERT_EQ(Draw(c.mPoints), -1);
        const int32_t drawn = static_cast<int32_t>(c.mPoints.size()) - 1;
        ASSERT_EQ(Segments(), drawn);

        EXPECT_FALSE(mpDrawing->CheckCompleteDrawnRoom());
        EXPECT_EQ(mpDrawing->GetLastCompletedRoomID(), 0);
        EXPECT_EQ(mpMap->GetRooms().GetCount(), 1) << "no room is made";
        EXPECT_EQ(CellsOf(9).size(), 6u);
        EXPECT_EQ(mpMap->GetCellFlags(kOutside.x, kOutside.y, kOutside.z), QVInteriorCellFlags::QV_BLOCKED);
        // The outline is kept as drawn: closed, still being drawn, and a step back opens it.
        EXPECT_EQ(Segments(), drawn);
        const QVGridCoord3D first(c.mPoints[0].first, c.mPoints[0].second, 0);
        EXPECT_EQ(mpDrawing->GetOutlineStart(), first);
        EXPECT_EQ(mpDrawing->GetOutlineEnd(), first);
        EXPECT_TRUE(mpDrawing->IsDrawingRoom());
        const auto& [backX, backY] = c.mPoints[c.mPoints.size() - 2];
        EXPECT_TRUE(Add(backX, backY));
        EXPECT_EQ(Segments(), drawn - 1);
    }

    MakeBoundDrawing();
    ASSERT_EQ(Draw({{1, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 0}}), -1);
    ASSERT_TRUE(mpDrawing->CheckCompleteDrawnRoom()) << "the cell south of the pillar is inside";
    EXPECT_EQ(CellsOf(mpDrawing->GetLastCompletedRoomID()), (Cells{{{1, 0, 0}, 8}}));
}
} // namespace
