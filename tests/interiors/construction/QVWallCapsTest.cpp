// The caps at wall vertices: the smallest turn to the next wall leaving a vertex, the cap kind
// and yaw it gives, the reference cell's tileset and trims, and the walk over a room's outline
// and interior walls with its storey limit.

#include "interiors/construction/QVWallCaps.h"

#include "interiors/construction/QVInteriorConstructorTestFixture.h"
#include "interiors/map/QVInteriorCellFlags.h"
#include "interiors/map/QVWallSegment.h"
#include "runtime/math/QVCompassDir.h"
#include "runtime/math/QVMathConstants.h"

#include <cfloat>

namespace
{
using Flags = QVInteriorCellFlags;
using NameList = std::vector<std::string>;

class QVWallCapsTest : public QVInteriorConstructorTestFixture
{
protected:
    void SetUp() override
    {
        QVInteriorConstructorTestFixture::SetUp();
        const std::pair<int32_t, const char*> caps[] = {
            {QV_PIECE_CAP_225, "Cap225"}, {QV_PIECE_CAP_270, "Cap270"}, {QV_PIECE_CAP_315, "Cap315"},
            {QV_PIECE_CAP_360, "Cap360"}, {QV_PIECE_CAP_225_MIRRORED, "Cap225Mirrored"},
            {QV_PIECE_CAP_270_MIRRORED, "Cap270Mirrored"}, {QV_PIECE_CAP_315_MIRRORED, "Cap315Mirrored"}};
        for (const auto& [kind, name] : caps)
        {
            for (const bool top : {true, false})
            {
                for (const bool bottom : {true, false})
                {
                    std::string full = name;
                    full += top ? "" : " no top";
                    full += bottom ? "" : " no bottom";
                    StorePiece(Key("Kit", kind, 1, nullptr, top, bottom), full.c_str());
                }
            }
        }
        StorePiece(Key("Other", QV_PIECE_CAP_360), "Other Cap360");
        MakeMap(4, 4, 2);
        mpRoom = &AddRoom(1, "Kit", {});
    }

    QVWallCaps Caps() { return QVWallCaps(*mpMap, mPieces); }

    QVTilesetPieces mPieces{*mpContent};
    QVInteriorRoom* mpRoom = nullptr;
};
} // namespace

// The smallest turn from the direction looked along to a wall leaving vertex (2, 2), and the cap
// it calls for: a free end (only the segment's own wall) turns by a full circle, an outward right
// angle by 270 degrees, an inward one and a straight run place nothing.
TEST_F(QVWallCapsTest, TheSmallestTurnChoosesTheCap)
{
    struct Case
    {
        const char* mName;
        int32_t mDirection;
        std::vector<std::pair<QVGridCoord3D, uint32_t>> mWalls;
        int32_t mTurn;
    };
    const QVGridCoord3D westCell{1, 2, 0}, southWestCell{1, 1, 0}, ownCell{2, 2, 0}, southCell{2, 1, 0};
    const Case cases[] = {
        {"free end", QVCompassDir::West, {{westCell, Flags::QV_WALL_S}}, 8},
        {"outward right angle", QVCompassDir::West, {{westCell, Flags::QV_WALL_S}, {ownCell, Flags::QV_WALL_W}}, 6},
        {"inward right angle", QVCompassDir::West, {{westCell, Flags::QV_WALL_S}, {southWestCell, Flags::QV_WALL_E}}, 0},
        {"straight", QVCompassDir::West, {{westCell, Flags::QV_WALL_S}, {southCell, Flags::QV_WALL_N}}, 0},
        {"diagonal at 225", QVCompassDir::West, {{westCell, Flags::QV_WALL_S}, {ownCell, Flags::QV_DIAG_SWNE_SE}}, 4},
        {"diagonal end at 225", QVCompassDir::NorthEast,
         {{ownCell, Flags::QV_DIAG_SWNE_SE}, {southWestCell, Flags::QV_WALL_E}}, 4},
        {"315", QVCompassDir::West, {{westCell, Flags::QV_WALL_S}, {westCell, Flags::QV_DIAG_NWSE_NE}}, 7},
        {"nearest of three", QVCompassDir::West,
         {{westCell, Flags::QV_WALL_S}, {ownCell, Flags::QV_WALL_W}, {southWestCell, Flags::QV_WALL_E}}, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mName);
        MakeMap(4, 4, 2);
        for (const auto& [cell, bits] : c.mWalls)
            mpMap->AddCellBits(cell.x, cell.y, cell.z, bits);
        EXPECT_EQ(QVWallCaps::TurnForAngle(Caps().SmallestTurn(2, 2, 0, c.mDirection)), c.mTurn);
    }
    // No wall at all: nothing found, no cap.
    MakeMap(4, 4, 2);
    EXPECT_EQ(Caps().SmallestTurn(2, 2, 0, QVCompassDir::West), FLT_MAX);
    EXPECT_EQ(QVWallCaps::TurnForAngle(FLT_MAX), 0);
    // A vertex at the edge of the grid reads only the cells that exist.
    mpMap->AddCellBits(0, 0, 0, Flags::QV_WALL_W);
    EXPECT_EQ(QVWallCaps::TurnForAngle(Caps().SmallestTurn(0, 0, 0, QVCompassDir::North)), 8);
}

// The cap kind and yaw by turn and direction (mirrored forms and their extra turn for diagonals),
// placed at the vertex itself.
TEST_F(QVWallCapsTest, CapKindAndYaw)
{
    struct Case
    {
        int32_t mTurn;
        int32_t mDirection;
        const char* mName;
        float mExtra;
    };
    const Case cases[] = {
        {4, QVCompassDir::West, "Cap225", 0.0f},
        {4, QVCompassDir::NorthEast, "Cap225Mirrored", QV_PI / 4.0f},
        {6, QVCompassDir::North, "Cap270", 0.0f},
        {6, QVCompassDir::SouthWest, "Cap270Mirrored", QV_PI / 2.0f},
        {7, QVCompassDir::East, "Cap315", 0.0f},
        {7, QVCompassDir::SouthEast, "Cap315Mirrored", 3.0f * QV_PI / 4.0f},
        {8, QVCompassDir::South, "Cap360", 0.0f},
        {8, QVCompassDir::NorthWest, "Cap360", 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mName);
        QVSmartReference<QVObject> cap = Caps().ConstructCap(*mpRoom, 2, 3, 1, c.mTurn, c.mDirection);
        ASSERT_TRUE(cap);
        EXPECT_EQ(cap->GetName().GetStd(), c.mName);
        ExpectPlaced(cap.Get(), 4.0, 6.0, 3.0, QVCompassDir::GetAngle(c.mDirection) + QV_PI + c.mExtra);
    }
    EXPECT_FALSE(Caps().ConstructCap(*mpRoom, 2, 3, 1, 5, QVCompassDir::North));
}

// The reference cell (on the left of the wall seen along the direction) gives the tileset and the
// trims: no bottom trim where it has no floor, no top trim where the cell above it has none.
TEST_F(QVWallCapsTest, TheReferenceCellGivesTilesetAndTrims)
{
    struct Case
    {
        int32_t mDirection;
        QVGridCoord3D mReference;
    };
    const Case cases[] = {{QVCompassDir::North, {1, 2, 0}},     {QVCompassDir::NorthWest, {1, 2, 0}},
                          {QVCompassDir::South, {2, 1, 0}},     {QVCompassDir::SouthEast, {2, 1, 0}},
                          {QVCompassDir::West, {1, 1, 0}},      {QVCompassDir::SouthWest, {1, 1, 0}},
                          {QVCompassDir::East, {2, 2, 0}},      {QVCompassDir::NorthEast, {2, 2, 0}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mDirection);
        MakeMap(4, 4, 2);
        mpRoom = &AddRoom(1, "Kit", {});
        mpRoom->mTileset[c.mReference] = QVEnum("Other");
        EXPECT_EQ(Caps().ConstructCap(*mpRoom, 2, 2, 0, 8, c.mDirection)->GetName().GetStd(), "Other Cap360");
        mpRoom->mTileset.clear();
        mpMap->AddCellBits(c.mReference.x, c.mReference.y, 0, Flags::QV_NO_FLOOR);
        EXPECT_EQ(Caps().ConstructCap(*mpRoom, 2, 2, 0, 8, c.mDirection)->GetName().GetStd(), "Cap360 no bottom");
        mpMap->AddCellBits(c.mReference.x, c.mReference.y, 1, Flags::QV_NO_FLOOR);
        EXPECT_EQ(Caps().ConstructCap(*mpRoom, 2, 2, 0, 8, c.mDirection)->GetName().GetStd(),
                  "Cap360 no top no bottom");
    }
}

// An interior wall gets caps at both of its free ends; the outline only at the second point of
// each segment; vertices above the storey limit get none.
TEST_F(QVWallCapsTest, InteriorWallsGetCapsAtBothEnds)
{
    // A wall along the north edge of cell (1, 1), seen from both cells.
    mpMap->AddCellBits(1, 1, 1, Flags::QV_WALL_N);
    mpMap->AddCellBits(1, 2, 1, Flags::QV_WALL_S);
    mpRoom->mRoomInteriorWalls.Add(QVWallSegment{{1, 2, 1}, {2, 2, 1}});
    QVSmartReference<QVObject> caps = Caps().ConstructWallCaps(*mpRoom, QVWallCaps::QV_NO_STOREY_LIMIT);
    ASSERT_EQ(Names(*caps), (NameList{"Cap360", "Cap360"}));
    ExpectPlaced(caps->GetChild(0), 4.0, 4.0, 3.0, QVCompassDir::GetAngle(QVCompassDir::West) + QV_PI);
    ExpectPlaced(caps->GetChild(1), 2.0, 4.0, 3.0, QVCompassDir::GetAngle(QVCompassDir::East) + QV_PI);
    EXPECT_EQ(Caps().ConstructWallCaps(*mpRoom, 0)->GetChildCount(), 0);
    EXPECT_EQ(Caps().ConstructWallCaps(*mpRoom, 1)->GetChildCount(), 2);

    // The same wall as an outline segment: only its second point.
    std::swap(mpRoom->mOutlineWalls, mpRoom->mRoomInteriorWalls);
    caps = Caps().ConstructWallCaps(*mpRoom, QVWallCaps::QV_NO_STOREY_LIMIT);
    ASSERT_EQ(caps->GetChildCount(), 1);
    ExpectPlaced(caps->GetChild(0), 4.0, 4.0, 3.0, QVCompassDir::GetAngle(QVCompassDir::West) + QV_PI);
}
