#pragma once

#include "game/services/QVParticleMaterialsInterface.h"

// The particle materials: each definition is read on the gameplay thread into a new particle
// material (its look) and a new emitter (its birth), which go to the render context in
// QV_MSG_SET_PARTICLE_MATERIALS under the definition's "Name"; the render context files them
// for the particle systems of that name.
class QVParticleMaterials : public QVParticleMaterialsInterface
{
public:
    void CreateParticleMaterial(const QVScriptVar& inTable) override;
};
