/*
 * Runs a gravity beam under an elevator entity in two passes that share the component's state. The
 * frame pass creates the beam entity, posts its length to the render side and keeps particles and
 * hum going. The fixed-step pass measures that length and writes damping rates to the physics
 * actor of the player's character. Length and player distance flow from the fixed step to the
 * frame pass, so a frame that comes before the first measurement posts a length of 0. Init has to
 * run first: range and radius start at 0, and with those nothing is measured or held.
 */
#include "entities/components/gadgets/QVElevatorBeamComponent.h"

#include "entities/entity/QVEntity.h"
#include "entities/entity/QVEntityHost.h"
#include "entities/entity/QVEntityObjectOps.h"
#include "entities/entity/QVEntityScene.h"
#include "entities/entity/QVWorldspaceEntity.h"
#include "entities/entity/actors/QVCharacterActor.h"
#include "entities/physics/actor/QVPhysicsActor.h"
#include "entities/physics/world/QVPickResult.h"
#include "runtime/containers/QVArray.h"
#include "runtime/context/QVContext.h"
#include "runtime/context/QVMessage.h"
#include "runtime/math/QVMathConstants.h"
#include "runtime/math/QVRotationMath.h"
#include "runtime/math/QVScalarMath.h"
#include "runtime/script/QVScriptVar.h"

#include <cmath>

namespace
{
// The render context's beam messages (the render side declares them): (scene QVID, beam QVID,
// animation name) and (scene QVID, beam QVID, visible length, beam length).
const QVEnum QV_BEAM_ANIMATION_MESSAGE("QV_MESSAGE_PLAY_BEAM_ANIMATION");
const QVEnum QV_BEAM_UPDATE_MESSAGE("QV_MESSAGE_UPDATE_BEAM");

// The beam starts this far above the elevator's origin.
constexpr float QV_BEAM_HEAD = 3.0f;
// A player this far above the origin has left the column at its top.
constexpr double QV_COLUMN_TOP = 2.0;
// Hits closer to the beam's head than this belong to the elevator's own fittings.
constexpr float QV_MEASURE_SKIP = 0.1f;
// The hum is heard within this distance of the axis.
constexpr float QV_HUM_DISTANCE = 50.0f;
// Headings below this count as moving straight out of the beam.
constexpr float QV_HEADING_OUT = -0.25f;
} // namespace

bool QVElevatorBeamComponent::Init(QVEntity& ioElevator)
{
    const QVScriptVar& script = ioElevator.GetScript();
    mRange = script.GetFloat("ElevatorRange", mRange);
    mEffectRadius = script.GetFloat("ElevatorEffectRadius", mEffectRadius);
    mDecayPosition1 = script.GetFloat("ElevatorVelocityDecayPos1", mDecayPosition1);
    mDecayStrength1 = script.GetFloat("ElevatorVelocityDecayStr1", mDecayStrength1);
    mDecayStrength2 = script.GetFloat("ElevatorVelocityDecayStr2", mDecayStrength2);
    mExitMultiplier = script.GetFloat("ElevatorVelocityDecayExitMult", mExitMultiplier);
    mVerticalMultiplier = script.GetFloat("ElevatorVelocityDecayVerticalMult", mVerticalMultiplier);
    mBeamAnimation = script.GetEnum("ElevatorBeamAnimation", mBeamAnimation);
    return true;
}

void QVElevatorBeamComponent::Update(QVEntity& ioElevator, float /*inSeconds*/)
{
    QVEntityHost& host = ioElevator.GetHost();
    // An invalid ID means no beam has been made yet or the last attempt failed, so a failed spawn
    // is tried again on the next frame.
    if (!mBeamID.IsValid())
        SpawnBeam(ioElevator);
    if (QVEntity* beam = mBeamID.IsValid() ? host.FindEntity(mBeamID) : nullptr)
    {
        QVMessage* message = beam->MakeEntityMessage(QV_BEAM_UPDATE_MESSAGE);
        // Visible and full length are the same value, since this beam does not grow; the grapple
        // hook sends two different ones.
        message->AddArgument(mBeamLength);
        message->AddArgument(mBeamLength);
        host.PostRenderMessage(message);
    }
    const QVVector particlePosition =
        ioElevator.GetScript().GetVector("ParticlePos", QVVector(0.0f, 0.0f, 0.0f), true);
    ioElevator.SetParticleSystemDirected(QVEnum("GravParticles"), QVEnum("GravBeamParticles"), 1.0f, particlePosition,
                                         QVVector(0.0f, 0.0f, -1.0f));
    ioElevator.SetBeamLength(QVEnum("GravParticles"), mBeamLength);
    // The distance starts at FLT_MAX, so the hum stays silent until a fixed step has found the
    // player within the column's height at least once.
    if (mPlayerDistance < QV_HUM_DISTANCE)
        host.PlaySound("ElevatorGravBeam", 0.66f, &ioElevator, QVVector(0.0f, 0.0f, 0.0f));
}

void QVElevatorBeamComponent::SpawnBeam(QVEntity& ioElevator)
{
    QVEntityHost& host = ioElevator.GetHost();
    // The beam is a plain world object beside the elevator carrying beam geometry, which the
    // render side shapes from the animation and length messages.
    const QVScriptVar beamClass = host.GetClassTable("QVWorldObject");
    const QVScriptVar instance = beamClass.IsTable() ? beamClass.CallMethod("New") : QVScriptVar();
    QVEntity* beam = instance.IsTable() ? ioElevator.AddEntitySibling(instance) : nullptr;
    // Returning before mBeamID is set leaves it invalid, which is what makes Update try again.
    if (!beam)
        return;
    // The geometry runs along its +Y: pitched down a quarter turn from the beam's head it hangs
    // straight down.
    QVSmartReference<QVObject> geometry = QVEntityObjectOps::Get().CreateBeam();
    // Height and downward direction repeat those of GetBeamSource, where the measuring ray starts.
    // Change both together, or the drawn beam no longer matches the measured length.
    geometry->SetTranslate(0.0, 0.0, QV_BEAM_HEAD);
    geometry->GetLocalTransform().SetRotation(QVMakeRotationMatrix(0.0f, -QV_PI / 2.0f, 0.0f));
    beam->SetObject3D(geometry.Get());
    beam->Attach3D();
    mBeamID = beam->GetID();
    QVMessage* message = beam->MakeEntityMessage(QV_BEAM_ANIMATION_MESSAGE);
    message->AddArgument(mBeamAnimation);
    host.PostRenderMessage(message);
}

void QVElevatorBeamComponent::UpdatePhysics(QVEntity& ioElevator, float /*inSeconds*/)
{
    // Zero doubles as "not measured yet". The measure has to leave a non-zero length behind to run
    // only once; with a range of 0 it is entered on each step and returns early.
    if (mBeamLength == 0.0f)
        Measure(ioElevator);
    HoldPlayer(ioElevator);
}

void QVElevatorBeamComponent::Measure(QVEntity& ioElevator)
{
    // The full range is the answer unless a pick shortens it, so it is stored before the early
    // returns.
    mBeamLength = mRange;
    QVWorldspaceEntity* worldspace = ioElevator.GetPlanet();
    if (!worldspace || !(mRange > 0.0f))
        return;
    const QVTransform source = GetBeamSource(ioElevator);
    QVArray<QVPickResult> picks(16);
    worldspace->PickWorld(&ioElevator, source.mTranslation, source.GetForward(), mRange, picks);
    // The first pick beyond the skip distance settles the length, and later ones are not looked
    // at. With picks at 0.05, 12 and 30 the length becomes 12, which ends 9 below the elevator's
    // origin because the ray starts 3 above it. If that pick's entity cannot be found, the full
    // range stays.
    for (const QVPickResult& pick : picks)
    {
        if (!(pick.mDistance > QV_MEASURE_SKIP))
            continue;
        if (pick.mEntityID.IsValid() && ioElevator.GetHost().FindEntity(pick.mEntityID))
            mBeamLength = pick.mDistance;
        return;
    }
}

void QVElevatorBeamComponent::HoldPlayer(QVEntity& ioElevator)
{
    QVEntityScene* scene = ioElevator.GetScene();
    QVEntity* player = scene ? scene->GetPlayerControlledActor() : nullptr;
    QVCharacterActor* character = player ? player->AsCharacterActor() : nullptr;
    // Both positions are read in their planet's frame, so they can be subtracted only when the
    // planet is the same.
    if (!character || character->GetPlanet() != ioElevator.GetPlanet())
        return;
    // Elevator minus player, so z is positive for a player below the elevator. The height test
    // needs this z and has to come before it is cleared.
    QVVector toAxis(ioElevator.GetOrientation().mTranslation - character->GetOrientation().mTranslation);
    if (!IsInColumn(toAxis.z))
        return;
    toAxis.z = 0.0f;
    // Stored before the radius test, so that a player outside the radius but within the column's
    // height still updates the distance the hum depends on.
    mPlayerDistance = toAxis.Length();
    QVPhysicsActor* controller = character->GetActorPhysics();
    if (!(mEffectRadius > mPlayerDistance) || !controller)
        return;
    // The local velocity is turned into the planet's frame to match toAxis; the heading is a dot
    // product of the two.
    const QVVector velocity = character->GetOrientation().TransformNormal(character->GetLocalVelocity());
    const Hold hold = HoldController(toAxis, velocity, *controller);
    QVContext* context = QVContext::GetCurrentContext();
    if (context && context->IsDebugInfoOn())
    {
        context->SetDebugInfo("Beam headingIntoBeam", static_cast<double>(hold.mHeading));
        context->SetDebugInfo("Beam inBeam", static_cast<double>(hold.mInBeam));
        context->SetDebugInfo("Beam smoothingFactor", static_cast<double>(hold.mRate));
    }
}

// With a range of 40, a player 1.5 above the origin gives -1.5 and is inside, one exactly 2 above
// gives -2 and is outside, and one 40 below is still inside. The lower end follows the configured
// range, not the measured beam length.
bool QVElevatorBeamComponent::IsInColumn(double inRise) const
{
    return inRise > -QV_COLUMN_TOP && inRise <= static_cast<double>(mRange);
}

// Remaps three times: distance to closeness (1 on the axis, 0 at the radius), closeness to a
// damping between the two strengths, and heading to a blend between the exit damping and the full
// one. Take radius 4, position 1 at 0.5, strengths 8 and 2, exit multiplier 0.5. At distance 3 the
// closeness is 0.25, halfway between the positions, so the damping is 5 and the exit damping 2.5.
// Heading 1 gives 5, heading 0.375 gives 3.75, and -0.25 or less gives 2.5.
float QVElevatorBeamComponent::GetDampingRate(float inDistance, float inHeading) const
{
    const float inBeam = QVRemapClamped(inDistance, 0.0f, mEffectRadius, 1.0f, 0.0f);
    const float damping = QVRemapClamped(inBeam, mDecayPosition1, mDecayPosition2, mDecayStrength1, mDecayStrength2);
    const float exit = damping * mExitMultiplier;
    return QVRemapClamped(inHeading, QV_HEADING_OUT, 1.0f, exit, damping);
}

QVElevatorBeamComponent::Hold QVElevatorBeamComponent::HoldController(const QVVector& inToAxis, const QVVector& inVelocity,
                                                                      QVPhysicsActor& ioController) const
{
    Hold hold;
    // A standing player, or one on the axis, has no heading.
    const QVVector flat(inVelocity.x, inVelocity.y, 0.0f);
    // Unit needs a non-zero vector. Without a heading the value stays 0, which GetDampingRate
    // places a fifth of the way from the exit damping to the full damping.
    if (!flat.IsZero() && !inToAxis.IsZero())
        hold.mHeading = flat.Unit().Dot(inToAxis.Unit());
    const float distance = inToAxis.Length();
    // Reported for the debug display only; GetDampingRate works out the same closeness for itself.
    hold.mInBeam = QVRemapClamped(distance, 0.0f, mEffectRadius, 1.0f, 0.0f);
    hold.mRate = GetDampingRate(distance, hold.mHeading);
    // The request counts for one step, so it is written again on every fixed step that holds the
    // player.
    ioController.mBeamHorizontalDamping = hold.mRate;
    ioController.mBeamVerticalDamping = mVerticalMultiplier * hold.mRate;
    ioController.mInBeam = true;
    return hold;
}

QVTransform QVElevatorBeamComponent::GetBeamSource(QVEntity& ioElevator)
{
    QVTransform head;
    head.SetTranslate(QVVector(0.0f, 0.0f, QV_BEAM_HEAD));
    head.SetRotation(QVMakeRotationMatrix(QVDirectionToAngles(QVVector(0.0f, 0.0f, -1.0f))));
    // Composed with the elevator's orientation, so the start point and the downward direction turn
    // with a tilted elevator.
    return ioElevator.GetOrientation().ComposePrecise(head);
}
