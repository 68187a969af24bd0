/*
 * Gives a geometry a limited life and a scale that may be set from another thread.
 * SetGeometryScale only parks the value under mScaleLock; the next UpdateTransformsAndBounds
 * applies it, runs the ordinary geometry update and then takes the frame time off the life. Once
 * the life is spent, that same update posts the detach and unstore messages.
 */
#include "render/geometry/QVDebugGeometry.h"

#include "render/context/QVRenderMessages.h"
#include "render/views/scene/QVSceneView.h"
#include "runtime/context/QVContext.h"
#include "runtime/context/QVContextBlock.h"
#include "runtime/context/QVMessage.h"

#include <atomic>

namespace
{
std::atomic<int32_t> sLiveCount{0};

// The render context of the calling thread's context block takes the message in its next
// frame; without one (tools, tests) nobody does and it goes back to the pool.
void PostToRender(QVMessage* inMessage)
{
    if (QVContextBlock::GetForThread().GetContext(QVContext::QV_KIND_RENDER))
        inMessage->Send(QVContext::QV_KIND_RENDER);
    else
        QVMessage::Release(inMessage);
}
} // namespace

QVDebugGeometry::QVDebugGeometry(QVID inObjectID, float inLife) : mObjectID(inObjectID), mRemainingLife(inLife)
{
    ++sLiveCount;
}

QVDebugGeometry::~QVDebugGeometry()
{
    --sLiveCount;
}

int32_t QVDebugGeometry::GetLiveCount()
{
    return sLiveCount.load();
}

void QVDebugGeometry::SetGeometryScale(float inX, float inY, float inZ)
{
    const std::lock_guard<std::mutex> lock(mScaleLock);
    mPendingScale = QVVector(inX, inY, inZ);
    mScalePending = true;
}

void QVDebugGeometry::UpdateTransformsAndBounds()
{
    {
        const std::lock_guard<std::mutex> lock(mScaleLock);
        // The base version is called by name: the override would lock mScaleLock again on the same
        // thread, and std::mutex is not recursive.
        if (mScalePending)
            QVGeometry::SetGeometryScale(mPendingScale.x, mPendingScale.y, mPendingScale.z);
        mScalePending = false;
    }
    QVGeometry::UpdateTransformsAndBounds();

    QVSceneView* sceneView = nullptr;
    for (QVObject* node = this; node && !sceneView; node = node->GetParent())
        sceneView = node->IsSceneView() ? node->AsSceneView() : nullptr;
    if (!sceneView)
        return;
    mRemainingLife -= sceneView->GetTimeDelta();
    // Zero still counts as alive: a life of 5.0 at 0.5 s a frame stands at 0.0 after ten updates,
    // and the eleventh posts the messages.
    if (mRemainingLife >= 0.0f)
        return;
    QVMessage* detach = QVMessage::Acquire(MESSAGE_DETACH_OBJECT);
    detach->AddArgument(sceneView->GetID());
    detach->AddArgument(static_cast<QVRefObject*>(this));
    PostToRender(detach);
    QVMessage* unstore = QVMessage::Acquire(MESSAGE_UNSTORE_OBJECT_ID);
    unstore->AddArgument(mObjectID);
    PostToRender(unstore);
}
