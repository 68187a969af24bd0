#pragma once

#include "game/services/QVParticleMaterialsInterface.h"
#include "game/services/QVUnavailableNote.h"

// Particle materials until they are built: nothing reaches the render context; the first call
// logs "Particle materials is not available yet".
class QVParticleMaterialsUnavailable : public QVParticleMaterialsInterface
{
public:
    void CreateParticleMaterial(const QVScriptVar&) override { mNote.Note(); }

private:
    QVUnavailableNote mNote{"Particle materials"};
};
