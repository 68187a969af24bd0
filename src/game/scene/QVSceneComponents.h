#pragma once

#include "entities/components/QVComponentRecords.h"
#include "entities/components/QVComponentRegistrar.h"

// The component store of a scene: its registrar and one pool per component type, so that the
// scene updates all components of a type in one pass, in a fixed order of types, once per
// phase of its update:
//   pre-update (before the entities step): Building (frame time), FlattenTerrain,
//     XenoSpawnGroups, InteriorFallDeleter (frame time);
//   update (after the entity scripts, frame time): PlayerEnergy, WalkController, the five
//     animations (pelvis, torso, leg, arm, head), InteriorFire, RoomPressure, GrappleHook,
//     LaserWeapon, ElevatorBeam, AutoAim, HUD;
//   fixed step (each 1/60 s step): GravBike, then the physics updates of GrappleHook and
//     ElevatorBeam;
//   post-update (after the transforms): PlayerEquipment, GrappleHook, LaserWeapon, ItemHolding.
// Inventory and AimTarget are never updated here; other code reads their records.
//
// Owned by its scene through a counted reference; gameplay thread only.
class QVSceneComponents : public QVComponentRegistrar
{
public:
    // The stage from which a registered component exists on its entity: from the start.
    static constexpr int32_t QV_COMPONENT_STAGE = 1;

    QVSceneComponents();
    ~QVSceneComponents() override;

    // The create and remove operations of the 22 types scripts may name, then the save
    // operations of the six saved types. Run once, by the scene's start.
    void RegisterComponentTypes();

    void PreUpdate(float inSeconds);
    void Update(float inSeconds);
    void FixedStep(float inStepSeconds);
    void PostUpdate();

    // The pools, in their fixed order.
    QVComponentSet<QVInteriorFireComponent> mInteriorFire;
    QVComponentSet<QVRoomPressureComponent> mRoomPressure;
    QVComponentSet<QVFlattenTerrainComponent> mFlattenTerrain;
    QVComponentSet<QVBuildingComponent> mBuilding;
    QVComponentSet<QVGravBikeComponent> mGravBike;
    QVComponentSet<QVXenoSpawnGroupsComponent> mXenoSpawnGroups;
    QVComponentSet<QVInventoryComponent> mInventory;
    QVComponentSet<QVPlayerEquipmentComponent> mPlayerEquipment;
    QVComponentSet<QVPlayerEnergyComponent> mPlayerEnergy;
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

private:
    template <typename T>
    void RegisterPool(const char* inName, QVComponentSet<T>& ioPool);
    template <typename T>
    void RegisterPoolCodec(const char* inName, QVComponentSet<T>& ioPool);
};
