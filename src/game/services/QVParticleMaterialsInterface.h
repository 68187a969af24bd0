#pragma once

class QVScriptVar;

// What the gameplay scripts ask of the particle materials the render context draws. Gameplay
// (main) thread.
class QVParticleMaterialsInterface
{
public:
    virtual ~QVParticleMaterialsInterface() = default;

    // A particle material and its emitter built from the definition table and handed to the
    // render context, which installs them under the table's "Name" at its next frame.
    virtual void CreateParticleMaterial(const QVScriptVar& inTable) = 0;
};
