/*
 * Builds the GPU objects a render pass draws with: its shader variants, constant buffers, and
 * rasterizer, blend and depth-stencil states. Create runs the steps in order, and they read the
 * flags, file names, defines and pass index stored by the setters, so those have to be set first.
 * Vertex and pixel shaders come from tables with the same variant order, so one index picks a
 * matching pair. For certain pass indices the state steps replace parts of the common settings.
 */
#include "render/passes/QVRenderPass.h"

#include "render/renderer/QVRenderer.h"
#include "render/passes/QVPerFrameConstants.h"
#include "render/passes/QVRenderPassState.h"
#include "runtime/core/QVErrorReporter.h"

#include <array>
#include <string>

namespace
{
// A copy of the list with the defines added: inFirst before the list's own, inAfter after them.
QVArray<QVShaderDefine> WithDefines(const QVArray<QVShaderDefine>& inDefines, std::initializer_list<QVShaderDefine> inFirst,
                                    std::initializer_list<QVShaderDefine> inAfter)
{
    QVArray<QVShaderDefine> result(inDefines.GetCount() + 3);
    for (const QVShaderDefine& define : inFirst)
        result.Add(define);
    for (const QVShaderDefine& define : inDefines)
        result.Add(define);
    for (const QVShaderDefine& define : inAfter)
        result.Add(define);
    return result;
}

const QVShaderDefine& InstancingDefine()
{
    // Built on first use and shared afterwards. The text comes from the constant, so the shader's
    // count follows it: 50 becomes "50".
    static const QVShaderDefine define{QVEnum("QV_INSTANCING_COUNT"),
                                       QVEnum(std::to_string(QVRenderPass::QV_INSTANCING_COUNT).c_str())};
    return define;
}

const QVShaderDefine& LogarithmicDepthDefine()
{
    static const QVShaderDefine define{QVEnum("QV_SHADER_PIXEL_LOGARITHMIC_DEPTH"), QVEnum("1")};
    return define;
}

const QVShaderDefine& VertexLightingDefine()
{
    static const QVShaderDefine define{QVEnum("QV_SHADER_VERTEX_LIGHTING"), QVEnum("1")};
    return define;
}

// One shader variant of a pass: whether the pass builds it, and its define list.
struct VariantDefines
{
    // When false the define list is still filled, but the create loops skip the entry.
    bool build;
    QVArray<QVShaderDefine> defines;
};
using VariantTable = std::array<VariantDefines, QVRenderPass::QV_VARIANT_COUNT>;

// The variants in their fixed order, for the vertex or the pixel define list: the vertex-lit
// ones put their define before the list, instancing and logarithmic depth theirs after it.
VariantTable MakeVariants(const QVArray<QVShaderDefine>& inDefines, bool inInstancing, bool inLogarithmicDepth,
                          bool inVertexLightingSupported)
{
    // The row order must match the Variant enum, because the create loops use the row number as
    // the shader slot. Each vertex-lit row also has to stay three after its plain one, the step
    // ActiveVariant adds. With the default flags (no instancing, logarithmic depth and vertex
    // lighting supported) rows 0, 2, 3 and 5 are built.
    return VariantTable{{
        {true, WithDefines(inDefines, {}, {})},
        {inInstancing, WithDefines(inDefines, {}, {InstancingDefine()})},
        {inLogarithmicDepth, WithDefines(inDefines, {}, {LogarithmicDepthDefine()})},
        {inVertexLightingSupported, WithDefines(inDefines, {VertexLightingDefine()}, {})},
        {inVertexLightingSupported && inInstancing,
         WithDefines(inDefines, {VertexLightingDefine()}, {InstancingDefine()})},
        {inVertexLightingSupported && inLogarithmicDepth,
         WithDefines(inDefines, {VertexLightingDefine()}, {LogarithmicDepthDefine()})},
    }};
}
} // namespace

QVRenderPass::QVRenderPass() = default;

QVRenderPass::~QVRenderPass() = default;

void QVRenderPass::Create()
{
    // On a first Create no shader exists yet, so this only settles the flag and the two steps
    // after it do the compiling.
    UpdateVertexLightingMode();
    CreateVertexShaders();
    CreatePixelShaders();
    CreateConstantBuffers();
    CreateRasterizerState();
    CreateBlendState();
    CreateDepthStencilStates();
}

void QVRenderPass::SetShaderFiles(const QVString& inVertexFile, const QVString& inPixelFile)
{
    // Only stores the names; shaders that exist already stay until they are created again.
    mVertexShaderFile = inVertexFile;
    mPixelShaderFile = inPixelFile;
}

void QVRenderPass::SetShaderEntries(const QVString& inVertexEntry, const QVString& inPixelEntry)
{
    mVertexShaderEntry = inVertexEntry;
    mPixelShaderEntry = inPixelEntry;
}

void QVRenderPass::AddShaderDefine(const QVString& inName)
{
    const QVEnum name(inName);
    const QVEnum one("1");
    // Only the vertex list is searched. Both lists are filled in step here, so index i means the
    // same define in each; whoever changes one list directly must keep them aligned.
    for (int32_t i = 0; i < mVertexDefines.GetCount(); ++i)
    {
        if (mVertexDefines[i].mName == name)
        {
            mVertexDefines[i].mValue = one;
            // Guards against a pixel list that is shorter than the vertex list.
            if (i < mPixelDefines.GetCount())
                mPixelDefines[i].mValue = one;
            return;
        }
    }
    mVertexDefines.Add(QVShaderDefine{name, one});
    mPixelDefines.Add(QVShaderDefine{name, one});
}

void QVRenderPass::ReleaseShaders()
{
    // With the standard slots empty, a later change of the lighting mode only updates the flag
    // until the shaders are created again.
    for (int32_t i = 0; i < QV_VARIANT_COUNT; ++i)
    {
        mVertexShaders[i].Reset();
        mPixelShaders[i].Reset();
    }
    mpInputLayout.Reset();
}

void QVRenderPass::UpdateVertexLightingMode()
{
    // A pass that does not support vertex lighting stays unlit by vertex whatever the frame state
    // asks for.
    const bool vertexLighting = GetFrameState().IsVertexLighting() && mVertexLightingSupported;
    if (vertexLighting == mVertexLighting)
        return;
    mVertexLighting = vertexLighting;
    // The standard variant is built in every set, so its presence tells whether the set was
    // created.
    if (mVertexShaders[QV_VARIANT_STANDARD])
        CreateVertexShaders();
    if (mPixelShaders[QV_VARIANT_STANDARD])
        CreatePixelShaders();
}

void QVRenderPass::CreateVertexShaders()
{
    if (!mpRenderer)
        return;
    // Asks whether vertex lighting is supported, not whether it is on, so the plain and the lit
    // shaders exist side by side and ActiveVariant can choose between them by index.
    const VariantTable variants =
        MakeVariants(mVertexDefines, mInstancing, mLogarithmicDepth, mVertexLightingSupported);
    for (int32_t i = 0; i < QV_VARIANT_COUNT; ++i)
    {
        // A slot whose variant is not wanted is left as it is; ReleaseShaders is what empties it.
        if (!variants[i].build)
            continue;
        mVertexShaders[i].Reset();
        // Only the standard variant passes mpInputLayout along, so the pass keeps one layout for
        // all its variants.
        mpRenderer->CreateVertexShader(mVertexShaders[i], mVertexShaderFile, mVertexShaderEntry, variants[i].defines,
                                       mName, i == QV_VARIANT_STANDARD ? &mpInputLayout : nullptr);
    }
}

void QVRenderPass::CreatePixelShaders()
{
    if (!mpRenderer)
        return;
    // The same flags as for the vertex shaders, so both sets fill the same slots.
    const VariantTable variants =
        MakeVariants(mPixelDefines, mInstancing, mLogarithmicDepth, mVertexLightingSupported);
    for (int32_t i = 0; i < QV_VARIANT_COUNT; ++i)
    {
        if (!variants[i].build)
            continue;
        mPixelShaders[i].Reset();
        mpRenderer->CreatePixelShader(mPixelShaders[i], mPixelShaderFile, mPixelShaderEntry, variants[i].defines, mName);
    }
}

void QVRenderPass::CreateConstantBuffers()
{
    if (!mpRenderer)
        return;
    // Made once: a repeated Create keeps the existing buffers. The order is fixed as per-frame 0,
    // object 1, planet 2, and the instancing set relies on it.
    if (mConstantBuffers.IsEmpty())
    {
        mConstantBufferCount = 3;
        mConstantBuffers.SetCapacity(3);
        // Borrowed from the renderer rather than created, so this slot refers to the buffer the
        // renderer holds.
        mConstantBuffers.Add(QVGpuPtr<QVGpuBuffer>(mpRenderer->GetPerFrameConstants()));
        QVGpuPtr<QVGpuBuffer>& object = mConstantBuffers.AddDefault();
        mpRenderer->CreateConstantBuffer(sizeof(QVObjectConstants), object, mName);
        QVGpuPtr<QVGpuBuffer>& planet = mConstantBuffers.AddDefault();
        mpRenderer->CreateConstantBuffer(sizeof(QVPlanetConstants), planet, mName);
    }
    // Outside the block above, so a pass that turns instancing on later gets its set on the next
    // call.
    CreateInstancingConstantBuffers();
}

void QVRenderPass::CreateInstancingConstantBuffers()
{
    // Uses mpRenderer without a check of its own, so a renderer must be set; CreateConstantBuffers
    // has tested that before it calls.
    if (mInstancing && mInstancingConstantBuffers.IsEmpty())
    {
        // Entries 0 and 2 are taken by position below, so any other count is reported and the set
        // stays empty. GetInstancingConstantBuffer then gives null.
        if (mConstantBufferCount != 3)
        {
            QV_REPORT_ERROR("mpInstancingConstantBuffers initializations expects mConstantBufferCount to be 3, not: " +
                            QVString(std::to_string(mConstantBufferCount).c_str()));
            return;
        }
        mInstancingConstantBuffers.SetCapacity(3);
        // Same slots as the normal set, with the instance buffer in place of the object buffer at
        // 1. Sharing the other two means one upload of the planet block serves both sets.
        mInstancingConstantBuffers.Add(mConstantBuffers[0]);
        QVGpuPtr<QVGpuBuffer>& instances = mInstancingConstantBuffers.AddDefault();
        mpRenderer->CreateConstantBuffer(sizeof(QVInstanceConstants), instances, mName);
        mInstancingConstantBuffers.Add(mConstantBuffers[2]);
    }
}

const QVRenderPassState& QVRenderPass::GetFrameState() const
{
    // SetFrameState keeps only the pointer, so the state handed in must stay alive as long as the
    // pass may read it.
    if (mpFrameState)
        return *mpFrameState;
    if (const QVRenderPassState* state = mpRenderer ? mpRenderer->GetFrameState() : nullptr)
        return *state;
    // Read only: nothing is filed, no planet view, no fog, no portal, no vertex lighting.
    static const QVRenderPassState kEmpty;
    return kEmpty;
}

QVGpuBuffer* QVRenderPass::GetConstantBuffer(int32_t inIndex) const
{
    // Any index gives null before CreateConstantBuffers has run, as do negative ones and those
    // past the end.
    return inIndex >= 0 && inIndex < mConstantBuffers.GetCount() ? mConstantBuffers[inIndex].Get() : nullptr;
}

QVGpuBuffer* QVRenderPass::GetInstancingConstantBuffer(int32_t inIndex) const
{
    return inIndex >= 0 && inIndex < mInstancingConstantBuffers.GetCount() ? mInstancingConstantBuffers[inIndex].Get()
                                                                           : nullptr;
}

void QVRenderPass::CreateRasterizerState()
{
    if (!mpRenderer)
        return;
    QVGpuRasterizerDesc desc;
    desc.FillMode = QV_FILL_SOLID;
    desc.CullMode = QV_CULL_BACK;
    // By default counter-clockwise triangles are front faces; mClockwiseFrontFaces turns that
    // round.
    desc.FrontCounterClockwise = !mClockwiseFrontFaces;
    desc.DepthBias = 0;
    desc.DepthBiasClamp = 0.0f;
    desc.SlopeScaledDepthBias = 0.0f;
    desc.DepthClipEnable = true;
    desc.ScissorEnable = false;
    desc.MultisampleEnable = false;
    desc.AntialiasedLineEnable = false;
    // These indices set the winding themselves, so mClockwiseFrontFaces has no effect on them.
    switch (mPassIndex)
    {
    case 19:
        desc.FillMode = QV_FILL_WIREFRAME;
        desc.FrontCounterClockwise = true;
        break;
    case 32:
        desc.CullMode = QV_CULL_NONE;
        desc.FrontCounterClockwise = true;
        break;
    case 33:
        desc.CullMode = QV_CULL_NONE;
        desc.FillMode = QV_FILL_WIREFRAME;
        desc.FrontCounterClockwise = true;
        break;
    default:
        break;
    }
    mpRasterizerState.Reset();
    mpRenderer->CreateRasterizerState(desc, mpRasterizerState, mName);
}

QVGpuRenderTargetBlendDesc QVRenderPass::MakeTargetBlend(bool inEnable, uint32_t inSource, uint32_t inDestination)
{
    // Colour becomes source * inSource + target * inDestination, while the alpha factors one and
    // zero simply store the source alpha. With inEnable false the factors are not applied.
    QVGpuRenderTargetBlendDesc target;
    target.BlendEnable = inEnable;
    target.SrcBlend = inSource;
    target.DestBlend = inDestination;
    target.BlendOp = QV_BLEND_OP_ADD;
    target.SrcBlendAlpha = QV_BLEND_ONE;
    target.DestBlendAlpha = QV_BLEND_ZERO;
    target.BlendOpAlpha = QV_BLEND_OP_ADD;
    target.RenderTargetWriteMask = QV_COLOR_WRITE_ENABLE_ALL;
    return target;
}

void QVRenderPass::MakeUniformBlendState(const QVGpuRenderTargetBlendDesc& inTarget)
{
    // Released ahead of the renderer check, so without a renderer the pass ends up with no blend
    // state.
    mpBlendState.Reset();
    if (!mpRenderer)
        return;
    QVGpuBlendDesc desc;
    desc.AlphaToCoverageEnable = false;
    desc.IndependentBlendEnable = false;
    // Without independent blending the first target's settings apply to all.
    for (int32_t i = 0; i < 8; ++i)
        desc.RenderTarget[i] = inTarget;
    mpRenderer->CreateBlendState(desc, mpBlendState, mName);
}

void QVRenderPass::CreateBlendState()
{
    QVGpuRenderTargetBlendDesc target = MakeTargetBlend(false, QV_BLEND_ONE, QV_BLEND_ZERO);
    // The pass index is tested before mAlphaBlend, so that flag does nothing for passes 8, 26, 27
    // and 28. Pass 27 adds light: colour 0.5 with alpha 0.5 over 0.4 gives 0.25 + 0.4 = 0.65. For
    // 26 and 28 the source alpha is the share of the target that remains: 0.2 with alpha 0.5 over
    // 0.6 gives 0.2 + 0.3 = 0.5. Ordinary alpha blending of 0.8 with alpha 0.25 over 0.4 gives 0.2
    // + 0.3 = 0.5.
    if (mPassIndex == 27)
        target = MakeTargetBlend(true, QV_BLEND_SRC_ALPHA, QV_BLEND_ONE);
    else if (mPassIndex == 26 || mPassIndex == 28)
        target = MakeTargetBlend(true, QV_BLEND_ONE, QV_BLEND_SRC_ALPHA);
    else if (mPassIndex == 8)
        target.RenderTargetWriteMask = 0; // depth only: no colour is written
    else if (mAlphaBlend)
        target = MakeTargetBlend(true, QV_BLEND_SRC_ALPHA, QV_BLEND_INV_SRC_ALPHA);
    MakeUniformBlendState(target);
}

QVGpuDepthStencilDesc QVRenderPass::MakeDepthStencilDesc() const
{
    QVGpuDepthStencilDesc desc;
    desc.DepthEnable = true;
    desc.DepthWriteMask = QV_DEPTH_WRITE_MASK_ALL;
    // Equal depth passes too, so a surface drawn again at exactly the same depth is not rejected.
    desc.DepthFunc = QV_COMPARISON_LESS_EQUAL;
    // The stencil fields are filled although the test is off here, because MakeDepthStencilStates
    // turns it on in its second state. The keep operations leave the stored stencil values
    // unchanged.
    desc.StencilEnable = false;
    desc.StencilReadMask = 0xFF;
    desc.StencilWriteMask = 0xFF;
    desc.FrontFace = QVGpuDepthStencilOpDesc{QV_STENCIL_OP_KEEP, QV_STENCIL_OP_KEEP, QV_STENCIL_OP_KEEP,
                                             QV_COMPARISON_ALWAYS};
    desc.BackFace = desc.FrontFace;
    switch (mPassIndex)
    {
    // Still tested against depth, but what these passes draw does not hide anything drawn later.
    case 6:
    case 7:
    case 27:
    case 31:
    case 32:
        desc.DepthWriteMask = QV_DEPTH_WRITE_MASK_ZERO;
        break;
    // Neither tests nor writes depth, so this pass draws over whatever is there.
    case 35:
        desc.DepthEnable = false;
        desc.DepthWriteMask = QV_DEPTH_WRITE_MASK_ZERO;
        break;
    default:
        break;
    }
    return desc;
}

// Takes the descriptor by value because it is altered between the two creations. The second state
// differs only in its stencil settings, so the depth rules are the same inside and outside
// portals.
void QVRenderPass::MakeDepthStencilStates(QVGpuDepthStencilDesc inDesc)
{
    mpDepthStencilState.Reset();
    mpStencilDepthStencilState.Reset();
    if (!mpRenderer)
        return;
    mpRenderer->CreateDepthStencilState(inDesc, mpDepthStencilState, mName);
    // Inside portals: drawn only where the portal stage's stencil value reaches.
    inDesc.StencilEnable = true;
    inDesc.FrontFace.StencilFunc = QV_COMPARISON_LESS_EQUAL;
    mpRenderer->CreateDepthStencilState(inDesc, mpStencilDepthStencilState, mName);
}

void QVRenderPass::CreateDepthStencilStates()
{
    // Kept as two helpers so that an override can change the descriptor and still get both states
    // from it.
    MakeDepthStencilStates(MakeDepthStencilDesc());
}
