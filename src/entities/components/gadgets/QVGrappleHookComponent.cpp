/*
 * Drives a held tool's hook as a state machine that goes from idle through shooting and hit to
 * pulling, and back to idle. Update decides on use, charges energy, fires, advances the state and
 * hands the anchor to the character's physics actor. UpdatePhysics requests the pull on fixed
 * steps, and PostUpdate aims the tool and posts the beam's lengths. PostUpdate also writes the
 * target distance that the next Update compares the beam with, so a shot needs one PostUpdate
 * before it can hit.
 */
#include "entities/components/gadgets/QVGrappleHookComponent.h"

#include "entities/QVWorldspaceFrame.h"
#include "entities/components/QVComponentLookup.h"
#include "entities/components/equipment/QVPlayerEnergy.h"
#include "entities/entity/QVEntity.h"
#include "entities/entity/QVEntityHost.h"
#include "entities/entity/QVEntityObjectOps.h"
#include "entities/entity/QVWorldspaceEntity.h"
#include "entities/entity/actors/QVActor.h"
#include "entities/entity/actors/QVCharacterActor.h"
#include "entities/physics/actor/QVPhysicsActor.h"
#include "entities/physics/world/QVPickResult.h"
#include "runtime/containers/QVArray.h"
#include "runtime/context/QVMessage.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/math/QVRotationMath.h"
#include "runtime/script/QVScriptVar.h"

#include <algorithm>
#include <cmath>

namespace
{
// The render context's beam messages (the render side declares them): (scene QVID, beam QVID,
// animation name) and (scene QVID, beam QVID, visible length, beam length).
const QVEnum QV_GRAPPLE_HOOK_BEAM_ANIMATION_MESSAGE("QV_MESSAGE_PLAY_BEAM_ANIMATION");
const QVEnum QV_GRAPPLE_HOOK_BEAM_UPDATE_MESSAGE("QV_MESSAGE_UPDATE_BEAM");

// The beam reaches the anchor when it is this much past it; it never grows more than the
// overshoot past it.
constexpr float QV_REACH_MARGIN = 2.0f;
// Has to stay larger than QV_REACH_MARGIN. For a target 50 away GrowBeam stops at 52.1 and Update
// waits for 52; with a smaller overshoot the beam would stop short of the threshold and the shot
// would never turn into a hit.
constexpr float QV_OVERSHOOT = 2.1f;

// The holder of the tool: its first ancestor actor, that actor as a character, and the
// character's camera. Any of them may be missing.
struct Holder
{
    QVActor* actor = nullptr;
    QVCharacterActor* character = nullptr;
    QVEntity* camera = nullptr;
};

// Looked up again on each Update, so a tool that changes hands follows its new holder. Each link
// is null when the one before it is.
Holder FindHolder(QVEntity& ioTool)
{
    Holder holder;
    holder.actor = ioTool.FindParentActor();
    holder.character = holder.actor ? holder.actor->AsCharacterActor() : nullptr;
    holder.camera = holder.character ? holder.character->GetCameraEntity() : nullptr;
    return holder;
}

// Accepts null, so callers can pass an unchecked character and test only the result.
QVPhysicsActor* ControllerOf(QVCharacterActor* inCharacter)
{
    return inCharacter ? inCharacter->GetActorPhysics() : nullptr;
}
} // namespace

bool QVGrappleHookComponent::Init(QVEntity& ioTool)
{
    const QVScriptVar& script = ioTool.GetScript();
    mRange = script.GetFloat("GrappleRange", mRange);
    mSpeed = script.GetFloat("GrappleSpeed", mSpeed);
    mAcceleration = script.GetFloat("GrappleAcceleration", mAcceleration);
    mTurbulenceReleaseTime = script.GetFloat("TurbulenceReleaseTime", mTurbulenceReleaseTime);
    mTurbulenceCollisionTolerance = script.GetFloat("TurbulenceCollisionTolerance", mTurbulenceCollisionTolerance);
    mEnergyPull = script.GetFloat("GrappleEnergyPull", mEnergyPull);
    mEnergyFire = script.GetFloat("GrappleEnergyFire", mEnergyFire);
    return true;
}

// The larger of the two terms keeps the start from crawling: with exponent 2, t squared is below t
// during the first second, so growth is linear there and quadratic afterwards. At speed 30 the
// beam is 15 long after 0.5 seconds and would be 120 after 2. A target 50 away caps it at 52.1,
// and the reach length of 52 comes after about 1.32 seconds.
float QVGrappleHookComponent::GrowBeam(float inShotTime) const
{
    const float growth = std::max(std::pow(inShotTime, mAcceleration), inShotTime);
    return std::min(mSpeed * growth, mTargetDistance + QV_OVERSHOOT);
}

bool QVGrappleHookComponent::UpdateTurbulence(bool inObstructed, float inSeconds, const char*& outAnimation)
{
    // Cleared first, so an animation is answered only in the frame where turbulence starts or
    // ends.
    outAnimation = nullptr;
    if (inObstructed && !mTurbulence)
    {
        mTurbulence = true;
        outAnimation = "GrappleTurbulenceAnim";
    }
    else if (!inObstructed && mTurbulence)
    {
        // Each obstruction counts from zero; short ones do not add up to a release.
        mTurbulenceTime = 0.0f;
        mTurbulence = false;
        outAnimation = "GrappleCancelTurbulenceAnim";
    }
    if (!mTurbulence)
        return false;
    // The frame that starts turbulence already counts, and the comparison is strict. With a
    // release time of 0.5 and frames of 0.25 seconds the sum reaches 0.5 on the second frame,
    // which still holds, and 0.75 on the third, which releases.
    mTurbulenceTime += inSeconds;
    return mTurbulenceTime > mTurbulenceReleaseTime;
}

bool QVGrappleHookComponent::PayEnergy(QVEntity& ioTool, QVEntity* ioCharacter, float inSeconds)
{
    QVPlayerEnergy* energy = ioCharacter ? QVFindComponent<QVPlayerEnergy>(*ioCharacter) : nullptr;
    if (!energy)
    {
        // A holder without an energy pool cannot pay for the grapple: it is refused, not free.
        if (!mNoEnergyRecordReported)
        {
            mNoEnergyRecordReported = true;
            QV_REPORT_ERROR(QVString("The grapple hook of ") + ioTool.GetName() +
                            " has no character with a PlayerEnergy component to draw on: it is not used");
        }
        return false;
    }
    // Any state but pulling pays the firing rate. That includes idle, because payment comes before
    // Fire, so a frame whose ray finds nothing is charged too.
    const float rate = mState == QV_PULLING ? mEnergyPull : mEnergyFire;
    if (energy->Pay(rate, inSeconds))
        return true;
    // The flag limits the sound to once per use. Update clears it when the script reports that the
    // tool is no longer in use, not when energy comes back.
    if (!mOutOfEnergy)
    {
        ioTool.GetHost().PlaySound("GrappleNoEnergy", 1.0f, &ioTool, QVVector(0.0f, 0.0f, 0.0f));
        mOutOfEnergy = true;
    }
    return false;
}

void QVGrappleHookComponent::Update(QVEntity& ioTool, float inSeconds)
{
    QVEntityHost& host = ioTool.GetHost();
    const Holder holder = FindHolder(ioTool);
    bool using_ = false;
    if (holder.actor)
    {
        const QVScriptVar answer = holder.actor->GetScript().CallMethod("IsUsingHeldTool");
        // An answer that is not a boolean, such as from a script without this method, counts as
        // not in use.
        using_ = answer.IsBool() && answer.AsBool(false);
    }

    if (using_)
        using_ = PayEnergy(ioTool, holder.character, inSeconds);
    else
        mOutOfEnergy = false;

    // Only an idle hook fires. A ray that finds no target leaves the state idle, so the shot is
    // tried again on each following frame while the tool stays in use and paid for.
    if (using_ && mState == QV_IDLE && holder.camera)
        Fire(ioTool, *holder.camera);

    if (mState == QV_SHOOTING || mState == QV_PULLING)
    {
        const char* animation = nullptr;
        // Tested before the state advances, so a line that becomes obstructed in this frame
        // already blocks the hit and the pull sound below.
        const bool release = UpdateTurbulence(IsObstructed(ioTool, holder.actor), inSeconds, animation);
        if (animation)
            PlayBeamAnimation(ioTool, animation);
        // Ends the use for this frame only and leaves the cleanup to the common release below. If
        // the tool is still in use on the next frame, the hook fires again.
        if (release)
            using_ = false;
    }

    if (mState == QV_SHOOTING)
    {
        host.PlaySound("GrappleShoot", 1.0f, &ioTool, QVVector(0.0f, 0.0f, 0.0f));
        mShotTime += inSeconds;
        mBeamLength = GrowBeam(mShotTime);
        // Turbulence delays the hit but not the growth: the beam goes on to its cap and the hit
        // follows once the line is clear.
        if (!mTurbulence && mBeamLength >= mTargetDistance + QV_REACH_MARGIN)
            mState = QV_HIT;
    }
    // The hit turns into the pull in the frame the beam arrives.
    if (mState == QV_HIT)
    {
        QVPreciseVector anchor;
        QVVector normal;
        // Resolved in the character's planet frame, because the impact sound is placed on the
        // tool's planet. Without a character or target the sound is skipped and the state still
        // advances.
        if (holder.character && GetHitPosition(*holder.character, anchor, normal))
            host.PlaySound("GrappleImpact", 1.0f, ioTool.GetPlanet(), QVVector(anchor));
        // The hit state is set and left within one Update, so it never carries over to the next
        // frame.
        mState = QV_PULLING;
        PlayBeamAnimation(ioTool, "GrappleBeamPullAnim");
    }
    if (mState == QV_PULLING && !mTurbulence)
    {
        host.PlaySound("GrapplePull", 1.0f, &ioTool, QVVector(0.0f, 0.0f, 0.0f));
    }

    // Comes after the state steps and before the anchor is handed over, so a released hook no
    // longer feeds the controller a point.
    if (!using_ && mState != QV_IDLE)
        Release(ioTool);

    if ((mState == QV_HIT || mState == QV_PULLING) && holder.character)
    {
        QVEntity* target = mTargetID.IsValid() ? host.FindEntity(mTargetID) : nullptr;
        QVPreciseVector position;
        QVVector normal;
        // The anchor is resolved twice, because the flare belongs to the target's planet and the
        // grapple point to the character's, and the two may differ.
        if (target && GetHitPosition(*target, position, normal))
        {
            if (QVWorldspaceEntity* planet = target->GetPlanet())
                planet->SetParticleSystemDirected(QVEnum("GrappleHook"), QVEnum("GrappleHookFlare"), 1.0f,
                                                  QVVector(position), normal);
            QVPhysicsActor* controller = ControllerOf(holder.character);
            if (controller && GetHitPosition(*holder.character, position, normal))
                controller->mGrapplePoint = position;
        }
    }
}

// Turbulence suspends the pull without leaving the pulling state, so it resumes as soon as the
// line is clear again.
void QVGrappleHookComponent::UpdatePhysics(QVEntity& ioTool, float /*inSeconds*/)
{
    if (mState != QV_PULLING || mTurbulence)
        return;
    QVActor* actor = ioTool.FindParentActor();
    // The pull is a move of the character controller: only a character is pulled.
    if (QVPhysicsActor* controller = ControllerOf(actor ? actor->AsCharacterActor() : nullptr))
        controller->mGrappling = true;
}

void QVGrappleHookComponent::Fire(QVEntity& ioTool, QVEntity& ioCamera)
{
    QVEntityHost& host = ioTool.GetHost();
    QVWorldspaceEntity* worldspace = ioCamera.GetPlanet();
    if (!worldspace || !ioCamera.GetScene())
        return;
    // The ray starts at the camera, not at the tool, so the hook goes where the character looks.
    // The line from the muzzle is checked separately by IsObstructed.
    const QVTransform& eye = ioCamera.GetOrientation();
    QVArray<QVPickResult> picks(16);
    worldspace->PickWorld(&ioCamera, eye.mTranslation, eye.GetForward(), mRange, picks);
    const QVEntity* shooter = ioCamera.FindParentEntity();
    for (const QVPickResult& pick : picks)
    {
        QVEntity* hit = pick.mEntityID.IsValid() ? host.FindEntity(pick.mEntityID) : nullptr;
        // A pick of an unknown entity is passed over, as is the holder itself.
        if (!hit || hit == &ioCamera || hit == shooter)
            continue;
        const QVScriptVar answer = hit->GetScript().CallMethod("CheckCanBeLookedAt");
        // Only an explicit false turns an entity down; a missing or non-boolean answer lets the
        // hook attach.
        if (answer.IsBool() && !answer.AsBool(true))
            continue;
        // Correct as it stands for a worldspace entity, whose own frame the pick is already in;
        // other targets replace it below.
        mAnchor = pick.mPosition;
        mAnchorNormal = pick.mNormal;
        if (!hit->IsWorldspaceEntity())
        {
            // Kept in the target's own frame, so the anchor moves with it.
            const QVTransform inverse = hit->GetOrientation().InvertPrecise();
            mAnchor = inverse.TransformPrecise(pick.mPosition);
            mAnchorNormal = inverse.TransformNormal(pick.mNormal);
        }
        mTargetID = hit->GetID();
        // The real distance is not known until PostUpdate. FLT_MAX keeps the reach test in this
        // same Update from passing and leaves the growth uncapped, where a distance left from an
        // earlier shot could count as a hit at once.
        mTargetDistance = FLT_MAX;
        mShotTime = 0.0f;
        mBeamLength = 0.0f;
        mState = QV_SHOOTING;

        // The line is a plain world object beside the tool carrying beam geometry, which the
        // render side shapes from the animation and length messages.
        const QVScriptVar beamClass = host.GetClassTable("QVWorldObject");
        const QVScriptVar instance = beamClass.IsTable() ? beamClass.CallMethod("New") : QVScriptVar();
        QVEntity* beam = instance.IsTable() ? ioTool.AddEntitySibling(instance) : nullptr;
        if (beam)
        {
            beam->SetObject3D(QVEntityObjectOps::Get().CreateBeam().Get());
            beam->Attach3D();
        }
        // The beam entity is only the visible line. If it could not be made, the ID is none, the
        // beam messages are skipped, and the hook still shoots and pulls.
        mBeamID = beam ? beam->GetID() : QVID::None();
        PlayBeamAnimation(ioTool, "GrappleBeamAnim");
        return;
    }
}

// Casts from the muzzle to the anchor and takes two things as an obstruction: another entity, or
// the target itself when it is met too far before the anchor. With a length of 50 and a tolerance
// of 1, the target at 48.5 obstructs and at 49.6 does not. A target that is gone counts as
// unobstructed.
bool QVGrappleHookComponent::IsObstructed(QVEntity& ioTool, QVEntity* ioActor)
{
    QVWorldspaceEntity* worldspace = ioTool.GetPlanet();
    QVPreciseVector anchor;
    QVVector normal;
    if (!worldspace || !GetHitPosition(ioTool, anchor, normal))
        return false;
    const QVPreciseVector source = GetBeamSource(ioTool).mTranslation;
    const QVVector line(anchor - source);
    const float length = line.Length();
    // A muzzle exactly on the anchor has no direction to cast along.
    if (length <= 0.0f)
        return false;
    QVArray<QVPickResult> picks(16);
    worldspace->PickWorld(ioActor, source, line.Unit(), length, picks);
    for (const QVPickResult& pick : picks)
    {
        if (pick.mEntityID != mTargetID || pick.mDistance < length - mTurbulenceCollisionTolerance)
            return true;
    }
    return false;
}

void QVGrappleHookComponent::Release(QVEntity& ioTool)
{
    // Undoes the aim that PostUpdate put into the tool's local rotation. Target, anchor and shot
    // time keep their old values, which Fire overwrites before they are used again.
    ioTool.GetLocalTransform().SetRotation(QVMakeRotationMatrix(0.0f, 0.0f, 0.0f));
    mState = QV_IDLE;
    mTurbulenceTime = 0.0f;
    mTurbulence = false;
    if (QVEntity* beam = mBeamID.IsValid() ? ioTool.GetHost().FindEntity(mBeamID) : nullptr)
        beam->MarkForDestruction();
    mBeamID = QVID::None();
}

void QVGrappleHookComponent::PostUpdate(QVEntity& ioTool, float /*inSeconds*/)
{
    if (mState == QV_IDLE)
        return;
    // Brings the tool's world transform up to date before the distance and the aim are taken from
    // it.
    ioTool.UpdateTransformsAndBounds();
    QVPreciseVector anchor;
    QVVector normal;
    if (GetHitPosition(ioTool, anchor, normal))
    {
        const QVTransform& world = ioTool.GetOrientation();
        const QVVector toAnchor(anchor - world.mTranslation);
        // Read by the next Update for the growth cap and the reach test.
        mTargetDistance = toAnchor.Length();
        if (!toAnchor.IsZero())
        {
            // The tool points at the anchor, keeping its parent's up.
            const QVObject* parent = ioTool.GetParent();
            const QVTransform parentWorld = parent ? parent->GetOrientation() : QVTransform();
            // Keeps the tool's world position and replaces only the rotation; the result is then
            // expressed relative to the parent, since that is what a local transform holds.
            QVTransform aimed = world;
            aimed.SetRotation(QVMakeRotationMatrix(QVAnglesFromForwardUp(toAnchor, parentWorld.GetUp())));
            ioTool.SetLocalTransform(parentWorld.GetRelativePrecise(aimed));
            // GetBeamSource reads the world transform below, so without this the beam would start
            // from the muzzle of the previous aim.
            ioTool.UpdateWorldTransform();
        }
    }
    QVEntity* beam = mBeamID.IsValid() ? ioTool.GetHost().FindEntity(mBeamID) : nullptr;
    if (!beam)
        return;
    beam->SetLocalTransform(GetBeamSource(ioTool));
    beam->UpdateWorldTransform();
    beam->ValidateTransform(false);
    QVMessage* message = beam->MakeEntityMessage(QV_GRAPPLE_HOOK_BEAM_UPDATE_MESSAGE);
    // The visible part ends at the anchor and hides the overshoot: at distance 50 with a beam of
    // 52.1 the message carries 50 and 52.1.
    message->AddArgument(std::min(mTargetDistance, mBeamLength));
    message->AddArgument(mBeamLength);
    ioTool.GetHost().PostRenderMessage(message);
}

// Fails only when the target entity cannot be found. For a target that is not a worldspace, the
// stored anchor goes through its current orientation: a hit at (12, 0, 1) on an unrotated target
// at (10, 0, 0) is stored as (2, 0, 1), and once the target has moved to (15, 0, 0) it resolves to
// (17, 0, 1).
bool QVGrappleHookComponent::GetHitPosition(QVEntity& inFrame, QVPreciseVector& outPosition, QVVector& outNormal) const
{
    QVEntity* target = mTargetID.IsValid() ? inFrame.GetHost().FindEntity(mTargetID) : nullptr;
    if (!target)
        return false;
    QVWorldspaceEntity* planet = inFrame.GetPlanet();
    if (target->IsWorldspaceEntity() && target->AsWorldspaceEntity() == planet)
    {
        outPosition = mAnchor;
        outNormal = mAnchorNormal;
        return true;
    }
    // The stored hit in the target's worldspace, then in the frame entity's.
    QVTransform placement;
    // A worldspace target keeps the identity placement, as its anchor was never made local.
    if (!target->IsWorldspaceEntity())
        placement = target->GetOrientation();
    QVWorldspaceEntity* targetSpace = target->IsWorldspaceEntity() ? target->AsWorldspaceEntity() : target->GetPlanet();
    QVTransform between;
    QVGetTransformBetweenWorldspaces(planet, targetSpace, between);
    // Applied right to left: target frame to target worldspace, then to the worldspace of inFrame.
    const QVTransform toFrame = between.ComposePrecise(placement);
    outPosition = toFrame.TransformPrecise(mAnchor);
    outNormal = toFrame.TransformNormal(mAnchorNormal);
    return true;
}

QVTransform QVGrappleHookComponent::GetBeamSource(QVEntity& ioTool)
{
    const QVVector muzzle = ioTool.GetScript().GetVector("ParticlePos", QVVector(0.0f, 0.0f, 0.0f), true);
    QVTransform offset;
    offset.SetTranslate(muzzle);
    // The muzzle offset is in the tool's own frame, so the start point swings with the tool as
    // PostUpdate aims it.
    return ioTool.GetOrientation().ComposePrecise(offset);
}

void QVGrappleHookComponent::PlayBeamAnimation(QVEntity& ioTool, const char* inAnimation) const
{
    QVEntity* beam = mBeamID.IsValid() ? ioTool.GetHost().FindEntity(mBeamID) : nullptr;
    if (!beam)
        return;
    QVMessage* message = beam->MakeEntityMessage(QV_GRAPPLE_HOOK_BEAM_ANIMATION_MESSAGE);
    message->AddArgument(QVEnum(inAnimation));
    ioTool.GetHost().PostRenderMessage(message);
}
