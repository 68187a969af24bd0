/*
 * Helps a player's aim by turning the held weapon towards a chosen target and by rotating the
 * actor along with that target's relative motion. Each update first keeps or replaces the
 * remembered target, then measures it as a distance and a facing value, which both effects compare
 * with their own ranges. The target's ID is the state carried between frames; the sight is
 * measured afresh. Weapon aiming and tracking are independent: a missing or firing weapon ends
 * only the first.
 */
#include "entities/components/aim/QVAutoAimComponent.h"

#include "entities/components/QVComponentLookup.h"
#include "entities/components/QVSceneComponents.h"
#include "entities/components/holding/QVItemHoldingComponent.h"
#include "entities/components/weapons/QVLaserWeaponComponent.h"
#include "entities/entity/QVEntity.h"
#include "entities/entity/QVEntityHost.h"
#include "entities/entity/QVEntityScene.h"
#include "entities/entity/actors/QVActor.h"
#include "entities/entity/actors/QVCharacterActor.h"
#include "runtime/math/QVRotationMath.h"
#include "runtime/math/QVScalarMath.h"
#include "runtime/math/QVTransform.h"
#include "runtime/script/QVScriptVar.h"

#include <algorithm>

namespace
{
const QVEnum QV_WEAPON_SLOT("WEAPON");
} // namespace

bool QVAutoAimComponent::Init(QVEntity& ioOwner)
{
    const QVScriptVar& script = ioOwner.GetScript();
    // The member's present value is passed as the fallback for each script key. Init has no
    // failing path, so the set never has to retry it.
    mFacingMin = script.GetFloat("AutoAimFacingMin", mFacingMin);
    mFacingMax = script.GetFloat("AutoAimFacingMax", mFacingMax);
    mFactorMin = script.GetFloat("AutoAimFactorMin", mFactorMin);
    mFactorMax = script.GetFloat("AutoAimFactorMax", mFactorMax);
    mTrackFacingMin = script.GetFloat("AutoAimTrackFacingMin", mTrackFacingMin);
    mTrackFacingMax = script.GetFloat("AutoAimTrackFacingMax", mTrackFacingMax);
    mTrackFactorMin = script.GetFloat("AutoAimTrackFactorMin", mTrackFactorMin);
    mTrackFactorMax = script.GetFloat("AutoAimTrackFactorMax", mTrackFactorMax);
    mDistanceLimit = script.GetFloat("AutoAimDistanceLimit", mDistanceLimit);
    return true;
}

QVAutoAimComponent::Sight QVAutoAimComponent::Look(const QVEntity& inPlayer, const QVEntity& inTarget)
{
    // The facing is the y part of the unit vector in the player's space, the cosine of the angle
    // off that axis: a local offset of (3, 4, 0) gives distance 5 and facing 0.8.
    const QVVector v = inPlayer.GetLocalVectorToCenter(&inTarget);
    Sight sight;
    sight.mDistance = v.Length();
    sight.mDirection = v.Unit();
    sight.mFacing = sight.mDirection.y;
    return sight;
}

QVEntity* QVAutoAimComponent::ChooseTarget(QVEntity& ioOwner, bool inEnabled, Sight& ioSight)
{
    QVEntityHost& host = ioOwner.GetHost();
    QVEntity* target = mTargetID.IsValid() ? host.FindEntity(mTargetID) : nullptr;
    ioSight = target ? Look(ioOwner, *target) : Sight();
    // The lower of the two minimums, so a target stays held while either effect could still use
    // it; each effect checks its own minimum later.
    const float threshold = std::min(mTrackFacingMin, mFacingMin);
    // A target that still qualifies is kept even when another candidate is better centred, which
    // stops the aim from hopping between them. One exactly at a limit is kept, though the search
    // below would not pick it.
    const bool keep = target && !(mDistanceLimit < ioSight.mDistance) && !(ioSight.mFacing < threshold) && inEnabled;
    if (keep)
        return target;
    target = nullptr;
    mTargetID = QVID::None();
    // Clears the dropped target's facing, which would otherwise be the value new candidates have
    // to beat.
    ioSight = Sight();
    QVEntityScene* scene = ioOwner.GetScene();
    QVSceneComponents* store = scene ? scene->GetComponentStore() : nullptr;
    if (!inEnabled || !store)
        return nullptr;
    const QVArray<QVAimTargetComponent>& candidates = store->mAimTarget.GetRecords();
    for (int32_t i = 0; i < candidates.GetCount(); ++i)
    {
        QVEntity* candidate = host.FindEntity(candidates[i].mEntityID);
        if (!candidate)
            continue;
        const Sight sight = Look(ioOwner, *candidate);
        // The best centred candidate wins, not the nearest: facing 0.95 far away beats 0.90 close
        // by. On a tie the earlier record stays.
        if (sight.mDistance < mDistanceLimit && sight.mFacing > threshold && sight.mFacing > ioSight.mFacing)
        {
            target = candidate;
            mTargetID = candidate->GetID();
            ioSight = sight;
        }
    }
    return target;
}

void QVAutoAimComponent::AimWeapon(QVEntity& ioOwner, QVEntity* inTarget, const Sight& inSight, bool inEnabled,
                                   float inAiming) const
{
    const QVItemHoldingComponent* holding = QVFindComponent<QVItemHoldingComponent>(ioOwner);
    QVEntity* weapon = holding ? holding->FindShownEntity(QV_WEAPON_SLOT) : nullptr;
    if (!weapon)
        return;
    // While the laser fires it aims the weapon along the camera itself.
    const QVLaserWeaponComponent* laser = QVFindComponent<QVLaserWeaponComponent>(*weapon);
    if (laser && laser->IsFiring())
        return;
    QVTransform local = weapon->GetLocalTransform();
    if (inTarget && ioOwner.IsActor() && inSight.mFacing > mFacingMin && inEnabled)
    {
        // The factor moves from its minimum to its maximum as the facing crosses the range: with
        // facing 0.9 to 1.0 and factors 0 to 1, a facing of 0.95 gives 0.5 before the option
        // scales it.
        const float factor = QVRemapClamped(inSight.mFacing, mFacingMin, mFacingMax, mFactorMin, mFactorMax) * inAiming;
        const QVObject* parent = weapon->GetParent();
        const QVTransform parentWorld = parent ? parent->GetOrientation() : QVTransform();
        QVTransform world = weapon->GetOrientation();
        const QVVector toTarget(inTarget->GetBounds().mCenter - world.mTranslation);
        // Only the rotation is replaced, so the weapon keeps its position when the result is
        // brought back into the parent's space.
        world.SetRotation(QVMakeRotationMatrix(QVAnglesFromForwardUp(toTarget, parentWorld.GetUp())));
        local = parentWorld.GetTransformTo(world);
        // Scaling the parent-relative angles gives a partial turn: 0 leaves the weapon aligned
        // with its parent, 1 points it fully at the target, and 0.5 makes a yaw of 20 into 10.
        local.SetRotation(QVMakeRotationMatrix(local.GetYawPitchRoll() * factor));
    }
    else
    {
        local.SetRotation(QVTransform().mRotation);
    }
    weapon->SetLocalTransform(local);
    weapon->UpdateWorldTransform();
}

void QVAutoAimComponent::Update(QVEntity& ioOwner, float inSeconds)
{
    QVActor* actor = ioOwner.AsActor();
    // The zero-time test also protects the division by inSeconds at the end.
    if (!actor || !actor->GetCameraEntity() || inSeconds == 0.0f)
        return;
    const QVCharacterActor* character = ioOwner.AsCharacterActor();
    QVEntityHost& host = ioOwner.GetHost();
    const bool enabled = host.IsGamepadInUse();
    const float aiming = host.GetNumberOption("AutoAimAiming", 1.0f);
    const float tracking = host.GetNumberOption("AutoAimTracking", 1.0f);

    Sight sight;
    // This also sets mTargetID, which the sight test below reads, so it has to come first.
    QVEntity* target = ChooseTarget(ioOwner, enabled, sight);
    // A target out of sight blocks both effects; without any target the weapon is straightened.
    if (target && (!character || !character->IsSeeingEntity(mTargetID)))
        return;

    AimWeapon(ioOwner, target, sight, enabled, aiming);

    if (target && ioOwner.IsActor() && sight.mFacing > mTrackFacingMin && enabled)
    {
        const float factor =
            QVRemapClamped(sight.mFacing, mTrackFacingMin, mTrackFacingMax, mTrackFactorMin, mTrackFactorMax) * tracking;
        // Rebuilds the local offset to the target; the next line moves it by one frame of relative
        // velocity.
        const QVVector now = sight.mDirection * sight.mDistance;
        const QVVector next = now + ioOwner.GetTargetLocalVelocity(target) * inSeconds;
        const QVVector up = ioOwner.GetPlanetUp();
        const QVVector turn = QVAnglesFromForwardUp(next, up) - QVAnglesFromForwardUp(now, up);
        // Only the change in direction counts, so a target that is off centre but not moving
        // relative to the player causes no turn. Dividing by the time makes it a rate: a turn of
        // 0.02 in 0.02 s at factor 0.5 adds 0.5 per second.
        actor->AddRotationVelocity(turn * (factor / inSeconds));
    }
}
