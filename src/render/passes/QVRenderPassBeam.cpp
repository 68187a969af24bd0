/*
 * Prepares constants and states for beams, one at a time. CreateConstantBuffers lays out four
 * buffers whose positions the other methods rely on: RenderObject fills 1 and 3 itself and leaves
 * the planet view to SetPlanetView. BeginRender binds what a run of beams shares, while
 * RenderObject sets the blend state per beam, after the base's states are in place.
 */
#include "render/passes/QVRenderPassBeam.h"

#include "render/context/QVRenderContext.h"
#include "render/geometry/QVBeamGeometry.h"
#include "render/passes/QVRenderPassParticles.h"
#include "render/passes/QVRenderPassState.h"
#include "render/renderer/QVRenderer.h"
#include "runtime/context/QVContextBlock.h"

QVRenderPassBeam::QVRenderPassBeam() = default;

QVRenderPassBeam::~QVRenderPassBeam() = default;

void QVRenderPassBeam::CreateDepthStencilStates()
{
    QVGpuDepthStencilDesc desc = MakeDepthStencilDesc();
    desc.DepthEnable = true;
    desc.DepthWriteMask = QV_DEPTH_WRITE_MASK_ALL;
    desc.DepthFunc = QV_COMPARISON_LESS_EQUAL;
    MakeDepthStencilStates(desc);
}

void QVRenderPassBeam::CreateBlendState()
{
    mBlendStates.Create(mpRenderer, mName);
}

void QVRenderPassBeam::CreateConstantBuffers()
{
    // A filled array means the buffers exist, so a repeated call adds no second set and the
    // indices stay valid.
    if (!mpRenderer || !mConstantBuffers.IsEmpty())
        return;
    mConstantBufferCount = 4;
    mConstantBuffers.SetCapacity(4);
    mConstantBuffers.Add(QVGpuPtr<QVGpuBuffer>(mpRenderer->GetPerFrameConstants()));
    mpRenderer->CreateConstantBuffer(sizeof(QVObjectConstants), mConstantBuffers.AddDefault(), mName);
    mpRenderer->CreateConstantBuffer(sizeof(QVPlanetConstants), mConstantBuffers.AddDefault(), mName);
    mpRenderer->CreateConstantBuffer(sizeof(QVBeamConstants), mConstantBuffers.AddDefault(), mName);
}

void QVRenderPassBeam::BeginRender(QVObject* inCamera)
{
    // The base binding of states, textures and targets keeps the planet view: a beam sets it
    // per geometry.
    QVPlanetView* planetView = mpPlanetView;
    QVRenderPass::BeginRender(inCamera);
    mpPlanetView = planetView;
    auto* context = static_cast<QVRenderContext*>(QVContextBlock::GetForThread().GetContext(QVContext::QV_KIND_RENDER));
    QVTexture* noise = context ? context->GetWhiteNoise() : nullptr;
    // With no context or no noise texture, the bindings left by the base stay.
    if (mpRenderer && noise)
        mpRenderer->SetTextures(noise, nullptr, nullptr, nullptr, nullptr);
}

void QVRenderPassBeam::RenderObject(QVGeometry* inGeometry)
{
    QVBeamGeometry* beam = inGeometry ? inGeometry->AsBeamGeometry() : nullptr;
    // Geometry of another kind leaves before anything is uploaded or bound.
    if (!beam)
        return;
    // Only the object record is refilled; the material slots in the same buffer go up with
    // whatever they last held.
    QVWriteFoggedObjectRecord(mObjectConstants.mObject, *beam, GetFrameState().GetCurrentFog(), 1.0f);
    Upload(GetConstantBuffer(1), &mObjectConstants);
    SetPlanetView(GetFrameState().GetCurrentPlanetView());
    Upload(GetConstantBuffer(3), &beam->GetConstants());
    if (QVGpuContext* context = mpRenderer ? mpRenderer->GetContext() : nullptr)
    {
        const float blendFactor[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        // The all-ones mask enables every sample.
        context->OMSetBlendState(mBlendStates.GetAlpha(), blendFactor, 0xFFFFFFFFu);
    }
}
