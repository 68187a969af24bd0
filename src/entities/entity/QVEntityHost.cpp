#include "entities/entity/QVEntityHost.h"

#include "runtime/QVContext.h"
#include "runtime/QVMessage.h"

namespace
{
// Installed at start-up before the gameplay thread runs; read on the gameplay thread only.
QVEntityHost* sInstalledHost = nullptr;
} // namespace

void QVEntityHost::PostRenderMessage(QVMessage* inMessage)
{
    QVContext* current = QVContext::GetCurrentContext();
    QVContext* render = current ? current->GetRenderContext() : nullptr;
    if (render)
        render->PostMessage(inMessage);
    else
        QVMessage::Release(inMessage);
}

QVEntityHost& QVEntityHost::Get()
{
    static QVEntityHost defaultHost;
    return sInstalledHost ? *sInstalledHost : defaultHost;
}

void QVEntityHost::Install(QVEntityHost* inHost)
{
    sInstalledHost = inHost;
}
