#pragma once

#include "entities/components/QVComponentSet.h"
#include "entities/components/animation/QVArmAnimComponent.h"
#include "entities/components/animation/QVHeadAnimComponent.h"
#include "entities/components/animation/QVLegAnimComponent.h"
#include "entities/components/animation/QVPelvisAnimComponent.h"
#include "entities/components/animation/QVTorsoAnimComponent.h"
#include "entities/components/animation/QVWalkControllerComponent.h"
#include "entities/components/aim/QVAutoAimComponent.h"
#include "entities/components/equipment/QVPlayerEnergy.h"
#include "entities/components/gadgets/QVElevatorBeamComponent.h"
#include "entities/components/gadgets/QVGrappleHookComponent.h"
#include "entities/components/equipment/QVPlayerEquipmentComponent.h"
#include "entities/components/holding/QVItemHoldingComponent.h"
#include "entities/components/hud/QVHUDComponent.h"
#include "entities/components/interior/QVInteriorFireComponent.h"
#include "entities/components/interior/QVRoomPressureComponent.h"
#include "entities/components/inventory/QVInventoryComponent.h"
#include "entities/components/spawn/QVXenoSpawnGroupsComponent.h"
#include "entities/components/terrain/QVBuildingComponent.h"
#include "entities/components/terrain/QVFlattenTerrainComponent.h"
#include "entities/components/terrain/QVInteriorFallDeleterComponent.h"
#include "entities/components/vehicles/QVGravBikeComponent.h"
#include "entities/components/weapons/QVLaserWeaponComponent.h"
#include "runtime/containers/QVArray.h"
#include "runtime/containers/QVSmartReference.h"
#include "runtime/containers/QVVectorT.h"
#include "runtime/core/QVEnum.h"
#include "runtime/math/QVTransform.h"

#include <cfloat>
#include <cstdint>

class QVEntity;

// The record types of the scene's component pools with their start values. Each begins with
// the component header; the values after it are kept in the order the component code reads
// them (the tuning arrays hold their numbers in that order). What each component does with
// them is its own code's business; these types are the data the scene stores and copies.
//
// Record types are plain values: a pool's growth copies every member, maps and arrays included.

// An element of the small lists inside records: an index and a vector.
struct QVComponentEntry
{
    int32_t mIndex = 0;
    QVVector mVector = QVVector(0.0f, 0.0f, 0.0f);
};

struct QVAimTargetComponent : QVComponentHeader
{
};

