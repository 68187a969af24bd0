#include "render/QVRenderContext.h"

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
    return QVContext::HandleMessage(inMessage);
}
