#include "entities/entity/QVCameraEntity.h"

#include "entities/entity/QVEntityScene.h"
#include "runtime/context/QVMessage.h"

void QVCameraEntity::SetFOV(float inDegrees)
{
    mFOVDegrees = inDegrees;
    mFOVRadians = inDegrees * 3.1415927f / 180.0f;
}

void QVCameraEntity::InitFromScript()
{
    QVEntity::InitFromScript();
    mObject3DBounds = QVBoundingSphere(QVPreciseVector(0.0, 0.0, 0.0), 1.0);
}

void QVCameraEntity::UpdateEntity(float inDeltaTime)
{
    QVEntity::UpdateEntity(inDeltaTime);
    mTransformDirty = true;
}

void QVCameraEntity::SendTransform()
{
    QVEntity::SendTransform();
    if (!mpScene)
        return;
    PostRender(MakeEntityMessage(MESSAGE_ATTACH_CAMERA));
    QVMessage* transform = MakeEntityMessage(MESSAGE_SET_CAMERA_TRANSFORM);
    transform->AddArgument(QVTransform());
    transform->AddArgument(mFOVDegrees);
    transform->AddArgument(mpCurrentPlanet ? mpCurrentPlanet->GetID() : QVID::None());
    PostRender(transform);
}
