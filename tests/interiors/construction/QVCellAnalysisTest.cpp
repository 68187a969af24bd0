// The cell analysis over small hand-made maps: cell flags written straight into the grid, one
// room of stacked cells, and the wall and corner keys the construction would use.

#include "interiors/construction/QVCellAnalysis.h"

#include "interiors/map/QVInteriorCellFlags.h"
#include "interiors/map/QVInteriorMapFixture.h"
#include "interiors/tilesets/QVTilesetPieceKind.h"
#include "render/geometry/QVGeometry.h"
#include "runtime/math/QVCompassDir.h"

namespace
{
using Flags = QVInteriorCellFlags;
constexpr uint32_t kNoFloor = Flags::QV_NO_FLOOR;
constexpr uint32_t kNoCeiling = Flags::QV_NO_CEILING;

class QVCellAnalysisTest : public QVInteriorMapFixture
{
protected:
    // A column of inHeight cells at (1, 1) in a 3 x 3 grid, every other cell empty; the room
    // (seed 1) owns the column, its tileset "Kit".
    void MakeColumn(int32_t inHeight, std::initializer_list<uint32_t> inFlags)
    {
        mpMap = MakeMap(3, 3, inHeight);
        mpMap->InitGrid(Flags::QV_EMPTY, 3, 3, inHeight);
        int32_t z = 0;
        for (const uint32_t flags : inFlags)
            mpMap->AddCellBits(1, 1, z++, flags);
        std::initializer_list<QVGridCoord3D> none{};
        mpRoom = &AddRoom(*mpMap, 1, none);
        for (int32_t i = 0; i < inHeight; ++i)
            mpRoom->mCoords.Add(QVGridCoord3D{1, 1, i});
        mpRoom->mDefaultTileset = QVEnum("Kit");
    }

    QVCellInfo Info(int32_t inZ)
    {
        QVCellInfo info;
        info.Clear();
        if (inZ >= 0)
            EXPECT_TRUE(Analysis().GatherCellInfo(1, 1, inZ, *mpRoom, info));
        return info;
    }

    QVTilesetPieceKey Wall(int32_t inZ, int32_t inSide, int32_t inLimit = 10, bool inSingle = false)
    {
        return Analysis().WallPieceKey(*mpRoom, 1, 1, inZ, Info(inZ), Info(inZ - 1), inSide, inLimit, inSingle);
    }

    QVCellAnalysis Analysis() { return QVCellAnalysis(*mpMap, *mpContent); }

    QVSmartReference<QVInteriorMap> mpMap;
    QVInteriorRoom* mpRoom = nullptr;
};
} // namespace

TEST(QVCellAnalysisPortionTest, PortionsAndTheSidesTheyMeet)
{
    struct Case
    {
        uint32_t mBits;
        int32_t mPortion;
    };
    const Case cases[] = {{0x000, 4}, {0xF00, -1}, {0x800, 0}, {0x200, 3}, {0x400, 1}, {0x100, 2}, {0xA00, 0}, {0x500, 1}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(QVCellAnalysis::GetPortion(c.mBits, 0x100), c.mPortion) << c.mBits;
        EXPECT_EQ(QVCellAnalysis::GetPortion(c.mBits << 4, 0x1000), c.mPortion) << c.mBits;
    }
    QVCellInfo info;
    info.Clear();
    const bool meets[6][8] = {
        // N, E, S, W, NE, SE, SW, NW
        {true, true, false, false, true, false, false, false},  // 0
        {false, true, true, false, false, true, false, false},  // 1
        {false, false, true, true, false, false, true, false},  // 2
        {true, false, false, true, false, false, false, true},  // 3
        {true, true, true, true, true, true, true, true},       // 4
        {false, false, false, false, false, false, false, false} // -1
    };
    const int32_t portions[6] = {0, 1, 2, 3, 4, -1};
    for (int32_t p = 0; p < 6; ++p)
    {
        info.mFloorPortion = portions[p];
        info.mCeilingPortion = portions[p];
        for (int32_t side = 0; side < 8; ++side)
        {
            EXPECT_EQ(QVCellAnalysis::FloorMeetsSide(info, side), meets[p][side]) << portions[p] << " " << side;
            EXPECT_EQ(QVCellAnalysis::CeilingMeetsSide(info, side), meets[p][side]) << portions[p] << " " << side;
        }
        EXPECT_FALSE(QVCellAnalysis::FloorMeetsSide(info, 8));
    }
}

// Two storeys with a North wall: an open floor along it gives one tall wall in the lower cell
// and nothing in the upper; a floor there gives two one-storey walls.
TEST_F(QVCellAnalysisTest, AWallRunsUpThroughAnOpenFloor)
{
    MakeColumn(2, {Flags::QV_WALL_N | kNoCeiling, Flags::QV_WALL_N | kNoFloor});
    QVTilesetPieceKey lower = Wall(0, QVCompassDir::North);
    EXPECT_EQ(lower.mKind, QV_PIECE_WALL);
    EXPECT_EQ(lower.mVariant, 2);
    EXPECT_TRUE(lower.mTop);
    EXPECT_TRUE(lower.mBottom);
    EXPECT_EQ(lower.mTileset, QVEnum("Kit"));
    EXPECT_EQ(Wall(1, QVCompassDir::North).mKind, QV_PIECE_NONE);
    // The single-storey flag builds each storey on its own.
    EXPECT_EQ(Wall(0, QVCompassDir::North, 10, true).mVariant, 1);
    EXPECT_EQ(Wall(1, QVCompassDir::North, 10, true).mKind, QV_PIECE_WALL);

    MakeColumn(2, {Flags::QV_WALL_N, Flags::QV_WALL_N});
    EXPECT_EQ(Wall(0, QVCompassDir::North).mVariant, 1);
    QVTilesetPieceKey upper = Wall(1, QVCompassDir::North);
    EXPECT_EQ(upper.mKind, QV_PIECE_WALL);
    EXPECT_EQ(upper.mVariant, 1);
}

// A cell with all four floor bits has no floor: its walls have no bottom trim; a limit of 1
// turns a run of 3 into one storey without its top trim; a diagonal side gives an angled wall.
TEST_F(QVCellAnalysisTest, LimitsTrimsAndAngledWalls)
{
    MakeColumn(3, {Flags::QV_WALL_N | kNoFloor | kNoCeiling | Flags::QV_DIAG_NWSE_NE,
                   Flags::QV_WALL_N | kNoFloor | kNoCeiling, Flags::QV_WALL_N | kNoFloor});
    QVTilesetPieceKey run = Wall(0, QVCompassDir::North);
    EXPECT_EQ(run.mVariant, 3);
    EXPECT_FALSE(run.mBottom);
    EXPECT_TRUE(run.mTop);
    QVTilesetPieceKey limited = Wall(0, QVCompassDir::North, 1);
    EXPECT_EQ(limited.mVariant, 1);
    EXPECT_FALSE(limited.mTop);
    EXPECT_EQ(Wall(0, QVCompassDir::NorthEast).mKind, QV_PIECE_WALL_ANGLED);
    // The ground storey never continues from below.
    EXPECT_NE(Wall(0, QVCompassDir::North).mKind, QV_PIECE_NONE);
}

// A door in the North wall gives a one-storey door frame without a top trim where the wall
// above continues.
TEST_F(QVCellAnalysisTest, ADoorGivesAOneStoreyDoorFrame)
{
    MakeColumn(2, {Flags::QV_WALL_N | kNoCeiling, Flags::QV_WALL_N | kNoFloor});
    // North doors are kept as the South door of the cell to the north.
    QVGridCoord3D cell{1, 1, 0};
    mpMap->AddDoor("Door", 7, cell, QVCompassDir::North, false);
    mpMap->ProcessDoorsToGrid();
    ASSERT_TRUE(Info(0).mSides[QVCompassDir::North].mDoor);
    QVTilesetPieceKey frame = Wall(0, QVCompassDir::North);
    EXPECT_EQ(frame.mKind, QV_PIECE_DOOR_FRAME);
    EXPECT_EQ(frame.mVariant, 1);
    // The wall above the door starts its own piece.
    EXPECT_EQ(Wall(1, QVCompassDir::North).mKind, QV_PIECE_WALL);
}

// Corner marks need a stored Corner piece of the tileset; with one, North and East walls are
// marked and the corner key spans the storeys the two walls share.
TEST_F(QVCellAnalysisTest, CornersAreMarkedOnlyForATilesetWithACornerPiece)
{
    MakeColumn(2, {Flags::QV_WALL_N | Flags::QV_WALL_E | kNoCeiling, Flags::QV_WALL_N | Flags::QV_WALL_E | kNoFloor});
    EXPECT_FALSE(Info(0).mSides[QVCompassDir::North].mCornerMark);

    QVSmartReference<QVGeometry> corner(new QVGeometry());
    QVTilesetPieceKey key;
    key.mTileset = QVEnum("Kit");
    key.mKind = QV_PIECE_CORNER;
    key.mTop = true;
    key.mBottom = true;
    mpContent->SetTilesetGeometry(key, false, corner.Get());
    // An entry without geometry reads as absent; a stored object counts.
    const QVCellInfo info = Info(0);
    EXPECT_TRUE(info.mSides[QVCompassDir::North].mCornerMark);
    EXPECT_TRUE(info.mSides[QVCompassDir::East].mCornerMark);
    EXPECT_FALSE(info.mSides[QVCompassDir::South].mCornerMark);
    QVTilesetPieceKey lower =
        Analysis().CornerPieceKey(*mpRoom, 1, 1, 0, info, Info(-1), QVCompassDir::North, QVCompassDir::East, 10);
    EXPECT_EQ(lower.mKind, QV_PIECE_CORNER);
    EXPECT_EQ(lower.mVariant, 2);
    QVTilesetPieceKey upper =
        Analysis().CornerPieceKey(*mpRoom, 1, 1, 1, Info(1), Info(0), QVCompassDir::North, QVCompassDir::East, 10);
    EXPECT_EQ(upper.mKind, QV_PIECE_NONE);
}

// Outside the grid and empty cells gather nothing.
TEST_F(QVCellAnalysisTest, CellsOutsideOrEmptyGatherNothing)
{
    MakeColumn(1, {Flags::QV_WALL_N});
    QVCellInfo info;
    EXPECT_FALSE(Analysis().GatherCellInfo(0, 0, 0, *mpRoom, info));
    EXPECT_FALSE(Analysis().GatherCellInfo(1, 1, 1, *mpRoom, info));
    EXPECT_FALSE(Analysis().GatherCellInfo(-1, 1, 0, *mpRoom, info));
    EXPECT_TRUE(Analysis().GatherCellInfo(1, 1, 0, *mpRoom, info));
}
