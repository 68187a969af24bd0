#include "../QVGameplayTestSupport.h"

#include "entities/entity/QVEntity.h"
#include "game/scene/QVSceneComponents.h"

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

// Every phase call recorded as "<pool>:<kind> <seconds>".
std::vector<std::string> gPhaseCalls;

template <typename T>
void InstallRecorders(QVComponentSet<T>&, const char* inName)
{
    static std::string name;
    name = inName;
    QVComponentSet<T>::sUpdate = [](T&, QVEntity&, float inSeconds) {
        gPhaseCalls.push_back(name + ":update " + std::to_string(static_cast<int>(inSeconds * 1000.0f + 0.5f)));
    };
    QVComponentSet<T>::sPhysicsUpdate = [](T&, QVEntity&, float inSeconds) {
        gPhaseCalls.push_back(name + ":physics " + std::to_string(static_cast<int>(inSeconds * 1000.0f + 0.5f)));
    };
    QVComponentSet<T>::sPostUpdate = [](T&, QVEntity&, float) { gPhaseCalls.push_back(name + ":post"); };
}

template <typename T>
void RemoveRecorders(QVComponentSet<T>&)
{
    QVComponentSet<T>::sUpdate = nullptr;
    QVComponentSet<T>::sPhysicsUpdate = nullptr;
    QVComponentSet<T>::sPostUpdate = nullptr;
}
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

    store->RegisterComponentTypes();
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
    pool.Create(QVID(11u)).mEquipment.mTexture = QVEnum("First");
    pool.Create(QVID(12u)).mStatus.mScale = 2.5f;
    EXPECT_EQ(pool.GetCapacity(), 2);
    pool.Create(QVID(13u));
    EXPECT_EQ(pool.GetCapacity(), 4) << "the third record doubles a pool of two";
    EXPECT_EQ(pool.GetCount(), 3);
    EXPECT_EQ(pool.GetRecords()[0].mOwner, QVID(11u));
    EXPECT_EQ(pool.GetRecords()[0].mEquipment.mTexture, QVEnum("First"));
    EXPECT_FLOAT_EQ(pool.GetRecords()[1].mStatus.mScale, 2.5f);

    // Records with maps and arrays copy every member when their pool moves.
    QVComponentSet<QVRoomPressureComponent> rooms;
    QVRoomPressureComponent& first = rooms.Create(QVID(1u));
    first.mState.mPressures[4] = 0.5f;
    first.mRooms.Add(7u);
    for (uint32_t i = 2; i <= 9; ++i)
        rooms.Create(QVID(i));
    EXPECT_EQ(rooms.GetCapacity(), 16);
    EXPECT_FLOAT_EQ(rooms.GetRecords()[0].mState.mPressures[4], 0.5f);
    ASSERT_EQ(rooms.GetRecords()[0].mRooms.GetCount(), 1);
    EXPECT_EQ(rooms.GetRecords()[0].mRooms[0], 7u);

    pool.GetRecords().SetCapacity(2);
    EXPECT_EQ(pool.GetCount(), 2);
    EXPECT_EQ(pool.GetRecords()[1].mOwner, QVID(12u));
    EXPECT_EQ(pool.Find(QVID(13u)), nullptr);
    EXPECT_TRUE(pool.Remove(QVID(11u)));
    EXPECT_FALSE(pool.Remove(QVID(11u)));
    EXPECT_EQ(pool.GetRecords()[0].mOwner, QVID(12u));
}

// New records carry the start values of their types behind an inactive header.
TEST(QVSceneComponents, NewRecordsHaveTheStartValues)
{
    const QVSmartReference<QVSceneComponents> store(new QVSceneComponents());
    ForEachPool(*store, [](auto& ioPool) {
        const auto& record = ioPool.Create(QVID(5u));
        EXPECT_FALSE(record.mActive);
        EXPECT_EQ(record.mOwner, QVID(5u));
        EXPECT_FALSE(ioPool.GetFlag()) << "adding a record clears the pool's flag";
    });
    const auto& fire = store->mInteriorFire.GetRecords()[0];
    EXPECT_TRUE(fire.mEnabled);
    EXPECT_EQ(fire.mStates[1].mLimit, FLT_MAX);
    EXPECT_EQ(fire.mStates[0].mEntries.GetCapacity(), 1);
    EXPECT_TRUE(store->mRoomPressure.GetRecords()[0].mState.mEnabled);
    EXPECT_FLOAT_EQ(store->mFlattenTerrain.GetRecords()[0].mInnerRadius, 25.0f);
    EXPECT_FLOAT_EQ(store->mFlattenTerrain.GetRecords()[0].mOuterRadius, 25.0f);
    EXPECT_EQ(store->mXenoSpawnGroups.GetRecords()[0].mValues[2], 1);
    EXPECT_FLOAT_EQ(store->mPlayerEquipment.GetRecords()[0].mValues[11], 3.0f);
    const float tuning[] = {400.0f, 30.0f, 2.0f, 0.5f, 1.0f};
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_FLOAT_EQ(store->mGrappleHook.GetRecords()[0].mTuning[i], tuning[i]);
        EXPECT_FLOAT_EQ(store->mLaserWeapon.GetRecords()[0].mTuning[i], tuning[i]);
    }
    EXPECT_EQ(store->mElevatorBeam.GetRecords()[0].mLimit, FLT_MAX);
    EXPECT_FLOAT_EQ(store->mAutoAim.GetRecords()[0].mTuning[0], 0.95f);
    EXPECT_EQ(store->mAutoAim.GetRecords()[0].mTuning[9], FLT_MAX);
    EXPECT_FLOAT_EQ(store->mHUD.GetRecords()[0].mEquipment.mScale, 1.0f);
    EXPECT_FLOAT_EQ(store->mWalkController.GetRecords()[0].mTuning[1], 5.0f);
    EXPECT_FLOAT_EQ(store->mPelvisAnimation.GetRecords()[0].mTuning[1], 0.87f);
    EXPECT_FLOAT_EQ(store->mTorsoAnimation.GetRecords()[0].mTuning[2], 0.1f);
    EXPECT_FLOAT_EQ(store->mArmAnimation.GetRecords()[0].mTuning, 10.0f);
    EXPECT_FLOAT_EQ(store->mArmAnimation.GetRecords()[0].mTargets[2], -1.0f);
    EXPECT_FLOAT_EQ(store->mLegAnimation.GetRecords()[0].mTuning[5], 0.25f);
    EXPECT_TRUE(store->mLegAnimation.GetRecords()[0].mTransform == QVTransform());
    EXPECT_FLOAT_EQ(store->mHeadAnimation.GetRecords()[0].mTuning[5], -5.0f);
}

// The phases run their pools in the fixed order, with the frame time, the step length or
// nothing; a record whose owner is gone is reported and skipped, the others still run.
TEST(QVSceneComponents, PhasesRunThePoolsInOrderAndReportMissingOwners)
{
    QVGameplayFixture fixture;
    const QVSmartReference<QVSceneComponents> store(new QVSceneComponents());
    const QVSmartReference<QVEntity> owner(new QVEntity());
    fixture.Run("Owner = { Name = 'Owner' }");
    owner->SetScript(fixture.mGameplay.GetScript()->GetGlobal("Owner"));
    owner->InitFromScript();
    QVReportRecorder reports;
    const QVID id = owner->GetID();
    ASSERT_EQ(fixture.mGameplay.FindEntity(id), owner.Get());

    const char* names[] = {"InteriorFire", "RoomPressure", "FlattenTerrain", "Building", "GravBike", "XenoSpawnGroups",
                           "Inventory", "PlayerEquipment", "PlayerEnergy", "ItemHolding", "GrappleHook", "LaserWeapon",
                           "ElevatorBeam", "AimTarget", "AutoAim", "HUD", "InteriorFallDeleter", "WalkController",
                           "PelvisAnimation", "TorsoAnimation", "ArmAnimation", "LegAnimation", "HeadAnimation"};
    int index = 0;
    ForEachPool(*store, [&](auto& ioPool) {
        InstallRecorders(ioPool, names[index++]);
        ioPool.Create(id);
    });
    gPhaseCalls.clear();
    store->PreUpdate(0.02f);
    store->Update(0.03f);
    store->FixedStep(1.0f / 60.0f);
    store->PostUpdate();
    const std::vector<std::string> expected = {
        "Building:update 20", "FlattenTerrain:update 0", "XenoSpawnGroups:update 0", "InteriorFallDeleter:update 20",
        "PlayerEnergy:update 30", "WalkController:update 30", "PelvisAnimation:update 30", "TorsoAnimation:update 30",
        "LegAnimation:update 30", "ArmAnimation:update 30", "HeadAnimation:update 30", "InteriorFire:update 30",
        "RoomPressure:update 30", "GrappleHook:update 30", "LaserWeapon:update 30", "ElevatorBeam:update 30",
        "AutoAim:update 30", "HUD:update 30", "GravBike:update 17", "GrappleHook:physics 17", "ElevatorBeam:physics 17",
        "PlayerEquipment:post", "GrappleHook:post", "LaserWeapon:post", "ItemHolding:post"};
    EXPECT_EQ(gPhaseCalls, expected);
    EXPECT_TRUE(store->mHUD.GetRecords()[0].mActive) << "marked active at its first update";
    EXPECT_FALSE(store->mInventory.GetRecords()[0].mActive) << "never updated by the scene";
    EXPECT_FALSE(store->mAimTarget.GetRecords()[0].mActive);
    EXPECT_EQ(reports.GetCount(), 0u);

    store->mGrappleHook.Create(QVID(987654u));
    gPhaseCalls.clear();
    store->FixedStep(1.0f / 60.0f);
    EXPECT_TRUE(reports.Contains("Updating component physics with bad Entity ID: 987654"));
    store->Update(0.01f);
    EXPECT_TRUE(reports.Contains("Updating component with bad Entity ID: 987654"));
    EXPECT_EQ(std::count(gPhaseCalls.begin(), gPhaseCalls.end(), "GrappleHook:physics 17"), 1)
        << "the record of the live owner still ran";
    ForEachPool(*store, [](auto& ioPool) { RemoveRecorders(ioPool); });
}
