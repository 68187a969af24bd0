// QVRenderContext: the eye messages. Each reaches every eye geometry under the entity's view:
// the look named by a script class of the render scripts, and where the eyes look with the
// pupils' dilation.

#include "render/context/QVRenderContext.h"

#include "render/context/QVRenderMessageHandlers.h"
#include "render/geometry/QVGeometry.h"
#include "render/materials/QVMaterialEye.h"
#include "render/views/entity/QVEntityView.h"
#include "render/views/scene/QVSceneView.h"
#include "runtime/context/QVMessage.h"

namespace
{
// The scratch lists of the two walks, one per message type, empty between handlings. Messages
// are handled on their render context's thread: a list per thread is never shared.
thread_local QVArray<QVGeometry*> tEyeClassGeometries{4};
thread_local QVArray<QVGeometry*> tEyeLookAtGeometries{4};

// The entity view the message names (scene, then entity), or null.
QVEntityView* FindEyeOwner(QVRenderContext& ioContext, const QVMessage& inMessage)
{
    QVSceneView* scene = ioContext.FindSceneView(inMessage.GetArgument<QVID>(0));
    return scene ? scene->FindEntityView(inMessage.GetArgument<QVID>(1)) : nullptr;
}
} // namespace

void QVRenderMessageHandlers::EyeClass(QVRenderContext& ioContext, const QVMessage& inMessage)
{
    QVEntityView* entity = FindEyeOwner(ioContext, inMessage);
    if (!entity)
        return;
    const QVString eyeClass = inMessage.GetArgument<QVString>(2);
    const int32_t index = inMessage.GetArgument<int32_t>(3);
    QVArray<QVGeometry*>& geometries = tEyeClassGeometries;
    geometries.Reset();
    entity->CollectGeometries(geometries);
    for (QVGeometry* geometry : geometries)
    {
        QVMaterial* material = geometry->GetMaterial();
        if (QVMaterialEye* eye = material ? material->AsMaterialEye() : nullptr)
            eye->SetEyeClass(eyeClass, index, ioContext.GetScript());
    }
    geometries.Reset();
}

void QVRenderMessageHandlers::EyeLookAtDilation(QVRenderContext& ioContext, const QVMessage& inMessage)
{
    QVEntityView* entity = FindEyeOwner(ioContext, inMessage);
    if (!entity)
        return;
    const QVPreciseVector target(inMessage.GetArgument<QVVector>(2));
    const float dilation = inMessage.GetArgument<float>(3);
    // The +z axis of the entity view's parent frame, in the entity view's own axes.
    const QVVector up = entity->GetLocalTransform().TransformInverseNormal(QVVector(0.0f, 0.0f, 1.0f));
    QVArray<QVGeometry*>& geometries = tEyeLookAtGeometries;
    geometries.Reset();
    entity->CollectGeometries(geometries);
    for (QVGeometry* geometry : geometries)
    {
        QVMaterial* material = geometry->GetMaterial();
        QVMaterialEye* eye = material ? material->AsMaterialEye() : nullptr;
        if (!eye)
            continue;
        // Worked out in double: the target and the eye may lie far from the frame's origin.
        const QVVector direction(target.Minus(geometry->GetLocalTranslate()));
        eye->SetLookAt(direction, up);
        eye->SetDilation(dilation);
    }
    geometries.Reset();
}
