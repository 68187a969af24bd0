/*
 * Records the pipeline state that callers bind, answers queries about it and drops it again on a
 * clear or a lost device. Apart from GSSetShader, the setters go through CheckThread and then only
 * store into members; the getters read those members back without that check. Shader resources and
 * render targets are kept apart from both sides: setting a view looks at the bound targets, and
 * setting targets empties the view slots that hold their textures. Changes to fixed-function state
 * raise mStatesDirty, and OnDeviceLost ends the context's working life by setting mLost.
 */
#include "platform/gpu/QVGpuContext.h"

#include "platform/gpu/QVGpuCore.h"
#include "platform/gpu/QVGpuFaults.h"
#include "platform/gpu/QVGpuFormat.h"

#include <algorithm>
#include <cassert>

QVGpuContext::QVGpuContext(QVGpuDevice* inDevice) : mpDevice(inDevice) {}

QVGpuContext::~QVGpuContext() = default;

// Gate of the setters: on false they return before touching any state. A lost device is refused
// silently, a wrong thread is logged under a key made from the call name, so each call is reported
// by itself. The assert comes first, so debug builds stop even when the device is already lost.
bool QVGpuContext::CheckThread(const char* inCall) const
{
    assert(QVGpuCore::IsGLThread() && "GPU context call off the GL thread");
    if (mLost)
        return false;
    if (!QVGpuCore::IsGLThread())
    {
        QVGpuCore::LogOnce(std::string("thread:") + inCall,
                           std::string("GPU context call off the GL thread dropped: ") + inCall);
        return false;
    }
    return true;
}

// --- input assembler ---

void QVGpuContext::IASetInputLayout(QVGpuInputLayout* inLayout)
{
    if (CheckThread("IASetInputLayout"))
        mpLayout = inLayout;
}

void QVGpuContext::IASetVertexBuffers(uint32_t inFirstSlot, uint32_t inCount, QVGpuBuffer* const* inBuffers,
                                      const uint32_t* inStrides, const uint32_t* inOffsets)
{
    // The engine feeds one vertex stream; slot 0 is the only one kept.
    if (!CheckThread("IASetVertexBuffers") || inFirstSlot != 0 || inCount == 0)
        return;
    // A null array stands for empty values, so passing null buffers with a count of 1 unbinds the
    // stream. A call that starts at slot 1 or later has already returned and leaves slot 0 as it
    // was.
    mpVertexBuffer = inBuffers ? inBuffers[0] : nullptr;
    mVertexStride = inStrides ? inStrides[0] : 0;
    mVertexOffset = inOffsets ? inOffsets[0] : 0;
}

void QVGpuContext::IASetIndexBuffer(QVGpuBuffer* inBuffer, uint32_t inFormat, uint32_t inOffset)
{
    if (!CheckThread("IASetIndexBuffer"))
        return;
    mpIndexBuffer = inBuffer;
    mIndexFormat = inFormat;
    mIndexOffset = inOffset;
}

void QVGpuContext::IASetPrimitiveTopology(uint32_t inTopology)
{
    if (CheckThread("IASetPrimitiveTopology"))
        mTopology = inTopology;
}

void QVGpuContext::IAGetInputLayout(QVGpuInputLayout** outLayout)
{
    *outLayout = mpLayout.Get();
    // The getters add a reference for the caller, who must release it; the context keeps its own.
    if (*outLayout)
        (*outLayout)->AddRef();
}

void QVGpuContext::IAGetVertexBuffers(uint32_t inSlot, uint32_t inCount, QVGpuBuffer** outBuffers,
                                      uint32_t* outStrides, uint32_t* outOffsets)
{
    for (uint32_t i = 0; i < inCount; ++i)
    {
        // Slots other than 0 are never stored, so they read back as null with stride and offset 0.
        // Asking for slots 0 to 2 fills the first entry and empties the other two.
        const bool first = inSlot + i == 0;
        if (outBuffers)
        {
            outBuffers[i] = first ? mpVertexBuffer.Get() : nullptr;
            if (outBuffers[i])
                outBuffers[i]->AddRef();
        }
        if (outStrides)
            outStrides[i] = first ? mVertexStride : 0;
        if (outOffsets)
            outOffsets[i] = first ? mVertexOffset : 0;
    }
}

void QVGpuContext::IAGetIndexBuffer(QVGpuBuffer** outBuffer, uint32_t* outFormat, uint32_t* outOffset)
{
    if (outBuffer)
    {
        *outBuffer = mpIndexBuffer.Get();
        if (*outBuffer)
            (*outBuffer)->AddRef();
    }
    if (outFormat)
        *outFormat = mIndexFormat;
    if (outOffset)
        *outOffset = mIndexOffset;
}

void QVGpuContext::IAGetPrimitiveTopology(uint32_t* outTopology)
{
    *outTopology = mTopology;
}

// --- shaders and their resources ---

void QVGpuContext::VSSetShader(QVGpuVertexShader* inShader, void*, uint32_t)
{
    if (CheckThread("VSSetShader"))
        mpVertexShader = inShader;
}

void QVGpuContext::PSSetShader(QVGpuPixelShader* inShader, void*, uint32_t)
{
    if (CheckThread("PSSetShader"))
        mpPixelShader = inShader;
}

void QVGpuContext::GSSetShader(void* inShader, void*, uint32_t)
{
    // Release builds ignore the argument; nothing is stored.
    assert(inShader == nullptr && "geometry shaders are not supported");
    (void)inShader;
}

void QVGpuContext::VSGetShader(QVGpuVertexShader** outShader, void*, uint32_t* ioCount)
{
    *outShader = mpVertexShader.Get();
    if (*outShader)
        (*outShader)->AddRef();
    // Class instances are not kept, so their count reads back as 0.
    if (ioCount)
        *ioCount = 0;
}

void QVGpuContext::PSGetShader(QVGpuPixelShader** outShader, void*, uint32_t* ioCount)
{
    *outShader = mpPixelShader.Get();
    if (*outShader)
        (*outShader)->AddRef();
    if (ioCount)
        *ioCount = 0;
}

// Shared by both shader stages. Slots past the end are dropped without an error, and a null array
// empties the whole range instead of being skipped.
void QVGpuContext::SetConstantBuffers(Stage& ioStage, uint32_t inFirstSlot, uint32_t inCount,
                                      QVGpuBuffer* const* inBuffers)
{
    for (uint32_t i = 0; i < inCount && inFirstSlot + i < QV_GPU_CONSTANT_BUFFER_SLOTS; ++i)
        ioStage.constantBuffers[inFirstSlot + i] = inBuffers ? inBuffers[i] : nullptr;
}

void QVGpuContext::VSSetConstantBuffers(uint32_t inFirstSlot, uint32_t inCount, QVGpuBuffer* const* inBuffers)
{
    if (CheckThread("VSSetConstantBuffers"))
        SetConstantBuffers(mVertexStage, inFirstSlot, inCount, inBuffers);
}

void QVGpuContext::PSSetConstantBuffers(uint32_t inFirstSlot, uint32_t inCount, QVGpuBuffer* const* inBuffers)
{
    if (CheckThread("PSSetConstantBuffers"))
        SetConstantBuffers(mPixelStage, inFirstSlot, inCount, inBuffers);
}

void QVGpuContext::VSGetConstantBuffers(uint32_t inFirstSlot, uint32_t inCount, QVGpuBuffer** outBuffers)
{
    for (uint32_t i = 0; i < inCount; ++i)
    {
        const uint32_t slot = inFirstSlot + i;
        // Every requested entry is written, with null for slots beyond the table, so the caller
        // never reads an unset pointer.
        outBuffers[i] = slot < QV_GPU_CONSTANT_BUFFER_SLOTS ? mVertexStage.constantBuffers[slot].Get() : nullptr;
        if (outBuffers[i])
            outBuffers[i]->AddRef();
    }
}

// Compares textures, not views, because different views can name the same texture. The depth view
// counts as a target too, so a bound depth buffer cannot be sampled.
bool QVGpuContext::IsBoundAsTarget(const QVGpuTexture2D* inTexture) const
{
    if (!inTexture)
        return false;
    for (const auto& target : mTargets)
    {
        if (target && target->GetTexture() == inTexture)
            return true;
    }
    return mpDepthView && mpDepthView->GetTexture() == inTexture;
}

// Empties every slot of both stages whose view shows this texture. The views are not put back when
// the texture stops being a target; the caller has to set them again.
void QVGpuContext::UnbindShaderResource(const QVGpuTexture2D* inTexture)
{
    for (Stage* stage : {&mVertexStage, &mPixelStage})
    {
        for (auto& view : stage->views)
        {
            if (view && view->GetTexture() == inTexture)
                view.Reset();
        }
    }
}

void QVGpuContext::SetShaderResources(Stage& ioStage, uint32_t inFirstSlot, uint32_t inCount,
                                      QVGpuShaderResourceView* const* inViews)
{
    // The range is cut at the table's end: four views from slot 126 fill 126 and 127, and the last
    // two are ignored.
    for (uint32_t i = 0; i < inCount && inFirstSlot + i < QV_SRV_SLOTS; ++i)
    {
        QVGpuShaderResourceView* view = inViews ? inViews[i] : nullptr;
        // A texture that is a bound target cannot be read at the same time: stored as empty.
        if (view && IsBoundAsTarget(view->GetTexture()))
            view = nullptr;
        ioStage.views[inFirstSlot + i] = view;
    }
}

void QVGpuContext::VSSetShaderResources(uint32_t inFirstSlot, uint32_t inCount, QVGpuShaderResourceView* const* inViews)
{
    if (CheckThread("VSSetShaderResources"))
        SetShaderResources(mVertexStage, inFirstSlot, inCount, inViews);
}

void QVGpuContext::PSSetShaderResources(uint32_t inFirstSlot, uint32_t inCount, QVGpuShaderResourceView* const* inViews)
{
    if (CheckThread("PSSetShaderResources"))
        SetShaderResources(mPixelStage, inFirstSlot, inCount, inViews);
}

void QVGpuContext::PSGetShaderResources(uint32_t inFirstSlot, uint32_t inCount, QVGpuShaderResourceView** outViews)
{
    for (uint32_t i = 0; i < inCount; ++i)
    {
        const uint32_t slot = inFirstSlot + i;
        outViews[i] = slot < QV_SRV_SLOTS ? mPixelStage.views[slot].Get() : nullptr;
        if (outViews[i])
            outViews[i]->AddRef();
    }
}

void QVGpuContext::VSSetSamplers(uint32_t inFirstSlot, uint32_t inCount, QVGpuSamplerState* const* inSamplers)
{
    if (!CheckThread("VSSetSamplers"))
        return;
    for (uint32_t i = 0; i < inCount && inFirstSlot + i < QV_SAMPLER_SLOTS; ++i)
        mVertexStage.samplers[inFirstSlot + i] = inSamplers ? inSamplers[i] : nullptr;
}

void QVGpuContext::PSSetSamplers(uint32_t inFirstSlot, uint32_t inCount, QVGpuSamplerState* const* inSamplers)
{
    if (!CheckThread("PSSetSamplers"))
        return;
    for (uint32_t i = 0; i < inCount && inFirstSlot + i < QV_SAMPLER_SLOTS; ++i)
        mPixelStage.samplers[inFirstSlot + i] = inSamplers ? inSamplers[i] : nullptr;
}

void QVGpuContext::PSGetSamplers(uint32_t inFirstSlot, uint32_t inCount, QVGpuSamplerState** outSamplers)
{
    for (uint32_t i = 0; i < inCount; ++i)
    {
        const uint32_t slot = inFirstSlot + i;
        outSamplers[i] = slot < QV_SAMPLER_SLOTS ? mPixelStage.samplers[slot].Get() : nullptr;
        if (outSamplers[i])
            outSamplers[i]->AddRef();
    }
}

// --- rasterizer and output merger ---

void QVGpuContext::RSSetState(QVGpuRasterizerState* inState)
{
    if (!CheckThread("RSSetState"))
        return;
    mpRasterizer = inState;
    // Rasterizer, viewport, scissor, blend and depth-stencil changes share this one flag. The
    // setters for shaders, buffers, views and targets do not raise it.
    mStatesDirty = true;
}

void QVGpuContext::RSGetState(QVGpuRasterizerState** outState)
{
    *outState = mpRasterizer.Get();
    if (*outState)
        (*outState)->AddRef();
}

void QVGpuContext::RSSetViewports(uint32_t inCount, const QVGpuViewport* inViewports)
{
    if (!CheckThread("RSSetViewports") || inCount == 0 || !inViewports)
        return;
    // Only the first viewport is kept. An empty call has returned above, so it leaves the earlier
    // viewport in force rather than removing it.
    mViewport = inViewports[0];
    mHasViewport = true;
    mStatesDirty = true;
}

void QVGpuContext::RSGetViewports(uint32_t* ioCount, QVGpuViewport* outViewports)
{
    // ioCount is the array's capacity on entry and the number of viewports on return, so it must
    // be read here before it is overwritten. A returned 0 means that no viewport has been set
    // since the start or the last ClearState.
    if (outViewports && *ioCount > 0)
        outViewports[0] = mViewport;
    *ioCount = mHasViewport ? 1 : 0;
}

void QVGpuContext::RSSetScissorRects(uint32_t inCount, const QVGpuRect* inRects)
{
    if (!CheckThread("RSSetScissorRects") || inCount == 0 || !inRects)
        return;
    mScissor = inRects[0];
    mStatesDirty = true;
}

void QVGpuContext::RSGetScissorRects(uint32_t* ioCount, QVGpuRect* outRects)
{
    // Unlike the viewport, the scissor has no flag for being set, so the count returned is 1 in
    // every case.
    if (outRects && *ioCount > 0)
        outRects[0] = mScissor;
    *ioCount = 1;
}

void QVGpuContext::OMSetRenderTargets(uint32_t inCount, QVGpuRenderTargetView* const* inViews,
                                      QVGpuDepthStencilView* inDepth)
{
    if (!CheckThread("OMSetRenderTargets"))
        return;
    // More than eight targets are cut to eight.
    mTargetCount = std::min(inCount, QV_TARGET_SLOTS);
    // Runs over all slots, not just the given ones, so that targets of an earlier call do not
    // linger: going from three targets to one sets slots 1 and 2 to null.
    for (uint32_t i = 0; i < QV_TARGET_SLOTS; ++i)
        mTargets[i] = i < mTargetCount && inViews ? inViews[i] : nullptr;
    mpDepthView = inDepth;
    // A texture becoming a target leaves every shader-resource slot it was bound to.
    for (uint32_t i = 0; i < mTargetCount; ++i)
    {
        // Done after the new targets are stored. Together with the check in SetShaderResources
        // this keeps a texture from being bound as target and shader resource at once, whichever
        // is set first.
        if (mTargets[i])
            UnbindShaderResource(mTargets[i]->GetTexture());
    }
    if (mpDepthView)
        UnbindShaderResource(mpDepthView->GetTexture());
}

void QVGpuContext::OMGetRenderTargets(uint32_t inCount, QVGpuRenderTargetView** outViews,
                                      QVGpuDepthStencilView** outDepth)
{
    for (uint32_t i = 0; outViews && i < inCount; ++i)
    {
        // The caller may ask for more than eight; the extra entries become null.
        outViews[i] = i < QV_TARGET_SLOTS ? mTargets[i].Get() : nullptr;
        if (outViews[i])
            outViews[i]->AddRef();
    }
    if (outDepth)
    {
        *outDepth = mpDepthView.Get();
        if (*outDepth)
            (*outDepth)->AddRef();
    }
}

void QVGpuContext::OMSetBlendState(QVGpuBlendState* inState, const float inFactor[4], uint32_t inSampleMask)
{
    if (!CheckThread("OMSetBlendState"))
        return;
    mpBlend = inState;
    // A null factor means 1 in all four channels, as in Direct3D.
    for (int i = 0; i < 4; ++i)
        mBlendFactor[i] = inFactor ? inFactor[i] : 1.0f;
    mSampleMask = inSampleMask;
    mStatesDirty = true;
}

void QVGpuContext::OMGetBlendState(QVGpuBlendState** outState, float outFactor[4], uint32_t* outSampleMask)
{
    if (outState)
    {
        *outState = mpBlend.Get();
        if (*outState)
            (*outState)->AddRef();
    }
    for (int i = 0; outFactor && i < 4; ++i)
        outFactor[i] = mBlendFactor[i];
    if (outSampleMask)
        *outSampleMask = mSampleMask;
}

void QVGpuContext::OMSetDepthStencilState(QVGpuDepthStencilState* inState, uint32_t inStencilRef)
{
    if (!CheckThread("OMSetDepthStencilState"))
        return;
    mpDepthStencil = inState;
    mStencilRef = inStencilRef;
    mStatesDirty = true;
}

void QVGpuContext::OMGetDepthStencilState(QVGpuDepthStencilState** outState, uint32_t* outStencilRef)
{
    if (outState)
    {
        *outState = mpDepthStencil.Get();
        if (*outState)
            (*outState)->AddRef();
    }
    if (outStencilRef)
        *outStencilRef = mStencilRef;
}

// Made on the first call and then shared: every caller gets the same object, so its nesting depth
// runs across all of them. Each successful call adds a reference that the caller must release.
QVGpuAnnotation* QVGpuContext::GetAnnotation()
{
    if (QVGpuFaults::IsNoAnnotation())
        return nullptr;
    if (!mpAnnotation)
        mpAnnotation.Attach(new QVGpuAnnotation());
    mpAnnotation->AddRef();
    return mpAnnotation.Get();
}

// Has no CheckThread, and OnDeviceLost relies on it to release the bindings. Cached framebuffers
// and programs are not touched, so they can serve again after the clear.
void QVGpuContext::ClearState()
{
    mpLayout.Reset();
    mpVertexBuffer.Reset();
    mpIndexBuffer.Reset();
    mTopology = QV_PRIMITIVE_TOPOLOGY_UNDEFINED;
    mpVertexShader.Reset();
    mpPixelShader.Reset();
    // Assigning a fresh Stage releases all its constant buffers, views and samplers in one step.
    mVertexStage = Stage{};
    mPixelStage = Stage{};
    mpRasterizer.Reset();
    mpDepthStencil.Reset();
    mpBlend.Reset();
    for (auto& target : mTargets)
        target.Reset();
    mTargetCount = 0;
    mpDepthView.Reset();
    mHasViewport = false;
    mStatesDirty = true;
}

// Needs the GL context to be current, since it deletes GL objects. Bindings are released first,
// then the caches.
void QVGpuContext::OnDeviceLost()
{
    ClearState();
    for (const auto& entry : mFramebuffers)
        glDeleteFramebuffers(1, &entry.second);
    mFramebuffers.clear();
    glDeleteFramebuffers(2, mScratchFramebuffers);
    // GL ignores the name 0 on deletion, so scratch objects that were never made need no test, and
    // zeroed names make a second call harmless.
    mScratchFramebuffers[0] = mScratchFramebuffers[1] = 0;
    glDeleteVertexArrays(1, &mEmptyVertexArray);
    mEmptyVertexArray = 0;
    for (const auto& entry : mPrograms)
        glDeleteProgram(entry.second.name);
    mPrograms.clear();
    mpAnnotation.Reset();
    // From here on CheckThread refuses, so the setters cannot take new references to objects of
    // the dead device.
    mLost = true;
}

// Makes no GL call itself. Clearing mGLStateValid records that the shadow no longer matches GL,
// and the dirty flag marks the fixed-function state for setting again even if no setter runs
// before the next draw.
void QVGpuContext::InvalidateGLState()
{
    mGLStateValid = false;
    mStatesDirty = true;
}
