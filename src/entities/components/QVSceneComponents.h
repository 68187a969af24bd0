#pragma once

#include "entities/components/QVComponentRecords.h"
#include "entities/components/QVComponentRegistrar.h"

#include <type_traits>

// The component store of a scene: its registrar and one set per component type, so that the
// scene updates all components of a type in one pass, in a fixed order of types, once per phase
// of its frame:
//   pre-update (after the scene script, also while paused, frame time): Building,
//     FlattenTerrain, XenoSpawnGroups, InteriorFallDeleter;
//   component pass (not paused, frame time): PlayerEnergy, WalkController, the animations
//     (pelvis, torso, leg, arm, head), the interior form of InteriorFire and RoomPressure, then
//     GrappleHook, LaserWeapon, ElevatorBeam, AutoAim, HUD;
//   fixed step (each 1/60 s step, not paused): GravBike, then the physics forms of GrappleHook
//     and ElevatorBeam;
//   post-update (after the transforms, also while paused, frame time): PlayerEquipment, the
//     post forms of GrappleHook and LaserWeapon, ItemHolding.
// Inventory and AimTarget are never updated here; other code reads their records.
//
// Owned by its scene through a counted reference; an entity reaches it through its scene.
// Gameplay thread only.
class QVSceneComponents : public QVComponentRegistrar
{
public:
    QVSceneComponents();
    ~QVSceneComponents() override;

    // Every type scripts may name with its threshold stage, then the codecs of the saved types.
    // Run once, by the scene's start; before it every name counts as unregistered.
    void RegisterComponents();

    void PreUpdate(float inSeconds);
    void Update(float inSeconds);
    void FixedStep(float inStepSeconds);
    void PostUpdate(float inSeconds);

    // The set of a record type (each type has exactly one).
    template <typename T>
    QVComponentSet<T>& GetSet();

    // The sets, in their fixed order.
    QVComponentSet<QVInteriorFireComponent> mInteriorFire;
    QVComponentSet<QVRoomPressureComponent> mRoomPressure;
    QVComponentSet<QVFlattenTerrainComponent> mFlattenTerrain;
    QVComponentSet<QVBuildingComponent> mBuilding;
    QVComponentSet<QVGravBikeComponent> mGravBike;
    QVComponentSet<QVXenoSpawnGroupsComponent> mXenoSpawnGroups;
    QVComponentSet<QVInventoryComponent> mInventory;
    QVComponentSet<QVPlayerEquipmentComponent> mPlayerEquipment;
    QVComponentSet<QVPlayerEnergy> mPlayerEnergy;
    QVComponentSet<QVItemHoldingComponent> mItemHolding;
    QVComponentSet<QVGrappleHookComponent> mGrappleHook;
    QVComponentSet<QVLaserWeaponComponent> mLaserWeapon;
    QVComponentSet<QVElevatorBeamComponent> mElevatorBeam;
    QVComponentSet<QVAimTargetComponent> mAimTarget;
    QVComponentSet<QVAutoAimComponent> mAutoAim;
    QVComponentSet<QVHUDComponent> mHUD;
    QVComponentSet<QVInteriorFallDeleterComponent> mInteriorFallDeleter;
    QVComponentSet<QVWalkControllerComponent> mWalkController;
    QVComponentSet<QVPelvisAnimComponent> mPelvisAnimation;
    QVComponentSet<QVTorsoAnimComponent> mTorsoAnimation;
    QVComponentSet<QVArmAnimComponent> mArmAnimation;
    QVComponentSet<QVLegAnimComponent> mLegAnimation;
    QVComponentSet<QVHeadAnimComponent> mHeadAnimation;

};

template <typename T>
QVComponentSet<T>& QVSceneComponents::GetSet()
{
#define QV_COMPONENT_SET_OF(member)                                             \
    if constexpr (std::is_same_v<QVComponentSet<T>, decltype(member)>)         \
        return member;                                                          \
    else
    QV_COMPONENT_SET_OF(mInteriorFire)
    QV_COMPONENT_SET_OF(mRoomPressure)
    QV_COMPONENT_SET_OF(mFlattenTerrain)
    QV_COMPONENT_SET_OF(mBuilding)
    QV_COMPONENT_SET_OF(mGravBike)
    QV_COMPONENT_SET_OF(mXenoSpawnGroups)
    QV_COMPONENT_SET_OF(mInventory)
    QV_COMPONENT_SET_OF(mPlayerEquipment)
    QV_COMPONENT_SET_OF(mPlayerEnergy)
    QV_COMPONENT_SET_OF(mItemHolding)
    QV_COMPONENT_SET_OF(mGrappleHook)
    QV_COMPONENT_SET_OF(mLaserWeapon)
    QV_COMPONENT_SET_OF(mElevatorBeam)
    QV_COMPONENT_SET_OF(mAimTarget)
    QV_COMPONENT_SET_OF(mAutoAim)
    QV_COMPONENT_SET_OF(mHUD)
    QV_COMPONENT_SET_OF(mInteriorFallDeleter)
    QV_COMPONENT_SET_OF(mWalkController)
    QV_COMPONENT_SET_OF(mPelvisAnimation)
    QV_COMPONENT_SET_OF(mTorsoAnimation)
    QV_COMPONENT_SET_OF(mArmAnimation)
    QV_COMPONENT_SET_OF(mLegAnimation)
    QV_COMPONENT_SET_OF(mHeadAnimation)
    static_assert(sizeof(T) == 0, "not a record type of the scene's component store");
#undef QV_COMPONENT_SET_OF
}
