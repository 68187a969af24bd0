/*
 * Turns one definition table into a material and an emitter and posts both to the render context
 * in a single message. Both objects are loaded before the message is sent, so the render side gets
 * them ready to install.
 */
#include "game/services/QVParticleMaterials.h"

#include "render/context/QVRenderMessages.h"
#include "render/materials/QVMaterialParticles.h"
#include "render/particles/QVParticleEmitter.h"
#include "runtime/context/QVContext.h"
#include "runtime/context/QVContextBlock.h"
#include "runtime/context/QVMessage.h"
#include "runtime/script/QVScriptVar.h"

void QVParticleMaterials::CreateParticleMaterial(const QVScriptVar& inTable)
{
    // Without a render context (a game without drawing) nothing would ever draw the particles.
    if (!inTable.IsTable() || !QVContextBlock::GetForThread().GetContext(QVContext::QV_KIND_RENDER))
        return;
    QVSmartReference<QVMaterialParticles> material(new QVMaterialParticles());
    material->LoadDefinition(inTable);
    QVSmartReference<QVParticleEmitter> emitter(new QVParticleEmitter());
    emitter->LoadFromTable(inTable);
    QVMessage* message = QVMessage::Acquire(QV_MSG_SET_PARTICLE_MATERIALS);
    // The arguments go in the order name, material, emitter; a table without "Name" sends a
    // default QVEnum.
    message->AddArgument(inTable.GetEnum("Name", QVEnum()));
    message->AddArgument(static_cast<QVRefObject*>(material.Get()));
    message->AddArgument(static_cast<QVRefObject*>(emitter.Get()));
    message->Send(QVContext::QV_KIND_RENDER);
}
