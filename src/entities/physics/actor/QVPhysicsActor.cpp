/*
 * Gives a character its body in the physics world: hulls for standing, ducking and sliding, a kit
 * body, and motion settings that follow its mode. Refresh builds the hulls first, CreateHavok then
 * makes the body around one, and ReadCharacterPhysics tunes it from the owner's script and ends in
 * UpdateMotionType. Velocities are cached in the actor's own frame while the body works in world
 * axes, so they are turned on every crossing. Setting a velocity or turn rate only stores it here;
 * the turn gathers in IntegrateVelocity and is shown by SyncFromHavok.
 */
#include "entities/physics/actor/QVPhysicsActor.h"

#include "entities/components/equipment/QVPlayerEquipmentComponent.h"
#include "entities/components/equipment/QVPlayerStats.h"
#include "entities/entity/QVEntity.h"
#include "entities/entity/QVEntityHost.h"
#include "entities/entity/QVEntityScene.h"
#include "entities/physics/actor/QVPhysicsActorMath.h"
#include "entities/physics/shapes/QVPhysicsConversions.h"
#include "entities/physics/world/QVPhysicsSystem.h"
#include "entities/physics/world/QVPhysicsWorld.h"
#include "platform/physics/QVKitBody.h"
#include "platform/physics/QVKitCharacterBody.h"
#include "platform/physics/QVKitCharacterContext.h"
#include "platform/physics/QVKitGroupFilter.h"
#include "platform/physics/QVKitShape.h"
#include "platform/physics/QVKitWorld.h"
#include "runtime/math/QVMathConstants.h"
#include "runtime/math/QVRotationMath.h"
#include "runtime/math/QVTransform.h"

#include <algorithm>
#include <cmath>

namespace
{
// The mass the walking inertia is scaled to: contacts then cannot turn the body.
constexpr float QV_CHARACTER_INERTIA_MASS = 1.8446726e19f;

// A hull of three rings of six points for a character of the height and radius: wide near the
// feet and the shoulders, narrow at the head. Nothing lies below a quarter of the height, so
// the body stands on the rounded lower ring and steps over small edges.
QVSmartReference<QVPhysicsConvexShape> MakeStanceShape(float inHeight, float inRadius)
{
    struct Ring
    {
        float mHeight;
        float mRadius;
    };
    // With height 1.5 and radius 0.3 the rings lie at 0.375, 1.35 and 1.5, with radii 0.375, 0.375
    // and 0.15.
    const Ring rings[] = {{0.25f * inHeight, 1.25f * inRadius}, {0.9f * inHeight, 1.25f * inRadius}, {inHeight, 0.5f * inRadius}};
    QVArray<QVVector> points(18);
    for (const Ring& ring : rings)
    {
        for (int32_t i = 0; i <= 5; ++i)
        {
            const float angle = static_cast<float>(i) / 5.0f * QV_TWO_PI;
            points.Add(QVVector(std::sin(angle) * ring.mRadius, std::cos(angle) * ring.mRadius, ring.mHeight));
        }
    }
    QVSmartReference<QVPhysicsConvexShape> shape(new QVPhysicsConvexShape());
    shape->BuildFromPoints(points);
    return shape;
}
} // namespace

QVPhysicsActor::QVPhysicsActor() : mSlideHits(1) {}

QVPhysicsActor::~QVPhysicsActor()
{
    // A controller still in a world is held by the world's actor list, so one that dies has
    // left it; the chair it sat in gets its collisions back.
    if (mChairID.IsValid())
        LeaveChair();
    mShape = nullptr;
    if (mCharacterBody)
    {
        // The body's links back to this actor are cut before the body is destroyed, so it cannot
        // report to an actor whose destructor is already running.
        mCharacterBody->GetBody()->RemoveContactListener(this);
        mCharacterBody->GetBody()->SetUserObject(nullptr);
        mCharacterBody->Destroy();
        mCharacterBody = nullptr;
    }
    if (mCharacterContext)
    {
        mCharacterContext->Destroy();
        mCharacterContext = nullptr;
    }
}

// --- node overrides ---

void QVPhysicsActor::UpdateBounds()
{
    // The origin is at the feet, so the centre lies half the height above it. A height of 1.5
    // gives a sphere of radius 0.75 around the point 0.75 up.
    const float half = 0.5f * mHeight;
    const QVPreciseVector centre = mWorldTransform.TransformPrecise(QVPreciseVector(0.0, 0.0, half));
    mBounds = QVBoundingSphere(centre, half);
    QVObject::UpdateBounds();
}

void QVPhysicsActor::Refresh(QVPhysicsWorld* inWorld)
{
    // ReleasePhysics below takes the actor out of the old world's list, which may hold the last
    // reference; this one keeps the actor alive until the refresh ends.
    QVSmartReference<QVObject> hold(this);
    if (!mpWorld)
        mLocalTransform = QVTransform();
    // CreateHavok makes no body without a shape, so the stances have to be there first.
    BuildShapes();
    // A controller whose entity moved to another world leaves the old one first: its body goes
    // out of the old kit world and the old list, then joins the new ones below.
    QVPhysicsWorld* world = FindWorld();
    if (mpWorld && mpWorld != world)
        ReleasePhysics(mpWorld);
    QVPhysicsObject::Refresh(inWorld);
    if (mCharacterBody)
    {
        // The cached velocities are in the actor's frame. They are turned into world axes and
        // given to the body, so that it goes on after the refresh with the speed the actor had.
        const QVVector linear = mWorldTransform.TransformNormal(mLinearVelocity);
        const QVVector angular = mWorldTransform.TransformNormal(mAngularVelocity);
        mCharacterBody->SetLinearVelocity(QVConvertVectorToHavok(linear), QV_PHYSICS_STEP);
        mCharacterBody->GetBody()->SetAngularVelocity(QVConvertVectorToHavok(angular));
    }
    if (mpWorld)
        mpWorld->AddActor(this);
}

void QVPhysicsActor::ReleasePhysics(QVPhysicsWorld* inWorld)
{
    if (mpWorld)
        mpWorld->RemoveActor(this);
    QVPhysicsObject::ReleasePhysics(inWorld);
}

void QVPhysicsActor::OnScriptsReloaded()
{
    QVObject::OnScriptsReloaded();
    // Takes in changed speeds, mass and gravities. Height, Radius and the stance percentages are
    // not among them: BuildShapes reads those, and Refresh calls it.
    ReadCharacterPhysics(true);
}

void QVPhysicsActor::SetCollisionFilter(int32_t inLayer, int32_t inGroup)
{
    if (mCharacterBody)
        mCharacterBody->GetBody()->SetFilterInfo(QVConvertFilterToHavok(inLayer, inGroup));
    QVPhysicsObject::SetCollisionFilter(inLayer, inGroup);
}

void QVPhysicsActor::ExpandAABB(const QVTransform& inTransform, QVAABB& ioBox) const
{
    if (mShape)
        mShape->ExpandAABB(inTransform, ioBox);
}

// --- the kit body ---

void QVPhysicsActor::CreateHavok()
{
    // A call with a body in place does nothing, so a second one is never made over it. Without a
    // world, an owner or a built shape there is no body yet, which is why the methods here test
    // for null.
    if (!mpWorld || mCharacterBody)
        return;
    QVEntity* owner = GetOwnerEntity();
    if (!owner || !mShape || !mShape->GetHavokShape())
        return;
    QVTransform pose = mWorldTransform;
    mpWorld->ToWorldLocal(GetPlanet(), pose);

    // Every character gets a system group of its own from the scene's world (so its parts and
    // the chair it sits in can be kept from colliding with it); the own world stands in when
    // the scene has none.
    QVPhysicsWorld* sceneWorld = owner->GetScene() ? owner->GetScene()->GetPhysicsWorld() : nullptr;
    QVKitGroupFilter* filter = sceneWorld && sceneWorld->GetFilter() ? sceneWorld->GetFilter() : mpWorld->GetFilter();
    const uint32_t group = filter ? filter->NextFreeSystemGroup() : 0;

    QVKitCharacterBodyDesc desc;
    desc.mUp = QVConvertVectorToHavok(pose.GetUp());
    QVConvertTransformToHavokPose(pose, desc.mPosition, desc.mRotation);
    desc.mpShape = mShape->GetHavokShape();
    desc.mFilterInfo = QVKitMakeFilterInfo(QV_LAYER_CHARACTER, group);
    desc.mpUserObject = static_cast<QVPhysicsObject*>(this);
    mCharacterBody = QVKitCharacterBody::Create(desc);
    if (!mCharacterBody)
        return;
    mCollisionLayer = QV_LAYER_CHARACTER;
    mCollisionGroup = static_cast<int32_t>(group);
    mCharacterBody->GetBody()->AddContactListener(this);
    // ReadCharacterPhysics uses the context whenever there is a body, so the context must exist
    // before that call. An existing one is kept for a later body.
    if (!mCharacterContext)
        mCharacterContext = QVKitCharacterContext::Create();
    ReadCharacterPhysics(true);
}

QVKitBody* QVPhysicsActor::GetKitBody() const
{
    return mCharacterBody ? mCharacterBody->GetBody() : nullptr;
}

void QVPhysicsActor::GetLinearVelocity(QVVector& outVelocity) const
{
    if (mCharacterBody)
    {
        // Reading refreshes the cache although the method is const; without a body the last cached
        // value is returned. The result is in the actor's frame, not in world axes.
        const QVVector world = QVConvertVectorFromHavok(mCharacterBody->GetLinearVelocity());
        mLinearVelocity = mWorldTransform.TransformInverseNormal(world);
    }
    outVelocity = mLinearVelocity;
}

void QVPhysicsActor::GetAngularVelocity(QVVector& outVelocity) const
{
    if (mCharacterBody)
    {
        const QVVector world = QVConvertVectorFromHavok(mCharacterBody->GetBody()->GetAngularVelocity());
        mAngularVelocity = mWorldTransform.TransformInverseNormal(world);
    }
    // The order changes to the one turn rates use, with the turn about the up axis first: a spin
    // of (0, 0, 2) comes out as (2, 0, 0).
    outVelocity = QVVector(mAngularVelocity.z, mAngularVelocity.x, mAngularVelocity.y);
}

void QVPhysicsActor::SetLinearVelocity(const QVVector& inVelocity)
{
    // The body keeps its speed here, so GetLinearVelocity does not show the new value just because
    // it was set.
    mInputVelocity = inVelocity;
}

void QVPhysicsActor::SetAngularVelocity(const QVVector& inRate)
{
    // The locks are applied when the rate is set, not when it is used: a later mode change does
    // not mask a stored rate. With mKeepUpright, a rate of (2, 1, 0.5) is stored as (2, 0, 0).
    mTurnRate = inRate.Times(GetAxisLocks());
}

void QVPhysicsActor::SyncFromHavok()
{
    const QVPreciseVector previous = mWorldTransform.mTranslation;
    QVPhysicsObject::SyncFromHavok();
    if (mFollowTime > 0.0f && mMotionType != QV_MOTION_INDEX_DRIVEN_LOCKED && !QVIsAnimatedMotion(mMotionType))
    {
        const float frame = GetEntityHost().GetFrameTime();
        // The share of the gap closed this frame: 0.02 s against a follow time of 0.1 s moves a
        // fifth of the way. The limit of 1 stops a long frame from overshooting the body.
        const double t = std::min(1.0f, frame / mFollowTime);
        mWorldTransform.mTranslation = previous.Interpolate(mWorldTransform.mTranslation, t);
    }
    // A turn asked for since the last step shows at once, before the body has made it.
    QVMatrix rotation;
    QVMatrix4Multiply(rotation, QVMakeRotationMatrix(mPendingTurn), mWorldTransform.GetRotation());
    mWorldTransform.SetRotation(rotation);
}

void QVPhysicsActor::SetHavokTransform(const QVTransform& inWorldLocal)
{
    if (!mCharacterBody)
        return;
    QVKitVec3 position;
    QVKitQuat rotation;
    QVConvertTransformToHavokPose(inWorldLocal, position, rotation);
    mCharacterBody->GetBody()->SetPose(position, rotation);
}

bool QVPhysicsActor::TryTeleport(const QVTransform& inWorldLocal)
{
    QVKitBody* body = GetKitBody();
    // With no body, or a fixed one, there is nothing to move and the call counts as done. False is
    // returned only for a step time of 0, whose inverse could not be formed below.
    if (!body || body->GetMotion() == QVKitMotion::Fixed)
        return true;
    const QVPhysicsSystem* system = QVPhysicsSystem::GetCurrent();
    const float stepTime = system ? system->mFrameStepTime : 0.0f;
    if (stepTime == 0.0f)
        return false;
    QVKitVec3 position;
    QVKitQuat rotation;
    QVConvertTransformToHavokPose(inWorldLocal, position, rotation);
    body->HardKeyframe(position, rotation, 1.0f / stepTime);
    return true;
}

void QVPhysicsActor::GetHavokTransform(QVTransform& outTransform) const
{
    if (!mCharacterBody)
    {
        outTransform = mWorldTransform;
        return;
    }
    QVKitVec3 position;
    QVKitQuat rotation;
    mCharacterBody->GetBody()->GetPose(position, rotation);
    outTransform = QVTransform();
    outTransform.SetRotation(QVMatrixFromKitQuat(rotation));
    outTransform.mTranslation = QVConvertPositionFromHavok(position);
}

// --- shapes and stances ---

void QVPhysicsActor::BuildShapes()
{
    // Without an owner the earlier stances stay. The percent keys are fractions: the defaults give
    // 1.5 * 0.75 = 1.125 for both ducking and sliding, with the radius unchanged.
    if (const QVEntity* owner = GetOwnerEntity())
    {
        const QVScriptVar keys = owner->GetScript().GetTableValue("CharacterPhysics");
        const bool table = keys.IsTable();
        const float height = table ? keys.GetFloat("Height", 1.5f) : 1.5f;
        const float radius = table ? keys.GetFloat("Radius", 0.3f) : 0.3f;
        const float duck = height * (table ? keys.GetFloat("DuckHeightPercent", 0.75f) : 0.75f);
        const float slide = height * (table ? keys.GetFloat("SlideHeightPercent", 0.75f) : 0.75f);
        mStandStance = Stance{MakeStanceShape(height, radius), height, radius};
        mDuckStance = Stance{MakeStanceShape(duck, radius), duck, radius};
        mSlideStance = Stance{MakeStanceShape(slide, radius), slide, radius};
    }
    SetStance(mStandStance);
}

void QVPhysicsActor::SetStance(const Stance& inStance)
{
    // Copying the stance keeps its shape referenced for as long as mShape and the body use it.
    mStance = inStance;
    mShape = inStance.mShape.Get();
    mHeight = inStance.mHeight;
    mRadius = inStance.mRadius;
    if (mCharacterBody && inStance.mShape && inStance.mShape->GetHavokShape())
        mCharacterBody->GetBody()->SetShape(inStance.mShape->GetHavokShape());
}

void QVPhysicsActor::ApplyStanceShape()
{
    if (mMode == QV_MODE_CROUCH)
        SetStance(mSliding ? mSlideStance : mDuckStance);
    else
        SetStance(mStandStance);
}

// --- tuning ---

void QVPhysicsActor::ReadCharacterPhysics(bool inApplyToStates)
{
    QVEntity* owner = GetOwnerEntity();
    // Without a body nothing is read. With inApplyToStates false the speeds reach this actor's
    // fields but not the context's jump, ground and air states.
    if (mCharacterBody && owner)
    {
        const QVScriptVar keys = owner->GetScript().GetTableValue("CharacterPhysics");
        const bool table = keys.IsTable();
        auto read = [&](const char* inKey, float inDefault) { return table ? keys.GetFloat(inKey, inDefault) : inDefault; };

        const float maxVelocity = read("MaxLinearVelocity", 1000.0f);
        QVKitBody* body = mCharacterBody->GetBody();
        body->SetMaxLinearVelocity(maxVelocity);
        body->SetFriction(read("Friction", 0.25f));
        // The mass has to be set before UpdateMotionType runs at the end, which reads it back for
        // the inertia.
        body->SetMass(read("Mass", 90.0f));
        body->SetRestitution(read("Restitution", 0.0f));
        mCharacterBody->SetMaxForce(read("MaxForce", 1000.0f));
        mCharacterBody->SetMaxSlopeCos(std::cos(read("MaxSlope", 70.0f) * QV_DEGREES_TO_RADIANS));
        mCharacterBody->SetMaxSpeedForSolver(maxVelocity);

        // Walking is slower than running; crouching and the player's speed equipment scale
        // every speed and acceleration alike.
        const float groundSpeed = read("GroundSpeed", 20.0f);
        // With the defaults, walking gives 10 / 20 = 0.5, crouching makes that 0.165, and an
        // equipment bonus of 0.2 makes it 0.198, so the ground speed becomes 20 * 0.198 = 3.96.
        // GroundSpeed is a divisor here, so a script has to keep it non-zero.
        float scale = mRunning ? 1.0f : read("WalkSpeed", 10.0f) / groundSpeed;
        if (mMode == QV_MODE_CROUCH)
            scale *= read("CrouchSpeedPercent", 0.33f);
        const QVPlayerStats* stats = QVGetPlayerStats(*owner);
        const float equipment = stats ? 1.0f + stats->mSpeedMult : 1.0f;
        scale *= equipment;

        mJumpHeight = read("JumpHeight", 40.0f) * mJumpMultiplier;
        mGroundSpeed = groundSpeed * scale;
        mSlideAttackDuration = read("SlideAttackDuration", 0.33f);
        // Only the equipment scales this speed; walking or crouching does not slow a slide attack.
        mSlideAttackSpeed = read("SlideAttackSpeed", 25.0f) * equipment;
        mGrappleForce = read("GrappleForce", 400.0f);
        mGrappleSpeedLimit = read("GrappleSpeedLimit", 20.0f);
        mGroundAcceleration = read("GoundAccelertation", 100.0f) * scale;
        mGroundGain = read("GroundGain", 0.95f);
        mGroundGravity = read("GroundGravity", -25.0f);
        mAirSpeed = read("AirSpeed", 40.0f) * scale;
        mAirAcceleration = read("AirAcceleration", 100.0f) * scale;
        mAirGain = read("AirGain", 0.05f);
        mAirGravity = read("AirGravity", -25.0f);
        mJetpackSpeed = read("JetpackSpeed", 20.0f) * scale;
        mJetpackGainLow = read("JetpackGainLow", 1.0f);
        mJetpackGainHigh = read("JetpackGainHigh", 1.0f);
        // Falls back to the air gravity read above, so these lines must keep their order.
        mJetpackGravity = read("JetpackGravity", mAirGravity);
        mBeamExitFallSpeed = std::max(read("BeamExitFallSpeed", 0.0f), 0.0f);
        mGroundPoundSpeed = read("GroundPoundSpeed", -50.0f);

        QVKitCharacterParams& params = mCharacterContext->GetParams();
        params.mOnGround.mGroundHugging = table && keys.GetBool("GroundHugging", false);
        // The key switches the projection off and defaults to true, so projection stays off unless
        // the script sets the key to false.
        params.mOnGround.mHorizontalProjection = !(table ? keys.GetBool("DisableHorizontalProjection", true) : true);
        params.mFilter.mGain = 1.0f;
        params.mFilter.mMaxVelocity = maxVelocity;
        params.mFilter.mMaxAcceleration = 10.0f * maxVelocity;
        if (inApplyToStates)
        {
            params.mJumping.mJumpHeight = mJumpHeight;
            params.mOnGround.mSpeed = mGroundSpeed;
            params.mOnGround.mMaxAcceleration = mGroundAcceleration;
            params.mOnGround.mGain = mGroundGain;
            params.mInAir.mSpeed = mAirSpeed;
            params.mInAir.mMaxAcceleration = mAirAcceleration;
            params.mInAir.mGain = mAirGain;
        }
    }
    // The follow time is a gameplay option that only the game's own settings give; without one
    // the pose follows the body at once.
    mFollowTime = 0.0f;
    UpdateMotionType();
}

// --- modes and motion ---

void QVPhysicsActor::SetMode(int32_t inMode)
{
    // An unchanged mode leaves the motion alone. The shape is not touched in either case: that is
    // the work of ApplyStanceShape.
    if (inMode == mMode)
        return;
    mMode = inMode;
    UpdateMotionType();
}

void QVPhysicsActor::UpdateMotionType()
{
    if (!mCharacterBody)
        return;
    QVKitBody* body = mCharacterBody->GetBody();
    const float mass = body->GetMass();
    // The order of the tests matters. Resting wins over every mode, and a locked seat has to be
    // caught before the walking branch, which takes the other seated actors.
    if (mResting)
    {
        SetMotionType(QV_MOTION_INDEX_DRIVEN_LOCKED);
        body->SetMotion(QVKitMotion::Keyframed);
    }
    else if (mMode == QV_MODE_SEATED && mSeatLocked)
    {
        SetMotionType(QV_MOTION_INDEX_ANIMATED);
        body->SetMotion(QVKitMotion::Keyframed);
    }
    else if (mMode == QV_MODE_WALK || mMode == QV_MODE_SEATED)
    {
        SetMotionType(QV_MOTION_INDEX_SIMULATED);
        // The inertia of a tall box, as if the body weighed ~1.8e19: contacts cannot turn it;
        // its turn is set by ApplyRotation alone.
        const QVVector inertia = QVSolidBoxInertia(QVVector(mRadius, mRadius, mHeight), QV_CHARACTER_INERTIA_MASS);
        body->SetQuality(QVKitQuality::Character);
        body->SetMotion(QVKitMotion::Character);
        body->SetInertiaDiagonal(QVConvertVectorToHavok(inertia));
        body->SetRestitution(0.0f);
    }
    else if (mMode == QV_MODE_BEAM_HELD || mMode == QV_MODE_JETPACK)
    {
        SetMotionType(QV_MOTION_INDEX_SIMULATED);
        // The inertia comes from the body's own mass here, so contacts can turn the character,
        // unlike in the walking branch.
        const QVVector inertia = QVSolidBoxInertia(QVVector(mRadius, mRadius, 0.5f * mHeight), mass);
        body->SetQuality(QVKitQuality::Critical);
        body->SetMotion(QVKitMotion::Dynamic);
        body->SetInertiaDiagonal(QVConvertVectorToHavok(inertia));
        body->SetRestitution(0.2f);
    }
    else
    {
        // Crouching keeps the walking settings.
        return;
    }
    body->Activate();
}

QVVector QVPhysicsActor::GetAxisLocks() const
{
    // One factor for each turn axis in the order of the turn rate, 1 for free and 0 for locked. A
    // locked seat beats the upright rule, which leaves just the turn about the up axis.
    if (mMode == QV_MODE_SEATED && mSeatLocked)
        return QVVector(0.0f, 0.0f, 0.0f);
    if (mKeepUpright)
        return QVVector(1.0f, 0.0f, 0.0f);
    return QVVector(1.0f, 1.0f, 1.0f);
}

QVVector QVPhysicsActor::GetLockedAxes() const
{
    return QVVector(1.0f, 1.0f, 1.0f).Minus(GetAxisLocks());
}

void QVPhysicsActor::IntegrateVelocity(float inDeltaTime)
{
    // Turns add up over several calls: a rate of 2 over 0.02 s adds 0.04 to what is already
    // pending.
    mPendingTurn = mPendingTurn.Plus(mTurnRate.Times(inDeltaTime));
}

void QVPhysicsActor::SetUpDirection(const QVVector& inUp)
{
    if (!mpWorld)
        return;
    QVVector up;
    mpWorld->ToWorldVector(GetPlanet(), inUp, up);
    mUp = up;
    if (mCharacterBody)
        mCharacterBody->SetUp(QVConvertVectorToHavok(up));
}

void QVPhysicsActor::SetPushAcceleration(const QVVector& inAcceleration)
{
    mPushAcceleration = inAcceleration;
}

bool QVPhysicsActor::IsInAir() const
{
    // Without a context the answer is false, so an actor whose body was never made does not count
    // as in the air.
    return mCharacterContext && mCharacterContext->GetState() == QVKitCharacterState::InAir;
}
