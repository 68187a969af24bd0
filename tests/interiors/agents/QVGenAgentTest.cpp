/*
 * Tests a generation agent loaded from a rule table, and the box and radius it derives from its
 * bounds. Load takes the entry's key as the type name and reads seed, radius, colour and ID from
 * the table, writing a new ID back when there is none. Radius and colour use separate generators,
 * each started from the seed with its own stream, so the tests can repeat either one alone.
 */
#include "interiors/agents/QVGenAgent.h"

#include "common/QVTestSupport.h"
#include "interiors/QVInteriorsTestTables.h"
#include "runtime/math/QVRandom.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

TEST(QVGenAgentTest, AnAgentWithoutIDGetsOneWrittenBackAndKeepsItOnReload)
{
    const QVSLAtom key = Str("Atrium");
    // The atom is const, but it refers to a table that Load changes: the new ID is stored there,
    // and the second agent finds it.
    const QVSLAtom table = Table({{"Seed", Num(77)}, {"Radius", Num(3)}});
    QVSmartReference<QVGenAgent> first(new QVGenAgent());
    first->Load(&key, &table);
    ASSERT_TRUE(first->GetID().IsValid());
    EXPECT_EQ(first->GetTypeName(), QVEnum("Atrium"));
    EXPECT_EQ(table.GetTable()->GetInt("ID", 0), static_cast<int32_t>(first->GetID().GetValue()));
    EXPECT_EQ(table.GetTable()->GetAtom(Str("ID")).GetType(), QVSL_ATOM_NUMBER);

    QVSmartReference<QVGenAgent> second(new QVGenAgent());
    second->Load(&key, &table);
    EXPECT_EQ(second->GetID(), first->GetID());
    EXPECT_EQ(second->GetSeed(), 77u);
    EXPECT_EQ(second->GetRadius(), 3.0f);

    // A null entry: only a fresh identifier.
    QVSmartReference<QVGenAgent> bare(new QVGenAgent());
    bare->Load(nullptr, nullptr);
    EXPECT_TRUE(bare->GetID().IsValid());
    EXPECT_NE(bare->GetID(), first->GetID());
    EXPECT_EQ(bare->GetRadius(), 0.0f);
}

// The radius range draws from (seed, 947612), each bound defaulting to the plain radius; the
// colour is read, or drawn from (seed, 83793) red, green, blue in turn.
TEST(QVGenAgentTest, RadiusRangeAndColourComeFromTheSeed)
{
    const int32_t seed = 4242;
    struct
    {
        QVSLAtom range;
        float low, high;
    } const cases[] = {
        {List({2.0, 6.0}), 2.0f, 6.0f},
        {Table({{"unused", Num(0)}}), 1.5f, 1.5f}, // neither key: the radius both ways
    };
    for (const auto& c : cases)
    {
        const QVSLAtom key = Str("Hall");
        const QVSLAtom table = Table({{"Seed", Num(seed)}, {"Radius", Num(1.5)}, {"RadiusRange", c.range}});
        QVGenAgent agent;
        agent.Load(&key, &table);
        QVRandom expected(seed, 947612);
        // Exact equality is right here, as both sides make the same call on generators in the same
        // state.
        EXPECT_EQ(agent.GetRadius(), expected.NextFloat(c.low, c.high));
    }
    // One key only: element 1 takes the radius.
    QVSmartReference<QVSLTable> lowOnly(QVSLTable::TakeFromPool());
    // With only key 0 set, the bounds are 10 and the plain radius 2. They are used in that order,
    // unsorted, so the draw runs from 10 down to 2.
    lowOnly->SetAtom(Num(0), Num(10));
    const QVSLAtom key = Str("Hall");
    const QVSLAtom table = Table({{"Seed", Num(seed)}, {"Radius", Num(2)}, {"RadiusRange", QVSLAtom(lowOnly.Get())}});
    QVGenAgent agent;
    agent.Load(&key, &table);
    QVRandom expectedRadius(seed, 947612);
    EXPECT_EQ(agent.GetRadius(), expectedRadius.NextFloat(10.0f, 2.0f));

    QVRandom colours(seed, 83793);
    // Drawn into variables first, because the order in which constructor arguments are evaluated
    // is unspecified.
    const float red = colours.NextFloat(), green = colours.NextFloat(), blue = colours.NextFloat();
    EXPECT_EQ(agent.GetColor(), QVVector(red, green, blue));

    const QVSLAtom coloured = Table({{"Seed", Num(seed)}, {"Color", List({0.25, 0.5})}});
    QVGenAgent given;
    given.Load(&key, &coloured);
    EXPECT_EQ(given.GetColor(), QVVector(0.25f, 0.5f, 0.0f));
    // A table without a Radius gives 1, whereas the null entry in the test above leaves 0.
    EXPECT_EQ(given.GetRadius(), 1.0f);
}

TEST(QVGenAgentTest, BadEntriesAreReportedAndLoadingGoesOn)
{
    QVReportRecorder reports;
    const QVSLAtom key = Str("Bad");
    const QVSLAtom notTable = Num(3);
    QVGenAgent agent;
    agent.Load(&key, &notTable);
    EXPECT_TRUE(reports.Contains("Not a table"));
    EXPECT_TRUE(agent.GetID().IsValid());

    reports.Clear();
    // Radius is still read after the Seed has been reported, so one bad value does not end the
    // load.
    const QVSLAtom stringSeed = Table({{"Seed", Str("abc")}, {"Radius", Num(2)}});
    QVGenAgent seeded;
    seeded.Load(&key, &stringSeed);
    EXPECT_TRUE(reports.Contains("Not an unsigned int"));
    EXPECT_EQ(seeded.GetRadius(), 2.0f);
}

TEST(QVGenAgentTest, BoundsGiveTheHorizontalRadiusAndFollowThePosition)
{
    QVGenAgent agent;
    agent.SetRadius(2.0f);
    EXPECT_TRUE(agent.GetGridCoord().IsNone());
    agent.SetPositionAndRotation(QVVector(4.7f, -2.2f, 0.5f), 0.0f);
    // Cells are found by rounding down, not towards zero: -2.2 lies in cell -3.
    EXPECT_EQ(agent.GetGridCoord(), QVGridCoord3D(4, -3, 0));

    agent.SetBounds(QVAABB()); // empty: the radius' box
    EXPECT_EQ(agent.GetBounds().GetMin(), QVVector(-2.0f, -2.0f, 0.0f));
    // The substitute box stands on the agent's position and is two radii high, so its centre is 2
    // above z = 0.5.
    EXPECT_EQ(agent.GetBounds().GetMax(), QVVector(2.0f, 2.0f, 4.0f));
    EXPECT_EQ(agent.GetHorizontalRadius(), 2.0f);
    EXPECT_EQ(agent.GetOrientedBox().GetCenter(), QVVector(4.7f, -2.2f, 2.5f));

    agent.SetBounds(QVAABB(QVVector(-3.0f, -1.0f, 0.0f), QVVector(1.0f, 4.0f, 2.0f)));
    // The radius reaches the farthest corner from the agent's position, not from the box's centre:
    // 3 along x and 4 along y give 5.
    EXPECT_EQ(agent.GetHorizontalRadius(), 5.0f); // (3, 4)
    agent.SetPosition(QVVector(10.0f, 0.0f, 0.0f));
    // The box's own centre (-1, 1.5, 1) is moved by the new position; the rotation is 0, so
    // nothing is turned.
    EXPECT_EQ(agent.GetOrientedBox().GetCenter(), QVVector(9.0f, 1.5f, 1.0f));
}
