#pragma once

#include "render/particles/QVParticleStyle.h"
#include "render/passes/QVRenderPass.h"
#include "render/passes/QVStyleBlendStates.h"

#include <cstdint>
#include <memory>

class QVParticleGeometry;
class QVDataFog;

// The object record of the particle and beam passes: only the world matrix (transposed) and the
// fog, its density times the multiplier.
void QVWriteFoggedObjectRecord(QVObjectRecordConstants& outRecord, QVGeometry& inGeometry, const QVDataFog& inFog,
                               float inFogMultiplier);

// One particle as the particle shader reads it (32 bytes).
struct QVParticleRecord
{
    float mPosition[3];
    float mAge;
    int32_t mStyleIndex;
    float mUnused[3];
};

// The Particle Data buffer: the system's running time and size factor, then one record per
// slot; the live particles first, the rest holding the empty values the shader skips.
struct QVParticleDataConstants
{
    float mElapsedTime;
    float mScale;
    float mUnused[2];
    QVParticleRecord mRecords[MAX_PARTICLE_COUNT];
};
static_assert(sizeof(QVParticleDataConstants) == 32784, "the particle shader reads 32784 bytes");

// The built-in pass "Particles": draws each particle system with one indexed draw of the shared
// quad mesh; the vertex shader places every quad from the Particle Data records and colours it
// from the material's Style Constants. It does not write depth, and blends by the material's
// blend style (alpha, add, subtract or multiply), each a state made once at creation.
//
// Constant buffers: per frame, object, planet, Style Constants (832 bytes), Particle Data.
// Render thread only.
class QVRenderPassParticles : public QVRenderPass
{
public:
    QVRenderPassParticles();
    ~QVRenderPassParticles() override;

    void CreateDepthStencilStates() override;
    void RenderObject(QVGeometry* inGeometry) override;
    void CreateConstantBuffers() override;
    void CreateBlendState() override;

    // Fills the image from the system: live particles packed in slot order, the rest empty.
    // Returns the number of records filled.
    static int32_t FillParticleData(QVParticleGeometry& inSystem, QVParticleDataConstants& outData);
    const QVParticleDataConstants& GetParticleData() const { return *mpParticleData; }

private:
    QVStyleBlendStates mBlendStates;
    int32_t mParticleRecordCount = 0;
    // Large: kept off the pass object's own block.
    std::unique_ptr<QVParticleDataConstants> mpParticleData;
};
