#pragma once

#include "render/particles/QVParticleStyle.h"
#include "runtime/containers/QVRefObject.h"
#include "runtime/core/QVEnum.h"

class QVScriptVar;

// The look of one particle definition, shared by every particle material of that name: four
// styles in exactly the layout the particle pass uploads ("Style Constants"), the blend style,
// the definition name and how much of the scene's fog reaches the particles.
//
// Filled on the gameplay thread from a definition table; from its registration on, touched only
// on the render thread.
class QVMaterialParticlesShared : public QVRefObject
{
public:
    QVMaterialParticlesShared();

    // Lifetime 1, no keys and every key white, unit sized, opaque, with white emission and no
    // bloom; alpha blending.
    void SetDefaults();
    // Reads the definition table (nothing unless it is a table): "Name", "BlendStyle",
    // "EmitBloom" (the keys' default), "FogMult" and "Styles" with their "Lifetime" and "Keys".
    void LoadFromTable(const QVScriptVar& inTable);
    // Copies the values of the other (styles, blend style, name, fog multiplier).
    void CopyFrom(const QVMaterialParticlesShared& inOther);

    const QVParticleStyle* GetStyles() const { return mStyles; }
    QVEnum GetBlendStyle() const { return mBlendStyle; }
    QVEnum GetName() const { return mName; }
    float GetFogMultiplier() const { return mFogMultiplier; }

private:
    QVParticleStyle mStyles[MAX_PARTICLE_STYLES];
    QVEnum mBlendStyle;
    QVEnum mName;
    float mFogMultiplier = 0.66f;
};
