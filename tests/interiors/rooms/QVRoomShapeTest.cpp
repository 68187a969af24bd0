#include "interiors/rooms/QVRoomShape.h"

#include "common/QVTestSupport.h"
#include "interiors/QVInteriorsTestTables.h"
#include "interiors/agents/QVGenAgent.h"
#include "interiors/rooms/QVRoomShapeGrowth.h"
#include "runtime/math/QVRandom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <set>
#include <vector>

namespace
{
using CellSet = std::set<QVGridCoord3D>;

CellSet Cells(const QVRoomShape& inShape)
{
    return CellSet(inShape.GetCells().begin(), inShape.GetCells().end());
}

// The cells of a storey given as rows: each row y holds x from low to high.
struct Row
{
    int32_t y, low, high;
};

CellSet Rows(std::initializer_list<Row> inRows, int32_t inZ = 0)
{
    CellSet cells;
    for (const Row& row : inRows)
        for (int32_t x = row.low; x <= row.high; ++x)
            cells.insert(QVGridCoord3D(x, row.y, inZ));
    return cells;
}

struct GrownRoom
{
    QVSmartReference<QVRoomShape> shape{new QVRoomShape()};
    QVGenAgent agent;
};

void Grow(GrownRoom& ioRoom, const QVSLAtom& inTable, int32_t inSeed, float inRadius, float inAngle = 0.0f)
{
    ioRoom.agent.SetSeed(static_cast<uint32_t>(inSeed));
    ioRoom.agent.SetRadius(inRadius);
    ioRoom.shape->Init(inTable.GetTable(), inSeed, inRadius, inAngle);
    QVRoomShapeGrowth::Grow(*ioRoom.shape, ioRoom.agent);
}
} // namespace

// Shapes without a random edge or growth, worked out by hand from the border rule: a whole
// radius shifts cells of x >= 0 (and y >= 0) by one so the room is centred on the corner at the
// origin; a box keeps |px| <= size x and |py| <= size y; an oval keeps |p| <= its radius. None
// of it may depend on the seed.
TEST(QVRoomShapeTest, SeededShapesMatchTheirHandDerivedCells)
{
    struct
    {
        const char* name;
        QVSLAtom table;
        float radius;
        CellSet expected;
    } const cases[] = {
        {"box r1: the four cells round the corner", Table({}), 1.0f, Rows({{0, -1, 0}, {-1, -1, 0}})},
        {"box r2: 4 x 4", Table({{"Shape", Str("Box")}}), 2.0f, Rows({{1, -2, 1}, {0, -2, 1}, {-1, -2, 1}, {-2, -2, 1}})},
        {"box r1 stretched to 2 x 1", Table({{"SizeRangeX", List({2.0, 2.0})}}), 1.0f, Rows({{0, -2, 1}, {-1, -2, 1}})},
        {"oval r3.5: |(x, y)| <= 3.5 without shift", Table({{"Shape", Str("Oval")}}), 3.5f,
         Rows({{3, -1, 1},
               {2, -2, 2},
               {1, -3, 3},
               {0, -3, 3},
               {-1, -3, 3},
               {-2, -2, 2},
               {-3, -1, 1}})},
        {"oval r3 with a whole radius: shifted p in {1, 2} per side", Table({{"Shape", Str("Oval")}}), 3.0f,
         Rows({{1, -2, 1}, {0, -2, 1}, {-1, -2, 1}, {-2, -2, 1}})},
        {"box r1, two storeys", Table({{"Height", Num(2)}}), 1.0f,
         [] {
             CellSet cells = Rows({{0, -1, 0}, {-1, -1, 0}});
             const CellSet upper = Rows({{0, -1, 0}, {-1, -1, 0}}, 1);
             cells.insert(upper.begin(), upper.end());
             return cells;
         }()},
        // X symmetry folds x to |x|: (-1, y) reads (1, y), which is outside, so only the x = 0
        // column stays; (0, 0) is then a spur of (0, -1) and goes, and the lone (0, -1) stays.
        {"box r1, X symmetry", Table({{"Symmetry", Str("X")}}), 1.0f, Rows({{-1, 0, 0}})},
    };
    for (const int32_t seed : {1, 977, 123456789})
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE(testing::Message() << c.name << ", seed " << seed);
            GrownRoom room;
            Grow(room, c.table, seed, c.radius);
            EXPECT_EQ(Cells(*room.shape), c.expected);
            EXPECT_FALSE(room.shape->IsRefused());
        }
    }
}

TEST(QVRoomShapeTest, ASpurIsPrunedFromItsTipAndTheBoundsGoToTheAgent)
{
    GrownRoom room;
    const QVSLAtom table = Table({{"GrowthFade", List({0.0, 10.0})}});
    room.shape->Init(table.GetTable(), 5, 1.0f, 0.0f);
    QVRoomCellInfo info;
    for (const QVGridCoord3D& c : {QVGridCoord3D(0, 0, 0), QVGridCoord3D(-1, 0, 0), QVGridCoord3D(0, -1, 0),
                                   QVGridCoord3D(-1, -1, 0)})
        EXPECT_TRUE(room.shape->EvaluateCell(c, (info = QVRoomCellInfo())));
    // A corridor two cells long, east of (0, 0).
    EXPECT_TRUE(room.shape->GrowCell(QVGridCoord3D(1, 0, 0), -FLT_MAX, (info = QVRoomCellInfo())));
    EXPECT_TRUE(room.shape->GrowCell(QVGridCoord3D(2, 0, 0), -FLT_MAX, (info = QVRoomCellInfo())));
    room.agent.SetRadius(1.0f);
    room.shape->Finalize(room.agent);
    EXPECT_EQ(Cells(*room.shape), Rows({{0, -1, 0}, {-1, -1, 0}}));
    EXPECT_EQ(room.agent.GetBounds().GetMin(), QVVector(-1.0f, -1.0f, 0.0f));
    EXPECT_EQ(room.agent.GetBounds().GetMax(), QVVector(0.0f, 0.0f, 0.0f));
}

TEST(QVRoomShapeTest, AKnownCellIsNotEvaluatedAgainAndOnlyAGrowthStartRegrowsIt)
{
    QVRoomShape shape;
    const QVSLAtom table = Table({{"GrowthBeginRange", List({2.0, 2.0})}, {"GrowthRange", List({0.0, 0.0})}});
    shape.Init(table.GetTable(), 11, 1.0f, 0.0f);
    QVRoomCellInfo info;
    ASSERT_TRUE(shape.EvaluateCell(QVGridCoord3D(0, 0, 0), info));
    QVRoomCellInfo again;
    again.mState = -5.0f;
    EXPECT_FALSE(shape.EvaluateCell(QVGridCoord3D(0, 0, 0), again));
    EXPECT_EQ(again.mRandom, info.mRandom);
    EXPECT_EQ(again.mState, 1.0f);

    QVRoomCellInfo grown;
    EXPECT_FALSE(shape.GrowCell(QVGridCoord3D(0, 0, 0), 3.0f, grown));
    EXPECT_EQ(shape.GetCellInfos().at(QVGridCoord3D(0, 0, 0)).mGrowthNorth, 0.0f);
    EXPECT_TRUE(shape.GrowCell(QVGridCoord3D(0, 0, 0), -FLT_MAX, grown));
    // Distance 0 inside the fade: the full growth begin, no side extra (growth 0).
    EXPECT_EQ(shape.GetCellInfos().at(QVGridCoord3D(0, 0, 0)).mGrowthNorth, 2.0f);
    // A parent's strength loses the decay (0.45 by default) per step.
    QVRoomCellInfo child;
    EXPECT_TRUE(shape.GrowCell(QVGridCoord3D(-1, 0, 0), 2.0f, child));
    EXPECT_FLOAT_EQ(child.mGrowthWest, 2.0f - 0.45f);
}

TEST(QVRoomShapeTest, UniformGrowthFillsTheStoreysAbove)
{
    QVRoomShape shape;
    const QVSLAtom table =
        Table({{"GrowthUniform", QVSLAtom::MakeBool(true)}, {"Height", Num(3)}, {"GrowthFade", List({0.0, 10.0})}});
    shape.Init(table.GetTable(), 3, 1.0f, 0.0f);
    QVRoomCellInfo info;
    ASSERT_TRUE(shape.GrowCell(QVGridCoord3D(2, 0, 0), -FLT_MAX, info));
    for (int32_t z = 0; z < 3; ++z)
        EXPECT_EQ(shape.GetCellInfos().count(QVGridCoord3D(2, 0, z)), 1u) << z;
    EXPECT_EQ(shape.GetCellInfos().size(), 3u);
}

// "Sin" has no border: only the random edge (faded over the distance) decides.
TEST(QVRoomShapeTest, SinShapesAreDecidedByTheRandomEdgeOnly)
{
    QVRoomShape shape;
    const QVSLAtom table = Table({{"Shape", Str("Sin")}, {"RandomRange", List({0.0, 0.0})}});
    shape.Init(table.GetTable(), 8, 2.0f, 0.0f);
    QVRoomCellInfo info;
    EXPECT_FALSE(shape.EvaluateCell(QVGridCoord3D(0, 0, 0), info)); // d > 0 and no random edge
    EXPECT_GT(info.mDistance, 0.0f);

    QVRoomShape edged;
    const QVSLAtom always = Table({{"Shape", Str("Sin")}, {"RandomRange", List({2.0, 2.0})}, {"RandomFade", List({0.0, 100.0})}});
    edged.Init(always.GetTable(), 8, 2.0f, 0.0f);
    // f = 2 (1 - d / 100) > 1 >= u near the centre.
    EXPECT_TRUE(edged.EvaluateCell(QVGridCoord3D(0, 0, 0), (info = QVRoomCellInfo())));
    EXPECT_TRUE(edged.EvaluateCell(QVGridCoord3D(3, -2, 0), (info = QVRoomCellInfo())));
}

// A random edge makes the cells depend on the seed, but never on the order of the questions.
TEST(QVRoomShapeTest, RandomEdgesRepeatForTheSameSeed)
{
    const QVSLAtom table = Table({{"Shape", Str("Oval")},
                                  {"RandomRange", List({0.6, 0.9})},
                                  {"GrowthChanceRange", List({0.3, 0.5})},
                                  {"SizeRangeY", List({0.8, 1.4})}});
    std::vector<CellSet> bySeed;
    for (const int32_t seed : {1, 2, 3, 40, 500})
    {
        GrownRoom first, second;
        Grow(first, table, seed, 4.5f, 0.4f);
        Grow(second, table, seed, 4.5f, 0.4f);
        EXPECT_EQ(Cells(*first.shape), Cells(*second.shape));
        EXPECT_EQ(first.shape->GetOutline().GetCount(), second.shape->GetOutline().GetCount());
        bySeed.push_back(Cells(*first.shape));

        // Cells evaluated in reverse order give the same records.
        QVRoomShape reverse;
        reverse.Init(table.GetTable(), seed, 4.5f, 0.4f);
        QVRoomShape forward;
        forward.Init(table.GetTable(), seed, 4.5f, 0.4f);
        for (int32_t i = 0; i < 100; ++i)
        {
            QVRoomCellInfo a, b;
            const QVGridCoord3D up(i % 10 - 5, i / 10 - 5, 0);
            const QVGridCoord3D down(4 - i % 10, 4 - i / 10, 0);
            forward.EvaluateCell(up, a);
            reverse.EvaluateCell(down, b);
        }
        for (const auto& [coord, info] : forward.GetCellInfos())
        {
            ASSERT_EQ(reverse.GetCellInfos().count(coord), 1u);
            EXPECT_EQ(reverse.GetCellInfos().at(coord).mRandom, info.mRandom);
        }
        EXPECT_EQ(forward.GetCellInfos().size(), reverse.GetCellInfos().size());
    }
    EXPECT_NE(bySeed[0], bySeed[1]);
}

// The room's values are drawn from (seed, 219083) in a fixed order, each only when its table is
// there; the corner chance is always drawn.
TEST(QVRoomShapeTest, InitDrawsTheRangesInTheirOrder)
{
    const int32_t seed = 31337;
    const QVSLAtom table = Table({{"SizeRangeX", List({0.5, 1.5})},
                                  {"RandomRange", List({0.1, 0.3})},
                                  {"GrowthDecayRange", List({0.2, 0.4})},
                                  {"GrowthEastRange", List({2.0, 4.0})},
                                  {"AngledCornerChance", Num(0.5)},
                                  {"Symmetry", Str("Radial")}});
    QVRoomShape shape;
    shape.Init(table.GetTable(), seed, 3.0f, 0.0f);
    QVRandom g(seed, 219083);
    EXPECT_EQ(shape.GetSize().x, 3.0f * g.NextFloat(0.5f, 1.5f));
    EXPECT_EQ(shape.GetSize().y, 3.0f);
    EXPECT_EQ(shape.GetRandom(), g.NextFloat(0.1f, 0.3f));
    EXPECT_EQ(shape.GetGrowthChance(), 0.0f);
    EXPECT_EQ(shape.GetGrowthBegin(), 1.0f);
    EXPECT_EQ(shape.GetGrowthDecay(), g.NextFloat(0.2f, 0.4f));
    EXPECT_EQ(shape.GetGrowthNorth(), 0.5f);
    EXPECT_EQ(shape.GetGrowthEast(), g.NextFloat(2.0f, 4.0f));
    EXPECT_EQ(shape.GetGrowthWest(), 0.5f);
    EXPECT_EQ(shape.HasAngledCorners(), g.NextBool(0.5f));
    EXPECT_EQ(shape.GetSymmetry(), QV_ROOM_SYMMETRY_RADIAL);
    EXPECT_EQ(shape.GetRadialAngle(), 1.5707964f);
    EXPECT_EQ(shape.GetHeight(), 1);
}

// Fault mended: the border test divides by the radius and by both sizes; such a shape is now
// refused with a report instead of filling its records with NaN.
TEST(QVRoomShapeTest, AZeroRadiusOrSizeIsRefusedWithAReport)
{
    struct
    {
        const char* name;
        QVSLAtom table;
        float radius;
    } const cases[] = {
        {"radius 0", Table({}), 0.0f},
        {"size x 0", Table({{"SizeRangeX", List({0.0, 0.0})}}), 2.0f},
        {"size y 0", Table({{"SizeRangeY", List({0.0, 0.0})}}), 2.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        QVReportRecorder reports;
        GrownRoom room;
        Grow(room, c.table, 9, c.radius);
        EXPECT_TRUE(room.shape->IsRefused());
        EXPECT_TRUE(reports.Contains("Room shape refused"));
        EXPECT_TRUE(room.shape->GetCells().IsEmpty());
        EXPECT_TRUE(room.shape->GetCellInfos().empty());
    }
}

TEST(QVRoomShapeTest, OutlineNearestCellAndOverlapCounts)
{
    GrownRoom room;
    Grow(room, Table({}), 1, 2.0f); // cells x, y in -2..1
    // The twelve edge cells of the 4 x 4 block, the inner four not.
    EXPECT_EQ(room.shape->GetOutline().GetCount(), 12);
    for (const QVGridCoord3D& cell : room.shape->GetOutline())
        EXPECT_FALSE(cell.x >= -1 && cell.x <= 0 && cell.y >= -1 && cell.y <= 0);

    room.agent.SetPosition(QVVector(4.7f, 2.2f, 0.0f)); // origin cell (4, 2)
    EXPECT_EQ(room.shape->GetNearestOutlineCell(room.agent, QVGridCoord3D(20, 3, 0)), QVGridCoord3D(5, 3, 0));
    // Toward an agent with no cell yet ("no coordinate"): its own cell, with no arithmetic on
    // INT_MIN (a signed overflow, found by UBSan in the first-frame generation).
    EXPECT_EQ(room.shape->GetNearestOutlineCell(room.agent, QVGridCoord3D::None()), QVGridCoord3D(4, 2, 0));
    EXPECT_EQ(room.shape->CountNeighbourCells(room.agent, QVGridCoord3D(4, 2, 0)), 9);
    EXPECT_EQ(room.shape->CountNeighbourCells(room.agent, QVGridCoord3D(6, 4, 0)), 1);
    EXPECT_EQ(room.shape->CountNeighbourCells(room.agent, QVGridCoord3D(4, 2, 1)), 0);

    GrownRoom small;
    Grow(small, Table({}), 1, 1.0f); // cells x, y in -1..0
    // Placed at (6, 4): the small room's (-1, -1) lands on the big room's (1, 1).
    EXPECT_EQ(room.shape->CountOverlapCells(room.agent, *small.shape, QVGridCoord3D(6, 4, 0)), 1);
    EXPECT_TRUE(room.shape->Overlaps(room.agent, *small.shape, QVGridCoord3D(6, 4, 0)));
    EXPECT_FALSE(room.shape->Overlaps(room.agent, *small.shape, QVGridCoord3D(7, 4, 0)));
    EXPECT_EQ(room.shape->CountOverlapCells(room.agent, *small.shape, QVGridCoord3D(4, 2, 0)), 4);

    QVRoomShape empty;
    EXPECT_EQ(empty.GetNearestOutlineCell(room.agent, QVGridCoord3D(0, 0, 0)), QVGridCoord3D(4, 2, 0));
}

// The hash seeds every cell's generators, so its exact values are part of the stored data:
// boost's hash_combine over x, y, z from 0 in 32 bits (values worked out beside the engine).
TEST(QVRoomShapeTest, TheCoordinateHashIsBoostsHashCombine)
{
    struct
    {
        QVGridCoord3D coord;
        uint32_t hash;
    } const cases[] = {
        {QVGridCoord3D(0, 0, 0), 0xfb581eeeu},
        {QVGridCoord3D(1, 2, 3), 0xfb58d153u},
        {QVGridCoord3D(-1, 2, -3), 0xfb58324bu},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QVRoomShape::HashCoord(c.coord), c.hash);
}
