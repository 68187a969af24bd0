/*
 * Checks how a room record is filled from a script table and what it answers once its shape has
 * grown. Init reads the placement factors and makes the info, agent and shape; growing then gives
 * the shape the cells and outline that the picking and containment queries read. The order is
 * therefore Init, grow, query. The last test loads a node agent from the same kind of table
 * through its own Init.
 */
#include "interiors/rooms/QVInteriorGenRoom.h"

#include "common/QVTestSupport.h"
#include "interiors/QVInteriorsTestTables.h"
#include "interiors/rooms/QVRoomNodeGenAgent.h"
#include "interiors/rooms/QVRoomShapeGrowth.h"
#include "runtime/math/QVRandom.h"

#include <gtest/gtest.h>

TEST(QVInteriorGenRoomTest, ATableWithoutPlacementKeysGivesTheDefaults)
{
    QVInteriorGenRoom room;
    room.Init(Str("Vault"), Table({{"Seed", Num(5)}, {"Tileset", Str("XenoHall")}, {"AvoidRange", List({0.5})}}));
    const QVRoomPlacementParams& p = room.mPlacement;
    EXPECT_EQ(p.mAttractTarget, QVEnum());
    EXPECT_EQ(p.mAttractFactor, 10.0f);
    EXPECT_EQ(p.mRepelFactor, 0.1f);
    EXPECT_EQ(p.mExcludeFactor, 4.0f);
    EXPECT_EQ(p.mAvoidFactor, 1.0f);
    EXPECT_EQ(p.mAvoidRangeLow, 0.5f);
    EXPECT_EQ(p.mAvoidRangeHigh, 1.0f); // element 1 missing: its own default
    EXPECT_EQ(p.mWallAvoidFactor, 1.0f);
    EXPECT_EQ(p.mWallAvoidRangeLow, 0.0f);
    EXPECT_EQ(p.mWallAvoidRangeHigh, 5.0f);
    EXPECT_EQ(p.mOpenRatioFactor, 1.5f);
    EXPECT_EQ(p.mOpenRatioRangeHigh, 1.0f);
    EXPECT_EQ(p.mCenterFactor, 0.0f);
    EXPECT_EQ(p.mFrontFactor, 0.0f);
    EXPECT_EQ(room.mpInfo->mTileset, QVEnum("XenoHall"));
    EXPECT_EQ(room.mpInfo->mFog, QVEnum());
    EXPECT_EQ(room.mpAgent->GetTypeName(), QVEnum("Vault"));
    EXPECT_EQ(room.mpShape->GetSeed(), 5);
    // No Radius key was given, so the shape falls back to a radius of 1.
    EXPECT_EQ(room.mpShape->GetRadius(), 1.0f);
}

TEST(QVInteriorGenRoomTest, PlacementKeysAreRead)
{
    QVInteriorGenRoom room;
    room.Init(Str("Hall"), Table({{"Seed", Num(5)},
                                  {"AttractTarget", Str("Atrium")},
                                  {"ExcludeFactor", Num(7)},
                                  {"WallAvoidRange", List({1.0, 3.0})},
                                  {"FrontFactor", Num(2)}}));
    EXPECT_EQ(room.mPlacement.mAttractTarget, QVEnum("Atrium"));
    EXPECT_EQ(room.mPlacement.mExcludeFactor, 7.0f);
    // Element 0 of a range list is the low end and element 1 the high end, so {1, 3} gives 1 and
    // 3.
    EXPECT_EQ(room.mPlacement.mWallAvoidRangeLow, 1.0f);
    EXPECT_EQ(room.mPlacement.mWallAvoidRangeHigh, 3.0f);
    EXPECT_EQ(room.mPlacement.mFrontFactor, 2.0f);

    QVReportRecorder reports;
    QVInteriorGenRoom bad;
    // A number in place of the table is reported, and the placement keeps its defaults, such as
    // the attract factor of 10.
    bad.Init(Str("Bad"), Num(1));
    EXPECT_TRUE(reports.Contains("Not a table"));
    EXPECT_EQ(bad.mPlacement.mAttractFactor, 10.0f);
}

TEST(QVInteriorGenRoomTest, OutlineCellsArePickedBySeedAndNumber)
{
    QVInteriorGenRoom room;
    room.Init(Str("Atrium"), Table({{"Seed", Num(99)}, {"Radius", Num(3)}}));
    // Before growing there is nothing to choose from, and the answer is "no coordinate" instead of
    // a remainder by a count of zero.
    EXPECT_TRUE(room.PickRandomOutlineCell(0).IsNone()); // no outline yet

    QVRoomShapeGrowth::Grow(*room.mpShape, *room.mpAgent);
    ASSERT_FALSE(room.mpShape->GetOutline().IsEmpty());
    for (int32_t n = 0; n < 4; ++n)
    {
        const QVGridCoord3D cell = room.PickRandomOutlineCell(n);
        // Asking again with the same number gives the same cell, so a pick leaves no generator
        // state behind in the room.
        EXPECT_EQ(cell, room.PickRandomOutlineCell(n));
        // Rebuilds the pick by hand: a generator made from the room's seed and n + 85690, so 85692
        // for n = 2, whose first integer is taken modulo the outline count. Another offset or an
        // extra draw would move the picks for existing seeds.
        QVRandom random(99, n + 85690);
        const QVArray<QVGridCoord3D>& outline = room.mpShape->GetOutline();
        EXPECT_EQ(cell, outline[random.NextInt() % outline.GetCount()]);
    }
}

TEST(QVInteriorGenRoomTest, ContainsCellIsRelativeToTheAgentsCell)
{
    QVInteriorGenRoom room;
    room.Init(Str("Atrium"), Table({{"Seed", Num(1)}, {"Radius", Num(1)}})); // cells x, y in -1..0
    QVRoomShapeGrowth::Grow(*room.mpShape, *room.mpAgent);
    // The position lies in cell (4, 2), which is subtracted before the lookup. (3, 1) becomes (-1,
    // -1) and is inside; (5, 2) becomes (1, 0) and is outside; z = 1 is above the only storey.
    room.mpAgent->SetPosition(QVVector(4.7f, 2.2f, 0.0f));
    EXPECT_TRUE(room.ContainsCell(QVGridCoord3D(4, 2, 0)));
    EXPECT_TRUE(room.ContainsCell(QVGridCoord3D(3, 1, 0)));
    EXPECT_FALSE(room.ContainsCell(QVGridCoord3D(5, 2, 0)));
    EXPECT_FALSE(room.ContainsCell(QVGridCoord3D(4, 2, 1)));
}

TEST(QVInteriorGenRoomTest, NodesLoadTheirAgentAndFog)
{
    QVSmartReference<QVRoomNodeGenAgent> node(new QVRoomNodeGenAgent());
    node->Init(Str("Atrium"), Table({{"Seed", Num(3)}, {"Fog", Str("Haze")}}));
    EXPECT_EQ(node->mFog, QVEnum("Haze"));
    // Fatal when Init made no agent, because the next line reads the agent's ID.
    ASSERT_TRUE(node->mpAgent);
    EXPECT_TRUE(node->mpAgent->GetID().IsValid());
    EXPECT_EQ(node->mDepth, 0);
}
