/*
 * Creates GPU pipeline state objects and the renderer's default samplers. The four create methods
 * share one pattern: ask mpDevice, report a failure under the caller's name for the state, and
 * hand the result code back. CreateDefaultSamplers fills mpSamplers through CreateSamplerState, so
 * mpDevice must be set before it runs.
 */
#include "render/renderer/QVRenderer.h"

#include "render/renderer/QVRendererReport.h"
#include "render/renderer/QVResultText.h"

#include <cfloat>

QVResult QVRenderer::CreateRasterizerState(const QVGpuRasterizerDesc& inDesc, QVGpuPtr<QVGpuRasterizerState>& outState,
                                           const QVString& inName)
{
    // Without a device the result is QV_E_FAIL and outState keeps what it held. With one,
    // ReleaseAndGetAddressOf gives up the old state before the call, so a failed creation does not
    // bring it back.
    const QVResult result =
        mpDevice ? mpDevice->CreateRasterizerState(&inDesc, outState.ReleaseAndGetAddressOf()) : QV_E_FAIL;
    if (QVFailed(result))
        QV_RENDERER_ERROR("Rasterizer State (" + inName + ") creation failed: " + QVGetResultText(result));
    return result;
}

QVResult QVRenderer::CreateDepthStencilState(const QVGpuDepthStencilDesc& inDesc,
                                             QVGpuPtr<QVGpuDepthStencilState>& outState, const QVString& inName)
{
    const QVResult result =
        mpDevice ? mpDevice->CreateDepthStencilState(&inDesc, outState.ReleaseAndGetAddressOf()) : QV_E_FAIL;
    if (QVFailed(result))
        QV_RENDERER_ERROR("Depth Stencil State (" + inName + ") creation failed: " + QVGetResultText(result));
    return result;
}

QVResult QVRenderer::CreateBlendState(const QVGpuBlendDesc& inDesc, QVGpuPtr<QVGpuBlendState>& outState,
                                      const QVString& inName)
{
    const QVResult result = mpDevice ? mpDevice->CreateBlendState(&inDesc, outState.ReleaseAndGetAddressOf()) : QV_E_FAIL;
    if (QVFailed(result))
        QV_RENDERER_ERROR("CreateBlendState (" + inName + ") failed: " + QVGetResultText(result));
    return result;
}

QVResult QVRenderer::CreateSamplerState(const QVGpuSamplerDesc& inDesc, QVGpuPtr<QVGpuSamplerState>& outState,
                                        const QVString& inName)
{
    const QVResult result =
        mpDevice ? mpDevice->CreateSamplerState(&inDesc, outState.ReleaseAndGetAddressOf()) : QV_E_FAIL;
    if (QVFailed(result))
        QV_RENDERER_ERROR("Sampler creation (" + inName + ") failed: " + QVGetResultText(result));
    return result;
}

void QVRenderer::CreateDefaultSamplers()
{
    // Emptied first because CreateSamplerState leaves its target alone when there is no device;
    // the slots would otherwise keep samplers of an earlier call.
    for (auto& sampler : mpSamplers)
        sampler.Reset();
    struct Default
    {
        const char* name;
        uint32_t filter;
        uint32_t address;
    };
    // The row number is the slot in mpSamplers: row 1 puts the point-filtered, clamped sampler in
    // mpSamplers[1]. A new row also needs the loop bound below raised.
    static constexpr Default kDefaults[] = {
        {"Default Linear Wrap Sampler", QV_FILTER_MIN_MAG_MIP_LINEAR, QV_TEXTURE_ADDRESS_WRAP},
        {"Default Point Clamped Sampler", QV_FILTER_MIN_MAG_MIP_POINT, QV_TEXTURE_ADDRESS_CLAMP},
        {"Default Clamped Sampler", QV_FILTER_MIN_MAG_MIP_LINEAR, QV_TEXTURE_ADDRESS_CLAMP},
    };
    for (int i = 0; i < 3; ++i)
    {
        QVGpuSamplerDesc desc;
        desc.Filter = kDefaults[i].filter;
        desc.AddressU = desc.AddressV = desc.AddressW = kDefaults[i].address;
        desc.MipLODBias = 0.0f;
        desc.MaxAnisotropy = 0;
        desc.ComparisonFunc = QV_COMPARISON_NEVER;
        desc.MinLOD = 0.0f;
        desc.MaxLOD = FLT_MAX;
        // The result is dropped on purpose of the loop: a failure is reported there and the next
        // slot is still tried.
        CreateSamplerState(desc, mpSamplers[i], kDefaults[i].name);
    }
}
