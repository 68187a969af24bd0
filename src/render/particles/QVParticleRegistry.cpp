/*
 * Keeps the particle materials and emitters by name and builds the shared quad mesh on first
 * request. Register updates the kept objects in place, so pointers handed out earlier by
 * FindMaterial and FindEmitter go on referring to the current definition.
 */
#include "render/particles/QVParticleRegistry.h"

#include "render/geometry/QVGeometerySharedData.h"
#include "render/materials/QVMaterialParticles.h"
#include "render/particles/QVParticleEmitter.h"
#include "render/particles/QVParticleGeometry.h"

QVParticleRegistry::QVParticleRegistry() = default;
QVParticleRegistry::~QVParticleRegistry() = default;

// Either pointer may be null, which leaves that half of the definition untouched. Replacing the
// kept object instead of copying into it would cut running systems off from later changes.
void QVParticleRegistry::Register(QVEnum inName, const QVMaterialParticles* inMaterial, const QVParticleEmitter* inEmitter)
{
    if (inMaterial)
    {
        QVSmartReference<QVMaterialParticles>& material = mMaterials[inName];
        if (!material)
            material = QVSmartReference<QVMaterialParticles>(new QVMaterialParticles());
        material->CopySharedFrom(*inMaterial);
    }
    if (inEmitter)
    {
        QVSmartReference<QVParticleEmitter>& emitter = mEmitters[inName];
        if (!emitter)
            emitter = QVSmartReference<QVParticleEmitter>(new QVParticleEmitter());
        *emitter = *inEmitter;
    }
}

QVMaterialParticles* QVParticleRegistry::FindMaterial(QVEnum inName) const
{
    const auto found = mMaterials.find(inName);
    return found != mMaterials.end() ? found->second.Get() : nullptr;
}

QVParticleEmitter* QVParticleRegistry::FindEmitter(QVEnum inName) const
{
    const auto found = mEmitters.find(inName);
    return found != mEmitters.end() ? found->second.Get() : nullptr;
}

// The registry keeps its own reference, so the returned pointer is borrowed.
QVGeometerySharedData* QVParticleRegistry::GetQuadMesh()
{
    if (!mpQuadMesh)
    {
        mpQuadMesh = QVSmartReference<QVGeometerySharedData>(new QVGeometerySharedData());
        QVParticleGeometry::MakeQuadMesh(mpQuadMesh->GetVertices(), mpQuadMesh->GetIndices());
        mpQuadMesh->ComputeBounds();
    }
    return mpQuadMesh.Get();
}
