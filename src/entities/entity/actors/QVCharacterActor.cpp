/*
 * Runs a character through three hooks: UpdateEntity feeds the player's turn rate to the
 * controller, FixedUpdate advances a non-player's mover and steps the controller, and Update turns
 * the result into the look rotation. Movement and turn rates pass between these hooks through
 * mMovementVelocity and mRotationVelocity, and mNonPlayer picks which hook hands the controller
 * its turn. CreatePhysics has to make the controller and the sensors first; until then the methods
 * here test for null and do nothing or fall back to defaults. The chair is held as an identifier
 * rather than a pointer, once in the actor and once in the controller, and is looked up in the
 * host when needed.
 */
#include "entities/entity/actors/QVCharacterActor.h"

#include "entities/entity/QVEntityHost.h"
#include "entities/entity/QVEntityScene.h"
#include "entities/entity/QVWorldspaceEntity.h"
#include "entities/physics/world/QVPhysicsWorld.h"
#include "rules/values/QVSLTable.h"
#include "runtime/context/QVMessage.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/math/QVAABB.h"
#include "runtime/math/QVMathConstants.h"
#include "runtime/math/QVRotationMath.h"
#include "runtime/math/QVScalarMath.h"

#include <algorithm>
#include <cmath>

namespace
{
// The generation context's walk mode for the player's terrain (its message and argument).
const QVEnum QV_MSG_GENERATION_PHYSICS_MODE("QV_MSG_SET_GENERATION_PHYSICS_MODE");
const QVEnum QV_GENERATION_MODE_WALK("QV_GENERATION_PHYSICS_MODE_WALK");

// The look rotation's limits: yaw, pitch, roll.
constexpr float QV_LOOK_LIMIT_YAW = 2.3561945f;
constexpr float QV_LOOK_LIMIT_PITCH = QV_HALF_PI;
constexpr float QV_LOOK_LIMIT_ROLL = 0.47123894f;

// The stream version from which the chair line is written.
constexpr int32_t QV_CHAIR_LINE_VERSION = 5;

// The proximity sensor's place above the feet.
constexpr float QV_PROXIMITY_HEIGHT = 1.0f;

const QVEnum QV_HEAD_NAME("Head");
} // namespace

// The mover is a member and keeps a plain pointer back to this actor, so the two end together and
// neither counts a reference to the other.
QVCharacterActor::QVCharacterActor() : mMover(this) {}

QVCharacterActor::~QVCharacterActor() = default;

// --- set-up and persistence ---

void QVCharacterActor::InitFromScript()
{
    QVActor::InitFromScript();
    // Decides who drives the turn: false leaves it to UpdateEntity, true hands it to the mover in
    // FixedUpdate. The flag is false until this runs, so an actor not yet set up counts as the
    // player.
    mNonPlayer = GetName() != QVString(QV_PLAYER_NAME);
    mLookSpeed = mScript.GetFloat("LookSpeed", 1.0f);
    mLookEaseLimit = mScript.GetFloat("LookEaseLimit", 0.1f);
}

QVEnum QVCharacterActor::GetSaveTag() const
{
    return QV_SAVE_TAG_CHARACTER;
}

void QVCharacterActor::Encode(QVSLTable& ioTable, const QVEncodeContext& inContext)
{
    ioTable.SetID("ChairID", mChairID);
    QVActor::Encode(ioTable, inContext);
}

void QVCharacterActor::Decode(const QVSLTable& inTable)
{
    mChairID = inTable.GetID("ChairID", QVID::None());
    QVActor::Decode(inTable);
    // Compares the parent, the chair and the controller, so it has to follow both the chair's
    // identifier and the base's decoding.
    RestoreSeatLock();
}

void QVCharacterActor::Save(QVStream& ioStream)
{
    // The chair goes ahead of the base's data because Load reads it in that order; swapping the
    // two lines here alone would shift everything read after it.
    ioStream.WriteUInt(mChairID.GetValue());
    QVActor::Save(ioStream);
}

void QVCharacterActor::Load(QVStream& ioStream)
{
    if (ioStream.GetDataVersion() > QV_CHAIR_LINE_VERSION)
    {
        const uint32_t chair = ioStream.ReadUInt();
        // A stored 0 stands for no chair.
        mChairID = chair ? QVID(chair) : QVID::None();
    }
    QVActor::Load(ioStream);
    RestoreSeatLock();
}

void QVCharacterActor::RestoreSeatLock()
{
    // The lock comes back only if the character already hangs under the very chair it remembers. A
    // chair that is merely chosen, with the character still elsewhere, leaves the controller
    // alone.
    const QVEntity* parent = GetParentEntity();
    if (!parent || !mChairID.IsValid() || parent->GetID() != mChairID || !mrActorPhysics)
        return;
    // The motion type is worked out again just when the lock changes, so a repeated restore costs
    // nothing.
    if (!mrActorPhysics->mSeatLocked)
    {
        mrActorPhysics->mSeatLocked = true;
        mrActorPhysics->UpdateMotionType();
    }
}

void QVCharacterActor::ToScript(QVScriptVar& ioTable)
{
    QVActor::ToScript(ioTable);
    ioTable.SetTableValue("Type", "CharacterActor");
}

void QVCharacterActor::GetLocalBounds(QVVector& outMin, QVVector& outMax)
{
    if (IsControllerInWorld())
    {
        QVAABB box;
        // The identity transform keeps the box in the actor's own space, which is what the caller
        // expects of local bounds.
        mrActorPhysics->ExpandAABB(QVTransform(), box);
        // A controller that adds nothing to the box falls through to the fixed bounds below, so
        // the caller does not receive an empty box.
        if (!box.IsEmpty())
        {
            outMin = box.mMin;
            outMax = box.mMax;
            return;
        }
    }
    outMin = QVVector(-0.5f, -0.5f, 0.0f);
    outMax = QVVector(0.5f, 0.5f, 1.8f);
}

// --- physics and sensors ---

bool QVCharacterActor::IsControllerInWorld() const
{
    return mrActorPhysics && mrActorPhysics->GetPhysicsWorld();
}

void QVCharacterActor::CreatePhysics()
{
    UpdateVisionSensor();
    UpdateProximitySensor();
    // The controller is made once and kept even while physics is disabled. Its settings and chair
    // survive, and enabling physics again just makes it the physics object once more.
    if (!mrActorPhysics)
        mrActorPhysics = QVSmartReference<QVPhysicsActor>(new QVPhysicsActor());
    if (!IsPhysicsDisabled())
        SetPhysicsObject(mrActorPhysics.Get());
    else if (GetEntityPhysicsObject())
        SetPhysicsObject(nullptr);
}

void QVCharacterActor::UpdateVisionSensor()
{
    // The shape belongs to the making of the sensor; later calls merely move the sensor to another
    // parent.
    if (!mrVisionSensor)
    {
        mrVisionSensor = QVSmartReference<QVVisionSensor>(new QVVisionSensor());
        mrVisionSensor->CreateShape();
    }
    if (IsPhysicsDisabled())
    {
        mrVisionSensor->SetParent(nullptr);
        return;
    }
    // The player's camera sees from the camera, others from the head. With neither found the
    // sensor stays where it was, and since FixedUpdate calls this each step, a head added later is
    // picked up then.
    QVObject* parent = IsPlayerCamera() ? static_cast<QVObject*>(GetCamera()) : FindChild(QV_HEAD_NAME);
    if (parent)
        mrVisionSensor->SetParent(parent);
}

void QVCharacterActor::UpdateProximitySensor()
{
    if (!mrProximitySensor)
    {
        mrProximitySensor = QVSmartReference<QVSensor>(new QVSensor());
        mrProximitySensor->CreateShape();
        mrProximitySensor->GetLocalTransform().SetTranslate(QVVector(0.0f, 0.0f, QV_PROXIMITY_HEIGHT));
    }
    // A character that is named as a non-player but currently controlled by the player gets no
    // avoidance either. FixedUpdate does not repeat this choice, so a change of control or physics
    // needs another call.
    if (!IsPhysicsDisabled() && !IsPlayerControlled() && mNonPlayer)
        mrProximitySensor->SetParent(this);
    else
        mrProximitySensor->SetParent(nullptr);
}

void QVCharacterActor::OnBecameCameraActor()
{
    UpdateVisionSensor();
    UpdateProximitySensor();
}

void QVCharacterActor::OnBecameControlActor()
{
    QVMessage* message = QVMessage::Acquire(QV_MSG_GENERATION_PHYSICS_MODE);
    message->AddArgument(QV_GENERATION_MODE_WALK);
    GetHost().PostGenerationMessage(message);
}

// --- the steps ---

void QVCharacterActor::UpdateEntity(float inDeltaTime)
{
    QVActor::UpdateEntity(inDeltaTime);
    // Non-players do the same two calls in FixedUpdate with the fixed step; letting them through
    // here would integrate their turn twice.
    if (mNonPlayer || !IsControllerInWorld())
        return;
    mrActorPhysics->SetAngularVelocity(mRotationVelocity);
    mrActorPhysics->IntegrateVelocity(inDeltaTime);
}

QVVector QVCharacterActor::EaseLookRate(const QVVector& inRate, float inLimit)
{
    // A limit of 0 (or below) would divide by zero: the rate then passes unchanged.
    if (!(inLimit > 0.0f))
        return inRate;
    // Multiplying by the size keeps the sign and softens small rates: with a limit of 0.1, a rate
    // of 0.05 becomes 0.025 and -0.05 becomes -0.025, while 0.2 passes. At the limit itself both
    // forms agree, so there is no jump.
    const auto ease = [inLimit](float inValue) {
        const float size = std::fabs(inValue);
        return size > inLimit ? inValue : inValue * size / inLimit;
    };
    return QVVector(ease(inRate.x), ease(inRate.y), ease(inRate.z));
}

void QVCharacterActor::FixedUpdate()
{
    const float dt = QV_PHYSICS_STEP;
    if (mNonPlayer)
    {
        // The mover comes first, as everything below reads the vectors it has just computed.
        mMover.Update(dt);
        mMovementVelocity = mMover.GetMovingVector();
        // The facing vector is relative to the character, so its angles are the turn still to
        // make. Using them as the rate slows the turn as the character lines up with its target.
        const QVVector angles = QVDirectionToAngles(mMover.GetFacingVector());
        mRotationVelocity = EaseLookRate(angles * mLookSpeed, mLookEaseLimit);
        // During an on phase of the mover's jetpack the character pushes upward at full input and
        // asks for a jump; the z set here replaces the mover's.
        if (mMover.GetJetpackOn() && mMover.IsJetpackEnabled())
        {
            mMovementVelocity.z = 1.0f;
            if (mrActorPhysics)
                mrActorPhysics->mWantsJump = true;
        }
        if (IsControllerInWorld())
        {
            mrActorPhysics->SetAngularVelocity(mRotationVelocity);
            mrActorPhysics->IntegrateVelocity(dt);
        }
    }
    if (!IsHighProcess())
        SetVelocityControl(1.0f, 1.0f);
    // There are three cases: an active world gets a controller step, a world that is not active
    // gets nothing, and a character outside any world moves by the plain velocities below.
    if (IsControllerInWorld() && mrActorPhysics->GetPhysicsWorld()->IsActive())
    {
        // The inputs are set before PrePhysicsStep so that it works with this step's values and
        // not the last one's.
        mrActorPhysics->SetPushAcceleration(mLocalAcceleration);
        mrActorPhysics->SetLinearVelocity(mMovementVelocity);
        mrActorPhysics->PrePhysicsStep(dt);
    }
    else if (!IsControllerInWorld())
    {
        // Without a controller the movement input is scaled to a speed here, whereas the turn rate
        // is taken as it is.
        mLinearVelocity = mMovementVelocity * mGroundSpeed;
        mAngularVelocity = mRotationVelocity;
    }
    UpdateVisionSensor();
}

void QVCharacterActor::Update()
{
    const float dt = GetHost().GetFrameTime();
    if (IsControllerInWorld())
    {
        // Each component acts as a factor on the matching turn rate: 0 keeps that axis out of the
        // look rotation, 1 lets the whole turn in.
        const QVVector locked = mrActorPhysics->GetLockedAxes();
        // With yaw free the stored yaw fades out instead. A frame of 0.02 keeps 0.9 of it; from
        // 0.2 on the factor stops at 0, so a long frame cannot swing the look to the other side.
        if (locked.x == 0.0f)
            mLookRotation.x *= std::max(1.0f - 5.0f * dt, 0.0f);
        mLookRotation += QVVector(mRotationVelocity.x * dt * locked.x, mRotationVelocity.y * dt * locked.y, 0.0f);
        mLookRotation.LimitAbs(QV_LOOK_LIMIT_YAW, QV_LOOK_LIMIT_PITCH, QV_LOOK_LIMIT_ROLL);
        // Flying freely, the look drifts back to centre. A frame of 0.02 keeps 0.98, and a long
        // frame takes off a tenth at most.
        if (mrActorPhysics->mMode == QVPhysicsActor::QV_MODE_JETPACK && !mrActorPhysics->mKeepUpright)
            mLookRotation *= std::max(1.0f - dt, 0.9f);
        // The parent is the chair while seated, so shrinking the local translation draws the
        // character into the seat's origin over several frames, with the same clamp as the yaw
        // above.
        if (mrActorPhysics->mMode == QVPhysicsActor::QV_MODE_SEATED && mrActorPhysics->mSeatLocked)
        {
            QVTransform& local = GetLocalTransform();
            const QVPreciseVector toward = local.mTranslation * static_cast<double>(std::max(1.0f - 5.0f * dt, 0.0f));
            local.mTranslation = toward;
            local.SetYawPitchRoll(local.GetYawPitchRoll());
        }
    }
    // The base's update follows the look rotation so that it sees this frame's value.
    QVActor::Update();
    UpdateOwnBodyShown();
}

void QVCharacterActor::UpdateCamera()
{
    if (!GetCamera())
        return;
    const QVVector offset = mScript.GetVector("CameraOffset", QVVector(0.0f, 0.0f, 0.0f), false);
    if (mrActorPhysics)
    {
        float target = 1.0f;
        // The standing height is the divisor below, so a height of 0 leaves the target at 1.
        // Crouching to 0.9 from 1.8 gives 0.5, and at 3 per second the camera gets there in about
        // a sixth of a second.
        const float standing = mrActorPhysics->GetStandStance().mHeight;
        if (mrActorPhysics->mMode == QVPhysicsActor::QV_MODE_CROUCH && standing > 0.0f)
            target = mrActorPhysics->mHeight / standing;
        mCameraHeightFactor = QVMoveTowards(mCameraHeightFactor, target, 3.0f * GetHost().GetFrameTime());
    }
    // Height alone is scaled; the sideways and forward offsets stay the same in a crouch.
    GetCamera()->GetLocalTransform().SetTranslate(QVVector(offset.x, offset.y, offset.z * mCameraHeightFactor));
    QVActor::UpdateCamera();
}

// --- chairs ---

bool QVCharacterActor::IsScenePlayer() const
{
    return IsPlayerControlled();
}

QVID QVCharacterActor::GetControllerChairID() const
{
    return mrActorPhysics ? mrActorPhysics->mChairID : QVID::None();
}

void QVCharacterActor::SetCurrentChair(QVEntity* inChair)
{
    mChairID = inChair ? inChair->GetID() : QVID::None();
}

void QVCharacterActor::ForceSitInChair(QVEntity* inChair)
{
    if (!mrActorPhysics)
        return;
    // One identifier goes to the controller's chair, its approach and the actor, keeping the three
    // in agreement. A null chair clears them all.
    const QVID chair = inChair ? inChair->GetID() : QVID::None();
    mrActorPhysics->mChairID = chair;
    mrActorPhysics->mChairApproachID = chair;
    SetCurrentChair(inChair);
}

QVEntity* QVCharacterActor::GetCurrentChair() const
{
    // The actor's own choice wins. If it is valid but its entity is gone, the answer is null and
    // the controller's chair is not tried.
    QVID chair = mChairID;
    if (!chair.IsValid() && mrActorPhysics)
        chair = mrActorPhysics->mChairID;
    return chair.IsValid() ? GetHost().FindEntity(chair) : nullptr;
}

void QVCharacterActor::AttachToChair(QVEntity* inChair)
{
    if (!inChair)
    {
        // Back under the planet of the chair (the current parent).
        const QVEntity* parent = GetParentEntity();
        QVWorldspaceEntity* planet = parent ? const_cast<QVEntity*>(parent)->GetPlanet() : GetPlanet();
        // Without a planet the character stays under its present parent.
        if (planet)
            SetParent(planet);
        return;
    }
    // Already seated here: going on would snap the translation to zero and overwrite the look yaw
    // on each call.
    if (GetParent() == inChair)
        return;
    SetParent(inChair);
    QVTransform& local = GetLocalTransform();
    local.mTranslation = QVPreciseVector(0.0, 0.0, 0.0);
    // The yaw has to be read before the next line clears the rotation; this way the view keeps its
    // heading relative to the chair although the body now faces along it.
    mLookRotation.x = local.GetYawPitchRoll().x;
    local.SetRotation(QVMakeRotationMatrix(0.0f, 0.0f, 0.0f));
    // Places the camera for the new seat at once.
    UpdateCamera();
}

// --- what scripts call ---

void QVCharacterActor::SetMoveState(const QVScriptVar& inState)
{
    mMover.SetState(inState);
}

float QVCharacterActor::GetMovementArrival(const QVEntity* inEntity) const
{
    // The arrival belongs to the mover's current target, so asking about another entity yields 0
    // and not a stale value.
    if (!inEntity || inEntity->GetID() != mMover.GetMoveTargetID())
        return 0.0f;
    return mMover.GetArrival();
}

QVString QVCharacterActor::GetCharacterPhysicsContext() const
{
    if (!IsControllerInWorld())
        return QVString("NONE");
    return QVString(mrActorPhysics->IsInAir() ? "IN AIR" : "ON GROUND");
}

void QVCharacterActor::SetWantsJump(bool)
{
    // Scripts call it when the jump is pressed; the argument is not read.
    if (mrActorPhysics)
        mrActorPhysics->mWantsJump = true;
}

void QVCharacterActor::SetWantsCrouch(bool inWants)
{
    if (mrActorPhysics)
        mrActorPhysics->mWantsCrouch = inWants;
}

void QVCharacterActor::SetRunning(bool inRunning)
{
    // The early return spares re-reading the controller's keys when a script sets the same state
    // repeatedly.
    if (!mrActorPhysics || mrActorPhysics->mRunning == inRunning)
        return;
    mrActorPhysics->mRunning = inRunning;
    mrActorPhysics->ReadCharacterPhysics(false);
}

void QVCharacterActor::SetAvoidance(bool inEnabled, float inLength, float inRadius)
{
    // Parameters given before the sensor exists are dropped, not remembered.
    if (mrProximitySensor)
        mrProximitySensor->SetParameters(inEnabled, inLength, inRadius);
}

void QVCharacterActor::DisableAvoidanceForTargetID(QVID inID)
{
    if (mrProximitySensor)
        mrProximitySensor->AddIgnoredID(inID);
}

void QVCharacterActor::DisableAvoidanceForTargetIDs(const QVScriptVar& inIDs)
{
    if (!mrProximitySensor)
        return;
    // Cleared before the table test, so passing something other than a table empties the ignore
    // list.
    mrProximitySensor->ClearIgnoredIDs();
    if (!inIDs.IsTable())
        return;
    // Stops at the first entry that is not a number, so a gap ends the list: 5, nil, 7 ignores
    // just 5.
    for (int32_t i = 1;; ++i)
    {
        const QVScriptVar value = inIDs.GetTableValue(i);
        if (!value.IsNumber())
            break;
        const double number = value.AsDouble(0.0);
        // Converting a double outside the range of uint32_t is undefined in C++, hence the test.
        // Values out of range are skipped without ending the loop, and a fraction is cut off, so
        // 7.9 becomes 7.
        if (number >= 1.0 && number < 4294967295.0)
            mrProximitySensor->AddIgnoredID(QVID(static_cast<uint32_t>(number)));
    }
}

bool QVCharacterActor::IsSeeing(QVID inID) const
{
    return mrVisionSensor && mrVisionSensor->IsVisible(inID);
}

bool QVCharacterActor::IsSightTargetBlocked(QVID inID) const
{
    return IsSeeing(inID);
}

bool QVCharacterActor::IsSeeingEntity(QVID inID) const
{
    return IsSeeing(inID);
}

QVEntity* QVCharacterActor::GetAttentionEntity() const
{
    if (!mrVisionSensor)
        return nullptr;
    const QVEntityScene* scene = GetScene();
    const QVEntity* player = scene ? scene->GetPlayerControlledActor() : nullptr;
    QVEntity* found = nullptr;
    for (const QVVisionSensor::SightRecord& record : mrVisionSensor->GetVisible())
    {
        // Entities that no longer exist leave found null and the search goes on. Once one is
        // found, just the player's record may replace it.
        if (!found || (player && record.mEntityID == player->GetID()))
            found = GetHost().FindEntity(record.mEntityID);
    }
    return found;
}

bool QVCharacterActor::GetMovementModeJetpack() const
{
    return mrActorPhysics && mrActorPhysics->mMode == QVPhysicsActor::QV_MODE_JETPACK;
}

bool QVCharacterActor::IsInAir() const
{
    return mrActorPhysics && mrActorPhysics->IsInAir();
}

void QVCharacterActor::OnLastRelease()
{
    // A controller still in a world is reported, yet the release goes ahead.
    if (mrActorPhysics && mrActorPhysics->GetPhysicsWorld())
        QVReportError("..\\QVCharacterActor", 59, QVString("Assertion failed: !mrActorPhysics->GetParentWorld()"));
    mrActorPhysics = nullptr;
    QVActor::OnLastRelease();
}
