/*
 * Draws the skybox with two control values and three textures. QVSetSkyboxControl stores the
 * values in the passes, and RenderObject copies them into the constant buffer at each draw, so a
 * change shows from the next draw on.
 */
#include "render/passes/QVRenderPassSkybox.h"

#include "render/context/QVRenderContext.h"
#include "render/renderer/QVRenderer.h"
#include "render/geometry/QVGeometry.h"
#include "render/materials/QVMaterial.h"
#include "render/passes/QVRenderPassState.h"
#include "render/targets/QVRenderTargetSet.h"

void QVRenderPassSkybox::CreateConstantBuffers()
{
    if (!mpRenderer)
        return;
    if (!mConstantBuffers.IsEmpty())
    {
        // The pass's own buffers are kept, but the instancing buffers are still asked for on a
        // repeated call.
        CreateInstancingConstantBuffers();
        return;
    }
    mConstantBufferCount = 4;
    mConstantBuffers.SetCapacity(4);
    mConstantBuffers.Add(QVGpuPtr<QVGpuBuffer>(mpRenderer->GetPerFrameConstants()));
    mpRenderer->CreateConstantBuffer(sizeof(QVObjectConstants), mConstantBuffers.AddDefault(), mName);
    mpRenderer->CreateConstantBuffer(sizeof(QVPlanetConstants), mConstantBuffers.AddDefault(), mName);
    mpRenderer->CreateConstantBuffer(sizeof(QVSkyboxConstants), mConstantBuffers.AddDefault(), mName);
    CreateInstancingConstantBuffers();
}

// inGeometry must not be null. The constants are uploaded before the material check, so a failed
// check skips only the textures.
void QVRenderPassSkybox::RenderObject(QVGeometry* inGeometry)
{
    FillObjectConstants(inGeometry);
    FollowCurrentPlanetView();
    mSkyboxConstants.mControl[0] = mSkyboxControl[0];
    mSkyboxConstants.mControl[1] = mSkyboxControl[1];
    Upload(GetConstantBuffer(3), &mSkyboxConstants);
    QVMaterial* material = inGeometry->GetMaterial();
    if (!mpRenderer || !CheckMaterial(inGeometry, material))
        return;
    const QVRenderContext* context = QVRenderPassState::GetRenderContext();
    mpRenderer->SetTextures(GetFrameState().FindTexture(material->GetTexture()),
                            QVRenderPassState::GetCurrentTarget(QVRenderTargetSet::QV_TARGET_QUARTER),
                            context ? context->GetPerlinNoise() : nullptr);
}

void QVSetSkyboxControl(QVRenderer& ioRenderer, float inControl1, float inControl2)
{
    // The pass list must reach index 7; a pass of another type at either index is left alone.
    for (int32_t index : {6, 7})
    {
        QVRefObject* pass = ioRenderer.GetPasses()[index].Get();
        if (auto* skybox = dynamic_cast<QVRenderPassSkybox*>(pass))
        {
            skybox->SetControl1(inControl1);
            skybox->SetControl2(inControl2);
        }
    }
}
