#include "common/QVTestSupport.h"
#include "entities/capabilities/QVInteriorCellsFake.h"
#include "entities/components/interior/QVInteriorFireComponent.h"
#include "entities/components/interior/QVRoomPressureComponent.h"
#include "entities/entity/QVEntity.h"
#include "entities/QVEncodeContext.h"
#include "rules/values/QVSLAtom.h"
#include "rules/values/QVSLTable.h"
#include "runtime/containers/QVSmartReference.h"
#include "runtime/math/QVRandom.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace
{
// A grid of the sizes whose every cell on layer 0 belongs to room 1.
QVInteriorCellsFake OneRoom(int32_t inWidth, int32_t inDepth, int32_t inHeight = 1)
{
    QVInteriorCellsFake cells(inWidth, inDepth, inHeight);
    cells.FillRoom(1, 0, 0, inWidth - 1, inDepth - 1);
    cells.mRooms.push_back({1, QVEnum(), false});
    return cells;
}

QVInteriorFireComponent MakeFire(const QVInteriorCellsFake& inCells)
{
    QVInteriorFireComponent fire;
    EXPECT_TRUE(fire.InitFromCells(inCells));
    return fire;
}

// One whole sweep in one step, applying the given time step to every cell.
QVArray<QVInteriorFireFlame> Sweep(QVInteriorFireComponent& ioFire, const QVInteriorFireSweep& inSweep, float inSeconds)
{
    QVArray<QVInteriorFireFlame> flames(1);
    ioFire.mSweepSeconds = inSeconds;
    ioFire.mCellsPerUpdate = ioFire.GetCurrent().mCells.GetCount();
    EXPECT_TRUE(ioFire.SweepStep(inSweep, flames));
    ioFire.SwapGrids();
    return flames;
}

float FireAt(const QVInteriorFireComponent& inFire, int32_t inX, int32_t inY, int32_t inZ = 0)
{
    return inFire.GetCurrent().Find(inX, inY, inZ)->mFire;
}

const QVInteriorFireFlame* FindFlame(const QVArray<QVInteriorFireFlame>& inFlames, const char* inName)
{
    for (int32_t i = 0; i < inFlames.GetCount(); ++i)
    {
        if (inFlames[i].mName == QVEnum(inName))
            return &inFlames[i];
    }
    return nullptr;
}
} // namespace

// Only whole room cells with a full floor and no diagonal, inside the bounds, can burn.
TEST(QVInteriorFire, InitLaysValidCellsOverTheRooms)
{
    QVInteriorCellsFake cells(4, 3, 2);
    cells.FillRoom(7, 0, 0, 2, 1);
    cells.mFlags[cells.Index(1, 1, 0)] = 0x10;  // a diagonal wall
    cells.mFlags[cells.Index(2, 0, 0)] = 0x100; // part of the floor missing
    cells.mFlags[cells.Index(2, 1, 0)] = 0x1;   // a straight wall burns
    cells.mInside[cells.Index(0, 0, 0)] = false;
    QVInteriorFireComponent fire = MakeFire(cells);
    const QVInteriorFireGrid& grid = fire.GetCurrent();
    EXPECT_EQ(grid.mWidth, 4);
    EXPECT_EQ(grid.mDepth, 3);
    EXPECT_EQ(grid.mHeight, 2);
    ASSERT_EQ(grid.mCells.GetCount(), 24);
    std::string valid;
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 4; ++x)
            valid += grid.IsValid(x, y, 0) ? '#' : '.';
    EXPECT_EQ(valid, ".#..#.#.....");
    EXPECT_EQ(grid.Find(1, 0, 0)->mRoom, 7);
    EXPECT_FALSE(grid.IsValid(1, 0, 1)) << "no room on the upper layer";
    EXPECT_EQ(fire.mCellsPerUpdate, 1) << "24 / 20";
    EXPECT_EQ(fire.mGridB.mCells.GetCount(), 24);
    EXPECT_FLOAT_EQ(grid.mClosestDistance, FLT_MAX);

    cells.mHasBounds = false;
    QVInteriorFireComponent none;
    EXPECT_FALSE(none.InitFromCells(cells)) << "without the map's bounds";

    QVInteriorFireComponent empty = MakeFire(QVInteriorCellsFake(0, 0, 0));
    EXPECT_EQ(empty.GetCurrent().mCells.GetCount(), 1);
    EXPECT_FALSE(empty.GetCurrent().mCells[0].mValid);
    QVArray<QVInteriorFireFlame> flames(1);
    EXPECT_TRUE(empty.SweepStep(QVInteriorFireSweep(), flames));
}

// The fire of a lone cell after one sweep: growth from itself, decay by its strength, the room's
// air, the clamp at 1.
TEST(QVInteriorFire, OneCellAfterASweep)
{
    struct Case
    {
        float mFire;
        float mRate;
        float mSeconds;
        float mPressure;
        float mExpected;
    };
    const Case cases[] = {
        {1.0f, 0.05f, 0.5f, 1.0f, 1.0f},         // 1 + 0.025 - 0.01 clamped to 1
        {1.0f, 0.05f, 0.5f, 0.0f, 0.0f},         // no air: out at once
        {0.5f, 0.0f, 1.0f, 1.0f, 0.44f},         // decays at 0.06 a second
        {0.5f, 0.05f, 0.0f, 1.0f, 0.5f},         // the first sweep after Init applies no time
        {0.5f, 0.05f, 0.0f, 0.5f, 0.25f},        // ... but the room's air still counts
        {0.05f, 0.0f, 1.0f, 1.0f, 0.0f},         // burns out, never below 0
    };
    for (const Case& c : cases)
    {
        QVInteriorCellsFake cells = OneRoom(3, 3);
        QVInteriorFireComponent fire = MakeFire(cells);
        fire.GetCurrent().mCells[fire.GetCurrent().GetIndex(1, 1, 0)].mFire = c.mFire;
        QVRoomPressureComponent air;
        air.InitFromCells(cells);
        air.GetCurrent()[1].mAirPressure = c.mPressure;
        QVInteriorFireSweep sweep;
        sweep.mRate = c.mRate;
        sweep.mpPressures = &air;
        Sweep(fire, sweep, c.mSeconds);
        EXPECT_NEAR(FireAt(fire, 1, 1), c.mExpected, 1e-5f) << c.mFire << " " << c.mSeconds << " " << c.mPressure;
    }
}

TEST(QVInteriorFire, ASweepSetsFlamesAndFindsTheNearestStrongestFire)
{
    QVInteriorCellsFake cells = OneRoom(4, 4);
    cells.mOrigin = QVVector(4.0f, 0.0f, 0.0f);
    QVInteriorFireComponent fire = MakeFire(cells);
    fire.GetCurrent().Find(0, 0, 0)->mFire = 0.5f;
    fire.GetCurrent().Find(3, 3, 0)->mFire = 0.5f;
    QVInteriorFireSweep sweep;
    sweep.mOrigin = cells.mOrigin;
    sweep.mPlayerGrid = QVVector(3.0f, 2.0f, 0.0f);
    const QVArray<QVInteriorFireFlame> flames = Sweep(fire, sweep, 0.0f);
    ASSERT_EQ(flames.GetCount(), 2);
    const QVInteriorFireFlame* flame = FindFlame(flames, "Interior Fire 3.3.0");
    ASSERT_NE(flame, nullptr);
    EXPECT_EQ(flame->mSystem, QVEnum("Fire"));
    EXPECT_FLOAT_EQ(flame->mValue, 0.5f);
    // The middle of the cell's floor: (3.5, 3.5, 0) cells of 2 x 2 x 3, less the origin.
    EXPECT_FLOAT_EQ(flame->mPosition.x, 3.0f);
    EXPECT_FLOAT_EQ(flame->mPosition.y, 7.0f);
    EXPECT_FLOAT_EQ(flame->mPosition.z, 0.0f);
    const QVInteriorFireGrid& grid = fire.GetCurrent();
    EXPECT_TRUE(grid.mOnFire);
    EXPECT_FALSE(grid.mExtinguishing);
    EXPECT_FLOAT_EQ(grid.mFireAmount, 1.0f);
    EXPECT_FLOAT_EQ(grid.mFireCount, 2.0f);
    EXPECT_FLOAT_EQ(grid.mClosestStrength, 0.5f);
    EXPECT_FLOAT_EQ(grid.mClosestDistance, 1.0f) << "the equal fire nearer to the player wins";
    EXPECT_FLOAT_EQ(grid.mClosestFireGridPos.x, 3.0f);
    EXPECT_FLOAT_EQ(grid.mClosestFireGridPos.y, 3.0f);

    // Once everything is out the statistics start empty again.
    fire.GetCurrent().Find(0, 0, 0)->mFire = 0.0f;
    fire.GetCurrent().Find(3, 3, 0)->mFire = 0.0f;
    Sweep(fire, sweep, 0.0f);
    EXPECT_FALSE(fire.GetCurrent().mOnFire);
    EXPECT_FLOAT_EQ(fire.GetCurrent().mFireAmount, 0.0f);
}

// Fire spreads to the eight cells around a burning one, and only inside the grid: the last cell
// of a row does not light the first cell of the next row (nor the other way round).
TEST(QVInteriorFire, FireSpreadsToNeighboursWithoutWrappingAcrossRows)
{
    QVInteriorCellsFake cells = OneRoom(4, 2);
    QVInteriorFireComponent fire = MakeFire(cells);
    fire.GetCurrent().Find(3, 0, 0)->mFire = 1.0f;
    QVInteriorFireSweep sweep;
    sweep.mRate = 0.5f;
    Sweep(fire, sweep, 1.0f);
    EXPECT_NEAR(FireAt(fire, 2, 1), 0.4f, 1e-5f) << "0.5 x 1 x 1 grown less 0.1 decayed";
    EXPECT_NEAR(FireAt(fire, 2, 0), 0.4f, 1e-5f);
    EXPECT_FLOAT_EQ(FireAt(fire, 0, 1), 0.0f) << "the far end of the next row";
    EXPECT_FLOAT_EQ(FireAt(fire, 1, 1), 0.0f);

    QVInteriorFireComponent other = MakeFire(cells);
    other.GetCurrent().Find(0, 1, 0)->mFire = 1.0f;
    Sweep(other, sweep, 1.0f);
    EXPECT_FLOAT_EQ(FireAt(other, 3, 0), 0.0f) << "the far end of the row before";
    EXPECT_NEAR(FireAt(other, 1, 0), 0.4f, 1e-5f);
}

// A cell under an extinguishing timer does not burn; its linger fades as the timer runs down.
TEST(QVInteriorFire, ExtinguishTimersHoldFireOff)
{
    QVInteriorCellsFake cells = OneRoom(3, 3);
    QVInteriorFireComponent fire = MakeFire(cells);
    QVInteriorFireCell* cell = fire.GetCurrent().Find(1, 1, 0);
    cell->mFire = 1.0f;
    cell->mExtinguishTimer = 60.0f;
    QVArray<QVInteriorFireFlame> flames = Sweep(fire, QVInteriorFireSweep(), 20.0f);
    EXPECT_FLOAT_EQ(FireAt(fire, 1, 1), 0.0f);
    EXPECT_FLOAT_EQ(fire.GetCurrent().Find(1, 1, 0)->mExtinguishTimer, 40.0f);
    EXPECT_TRUE(fire.GetCurrent().mExtinguishing);
    const QVInteriorFireFlame* linger = FindFlame(flames, "Interior Fire Extinguish 1.1.0");
    ASSERT_NE(linger, nullptr);
    EXPECT_EQ(linger->mSystem, QVEnum("ExtinguishLinger"));
    EXPECT_FLOAT_EQ(linger->mValue, 1.0f);

    flames = Sweep(fire, QVInteriorFireSweep(), 20.0f);
    EXPECT_FLOAT_EQ(FindFlame(flames, "Interior Fire Extinguish 1.1.0")->mValue, 40.0f / 60.0f);
    flames = Sweep(fire, QVInteriorFireSweep(), 20.0f);
    EXPECT_EQ(FindFlame(flames, "Interior Fire Extinguish 1.1.0"), nullptr) << "the timer ran out in this sweep";
    EXPECT_TRUE(fire.GetCurrent().mExtinguishing) << "the timer still counted in this sweep";

    // Run out: the cell can burn again.
    fire.GetCurrent().Find(1, 1, 0)->mFire = 1.0f;
    Sweep(fire, QVInteriorFireSweep(), 0.0f);
    EXPECT_FLOAT_EQ(FireAt(fire, 1, 1), 1.0f);
}

// Every cell's particle instances have a name of their own.
TEST(QVInteriorFire, FlameNamesKeepTheCoordinatesApart)
{
    struct Pair
    {
        int32_t mA[3];
        int32_t mB[3];
    };
    for (const Pair& pair : {Pair{{1, 12, 3}, {11, 2, 3}}, Pair{{1, 1, 23}, {11, 2, 3}}, Pair{{12, 3, 4}, {1, 23, 4}}})
    {
        EXPECT_NE(QVInteriorFireComponent::GetFlameName(pair.mA[0], pair.mA[1], pair.mA[2]),
                  QVInteriorFireComponent::GetFlameName(pair.mB[0], pair.mB[1], pair.mB[2]));
        EXPECT_NE(QVInteriorFireComponent::GetLingerName(pair.mA[0], pair.mA[1], pair.mA[2]),
                  QVInteriorFireComponent::GetLingerName(pair.mB[0], pair.mB[1], pair.mB[2]));
    }
    EXPECT_EQ(QVInteriorFireComponent::GetFlameName(1, 12, 3), QVEnum("Interior Fire 1.12.3"));
}

TEST(QVInteriorFire, StartFireLightsABlockTowardTheMiddle)
{
    QVRandom random;
    QVInteriorCellsFake cells = OneRoom(8, 8);
    struct Case
    {
        const char* mName;
        bool mHasPoint;
        QVVector mPoint;
        int32_t mX0;
        int32_t mY0;
    };
    const Case cases[] = {
        // x is given from the middle of the grid: -3 + 4 = 1.
        {"a valid cell", true, QVVector(-3.0f, 1.0f, 0.0f), 1, 1},
        // (6, 6) lies past the middle: the block runs back from it.
        {"past the middle", true, QVVector(2.0f, 6.0f, 0.0f), 2, 2},
        // (-2, -2) is off the grid: halfway to the middle gives (1, 1).
        {"off the grid", true, QVVector(-6.0f, -2.0f, 0.0f), 1, 1},
        // The random draw gives an off-grid tile first, then (6, 6).
        {"drawn", false, QVVector(), 2, 2},
    };
    for (const Case& c : cases)
    {
        cells.mTiles = {QVVector(-1.0f, -1.0f, 0.0f), QVVector(6.0f, 6.0f, 0.0f)};
        cells.mDraws = 0;
        QVInteriorFireComponent fire = MakeFire(cells);
        EXPECT_TRUE(fire.StartFireIn(cells, c.mHasPoint ? &c.mPoint : nullptr, random)) << c.mName;
        std::string lit;
        for (int32_t y = 0; y < 8; ++y)
            for (int32_t x = 0; x < 8; ++x)
            {
                const bool inBlock = x >= c.mX0 && x < c.mX0 + 4 && y >= c.mY0 && y < c.mY0 + 4;
                EXPECT_EQ(fire.GetNext().Find(x, y, 0)->mFire, inBlock ? 1.0f : 0.0f) << c.mName << " " << x << "," << y;
            }
        EXPECT_FALSE(fire.GetCurrent().mOnFire) << "the grids do not swap";
        EXPECT_FLOAT_EQ(fire.GetCurrent().Find(c.mX0, c.mY0, 0)->mFire, 1.0f) << c.mName << ": in both grids";
    }
}

// A map whose drawn tiles never burn gives up after a bounded number of draws, with a report.
TEST(QVInteriorFire, StartFireGivesUpWhenNoCellCanBurn)
{
    QVReportRecorder reports;
    QVRandom random;
    QVInteriorCellsFake cells(4, 4, 1);
    cells.mTiles = {QVVector(1.0f, 1.0f, 0.0f)};
    QVInteriorFireComponent fire = MakeFire(cells);
    EXPECT_FALSE(fire.StartFireIn(cells, nullptr, random));
    EXPECT_EQ(cells.mDraws, static_cast<size_t>(QVInteriorFireComponent::QV_MAX_START_DRAWS));
    EXPECT_TRUE(reports.Contains("no cell of the interior that can burn")) << ::testing::PrintToString(reports.GetTexts());

    const QVVector huge(1.0e30f, -1.0e30f, 0.0f);
    QVInteriorCellsFake burnable = OneRoom(4, 4);
    burnable.mTiles = {QVVector(0.0f, 0.0f, 0.0f)};
    QVInteriorFireComponent other = MakeFire(burnable);
    EXPECT_TRUE(other.StartFireIn(burnable, &huge, random)) << "a point no grid reaches draws a tile instead";
}

// A fire started or put out while a sweep runs holds in the cells the sweep has not reached yet.
TEST(QVInteriorFire, StartAndExtinguishHoldDuringARunningSweep)
{
    QVRandom random;
    QVInteriorCellsFake cells = OneRoom(8, 8);
    QVInteriorFireComponent fire = MakeFire(cells);
    fire.mCellsPerUpdate = 8;
    QVArray<QVInteriorFireFlame> flames(1);
    EXPECT_FALSE(fire.SweepStep(QVInteriorFireSweep(), flames)) << "the first row";
    const QVVector start(-3.0f, 1.0f, 0.0f);
    ASSERT_TRUE(fire.StartFireIn(cells, &start, random));
    while (!fire.SweepStep(QVInteriorFireSweep(), flames))
    {
    }
    fire.SwapGrids();
    for (int32_t x = 1; x < 5; ++x)
        for (int32_t y = 1; y < 5; ++y)
            EXPECT_FLOAT_EQ(FireAt(fire, x, y), 1.0f) << x << "," << y;

    fire.mSweepPosition = 8;
    fire.ExtinguishFireIn(cells, QVVector(5.0f, 5.0f, 0.0f), false, 0, flames);
    while (!fire.SweepStep(QVInteriorFireSweep(), flames))
    {
    }
    fire.SwapGrids();
    EXPECT_FLOAT_EQ(fire.GetCurrent().Find(2, 2, 0)->mExtinguishTimer, 60.0f) << "the timer holds";
    EXPECT_FLOAT_EQ(FireAt(fire, 2, 2), 0.0f);
}

TEST(QVInteriorFire, ExtinguishFirePutsOutOrTimesTheCellsAround)
{
    QVInteriorCellsFake cells = OneRoom(8, 8);
    QVInteriorFireComponent fire = MakeFire(cells);
    for (int32_t i = 0; i < 64; ++i)
        fire.GetNext().mCells[i].mFire = 1.0f;
    fire.GetNext().Find(5, 4, 0)->mExtinguishTimer = 59.0f;
    // The middle of cell (4, 4): cells are 2 wide, no origin.
    QVArray<QVInteriorFireFlame> flames(1);
    fire.ExtinguishFireIn(cells, QVVector(9.0f, 9.0f, 0.0f), false, 2, flames);
    EXPECT_EQ(flames.GetCount(), 25);
    ASSERT_NE(FindFlame(flames, "Interior Fire 2.6.0"), nullptr);
    EXPECT_FLOAT_EQ(FindFlame(flames, "Interior Fire 2.6.0")->mValue, 0.0f);
    struct Timer
    {
        int32_t mX, mY;
        float mSeconds;
    };
    for (const Timer& t : {Timer{4, 4, 60.0f}, Timer{5, 4, 59.0f}, Timer{4, 3, 45.0f}, Timer{5, 5, 30.0f},
                           Timer{6, 4, 30.0f}, Timer{6, 6, 30.0f}, Timer{7, 4, 0.0f}})
        EXPECT_FLOAT_EQ(fire.GetNext().Find(t.mX, t.mY, 0)->mExtinguishTimer, t.mSeconds) << t.mX << "," << t.mY;
    EXPECT_FLOAT_EQ(fire.GetNext().Find(4, 4, 0)->mFire, 1.0f) << "a timer leaves the fire to the sweep";

    flames.Reset();
    fire.ExtinguishFireIn(cells, QVVector(1.0f, 1.0f, 0.0f), true, INT_MAX, flames);
    for (int32_t i = 0; i < 64; ++i)
        EXPECT_FLOAT_EQ(fire.GetNext().mCells[i].mFire, 0.0f);
    EXPECT_EQ(flames.GetCount(), 64) << "a huge radius covers the grid and ends";
    flames.Reset();
    fire.ExtinguishFireIn(cells, QVVector(1.0f, 1.0f, 0.0f), true, 3, flames);
    EXPECT_TRUE(flames.IsEmpty()) << "nothing burns: no flames to turn off";
}

// The fire around a point: its cell and the three below it in x and y, weighted; cells off the
// grid's edge add nothing (not the far end of the row before).
TEST(QVInteriorFire, FireSurroundingWeighsFourCells)
{
    QVInteriorCellsFake cells = OneRoom(3, 3);
    QVInteriorFireComponent fire = MakeFire(cells);
    for (const QVGridCoord3D& at : {QVGridCoord3D(0, 0, 0), QVGridCoord3D(1, 0, 0), QVGridCoord3D(0, 1, 0),
                                    QVGridCoord3D(1, 1, 0), QVGridCoord3D(2, 0, 0), QVGridCoord3D(2, 2, 0)})
        fire.GetCurrent().Find(at.x, at.y, at.z)->mFire = 1.0f;
    EXPECT_FLOAT_EQ(fire.GetFireSurroundingAt(QVVector(1.5f, 1.9f, 0.2f)), 3.0f);
    EXPECT_FLOAT_EQ(fire.GetFireSurroundingAt(QVVector(0.5f, 1.5f, 0.0f)), 1.75f);
    EXPECT_FLOAT_EQ(fire.GetFireSurroundingAt(QVVector(-5.0f, 1.0f, 0.0f)), 0.0f);
    EXPECT_FLOAT_EQ(fire.GetFireSurroundingAt(QVVector(1.0e30f, 1.0f, 0.0f)), 0.0f);
}

// A sweep spans the updates needed to visit every cell at cells-per-update each, then applies
// the time gathered meanwhile to the next one.
TEST(QVInteriorFire, ASweepSpansTwentyUpdates)
{
    QVInteriorCellsFake cells = OneRoom(8, 5);
    QVInteriorFireComponent fire = MakeFire(cells);
    EXPECT_EQ(fire.mCellsPerUpdate, 2);
    QVArray<QVInteriorFireFlame> flames(1);
    for (int32_t i = 0; i < 19; ++i)
    {
        fire.mGatheredSeconds += 0.1f;
        EXPECT_FALSE(fire.SweepStep(QVInteriorFireSweep(), flames)) << i;
    }
    fire.mGatheredSeconds += 0.1f;
    EXPECT_TRUE(fire.SweepStep(QVInteriorFireSweep(), flames));
    EXPECT_EQ(fire.mSweepPosition, 0);
    EXPECT_NEAR(fire.mSweepSeconds, 2.0f, 1e-5f);
    EXPECT_FLOAT_EQ(fire.mGatheredSeconds, 0.0f);
}

TEST(QVInteriorFire, EncodeAndDecodeTheBurningGrid)
{
    QVInteriorCellsFake cells = OneRoom(3, 2);
    QVInteriorFireComponent fire = MakeFire(cells);
    const QVSmartReference<QVEntity> owner(new QVEntity());
    const QVSmartReference<QVSLTable> quiet(QVSLTable::TakeFromPool());
    fire.Encode(*owner, *quiet, QVEncodeContext());
    EXPECT_FALSE(quiet->GetTable("FireData")) << "nothing burns: no cells are written";
    EXPECT_FLOAT_EQ(quiet->GetFloat("ClosestDistance", 0.0f), FLT_MAX);

    QVInteriorFireGrid& grid = fire.GetCurrent();
    grid.Find(2, 1, 0)->mFire = 0.75f;
    grid.Find(0, 1, 0)->mExtinguishTimer = 12.0f;
    grid.mOnFire = true;
    grid.mFireAmount = 0.75f;
    grid.mFireCount = 1.0f;
    grid.mClosestFireGridPos = QVVector(2.0f, 1.0f, 0.0f);
    const QVSmartReference<QVSLTable> table(QVSLTable::TakeFromPool());
    fire.Encode(*owner, *table, QVEncodeContext());
    const QVSmartReference<QVTable> data = table->GetTable("FireData");
    ASSERT_TRUE(data);
    EXPECT_EQ(data->GetInt("Length", 0), 6);
    EXPECT_EQ(data->GetInt("Width", 0), 3);
    const QVSLTable* cell = data->AsSLTable()->GetAtom(QVSLAtom::MakeNumber(5)).GetTable();
    ASSERT_NE(cell, nullptr);
    EXPECT_FLOAT_EQ(cell->GetFloat("Strength", 0.0f), 0.75f);
    EXPECT_EQ(cell->GetInt("RoomSeed", 0), 1);
    EXPECT_FLOAT_EQ(data->AsSLTable()->GetAtom(QVSLAtom::MakeNumber(3)).GetTable()->GetFloat("ExinguishTimer", 0.0f),
                    12.0f);

    // Into a rebuilt map where cell (2, 1) belongs to another room: it keeps its fresh value.
    QVInteriorFireComponent same = MakeFire(cells);
    same.Decode(*owner, *table);
    EXPECT_TRUE(same.GetCurrent().mOnFire);
    EXPECT_FLOAT_EQ(same.GetCurrent().mFireAmount, 0.75f);
    EXPECT_FLOAT_EQ(same.GetCurrent().mClosestFireGridPos.x, 2.0f);
    EXPECT_FLOAT_EQ(FireAt(same, 2, 1), 0.75f);
    EXPECT_FLOAT_EQ(same.GetCurrent().Find(0, 1, 0)->mExtinguishTimer, 12.0f);
    EXPECT_FLOAT_EQ(same.GetNext().Find(2, 1, 0)->mFire, 0.0f) << "the next grid is not touched";

    QVInteriorCellsFake rebuilt = OneRoom(3, 2);
    rebuilt.FillRoom(4, 2, 1, 2, 1);
    QVInteriorFireComponent moved = MakeFire(rebuilt);
    moved.Decode(*owner, *table);
    EXPECT_FLOAT_EQ(FireAt(moved, 2, 1), 0.0f);

    // An entry that is not a table is reported and skipped.
    QVReportRecorder reports;
    data->AsSLTable()->SetAtom(QVSLAtom::MakeNumber(5), QVSLAtom::MakeNumber(3.0));
    QVInteriorFireComponent bad = MakeFire(cells);
    bad.Decode(*owner, *table);
    EXPECT_TRUE(reports.Contains("Not a table"));
    EXPECT_FLOAT_EQ(FireAt(bad, 2, 1), 0.0f);
}
