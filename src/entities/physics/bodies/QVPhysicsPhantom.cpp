#include "entities/physics/bodies/QVPhysicsPhantom.h"

#include "entities/physics/world/QVPhysicsWorld.h"
#include "platform/physics/QVKitAabbPhantom.h"
#include "platform/physics/QVKitShapePhantom.h"

QVPhysicsPhantom::~QVPhysicsPhantom()
{
    // A listed phantom is held by its world's lists, so a phantom that dies is in no world;
    // its kit phantom leaves whatever kit world it is still in as it goes.
    DestroyKitObject(mpHavokPhantom);
    DestroyKitObject(mpAabbPhantom);
}

void QVPhysicsPhantom::SetShape(QVPhysicsShape* inShape)
{
    if (mpShape.Get() != inShape)
        mpShape = inShape;
}

void QVPhysicsPhantom::SetKitPhantom(QVKitShapePhantom* inPhantom)
{
    if (mpHavokPhantom == inPhantom)
        return;
    if (mpHavokPhantom)
        mpHavokPhantom->Destroy();
    mpHavokPhantom = inPhantom;
    if (mpHavokPhantom)
        mpHavokPhantom->SetUserObject(static_cast<QVPhysicsObject*>(this));
}

void QVPhysicsPhantom::SetKitAabbPhantom(QVKitAabbPhantom* inPhantom)
{
    if (mpAabbPhantom == inPhantom)
        return;
    if (mpAabbPhantom)
        mpAabbPhantom->Destroy();
    mpAabbPhantom = inPhantom;
    if (mpAabbPhantom)
        mpAabbPhantom->SetUserObject(static_cast<QVPhysicsObject*>(this));
}

void QVPhysicsPhantom::CopyFrom(const QVPhysicsPhantom& inOther)
{
    if (&inOther == this)
        return;
    CopyPhysicsObject(inOther);
    mpShape = inOther.mpShape;
}

void QVPhysicsPhantom::UpdateBounds()
{
    PlaceShapeBounds(mpShape.Get());
}

void QVPhysicsPhantom::ExpandAABB(const QVTransform& inTransform, QVAABB& ioBox) const
{
    if (mpShape)
        mpShape->ExpandAABB(inTransform, ioBox);
}

void QVPhysicsPhantom::Refresh(QVPhysicsWorld* inWorld)
{
    if (RefreshListed(inWorld))
        mpWorld->AddPhantom(this);
}

void QVPhysicsPhantom::ReleasePhysics(QVPhysicsWorld* inWorld)
{
    // Listed phantoms leave the lists whether or not they made a kit phantom.
    if (mpWorld)
        mpWorld->RemovePhantom(this);
    QVPhysicsObject::ReleasePhysics(inWorld);
}
