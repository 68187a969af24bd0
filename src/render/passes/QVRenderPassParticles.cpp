/*
 * Draws a particle system by turning its live particles into constant-buffer records for the
 * shader. The creation methods make the states and the five buffers in slot order. For each system
 * RenderObject then writes the world matrix and fog, packs the particles with FillParticleData,
 * uploads both with the material's styles and picks the blend state for its style. One set of
 * member structures serves the systems in turn, so what the shader reads must be filled anew
 * before each upload.
 */
#include "render/passes/QVRenderPassParticles.h"

#include "render/materials/QVMaterialParticles.h"
#include "render/particles/QVParticleGeometry.h"
#include "render/passes/QVRenderPassState.h"
#include "render/renderer/QVRenderer.h"
#include "runtime/core/QVErrorReporter.h"

#include <cfloat>

void QVWriteFoggedObjectRecord(QVObjectRecordConstants& outRecord, QVGeometry& inGeometry, const QVDataFog& inFog,
                               float inFogMultiplier)
{
    const QVMatrix world = inGeometry.GetWorldMatrix();
    // Row and column swap places: the translation in world.m[3][0] lands in mWorld[3].
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            outRecord.mWorld[row * 4 + column] = world.m[column][row];
    outRecord.mFogColor = QVFloat4{inFog.mRed, inFog.mGreen, inFog.mBlue, 1.0f};
    outRecord.mFogSlope = inFog.mSlope;
    outRecord.mFogDensity = inFog.mDensity * inFogMultiplier;
}

QVRenderPassParticles::QVRenderPassParticles() : mpParticleData(std::make_unique<QVParticleDataConstants>())
{
    *mpParticleData = QVParticleDataConstants{};
}

QVRenderPassParticles::~QVRenderPassParticles() = default;

void QVRenderPassParticles::CreateDepthStencilStates()
{
    QVGpuDepthStencilDesc desc = MakeDepthStencilDesc();
    desc.DepthEnable = true;
    // Particles are hidden by nearer geometry but leave the depth alone, so they do not hide each
    // other.
    desc.DepthWriteMask = QV_DEPTH_WRITE_MASK_ZERO;
    desc.DepthFunc = QV_COMPARISON_LESS_EQUAL;
    desc.StencilEnable = false;
    MakeDepthStencilStates(desc);
}

void QVRenderPassParticles::CreateBlendState()
{
    mBlendStates.Create(mpRenderer, mName);
}

void QVRenderPassParticles::CreateConstantBuffers()
{
    // Buffers already made are kept. The order of the additions below is the slot order that
    // RenderObject relies on: 1 object, 3 styles, 4 particle data.
    if (!mpRenderer || !mConstantBuffers.IsEmpty())
        return;
    mConstantBufferCount = 5;
    mConstantBuffers.SetCapacity(5);
    mConstantBuffers.Add(QVGpuPtr<QVGpuBuffer>(mpRenderer->GetPerFrameConstants()));
    mpRenderer->CreateConstantBuffer(sizeof(QVObjectConstants), mConstantBuffers.AddDefault(), mName);
    mpRenderer->CreateConstantBuffer(sizeof(QVPlanetConstants), mConstantBuffers.AddDefault(), mName);
    mpRenderer->CreateConstantBuffer(sizeof(QVParticleStyle) * MAX_PARTICLE_STYLES, mConstantBuffers.AddDefault(), mName);
    mpRenderer->CreateConstantBuffer(sizeof(QVParticleDataConstants), mConstantBuffers.AddDefault(), mName);
}

int32_t QVRenderPassParticles::FillParticleData(QVParticleGeometry& inSystem, QVParticleDataConstants& outData)
{
    outData.mElapsedTime = inSystem.GetRunningTime();
    outData.mScale = inSystem.GetSizeFactor();
    int32_t count = 0;
    for (int32_t i = 0; i < MAX_PARTICLE_COUNT; ++i)
    {
        const QVParticle& particle = inSystem.GetParticle(i);
        if (!particle.mAlive)
            continue;
        // Packs without gaps: live slots 0, 2 and 5 become records 0, 1 and 2.
        QVParticleRecord& record = outData.mRecords[count++];
        record.mPosition[0] = particle.mPosition[0];
        record.mPosition[1] = particle.mPosition[1];
        record.mPosition[2] = particle.mPosition[2];
        record.mAge = particle.mAge;
        record.mStyleIndex = particle.mStyleIndex;
    }
    // The structure is reused, so records left from a fuller system must be overwritten or they
    // would be drawn again.
    for (int32_t i = count; i < MAX_PARTICLE_COUNT; ++i)
    {
        QVParticleRecord& record = outData.mRecords[i];
        record.mPosition[0] = record.mPosition[1] = record.mPosition[2] = FLT_MAX;
        record.mAge = -FLT_MAX;
        record.mStyleIndex = 0;
    }
    return count;
}

void QVRenderPassParticles::RenderObject(QVGeometry* inGeometry)
{
    QVParticleGeometry* system = inGeometry ? inGeometry->AsParticleGeometry() : nullptr;
    QVMaterialParticles* material = system ? system->GetParticleMaterial() : nullptr;
    // A geometry that is not a particle system, or has no particle material or shared data, goes
    // to CheckMaterial with a null material and nothing is uploaded.
    if (!material || !material->GetSharedData())
    {
        CheckMaterial(inGeometry, nullptr);
        return;
    }
    const QVMaterialParticlesShared& shared = *material->GetSharedData();
    QVWriteFoggedObjectRecord(mObjectConstants.mObject, *system, GetFrameState().GetCurrentFog(), shared.GetFogMultiplier());
    Upload(GetConstantBuffer(1), &mObjectConstants);
    SetPlanetView(GetFrameState().GetCurrentPlanetView());
    mParticleRecordCount = FillParticleData(*system, *mpParticleData);
    Upload(GetConstantBuffer(3), shared.GetStyles());
    Upload(GetConstantBuffer(4), mpParticleData.get());
    QVGpuBlendState* blend = mBlendStates.ForStyle(shared.GetBlendStyle());
    // An unknown style leaves whatever blend state was bound; by now the buffers are already
    // uploaded.
    if (!blend)
    {
        QV_REPORT_ERROR("Unrecognized Particle draw style: " + shared.GetBlendStyle().GetString());
        return;
    }
    if (QVGpuContext* context = mpRenderer ? mpRenderer->GetContext() : nullptr)
    {
        const float blendFactor[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        context->OMSetBlendState(blend, blendFactor, 0xFFFFFFFFu);
    }
}
