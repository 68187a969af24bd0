// Room editing in an interior map: the part of a cell under the pointer, painting and erasing
// cells and floors, and rooms drawn as loops of walls.

#include "interiors/map/QVInteriorMapFixture.h"

namespace
{
// The tests name a point in grid coordinates, paint or erase there, and read back which part of
// the cell the room holds. The codes 4 to 7 are the north-east, south-east, south-west and
// north-west halves, 8 is the whole cell and -1 is nothing.
class QVInteriorMapEditingTest : public QVInteriorMapFixture
{
protected:
    // A 4 x 4 map (origin (2, 0, 0), cells 2 x 2) with a room of one whole cell at (1, 1, 0).
    void SetUp() override
    {
        QVInteriorMapFixture::SetUp();
        mpMap = MakeMap(4, 4, 1);
        AddRoom(*mpMap, 5, {{1, 1, 0}});
        mpMap->Process();
    }
    // Takes fractional grid coordinates, so At(1.5, 1.5) is the middle of cell (1, 1).
    QVVector At(float inX, float inY) const { return mpMap->GridToWorld(QVVector(inX, inY, 0.0f)); }
    QVArray<QVWallSegment> Loop(std::initializer_list<std::pair<int, int>> inPoints) const
    {
        QVArray<QVWallSegment> loop;
        std::vector<std::pair<int, int>> points(inPoints);
        // Makes one segment per pair of neighbouring points and does not close the loop itself: a
        // closed one must repeat its first point at the end. Writing i + 1 on the left keeps the
        // unsigned size from wrapping when there are no points.
        for (size_t i = 0; i + 1 < points.size(); ++i)
            loop.Add(QVWallSegment{{points[i].first, points[i].second, 0}, {points[i + 1].first, points[i + 1].second, 0}});
        return loop;
    }

    QVSmartReference<QVInteriorMap> mpMap;
};
} // namespace

TEST(QVInteriorMapPointer, QuadrantsTrianglesAndPortionUpdates)
{
    // The exact middle of a cell counts as its south-west quadrant.
    EXPECT_EQ(QVInteriorMap::GetQuadrantAt(QVVector(3.5f, 1.5f, 0.0f)), 6);
    EXPECT_EQ(QVInteriorMap::GetQuadrantAt(QVVector(3.75f, 1.25f, 0.0f)), 5);
    EXPECT_EQ(QVInteriorMap::GetQuadrantAt(QVVector(3.75f, 1.75f, 0.0f)), 4);
    EXPECT_EQ(QVInteriorMap::GetQuadrantAt(QVVector(3.25f, 1.75f, 0.0f)), 7);
    // The cell's two diagonals cut it into four triangles, numbered 0 north, 1 east, 2 south and 3
    // west.
    EXPECT_EQ(QVInteriorMap::GetTriangleAt(QVVector(0.1f, 0.5f, 0.0f)), 3);
    EXPECT_EQ(QVInteriorMap::GetTriangleAt(QVVector(0.9f, 0.5f, 0.0f)), 1);
    EXPECT_EQ(QVInteriorMap::GetTriangleAt(QVVector(0.5f, 0.1f, 0.0f)), 2);
    EXPECT_EQ(QVInteriorMap::GetTriangleAt(QVVector(0.5f, 0.9f, 0.0f)), 0);

    struct Case
    {
        bool add;
        int32_t current, quadrant, triangle, expected;
    };
    // Half 4 consists of triangles 0 and 1. Adding at triangle 2, outside it, gives the whole cell
    // 8, while erasing at triangle 1, inside it, leaves -1. Erasing from a whole cell goes by the
    // quadrant and leaves the opposite half, so 8 without 4 is 6. A quadrant of -1 changes
    // nothing, and an unknown code such as 3 is returned as it came.
    const Case cases[] = {
        {true, 4, 4, 2, 8},   {true, 4, 4, 0, 4},   {false, 4, 4, 1, -1}, {false, 4, 4, 3, 4},
        {true, 5, 5, 3, 8},   {false, 5, 5, 2, -1}, {true, 6, 6, 1, 8},   {false, 6, 6, 3, -1},
        {true, 7, 7, 2, 8},   {false, 7, 7, 0, -1}, {true, 8, 4, 0, 8},   {false, 8, 4, 0, 6},
        {false, 8, 5, 0, 7},  {false, 8, 6, 0, 4},  {false, 8, 7, 0, 5},  {false, 8, -1, 0, 8},
        {true, -1, 5, 0, 5},  {false, -1, 5, 0, -1}, {true, 3, 5, 0, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QVInteriorMap::UpdatePortion(c.add, c.current, c.quadrant, c.triangle), c.expected)
            << c.add << " " << c.current << " " << c.quadrant << " " << c.triangle;
}

TEST_F(QVInteriorMapEditingTest, PaintingAHalfNextToTheRoomThenTheRestMakesItWhole)
{
    // The point is in the south-west quadrant of cell (2, 1), which the room does not hold yet, so
    // it gains half 6.
    ASSERT_TRUE(mpMap->SetCoordData(At(2.25f, 1.25f), 5, "", true));
    const QVInteriorRoom* room = mpMap->FindRoom(5);
    ASSERT_EQ(room->mCoords.GetCount(), 2);
    EXPECT_EQ(room->GetPortion({2, 1, 0}), 6);
    mpMap->Process();
    // Within the cell this is (0.5, 0.9), the north triangle. It lies outside the south-west half,
    // so the cell becomes whole, and a whole cell has no entry in mCoordPortion.
    ASSERT_TRUE(mpMap->SetCoordData(At(2.5f, 1.9f), 5, "", true));
    EXPECT_EQ(mpMap->FindRoom(5)->mCoordPortion.count({2, 1, 0}), 0u);
}

TEST_F(QVInteriorMapEditingTest, PaintingAnotherRoomsWholeCellLeavesItTheOppositeHalf)
{
    AddRoom(*mpMap, 6, {{2, 1, 0}});
    mpMap->Process();
    // The point is in the north-east quadrant of room 5's cell: room 6 takes half 4 and room 5
    // keeps half 6.
    ASSERT_TRUE(mpMap->SetCoordData(At(1.75f, 1.75f), 6, "", true));
    EXPECT_EQ(mpMap->FindRoom(5)->GetPortion({1, 1, 0}), 6);
    EXPECT_EQ(mpMap->FindRoom(6)->GetPortion({1, 1, 0}), 4);
}

TEST_F(QVInteriorMapEditingTest, RemovingFloorHalfThenTheOtherHalf)
{
    ASSERT_TRUE(mpMap->SetCoordData(At(1.75f, 1.75f), 5, "", false));
    EXPECT_EQ(mpMap->FindRoom(5)->GetFloor({1, 1, 0}), 6);
    // Within the cell this is (0.4, 0.1), the south triangle, which belongs to the remaining half
    // 6, so no floor is left.
    ASSERT_TRUE(mpMap->SetCoordData(At(1.4f, 1.1f), 5, "", false));
    EXPECT_EQ(mpMap->FindRoom(5)->GetFloor({1, 1, 0}), -1);
    EXPECT_FALSE(mpMap->GetRoomFloorAtPos(5, At(1.5f, 1.5f)));
    // A room that does not exist is answered with true, so this result says nothing about whether
    // the room is there.
    EXPECT_TRUE(mpMap->GetRoomFloorAtPos(99, At(1.5f, 1.5f)));
}

TEST_F(QVInteriorMapEditingTest, EntranceRoomsAndUnknownRoomsAreNotPainted)
{
    EXPECT_FALSE(mpMap->SetCoordData(At(2.25f, 1.25f), 99, "", true));
    mpMap->FindRoom(5)->mIsEntrance = true;
    // An entrance room refuses every change here, the tileset and the floor included, and keeps
    // its one cell.
    EXPECT_FALSE(mpMap->SetCoordData(At(2.25f, 1.25f), 5, "Bridge", false));
    EXPECT_EQ(mpMap->FindRoom(5)->mCoords.GetCount(), 1);
}

TEST_F(QVInteriorMapEditingTest, ATilesetOtherThanTheDefaultIsKeptPerCell)
{
    ASSERT_TRUE(mpMap->SetCoordData(At(1.5f, 1.5f), 5, "Engineering", true));
    QVEnum tileset;
    ASSERT_TRUE(mpMap->GetRoomTilesetAtPos(5, At(1.5f, 1.5f), tileset));
    EXPECT_EQ(tileset, QVEnum("Engineering"));
    EXPECT_FALSE(mpMap->GetRoomTilesetAtPos(99, At(1.5f, 1.5f), tileset));
}

TEST_F(QVInteriorMapEditingTest, ACounterClockwiseSquareLoopIsReversedAndGivesFourWholeCells)
{
    const QVArray<QVWallSegment> loop =
        Loop({{1, 1}, {2, 1}, {3, 1}, {3, 2}, {3, 3}, {2, 3}, {1, 3}, {1, 2}, {1, 1}});
    // The points are cell corners, so a square from 1 to 3 encloses the cells 1 and 2 on each
    // axis, four in all.
    mpMap->AddRoomFromWalls(8, loop, QVEnum("Bridge"), true);
    const QVInteriorRoom* room = mpMap->FindRoom(8);
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(room->mCoords.GetCount(), 4);
    EXPECT_TRUE(room->mCoordPortion.empty());
    for (const QVGridCoord3D& cell : room->mCoords)
        EXPECT_TRUE(cell.x >= 1 && cell.x <= 2 && cell.y >= 1 && cell.y <= 2);
}

TEST_F(QVInteriorMapEditingTest, ADiagonalWallCutsItsCellsInHalf)
{
    // A triangle: east along y = 1, north up x = 3, back south-west along the diagonal.
    const QVArray<QVWallSegment> loop = Loop({{1, 1}, {2, 1}, {3, 1}, {3, 2}, {3, 3}, {2, 2}, {1, 1}});
    // NormalizeWallLoop changes the loop it is given, so it works on a copy before the loop is
    // turned into cells.
    const std::map<QVGridCoord3D, int32_t> cells = [&] {
        QVArray<QVWallSegment> copy(loop);
        QVInteriorMap::NormalizeWallLoop(copy);
        return mpMap->RasterizeWallLoop(copy);
    }();
    ASSERT_EQ(cells.size(), 3u);
    // The triangle lies below the diagonal, so the cells the diagonal crosses, (1, 1) and (2, 2),
    // keep their south-east half 5. Cell (2, 1) is whole, and (1, 2) above the diagonal is absent.
    EXPECT_EQ(cells.at({1, 1, 0}), 5);
    EXPECT_EQ(cells.at({2, 1, 0}), 8);
    EXPECT_EQ(cells.at({2, 2, 0}), 5);
}

TEST_F(QVInteriorMapEditingTest, AnUnclosedLoopFillsNoFurtherThanTheGrid)
{
    // Three sides of a square: the fill leaks out through the open side and stops at the grid.
    QVArray<QVWallSegment> loop = Loop({{1, 1}, {2, 1}, {2, 2}, {1, 2}});
    // Four points give three segments, which leaves the west side open.
    QVInteriorMap::NormalizeWallLoop(loop);
    const std::map<QVGridCoord3D, int32_t> cells = mpMap->RasterizeWallLoop(loop);
    // The grid has 4 * 4 * 1 = 16 cells. The test sets only this limit, not how many cells the
    // leaking fill reaches.
    EXPECT_LE(cells.size(), 16u);
    for (const auto& [cell, code] : cells)
        EXPECT_TRUE(cell.x >= 0 && cell.x < 4 && cell.y >= 0 && cell.y < 4 && cell.z == 0);
}
