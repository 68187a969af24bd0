// The controller's moves: the mode machine, jump levels paid with energy, crouching and the
// slide attack, the ground pound and the beam's damping.
#include "entities/physics/actor/QVPhysicsActor.h"

#include "entities/components/equipment/QVPlayerEnergy.h"
#include "entities/components/equipment/QVPlayerEquipmentComponent.h"
#include "entities/components/equipment/QVPlayerStats.h"
#include "entities/entity/QVEntity.h"
#include "entities/entity/QVEntityHost.h"
#include "entities/physics/actor/QVPhysicsActorMath.h"
#include "entities/physics/shapes/QVPhysicsConversions.h"
#include "entities/physics/world/QVPhysicsWorld.h"
#include "platform/physics/QVKitBody.h"
#include "platform/physics/QVKitCharacterBody.h"
#include "platform/physics/QVKitCharacterContext.h"
#include "platform/physics/QVKitCollidable.h"
#include "platform/physics/QVKitContactListener.h"
#include "runtime/math/QVTransform.h"
#include "runtime/script/QVScriptVar.h"

#include <algorithm>
#include <cmath>

namespace
{
// A slide starts only this soon after crouching began.
constexpr float QV_SLIDE_START_WINDOW = 0.25f;
// Forward input a slide needs.
constexpr float QV_SLIDE_MIN_FORWARD = 0.5f;
// Seconds before a ground pound that could not be paid is tried again.
constexpr float QV_GROUND_POUND_RETRY = 2.0f;
// Horizontal input below this lets the beam damp the horizontal motion.
constexpr float QV_BEAM_STEER_INPUT = 0.75f;
} // namespace

// Runs for players and cameras before the step's statistics are made, so a changed ability counts
// in that same step. Without an owner or stats the two flags keep their last values, but the
// character physics are still read again.
void QVPhysicsActor::RefreshAbilities()
{
    QVEntity* owner = GetOwnerEntity();
    if (const QVPlayerStats* stats = owner ? QVGetPlayerStats(*owner) : nullptr)
    {
        mCanGroundPound = stats->mGroundPound > 0.0f;
        mCanSlideAttack = stats->mSlideAttack > 0.0f;
    }
    ReadCharacterPhysics(true);
}

// Settles the mode from the support check and the wishes set since the last step. The order of the
// blocks is the priority: the grapple overrides the beam, a ground pound overrides the grapple,
// and being beyond reach comes after them. inAir is taken once at the top, so mode changes made
// here do not alter it.
void QVPhysicsActor::UpdateMode(float inDeltaTime, bool inBeyondReach, const QVKitSurfaceInfo& inSurface)
{
    const bool inAir = IsInAir();
    if (mResting)
    {
        // The early return leaves the crouch, slide and pound timers frozen while the character
        // rests.
        SetMode(QV_MODE_WALK);
        return;
    }
    if (mMode == QV_MODE_CROUCH)
    {
        mCrouchTime += inDeltaTime;
        // The step is added before the test, so forward input that arrives late still starts a
        // slide, up to but not at 0.25 s.
        if (mCrouchTime < QV_SLIDE_START_WINDOW && !mSliding)
            TryStartSlide();
    }
    if (mSliding)
    {
        mSlideTime += inDeltaTime;
        if (mSlideTime >= mSlideAttackDuration)
        {
            // EndSlide comes first so that the stance shape is applied with mSliding already
            // false.
            EndSlide();
            ApplyStanceShape();
        }
    }
    if (mGroundPounding)
    {
        if (!inAir || inSurface.mState != QVKitSurfaceState::Unsupported)
        {
            GroundPoundLand();
            mGroundPounding = false;
        }
    }
    else
    {
        // A refused pound blocks the next one for two seconds in the air, but standing on the
        // ground lifts the block at once.
        if (!inAir)
            mGroundPoundRetryDelay = 0.0f;
        mGroundPoundRetryDelay = std::max(0.0f, mGroundPoundRetryDelay - inDeltaTime);
    }
    if (mWantsCrouch && mMode != QV_MODE_CROUCH)
    {
        const bool canPound = mCanGroundPound && inAir && !inBeyondReach && mMode != QV_MODE_BEAM_HELD && !mInBeam &&
                              inSurface.mState == QVKitSurfaceState::Unsupported && mGroundPoundRetryDelay <= 0.0f;
        if (canPound)
        {
            QVEntity* owner = GetOwnerEntity();
            const float cost = owner ? owner->GetScript().GetFloat("GroundPoundEnergy", 0.0f) : 0.0f;
            // Energy is taken only after canPound has passed. A held crouch pays once: further
            // down the mode goes to walk and then to crouch in this same call, and a crouching
            // character does not enter this branch in the next step.
            if (!owner || QVConsumePlayerEnergy(*owner, cost))
            {
                mGroundPounding = true;
                const QVVector v = QVConvertVectorFromHavok(mCharacterBody->GetLinearVelocity());
                const QVVector down = v.RemoveAxis(mUp, 1.0f).Plus(mUp.Times(mGroundPoundSpeed));
                mCharacterBody->SetLinearVelocity(QVConvertVectorToHavok(down), QV_PHYSICS_STEP);
            }
            else
            {
                // After a refusal a held crouch leaves the mode at jetpack, so without this wait
                // the payment would be tried again in the next step.
                mGroundPoundRetryDelay = QV_GROUND_POUND_RETRY;
            }
        }
        else
        {
            // On the ground with forward input the slide starts here, before the mode itself turns
            // to crouch below. The call in the crouch block serves input that comes later.
            TryStartSlide();
        }
    }

    if (mInBeam)
        SetMode(QV_MODE_BEAM_HELD);
    else if (mMode == QV_MODE_BEAM_HELD)
    {
        // mInBeam is cleared at the end of a step, so the first step in which it was not set again
        // ends the hold. With a surface underfoot the next test turns jetpack into walk, and the
        // descent flag is dropped again.
        SetMode(QV_MODE_JETPACK);
        mDescendingFromBeam = true;
    }
    if (mMode == QV_MODE_JETPACK && inSurface.mState != QVKitSurfaceState::Unsupported)
        SetMode(QV_MODE_WALK);
    if (mGrappling)
        SetMode(QV_MODE_JETPACK);
    if (mGroundPounding && mMode != QV_MODE_CROUCH)
        SetMode(QV_MODE_WALK);
    else if (inAir && (mWantsJump || mWantsCrouch) && mMode == QV_MODE_WALK)
        SetMode(QV_MODE_JETPACK);
    if (inBeyondReach && inAir && !mChairID.IsValid() && !mChairApproachID.IsValid() && mMode != QV_MODE_BEAM_HELD)
        SetMode(QV_MODE_JETPACK);
    // The gentle way down from a beam ends on the ground, back in a beam or on the grapple.
    if (mMode != QV_MODE_JETPACK || mGrappling)
        mDescendingFromBeam = false;

    bool crouchChanged = false;
    if (mWantsCrouch && mMode == QV_MODE_WALK)
    {
        // A fresh crouch opens a fresh slide window.
        mCrouchTime = 0.0f;
        SetMode(QV_MODE_CROUCH);
        crouchChanged = true;
    }
    else if (!mWantsCrouch && mMode == QV_MODE_CROUCH)
    {
        SetMode(QV_MODE_WALK);
        // Standing up cuts a running slide short; the shape follows in the block below, once the
        // mode and the slide flag are both settled.
        EndSlide();
        crouchChanged = true;
    }
    if (crouchChanged)
    {
        ReadCharacterPhysics(true);
        ApplyStanceShape();
    }
    if (mMode == QV_MODE_SEATED && mSeatLocked)
        UpdateSeatLock();
}

// Picks the jump's level by what the player can pay and scales the jump height to it. Must run
// before the kit's update of the step, which reads that height.
void QVPhysicsActor::ResolveJumpLevel(QVEntity& ioOwner)
{
    const QVPlayerStats* stats = QVGetPlayerStats(ioOwner);
    // The 0.05 absorbs rounding in the stat: 1.96 counts as level 2, 1.94 as level 1. A level
    // above 3 skips the loop and jumps with multiplier 1.
    int32_t level = static_cast<int32_t>(std::floor((stats ? stats->mJumpLevel : 0.0f) + 0.05f));
    const QVScriptVar& script = ioOwner.GetScript();
    const float energies[4] = {script.GetFloat("JumpLevel0Energy", 0.0f), script.GetFloat("JumpLevel1Energy", 0.0f),
                               script.GetFloat("JumpLevel2Energy", 0.0f), script.GetFloat("JumpLevel3Energy", 0.0f)};
    // From the player's level down, the first level that is free or can be paid.
    while (level >= 1 && level <= 3)
    {
        const float cost = energies[level];
        if (cost <= 0.0f || QVConsumePlayerEnergy(ioOwner, cost))
            break;
        --level;
    }
    // The result is ignored on purpose of the rule that the basic jump is not refused: it goes
    // ahead even when its cost cannot be paid.
    if (level == 0 && energies[0] > 0.0f)
        QVConsumePlayerEnergy(ioOwner, energies[0]);
    switch (level)
    {
    case 1: mJumpMultiplier = 2.0f; break;
    case 2: mJumpMultiplier = 4.0f; break;
    case 3: mJumpMultiplier = 8.0f; break;
    default: mJumpMultiplier = 1.0f; break;
    }
    // The step's statistics gave the kit the jump height over the gravity factor; the new
    // height keeps that factor (the height is linear in the key's height).
    const float before = mJumpHeight;
    const float kitBefore = mCharacterContext ? mCharacterContext->GetParams().mJumping.mJumpHeight : 0.0f;
    ReadCharacterPhysics(true);
    // With a height of 1 and a gravity factor of 4 the kit held 4; if the new height is 2, the kit
    // gets 2 x (4 / 1) = 8. A zero height before would divide by zero, so the kit's value then
    // stays.
    if (mCharacterContext && before > 0.0f)
        mCharacterContext->GetParams().mJumping.mJumpHeight = mJumpHeight * (kitBefore / before);
}

// Both callers may ask step after step, since a running slide, a missing ability, being airborne
// or too little forward input turns the request down before energy is spent.
void QVPhysicsActor::TryStartSlide()
{
    if (!mCanSlideAttack || mSliding || IsInAir() || mInputVelocity.y < QV_SLIDE_MIN_FORWARD)
        return;
    QVEntity* owner = GetOwnerEntity();
    const float cost = owner ? owner->GetScript().GetFloat("SlideAttackEnergy", 0.0f) : 0.0f;
    // Without an owner there is nobody to charge and the slide starts free.
    if (owner && !QVConsumePlayerEnergy(*owner, cost))
        return;
    mSlideTime = 0.0f;
    mSliding = true;
    ApplyStanceShape();
}

void QVPhysicsActor::EndSlide()
{
    mSliding = false;
    // The hit list lasts for one slide, so the next slide can strike the same characters again.
    mSlideHits.Reset();
}

// Turns contacts made during a slide into hits. Contacts outside a slide, or with something that
// is not a character, are ignored.
void QVPhysicsActor::OnContactPoint(QVKitContactEvent& ioEvent)
{
    if (!mSliding || !mCharacterBody || !mpWorld)
        return;
    const QVKitCollidable* self = mCharacterBody->GetBody();
    // The event names two collidables in either order; if the first is not this body, it is taken
    // as the other side.
    const int32_t otherSide = ioEvent.mpCollidables[0] == self ? 1 : 0;
    const QVKitCollidable* other = ioEvent.mpCollidables[otherSide];
    QVEntity* otherEntity = QVGetEntityFromCollidable(other);
    QVEntity* owner = GetOwnerEntity();
    if (!owner || !owner->IsActor() || !otherEntity || !otherEntity->IsCharacterActor())
        return;
    QVPreciseVector point;
    mpWorld->FromWorldLocalPosition(GetPlanet(), QVConvertPositionFromHavok(ioEvent.mPosition), point);
    SlideAttackHit(otherEntity, point);
}

// Strikes a character once per slide, however many contact points the touch yields.
void QVPhysicsActor::SlideAttackHit(QVEntity* inOther, const QVPreciseVector& inPoint)
{
    QVEntity* owner = GetOwnerEntity();
    if (!inOther || !owner || !mpWorld || !mCharacterBody)
        return;
    const QVID id = inOther->GetID();
    if (mSlideHits.Contains(id))
        return;
    // Recorded before the sound and the damage call, so a repeated contact finds the entry already
    // there.
    mSlideHits.Add(id);
    // The point is brought into the owner's own frame, which is what the sound is placed by.
    const QVVector local(owner->GetOrientation().InvertPrecise().TransformPrecise(inPoint));
    const QVScriptVar& script = owner->GetScript();
    const QVString sound = script.GetString("SlideAttackSound", "");
    if (!sound.IsEmpty())
        owner->GetHost().PlaySound(sound, 1.0f, owner, local);
    const float damage = script.GetFloat("SlideAttackDamage", 0.0f);
    inOther->GetScript().CallMethod("DamageHealth", damage, QVVector(0.0f, 0.0f, 0.0f), int32_t{1}, script);
}

// Tells the owner's script where the pound landed. The energy was already paid when the pound
// began.
void QVPhysicsActor::GroundPoundLand()
{
    QVEntity* owner = GetOwnerEntity();
    if (!owner || !mpWorld || !mCharacterBody)
        return;
    QVPreciseVector position;
    mpWorld->FromWorldLocalPosition(GetPlanet(), QVConvertPositionFromHavok(mCharacterBody->GetBody()->GetPosition()), position);
    position = position + QVPreciseVector(mUp.Times(0.25f));
    // Subtracting the owner's place in double precision first keeps the later narrowing to float
    // from losing detail far from the origin.
    const QVPreciseVector local = owner->GetOrientation().InvertPrecise().TransformPrecise(position);
    owner->GetScript().CallMethod("OnGroundPound", static_cast<float>(local.x), static_cast<float>(local.y),
                                  static_cast<float>(local.z));
}

// Exponential damping, so the result does not depend on how the time is cut into steps: at rate 2
// over 0.5 s about 37% of the speed remains.
QVVector QVPhysicsActor::DampBeamVelocity(const QVVector& inVelocity, float inDeltaTime) const
{
    const float horizontalInput = std::sqrt(mInputVelocity.x * mInputVelocity.x + mInputVelocity.y * mInputVelocity.y);
    // Input of (0.6, 0.6) has length 0.85 and steers freely: rate 0 leaves the horizontal speed as
    // it is.
    const float horizontal = horizontalInput < QV_BEAM_STEER_INPUT ? mBeamHorizontalDamping : 0.0f;
    return QVVector(QVExpApproach(inVelocity.x, 0.0f, horizontal, inDeltaTime),
                    QVExpApproach(inVelocity.y, 0.0f, horizontal, inDeltaTime),
                    QVExpApproach(inVelocity.z, 0.0f, mBeamVerticalDamping, inDeltaTime));
}
