/*
 * Draws one full-screen quad into a texture of the pass's own, with constants, colour keys and
 * inputs that a script supplies. Initialize reads the script's table and turns the number of
 * inputs into shader defines, so inputs are set before it. CreateRenderTarget must come before
 * RenderOnce, and before the pass is handed to another's SetInputTexture, which takes the target
 * as it is at that moment. RenderOnce has BeginRender bind everything, draws, and then unbinds
 * target and inputs so that passes can be chained.
 */
#include "render/passes/QVScriptPass.h"

#include "render/passes/QVScriptPassHost.h"
#include "render/renderer/QVRenderer.h"
#include "render/textures/QVTextureFormats.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/math/QVRandom.h"

#include <string>

namespace
{
bool IsConstantIndex(int32_t inIndex)
{
    // Taken as unsigned: negative indices are outside too.
    return static_cast<uint32_t>(inIndex) < static_cast<uint32_t>(QVScriptPassConstants::QV_CONSTANT_COUNT);
}

// Indexes follow the script's tables and start at 1. An entry that is missing or not a number
// gives the default.
float NumberAt(const QVScriptVar& inTable, int32_t inIndex, float inDefault)
{
    const QVScriptVar value = inTable.GetTableValue(inIndex);
    return value.IsNumber() ? static_cast<float>(value.AsDouble(inDefault)) : inDefault;
}
} // namespace

// The generator exists from the start with a fixed seed, so constants can be randomized before
// SetRandomSeed is called.
QVScriptPass::QVScriptPass() : mpRandom(std::make_unique<QVRandom>(0))
{
    mVertexShaderEntry = "DefaultScriptVS";
    // One quad per render: no depth-fix or vertex-lit forms, so only the standard variant.
    mLogarithmicDepth = false;
    mVertexLightingSupported = false;
    mConstantBufferCount = 2;
    ++sLiveCount;
}

QVScriptPass::~QVScriptPass()
{
    Reset();
    --sLiveCount;
}

void QVScriptPass::Initialize(const QVScriptVar& inDefinition)
{
    // Kept beyond this call, because NotifyNeedsRegeneration calls a method of the table whenever
    // shaders are made.
    mDefinition = inDefinition;
    mVertexShaderEntry = inDefinition.GetString("VShaderFunction", "DefaultScriptVS");
    mName = inDefinition.GetString("Name", "DefaultName");
    mDebugPass = inDefinition.GetBool("DebugPass", false);
    const QVScriptVar keys = inDefinition.GetTableValue("ColorKeys");
    if (keys.IsTable())
        ReadColorKeys(keys);

    // The defines follow the number of filled slots, not the slot numbers.
    int32_t inputs = 0;
    for (const QVSmartReference<QVTexture>& input : mInputs)
        inputs += input ? 1 : 0;
    // With slots 0 and 2 filled, the defines are TEXTURE_INPUT_0 and TEXTURE_INPUT_1.
    for (int32_t i = 0; i < inputs; ++i)
        AddShaderDefine("TEXTURE_INPUT_" + QVString(std::to_string(i)));

    // Last, so that the base finds the name, the entry point and the defines already set.
    QVRenderPass::Create();
}

void QVScriptPass::ReadColorKeys(const QVScriptVar& inKeys)
{
    int32_t valid = 0;
    for (int32_t i = 1; i <= QVScriptPassColorKeys::QV_KEY_COUNT; ++i)
    {
        // Slot i - 1 belongs to entry i, whether or not the entries before it were valid.
        const QVScriptVar key = inKeys.GetTableValue(i);
        if (!key.IsTable())
            continue;
        const float t = NumberAt(key, 1, 1.0f);
        const QVScriptVar color = key.GetTableValue(2);
        if (!color.IsTable())
        {
            QV_REPORT_ERROR("Script shader " + mName +
                            " needs to have each color in a color key in its own table. { t, { r, g, b } }");
            continue;
        }
        ++valid;
        float r = NumberAt(color, 1, 1.0f);
        float g = NumberAt(color, 2, 1.0f);
        float b = NumberAt(color, 3, 1.0f);
        const float a = NumberAt(color, 4, 1.0f);
        // Keys on the 0-255 scale are told by red or blue alone; alpha is never scaled.
        if (r > 1.0f || b > 1.0f)
        {
            // A colour of {255, 128, 0} becomes about {1, 0.5, 0}, while {1, 0.5, 0} does not come
            // here and stays as given.
            r /= 255.0f;
            g /= 255.0f;
            b /= 255.0f;
        }
        mColorKeys.mColors[i - 1] = QVFloat4{r, g, b, a};
        // An array element in a constant buffer takes a whole four-float register, so the position
        // is repeated over all four parts.
        mColorKeys.mPositions[i - 1] = QVFloat4{t, t, t, t};
    }
    mColorKeys.mHeader = QVFloat4{static_cast<float>(valid), 0.0f, 0.0f, 0.0f};
}

// Drops the definition, the defines, the input references and the target. Constants, colour keys
// and the seed keep their values.
void QVScriptPass::Reset()
{
    mDefinition = QVScriptVar();
    mVertexDefines.Reset();
    mPixelDefines.Reset();
    for (QVSmartReference<QVTexture>& input : mInputs)
        input = nullptr;
    if (mpRenderTarget)
    {
        // The host is told first, while the name and the texture it is to forget are still held
        // here.
        if (mpHost)
            mpHost->ForgetScriptPassTarget(mRenderTargetName, mpRenderTarget.Get());
        mpRenderTarget = nullptr;
        mRenderTargetName = QVEnum();
        mRenderTargetSize = QVVector(0.0f, 0.0f, 0.0f);
    }
}

void QVScriptPass::CreateRenderTarget(const QVVector& inSize, const QVString& inName)
{
    // The first target stays: a later call with another size or name does nothing until Reset has
    // dropped it.
    if (mpRenderTarget)
        return;
    mpRenderTarget = new QVTexture();
    mpRenderTarget->SetSize(inSize);
    mRenderTargetName = QVEnum(inName);
    mRenderTargetSize = inSize;
    if (mpRenderer)
        // With mip levels: a generated texture that a material shows minified (a terrain's detail
        // far off) would shimmer with level 0 alone; files get their levels when loaded.
        mpRenderer->CreateMippedRenderTarget(mpRenderTarget.Get(), TEXTURE_FORMAT_FLOAT4, inName + " Script Pass");
}

void QVScriptPass::SetRandomSeed(int32_t inSeed)
{
    // The number is kept beside the generator because BeginRender also passes it to the shader.
    // Setting the same seed again restarts the same sequence.
    mSeed = inSeed;
    mpRandom = std::make_unique<QVRandom>(inSeed);
}

void QVScriptPass::RandomizeShaderConstant(int32_t inIndex, float inMin, float inMax)
{
    if (!IsConstantIndex(inIndex))
    {
        QV_REPORT_ERROR("Shader constant out of bounds: " + QVString(std::to_string(inIndex)));
        return;
    }
    // The index is checked before a number is drawn, so a refused call does not move the sequence
    // on. The order x, y, z, w belongs to the result: changing it changes what a given seed
    // produces.
    QVFloat4& constant = mConstants.mConstants[inIndex];
    constant.x = mpRandom->NextFloat(inMin, inMax);
    constant.y = mpRandom->NextFloat(inMin, inMax);
    constant.z = mpRandom->NextFloat(inMin, inMax);
    constant.w = mpRandom->NextFloat(inMin, inMax);
}

void QVScriptPass::SetShaderConstant(int32_t inIndex, double inX, double inY, double inZ, double inW)
{
    if (!IsConstantIndex(inIndex))
    {
        QV_REPORT_ERROR("Shader constant out of bounds: " + QVString(std::to_string(inIndex)));
        return;
    }
    mConstants.mConstants[inIndex] = QVFloat4{static_cast<float>(inX), static_cast<float>(inY),
                                              static_cast<float>(inZ), static_cast<float>(inW)};
}

int32_t QVScriptPass::SetDefaultShaderConstant(const QVString& inName)
{
    if (inName.GetStd() != "Perlin")
    {
        QV_REPORT_ERROR("Default constant set name unrecognized: " + inName);
        return 0;
    }
    const QVFloat4* set = QVGetPerlinConstantSet();
    // Overwrites the whole constant block, so constants of the script's own have to be set after
    // this call. An unknown name returned 0 above and left the block as it was.
    for (int32_t i = 0; i < QVScriptPassConstants::QV_CONSTANT_COUNT; ++i)
        mConstants.mConstants[i] = set[i];
    return QV_PERLIN_CONSTANT_SET_SIZE;
}

void QVScriptPass::SetInputTexture(int32_t inIndex, QVScriptPass* inOther)
{
    // Only four slots exist: a slot outside them is refused instead of written past them.
    if (inIndex < 0 || inIndex >= QV_MAX_INPUT_TEXTURES)
    {
        QV_REPORT_ERROR("Script pass " + mName + ": input texture slot " + QVString(std::to_string(inIndex)) +
                        " is outside 0-3");
        return;
    }
    // The slot refers to the other pass's texture, not to the pass, so a new target made there
    // later is not picked up. A null pass, or one without a target yet, empties the slot.
    mInputs[inIndex] = inOther ? inOther->mpRenderTarget.Get() : nullptr;
}

bool QVScriptPass::RenderOnce()
{
    mpCamera = nullptr;
    // Without a target there is nowhere to draw: whatever target an earlier pass left bound
    // would be drawn over.
    if (!mpRenderTarget || !mpRenderTarget->GetRenderTargetView())
    {
        QV_REPORT_ERROR("Script pass " + mName + " is rendered without a render target: call CreateRenderTarget first");
        return false;
    }
    BeginRender(nullptr);
    QVGeometry* quad = mpRenderer ? mpRenderer->GetFullScreenQuad() : nullptr;
    if (quad)
    {
        RenderObject(quad);
        DrawObject(quad);
    }
    // The target is read by later passes and materials: it must not stay bound for drawing, and
    // its smaller levels follow what was drawn.
    if (QVGpuContext* context = mpRenderer ? mpRenderer->GetContext() : nullptr)
    {
        // The target is released before its levels are generated, since that step reads the same
        // texture.
        context->OMSetRenderTargets(0, nullptr, nullptr);
        context->GenerateMips(mpRenderTarget->GetShaderResourceView());
        // The inputs are usually targets of other passes. Left bound for reading, one of them
        // would be input and output at once when its own pass draws again.
        QVGpuShaderResourceView* none[QV_MAX_INPUT_TEXTURES] = {};
        context->VSSetShaderResources(0, QV_MAX_INPUT_TEXTURES, none);
        context->PSSetShaderResources(0, QV_MAX_INPUT_TEXTURES, none);
    }
    // False means only that there was no target to draw to; without a renderer or a quad nothing
    // is drawn and the result is still true.
    return true;
}

// The definition is set at the start of Initialize and emptied by Reset, so a pass outside that
// span notifies no script.
void QVScriptPass::NotifyNeedsRegeneration() const
{
    // Fresh shaders draw differently: the script renders its textures again.
    if (mDefinition.IsTable())
        mDefinition.CallMethod("SetNeedsRegeneration");
}

void QVScriptPass::CreateVertexShaders()
{
    QVRenderPass::CreateVertexShaders();
    NotifyNeedsRegeneration();
}

void QVScriptPass::CreatePixelShaders()
{
    QVRenderPass::CreatePixelShaders();
    NotifyNeedsRegeneration();
}

void QVScriptPass::CreateConstantBuffers()
{
    // BeginRender uploads by position, constants first and colour keys second, and only when there
    // are exactly two buffers; a second run must not add more.
    if (!mpRenderer || !mConstantBuffers.IsEmpty())
        return;
    mConstantBufferCount = 2;
    mConstantBuffers.SetCapacity(2);
    mpRenderer->CreateConstantBuffer(sizeof(QVScriptPassConstants), mConstantBuffers.AddDefault(),
                                     "Script Pass Constants");
    mpRenderer->CreateConstantBuffer(sizeof(QVScriptPassColorKeys), mConstantBuffers.AddDefault(),
                                     "Script Pass Color Keys");
}

void QVScriptPass::BeginRender(QVObject* inCamera)
{
    mpCamera = inCamera;
    // The time adds up once per render of this pass, so it stands still while the pass is not
    // drawn. Without a host it does not advance.
    mConstants.mFrameInfo.x += mpHost ? mpHost->GetScriptPassFrameTime() : 0.0f;
    // A float holds whole numbers exactly only up to 16777216, so larger seeds may reach the
    // shader rounded; the generator gets the full integer.
    mConstants.mFrameInfo.y = static_cast<float>(mSeed);
    mConstants.mTargetInfo = QVFloat4{mRenderTargetSize.x, mRenderTargetSize.y, mRenderTargetSize.z, 1.0f};
    QVGpuContext* context = mpRenderer ? mpRenderer->GetContext() : nullptr;
    if (!context)
        return;
    QVGpuViewport viewport;
    viewport.TopLeftX = 0.0f;
    viewport.TopLeftY = 0.0f;
    viewport.Width = mRenderTargetSize.x;
    viewport.Height = mRenderTargetSize.y;
    viewport.MinDepth = 0.0f;
    viewport.MaxDepth = 1.0f;
    context->RSSetViewports(1, &viewport);
    // The next scene pass must set its own viewport again.
    mpRenderer->ResetViewportCache();
    if (mConstantBuffers.GetCount() == 2)
    {
        Upload(mConstantBuffers[0].Get(), &mConstants);
        Upload(mConstantBuffers[1].Get(), &mColorKeys);
    }

    BindStates(mpDepthStencilState.Get(), 1);

    QVGpuRenderTargetView* target = mpRenderTarget ? mpRenderTarget->GetRenderTargetView() : nullptr;
    // The target is bound before the inputs: a texture still bound for drawing cannot be bound for
    // reading, and this call releases the previous target, which may be one of the inputs.
    context->OMSetRenderTargets(target ? 1 : 0, target ? &target : nullptr, nullptr);
    // All four slots are written, the empty ones with null, so no texture bound by an earlier pass
    // shows through.
    QVGpuShaderResourceView* inputs[QV_MAX_INPUT_TEXTURES] = {};
    for (int32_t i = 0; i < QV_MAX_INPUT_TEXTURES; ++i)
        inputs[i] = mInputs[i] ? mInputs[i]->GetShaderResourceView() : nullptr;
    context->VSSetShaderResources(0, QV_MAX_INPUT_TEXTURES, inputs);
    context->PSSetShaderResources(0, QV_MAX_INPUT_TEXTURES, inputs);
}
