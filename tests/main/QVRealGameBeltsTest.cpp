// The default star system's asteroid belt and the outpost on Tolvar in the real game: the belt
// fills the buckets round the player with asteroids, the outpost stands on its flattened ground
// with its spawn-group record, and a saved game brings all of it back under the same identifiers.

#include "common/QVTestSupport.h"
#include "main/QVRealGameTest.h"
#include "main/QVStartScene.h"

#include "entities/components/QVComponentLookup.h"
#include "entities/components/QVSceneComponents.h"
#include "entities/entity/QVEntity.h"
#include "game/QVGameplayContext.h"
#include "game/QVSaveLoad.h"
#include "game/scene/QVScene.h"
#include "planets/QVAsteroidBelt.h"
#include "planets/QVAsteroidBucket.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace
{
QVAsteroidBelt* FindBelt(const QVScene& inScene)
{
    for (QVEntity* entity : inScene.GetAllEntities())
    {
        if (QVAsteroidBelt* belt = entity->AsAsteroidBelt())
            return belt;
    }
    return nullptr;
}

// The buckets of the belt by number, with their identifiers and asteroid counts.
struct BucketState
{
    uint32_t id = 0;
    int32_t asteroids = 0;
    bool enabled = false;
};
std::map<int32_t, BucketState> ReadBuckets(const QVAsteroidBelt& inBelt)
{
    std::map<int32_t, BucketState> buckets;
    for (int32_t i = 0; i < inBelt.GetChildCount(); ++i)
    {
        const QVAsteroidBucket* bucket = inBelt.GetChild(i)->AsAsteroidBucket();
        if (bucket)
            buckets[bucket->GetBucketIndex()] = {bucket->GetID().GetValue(), bucket->GetChildCount(), bucket->IsEnabled()};
    }
    return buckets;
}
} // namespace

// The belt is moved so that its ring passes by the viewer (at 180 degrees): the five buckets
// round the viewer are made and fill with asteroids, one per step. Saved and loaded, the belt has
// its buckets back under their identifiers with their asteroids; nothing is reported.
TEST_F(QVRealGameTest, TheBeltFillsTheBucketsRoundThePlayerAndComesBackFromASave)
{
    std::map<int32_t, BucketState> before;
    std::map<int32_t, BucketState> after;
    bool beltMade = false;
    // The passes are counted from the first one that finds the belt in the started scene (on a
    // slow machine the first passes may come before the start).
    int movedAt = 0;
    constexpr int kPasses = 3000;
    EveryPass(2, kPasses, [&](int inPass) {
        QVScene* scene = Gameplay().GetCurrentScene();
        QVAsteroidBelt* belt = scene ? FindBelt(*scene) : nullptr;
        if (movedAt == 0)
        {
            if (!belt)
                return;
            const StartEntities start = FindStartEntities();
            ASSERT_TRUE(start.IsComplete());
            beltMade = true;
            movedAt = inPass;
            const QVPreciseVector at = start.viewer->GetScenePosition();
            belt->GetLocalTransform().mTranslation = at + QVPreciseVector(belt->GetRadius(), 0.0, 0.0);
            belt->UpdateWorldTransform();
        }
        else if (inPass == movedAt + 38)
        {
            ASSERT_NE(belt, nullptr);
            before = ReadBuckets(*belt);
            QVSaveLoad& saveLoad = SaveLoad();
            const QVString path("UserData\\Belt.sav");
            saveLoad.SaveGame(path);
            ASSERT_TRUE(QVWaitUntil([&] { return IsSaveWritten(saveLoad); }));
            ASSERT_TRUE(saveLoad.LoadGame(path));
        }
        else if (inPass == movedAt + 42)
        {
            ASSERT_NE(belt, nullptr);
            after = ReadBuckets(*belt);
            EndAfterPass(inPass + 2);
        }
    });
    RunGame(kPasses, 3);

    ASSERT_TRUE(beltMade);
    ASSERT_EQ(before.size(), 5u);
    EXPECT_EQ(before.begin()->first, 178);
    for (const auto& [number, state] : before)
    {
        EXPECT_TRUE(state.enabled) << number;
        EXPECT_GT(state.asteroids, 10) << number << ": one asteroid per step";
        ASSERT_EQ(after.count(number), 1u) << number;
        EXPECT_EQ(after.at(number).id, state.id) << number << " keeps its identifier";
        EXPECT_GE(after.at(number).asteroids, state.asteroids) << number;
    }
    EXPECT_EQ(Count("<ERROR>"), 0u) << mLog;
}

// The game as it starts, with the character on Tolvar: once the terrain is under the character
// the outpost is placed behind it. It sends its flattening request, stands on the ground below it
// and carries its spawn-group record from its class; saved and loaded, it is back under its
// identifier with its record and its elevator, and no second outpost is placed.
TEST_F(QVRealGameFixture, TheOutpostStandsOnItsGroundAndKeepsItsSpawnGroups)
{
    struct Seen
    {
        QVID outpostID;
        bool flattenSent = false;
        bool building = false;
        int32_t groupCount = -1;
        int32_t capacity = -1;
        double height = 1e9;
        bool back = false;
        int32_t loadedGroupCount = -1;
        int32_t outposts = 0;
        int32_t elevators = 0;
        bool elevatorRecord = false;
        int32_t worldObjectsSaved = -1;
        int32_t worldObjectsLoaded = -1;
    } seen;
    const auto countNamed = [](QVScene& inScene, const char* inName) {
        int32_t count = 0;
        for (QVEntity* entity : inScene.GetAllEntities())
            count += entity->GetName() == QVString(inName) ? 1 : 0;
        return count;
    };
    int savedAt = 0;
    int firstSeen = 0;
    EveryPass(2, 1500, [&](int inPass) {
        QVScene& scene = *Gameplay().GetCurrentScene();
        QVSceneComponents& store = scene.GetComponents();
        QVEntity* outpost = FindEntity(scene, "Outpost");
        if (savedAt != 0)
        {
            if (inPass != savedAt + 30)
                return;
            ASSERT_NE(outpost, nullptr);
            seen.back = outpost->GetID() == seen.outpostID;
            if (const QVXenoSpawnGroupsComponent* record = store.mXenoSpawnGroups.Get(outpost->GetID()))
                seen.loadedGroupCount = record->mGroupCount;
            seen.outposts = countNamed(scene, "Outpost");
            seen.elevators = countNamed(scene, "Elevator");
            if (QVEntity* elevator = FindEntity(scene, "Elevator"))
                seen.elevatorRecord = store.mElevatorBeam.Get(elevator->GetID()) != nullptr;
            seen.worldObjectsLoaded = countNamed(scene, "World Object");
            EndAfterPass(inPass);
            return;
        }
        const QVFlattenTerrainComponent* flatten = outpost ? store.mFlattenTerrain.Get(outpost->GetID()) : nullptr;
        if (!flatten || !flatten->mSent)
            return;
        // A few passes for the ground's heights to settle under it.
        if (firstSeen == 0)
            firstSeen = inPass;
        if (inPass < firstSeen + 60)
            return;
        seen.outpostID = outpost->GetID();
        seen.flattenSent = true;
        seen.building = store.mBuilding.Get(outpost->GetID()) != nullptr;
        if (const QVXenoSpawnGroupsComponent* record = store.mXenoSpawnGroups.Get(outpost->GetID()))
        {
            seen.groupCount = record->mGroupCount;
            seen.capacity = record->mGroupCapacity;
        }
        seen.height = HeightAboveTerrain(*outpost);
        seen.worldObjectsSaved = countNamed(scene, "World Object");
        QVSaveLoad& saveLoad = SaveLoad();
        const QVString path("UserData\\Outpost.sav");
        saveLoad.SaveGame(path);
        ASSERT_TRUE(QVWaitUntil([&] { return IsSaveWritten(saveLoad); }));
        ASSERT_TRUE(saveLoad.LoadGame(path));
        savedAt = inPass;
    });
    RunGame(1502, 3);

    ASSERT_TRUE(seen.flattenSent) << "the outpost was placed and sent its request";
    EXPECT_TRUE(seen.building);
    EXPECT_EQ(seen.groupCount, 1);
    EXPECT_EQ(seen.capacity, 3);
    EXPECT_LT(std::abs(seen.height), 0.05) << "on the ground";
    EXPECT_TRUE(seen.back);
    EXPECT_EQ(seen.loadedGroupCount, 1);
    EXPECT_EQ(seen.outposts, 1);
    // The elevator at its entrance comes back with it, and its beam is not doubled.
    EXPECT_EQ(seen.elevators, 1);
    EXPECT_TRUE(seen.elevatorRecord);
    EXPECT_EQ(seen.worldObjectsLoaded, seen.worldObjectsSaved);
    EXPECT_EQ(Count("<ERROR>"), 0u) << mLog;
}
