#include "../QVGameplayTestSupport.h"

#include "entities/entity/QVEntity.h"
#include "entities/components/QVSceneComponents.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <string>
#include <vector>

namespace
{
// The pools of a store in their fixed order, as (name, count, capacity).
struct PoolState
{
    int32_t count;
    int32_t capacity;
};

template <typename F>
void ForEachPool(QVSceneComponents& ioStore, F&& inCall)
{
    inCall(ioStore.mInteriorFire);
    inCall(ioStore.mRoomPressure);
    inCall(ioStore.mFlattenTerrain);
    inCall(ioStore.mBuilding);
    inCall(ioStore.mGravBike);
    inCall(ioStore.mXenoSpawnGroups);
    inCall(ioStore.mInventory);
    inCall(ioStore.mPlayerEquipment);
    inCall(ioStore.mPlayerEnergy);
    inCall(ioStore.mItemHolding);
    inCall(ioStore.mGrappleHook);
    inCall(ioStore.mLaserWeapon);
    inCall(ioStore.mElevatorBeam);
    inCall(ioStore.mAimTarget);
    inCall(ioStore.mAutoAim);
    inCall(ioStore.mHUD);
    inCall(ioStore.mInteriorFallDeleter);
    inCall(ioStore.mWalkController);
    inCall(ioStore.mPelvisAnimation);
    inCall(ioStore.mTorsoAnimation);
    inCall(ioStore.mArmAnimation);
    inCall(ioStore.mLegAnimation);
    inCall(ioStore.mHeadAnimation);
}

const char* const QV_SCRIPTED_NAMES[] = {
    "Inventory",    "PlayerEquipment", "Building",     "FlattenTerrain", "InteriorFallDeleter", "GravBike",
    "WalkController", "PelvisAnimation", "TorsoAnimation", "ArmAnimation", "LegAnimation",     "HeadAnimation",
    "InteriorFire", "RoomPressure",    "PlayerEnergy", "ItemHolding",    "GrappleHook",         "LaserWeapon",
    "ElevatorBeam", "AimTarget",       "AutoAim",      "HUD"};

// Appends a record for the owner without creating through an entity (the array's behaviour).
template <typename T>
T& AddRecord(QVComponentSet<T>& ioSet, QVID inOwner, QVEntityHost* inHost = nullptr)
{
    T& record = ioSet.GetRecords().AddDefault();
    record.mEntityID = inOwner;
    record.mpHost = inHost;
    return record;
}

// The set names of ForEachPool's order.
const char* const QV_SET_NAMES[] = {
    "InteriorFire", "RoomPressure", "FlattenTerrain", "Building", "GravBike", "XenoSpawnGroups",
    "Inventory", "PlayerEquipment", "PlayerEnergy", "ItemHolding", "GrappleHook", "LaserWeapon",
    "ElevatorBeam", "AimTarget", "AutoAim", "HUD", "InteriorFallDeleter", "WalkController",
    "PelvisAnimation", "TorsoAnimation", "ArmAnimation", "LegAnimation", "HeadAnimation"};
} // namespace

// A new store: 23 pools of capacity 1 without records, and nothing registered until the
// scene's start registers the 22 scripted names and the six saved ones.
TEST(QVSceneComponents, StartsEmptyAndRegistersTheTypesOnce)
{
    const QVSmartReference<QVSceneComponents> store(new QVSceneComponents());
    int32_t pools = 0;
    ForEachPool(*store, [&pools](auto& ioPool) {
        ++pools;
        EXPECT_EQ(ioPool.GetCount(), 0);
        EXPECT_EQ(ioPool.GetCapacity(), 1);
    });
    EXPECT_EQ(pools, 23);
    for (const char* name : QV_SCRIPTED_NAMES)
        EXPECT_FALSE(store->IsRegistered(QVEnum(name))) << name;

    store->RegisterComponents();
    for (const char* name : QV_SCRIPTED_NAMES)
        EXPECT_TRUE(store->IsRegistered(QVEnum(name))) << name;
    EXPECT_FALSE(store->IsRegistered(QVEnum("XenoSpawnGroups"))) << "its records come from the spawn persistence";
    for (const char* name : {"InteriorFire", "RoomPressure", "XenoSpawnGroups", "ItemHolding", "Inventory", "PlayerEquipment"})
        EXPECT_TRUE(store->HasCodec(QVEnum(name))) << name;
    EXPECT_FALSE(store->HasCodec(QVEnum("GravBike")));
    EXPECT_FALSE(store->IsRegistered(QVEnum("NoSuchComponent")));
}

// Growth doubles the capacity and keeps the records; a smaller capacity keeps the first ones.
TEST(QVSceneComponents, PoolsGrowByDoublingAndShrinkToTheirFirstRecords)
{
    QVComponentSet<QVHUDComponent> pool;
    AddRecord(pool, QVID(11u)).mEquipment.mTexture = QVEnum("First");
    AddRecord(pool, QVID(12u)).mStatus.mScale = 2.5f;
    EXPECT_EQ(pool.GetCapacity(), 2);
    AddRecord(pool, QVID(13u));
    EXPECT_EQ(pool.GetCapacity(), 4) << "the third record doubles a pool of two";
    EXPECT_EQ(pool.GetCount(), 3);
    EXPECT_EQ(pool.GetRecords()[0].mEntityID, QVID(11u));
    EXPECT_EQ(pool.GetRecords()[0].mEquipment.mTexture, QVEnum("First"));
    EXPECT_FLOAT_EQ(pool.GetRecords()[1].mStatus.mScale, 2.5f);

    // Records with maps and arrays copy every member when their pool moves.
    QVComponentSet<QVRoomPressureComponent> rooms;
    QVRoomPressureComponent& first = AddRecord(rooms, QVID(1u));
    first.mTableA[4].mAirPressure = 0.5f;
    first.mBreachRooms.Add(7);
    for (uint32_t i = 2; i <= 9; ++i)
        AddRecord(rooms, QVID(i));
    EXPECT_EQ(rooms.GetCapacity(), 16);
    EXPECT_FLOAT_EQ(rooms.GetRecords()[0].mTableA[4].mAirPressure, 0.5f);
    ASSERT_EQ(rooms.GetRecords()[0].mBreachRooms.GetCount(), 1);
    EXPECT_EQ(rooms.GetRecords()[0].mBreachRooms[0], 7);

    pool.GetRecords().SetCapacity(2);
    EXPECT_EQ(pool.GetCount(), 2);
    EXPECT_EQ(pool.GetRecords()[1].mEntityID, QVID(12u));
    EXPECT_EQ(pool.Get(QVID(13u)), nullptr);
    pool.Destroy(QVID(11u));
    EXPECT_EQ(pool.GetCount(), 1);
    pool.Destroy(QVID(11u));
    EXPECT_EQ(pool.GetCount(), 1);
    EXPECT_EQ(pool.GetRecords()[0].mEntityID, QVID(12u));
}

// New records carry the start values of their types behind an uninitialised header.
TEST(QVSceneComponents, NewRecordsHaveTheStartValues)
{
    const QVSmartReference<QVSceneComponents> store(new QVSceneComponents());
    ForEachPool(*store, [](auto& ioPool) {
        const auto& record = AddRecord(ioPool, QVID(5u));
        EXPECT_FALSE(record.mInitialised);
        EXPECT_FALSE(record.mMissingOwnerReported);
    });
    const auto& fire = store->mInteriorFire.GetRecords()[0];
    EXPECT_TRUE(fire.mCurrentIsA);
    EXPECT_EQ(fire.mGridB.mClosestDistance, FLT_MAX);
    EXPECT_EQ(fire.mGridA.mCells.GetCapacity(), 1);
    EXPECT_TRUE(store->mRoomPressure.GetRecords()[0].mCurrentIsA);
    EXPECT_FLOAT_EQ(store->mFlattenTerrain.GetRecords()[0].mInnerRadius, 25.0f);
    EXPECT_FLOAT_EQ(store->mFlattenTerrain.GetRecords()[0].mOuterRadius, 25.0f);
    EXPECT_EQ(store->mXenoSpawnGroups.GetRecords()[0].mGroupCapacity, 0);
    EXPECT_TRUE(store->mXenoSpawnGroups.GetRecords()[0].mXenos.empty());
    EXPECT_FLOAT_EQ(store->mPlayerEquipment.GetRecords()[0].mStats.mEnergyRechargeRate, 3.0f);
    const QVGrappleHookComponent& hook = store->mGrappleHook.GetRecords()[0];
    const float tuning[] = {hook.mRange, hook.mSpeed, hook.mAcceleration, hook.mTurbulenceReleaseTime,
                            hook.mTurbulenceCollisionTolerance};
    const float expected[] = {400.0f, 30.0f, 2.0f, 0.5f, 1.0f};
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_FLOAT_EQ(tuning[i], expected[i]);
    }
    EXPECT_EQ(hook.mTargetDistance, FLT_MAX);
    EXPECT_EQ(hook.mState, 0);
    EXPECT_FLOAT_EQ(store->mLaserWeapon.GetRecords()[0].mBeamRange, 400.0f);
    EXPECT_EQ(store->mLaserWeapon.GetRecords()[0].mTargetLength, FLT_MAX);
    EXPECT_EQ(store->mLaserWeapon.GetRecords()[0].mState, 0);
    EXPECT_EQ(store->mElevatorBeam.GetRecords()[0].mPlayerDistance, FLT_MAX);
    EXPECT_FLOAT_EQ(store->mElevatorBeam.GetRecords()[0].mBeamLength, 0.0f);
    EXPECT_FLOAT_EQ(store->mAutoAim.GetRecords()[0].mFacingMin, 0.95f);
    EXPECT_EQ(store->mAutoAim.GetRecords()[0].mDistanceLimit, FLT_MAX);
    EXPECT_FLOAT_EQ(store->mHUD.GetRecords()[0].mEquipment.mScale, 1.0f);
    EXPECT_FLOAT_EQ(store->mWalkController.GetRecords()[0].mStepQuickTime, 5.0f);
    EXPECT_FLOAT_EQ(store->mPelvisAnimation.GetRecords()[0].mHeightEndWalk, 0.87f);
    EXPECT_FLOAT_EQ(store->mTorsoAnimation.GetRecords()[0].mWalkRotate, 0.1f);
    EXPECT_FLOAT_EQ(store->mArmAnimation.GetRecords()[0].mMoveSpeedFactor, 10.0f);
    EXPECT_FLOAT_EQ(store->mArmAnimation.GetRecords()[0].mReach, -1.0f);
    EXPECT_FLOAT_EQ(store->mLegAnimation.GetRecords()[0].mFootExtendAmount, 0.25f);
    EXPECT_TRUE(store->mLegAnimation.GetRecords()[0].mFootToPalm == QVTransform());
    EXPECT_FLOAT_EQ(store->mHeadAnimation.GetRecords()[0].mLookYLow, -0.5f);
}

// The phases run their sets in the fixed order and form. Seen through the missing-owner report
// of each walk: every set gets a fresh record of an owner that does not exist (identifier 1000 +
// the set's place) before each phase, so each walk reports once, in walk order.
TEST(QVSceneComponents, PhasesRunTheSetsInOrder)
{
    QVGameplayFixture fixture;
    const QVSmartReference<QVSceneComponents> store(new QVSceneComponents());
    QVReportRecorder reports;
    auto phase = [&](auto&& inRun) {
        uint32_t place = 0;
        ForEachPool(*store, [&](auto& ioPool) {
            ioPool.GetRecords().Reset();
            AddRecord(ioPool, QVID(1000u + place++));
        });
        reports.Clear();
        inRun();
        std::vector<std::string> walks;
        for (const std::string& text : reports.GetTexts())
        {
            const bool physics = text.find("physics") != std::string::npos;
            const uint32_t id = static_cast<uint32_t>(std::stoul(text.substr(text.rfind(' ') + 1)));
            walks.push_back(std::string(QV_SET_NAMES[id - 1000u]) + (physics ? ":physics" : ""));
        }
        return walks;
    };
    EXPECT_EQ(phase([&] { store->PreUpdate(0.02f); }),
              (std::vector<std::string>{"Building", "FlattenTerrain", "XenoSpawnGroups", "InteriorFallDeleter"}));
    EXPECT_EQ(phase([&] { store->Update(0.03f); }),
              (std::vector<std::string>{"PlayerEnergy", "WalkController", "PelvisAnimation", "TorsoAnimation",
                                        "LegAnimation", "ArmAnimation", "HeadAnimation", "InteriorFire", "RoomPressure",
                                        "GrappleHook", "LaserWeapon", "ElevatorBeam", "AutoAim", "HUD"}));
    EXPECT_EQ(phase([&] { store->FixedStep(1.0f / 60.0f); }),
              (std::vector<std::string>{"GravBike", "GrappleHook:physics", "ElevatorBeam:physics"}));
    EXPECT_EQ(phase([&] { store->PostUpdate(0.03f); }),
              (std::vector<std::string>{"PlayerEquipment", "GrappleHook", "LaserWeapon", "ItemHolding"}));
}

// Through the phases, the store's own records are initialised where the type has no
// initialisation step and the set runs an initialising form; Inventory and AimTarget never run.
TEST(QVSceneComponents, PhasesInitialiseTheRecordsOfLiveOwners)
{
    QVGameplayFixture fixture;
    const QVSmartReference<QVSceneComponents> store(new QVSceneComponents());
    const QVSmartReference<QVEntity> owner(new QVEntity());
    owner->SetHost(fixture.mGameplay.GetEntityHost());
    fixture.Run("Owner = { Name = 'Owner' }");
    owner->SetScript(fixture.mGameplay.GetScript()->GetGlobal("Owner"));
    owner->InitFromScript();
    QVReportRecorder reports;
    ForEachPool(*store, [&](auto& ioPool) { AddRecord(ioPool, owner->GetID(), &owner->GetHost()); });
    store->PreUpdate(0.02f);
    store->Update(0.03f);
    store->FixedStep(1.0f / 60.0f);
    store->PostUpdate(0.03f);
    EXPECT_TRUE(store->mHUD.GetRecords()[0].mInitialised);
    EXPECT_TRUE(store->mPlayerEquipment.GetRecords()[0].mInitialised) << "the post-update runs its initialising form";
    EXPECT_FALSE(store->mInventory.GetRecords()[0].mInitialised) << "never updated by the scene";
    EXPECT_FALSE(store->mAimTarget.GetRecords()[0].mInitialised);
    EXPECT_FALSE(store->mInteriorFire.GetRecords()[0].mInitialised) << "its owner is no interior";
    // The pelvis animation of an owner with no character above it reports that no walk
    // controller exists for it (character 0); the two interior sets report an owner that is no
    // interior, and the grav bike's fixed step an owner that is no actor.
    const std::string id = std::to_string(owner->GetID().GetValue());
    EXPECT_EQ(reports.GetTexts(),
              (std::vector<std::string>{"Updating Pelvis Component with no Walk Controller for Character ID: 0",
                                        "Updating component with bad Entity ID: " + id,
                                        "Updating component with bad Entity ID: " + id,
                                        "Updating QVGravBikeComponent with bad Entity ID: " + id}));
}
