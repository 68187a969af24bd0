/*
 * Makes, moves and ends a shape that queries can meet but that pushes nothing. Create checks its
 * input before allocating the phantom, then holds the shape and links a Bullet collision object
 * back to it. Both setters go through Place, and Destroy leaves the world before deleting.
 */
#include "platform/physics/QVKitShapePhantom.h"

#include "platform/physics/QVKitPrivate.h"
#include "platform/physics/QVKitSystem.h"
#include "platform/physics/QVKitWorld.h"

QVKitShapePhantom::QVKitShapePhantom() : QVKitCollidable(QVKitCollidableKind::ShapePhantom) {}

QVKitShapePhantom::~QVKitShapePhantom()
{
    delete mpPrivate;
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
    if (!QVKitAcceptPose(inPosition, inRotation, "Shape phantom: the pose is not finite; no phantom made"))
        return nullptr;
    auto* phantom = new QVKitShapePhantom;
    phantom->mpPrivate = new Private;
    phantom->HoldShape(inShape);
    phantom->mFilterInfo = inFilterInfo;
    btCollisionObject& object = phantom->mpPrivate->mObject;
    object.setCollisionShape(inShape->GetPrivate()->mShape.get());
    QVKitSetPose(object, QVKitMakeTransform(inPosition, inRotation));
    // OR-ing keeps the flags Bullet has already set on the object.
    object.setCollisionFlags(object.getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    // The void pointer holds the base class address, so readers must cast it back to
    // QVKitCollidable, not to the phantom type.
    object.setUserPointer(static_cast<QVKitCollidable*>(phantom));
    return phantom;
}

void QVKitShapePhantom::Destroy()
{
    // When the call is postponed, the phantom must stay untouched here; the lambda runs Destroy
    // again later.
    if (PostponeDestroy([this] { Destroy(); }))
        return;
    if (mpWorld)
        mpWorld->RemovePhantom(this);
    delete this;
}

void QVKitShapePhantom::SetPose(const QVKitVec3& inPosition, const QVKitQuat& inRotation)
{
    Place(inPosition, inRotation, "Shape phantom: a non-finite pose was refused");
}

void QVKitShapePhantom::SetPosition(const QVKitVec3& inPosition)
{
    QVKitVec3 position;
    QVKitQuat rotation;
    GetPose(position, rotation);
    SetPose(inPosition, rotation);
}
