/*
 * Sweeps a sphere ahead of an actor and turns what it touches into contacts, a push-away direction
 * and a proximity. Update points the sensor along the actor's walk, SetHavokTransform keeps the
 * pose in mTransform, and Sense casts the phantom from that pose and passes the hits to ProcessHit
 * one by one. ProcessHit adds to mContacts, mAvoidance and mClosest, which Sense puts back to
 * their start values before the cast. Nothing is cast until CreateHavok has made the phantom and
 * it stands in a kit world.
 */
#include "entities/physics/sensors/QVSensor.h"

#include "entities/capabilities/QVFiredProjectile.h"
#include "entities/entity/QVEntity.h"
#include "entities/entity/actors/QVActor.h"
#include "entities/physics/shapes/QVPhysicsConversions.h"
#include "entities/physics/shapes/QVPhysicsSphereShape.h"
#include "entities/physics/world/QVPhysicsWorld.h"
#include "platform/physics/QVKitShapePhantom.h"
#include "runtime/math/QVRotationMath.h"
#include "runtime/math/QVScalarMath.h"

#include <cfloat>
#include <vector>

namespace
{
// The avoidance sensors' layer, no system group.
constexpr uint32_t QV_SENSOR_FILTER_INFO = QVKitMakeFilterInfo(QV_LAYER_AVOIDANCE, 0);
} // namespace

QVSensor::QVSensor() : mContacts(1), mIgnoredIDs(1) {}

QVSensor::~QVSensor() = default;

void QVSensor::CreateShape()
{
    if (mpShape)
        return;
    QVSmartReference<QVPhysicsSphereShape> sphere(new QVPhysicsSphereShape());
    sphere->SetRadius(mRadius);
    SetShape(sphere.Get());
}

void QVSensor::CreateHavok()
{
    // The shape is made even outside a world; the phantom waits until there is one, and a second
    // call keeps the phantom already made.
    CreateShape();
    if (!mpWorld || !mpShape || mpHavokPhantom)
        return;
    QVKitVec3 position;
    QVKitQuat rotation;
    QVConvertTransformToHavokPose(GetWorldLocalTransform(), position, rotation);
    SetKitPhantom(QVKitShapePhantom::Create(mpShape->GetHavokShape(), position, rotation, QV_SENSOR_FILTER_INFO));
}

void QVSensor::SetHavokTransform(const QVTransform& inWorldLocal)
{
    mTransform = inWorldLocal;
}

void QVSensor::Update()
{
    mPendingTarget = true;
    // The sensor's pose only feeds its next sweep: it is taken on every world-transform update.
    mPoseDirty = true;
    if (QVActor* actor = FindParentActor())
    {
        QVVector velocity = actor->GetMovementVelocity();
        // Dropping z keeps the sweep level when the actor climbs or falls. A standing actor gets
        // the zero rotation, since a zero velocity has no direction to turn to.
        velocity.z = 0.0f;
        QVTransform& local = GetLocalTransform();
        if (velocity.IsZero())
            local.SetYawPitchRoll(0.0f, 0.0f, 0.0f);
        else
            local.SetRotation(QVMakeRotationMatrix(QVDirectionToAngles(velocity.Unit())));
    }
    QVPhysicsPhantom::Update();
}

void QVSensor::SetParameters(bool inEnabled, float inLength, float inRadius)
{
    mEnabled = inEnabled;
    mLength = inLength * 2.0f;
    // The script's radius is a factor: 1.5 gives 0.99.
    const float radius = inRadius * QV_DEFAULT_RADIUS;
    if (radius != mRadius)
    {
        mRadius = radius;
        if (mpHavokPhantom)
            UpdateRadius();
    }
}

void QVSensor::UpdateRadius()
{
    // CreateShape is virtual, so the shape may be something other than a sphere; then it is left
    // alone.
    QVPhysicsSphereShape* sphere = mpShape ? mpShape->AsSphereShape() : nullptr;
    if (!sphere || sphere->GetRadius() == mRadius)
        return;
    sphere->SetRadius(mRadius);
    // The kit phantom holds the old kit sphere: a new phantom on the new sphere takes its place
    // in the kit world.
    if (mpHavokPhantom)
    {
        // The kit world is read before SetKitPhantom replaces the old phantom, because the new one
        // has to be added to that same world.
        QVKitWorld* kitWorld = mpHavokPhantom->GetWorld();
        QVKitVec3 position;
        QVKitQuat rotation;
        QVConvertTransformToHavokPose(mTransform, position, rotation);
        SetKitPhantom(QVKitShapePhantom::Create(sphere->GetHavokShape(), position, rotation, QV_SENSOR_FILTER_INFO));
        if (kitWorld && mpHavokPhantom)
            kitWorld->AddPhantom(mpHavokPhantom);
    }
}

void QVSensor::AddIgnoredID(QVID inID)
{
    for (const QVID& id : mIgnoredIDs)
        if (id == inID)
            return;
    mIgnoredIDs.Add(inID);
}

void QVSensor::ClearIgnoredIDs()
{
    mIgnoredIDs.Reset();
}

float QVSensor::GetProximity() const
{
    // A closest value of 0.75 gives 0.5; everything up to 0.5 gives the full 1.
    return QVRemapClamped(mClosest, 0.5f, 1.0f, 1.0f, 0.0f);
}

void QVSensor::Sense()
{
    mContacts.Reset();
    mAvoidance = QVVector();
    mIgnoredSeen = false;
    if (!mEnabled || !mpWorld || !mpHavokPhantom || !mpHavokPhantom->GetWorld())
        return;

    mClosest = 1.0f;
    const QVVector end = mTransform.Transform(QVVector(0.0f, mLength, 0.0f));
    QVKitVec3 position;
    QVKitQuat rotation;
    QVConvertTransformToHavokPose(mTransform, position, rotation);
    // Kept between calls to reuse their memory, so both must be emptied before the cast.
    static thread_local std::vector<QVKitCastHit> startHits;
    static thread_local std::vector<QVKitCastHit> castHits;
    startHits.clear();
    castHits.clear();
    mpHavokPhantom->SetPoseAndLinearCast(position, rotation, QVConvertVectorToHavok(end), FLT_EPSILON, FLT_EPSILON, &startHits,
                                         castHits);
    // What the sphere already overlaps at the start goes first: an ignored target among it
    // silences the hits of the cast as well.
    for (const QVKitCastHit& hit : startHits)
        ProcessHit(hit);
    for (const QVKitCastHit& hit : castHits)
        ProcessHit(hit);
    // Only the direction is left after this; how near things are is read from mClosest.
    mAvoidance.Unitize();
}

void QVSensor::ProcessHit(const QVKitCastHit& inHit)
{
    const QVKitCollidable* other = inHit.mpCollidable;
    if (!other || other == mpHavokPhantom || other->GetKind() == QVKitCollidableKind::AabbPhantom)
        return;
    auto* object = static_cast<QVPhysicsObject*>(other->GetUserObject());
    QVEntity* entity = object ? object->FindParentEntity() : nullptr;
    QVEntity* owner = FindParentEntity();
    if (!entity || !owner || !mpWorld)
        return;

    // The flag stays set until the next Sense, so the order of hits matters: contacts recorded
    // before the ignored target stay, later ones are dropped.
    const bool ignored = IsIgnored(entity->GetID());
    mIgnoredSeen = mIgnoredSeen || ignored;
    // Once an ignored target was touched, the rest of the step is passed over.
    const QVFiredProjectile* shot = entity->IsProjectile() ? entity->GetFiredProjectile() : nullptr;
    if (entity == owner || (shot && shot->GetProjectileOwner() == owner) || mIgnoredSeen)
        return;

    // The hit goes from the world-local frame to the planet's and then to the owner's. Positions
    // stay in doubles until they are relative to the owner, where they are small enough for
    // floats.
    QVWorldspaceFrame* planet = owner->GetPhysicsFace().GetPhysicsPlanet();
    QVPreciseVector planetPosition;
    QVVector planetNormal;
    mpWorld->FromWorldLocalPosition(planet, QVPreciseVector(inHit.mPosition.x, inHit.mPosition.y, inHit.mPosition.z),
                                    planetPosition);
    mpWorld->FromWorldVector(planet, QVConvertVectorFromHavok(inHit.mNormal), planetNormal);
    const QVTransform toOwner = owner->GetOrientation().InvertPrecise();
    const QVPreciseVector localPosition = toOwner.TransformPrecise(planetPosition);
    const QVVector localNormal = toOwner.TransformNormal(planetNormal);

    const float lx = static_cast<float>(localPosition.x);
    const float ly = static_cast<float>(localPosition.y);
    // Distance on an ellipse around the owner, 1 at its rim. With radius 0.66 and length 2, a
    // point at (0.33, 1.33) gives (0.5, 0.5), so u is about 0.71.
    const QVVector c(lx / mRadius, ly / (mLength + mRadius), 0.0f);
    const float u = QVRemapClamped(c.Length(), 0.0f, 1.0f, 0.0f, 1.0f);

    QVPickResult& result = mContacts.AddDefault();
    result.mPosition = localPosition;
    result.mNormal = localNormal;
    result.mDistance = u;
    result.mEntityID = entity->GetID();
    result.mpObject = object;
    mClosest = std::min(mClosest, u);

    // The push points from the hit back to the owner, level, with weight 1 up to u = 0.5 and 0.33
    // at u = 1, so near hits decide the summed direction.
    mAvoidance.Add(QVVector(-lx, -ly, 0.0f).Unit().Times(QVRemapClamped(u, 0.5f, 1.0f, 1.0f, 0.33f)));
}

bool QVSensor::IsIgnored(QVID inID) const
{
    for (const QVID& id : mIgnoredIDs)
        if (id == inID)
            return true;
    return false;
}
