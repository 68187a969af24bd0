/*
 * Keeps a camera's projection in step with its entity and reports both to the render side.
 * UpdateEntity marks the transform dirty, UpdateWorldTransform rebuilds the camera data from the
 * world transform, and SendTransform posts an attachment followed by the projection. IsSceneCamera
 * gates those two messages, so a camera outside the viewer's hierarchy sends only the base
 * entity's part.
 */
#include "entities/entity/QVCameraEntity.h"

#include "entities/entity/QVEntityScene.h"
#include "runtime/context/QVContext.h"
#include "runtime/context/QVMessage.h"
#include "runtime/core/QVErrorReporter.h"

QVCameraEntity::QVCameraEntity()
{
    // The camera data reads the view's size; of the options only the forward offset applies,
    // the field of view starts at 90 degrees and is set by the script.
    mCameraData.SetFieldOfViewDegrees(QV_DEFAULT_FOV_DEGREES);
    if (const QVContext* context = QVContext::GetCurrentContext())
        mCameraData.mForwardOffset = static_cast<float>(context->GetOption("CameraForwardOffset").AsDouble(0.0));
}

void QVCameraEntity::SetFOV(float inDegrees)
{
    mCameraData.SetFieldOfViewDegrees(inDegrees);
}

void QVCameraEntity::InitFromScript()
{
    QVEntity::InitFromScript();
    // Set after the base call, so this bound stands whatever that call stored.
    mObject3DBounds = QVBoundingSphere(QVPreciseVector(0.0, 0.0, 0.0), 1.0);
}

void QVCameraEntity::UpdateEntity(float inDeltaTime)
{
    QVEntity::UpdateEntity(inDeltaTime);
    mTransformDirty = true;
}

void QVCameraEntity::UpdateWorldTransform()
{
    QVEntity::UpdateWorldTransform();
    // Reads mWorldTransform, so it has to follow the base call that updates it.
    mCameraData.Update(mWorldTransform);
}

void QVCameraEntity::Save(QVStream& /*ioStream*/)
{
    QV_REPORT_ERROR("QVCameraEntity::Save(): a camera entity is never saved");
}

void QVCameraEntity::Load(QVStream& /*ioStream*/)
{
    QV_REPORT_ERROR("QVCameraEntity::Load(): a camera entity is never loaded");
}

void QVCameraEntity::SendTransform()
{
    QVEntity::SendTransform();
    if (!mpScene || !IsSceneCamera())
        return;
    PostRender(MakeEntityMessage(MESSAGE_ATTACH_CAMERA));
    QVMessage* transform = MakeEntityMessage(MESSAGE_SET_CAMERA_TRANSFORM);
    // A default transform: the entity's own placement goes out with the base call above.
    transform->AddArgument(QVTransform());
    transform->AddArgument(mCameraData.mFieldOfViewDegrees);
    transform->AddArgument(mpCurrentPlanet ? mpCurrentPlanet->GetID() : QVID::None());
    PostRender(transform);
}

bool QVCameraEntity::IsSceneCamera() const
{
    // A scene without a viewer takes whichever camera attaches itself.
    const QVEntity* viewer = mpScene ? mpScene->GetReferenceEntity() : nullptr;
    if (!viewer)
        return true;
    // The walk starts at the parent, so a camera that is itself the viewer does not match.
    for (const QVObject* node = GetParent(); node; node = node->GetParent())
    {
        if (node == viewer)
            return true;
    }
    return false;
}
