/*
 * Links component type names to pools through closures held by the registrar base, and runs the
 * pools' passes for the phases of a frame. Registration and updating are independent paths: a type
 * can be reached by name only once it is registered, while the phase methods call the pools
 * directly. The registered operations take an entity but pass the pool its identifier, so every
 * record is reached by entity identifier.
 */
#include "game/scene/QVSceneComponents.h"

#include "entities/entity/QVEntity.h"

QVSceneComponents::QVSceneComponents() = default;

// The members go in the reverse order of their declaration (the pools, last first), then the
// registrar's maps.
QVSceneComponents::~QVSceneComponents() = default;

template <typename T>
void QVSceneComponents::RegisterPool(const char* inName, QVComponentSet<T>& ioPool)
{
    // The closures copy the pool's address, which is valid as long as this store stays where it
    // is. The pools are destroyed before the registrar base, so no closure may run from the base's
    // destructor.
    QVComponentSet<T>* pool = &ioPool;
    Register(
        QVEnum(inName), [pool](QVEntity& ioEntity) { pool->Create(ioEntity.GetID()); },
        [pool](QVEntity& ioEntity) { pool->Remove(ioEntity.GetID()); });
}

template <typename T>
void QVSceneComponents::RegisterPoolCodec(const char* inName, QVComponentSet<T>& ioPool)
{
    // This adds no create or remove operation, so a type needing both kinds goes through both
    // helpers, as InteriorFire does; XenoSpawnGroups comes only through here.
    QVComponentSet<T>* pool = &ioPool;
    RegisterCodec(
        QVEnum(inName), [pool](QVEntity& ioEntity, QVTable& ioTable) { pool->Encode(ioEntity.GetID(), ioTable); },
        [pool](QVEntity& ioEntity, const QVTable& inTable) { pool->Decode(ioEntity.GetID(), inTable); });
}

void QVSceneComponents::RegisterComponentTypes()
{
    // The component type is deduced from the pool, so a name set beside the wrong pool still
    // compiles and would create records of the wrong type.
    RegisterPool("Inventory", mInventory);
    RegisterPool("PlayerEquipment", mPlayerEquipment);
    RegisterPool("Building", mBuilding);
    RegisterPool("FlattenTerrain", mFlattenTerrain);
    RegisterPool("InteriorFallDeleter", mInteriorFallDeleter);
    RegisterPool("GravBike", mGravBike);
    RegisterPool("WalkController", mWalkController);
    RegisterPool("PelvisAnimation", mPelvisAnimation);
    RegisterPool("TorsoAnimation", mTorsoAnimation);
    RegisterPool("ArmAnimation", mArmAnimation);
    RegisterPool("LegAnimation", mLegAnimation);
    RegisterPool("HeadAnimation", mHeadAnimation);
    RegisterPool("InteriorFire", mInteriorFire);
    RegisterPool("RoomPressure", mRoomPressure);
    RegisterPool("PlayerEnergy", mPlayerEnergy);
    RegisterPool("ItemHolding", mItemHolding);
    RegisterPool("GrappleHook", mGrappleHook);
    RegisterPool("LaserWeapon", mLaserWeapon);
    RegisterPool("ElevatorBeam", mElevatorBeam);
    RegisterPool("AimTarget", mAimTarget);
    RegisterPool("AutoAim", mAutoAim);
    RegisterPool("HUD", mHUD);
    // Spawn groups have no create or remove: their records come from the spawn persistence.
    RegisterPoolCodec("InteriorFire", mInteriorFire);
    RegisterPoolCodec("RoomPressure", mRoomPressure);
    RegisterPoolCodec("XenoSpawnGroups", mXenoSpawnGroups);
    RegisterPoolCodec("ItemHolding", mItemHolding);
    RegisterPoolCodec("Inventory", mInventory);
    RegisterPoolCodec("PlayerEquipment", mPlayerEquipment);
}

void QVSceneComponents::PreUpdate(float inSeconds)
{
    mBuilding.Update(inSeconds);
    // The zero means this pass sees no elapsed time, so nothing in it can advance by the frame's
    // duration; the same holds for the spawn groups.
    mFlattenTerrain.Update(0.0f);
    mXenoSpawnGroups.Update(0.0f);
    mInteriorFallDeleter.Update(inSeconds);
}

void QVSceneComponents::Update(float inSeconds)
{
    mPlayerEnergy.Update(inSeconds);
    mWalkController.Update(inSeconds);
    mPelvisAnimation.Update(inSeconds);
    mTorsoAnimation.Update(inSeconds);
    mLegAnimation.Update(inSeconds);
    mArmAnimation.Update(inSeconds);
    mHeadAnimation.Update(inSeconds);
    mInteriorFire.Update(inSeconds);
    mRoomPressure.Update(inSeconds);
    mGrappleHook.Update(inSeconds);
    mLaserWeapon.Update(inSeconds);
    mElevatorBeam.Update(inSeconds);
    mAutoAim.Update(inSeconds);
    mHUD.Update(inSeconds);
}

void QVSceneComponents::FixedStep(float inStepSeconds)
{
    mGravBike.Update(inStepSeconds);
    // Separate from the frame-time pass in Update, because steps and frames do not match: 0.04 s
    // of accumulated time holds two steps of 1/60 s, and a very short frame may hold none.
    mGrappleHook.UpdatePhysics(inStepSeconds);
    mElevatorBeam.UpdatePhysics(inStepSeconds);
}

void QVSceneComponents::PostUpdate()
{
    mPlayerEquipment.PostUpdate();
    mGrappleHook.PostUpdate();
    mLaserWeapon.PostUpdate();
    mItemHolding.PostUpdate();
}
