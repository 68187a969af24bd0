#pragma once

#include "entities/QVObject.h"
#include "runtime/containers/QVSmartReference.h"

#include <cstdint>

class QVGeometry;
class QVPlanetDef;

// One of the six curved patches of a planet's atmosphere shell: a geometry for its face made
// from one pair of vertex and index buffers shared by every patch of every planet, with its own
// material, bounds and a rotation that turns the shared patch onto the face. The planet
// generator creates and removes the nodes and hands their geometries to the render context.
// Generation thread only.
class QVAtmosphereNode : public QVObject
{
public:
    QVAtmosphereNode();
    ~QVAtmosphereNode() override;

    void SetFace(int32_t inFace) { mFace = inFace; }
    void SetPlanetDef(QVPlanetDef* inDef) { mpPlanetDef = inDef; }
    // Builds the shared buffers on first use, then this patch's material and geometry.
    virtual void Create();

    int32_t GetFace() const { return mFace; }
    QVGeometry* GetAtmosphereGeometry() const { return mrAtmosphereGeometry.Get(); }

    // Releases the shared buffers (game shut-down).
    static void ReleaseSharedBuffers();
    // Shared buffers built so far in the process (each of the two counts once), and whether
    // both exist now.
    static int32_t GetSharedBufferBuildCount();
    static bool HasSharedBuffers();

private:
    int32_t mFace = 6;
    QVPlanetDef* mpPlanetDef = nullptr;
    QVSmartReference<QVGeometry> mrAtmosphereGeometry;
};
