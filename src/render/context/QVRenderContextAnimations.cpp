// QVRenderContext: beams and the value animations of views and stored objects. A play message
// replaces the object's running animation; the frame advances the states of the views of each
// scene view it draws.

#include "render/context/QVRenderContext.h"

#include "render/context/QVRenderMessageHandlers.h"
#include "render/geometry/QVBeamGeometry.h"
#include "render/views/scene/QVSceneView.h"
#include "runtime/context/QVMessage.h"

QVGeometerySharedData* QVRenderContext::GetBeamTubeMesh()
{
    if (!mpBeamTubeMesh)
    {
        QVSmartReference<QVGeometry> tube(new QVGeometry());
        QVBeamGeometry::MakeTubeMesh(*tube);
        mpBeamTubeMesh = QVSmartReference<QVGeometerySharedData>(tube->GetSharedData());
    }
    return mpBeamTubeMesh.Get();
}

void QVRenderContext::PlayAnimation(QVID inObject, QVEnum inAnimation)
{
    mTileStates.AddDefault().Set(inObject, inAnimation);
}

void QVRenderContext::RemoveTileStates(QVID inObject)
{
    for (int32_t i = mTileStates.GetCount() - 1; i >= 0; --i)
    {
        if (mTileStates[i].GetTileID() == inObject)
            mTileStates.RemoveAt(i);
    }
}

void QVRenderContext::AdvanceTileStates(QVSceneView& ioSceneView)
{
    // A state's callback may run a script, which cannot reach this array: indices stay valid.
    for (int32_t i = 0; i < mTileStates.GetCount(); ++i)
    {
        if (QVView* view = ioSceneView.FindView(mTileStates[i].GetTileID()))
            mTileStates[i].Advance(mTimeDelta, view);
    }
}

void QVRenderMessageHandlers::UpdateBeam(QVRenderContext& ioContext, const QVMessage& inMessage)
{
    QVSceneView* scene = ioContext.FindSceneView(inMessage.GetArgument<QVID>(0));
    QVView* view = scene ? scene->FindView(inMessage.GetArgument<QVID>(1)) : nullptr;
    QVGeometry* geometry = view ? view->GetGeometry() : nullptr;
    QVBeamGeometry* beam = geometry ? geometry->AsBeamGeometry() : nullptr;
    if (beam)
        beam->SetLengthAndMovement(inMessage.GetArgument<float>(2), inMessage.GetArgument<float>(3));
}

void QVRenderMessageHandlers::PlayAnimation(QVRenderContext& ioContext, const QVMessage& inMessage)
{
    const QVID object = inMessage.GetArgument<QVID>(1);
    ioContext.RemoveTileStates(object);
    ioContext.PlayAnimation(object, inMessage.GetArgument<QVEnum>(2));
}
