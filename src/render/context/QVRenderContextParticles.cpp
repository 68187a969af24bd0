// QVRenderContext: the particle messages. A particle system lives under an entity's view, named
// by its slot; entities keep a looping effect alive by sending its message every frame.

#include "render/context/QVRenderContext.h"

#include "entities/entity/QVEntity.h"
#include "render/context/QVRenderMessageHandlers.h"
#include "render/context/QVRenderMessages.h"
#include "render/materials/QVMaterialParticles.h"
#include "render/particles/QVParticleEmitter.h"
#include "render/particles/QVParticleGeometry.h"
#include "render/views/entity/QVEntityView.h"
#include "render/views/scene/QVSceneView.h"
#include "runtime/context/QVMessage.h"
#include "runtime/core/QVErrorReporter.h"

#include <algorithm>

// Starts the effect in a slot of the entity, or refreshes the one already there. A repeated
// message updates the name, strength and transform of the running system without starting it over.
void QVRenderMessageHandlers::SetParticleSystem(QVRenderContext& ioContext, const QVMessage& inMessage)
{
    QVSceneView* scene = ioContext.FindSceneView(inMessage.GetArgument<QVID>(0));
    const QVID entityID = inMessage.GetArgument<QVID>(1);
    QVEntityView* entity = scene ? scene->FindEntityView(entityID) : nullptr;
    if (!entity)
        return;
    const QVEnum slot = inMessage.GetArgument<QVEnum>(2);
    const QVEnum name = inMessage.GetArgument<QVEnum>(3);
    const QVTransform transform = inMessage.GetArgument<QVTransform>(4);
    const float strength = std::clamp(inMessage.GetArgument<float>(5), 0.0f, 1.0f);

    QVSmartReference<QVParticleGeometry> system;
    // An empty slot is never searched for, so such a message always counts as a new system.
    if (!slot.IsEmpty())
        system = entity->FindParticleGeometry(slot);
    const bool isNew = !system;
    if (isNew)
    {
        // No system is made just to emit nothing. The negated test also catches a NaN strength. A
        // system that already exists goes on below and takes the strength of 0.
        if (!(strength > 0.0f))
            return;
        system = QVSmartReference<QVParticleGeometry>(new QVParticleGeometry());
        system->SetName(slot.GetString());
    }
    QVParticleRegistry& registry = ioContext.GetParticleRegistry();
    QVMaterialParticles* current = system->GetParticleMaterial();
    if (!current || current->GetName() != name)
    {
        // Each system gets its own clone, so changes to its material do not reach the registered
        // one. For an unknown name the error is reported and the former material, if any, stays.
        if (QVMaterialParticles* material = registry.FindMaterial(name))
            system->SetMaterial(material->Clone().Get());
        else
            QV_REPORT_ERROR("Cannot find particles with name " + name.GetString());
    }
    if (!system->GetEmitter() || system->GetEmitter()->GetName() != name)
        system->SetEmitter(registry.FindEmitter(name));
    system->SetStrength(strength);
    system->SetStopped(false);
    system->SetLocalTransform(transform);
    // Attaching and pre-emitting are for new systems only; a refreshed one already hangs under the
    // entity.
    if (!isNew)
        return;
    scene->AttachObjectToEntity(system.Get(), entityID);
    QVParticleEmitter* emitter = system->GetEmitter();
    // A precreation time of 2 emits two seconds' worth at once, so the effect does not begin
    // empty.
    if (emitter && emitter->GetPrecreationTime() > 0.0f && ioContext.GetRandom())
        emitter->Emit(emitter->GetPrecreationTime(), strength, *system, *ioContext.GetRandom(),
                      ioContext.GetGlobalParticleRate());
}

void QVRenderMessageHandlers::SetParticleBeamLength(QVRenderContext& ioContext, const QVMessage& inMessage)
{
    QVSceneView* scene = ioContext.FindSceneView(inMessage.GetArgument<QVID>(0));
    QVEntityView* entity = scene ? scene->FindEntityView(inMessage.GetArgument<QVID>(1)) : nullptr;
    if (!entity)
        return;
    const QVEnum slot = inMessage.GetArgument<QVEnum>(2);
    const float length = inMessage.GetArgument<float>(3);
    // The walk covers all children, so every particle system with this slot name gets the length.
    // A child of that name that is no particle system is skipped.
    for (int32_t i = 0; i < entity->GetChildCount(); ++i)
    {
        QVObject* child = entity->GetChild(i);
        QVParticleGeometry* system = child->GetNameEnum() == slot ? child->AsParticleGeometry() : nullptr;
        if (system && system->GetEmitter())
            system->GetEmitter()->SetBeamLength(length);
    }
}

// Registers a material and an emitter under the name SetParticleSystem later looks up, so this
// message has to come first. An object of another type becomes null through the casts and is
// passed on as null.
void QVRenderMessageHandlers::SetParticleMaterials(QVRenderContext& ioContext, const QVMessage& inMessage)
{
    const QVSmartReference<QVRefObject> material = inMessage.GetObjectArgument<QVRefObject>(1);
    const QVSmartReference<QVRefObject> emitter = inMessage.GetObjectArgument<QVRefObject>(2);
    QVMaterial* asMaterial = dynamic_cast<QVMaterial*>(material.Get());
    ioContext.GetParticleRegistry().Register(inMessage.GetArgument<QVEnum>(0),
                                             asMaterial ? asMaterial->AsMaterialParticles() : nullptr,
                                             dynamic_cast<QVParticleEmitter*>(emitter.Get()));
}
