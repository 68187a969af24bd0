#include "platform/physics/QVKitShapePhantom.h"

#include "platform/physics/QVKitPrivate.h"
#include "platform/physics/QVKitSystem.h"
#include "platform/physics/QVKitWorld.h"

QVKitShapePhantom::QVKitShapePhantom() : QVKitCollidable(QVKitCollidableKind::ShapePhantom) {}

QVKitShapePhantom::~QVKitShapePhantom()
{
    delete mpPrivate;
    if (mpShape)
        mpShape->Release();
}

QVKitShapePhantom* QVKitShapePhantom::Create(QVKitShape* inShape, const QVKitVec3& inPosition, const QVKitQuat& inRotation,
                                             uint32_t inFilterInfo)
{
    QVKitInstallAllocator();
    if (!inShape)
    {
        QVKitSystem::Warn(QV_KIT_WARN_BODY_WITHOUT_SHAPE, "Shape phantom: no shape given; no phantom made");
        return nullptr;
    }
    if (!QVKitIsFinite(inPosition) || !QVKitIsFinite(inRotation))
    {
        QVKitSystem::Warn(QV_KIT_WARN_NON_FINITE, "Shape phantom: the pose is not finite; no phantom made");
        return nullptr;
    }
    auto* phantom = new QVKitShapePhantom;
    phantom->mpPrivate = new Private;
    phantom->mpShape = inShape;
    inShape->AddRef();
    phantom->mFilterInfo = inFilterInfo;
    btCollisionObject& object = phantom->mpPrivate->mObject;
    object.setCollisionShape(inShape->GetPrivate()->mShape.get());
    object.setWorldTransform(QVKitMakeTransform(inPosition, inRotation));
    object.setInterpolationWorldTransform(object.getWorldTransform());
    object.setCollisionFlags(object.getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    object.setUserPointer(static_cast<QVKitCollidable*>(phantom));
    return phantom;
}

void QVKitShapePhantom::Destroy()
{
    QVKitWorld* busy = mpWorld && mpWorld->IsLocked() ? mpWorld : mpPendingWorld && mpPendingWorld->IsLocked() ? mpPendingWorld : nullptr;
    if (busy)
    {
        if (mDestroyPending)
            return;
        mDestroyPending = true;
        busy->Postpone([this] {
            mDestroyPending = false;
            Destroy();
        });
        return;
    }
    if (mpWorld)
        mpWorld->RemovePhantom(this);
    delete this;
}

void QVKitShapePhantom::SetPose(const QVKitVec3& inPosition, const QVKitQuat& inRotation)
{
    if (!QVKitIsFinite(inPosition) || !QVKitIsFinite(inRotation))
    {
        QVKitSystem::Warn(QV_KIT_WARN_NON_FINITE, "Shape phantom: a non-finite pose was refused");
        return;
    }
    btCollisionObject& object = mpPrivate->mObject;
    object.setWorldTransform(QVKitMakeTransform(inPosition, inRotation));
    object.setInterpolationWorldTransform(object.getWorldTransform());
    if (mpWorld)
        mpWorld->UpdatePhantomBox(*this);
}

void QVKitShapePhantom::SetPosition(const QVKitVec3& inPosition)
{
    QVKitVec3 position;
    QVKitQuat rotation;
    GetPose(position, rotation);
    SetPose(inPosition, rotation);
}

void QVKitShapePhantom::GetPose(QVKitVec3& outPosition, QVKitQuat& outRotation) const
{
    const btTransform& pose = mpPrivate->mObject.getWorldTransform();
    outPosition = QVKitFromBt(pose.getOrigin());
    outRotation = QVKitFromBt(pose.getRotation());
}
