/*
 * Keeps the parts that collidables share: the counted shape reference, the pose and delayed
 * destruction. A new pose must pass QVKitAcceptPose before Place writes it to the Bullet object
 * and refreshes the broadphase box. Destruction asked for during a step is queued on the stepping
 * world and runs later.
 */
#include "platform/physics/QVKitCollidable.h"

#include "platform/physics/QVKitAabbPhantom.h"
#include "platform/physics/QVKitPrivate.h"
#include "platform/physics/QVKitSystem.h"
#include "platform/physics/QVKitWorld.h"

bool QVKitAcceptPose(const QVKitVec3& inPosition, const QVKitQuat& inRotation, const char* inRefusal)
{
    if (QVKitIsFinite(inPosition) && QVKitIsFinite(inRotation))
        return true;
    QVKitSystem::Warn(QV_KIT_WARN_NON_FINITE, inRefusal);
    return false;
}

QVKitCollidable::~QVKitCollidable()
{
    if (mpShape)
        mpShape->Release();
}

void QVKitCollidable::HoldShape(QVKitShape* inShape)
{
    mpShape = inShape;
    inShape->AddRef();
}

void QVKitCollidable::ReplaceShape(QVKitShape* inShape)
{
    // The new reference comes first: if the same shape is passed again, releasing it first could
    // drop its last reference.
    inShape->AddRef();
    if (mpShape)
        mpShape->Release();
    mpShape = inShape;
}

void QVKitCollidable::GetPose(QVKitVec3& outPosition, QVKitQuat& outRotation) const
{
    if (mKind == QVKitCollidableKind::AabbPhantom)
    {
        QVKitVec3 low, high;
        static_cast<const QVKitAabbPhantom*>(this)->GetAabb(low, high);
        // A box from (0, 0, 0) to (2, 4, 6) answers (1, 2, 3).
        outPosition = {0.5f * (low.x + high.x), 0.5f * (low.y + high.y), 0.5f * (low.z + high.z)};
        outRotation = {};
        return;
    }
    QVKitFromBt(QVKitGetObject(*this).getWorldTransform(), outPosition, outRotation);
}

bool QVKitCollidable::Place(const QVKitVec3& inPosition, const QVKitQuat& inRotation, const char* inRefusal)
{
    if (!QVKitAcceptPose(inPosition, inRotation, inRefusal))
        return false;
    // Not for AABB phantoms: QVKitGetObject would treat one as a shape phantom.
    QVKitSetPose(QVKitGetObject(*this), QVKitMakeTransform(inPosition, inRotation));
    if (mpWorld)
        mpWorld->UpdateBroadphaseBox(*this);
    return true;
}

bool QVKitCollidable::PostponeDestroy(std::function<void()> inDestroy)
{
    // An object in a stepping world, or waiting to join one, goes when that step ends.
    QVKitWorld* busy = mpWorld && mpWorld->IsLocked() ? mpWorld : mpPendingWorld && mpPendingWorld->IsLocked() ? mpPendingWorld : nullptr;
    if (!busy)
        return false;
    // A repeated request drops its callback; the one queued first still runs.
    if (mDestroyPending)
        return true;
    mDestroyPending = true;
    busy->Postpone([this, destroy = std::move(inDestroy)] {
        // Cleared before the callback, which may free this object; nothing touches it afterwards.
        mDestroyPending = false;
        destroy();
    });
    return true;
}
