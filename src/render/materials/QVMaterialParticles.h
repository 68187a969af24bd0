#pragma once

#include "render/materials/QVMaterial.h"
#include "render/particles/QVMaterialParticlesShared.h"

class QVScriptVar;

// The material of a particle system: drawn by the particle pass alone, always blended. Its look
// lives in shared data that every clone refers to, so that registering a definition again
// changes every running particle system of that name at once.
class QVMaterialParticles : public QVMaterial
{
public:
    QVMaterialParticles();

    // A new particle material with this material's state and the same shared data (not a copy).
    QVSmartReference<QVMaterial> Clone() const override;
    // The particle pass alone.
    void UpdatePasses() override;
    bool IsMaterialParticles() const override { return true; }
    QVMaterialParticles* AsMaterialParticles() override { return this; }

    // Reads the definition table into the shared data (made when missing).
    void LoadDefinition(const QVScriptVar& inTable);
    // Copies the other's definition values into this material's shared data (made when
    // missing), which every clone of this material sees.
    void CopySharedFrom(const QVMaterialParticles& inOther);

    // The shared data; null until the material was first filled.
    QVMaterialParticlesShared* GetSharedData() const { return mpSharedData.Get(); }
    const QVParticleStyle* GetStyles() const;
    QVEnum GetBlendStyle() const;
    QVEnum GetName() const;

private:
    QVMaterialParticlesShared& MakeSharedData();

    QVSmartReference<QVMaterialParticlesShared> mpSharedData;
};
