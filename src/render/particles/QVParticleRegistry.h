#pragma once

#include "runtime/containers/QVSmartReference.h"
#include "runtime/core/QVEnum.h"

#include <unordered_map>

class QVGeometerySharedData;
class QVMaterialParticles;
class QVParticleEmitter;

// The particle definitions the render context knows, by name: one particle material (whose
// shared data every running system of that name draws with) and one emitter (shared by those
// systems), and the quad mesh every particle system draws from. Render thread only.
class QVParticleRegistry
{
public:
    QVParticleRegistry();
    ~QVParticleRegistry();

    // Files the definition under the name: the first time a new material and emitter are kept;
    // later registrations copy into the kept ones, so running systems see the new values.
    void Register(QVEnum inName, const QVMaterialParticles* inMaterial, const QVParticleEmitter* inEmitter);
    QVMaterialParticles* FindMaterial(QVEnum inName) const;
    QVParticleEmitter* FindEmitter(QVEnum inName) const;
    // The shared quad mesh, built the first time.
    QVGeometerySharedData* GetQuadMesh();

private:
    // Looked up by name only; never walked, so their order decides nothing.
    std::unordered_map<QVEnum, QVSmartReference<QVMaterialParticles>> mMaterials;
    std::unordered_map<QVEnum, QVSmartReference<QVParticleEmitter>> mEmitters;
    QVSmartReference<QVGeometerySharedData> mpQuadMesh;
};
