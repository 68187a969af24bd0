#include "entities/entity/QVEntityHost.h"

#include "entities/creation/QVStoredEntity.h"
#include "entities/entity/QVDetachedEntityHost.h"
#include "entities/entity/QVEntity.h"

namespace
{
// Installed at start-up before the gameplay thread runs; read on the gameplay thread only.
QVEntityHost* sInstalledHost = nullptr;
} // namespace

void QVEntityHost::UnloadChildEntitiesExceptActors(QVEntity& ioOwner)
{
    // A held snapshot: unloading may take children out of the owner.
    QVArray<QVSmartReference<QVEntity>> children(ioOwner.GetChildCount());
    for (int32_t i = 0; i < ioOwner.GetChildCount(); ++i)
    {
        QVEntity* child = ioOwner.GetChild(i)->AsEntity();
        if (child && !child->IsActor())
            children.Add(QVSmartReference<QVEntity>(child));
    }
    for (const QVSmartReference<QVEntity>& child : children)
        child->Unload(true, false);
}

QVEntityHost& QVEntityHost::Get()
{
    static QVDetachedEntityHost detachedHost;
    return sInstalledHost ? *sInstalledHost : detachedHost;
}

void QVEntityHost::Install(QVEntityHost* inHost)
{
    sInstalledHost = inHost;
}
