/*
 * Carries an actor through one frame: its pose and velocities come from its physics body or from
 * its own integration, then a guard keeps it out of its planet's terrain, and last its camera is
 * placed. Update runs these steps in a fixed order because each reads what the one before left:
 * the synced pose gives mPlanetDistance and mLocalDown, and the clamp works from both. The held
 * flag and mWasResting carry the result into the next frame, where a held actor is snapped to the
 * surface or, from stage 7 on, placed there and released. A terrain crossing is passed to
 * OnCollision, which hands scripts a table in their own frame. Around this sit the script set-up,
 * the camera's lifetime, the weapon line check and the sensor children.
 */
#include "entities/entity/actors/QVActor.h"

#include "entities/capabilities/QVTerrainSurface.h"
#include "entities/entity/QVEntityHost.h"
#include "entities/entity/QVEntityScene.h"
#include "entities/entity/QVWorldspaceEntity.h"
#include "entities/physics/bodies/QVPhysicsObject.h"
#include "entities/physics/world/QVPhysicsSystem.h"
#include "entities/physics/sensors/QVSensorObject.h"
#include "platform/physics/QVKitBody.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/math/QVAABB.h"
#include "runtime/math/QVRotationMath.h"
#include "runtime/script/QVScript.h"

#include <cmath>

namespace
{
// How far the body's box is searched along a direction for its extent toward the ground (the
// down vector) and toward the motion (the crossing test).
constexpr float QV_DOWN_REACH = 100000.0f;
constexpr float QV_MOTION_REACH = 1000000.0f;

QVVector ToFloat(const QVPreciseVector& inVector)
{
    // Floats near 6,000,000 are 0.5 apart, so this serves directions and values handed to scripts,
    // while positions are computed in doubles.
    return QVVector(static_cast<float>(inVector.x), static_cast<float>(inVector.y), static_cast<float>(inVector.z));
}

// The box of the physics object in its own frame; empty without one.
QVAABB GetLocalBox(const QVObject& inObject)
{
    QVAABB box;
    inObject.ExpandAABB(QVTransform(), box);
    return box;
}

// The length of the object's box scaled to fit along the direction; 0 for an empty box.
float GetExtentAlong(const QVObject& inObject, const QVVector& inDirection)
{
    const QVAABB box = GetLocalBox(inObject);
    // An empty box has nothing to scale, so the extent is 0 and the callers treat the actor as a
    // point.
    if (box.IsEmpty())
        return 0.0f;
    // Callers pass a direction multiplied by one of the reaches above, far longer than a body, and
    // the box cuts it down to its own size.
    return box.ScaleToFit(inDirection).Length();
}

// The contact as the script sees it: a table with "Position", "Normal" and "Distance" (the
// properties of QVSystemContactPoint), so that nothing a script keeps refers to a value of
// this frame.
QVScriptVar MakeContactTable(const QVContactPoint& inContact)
{
    QVScript* script = QVScript::GetCurrent();
    if (!script)
        return QVScriptVar();
    QVScriptVar table = script->NewTable();
    table.SetTableValue("Position", ToFloat(inContact.mPosition));
    table.SetTableValue("Normal", inContact.mNormal);
    table.SetTableValue("Distance", inContact.mDistance);
    return table;
}

// The guard moved the entity: a body in a world is put where the entity now is at once, or its
// next read-back would carry the entity back to where the body went.
void TeleportBody(QVEntity& ioEntity)
{
    QVObject* object = ioEntity.GetEntityPhysicsObject();
    QVPhysicsObject* physics = object ? object->GetPhysicsObject() : nullptr;
    // A body outside a world is left alone, as SyncFromPhysics does not read such a body back
    // either.
    if (physics && physics->GetPhysicsWorld())
        physics->OnTeleported();
}

// The terrain's normal under a position of the planet's frame; straight up from the centre where
// the planet has no terrain face there (or no terrain at all).
QVVector TerrainNormalAt(const QVEntity& inPlanet, const QVPreciseVector& inPosition)
{
    const QVTerrainSurface* surface = inPlanet.GetTerrainSurface();
    const QVVector normal = surface ? surface->GetTerrainNormal(inPosition.x, inPosition.y, inPosition.z) : QVVector();
    if (!normal.IsZero())
        return normal;
    // At the centre itself there is no direction to take a unit vector of, so z stands in for up.
    return inPosition.Length() > 0.0 ? QVVector(inPosition.Unit()) : QVVector(0.0f, 0.0f, 1.0f);
}

// The pick list of the weapon check, kept for the life of the process.
QVArray<QVPickResult>& GetWeaponPicks()
{
    // One list serves every actor, so its contents hold only until the next weapon check; a caller
    // has to finish reading before another check can run.
    static QVArray<QVPickResult> picks(1);
    return picks;
}
} // namespace

QVActor::QVActor()
{
    SetScheduleType(1);
}

QVActor::~QVActor()
{
    ReleaseCamera();
}

// --- per-frame update ---

void QVActor::Update()
{
    // Taken before the sync moves the actor, as it is the start of the segment that the crossing
    // test follows.
    const QVPreciseVector from = mWorldTransform.mTranslation;
    SyncFromPhysics();
    UpdatePlanetDistance();

    QVEntityHost& host = GetHost();
    if (!host.IsGameplayLoading() && !IsPhysicsCrashed())
    {
        // From stage 7 on the physics world moves the actor and contacts hold it up, so the guard
        // only steps in for deep sinking. Below that stage the guard does the holding itself.
        if (GetLifecycleStage() >= 7)
        {
            // An actor held on the terrain until now goes into full simulation standing on the
            // surface: the terrain under it may have risen since it was put down (heights and
            // collision bodies can arrive in the same frame). So does one that was not resting
            // but comes in under the surface: it fell toward the bare radius while the terrain
            // was missing, and the terrain came in above it, where no contact would hold it.
            if (mWasResting || (!mWasSimulated && IsUnderSurface()))
                PlaceOnSurface();
            // Released before the clamp, because a clamp that acts sets the held flag again. In
            // that case mWasResting is true next frame and the actor is placed on the surface once
            // more.
            SetHeld(false);
            ClampAboveSurface(2.0f * static_cast<float>(GetBoundsRadius()));
        }
        else if (IsHeld())
            SnapToSurface();
        else if (QVWorldspaceEntity* planet = GetPlanet(); planet && planet->IsPlanetEntity())
        {
            // The crossing test stops an actor that went through the terrain in this frame's
            // motion. The clamp after it catches one that is below the surface without having
            // crossed it, for instance when the terrain appeared above it.
            CheckTerrainCrossing(from, mWorldTransform.mTranslation);
            ClampAboveSurface(0.0f);
        }
        mWasSimulated = GetLifecycleStage() >= 7;
    }

    // Read after the guard, so that a hold set in this frame counts as resting in the next.
    mWasResting = IsHeld();

    if (mpCamera)
    {
        // The rotation has to be set before the world transform is built from it, and the camera's
        // own update then works with the finished pose.
        UpdateCamera();
        mpCamera->UpdateWorldTransform();
        mpCamera->UpdateEntity(host.GetFrameTime());
    }
    // The call names the base class on purpose: this class's override runs Update, so an
    // unqualified call would recurse without end.
    QVEntity::UpdateTransformsAndBounds();
    // The camera looks at what lies before it once it stands where the actor put it.
    if (mpCamera && IsPlayerCamera())
        mpCamera->UpdateLookAt();
}

void QVActor::UpdateTransformsAndBounds()
{
    Update();
}

void QVActor::SyncFromPhysics()
{
    QVObject* object = GetEntityPhysicsObject();
    QVPhysicsObject* physics = object ? object->GetPhysicsObject() : nullptr;
    if (physics && physics->GetPhysicsWorld())
    {
        // The body is updated first, then the entity's transform is taken from it, and only then
        // are the velocities read, so that pose and velocities belong to the same state.
        physics->Update();
        physics->UpdateEntityTransform();
        physics->GetLinearVelocity(mLinearVelocity);
        physics->GetAngularVelocity(mAngularVelocity);
        UpdateWorldTransform();
    }
    else if (IsPhysicsDisabled())
    {
        // Without a body the actor coasts on mLinearVelocity; the movement velocity plays no part
        // here.
        const float dt = GetHost().GetFrameTime();
        const float speedBefore = mLinearVelocity.Length();
        // The velocity is kept in the actor's frame, so it is taken out of that frame before the
        // turn and brought back after it. The path through space is then unchanged by turning: an
        // actor moving forward at 10 that turns a quarter circle ends up moving sideways at 10.
        const QVVector world = mLocalTransform.TransformNormal(mLinearVelocity);
        QVMatrix rotation;
        QVMatrix4Multiply(rotation, QVMakeRotationMatrix(mAngularVelocity * dt), mLocalTransform.mRotation);
        mLocalTransform.SetRotation(rotation);
        mLocalTransform.mTranslation += QVPreciseVector(world * dt);
        UpdateWorldTransform();
        mLinearVelocity = mLocalTransform.TransformInverseNormal(world);
        const float speedAfter = mLinearVelocity.Length();
        // The trip through two rotations can add a little speed by rounding, which would build up
        // over many frames. A speed of 10 that comes back as 10.001 is scaled by 10 / 10.001; a
        // lower speed is left as it is.
        if (speedAfter > speedBefore && speedAfter > 0.0f)
            mLinearVelocity = mLinearVelocity * (speedBefore / speedAfter);
        // The requested rate is taken over after the turn above, so it first shows in the next
        // frame's rotation.
        mAngularVelocity = mRotationVelocity;
    }
    UpdateWorldTransform();
}

// --- terrain guard ---

void QVActor::UpdatePlanetDistance()
{
    QVEntity* current = GetCurrentPlanet();
    QVWorldspaceEntity* planet = GetPlanet();
    const QVPreciseVector position = mWorldTransform.mTranslation;
    double radius = 0.0;
    const QVTerrainSurface* surface = current ? current->GetTerrainSurface() : nullptr;
    // The world position is used as a position from the planet's centre, so the worldspace has to
    // be the current planet itself. Otherwise the distance becomes FLT_MAX, which the clamp can
    // never take for being below the surface.
    if (surface && planet == current && surface->GetSurfaceRadiusAt(position, radius))
    {
        const double length = position.Length();
        QVPreciseVector down(0.0, 0.0, -1.0);
        if (length > 0.0)
        {
            // The direction to the centre is turned into the actor's frame, because the body's box
            // is measured there.
            const QVVector away = mWorldTransform.TransformInverseNormal(ToFloat(position * (-1.0 / length)));
            down = QVPreciseVector(away);
        }
        float extent = 0.0f;
        QVObject* physics = GetEntityPhysicsObject();
        if (physics && physics->GetPhysicsWorld())
            extent = 2.0f * GetExtentAlong(*physics, ToFloat(down) * QV_DOWN_REACH);
        // With the actor 1010 from the centre, an extent of 4 and a surface radius of 1000, the
        // distance is 6. It goes negative once the body reaches below the surface.
        mPlanetDistance = length - extent - radius;
        mLocalDown = down;
        return;
    }
    mPlanetDistance = FLT_MAX;
    mLocalDown = QVPreciseVector(0.0, 0.0, -1.0);
}

void QVActor::CheckTerrainCrossing(const QVPreciseVector& inFrom, const QVPreciseVector& inTo)
{
    QVEntity* current = GetCurrentPlanet();
    const QVPreciseVector d = inTo - inFrom;
    // An actor that did not move has no segment to test, and its zero length would be divided by
    // below.
    if (!current || (d.x == 0.0 && d.y == 0.0 && d.z == 0.0) || GetPlanet() != current)
        return;
    float extent = 0.0f;
    QVObject* physics = GetEntityPhysicsObject();
    if (physics && physics->GetPhysicsWorld())
        extent = GetExtentAlong(*physics, mWorldTransform.TransformInverseNormal(ToFloat(d)) * QV_MOTION_REACH);
    // The segment is moved ahead by the body's extent so that its leading side is tested, not its
    // origin. Falling from 105 to 95 with an extent of 2, the test runs from 103 to 93; a surface
    // at 100 is met at fraction 0.3.
    const QVPreciseVector lead = d * (static_cast<double>(extent) / d.Length());

    double fraction = FLT_MAX;
    QVPreciseVector hit;
    double depth = 0.0;
    const QVTerrainSurface* surface = current->GetTerrainSurface();
    if (!surface || !surface->IntersectTerrainSegment(inFrom + lead, inTo + lead, fraction, hit, depth))
        return;

    const QVVector normal = TerrainNormalAt(*current, hit);
    // The fraction is applied to the unshifted path, which leaves the body touching the surface:
    // in the example above the origin goes to 102 while the hit lies at 100.
    SetPlanetPosition(inFrom + d * fraction);
    TeleportBody(*this);
    QVContactPoint contact;
    contact.mPosition = hit;
    contact.mNormal = normal;
    contact.mDistance = static_cast<float>(depth);
    OnCollision(current, contact, true);

    float factor = 1.0f;
    if (IsVehicleActor())
    {
        QVObject* body = GetEntityPhysicsObject();
        QVPhysicsObject* bodyObject = body ? body->GetPhysicsObject() : nullptr;
        const QVKitBody* kit = bodyObject ? bodyObject->GetKitBody() : nullptr;
        // Plain actors use a factor of 1. A vehicle adds half its body's restitution, so 0.4 gives
        // 1.2; without a body the factor stays 1.
        factor = 1.0f + 0.5f * (kit ? kit->GetRestitution() : 0.0f);
    }
    // The velocity is in the actor's frame, so the normal is turned into that frame first.
    mLinearVelocity = mLinearVelocity.RemoveAxis(mWorldTransform.TransformInverseNormal(-normal), factor);
    SetRestingOnTerrain();
}

void QVActor::ClampAboveSurface(float inDepth)
{
    QVEntity* current = GetCurrentPlanet();
    // With a depth of 4, a distance of -3 is tolerated and one of -5 is lifted; with a depth of 0,
    // anything below the surface is lifted.
    if (IsPhysicsCrashed() || !current || !(-static_cast<double>(inDepth) > mPlanetDistance))
        return;
    const QVPreciseVector position = GetPlanetPosition();
    double radius = 0.0;
    const QVTerrainSurface* surface = current->GetTerrainSurface();
    if (!surface || !surface->GetSurfaceRadiusAt(position, radius))
        return;
    // Measured with the same doubling and the same down vector as in UpdatePlanetDistance. The two
    // have to change together, or the lifted actor would not end at distance 0.
    float extent = 0.0f;
    QVObject* physics = GetEntityPhysicsObject();
    if (physics && physics->GetPhysicsWorld())
        extent = 2.0f * GetExtentAlong(*physics, ToFloat(mLocalDown) * QV_DOWN_REACH);
    const double length = position.Length();
    if (length > 0.0)
    {
        // Moves the actor along its own line from the centre. At 990 with a radius of 1000 and an
        // extent of 2, the scale is 1002 / 990 and the actor ends at 1002.
        SetPlanetPosition(position * ((static_cast<double>(extent) + radius) / length));
        TeleportBody(*this);
    }
    const QVVector normal = TerrainNormalAt(*current, position);
    mLinearVelocity = mLinearVelocity.RemoveAxis(mWorldTransform.TransformInverseNormal(-normal), 1.0f);
    SetRestingOnTerrain();
    // The stored distance was measured before the lift, so it is set here for whoever reads it
    // later in the frame.
    mPlanetDistance = 0.0;
}

void QVActor::SnapToSurface()
{
    QVEntity* current = GetCurrentPlanet();
    if (!current)
        return;
    const QVPhysicsSystem* physics = QVPhysicsSystem::GetCurrent();
    const bool stepped = physics && physics->mFrameStepTime > 0.0f;
    // A held actor is moved only while the game is paused or in a frame in which physics stepped.
    if (!GetHost().IsGamePaused() && !stepped)
        return;
    PlaceOnSurface();
}

bool QVActor::IsUnderSurface() const
{
    const QVEntity* current = GetCurrentPlanet();
    const QVPreciseVector position = GetPlanetPosition();
    double radius = 0.0;
    const QVTerrainSurface* surface = current ? current->GetTerrainSurface() : nullptr;
    // Compares the origin alone, without the body's extent, and answers false where the terrain
    // gives no radius.
    return surface && surface->GetSurfaceRadiusAt(position, radius) && position.Length() < radius;
}

void QVActor::PlaceOnSurface()
{
    QVEntity* current = GetCurrentPlanet();
    const QVPreciseVector position = GetPlanetPosition();
    double radius = 0.0;
    const double length = position.Length();
    const QVTerrainSurface* surface = current ? current->GetTerrainSurface() : nullptr;
    // The length is divided by below, and at the centre there is no direction to move in.
    if (!surface || length <= 0.0 || !surface->GetSurfaceRadiusAt(position, radius))
        return;
    // The origin itself is put at the surface radius; unlike in ClampAboveSurface, no extent is
    // added.
    SetPlanetPosition(position * (radius / length));
    TeleportBody(*this);
}

void QVActor::SetRestingOnTerrain()
{
    // A held actor below stage 7 takes the SnapToSurface path in Update, so the crossing test and
    // the clamp are skipped until it is released.
    SetHeld(true);
}

// --- set-up and entity overrides ---

void QVActor::InitFromScript()
{
    QVEntity::InitFromScript();
    const QVScriptVar physics = mScript.GetTableValue("CharacterPhysics");
    // The default of 10 covers both a missing table and a table without the entry.
    mGroundSpeed = physics.IsTable() ? physics.GetFloat("GroundSpeed", 10.0f) : 10.0f;
    if (GetHost().IsLoadingGame())
    {
        const QVScriptVar angle = mScript.GetTableValue("LookAngle");
        if (angle.IsNumber())
            mLookRotation = QVVector(0.0f, static_cast<float>(angle.AsDouble(0.0)), 0.0f);
    }
}

void QVActor::CreateComponents()
{
    QVEntity::CreateComponents();
}

void QVActor::StepEntity()
{
    mLocalAcceleration = QVVector(0.0f, 0.0f, 0.0f);
    mCameraDelta = QVVector(0.0f, 0.0f, 0.0f);
}

void QVActor::ToScript(QVScriptVar& ioTable)
{
    QVEntity::ToScript(ioTable);
    ioTable.SetTableValue("Type", "Actor");
    ioTable.SetTableValue("LocalMovementVelocity", mMovementVelocity);
    ioTable.SetTableValue("LocalRotationVelocity", mRotationVelocity);
    ioTable.SetTableValue("LinearVelocity", mLinearVelocity);
    ioTable.SetTableValue("LookRotation", mLookRotation);
}

QVEnum QVActor::GetSaveTag() const
{
    return QV_SAVE_TAG_ACTOR;
}

void QVActor::CreatePhysics() {}

QVEnum QVActor::ResolvePhysicsType(QVEnum inRequested)
{
    return inRequested == QV_PHYSICS_CRASHED ? QV_PHYSICS_DISABLED : inRequested;
}

QVVector QVActor::GetLocalVelocity() const
{
    return mLinearVelocity;
}

double QVActor::GetPlanetDistance() const
{
    return mPlanetDistance;
}

QVEntity* QVActor::GetCameraEntity() const
{
    return mpCamera.Get();
}

bool QVActor::IsPlayerOrCamera() const
{
    return IsPlayerControlled() || IsPlayerCamera();
}

QVVector QVActor::GetLocalAngularVelocity() const
{
    return mAngularVelocity;
}

QVVector QVActor::GetMovementVelocity() const
{
    return mMovementVelocity;
}

QVVector QVActor::GetRotationVelocity() const
{
    return mRotationVelocity;
}

// --- camera ---

void QVActor::AttachCamera()
{
    if (mpCamera)
        return;
    const QVScriptVar table = mScript.CallMethod("CreateCamera");
    if (!table.IsTable())
    {
        QVReportError("..\\QVActor", 263, QVString("QVActor::AttachCamera() cannot create camera script"));
        // mpCamera stays empty here, so a later call tries again.
        return;
    }
    const QVVector offset = mScript.GetVector("CameraOffset", QVVector(0.0f, 0.0f, 0.0f), false);
    mpCamera = QVSmartReference<QVCameraEntity>(new QVCameraEntity());
    mpCamera->SetHost(GetHost());
    // The render side files the camera under its identifier.
    mpCamera->SetID(QVID());
    mpCamera->SetScript(table);
    GetHost().PublishEngine(table, mpCamera.Get());
    mpCamera->InitFromScript();
    // The parent and the offset both have to be set before the world transform is computed from
    // them.
    mpCamera->SetParent(this);
    mpCamera->GetLocalTransform().SetTranslate(offset);
    mpCamera->UpdateWorldTransform();
}

void QVActor::UpdateCamera()
{
    if (!mpCamera)
        return;
    QVMatrix rotation;
    // The look rotation persists, while the delta is cleared by StepEntity and so sways the camera
    // only for the frame that collected it.
    QVMatrix4Multiply(rotation, QVMakeRotationMatrix(mCameraDelta), QVMakeRotationMatrix(mLookRotation));
    mpCamera->GetLocalTransform().SetRotation(rotation);
}

void QVActor::ReleaseCamera()
{
    if (!mpCamera)
        return;
    // Marked while the pointer is still held; once it is dropped, the camera can no longer be
    // reached from here.
    mpCamera->MarkForDestruction();
    mpCamera = nullptr;
}

void QVActor::SetPlayerControlled(bool inAsCamera, bool inAsControl)
{
    QVEntityScene* scene = GetScene();
    if (!scene)
        return;
    // The scene releases the previous camera actor's camera, attaches this one's and calls the
    // hooks.
    if (inAsCamera)
        scene->SetPlayerCameraActor(this);
    if (inAsControl)
        scene->SetPlayerControlledActor(this);
}

void QVActor::OnBecameCameraActor() {}

void QVActor::OnBecameControlActor() {}

// --- velocities and contacts ---

void QVActor::SetVelocityControl(float inA, float inB)
{
    mVelocityControlA = inA;
    mVelocityControlB = inB;
}

void QVActor::ApplyImpulse(const QVVector&, const QVVector&) {}

void QVActor::OnCollision(QVEntity* inOther, const QVContactPoint& inContact, bool inTerrain)
{
    // Only a planet with a script table is told of the contact. Any other entity is merely passed
    // to the actor's own script below.
    if (inOther && inOther->GetScript().IsTable() && inOther->IsPlanetEntity())
    {
        QVContactPoint contact = inContact;
        // A planet that is a worldspace gets the contact as it came; any other has position and
        // normal turned into its own frame.
        if (!inOther->IsWorldspaceEntity())
        {
            const QVTransform inverse = inOther->GetOrientation().Invert();
            contact.mPosition = inverse.TransformPrecise(contact.mPosition);
            contact.mNormal = inOther->GetOrientation().TransformInverseNormal(contact.mNormal);
        }
        inOther->GetScript().CallMethod("OnCollision", mScript, MakeContactTable(contact), inTerrain);
    }
    if (mScript.IsTable())
    {
        // The actor's script gets the contact in the current planet's frame. It starts again from
        // inContact, as the planet's copy may have been converted to another frame.
        const QVTransform frame = GetCurrentPlanetTransform();
        QVContactPoint local = inContact;
        local.mPosition = frame.InvertPrecise().TransformPrecise(inContact.mPosition);
        local.mNormal = frame.TransformInverseNormal(inContact.mNormal);
        const QVScriptVar other = inOther ? inOther->GetScript() : QVScriptVar();
        mScript.CallMethod("OnCollision", other, MakeContactTable(local), inTerrain);
    }
}

void QVActor::SetMovementVelocity(const QVVector& inVelocity)
{
    const float limit = QV_MOVEMENT_VELOCITY_LIMIT;
    const auto outside = [limit](float inValue) { return inValue < -limit || inValue > limit; };
    // Each component is tested alone: (9e8, 9e8, 0) passes, although its length is about 1.27e9.
    if (outside(inVelocity.x) || outside(inVelocity.y) || outside(inVelocity.z))
        QVReportError("..\\QVActor", 289,
                      QVString("QVActor") + GetName() + " being given bad desired velocity: " + inVelocity.AsString());
    mMovementVelocity = inVelocity;
}

void QVActor::SetVibration(const QVVector&) {}

// --- queries ---

bool QVActor::IsPlayerControlled() const
{
    const QVEntityScene* scene = GetScene();
    return scene && scene->GetPlayerControlledActor() == this;
}

bool QVActor::IsPlayerCamera() const
{
    // True also for the control actor while no camera actor is set, so it does not imply that this
    // actor has a camera; Update tests mpCamera as well.
    const QVEntityScene* scene = GetScene();
    if (!scene)
        return false;
    const QVEntity* camera = scene->GetPlayerCameraActor();
    return (camera ? camera : scene->GetPlayerControlledActor()) == this;
}

QVVector QVActor::GetLocalToPlanetVector() const
{
    return ToFloat(mLocalDown);
}

QVEntity* QVActor::GetLookAtEntity() const
{
    if (!mpCamera || !mpCamera->GetLookAt().mEntityID.IsValid())
        return nullptr;
    // The look-at result holds an identifier, not a pointer, so the entity is looked up afresh on
    // each call.
    return GetHost().FindEntity(mpCamera->GetLookAt().mEntityID);
}

bool QVActor::GetLookAtEntityContact(QVContactPoint& outContact) const
{
    // On false outContact is left untouched. On true it holds the stored pick, without a check
    // that the entity can still be found.
    if (!mpCamera || !mpCamera->GetLookAt().mEntityID.IsValid())
        return false;
    const QVPickResult& look = mpCamera->GetLookAt();
    outContact.mPosition = look.mPosition;
    outContact.mNormal = look.mNormal;
    outContact.mDistance = look.mDistance;
    return true;
}

void QVActor::CheckAdditionalLookAt()
{
    if (mpCamera)
        mpCamera->CheckAdditionalLookAt();
}

bool QVActor::IsValidWeaponPos(QVEntity* inWeapon, const QVVector& inLocalPosition)
{
    if (IsPlayerControlled())
        return true;
    QVWorldspaceEntity* planet = GetPlanet();
    // Without a weapon or a planet there is nothing to test against, and the position is accepted.
    if (!inWeapon || !planet)
        return true;
    const QVPreciseVector target = inWeapon->GetOrientation().TransformPrecise(QVPreciseVector(inLocalPosition));
    const QVPreciseVector centre(GetBoundsPosition());
    const QVPreciseVector ray = target - centre;
    const double length = ray.Length();
    // A point at the actor's centre gives no direction to cast in, and the division below needs a
    // length above zero.
    if (length <= 0.0)
        return true;
    QVArray<QVPickResult>& picks = GetWeaponPicks();
    picks.Clear();
    // The ray ends at the point, so what lies behind it does not count. Without a physics world
    // PickWorld leaves the list empty, and the position is accepted.
    planet->PickWorld(this, centre, ToFloat(ray * (1.0 / length)), static_cast<float>(length), picks);
    for (const QVPickResult& pick : picks)
    {
        // The ray starts inside the actor and ends at the weapon, so hits on these two are
        // expected; a single hit on anything else rejects the position.
        if (pick.mEntityID != GetID() && pick.mEntityID != inWeapon->GetID())
            return false;
    }
    return true;
}

// --- sensor objects ---

QVSensorObject* QVActor::FindSensorObject(QVEnum inName) const
{
    for (int32_t i = 0; i < GetChildCount(); ++i)
    {
        QVObject* child = GetChild(i);
        // The first match in child order wins. AddSensor looks here before making a sensor, so a
        // second call with the same name adjusts the existing one.
        if (child->IsSensorObject() && child->GetNameEnum() == inName)
            return child->AsSensorObject();
    }
    return nullptr;
}

void QVActor::AddSensor(QVEnum inName, const QVVector& inOffset, float inRange)
{
    QVSensorObject* sensor = FindSensorObject(inName);
    if (!sensor)
    {
        const QVSmartReference<QVSensorObject> made(new QVSensorObject());
        made->SetName(inName.GetString());
        made->SetParent(this);
        // The plain pointer is used after the local reference has gone, so it relies on the parent
        // link to keep the sensor alive.
        sensor = made.Get();
    }
    sensor->GetLocalTransform().SetTranslate(inOffset);
    sensor->SetRange(inRange);
}

const QVSenseResult* QVActor::GetSensorResult(QVEnum inName) const
{
    const QVSensorObject* sensor = FindSensorObject(inName);
    // The pointer leads into the sensor itself, so it must not be kept beyond the sensor's life.
    return sensor ? &sensor->GetResult() : nullptr;
}

void QVActor::OnLastRelease()
{
    QVEntity::OnLastRelease();
}
