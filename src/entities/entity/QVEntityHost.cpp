#include "entities/entity/QVEntityHost.h"

#include "entities/creation/QVStoredEntity.h"
#include "entities/entity/QVEntity.h"
#include "entities/entity/QVEntityScriptValues.h"
#include "runtime/context/QVContext.h"
#include "runtime/context/QVMessage.h"
#include "runtime/core/QVLog.h"
#include "runtime/math/QVRandom.h"
#include "runtime/script/QVScript.h"

namespace
{
// Installed at start-up before the gameplay thread runs; read on the gameplay thread only.
QVEntityHost* sInstalledHost = nullptr;

// The host of entities outside a gameplay context (tools, and before the context installs its
// own): there is no storage, so nothing is stored and no stored entity is found.
class QVDetachedEntityHost : public QVEntityHost
{
public:
    void StoreEntity(QVEntity& /*ioEntity*/) override {}
    QVSmartReference<QVStoredEntity> GetStoredEntity(QVID /*inID*/) const override { return nullptr; }
    void DeleteStoredEntity(QVID /*inID*/) override {}
    void AddStoredOwner(QVEntity& /*ioOwner*/) override {}
};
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

bool QVEntityHost::IsFreeCamOn() const
{
    const QVContext* current = QVContext::GetCurrentContext();
    return current && current->IsDebugInfoOn() && current->GetOption("FreeCam").AsBool(false);
}

void QVEntityHost::PostGenerationMessage(QVMessage* inMessage)
{
    QVContext* current = QVContext::GetCurrentContext();
    QVContext* generation = current ? current->GetGenerationContext() : nullptr;
    if (generation)
        generation->PostMessage(inMessage);
    else
        QVMessage::Release(inMessage);
}

QVSmartReference<QVEntity> QVEntityHost::CreateInteriorEntity()
{
    static bool noted = false;
    if (!noted)
        QVLog::Write("Interior entities are not available yet");
    noted = true;
    return nullptr;
}

QVSmartReference<QVRefObject> QVEntityHost::LoadInteriorMap(const QVString& /*inPath*/)
{
    static bool noted = false;
    if (!noted)
        QVLog::Write("Interior map files are not available yet");
    noted = true;
    return nullptr;
}

QVScriptVar QVEntityHost::GetClassTable(const QVString& inClassName) const
{
    QVScript* script = QVScript::GetCurrent();
    return script ? script->GetClassTable(inClassName.c_str()) : QVScriptVar();
}

void QVEntityHost::PublishEngine(const QVScriptVar& ioScript, QVEntity* inEntity)
{
    QVScriptSetEntity(ioScript, "Engine", inEntity);
}

QVScriptVar QVEntityHost::GetScriptGlobal(const QVString& inName) const
{
    QVScript* script = QVScript::GetCurrent();
    return script ? script->GetGlobal(inName.c_str()) : QVScriptVar();
}

int32_t QVEntityHost::DrawRandom()
{
    // Gameplay thread only, like every entity.
    static QVRandom random;
    return random.NextInt();
}

void QVEntityHost::StoreChildEntities(QVEntity& ioOwner)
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

QVSmartReference<QVEntity> QVEntityHost::CreateEntityFromScript(const QVScriptVar& inScript)
{
    QVSmartReference<QVEntity> entity(new QVEntity());
    entity->SetScript(inScript);
    return entity;
}

QVEntityHost& QVEntityHost::Get()
{
    static QVDetachedEntityHost defaultHost;
    return sInstalledHost ? *sInstalledHost : defaultHost;
}

void QVEntityHost::Install(QVEntityHost* inHost)
{
    sInstalledHost = inHost;
}
