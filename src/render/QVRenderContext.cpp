#include "render/QVRenderContext.h"

#include "runtime/QVEnum.h"
#include "runtime/QVMessage.h"

QVRenderContext::QVRenderContext() : QVContext(QV_KIND_RENDER)
{
    SetLimitFrameRate(false);
}

QVRenderContext::~QVRenderContext()
{
    StopThread();
}

void QVRenderContext::Init()
{
    QVContext::Init();
    ReloadScripts();
}

void QVRenderContext::Update() {}

bool QVRenderContext::HandleMessage(QVMessage* inMessage)
{
    // The gameplay frame's time, sent every frame (scene, seconds, frame number): taken here,
    // used once the render side animates its views.
    static const QVEnum setTimeDelta("QV_MSG_SET_TIME_DELTA");
    inMessage->SetHandled(inMessage->GetType() == setTimeDelta);
    return QVContext::HandleMessage(inMessage);
}
