#include "planets/QVGenerationContext.h"

QVGenerationContext::QVGenerationContext() : QVContext(QV_KIND_GENERATION)
{
    SetLimitFrameRate(false);
    SetWakesOnMessages(true);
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
}

bool QVGenerationContext::HasPendingWork()
{
    // A pending stage of generation runs the next frame at once; there are no stages yet.
    return false;
}

bool QVGenerationContext::HandleMessage(QVMessage* inMessage)
{
    return QVContext::HandleMessage(inMessage);
}
