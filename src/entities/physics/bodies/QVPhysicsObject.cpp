#include "entities/physics/bodies/QVPhysicsObject.h"

#include "entities/entity/QVEntity.h"
#include "entities/entity/QVDetachedEntityHost.h"
#include "entities/entity/QVEntityHost.h"
#include "entities/QVWorldspaceFrame.h"
#include "entities/entity/QVWorldspaceEntity.h"
#include "entities/physics/shapes/QVPhysicsShape.h"
#include "entities/physics/world/QVPhysicsWorld.h"
#include "entities/physics/world/QVPhysicsWorldOwner.h"
#include "platform/physics/QVKitCollidable.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/context/QVMessage.h"

// Reported from here, where the motion types live with the objects that store them.
int32_t QVMotionTypeFromEnum(QVEnum inName)
{
    if (inName == QVEnum() || inName == QV_MOTION_FIXED)
        return QV_MOTION_INDEX_FIXED;
    if (inName == QV_MOTION_SIMULATED)
        return QV_MOTION_INDEX_SIMULATED;
    if (inName == QV_MOTION_DRIVEN_LOCKED)
        return QV_MOTION_INDEX_DRIVEN_LOCKED;
    if (inName == QV_MOTION_ANIMATED)
        return QV_MOTION_INDEX_ANIMATED;
    if (inName == QV_MOTION_ANIMATED_WALKWAY)
        return QV_MOTION_INDEX_ANIMATED_WALKWAY;
    if (inName == QV_MOTION_DEBRIS)
        return QV_MOTION_INDEX_DEBRIS;
    if (inName == QV_MOTION_SHIELD)
        return QV_MOTION_INDEX_SHIELD;
    QV_REPORT_ERROR("Unrecognized MotionType: " + inName.GetString());
    return QV_MOTION_INDEX_FIXED;
}

QVEntity* QVGetEntityFromCollidable(const QVKitCollidable* inCollidable)
{
    const auto* object = inCollidable ? static_cast<const QVPhysicsObject*>(inCollidable->GetUserObject()) : nullptr;
    if (!object || (!object->IsPhysicsBody() && !object->IsPhysicsActor() && !object->IsPhysicsProjectile()))
        return nullptr;
    return const_cast<QVPhysicsObject*>(object)->FindParentEntity();
}

QVPhysicsObject::~QVPhysicsObject() = default;

// --- copying ---

void QVPhysicsObject::CopyPhysicsObject(const QVPhysicsObject& inOther)
{
    QVObject::CopyFrom(inOther);
    mSendTransform = inOther.mSendTransform;
    mCollisionLayer = inOther.mCollisionLayer;
    mCollisionGroup = inOther.mCollisionGroup;
    mpWorld = nullptr;
    mPoseDirty = true;
    mPendingTarget = true;
    mMotionType = QV_MOTION_INDEX_FIXED;
}

QVSmartReference<QVObject> QVPhysicsObject::Clone() const
{
    QVSmartReference<QVPhysicsObject> copy(new QVPhysicsObject());
    copy->CopyPhysicsObject(*this);
    return copy;
}

// --- world membership ---

bool QVPhysicsObject::CanAddToWorld(QVPhysicsWorld* inWorld) const
{
    return inWorld && inWorld->GetOwner();
}

QVPhysicsWorld* QVPhysicsObject::FindWorld() const
{
    QVWorldspaceEntity* planet = const_cast<QVPhysicsObject*>(this)->GetPlanet();
    QVPhysicsWorld* world = planet ? planet->GetPhysicsWorld() : nullptr;
    return CanAddToWorld(world) ? world : nullptr;
}

void QVPhysicsObject::Refresh(QVPhysicsWorld* /*inWorld*/)
{
    // The object's own planet decides the world, whatever the caller passes on.
    QVPhysicsWorld* world = FindWorld();
    if (mpWorld && mpWorld == world)
        return;
    mpWorld = world;
    mPoseDirty = true;
    if (world)
        CreateHavok();
    QVObject::Refresh(world);
}

bool QVPhysicsObject::RefreshListed(QVPhysicsWorld* inWorld)
{
    QVPhysicsWorld* world = FindWorld();
    if (mpWorld && mpWorld == world)
        return false;
    if (mpWorld)
        ReleasePhysics(mpWorld);
    QVPhysicsObject::Refresh(inWorld);
    return mpWorld != nullptr;
}

void QVPhysicsObject::ReleasePhysics(QVPhysicsWorld* inWorld)
{
    QVObject::ReleasePhysics(inWorld);
    mpWorld = nullptr;
}

void QVPhysicsObject::SetParent(QVObject* inParent)
{
    if (inParent == GetParent())
        return;
    QVSmartReference<QVObject> hold(this);
    if (!inParent && mpWorld)
        ReleasePhysics(mpWorld);
    QVObject::SetParent(inParent);
    if (GetParent())
        Refresh(FindWorld());
}

// --- transforms ---

void QVPhysicsObject::OnTeleported()
{
    mPoseDirty = true;
    UpdateWorldTransform();
    QVObject::OnTeleported();
    mBounds.SetEmpty();
    UpdateBounds();
}

void QVPhysicsObject::OnTransformChanged()
{
    mPendingTarget = true;
    QVObject::OnTransformChanged();
}

void QVPhysicsObject::SetMotionType(int32_t inMotionType)
{
    mMotionType = inMotionType;
    QVObject::SetMotionType(inMotionType);
}

void QVPhysicsObject::SetCollisionFilter(int32_t inLayer, int32_t inGroup)
{
    mCollisionLayer = inLayer;
    mCollisionGroup = inGroup;
    QVObject::SetCollisionFilter(inLayer, inGroup);
}

void QVPhysicsObject::PlaceShapeBounds(const QVPhysicsShape* inShape)
{
    if (inShape && !inShape->GetBounds().IsEmpty())
        mBounds = inShape->GetBounds().Transform(mWorldTransform);
}

QVTransform QVPhysicsObject::GetWorldLocalTransform() const
{
    QVTransform transform = mWorldTransform;
    if (mpWorld)
        mpWorld->ToWorldLocal(const_cast<QVPhysicsObject*>(this)->GetPlanet(), transform);
    return transform;
}

void QVPhysicsObject::UpdateWorldTransform()
{
    QVObject::UpdateWorldTransform();
    if (!mpWorld)
        return;
    // Animated objects reach for their entity's pose in every frame with stepped physics time,
    // not only after it moved: a kit body keeps the velocities of its last target, and without
    // a new target (its entity standing still) it would slide on past it.
    if (mPoseDirty || mPendingTarget || QVIsAnimatedMotion(mMotionType))
    {
        const QVTransform target = GetWorldLocalTransform();
        if (mPoseDirty)
        {
            SetHavokTransform(target);
            mPoseDirty = false;
            mPendingTarget = false;
        }
        else if (QVIsAnimatedMotion(mMotionType) && TryTeleport(target))
        {
            // Without stepped physics time this frame the target waits for the next one.
            mPendingTarget = false;
        }
    }
    SyncFromHavok();
    if (mSendTransform)
        PostTransform();
}

bool QVPhysicsObject::TryTeleport(const QVTransform& inWorldLocal)
{
    SetHavokTransform(inWorldLocal);
    return true;
}

void QVPhysicsObject::GetHavokTransform(QVTransform& outTransform) const
{
    outTransform = GetWorldLocalTransform();
}

void QVPhysicsObject::SyncFromHavok()
{
    if (!mpWorld)
        return;
    QVTransform transform;
    GetHavokTransform(transform);
    // Back from world-local: the centre added, then into the planet's frame when the planet
    // is not the world's owner.
    mpWorld->FromWorldLocal(GetPlanet(), transform);
    // The kit pose has no scale: the place and turn are read back, the scale stays the one the
    // node tree gave (so a scaled entity with an off-centre body keeps its place and size).
    transform.mScale = mWorldTransform.mScale;
    transform.mVectorScale = mWorldTransform.mVectorScale;
    mWorldTransform = transform;
}

QVEntity* QVPhysicsObject::GetOwnerEntity() const
{
    return const_cast<QVPhysicsObject*>(this)->FindParentEntity();
}

QVEntityHost& QVPhysicsObject::GetEntityHost() const
{
    if (const QVEntity* owner = GetOwnerEntity())
        return owner->GetHost();
    static QVDetachedEntityHost detachedHost;
    return detachedHost;
}

QVEntity* QVPhysicsObject::GetPhysicsEntity() const
{
    if (!IsPhysicsBody() && !IsPhysicsActor() && !IsPhysicsProjectile())
        return nullptr;
    return GetOwnerEntity();
}

void QVPhysicsObject::UpdateEntityTransform()
{
    QVEntity* entity = GetOwnerEntity();
    if (!entity || !mpWorld || QVIsAnimatedMotion(mMotionType))
        return;
    // The entity's world transform that puts this object's world transform on its kit pose, in
    // the frame of the entity's worldspace; the entity sets its local transform from it.
    const QVTransform entityWorld = mWorldTransform.ComposePrecise(mLocalTransform.InvertPrecise());
    entity->SetTransformFromWorldspace(entity->GetPlanet(), entityWorld);
    entity->UpdateWorldTransform();
}

void QVPhysicsObject::PostTransform()
{
    QVEntity* entity = GetOwnerEntity();
    if (!entity || !entity->GetScene())
        return;
    QVMessage* message = entity->MakeEntityMessage(QVMSG_SET_OBJECT_TRANSFORM);
    message->AddArgument(GetNameEnum());
    const QVObject* parent = GetParent();
    message->AddArgument(parent ? parent->GetOrientation().GetTransformTo(mWorldTransform) : mWorldTransform);
    entity->GetHost().PostRenderMessage(message);
}
