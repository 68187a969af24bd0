/*
 * Answers an entity's host calls when no gameplay context stands behind them. Messages, the free
 * camera option and script lookups go through the current context or script, fetched anew on each
 * call, so the result follows whichever is current at that moment. Requests it cannot serve give
 * null or an empty value, which callers have to expect.
 */
#include "entities/entity/QVDetachedEntityHost.h"

#include "entities/QVObjectCodec.h"
#include "entities/creation/QVStoredEntity.h"
#include "entities/entity/QVEntity.h"
#include "entities/entity/QVEntityScriptValues.h"
#include "entities/entity/QVPortalSetup.h"
#include "runtime/context/QVContext.h"
#include "runtime/context/QVMessage.h"
#include "runtime/core/QVLog.h"
#include "runtime/math/QVRandom.h"
#include "runtime/script/QVScript.h"

void QVDetachedEntityHost::PostRenderMessage(QVMessage* inMessage)
{
    QVContext* current = QVContext::GetCurrentContext();
    // Without a current context the target is null, yet the message is still handed over:
    // PostMessageTo alone decides what becomes of it.
    QVContext::PostMessageTo(current ? current->GetRenderContext() : nullptr, inMessage);
}

bool QVDetachedEntityHost::IsFreeCamOn() const
{
    const QVContext* current = QVContext::GetCurrentContext();
    // The option counts only while debug info is on; no context means no free camera.
    return current && current->IsDebugInfoOn() && current->GetOption("FreeCam").AsBool(false);
}

void QVDetachedEntityHost::PostGenerationMessage(QVMessage* inMessage)
{
    QVContext* current = QVContext::GetCurrentContext();
    QVContext::PostMessageTo(current ? current->GetGenerationContext() : nullptr, inMessage);
}

QVSmartReference<QVEntity> QVDetachedEntityHost::CreateInteriorEntity()
{
    // The interior entity lives above the entities: the installed object codec makes it by its
    // save tag (the default codec, knowing plain nodes only, reports the tag and gives none).
    const QVSmartReference<QVObject> made = QVObjectCodec::Get().CreateObject(QVEnum("INTERIOR_ENTITY"));
    // A made object that is not an entity also ends as null here.
    return QVSmartReference<QVEntity>(made ? made->AsEntity() : nullptr);
}

QVSmartReference<QVEntity> QVDetachedEntityHost::CreatePortalEntity(const QVPortalSetup& /*inSetup*/)
{
    // Portals draw and collide through the render and interior code of a gameplay context.
    static bool noted = false;
    // The flag is static, so the note is written once per process, however many hosts or setups
    // ask.
    if (!noted)
        QVLog::Write("Portal entities are not made outside a gameplay context");
    noted = true;
    return nullptr;
}

QVSmartReference<QVRefObject> QVDetachedEntityHost::LoadInteriorMap(const QVString& /*inPath*/)
{
    static bool noted = false;
    if (!noted)
        QVLog::Write("Interior map files are not available yet");
    noted = true;
    return nullptr;
}

QVScriptVar QVDetachedEntityHost::GetClassTable(const QVString& inClassName) const
{
    QVScript* script = QVScript::GetCurrent();
    return script ? script->GetClassTable(inClassName.c_str()) : QVScriptVar();
}

void QVDetachedEntityHost::PublishEngine(const QVScriptVar& ioScript, QVEntity* inEntity)
{
    QVScriptSetEntity(ioScript, "Engine", inEntity);
}

QVScriptVar QVDetachedEntityHost::GetScriptGlobal(const QVString& inName) const
{
    QVScript* script = QVScript::GetCurrent();
    return script ? script->GetGlobal(inName.c_str()) : QVScriptVar();
}

int32_t QVDetachedEntityHost::DrawRandom()
{
    // Gameplay thread only, like every entity.
    static QVRandom random;
    // One generator serves every detached host, so a draw through one advances the sequence the
    // others see.
    return random.NextInt();
}

QVSmartReference<QVEntity> QVDetachedEntityHost::CreateEntityFromScript(const QVScriptVar& inScript)
{
    // A plain QVEntity whatever the script describes; the script is attached before the caller
    // sees it.
    QVSmartReference<QVEntity> entity(new QVEntity());
    entity->SetScript(inScript);
    return entity;
}
