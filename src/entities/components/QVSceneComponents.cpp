/*
 * Binds component names to a scene's record sets and walks those sets in each phase of the frame.
 * Registration stores pointers to the member sets in the inherited maps, so creating, destroying,
 * encoding and decoding by name reach the same records that the phase methods walk. The phase
 * methods keep no state: each passes its time to the sets in a fixed order, and a set skips
 * records whose owner is gone.
 */
#include "entities/components/QVSceneComponents.h"

QVSceneComponents::QVSceneComponents() = default;

// The members go in the reverse order of their declaration (the sets, last first), then the
// registrar's maps.
QVSceneComponents::~QVSceneComponents() = default;

void QVSceneComponents::RegisterComponents()
{
    // The last argument is the threshold stage: an entity rising from 3 to 4 gains a
    // WalkController, but a TorsoAnimation only on reaching 6.
    RegisterComponent(QVEnum("Inventory"), mInventory, 1);
    RegisterComponent(QVEnum("PlayerEquipment"), mPlayerEquipment, 1);
    RegisterComponent(QVEnum("Building"), mBuilding, 1);
    RegisterComponent(QVEnum("FlattenTerrain"), mFlattenTerrain, 1);
    RegisterComponent(QVEnum("InteriorFallDeleter"), mInteriorFallDeleter, 4);
    RegisterComponent(QVEnum("GravBike"), mGravBike, 4);
    RegisterComponent(QVEnum("WalkController"), mWalkController, 4);
    RegisterComponent(QVEnum("PelvisAnimation"), mPelvisAnimation, 4);
    RegisterComponent(QVEnum("TorsoAnimation"), mTorsoAnimation, 6);
    RegisterComponent(QVEnum("ArmAnimation"), mArmAnimation, 6);
    RegisterComponent(QVEnum("LegAnimation"), mLegAnimation, 6);
    RegisterComponent(QVEnum("HeadAnimation"), mHeadAnimation, 6);
    RegisterComponent(QVEnum("InteriorFire"), mInteriorFire, 4);
    RegisterComponent(QVEnum("RoomPressure"), mRoomPressure, 4);
    RegisterComponent(QVEnum("PlayerEnergy"), mPlayerEnergy, 4);
    RegisterComponent(QVEnum("ItemHolding"), mItemHolding, 1);
    RegisterComponent(QVEnum("GrappleHook"), mGrappleHook, 4);
    RegisterComponent(QVEnum("LaserWeapon"), mLaserWeapon, 4);
    RegisterComponent(QVEnum("ElevatorBeam"), mElevatorBeam, 4);
    RegisterComponent(QVEnum("AimTarget"), mAimTarget, 4);
    RegisterComponent(QVEnum("AutoAim"), mAutoAim, 4);
    RegisterComponent(QVEnum("HUD"), mHUD, 4);
    // Spawn groups have no threshold: their records come only from decoding.
    RegisterComponentCodec(QVEnum("InteriorFire"), mInteriorFire);
    // A codec shares its set with the name's threshold registration, so decoding fills the record
    // the stage already made instead of adding a second.
    RegisterComponentCodec(QVEnum("RoomPressure"), mRoomPressure);
    RegisterComponentCodec(QVEnum("XenoSpawnGroups"), mXenoSpawnGroups);
    RegisterComponentCodec(QVEnum("ItemHolding"), mItemHolding);
    RegisterComponentCodec(QVEnum("Inventory"), mInventory);
    RegisterComponentCodec(QVEnum("PlayerEquipment"), mPlayerEquipment);
}

void QVSceneComponents::PreUpdate(float inSeconds)
{
    mBuilding.Update(inSeconds);
    mFlattenTerrain.Update(inSeconds);
    mXenoSpawnGroups.Update(inSeconds);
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
    // These two sets get only the interior form, so a failed initialisation is retried here and in
    // no other phase.
    mInteriorFire.UpdateInterior(inSeconds);
    mRoomPressure.UpdateInterior(inSeconds);
    mGrappleHook.Update(inSeconds);
    mLaserWeapon.Update(inSeconds);
    mElevatorBeam.Update(inSeconds);
    mAutoAim.Update(inSeconds);
    mHUD.Update(inSeconds);
}

void QVSceneComponents::FixedStep(float inStepSeconds)
{
    // The plain update also retries initialisation, while the physics forms below skip records
    // that are not initialised yet.
    mGravBike.Update(inStepSeconds);
    mGrappleHook.UpdatePhysics(inStepSeconds);
    mElevatorBeam.UpdatePhysics(inStepSeconds);
}

void QVSceneComponents::PostUpdate(float inSeconds)
{
    // Update rather than PostUpdate, because these sets are walked in no other phase and still
    // need their initialisation retried.
    mPlayerEquipment.Update(inSeconds);
    mGrappleHook.PostUpdate(inSeconds);
    mLaserWeapon.PostUpdate(inSeconds);
    mItemHolding.Update(inSeconds);
}
