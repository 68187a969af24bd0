/*
 * Runs a vehicle's physics and its follow camera. CreatePhysics picks the body that stands for the
 * vehicle; FixedUpdate then blends the requested velocity into the actual one and hands the result
 * to that body, or integrates acceleration itself when physics is disabled. The parked and
 * touched-ground flags together decide whether the vehicle is held at rest. Separately,
 * UpdateCamera advances a spring-driven offset each frame and builds the camera's local transform
 * from it.
 */
#include "entities/entity/actors/QVVehicleActor.h"

#include "content/manager/QVContentManager.h"
#include "entities/capabilities/QVTerrainSurface.h"
#include "entities/entity/QVEntityHost.h"
#include "entities/physics/vehicle/QVPhysicsVehicle.h"
#include "entities/physics/world/QVPhysicsWorld.h"
#include "runtime/context/QVContext.h"
#include "runtime/context/QVContextBlock.h"
#include "runtime/context/QVMessage.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/io/QVStream.h"
#include "runtime/math/QVMathConstants.h"
#include "runtime/math/QVRotationMath.h"
#include "runtime/math/QVTransform.h"
#include "runtime/script/QVScriptVar.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float QV_FIXED_STEP = 1.0f / 60.0f;

// The gameplay option that bounds the camera's lift over the terrain (0: no lift).
float GetMaxCameraTerrainAdjustment()
{
    // Without a gameplay context the bound is 0, which also turns the lift off.
    const QVContext* gameplay = QVContextBlock::GetForThread().mpGameplay;
    return gameplay ? static_cast<float>(gameplay->GetOption("VehicleCameraMaxTerrainAdjustment").AsDouble(0.0)) : 0.0f;
}

// The rotation part of a transform, as a transform of its own.
QVTransform RotationOf(const QVTransform& inTransform)
{
    // Only the rotation is copied, so directions can be turned between the vehicle's frame and
    // world orientation without its position.
    QVTransform rotation;
    rotation.SetRotation(inTransform.GetRotation());
    return rotation;
}
} // namespace

QVVehicleActor::QVVehicleActor() = default;

QVVehicleActor::~QVVehicleActor() = default;

void QVVehicleActor::OnLastRelease()
{
    QVActor::OnLastRelease();
}

// --- set-up ---

void QVVehicleActor::ReadCameraFollow()
{
    // These defaults apply when the script lacks a key and replace the initial values in the
    // header. It runs at set-up and again on a script reload, so a reload overwrites what
    // SetCameraFollow had set.
    mFollowDistance = mScript.GetFloat("CameraFollowDistance", 200.0f);
    mFollowAngle = mScript.GetFloat("CameraFollowAngle", 10.0f);
    mFollowStiffness = mScript.GetFloat("CameraFollowStiffness", 5.0f);
}

void QVVehicleActor::InitFromScript()
{
    // The actor's own keys ("CharacterPhysics", "LookAngle") are not a vehicle's.
    QVEntity::InitFromScript();
    ReadCameraFollow();
    // Running this again swaps in a fresh mover, so settings made on the earlier one do not carry
    // over.
    mrMover = QVSmartReference<QVVehicleMover>(new QVVehicleMover());
    mrMover->SetOwner(this);
}

void QVVehicleActor::OnScriptsReloaded()
{
    if (IsVehicleBodyInWorld())
        mrVehicleBody->ApplyVehicleSettings();
    ReadCameraFollow();
    QVEntity::OnScriptsReloaded();
}

QVEnum QVVehicleActor::GetSaveTag() const
{
    return QV_SAVE_TAG_VEHICLE;
}

void QVVehicleActor::Save(QVStream& ioStream)
{
    // Load reads in this same order: the integer, the flag, then the entity's part. A change to
    // one needs the matching change in the other.
    ioStream.WriteInt(0);
    ioStream.WriteBool(mTouchedGround);
    QVEntity::Save(ioStream);
}

void QVVehicleActor::Load(QVStream& ioStream)
{
    // Older data lacks these fields, and reading them anyway would shift everything after them.
    // Version 10, for example, has the integer but no flag, so mTouchedGround keeps its current
    // value.
    if (ioStream.GetDataVersion() > 5)
        ioStream.ReadInt();
    if (ioStream.GetDataVersion() > 12)
        mTouchedGround = ioStream.ReadBool();
    QVEntity::Load(ioStream);
}

void QVVehicleActor::ToScript(QVScriptVar& ioTable)
{
    QVEntity::ToScript(ioTable);
    ioTable.SetTableValue("Type", "VehicleActor");
}

void QVVehicleActor::SetParent(QVObject* inParent)
{
    // Into the vehicle's frame across the move, back into world orientation after it.
    const QVVector local = RotationOf(mWorldTransform).TransformInverseNormal(mCameraOffset);
    QVActor::SetParent(inParent);
    if (inParent)
    {
        // The new parent changes the world rotation, so it must be recomputed before the offset is
        // turned back. With no new parent the offset stays as it was.
        UpdateWorldTransform();
        mCameraOffset = RotationOf(mWorldTransform).TransformNormal(local);
    }
}

// --- physics ---

bool QVVehicleActor::IsVehicleBodyInWorld() const
{
    return mrVehicleBody && mrVehicleBody->GetPhysicsWorld() != nullptr;
}

QVEnum QVVehicleActor::ResolvePhysicsType(QVEnum inRequested)
{
    return inRequested;
}

void QVVehicleActor::CreatePhysics()
{
    // Makes whichever body is still absent, then selects one by physics type: the vehicle body
    // when driven or crashed, the parked body when passive, none otherwise. It can be called
    // repeatedly, since existing bodies are kept.
    const QVScriptVar physics = mScript.GetTableValue("VehiclePhysics");
    auto basisOf = [&physics]() {
        QVString basis = physics.IsTable() ? physics.GetString("Basis", "") : QVString();
        // "ParkedBasis" stands in when "Basis" is empty; both bodies are cut from the one name
        // chosen here.
        if (basis.IsEmpty() && physics.IsTable())
            basis = physics.GetString("ParkedBasis", "");
        return basis;
    };
    // The bodies are cut from the basis model's master copy, which the vehicle's 3D attach
    // loads: until it is there they wait (each refresh looks again) instead of reporting.
    const QVString basis = basisOf();
    QVContentManager& content = QVContentManager::Get();
    // An empty name passes this test on purpose of the reports below, which would not be reached
    // if it waited here too.
    if (!basis.IsEmpty() && !content.HasModel(QVContentManager::CompleteModelName(basis)))
    {
        SetPhysicsDrivesTransform(false);
        SetPhysicsObject(nullptr);
        return;
    }
    if (!mrVehicleBody)
        CreateVehiclePhysics(basis, physics.IsTable() ? physics.GetString("ShapeType", "CONVEX") : QVString("CONVEX"));
    if (!mrParkedBody)
    {
        if (!basis.IsEmpty())
        {
            QVSmartReference<QVRefObject> model = content.GetPhysicsMeshModel(basis, mLocalTransform.GetScale());
            // A model that is not a QVObject gives null here, so the parked body stays absent and
            // the next call tries again.
            mrParkedBody = QVSmartReference<QVObject>(dynamic_cast<QVObject*>(model.Get()));
        }
        else
        {
            QVReportError("..\\QVVehicleActor", static_cast<uint32_t>(__LINE__),
                          QVString("Cannot find Basis in script physics data for ") + GetName());
        }
    }
    if (IsPhysicsDriven() || IsPhysicsCrashed())
    {
        SetPhysicsObject(mrVehicleBody.Get());
        if (mrVehicleBody)
            mrVehicleBody->SetCrashed(IsPhysicsCrashed());
        // A flying vehicle's body leads: its pose places the vehicle after every step. A
        // crashed or resting body is keyframed and follows the vehicle instead (the body skips
        // the read-back for those motions).
        SetPhysicsDrivesTransform(mrVehicleBody && !IsPhysicsCrashed());
        return;
    }
    // A parked body does not lead: the vehicle's own transform stays in charge.
    SetPhysicsDrivesTransform(false);
    SetPhysicsObject(IsPhysicsPassive() ? mrParkedBody.Get() : nullptr);
}

void QVVehicleActor::CreateVehiclePhysics(const QVString& inBasis, const QVString& inShapeType)
{
    if (mrVehicleBody)
        return;
    if (inBasis.IsEmpty())
    {
        QVReportError("..\\QVVehicleActor", static_cast<uint32_t>(__LINE__),
                      QVString("Cannot find Basis in script physics data for ") + GetName());
        return;
    }
    QVContentManager& content = QVContentManager::Get();
    QVSmartReference<QVRefObject> model;
    if (inShapeType == "Mesh" || inShapeType == "MESH")
    {
        model = content.GetPhysicsMeshModel(inBasis, mLocalTransform.GetScale());
    }
    else
    {
        // An unknown shape type is reported, then carries on as convex.
        if (inShapeType != "Convex" && inShapeType != "CONVEX")
            QV_REPORT_ERROR(QVString("QVVehicleActor::CreateVehiclePhysics()- Cannot understand shape type: ") + inShapeType);
        model = content.GetPhysicsConvexModel(inBasis, mLocalTransform.GetScale());
    }
    auto* node = dynamic_cast<QVObject*>(model.Get());
    // Leaving mrVehicleBody null lets a later CreatePhysics try again.
    if (!node || !node->IsPhysicsBody())
        return;
    mrVehicleBody = QVSmartReference<QVPhysicsVehicle>(new QVPhysicsVehicle());
    // Only the shape is taken from the model; this function's reference to the model ends on
    // return.
    mrVehicleBody->SetShape(node->AsPhysicsBody()->GetShape());
}

void QVVehicleActor::Refresh(QVPhysicsWorld* inWorld)
{
    // The bodies are chosen before the entity refreshes, so the physics object is already set when
    // that runs. The velocities follow afterwards because they are pushed only to a body that is
    // in a world.
    if (GetLifecycleStage() >= 6)
        CreatePhysics();
    QVEntity::Refresh(inWorld);
    if (IsVehicleBodyInWorld())
    {
        mrVehicleBody->SetLocalLinearVelocity(mLinearVelocity);
        mrVehicleBody->SetAngularVelocityBlended(mAngularVelocity, 1.0f);
    }
}

bool QVVehicleActor::IsRestingOnTerrain() const
{
    return mParked && IsHeld();
}

void QVVehicleActor::FixedUpdate()
{
    const float dt = QV_FIXED_STEP;
    // Full blend factors make the linear velocity take the requested value at once instead of
    // easing toward it.
    if (!IsHighProcess())
    {
        mVelocityControlA = 1.0f;
        mVelocityControlB = 1.0f;
    }
    // With a factor of 0.25 and a request of 100, a vehicle at rest gets 25 in the first step and
    // 43.75 in the second.
    mLinearVelocity = mLinearVelocity.Times(1.0f - mVelocityControlA).Plus(mMovementVelocity.Times(mVelocityControlA));

    if (!mParked)
    {
        // Below the take-off distance the flag survives, so a vehicle that touched down and is
        // parked while still low can be held.
        if (GetPlanetDistance() >= QV_TAKE_OFF_DISTANCE)
            mTouchedGround = false;
        SetHeld(false);
    }
    else
    {
        // Parking alone does not hold the vehicle: it must also have touched the ground, and its
        // lifecycle stage must be below 7.
        SetHeld(mTouchedGround && GetLifecycleStage() < 7);
    }

    QVPhysicsWorld* world = mrVehicleBody ? mrVehicleBody->GetPhysicsWorld() : nullptr;
    if (world && world->IsActive())
    {
        // Requests are cleared along with the actual velocities; a leftover request would be
        // blended back in on the next step.
        if (IsRestingOnTerrain() || IsPhysicsCrashed())
        {
            mMovementVelocity = QVVector();
            mRotationVelocity = QVVector();
            mLinearVelocity = QVVector();
            mAngularVelocity = QVVector();
        }
        else if (IsPhysicsDriven())
        {
            mrVehicleBody->SetAngularVelocityBlended(mRotationVelocity, mVelocityControlB);
            mrVehicleBody->SetLocalLinearVelocity(mLinearVelocity);
            mrVehicleBody->ApplyLocalAcceleration(mLocalAcceleration, dt);
        }
        // Runs for held and crashed vehicles too, and after the velocities have been pushed, so
        // the body prepares its step with this step's values.
        mrVehicleBody->PrePhysicsStep();
    }
    else if (IsPhysicsDisabled())
    {
        if (IsRestingOnTerrain())
            mLocalAcceleration = QVVector();
        // No body integrates the acceleration here, so it is added by hand: 6 units add 0.1 per
        // step.
        mLinearVelocity = mLinearVelocity.Plus(mLocalAcceleration.Times(dt));
    }
}

void QVVehicleActor::SetRestingOnTerrain()
{
    // Parked vehicles stop dead, others slow down: a frame time of 0.1 keeps 0.8 of the velocity.
    // The lower bound of 0 stops a frame time above 0.5 from reversing the motion.
    const float k = mParked ? 0.0f : std::max(1.0f - 2.0f * GetHost().GetFrameTime(), 0.0f);
    mLinearVelocity = mLinearVelocity.Times(k);
    mAngularVelocity = QVVector();
    if (IsVehicleBodyInWorld())
    {
        mrVehicleBody->SetLocalLinearVelocity(mLinearVelocity);
        mrVehicleBody->ScaleAngularVelocity(0.0f);
    }
    // For an unparked vehicle this lasts until the next FixedUpdate, which clears it.
    SetHeld(true);
}

void QVVehicleActor::ApplyImpulse(const QVVector& inImpulse, const QVVector& inPoint)
{
    // With no body in a world the impulse is dropped, not stored for later.
    if (IsVehicleBodyInWorld())
        mrVehicleBody->ApplyLocalImpulse(inImpulse, inPoint);
}

void QVVehicleActor::GetLocalBounds(QVVector& outMin, QVVector& outMax)
{
    // The entity's bounds serve when there is no body in a world or the body cannot give a box.
    if (IsVehicleBodyInWorld() && mrVehicleBody->GetLocalAABB(outMin, outMax))
        return;
    QVEntity::GetLocalBounds(outMin, outMax);
}

void QVVehicleActor::OnCollision(QVEntity* inOther, const QVContactPoint& inContact, bool inTerrain)
{
    QVActor::OnCollision(inOther, inContact, inTerrain);
    // Contacts flagged as terrain do not set the flag, even when the other entity is a planet.
    if (!inTerrain && inOther && inOther->IsPlanetEntity())
        mTouchedGround = true;
}

void QVVehicleActor::OnBecameControlActor()
{
    QVMessage* message = QVMessage::Acquire(QVEnum("QV_MSG_SET_GENERATION_PHYSICS_MODE"));
    message->AddArgument(QVEnum("QV_GENERATION_PHYSICS_MODE_FLY"));
    GetHost().PostGenerationMessage(message);
}

// --- script operations ---

void QVVehicleActor::SetCameraFollow(float inDistance, float inAngle, float inStiffness)
{
    mFollowDistance = inDistance;
    mFollowAngle = inAngle;
    mFollowStiffness = inStiffness;
}

void QVVehicleActor::SetFreeLookVelocity(const QVVector& inVelocity)
{
    mFreeLookVelocity = inVelocity;
    // The timer works as a one-shot request: StepCameraOffset tests it and sets it to 0. To keep
    // looking around, this must be called before every camera update, since a step without a
    // request clears the angles.
    mFreeLookTimer = QV_FREE_LOOK_TIME;
}

void QVVehicleActor::SetParked(bool inParked)
{
    if (inParked != mParked)
    {
        // Set before Attach3D, so whatever that runs already sees the new state.
        mParked = inParked;
        Attach3D();
    }
    mParked = inParked;
    if (!inParked)
        mTouchedGround = false;
}

void QVVehicleActor::SetLockLinearMovement(bool inLocked)
{
    // The lock is not remembered: a call made before the body exists has no effect on the body
    // made later.
    if (mrVehicleBody)
        mrVehicleBody->SetLockLinearMovement(inLocked);
}

// --- camera ---

QVVector QVVehicleActor::GetFollowTarget() const
{
    const float theta = mFollowAngle * QV_DEGREES_TO_RADIANS;
    // At distance 200 and angle 10 degrees this is about (0, -197, 34.7).
    return QVVector(0.0f, -mFollowDistance * std::cos(theta), mFollowDistance * std::sin(theta));
}

void QVVehicleActor::AttachCamera()
{
    QVActor::AttachCamera();
    const float theta = mFollowAngle * QV_DEGREES_TO_RADIANS;
    // The camera starts exactly at its follow place, with no swing from an earlier offset.
    const QVVector behind = QVVector(0.0f, -std::cos(theta), std::sin(theta)).Unit().Times(mFollowDistance);
    mCameraOffset = RotationOf(mWorldTransform).TransformNormal(behind);
}

QVVector QVVehicleActor::StepCameraOffset(float inDeltaTime)
{
    const QVTransform rotation = RotationOf(mWorldTransform);
    // Since the stored offset did not turn with the vehicle, bringing it into the vehicle's
    // present frame shows the turn as a displacement, which the spring below then removes.
    QVVector offset = rotation.TransformInverseNormal(mCameraOffset);
    const float theta = mFollowAngle * QV_DEGREES_TO_RADIANS;
    QVVector target = GetFollowTarget();

    if (mFreeLookTimer > 0.0f)
    {
        mFreeLookAngles = mFreeLookAngles.Plus(mFreeLookVelocity.Times(inDeltaTime));
        // The follow angle already tilts the target, so it is taken off the limit. At 10 degrees
        // (0.1745 rad) the pitch may reach about 1.365 either way.
        const float limit = QV_FREE_LOOK_PITCH_LIMIT - theta;
        mFreeLookAngles.y = std::clamp(mFreeLookAngles.y, -limit, limit);
        QVTransform look;
        look.SetRotation(QVMakeRotationMatrix(mFreeLookAngles));
        target = look.Transform(target);
        mFreeLookTimer = 0.0f;
    }
    else
    {
        // Without a request the look angles drop to zero at once, while the camera itself eases
        // back through the spring.
        mFreeLookAngles = QVVector();
    }

    // Stiffness 5 at 1/60 s closes about 0.083 of the gap. The cap at 1 makes steps of 0.2 s or
    // longer land on the target instead of overshooting it.
    const float k = std::min(mFollowStiffness * inDeltaTime, 1.0f);
    // Blending two directions shortens the vector, so it is rescaled to the follow distance. The
    // camera thus swings around the vehicle rather than cutting in close, and a changed distance
    // applies in one step.
    offset = offset.Times(1.0f - k).Plus(target.Times(k)).Unit().Times(mFollowDistance);
    mCameraOffset = rotation.TransformNormal(offset);
    return offset;
}

void QVVehicleActor::UpdateCamera()
{
    const float dt = GetHost().GetFrameTime();
    // A zero frame time leaves the camera and any pending free-look request untouched.
    if (!mpCamera || dt == 0.0f)
        return;
    QVVector offset = StepCameraOffset(dt);
    const float theta = mFollowAngle * QV_DEGREES_TO_RADIANS;

    // Lift a camera that would sink into the terrain (only over the vehicle's own planet).
    QVEntity* planet = GetCurrentPlanet();
    if (planet && GetParent() == planet)
    {
        const QVVector planetOffset = RotationOf(mWorldTransform).TransformNormal(offset);
        // The camera's position from the planet's centre, so its length can be compared with the
        // surface radius.
        const QVPreciseVector p = GetPlanetPosition() + QVPreciseVector(planetOffset.x, planetOffset.y, planetOffset.z);
        double radius = 0.0;
        const QVTerrainSurface* surface = planet->GetTerrainSurface();
        if (surface && surface->GetSurfaceRadiusAt(p, radius))
        {
            // Height over the surface less a margin of 1, so the lift starts before the camera
            // reaches the ground.
            const double h = p.Length() - radius - 1.0;
            if (h < 0.0)
            {
                // Uncapped, this brings the camera to 2 above the sampled surface: 3 below it
                // gives h = -4 and a lift of 5. The stored mCameraOffset is not lifted, so the
                // spring carries on from the plain offset.
                const float lift = std::min(static_cast<float>(1.0 - h), GetMaxCameraTerrainAdjustment());
                offset = offset.Plus(GetLocalToPlanetVector().Times(-1.0f).Unit().Times(lift));
            }
        }
    }

    // Aims at a point above the vehicle by the follow height, not at the vehicle itself. Once
    // settled, the two heights cancel and the view is level: about (0, 197, 0) at distance 200 and
    // 10 degrees.
    const QVVector forward = offset.Times(-1.0f).Plus(QVVector(0.0f, 0.0f, mFollowDistance * std::sin(theta)));
    QVTransform local;
    local.mTranslation = QVPreciseVector(offset.x, offset.y, offset.z);
    local.SetRotation(QVOrientationFromForwardUp(forward, QVVector(0.0f, 0.0f, 1.0f)));
    // The extra camera turn is applied to this frame's fresh orientation, so it does not build up
    // from frame to frame.
    local.PrependYawPitchRoll(mCameraDelta.x, mCameraDelta.y, mCameraDelta.z);
    mpCamera->SetLocalTransform(local);
    mpCamera->UpdateWorldTransform();
}
