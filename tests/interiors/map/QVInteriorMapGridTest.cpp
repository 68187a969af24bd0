// The interior map's grid: sizes, origin and coordinate conversions, the cell bits and their
// writers, the owner queries, and the checks on every coordinate a caller hands in.

#include "interiors/map/QVInteriorMapFixture.h"

#include "interiors/map/QVInteriorCellFlags.h"

#include <climits>

namespace
{
using QVInteriorMapGridTest = QVInteriorMapFixture;

// MakeMap's default cells are 2 wide and 3 high, so the numbers below mix cell counts with world
// units.
TEST_F(QVInteriorMapGridTest, InitGridPlacesTheOriginAndConvertsBothWays)
{
    QVSmartReference<QVInteriorMap> map = MakeMap(5, 4, 2);
    // The origin column is the width halved as an integer, 5 / 2 = 2.
    EXPECT_EQ(map->GetOriginCoord(), QVGridCoord3D(2, 0, 0));
    // Corners bound the cells on both sides, so the corner grid has one entry more than the cells
    // on each axis.
    EXPECT_EQ(map->GetCornerGrid().GetWidth(), 6);
    EXPECT_EQ(map->GetCornerGrid().GetDepth(), 5);
    EXPECT_EQ(map->GetCornerGrid().GetHeight(), 3);
    EXPECT_EQ(map->GridToWorld(2, 0, 0), QVVector(0, 0, 0));
    // Offsets are divided by the cell size and added to the origin: x is 2 + 1/2, y is 0 + 1/2, z
    // is 0 + 1/3.
    const QVVector grid = map->GetGridPosForPosition(QVVector(1, 1, 1));
    EXPECT_FLOAT_EQ(grid.x, 2.5f);
    EXPECT_FLOAT_EQ(grid.y, 0.5f);
    EXPECT_FLOAT_EQ(grid.z, 1.0f / 3.0f);
    EXPECT_EQ(map->GetGridExtents(), QVVector(5, 4, 2));
    // The player starts one cell north of the interior's origin.
    EXPECT_EQ(map->GetDefaultPlayerOrientation().GetTranslate(), QVPreciseVector(0, 2, 0));
    // Two cells lie west of the origin, which puts the grid's corner at -2 * 2 = -4.
    EXPECT_EQ(map->GetOriginTransform().GetTranslate(), QVPreciseVector(-4, 0, 0));
}

// The floors counted from the origin's floor span the cell count along z; a new map, without
// cells or an origin, answers the empty range instead of wrapping.
TEST_F(QVInteriorMapGridTest, TheFloorRangeSpansTheGridAndIsEmptyOnANewMap)
{
    QVSmartReference<QVInteriorMap> map = MakeMap(5, 4, 3);
    map->SetOriginCoord(2, 0, 1);
    // The maximum is exclusive: with the origin on floor 1 of 3 the range runs from 0 - 1 to 3 -
    // 1, and 2 - (-1) gives the three floors.
    EXPECT_EQ(map->GetFloorMin(), -1);
    EXPECT_EQ(map->GetFloorMax(), 2);

    const QVSmartReference<QVInteriorMap> fresh(new QVInteriorMap(*mpContent));
    EXPECT_EQ(fresh->GetFloorMin(), 0);
    EXPECT_EQ(fresh->GetFloorMax(), 0);

    // INT_MIN + 1 is the lowest origin whose negation still fits, giving INT_MAX as the minimum;
    // the maximum would be 3 more and has to be clamped.
    map->SetOriginCoord(2, 0, INT_MIN + 1);
    EXPECT_EQ(map->GetFloorMin(), INT_MAX);
    EXPECT_EQ(map->GetFloorMax(), INT_MAX) << "clamped, not wrapped";
}

TEST_F(QVInteriorMapGridTest, GridPositionsRoundHalfAwayFromZero)
{
    QVSmartReference<QVInteriorMap> map(new QVInteriorMap(*mpContent));
    // With cells of size 1 and the origin at zero, a grid position equals the input, so only the
    // rounding is measured.
    map->SetCellSize(1, 1);
    map->SetOriginCoord(0, 0, 0);
    struct Case
    {
        float mIn;
        bool mFloor;
        int32_t mOut;
    };
    // The negative inputs separate similar methods: adding 0.5 and flooring would turn -0.5 into
    // 0, and truncating would turn -0.01 into 0 instead of -1.
    for (const Case& c : {Case{-0.5f, false, -1}, Case{0.5f, false, 1}, Case{0.49f, false, 0},
                          Case{0.99f, true, 0}, Case{-0.01f, true, -1}, Case{2.5f, true, 2}})
    {
        EXPECT_EQ(map->GetGridPosForPosition(QVVector(c.mIn, c.mIn, c.mIn), c.mFloor),
                  QVGridCoord3D(c.mOut, c.mOut, c.mOut))
            << c.mIn << (c.mFloor ? " floored" : "");
    }
}

TEST_F(QVInteriorMapGridTest, CoordinatesOutsideTheGridReadAsOutsideAndAreNeverWritten)
{
    QVSmartReference<QVInteriorMap> map = MakeMap(3, 3, 1);
    map->ResetGrid();
    QVInteriorRoom room;
    room.mSeed = 4;
    // One coordinate just past each of the six faces, then the extremes, where computing an index
    // before the range check would overflow.
    const QVGridCoord3D outside[] = {{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}, {3, 0, 0}, {0, 3, 0}, {0, 0, 1},
                                     {INT_MIN, INT_MIN, INT_MIN}, {INT_MAX, INT_MAX, INT_MAX}};
    for (const QVGridCoord3D& c : outside)
    {
        // The three writers run before the queries, so a write that landed would show in the
        // answers below.
        map->AddCellBits(c.x, c.y, c.z, QVInteriorCellFlags::QV_WALL_N);
        map->SetCellOwner(c.x, c.y, c.z, room, QVInteriorMap::QV_WHOLE);
        map->SetGridValue(c.x, c.y, c.z, 2, 0);
        EXPECT_EQ(map->GetCellFlags(c.x, c.y, c.z), 0x80000u);
        EXPECT_EQ(map->GetCellOwner(c.x, c.y, c.z, QVInteriorMap::QV_TRI_N), 0);
        EXPECT_EQ(map->GetOwnedHalf(c.x, c.y, c.z, 4), -1);
        EXPECT_FALSE(map->IsRoomCell(c.x, c.y, c.z));
        EXPECT_FALSE(map->IsOpenToward(c.x, c.y, c.z, QVCompassDir::North));
        EXPECT_EQ(map->GetCellDoorID(c.x, c.y, c.z, QVCompassDir::South), 0);
    }
    // Checking the whole grid catches a write that reached another cell: stored row by row, (3, 0,
    // 0) would share its index with (0, 1, 0).
    for (uint32_t flags : map->GetCellGrid().GetElements())
        EXPECT_EQ(flags, 0x40000u);
    for (const QVCellOwners& owners : map->GetOwnerGrid().GetElements())
        EXPECT_EQ(owners.mNorth | owners.mSouth | owners.mWest | owners.mEast, 0);
}

TEST_F(QVInteriorMapGridTest, GridSizesThatDoNotFitAreRefused)
{
    QVSmartReference<QVInteriorMap> map = MakeMap(3, 3, 1);
    struct Sizes
    {
        int32_t mWidth, mDepth, mHeight;
    };
    // 65536 * 65536 wraps to 0 in 32 bits, and INT_MAX cells need INT_MAX + 1 corners. 300 * 300 *
    // 300 is only 27 million and fits an int, so the limit lies well below overflow.
    for (const Sizes& s : {Sizes{65536, 65536, 1}, Sizes{2000, 2000, 1000}, Sizes{-1, 4, 4}, Sizes{INT_MAX, 1, 1}, Sizes{1, INT_MAX, 1}, Sizes{300, 300, 300}})
    {
        mReports.Clear();
        map->InitGrid(0x80000, s.mWidth, s.mDepth, s.mHeight);
        EXPECT_TRUE(mReports.Contains("Refusing an interior grid")) << s.mWidth << " x " << s.mDepth;
        // A refused size leaves an empty grid, not the previous one: no cells, a single corner,
        // and (0, 0, 0) reading as blocked like any outside coordinate.
        EXPECT_EQ(map->GetGridWidth(), 0);
        EXPECT_EQ(map->GetCornerGrid().GetWidth(), 1);
        EXPECT_EQ(map->GetCellFlags(0, 0, 0), 0x80000u);
        // Processing has to get through a map without cells.
        map->Process();
    }
    mReports.Clear();
    map->InitGrid(0x80000, 200, 150, 100);
    EXPECT_EQ(mReports.GetCount(), 0u) << "the largest bounds fit";
    EXPECT_EQ(map->GetGridHeight(), 100);
}

TEST_F(QVInteriorMapGridTest, SetGridValueTurnsKindsAndRotationsIntoFlags)
{
    QVSmartReference<QVInteriorMap> map = MakeMap(2, 1, 1);
    // MakeMap leaves the cells blocked, and blocked cells ignore SetGridValue, so without this
    // reset each case would read 0x80000.
    map->ResetGrid();
    struct Case
    {
        int32_t mKind, mRotation;
        uint32_t mFlags;
    };
    // Wall bits are N 0x1, S 0x2, W 0x4 and E 0x8, so kind 6 gives a west wall at rotation 0 and a
    // north wall at rotation 3. Rotations outside 0 to 3 on the wall kinds and the unknown kind 13
    // give 0. The blocking kind 1 must stay last because later writes cannot undo it.
    const Case cases[] = {{0, 3, 0x40000}, {2, 0, 0},       {5, 2, 0},     {3, 0, 0x10000}, {4, 1, 0x20000},
                          {6, 0, 0x4},     {6, 3, 0x1},     {7, 1, 0xA},   {8, 1, 0x3},     {9, 2, 0xE},
                          {10, 3, 0xF},    {11, 1, 0x60},   {12, 3, 0x20}, {6, 4, 0},       {13, 0, 0},
                          {7, -1, 0},      {1, 0, 0x80000}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(map->SetGridValue(0, 0, 0, c.mKind, c.mRotation), c.mFlags) << c.mKind << "/" << c.mRotation;
        EXPECT_EQ(map->GetCellFlags(0, 0, 0), c.mFlags);
    }
    // The last case blocked the cell: it stays blocked.
    map->SetGridValue(0, 0, 0, 2, 0);
    EXPECT_EQ(map->GetCellFlags(0, 0, 0), 0x80000u);
}

TEST_F(QVInteriorMapGridTest, BitsOnEmptyCellsReplaceTheEmptyValueAndOppositeHalvesCompleteTheFloor)
{
    QVSmartReference<QVInteriorMap> map = MakeMap(2, 1, 1);
    map->ResetGrid();
    // The empty value is dropped, not combined: the result is 0x8, not 0x40008.
    map->AddCellBits(0, 0, 0, QVInteriorCellFlags::QV_WALL_E);
    EXPECT_EQ(map->GetCellFlags(0, 0, 0), 0x8u);
    // The two halves are the single bits 0x100 and 0x800; being opposite, they are completed to
    // all four floor bits, 0xF00.
    map->AddCellBits(1, 0, 0, QVInteriorCellFlags::QV_FLOOR_NE);
    map->AddCellBits(1, 0, 0, QVInteriorCellFlags::QV_FLOOR_SW);
    EXPECT_EQ(map->GetCellFlags(1, 0, 0), 0xF00u);
    // The ceiling bits pair the same way: 0x2000 with 0x4000 is a whole, while 0x1000 with 0x2000
    // are not opposite and stay as they are.
    EXPECT_EQ(QVInteriorCellFlags::CompletePairs(0x6000), 0xF000u);
    EXPECT_EQ(QVInteriorCellFlags::CompletePairs(0x3000), 0x3000u);
}

TEST_F(QVInteriorMapGridTest, OpennessFollowsWallsAndOneSidedDiagonals)
{
    QVSmartReference<QVInteriorMap> map = MakeMap(1, 1, 1);
    map->ResetGrid();
    struct Case
    {
        uint32_t mFlags;
        bool mN, mE, mS, mW;
    };
    // A lone diagonal face closes the two sides behind it: 0x10 closes south and west, 0x80 north
    // and east. With both faces set, 0x90, each side opens into its own half. An empty cell is
    // closed all round, unlike a cell with flags 0.
    const Case cases[] = {
        {0x0, true, true, true, true},    {0x5, false, true, true, false}, {0x10, true, true, false, false},
        {0x80, false, false, true, true}, {0x90, true, true, true, true},  {0x20, false, true, true, false},
        {0x40, true, false, false, true}, {0x40000, false, false, false, false},
    };
    for (const Case& c : cases)
    {
        // Kind 2 sets the flags to 0, which clears the bits of the previous case before new ones
        // are added.
        map->SetGridValue(0, 0, 0, c.mFlags == 0x40000 ? 0 : 2, 0);
        if (c.mFlags != 0x40000)
            map->AddCellBits(0, 0, 0, c.mFlags);
        ASSERT_EQ(map->GetCellFlags(0, 0, 0), c.mFlags);
        EXPECT_EQ(map->IsOpenToward(0, 0, 0, QVCompassDir::North), c.mN) << std::hex << c.mFlags;
        EXPECT_EQ(map->IsOpenToward(0, 0, 0, QVCompassDir::East), c.mE) << std::hex << c.mFlags;
        EXPECT_EQ(map->IsOpenToward(0, 0, 0, QVCompassDir::South), c.mS) << std::hex << c.mFlags;
        EXPECT_EQ(map->IsOpenToward(0, 0, 0, QVCompassDir::West), c.mW) << std::hex << c.mFlags;
    }
}

TEST_F(QVInteriorMapGridTest, ACopyCarriesTheContentAndStartsWithoutUsedSeeds)
{
    QVSmartReference<QVInteriorMap> map = MakeMap(4, 3, 1);
    AddRoom(*map, 5, {{1, 1, 0}});
    QVGridCoord3D cell(1, 1, 0);
    map->AddDoor("Door", 12, cell, QVCompassDir::South, false);
    // A name without bounds is still stored, and the grid keeps its size and origin.
    map->SetBoundsPath(QVEnum("NoSuchHull"));
    // The source must hold a used seed here, or the empty list of the copy would prove nothing.
    ASSERT_EQ(map->GetUsedSeeds().GetCount(), 1);
    QVSmartReference<QVInteriorMap> copy(new QVInteriorMap(*map));
    EXPECT_EQ(copy->GetUsedSeeds().GetCount(), 0);
    EXPECT_EQ(copy->GetRooms().GetCount(), 1);
    EXPECT_EQ(copy->GetDoors().GetCount(), 1);
    EXPECT_EQ(copy->GetOriginCoord(), map->GetOriginCoord());
    EXPECT_EQ(copy->GetBoundsPath(), QVEnum("NoSuchHull"));
    EXPECT_EQ(copy->GetGridWidth(), 4);
    EXPECT_EQ(copy->GetSaveTag(), QVEnum("INTERIOR"));
}

TEST_F(QVInteriorMapGridTest, CellFlagsForOneRoomOfASharedCellOpenTheOtherHalf)
{
    QVSmartReference<QVInteriorMap> map = MakeMap(3, 3, 1);
    // Portions 4 and 6 are the opposite NE and SW halves, so both rooms can own the same cell.
    AddRoom(*map, 5, {{1, 1, 0}}).mCoordPortion[{1, 1, 0}] = 4;
    AddRoom(*map, 6, {{1, 1, 0}}).mCoordPortion[{1, 1, 0}] = 6;
    map->Process();
    // Four walls, 0xF, plus both faces of the diagonal, 0x10 and 0x80.
    ASSERT_EQ(map->GetCellFlags(1, 1, 0), 0x9Fu);
    // Room 5 owns the NE half: its S, W and SW face go, the SW half's floor and ceiling open
    // (which with nothing else stays a half opening).
    EXPECT_EQ(map->GetCellFlagsForRoom(5, 1, 1, 0), 0x8819u);
    // The mirror case: 0x9F loses N, E and the NE face, leaving 0x86, and gains the NE half's
    // floor 0x100 and ceiling 0x1000.
    EXPECT_EQ(map->GetCellFlagsForRoom(6, 1, 1, 0), 0x1186u);
    // A room that owns no part of the cell gets the flags unchanged.
    EXPECT_EQ(map->GetCellFlagsForRoom(99, 1, 1, 0), 0x9Fu);
}
} // namespace
