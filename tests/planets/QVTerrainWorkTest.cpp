// What the quadtree hands the terrain manager: the geometry and physics work lists, the
// physics choice with its keep distance, flatten locations down the trees, the altitude check,
// and the options that tune all of it.

#include "QVTerrainTestPlanet.h"

#include "entities/physics/bodies/QVPhysicsTerrain.h"
#include "content/planets/QVPlanetDef.h"
#include "planets/terrain/QVTerrainLODOptions.h"
#include "render/geometry/QVTerrainGeometry.h"
#include "runtime/script/QVScript.h"
#include "runtime/script/QVScriptVar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace
{
int32_t CountKey(const QVTerrainNode* inNode, QVID inKey)
{
    int32_t count = 0;
    for (const QVFlattenLocation& location : inNode->GetFlattenLocations())
        count += location.mKey == inKey ? 1 : 0;
    return count;
}

QVFlattenLocation MakeLocation(uint32_t inKey, int32_t inFace, double inU, double inV, double inRadius)
{
    QVFlattenLocation location;
    location.Init(QVID(inKey), 5.0f, 10.0f, inU, inV, inFace, inRadius);
    return location;
}
} // namespace

// Every leaf goes to the geometry list (pending, having no vertices yet), the nodes that want
// physics to the physics list; an inactive planet collects nothing.
TEST(QVTerrainWork, CollectsLeavesAndPhysicsNodes)
{
    QVTerrainTestPlanet planet(2000.0);
    planet.MovePlayerOver(0, 0.3, 0.3, 2.0);
    planet.UpdateLOD();
    QVTerrainManager& manager = planet.GetManager();
    manager.CollectWork();

    const std::vector<QVTerrainNode*> leaves = planet.GetLeaves();
    const QVArray<QVTerrainNode*>& geometry = manager.GetGeometryList();
    EXPECT_EQ(std::set<QVTerrainNode*>(geometry.begin(), geometry.end()),
              std::set<QVTerrainNode*>(leaves.begin(), leaves.end()));
    EXPECT_EQ(geometry.GetCount(), static_cast<int32_t>(leaves.size()));
    EXPECT_EQ(manager.GetPendingGeometry(), geometry.GetCount());

    std::set<QVTerrainNode*> wantPhysics;
    for (QVTerrainNode* node : planet.GetNodes())
    {
        if (node->NeedsPhysics())
            wantPhysics.insert(node);
    }
    const QVArray<QVTerrainNode*>& physics = manager.GetPhysicsList();
    EXPECT_EQ(std::set<QVTerrainNode*>(physics.begin(), physics.end()), wantPhysics);
    // Leaves within 750 of the player, and the nodes two depths up within 3000 when flying.
    EXPECT_GT(wantPhysics.size(), 1u);
    EXPECT_TRUE(wantPhysics.count(planet.FindLeafUnder(planet.GetPlanet()->GetPlayerPosition())));
    EXPECT_EQ(manager.GetPendingPhysics(), physics.GetCount());
    EXPECT_EQ(manager.GetTotalPending(), geometry.GetCount() + physics.GetCount());

    // Above the detailed altitude nothing is collected (and the counts start again from 0).
    QVTerrainTestPlanet high(2000.0, 100.0f);
    high.MovePlayerOver(0, 0.3, 0.3, 200.0);
    high.UpdateLOD();
    high.GetManager().CollectWork();
    EXPECT_EQ(high.GetManager().GetGeometryList().GetCount(), 0);
    EXPECT_EQ(high.GetManager().GetTotalPending(), 0);
}

// A physics body is made within the creation distance of its level and kept until the
// distance grows beyond 1.3333 times it; none is made while the player moves fast; a node
// whose children all carry physics needs none itself; the detail update drops a body that is no
// longer needed.
TEST(QVTerrainWork, PhysicsKeepsItsBodyWithinAThirdMore)
{
    QVTerrainTestPlanet planet(2000.0);
    planet.MovePlayerOver(0, 0.3, 0.3, 2.0);
    planet.UpdateLOD();
    const QVPreciseVector player = planet.GetPlanet()->GetPlayerPosition();
    QVTerrainNode* leaf = planet.FindLeafUnder(player);
    ASSERT_EQ(leaf->GetDepth(), planet.GetDef()->GetLODDepth());
    // Two depths up: the level of the flying physics.
    QVTerrainNode* upper = leaf->GetParent()->AsTerrainNode()->GetParent()->AsTerrainNode();
    const double leafDistance = leaf->GetViewerDistance(player);
    const double upperDistance = upper->GetViewerDistance(player);
    ASSERT_GT(leafDistance, 1.0);
    ASSERT_GT(upperDistance, 1.0);
    QVTerrainLODOptions& options = QVTerrainLODOptions::Get();

    struct Case
    {
        double mRatio; // distance over the creation distance
        bool mHasBody;
        double mSpeed; // distance to the predicted position
        bool mNeeds;
    };
    for (const Case& c : {Case{0.9, false, 0.0, true}, Case{1.2, false, 0.0, false}, Case{1.2, true, 0.0, true},
                          Case{1.33, true, 0.0, true}, Case{1.34, true, 0.0, false},
                          // Between the single-precision 1.3333 (1.33329999446...) and 1.3333 itself.
                          Case{1.3332999972, true, 0.0, false}, Case{0.9, false, 250.0, false},
                          Case{0.9, true, 250.0, true}})
    {
        SCOPED_TRACE(std::to_string(c.mRatio) + (c.mHasBody ? " with a body" : " without") + ", moving " +
                     std::to_string(c.mSpeed));
        // Predicted straight up: the nearest point to the node stays the player's.
        planet.MovePlayer(player, player.Plus(player.Unit().Times(c.mSpeed)));
        options.mPhysicsDistance0 = leafDistance / c.mRatio;
        leaf->SetPhysics(c.mHasBody ? new QVPhysicsTerrain() : nullptr);
        EXPECT_EQ(leaf->NeedsPhysics(), c.mNeeds);
        // The flying level has no speed limit.
        options.mPhysicsDistance1 = upperDistance / c.mRatio;
        upper->SetPhysics(c.mHasBody ? new QVPhysicsTerrain() : nullptr);
        EXPECT_EQ(upper->NeedsPhysics(), c.mNeeds || (c.mSpeed > 0.0 && c.mRatio < 1.0));
        upper->SetPhysics(nullptr);
    }

    // Covered: every child has a body or is covered itself.
    planet.MovePlayer(player);
    options.mPhysicsDistance1 = upperDistance * 2.0;
    EXPECT_TRUE(upper->NeedsPhysics());
    std::vector<QVTerrainNode*> carriers;
    for (int32_t i = 0; i < 4; ++i)
    {
        QVTerrainNode* child = upper->GetChildNode(i);
        carriers.push_back(child->HasChildren() ? child->GetChildNode(0) : child);
        if (child->HasChildren())
        {
            for (int32_t j = 0; j < 4; ++j)
                child->GetChildNode(j)->SetPhysics(new QVPhysicsTerrain());
        }
        else
        {
            child->SetPhysics(new QVPhysicsTerrain());
        }
    }
    EXPECT_TRUE(upper->IsCoveredByPhysics());
    EXPECT_FALSE(upper->NeedsPhysics());
    carriers.back()->SetPhysics(nullptr);
    EXPECT_FALSE(upper->IsCoveredByPhysics());
    EXPECT_TRUE(upper->NeedsPhysics());
    for (QVTerrainNode* node : planet.GetNodes())
        node->SetPhysics(nullptr);

    // The end of a detail update keeps a body within the keep distance and drops it beyond.
    options.mPhysicsDistance0 = leafDistance / 1.2;
    leaf->SetPhysics(new QVPhysicsTerrain());
    leaf->FinishLODUpdate();
    EXPECT_NE(leaf->GetPhysics(), nullptr);
    options.mPhysicsDistance0 = leafDistance / 1.4;
    leaf->FinishLODUpdate();
    EXPECT_EQ(leaf->GetPhysics(), nullptr);
    EXPECT_EQ(leaf->GetPhysicsHeightfield(), nullptr);
    EXPECT_EQ(planet.mReports.GetTexts(), std::vector<std::string>());
}

// A flatten location reaches the nodes whose spheres it touches, each once: only the one
// quadrant of the root it lies in, and down from there only nodes whose parent has it. A
// location added later reaches the existing trees without repeating the earlier one.
TEST(QVTerrainWork, FlattenLocationsReachOnlyTheNodesTheyTouch)
{
    QVTerrainTestPlanet planet(2000.0);
    QVArray<QVFlattenLocation> locations;
    locations.Add(MakeLocation(11, 0, 0.75, 0.75, planet.GetRadius()));
    planet.GetRoot(0)->DistributeFlattenLocations(locations, 0);
    EXPECT_EQ(CountKey(planet.GetRoot(0), QVID(11u)), 1);

    planet.MovePlayerOver(0, 0.75, 0.75, 1.0);
    planet.UpdateLOD();
    for (int32_t quadrant = 0; quadrant < 4; ++quadrant)
        EXPECT_EQ(CountKey(planet.GetRoot(0)->GetChildNode(quadrant), QVID(11u)), quadrant == 3 ? 1 : 0) << quadrant;

    locations.Add(MakeLocation(12, 0, 0.75, -0.75, planet.GetRadius()));
    planet.GetRoot(0)->DistributeFlattenLocations(locations, 1);
    EXPECT_EQ(planet.GetRoot(0)->GetFlattenLocations().GetCount(), 2);
    for (int32_t quadrant = 0; quadrant < 4; ++quadrant)
        EXPECT_EQ(CountKey(planet.GetRoot(0)->GetChildNode(quadrant), QVID(12u)), quadrant == 1 ? 1 : 0) << quadrant;

    for (uint32_t key : {11u, 12u})
    {
        SCOPED_TRACE(key);
        const QVFlattenLocation& location = locations[static_cast<int32_t>(key - 11)];
        const QVBoundingSphere bounds(location.mBoundsCentre, location.mBoundsRadius);
        EXPECT_EQ(CountKey(planet.FindLeafUnder(location.mCentre), QVID(key)), 1);
        for (QVTerrainNode* node : planet.GetNodes())
        {
            QVObject* parentObject = node->GetParent();
            const QVTerrainNode* parent = parentObject ? parentObject->AsTerrainNode() : nullptr;
            const bool parentHas = parent ? CountKey(parent, QVID(key)) == 1 : node->GetFace() == 0;
            EXPECT_EQ(CountKey(node, QVID(key)), parentHas && node->GetBounds().Intersects(bounds) ? 1 : 0);
        }
    }

    // Without locations the children's lists stay empty.
    for (int32_t face = 1; face < 6; ++face)
    {
        for (int32_t quadrant = 0; quadrant < 4; ++quadrant)
        {
            QVTerrainNode* child = planet.GetRoot(face)->GetChildNode(quadrant);
            ASSERT_NE(child, nullptr);
            EXPECT_TRUE(child->GetFlattenLocations().IsEmpty());
        }
    }
}

// The altitude check of a leaf with geometry: a level above the current one, or a lower own
// level that the neighbours do not hold up, is taken over and asks for a detail update.
TEST(QVTerrainWork, AltitudeUpdateAsksForDetailWhenTheLevelMoves)
{
    QVTerrainTestPlanet planet(2000.0);
    planet.MovePlayerOver(0, 0.3, 0.3, 2.0);
    planet.UpdateLOD();
    QVTerrainNode* leaf = planet.FindLeafUnder(planet.GetPlanet()->GetPlayerPosition());
    const int32_t computed = leaf->ComputeLODLevel();
    QVTerrainManager& manager = planet.GetManager();

    struct Case
    {
        const char* mName;
        bool mGeometry;
        int32_t mOwn;
        int32_t mNeighbor;
        bool mDirty;
        int32_t mOwnAfter;
    };
    const int32_t none = QVTerrainNode::QV_LEVEL_NONE;
    for (const Case& c : {Case{"finer wanted", true, computed - 2, none, true, computed},
                          Case{"coarser wanted", true, computed + 1, computed, true, computed},
                          Case{"held by the neighbours", true, computed + 1, computed + 2, false, computed + 1},
                          Case{"unchanged", true, computed, none, false, computed},
                          Case{"no geometry", false, computed - 2, none, false, computed - 2}})
    {
        SCOPED_TRACE(c.mName);
        leaf->SetGeometry(c.mGeometry ? new QVTerrainGeometry() : nullptr);
        leaf->SetOwnLODLevel(c.mOwn);
        leaf->SetNeighborLODLevel(c.mNeighbor);
        manager.SetDirty(false);
        leaf->UpdateTransformsAndBounds();
        EXPECT_EQ(manager.IsDirty(), c.mDirty);
        EXPECT_EQ(leaf->GetOwnLODLevel(), c.mOwnAfter);
    }
    leaf->SetGeometry(nullptr);
}

// Each of the ten option keys is read into its own value; a key that is missing (or a missing
// table) keeps the value in effect.
TEST(QVTerrainWork, OptionsKeepValuesOfMissingKeys)
{
    QVTerrainTestPlanet planet(1000.0); // restores the process's options when it goes
    QVTerrainLODOptions& options = QVTerrainLODOptions::Get();
    EXPECT_EQ(QVTerrainLODOptions().mCellDistanceMin, 0.0);
    EXPECT_EQ(QVTerrainLODOptions().mCellHeightMin, 0.0);
    struct Key
    {
        const char* mName;
        double (*mRead)(const QVTerrainLODOptions&);
    };
    const Key keys[] = {
        {"PlanetLODCellDistanceMin", [](const QVTerrainLODOptions& o) { return o.mCellDistanceMin; }},
        {"PlanetLODCellDistanceLimit_v2", [](const QVTerrainLODOptions& o) { return o.mCellDistanceLimit; }},
        {"PlanetLODCellDistanceMult", [](const QVTerrainLODOptions& o) { return o.mCellDistanceMult; }},
        {"PlanetLODCellHeightMin", [](const QVTerrainLODOptions& o) { return o.mCellHeightMin; }},
        {"PlanetLODCellHeightLimit", [](const QVTerrainLODOptions& o) { return o.mCellHeightLimit; }},
        {"PlanetLODCellHeightMult_v2", [](const QVTerrainLODOptions& o) { return o.mCellHeightMult; }},
        {"GenerationPhysicsLevel0", [](const QVTerrainLODOptions& o) { return double(o.mPhysicsLevel0); }},
        {"GenerationPhysicsDistance0", [](const QVTerrainLODOptions& o) { return o.mPhysicsDistance0; }},
        {"GenerationPhysicsLevel1", [](const QVTerrainLODOptions& o) { return double(o.mPhysicsLevel1); }},
        {"GenerationPhysicsDistance1", [](const QVTerrainLODOptions& o) { return o.mPhysicsDistance1; }},
    };
    QVScript& script = *planet.GetGeneration().GetScript();
    for (const Key& key : keys)
    {
        SCOPED_TRACE(key.mName);
        options = QVTerrainLODOptions{-1.0, -2.0, -3.0, -4.0, -5.0, -6.0, -7, -8.0, -9, -10.0};
        const QVTerrainLODOptions before = options;
        script.RunString((std::string("__options = { ") + key.mName + " = 42 }").c_str());
        QVLoadTerrainLODOptions(script.GetGlobal("__options"));
        for (const Key& other : keys)
            EXPECT_EQ(other.mRead(options), &other == &key ? 42.0 : other.mRead(before)) << other.mName;
    }
    const QVTerrainLODOptions before = options;
    QVLoadTerrainLODOptions(script.GetGlobal("__noOptionsHere"));
    for (const Key& key : keys)
        EXPECT_EQ(key.mRead(options), key.mRead(before)) << key.mName;
}
