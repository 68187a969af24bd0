#include "game/QVGameplayContext.h"

QVGameplayContext::QVGameplayContext() : QVContext(QV_KIND_GAMEPLAY) {}

QVGameplayContext::~QVGameplayContext()
{
    StopThread();
}

void QVGameplayContext::Update() {}

bool QVGameplayContext::HandleMessage(QVMessage* inMessage)
{
    return QVContext::HandleMessage(inMessage);
}
