/*
 * Tests how a decoration agent is set up from a Lua class table, and how it then chooses a
 * placement, chooses a parent and scores a position. The fixture runs the table's text in a script
 * and passes the result to Init with a type name and a seed. Random results are checked against a
 * second generator started from the same seed and stream 9271, which must make the same draws in
 * the same order as the agent. One draw more or less, in Init or in a choice, shifts every later
 * value, so the tests also compare the draw that follows.
 */
#include "interiors/agents/QVDecorationGenAgent.h"

#include "common/QVTestSupport.h"
#include "runtime/script/QVScript.h"
#include "runtime/script/QVScriptVar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{
// The script is a member, so it outlives the agents, which are locals of the test bodies.
class QVDecorationGenAgentTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(mScript.Open()); }

    // A generation class written in Lua, as the game's decoration classes are.
    QVScriptVar Class(const std::string& inTable)
    {
        // Each call overwrites the same global, so the value has to be fetched before the next
        // class is made. The failure message carries the table's text, as a syntax error in it
        // would otherwise be hard to place.
        EXPECT_TRUE(mScript.RunString(("__class = " + inTable).c_str())) << inTable;
        return mScript.GetGlobal("__class");
    }

    QVSmartReference<QVDecorationGenAgent> Make(const std::string& inTable, uint32_t inSeed = 7)
    {
        QVSmartReference<QVDecorationGenAgent> agent(new QVDecorationGenAgent());
        agent->Init(QVEnum("Crate"), Class(inTable), inSeed);
        return agent;
    }

    QVScript mScript;
};
} // namespace

// A Parent of "Wall", "Random" or "Float" selects that kind, and another string is taken as the
// tag of a parent decoration. A Parent that is missing or no string falls back to the float kind
// with an empty tag.
TEST_F(QVDecorationGenAgentTest, ThePlacementKindsComeFromTheParentValue)
{
    QVSmartReference<QVDecorationGenAgent> agent = Make(R"({ Placement = {
        { Parent = "Wall" }, { Parent = "Random" }, { Parent = "Float" }, { Parent = "Table", Slot = "Top" },
        { Weight = 3 }, { Parent = 5 }, "not a table", 12 } })");
    const struct
    {
        int32_t kind;
        const char* tag;
    } expected[] = {{QV_PLACE_WALL, "Wall"}, {QV_PLACE_RANDOM, "Random"}, {QV_PLACE_FLOAT, "Float"},
                    {QV_PLACE_PARENT, "Table"}, {QV_PLACE_FLOAT, ""},       {QV_PLACE_FLOAT, ""}};
    const QVArray<QVDecorationPlacement>& placements = agent->GetPlacements();
    ASSERT_EQ(placements.GetCount(), 6); // the two non-tables add nothing
    for (int32_t i = 0; i < 6; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(placements[i].mKind, expected[i].kind);
        EXPECT_EQ(placements[i].mParentTag, QVEnum(expected[i].tag));
    }
    EXPECT_EQ(placements[3].mSlot, QVEnum("Top"));
    EXPECT_EQ(placements[4].mWeight, 3.0f);
    // The first entry names no Weight, which counts as 1.
    EXPECT_EQ(placements[0].mWeight, 1.0f);
    EXPECT_EQ(agent->GetGenAgent()->GetTypeName(), QVEnum("Crate"));
    EXPECT_EQ(agent->GetGenAgent()->GetSeed(), 7u);
    EXPECT_TRUE(agent->GetGenAgent()->GetID().IsValid());
}

// Each placement draws its radial offset (only with a "Radius") and its rotation (always), in
// turns, from the agent's generator (seed, 9271); entries that are not tables draw nothing.
TEST_F(QVDecorationGenAgentTest, PlacementsDrawOffsetAndRotationInOrder)
{
    QVSmartReference<QVDecorationGenAgent> agent = Make(R"({ Placement = {
        { Radius = 2, Rotation = 0.25, RotationRange = 0.1, Offset = { 1, 2, 3 } }, "skip", { Rotation = 0.5 } } })",
                                                        1234);
    QVRandom replica(1234, 9271);
    // Angles are given in turns and kept in radians, hence the factor 6.2831855. The offset's
    // angle is drawn before the rotation, so these two lines cannot be swapped.
    const float angle = QVRandom::DrawToUnitFloat(replica.NextInt()) * 6.2831855f;
    const float u1 = QVRandom::DrawToUnitFloat(replica.NextInt());
    replica.NextInt(); // the second placement's rotation (its range is 0)
    const QVArray<QVDecorationPlacement>& placements = agent->GetPlacements();
    ASSERT_EQ(placements.GetCount(), 2);
    EXPECT_FLOAT_EQ(placements[0].mRadialOffset.x, std::cos(angle) * 2.0f);
    EXPECT_FLOAT_EQ(placements[0].mRadialOffset.y, std::sin(angle) * 2.0f);
    EXPECT_EQ(placements[0].mRadialOffset.z, 0.0f);
    // RotationRange spreads the rotation to both sides of Rotation: a draw of 0 gives 0.15 turns,
    // 0.5 gives 0.25, and values near 1 approach 0.35.
    EXPECT_FLOAT_EQ(placements[0].mRotation, (-0.1f + 0.2f * u1 + 0.25f) * 6.2831855f);
    EXPECT_EQ(placements[0].mOffset, QVVector(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(placements[1].mRadialOffset, QVVector());
    EXPECT_FLOAT_EQ(placements[1].mRotation, 0.5f * 6.2831855f);
    // The agent's generator goes on after those three draws.
    EXPECT_EQ(agent->GetRandom().NextInt(), replica.NextInt());
}

TEST_F(QVDecorationGenAgentTest, FactorsAndTagsAreReadWithTheirDefaults)
{
    QVReportRecorder reports;
    QVSmartReference<QVDecorationGenAgent> plain = Make("{}");
    EXPECT_EQ(plain->GetGenAgent()->GetRadius(), 0.0f);
    EXPECT_EQ(plain->GetWallAvoidRadiusMult(), 1.0f);
    EXPECT_EQ(plain->GetDoorAttraction(), 0.0f);
    EXPECT_EQ(plain->GetExcludeFactor(), 1.0f);
    EXPECT_EQ(plain->GetPriority(), 1.0f);
    EXPECT_EQ(plain->GetBoundsExpand(), QVVector());
    // -1 stands for no placement chosen yet; the others are indices into the placements.
    EXPECT_EQ(plain->GetCurrentPlacement(), -1);
    EXPECT_TRUE(plain->GetPlacements().IsEmpty());

    QVSmartReference<QVDecorationGenAgent> tagged = Make(R"({ Radius = 0.5, Priority = "high", DoorAttraction = 2,
        BoundsExpand = { 0, 0, 1 }, Tags = { "FloorItem", 3, "Chair" } })");
    EXPECT_EQ(tagged->GetGenAgent()->GetRadius(), 0.5f);
    EXPECT_EQ(tagged->GetPriority(), 1.0f); // not a number
    EXPECT_EQ(tagged->GetDoorAttraction(), 2.0f);
    EXPECT_EQ(tagged->GetBoundsExpand(), QVVector(0.0f, 0.0f, 1.0f));
    const QVArray<QVEnum>& tags = tagged->GetGenAgent()->GetTags();
    // The number 3 between the two strings is reported and skipped, and the tag after it is still
    // read.
    ASSERT_EQ(tags.GetCount(), 2);
    EXPECT_EQ(tags[0], QVEnum("FloorItem"));
    EXPECT_EQ(tags[1], QVEnum("Chair"));
    EXPECT_TRUE(reports.Contains("Tag is not a string!"));
    // rfind with position 0 matches only at the start, so this checks the prefix of the site key
    // and leaves the rest open.
    EXPECT_EQ(reports.GetReports().front().siteKey.GetStd().rfind("QVDecorationGenAgent_", 0), 0u);
}

TEST_F(QVDecorationGenAgentTest, ChoosePlacementWeighsTheUsableOnes)
{
    QVSmartReference<QVDecorationGenAgent> parent = Make("{}");
    QVSmartReference<QVDecorationGenAgent> agent =
        Make(R"({ Placement = { { Parent = "Table", Weight = 5 }, { Weight = 0 }, { Parent = "Wall", Weight = 0 } } })");
    // Weights 0 (the kind-2 placement has no placed candidate): the first usable is chosen.
    EXPECT_EQ(agent->ChoosePlacement(), 1);

    // A parent placement becomes usable in two steps: it needs a candidate, and that candidate
    // must be placed. Until then its weight of 5 counts as 0.
    agent->GetPlacements()[0].mParentCandidates.Add(parent);
    EXPECT_EQ(agent->ChoosePlacement(), 1); // its candidate is not placed yet
    parent->SetPlaced(true);
    EXPECT_EQ(agent->ChoosePlacement(), 0); // all the weight is on it now

    // Nothing usable: -1, and the draw is still made.
    QVSmartReference<QVDecorationGenAgent> stuck = Make(R"({ Placement = { { Parent = "Shelf" } } })", 99);
    // The replica must first repeat the draw made in Init. The placement has no Radius, so that is
    // its rotation alone.
    QVRandom replica(99, 9271);
    replica.NextInt(); // the placement's rotation
    EXPECT_EQ(stuck->ChoosePlacement(), -1);
    replica.NextInt();
    EXPECT_EQ(stuck->GetRandom().NextInt(), replica.NextInt());

    // Weights 1 and 3: the threshold 4u picks the second once u passes 1/4.
    QVSmartReference<QVDecorationGenAgent> weighted = Make(R"({ Placement = { { Weight = 1 }, { Weight = 3 } } })", 5);
    // Two placements without a Radius have used two draws in Init, which are skipped here. After
    // that each ChoosePlacement call takes one draw, so both generators stay in step through the
    // loop.
    QVRandom draws(5, 9271);
    draws.NextInt();
    draws.NextInt();
    for (int32_t i = 0; i < 20; ++i)
    {
        const float u = QVRandom::DrawToUnitFloat(draws.NextInt());
        // A draw of 0.2 gives the threshold 0.8, within the first weight of 1, so index 0; a draw
        // of 0.5 gives 2, past it, so index 1.
        EXPECT_EQ(weighted->ChoosePlacement(), 4.0f * u <= 1.0f ? 0 : 1) << u;
    }
}

TEST_F(QVDecorationGenAgentTest, ChooseParentTakesOnlyAPlacedOther)
{
    QVSmartReference<QVDecorationGenAgent> agent = Make("{}");
    QVSmartReference<QVDecorationGenAgent> unplaced = Make("{}");
    QVSmartReference<QVDecorationGenAgent> placed = Make("{}");
    placed->SetPlaced(true);
    // The agent itself is marked as placed, so only the rule against being one's own parent can
    // rule it out.
    agent->SetPlaced(true);
    QVArray<QVSmartReference<QVDecorationGenAgent>> candidates;
    candidates.Add(agent);
    candidates.Add(unplaced);
    EXPECT_FALSE(agent->ChooseParent(candidates).IsValid());
    candidates.Clear();
    // With a single valid candidate the result does not depend on the random draw.
    candidates.Add(placed);
    EXPECT_EQ(agent->ChooseParent(candidates), placed->GetGenAgent()->GetID());
}

TEST_F(QVDecorationGenAgentTest, ScoreAddsWallOverlapAndDoorTerms)
{
    // The wall term reaches out to Radius x WallAvoidRadiusMult = 2. Within it the score falls by
    // sqrt(1 - distance / 2) x 3, so a distance of 1 costs about 2.12.
    QVSmartReference<QVDecorationGenAgent> agent =
        Make("{ Radius = 1, WallAvoidRadiusMult = 2, WallAvoidFactor = 3, ExcludeFactor = 4, DoorAttraction = 0.5 }");
    QVSmartReference<QVDecorationGenAgent> near = Make("{ Radius = 1 }");
    // The gap is the distance between the centres less both radii; a negative gap is an overlap.
    near->GetGenAgent()->SetPosition(QVVector(1.0f, 0.0f, 0.0f));  // gap 1 - 2 = -1
    QVSmartReference<QVDecorationGenAgent> nearer = Make("{ Radius = 1 }");
    nearer->GetGenAgent()->SetPosition(QVVector(0.0f, 0.5f, 0.0f)); // gap -1.5: the deepest
    // The gap here is 9 - 2 = 7, so this agent is in every case's list without changing a score.
    QVSmartReference<QVDecorationGenAgent> far = Make("{ Radius = 1 }");
    far->GetGenAgent()->SetPosition(QVVector(9.0f, 0.0f, 0.0f));
    QVArray<QVSmartReference<QVDecorationGenAgent>> agents;
    QVArray<QVSmartReference<QVGenAgent>> doors;
    const QVVector origin;

    struct
    {
        const char* name;
        float wallDistance;
        bool withOverlaps;
        bool withDoor;
        float expected;
    } const cases[] = {
        {"at the wall: -WallAvoidFactor", 0.0f, false, false, -3.0f},
        {"half the reach: -sqrt(1/2) x 3", 1.0f, false, false, -std::sqrt(0.5f) * 3.0f},
        {"at the reach", 2.0f, false, false, 0.0f},
        {"beyond the reach", 7.0f, false, false, 0.0f},
        {"deepest overlap only", 5.0f, true, false, -std::sqrt(1.5f) * 4.0f},
        // k = 0.5 / 0.1 = 5; a door 3 away: 5 / (3 + 10).
        {"door pull", 5.0f, false, true, 5.0f / 13.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        agents.Clear();
        doors.Clear();
        agents.Add(agent); // itself never counts
        agents.Add(far);
        if (c.withOverlaps)
        {
            // The shallower overlap goes in first, so the deeper one has to replace it. Adding
            // both up would give about -8.9 instead of the expected -4.9.
            agents.Add(near);
            agents.Add(nearer);
        }
        if (c.withDoor)
        {
            QVSmartReference<QVGenAgent> door(new QVGenAgent());
            door->SetPosition(QVVector(0.0f, 3.0f, 0.0f));
            doors.Add(door);
        }
        EXPECT_FLOAT_EQ(agent->Score(origin, c.wallDistance, agents, doors), c.expected);
    }

    // Without door attraction the doors do not count; a reach of 0 gives no wall term.
    QVSmartReference<QVDecorationGenAgent> plain = Make("{ Radius = 1, WallAvoidRadiusMult = 0 }");
    QVSmartReference<QVGenAgent> door(new QVGenAgent());
    doors.Clear();
    doors.Add(door);
    agents.Clear();
    // Here the wall distance and the reach are both 0, which must give no term rather than a
    // division by zero.
    EXPECT_EQ(plain->Score(origin, 0.0f, agents, doors), 0.0f);
}
