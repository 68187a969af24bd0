#include "planets/QVGenerationContext.h"

QVGenerationContext::QVGenerationContext() : QVContext(QV_KIND_GENERATION)
{
    SetLimitFrameRate(false);
    SetFrameGo();
}

QVGenerationContext::~QVGenerationContext()
{
    StopThread();
}

void QVGenerationContext::Init()
{
    QVContext::Init();
    ReloadScripts();
}

void QVGenerationContext::Update()
{
    // Releases the next frame at once: nobody hands frames over to this context.
    SetFrameGo();
}

bool QVGenerationContext::HandleMessage(QVMessage* inMessage)
{
    return QVContext::HandleMessage(inMessage);
}
