/*
 * Clears and binds render targets, binds textures and samplers, and issues the indexed draws. The
 * targets come from the current set of the target set owner, which may be missing.
 * SetRenderTargets remembers the size and camera variant of the last viewport and sets the
 * viewport and per-frame constants again when either differs or when forced. ClearFrame forgets
 * that size, so the next target with a real size sets both again.
 */
#include "render/renderer/QVRenderer.h"

#include "render/context/QVRenderContext.h"
#include "render/geometry/QVGeometry.h"
#include "render/targets/QVRenderTargetSet.h"

#include <cfloat>

namespace
{

// Slots 0 to 4 take the textures; 5 to 8 are emptied so no target of an earlier pass stays
// bound as an input.
constexpr uint32_t kTextureSlots = 9;
constexpr uint32_t kTargetSlots = 4;
// Has to equal the 56 bytes that the vertex layout describes (12 + 12 + 16 + 16), or each vertex
// after the first would be read at a shifted offset.
constexpr uint32_t kVertexStride = sizeof(QVVertex);

// Null when the set has no texture in that slot, which ClearTarget takes as nothing to clear.
QVGpuRenderTargetView* TargetView(const QVRenderTargetSet& inSet, int32_t inIndex)
{
    const QVTexture* texture = inSet.mTargets[inIndex].Get();
    return texture ? texture->GetRenderTargetView() : nullptr;
}

// The one value goes to all four channels, alpha included.
void ClearTarget(QVGpuContext& ioContext, const QVRenderTargetSet& inSet, int32_t inIndex, float inValue)
{
    if (QVGpuRenderTargetView* view = TargetView(inSet, inIndex))
    {
        const float colour[4] = {inValue, inValue, inValue, inValue};
        ioContext.ClearRenderTargetView(view, colour);
    }
}

// Geometry without shared data binds null buffers, so the buffers of the previous draw do not stay
// in place.
void BindBuffers(QVGpuContext& ioContext, const QVGeometry& inGeometry)
{
    const QVGeometerySharedData* data = inGeometry.GetSharedData();
    QVGpuBuffer* vertices = data ? data->GetVertexBuffer() : nullptr;
    QVGpuBuffer* indices = data ? data->GetIndexBuffer() : nullptr;
    const uint32_t stride = kVertexStride;
    const uint32_t offset = 0;
    ioContext.IASetVertexBuffers(0, 1, &vertices, &stride, &offset);
    ioContext.IASetIndexBuffer(indices, QV_FORMAT_R32_UINT, 0);
}

// A negative count becomes 0: cast directly, -1 would ask for 4294967295 indices.
uint32_t IndexCount(const QVGeometry& inGeometry)
{
    const int32_t count = inGeometry.GetIndexCount();
    return count > 0 ? static_cast<uint32_t>(count) : 0u;
}
} // namespace

// The pointer leads into the owner's own state, so it must not be kept longer than the owner.
QVRenderPassState* QVRenderer::GetFrameState() const
{
    return mpTargetSetOwner ? &mpTargetSetOwner->GetFrameState() : nullptr;
}

QVRenderTargetSet* QVRenderer::GetCurrentTargetSet() const
{
    return mpTargetSetOwner ? mpTargetSetOwner->GetCurrentRenderTargetSet() : nullptr;
}

void QVRenderer::BindDefaultSamplers()
{
    if (!mpContext)
        return;
    QVGpuSamplerState* samplers[3] = {mpSamplers[0].Get(), mpSamplers[1].Get(), mpSamplers[2].Get()};
    mpContext->PSSetSamplers(0, 3, samplers);
}

// The camera variant is kept. No real target is 0 x 0, so the zero size is enough to make the next
// one count as changed.
void QVRenderer::ResetViewportCache()
{
    mViewportSize = QVVector(0.0f, 0.0f, 0.0f);
}

void QVRenderer::ClearFrame()
{
    BindDefaultSamplers();
    const QVRenderTargetSet* set = GetCurrentTargetSet();
    if (mpContext && set)
    {
        ClearTarget(*mpContext.Get(), *set, QVRenderTargetSet::QV_TARGET_COLOUR, 0.0f);
        ClearTarget(*mpContext.Get(), *set, QVRenderTargetSet::QV_TARGET_OUTPUT_2, 0.0f);
        ClearTarget(*mpContext.Get(), *set, QVRenderTargetSet::QV_TARGET_FULL, 0.0f);
        ClearTarget(*mpContext.Get(), *set, QVRenderTargetSet::QV_TARGET_QUARTER, 1.0f);
        ClearTarget(*mpContext.Get(), *set, QVRenderTargetSet::QV_TARGET_PORTAL_DEPTH, 0.0f);
        // The R32F output holds distances: nothing drawn is infinitely far.
        ClearTarget(*mpContext.Get(), *set, QVRenderTargetSet::QV_TARGET_OUTPUT_1, FLT_MAX);
        // 1 is the far end of the 0 to 1 depth range that SetRenderTargets gives the viewport.
        const QVTexture* depth = set->mTargets[QVRenderTargetSet::QV_TARGET_DEPTH].Get();
        if (depth && depth->GetDepthStencilView())
            mpContext->ClearDepthStencilView(depth->GetDepthStencilView(), QV_CLEAR_DEPTH | QV_CLEAR_STENCIL, 1.0f, 0);
    }
    ResetViewportCache();
}

// Repeats one clear of ClearFrame without touching the samplers or the viewport cache, so it can
// run between passes.
void QVRenderer::ClearTarget12()
{
    const QVRenderTargetSet* set = GetCurrentTargetSet();
    if (mpContext && set)
        ClearTarget(*mpContext.Get(), *set, QVRenderTargetSet::QV_TARGET_PORTAL_DEPTH, 0.0f);
}

// The first texture alone decides the viewport size and whether depth is used; the sizes of the
// others are not compared with it.
void QVRenderer::SetRenderTargets(bool inCameraVariant, QVTexture* inT0, QVTexture* inT1, QVTexture* inT2,
                                  QVTexture* inT3)
{
    if (!mpContext)
        return;
    QVTexture* const textures[kTargetSlots] = {inT0, inT1, inT2, inT3};
    QVGpuRenderTargetView* views[kTargetSlots] = {};
    // One past the last slot in use, so gaps stay as null views and each target keeps its index:
    // inT0 and inT2 alone give a count of 3 with slot 1 null.
    uint32_t count = 0;
    for (uint32_t i = 0; i < kTargetSlots; ++i)
    {
        if (!textures[i])
            continue;
        views[i] = textures[i]->GetRenderTargetView();
        count = i + 1;
    }

    // Only the scene outputs are drawn with the depth buffer.
    QVGpuDepthStencilView* depth = nullptr;
    if (const QVRenderTargetSet* set = GetCurrentTargetSet(); set && inT0)
    {
        const QVTexture* sceneDepth = set->mTargets[QVRenderTargetSet::QV_TARGET_DEPTH].Get();
        // Compares texture identity, so a scene output bound in a later slot does not bring the
        // depth buffer with it.
        if (sceneDepth && (inT0 == set->mTargets[QVRenderTargetSet::QV_TARGET_COLOUR].Get() ||
                           inT0 == set->mTargets[QVRenderTargetSet::QV_TARGET_OUTPUT_2].Get() ||
                           inT0 == set->mTargets[QVRenderTargetSet::QV_TARGET_OUTPUT_3].Get()))
            depth = sceneDepth->GetDepthStencilView();
    }
    mpContext->OMSetRenderTargets(count, views, depth);

    const QVVector size = inT0 ? inT0->GetSize() : QVVector(0.0f, 0.0f, 0.0f);
    // Two 1920 x 1080 targets in a row with the same variant share one viewport and one constants
    // update. Constants that change for another reason are therefore not refreshed here until the
    // cache is reset.
    if (size.x == mViewportSize.x && size.y == mViewportSize.y && size.z == mViewportSize.z &&
        inCameraVariant == mViewportCameraVariant && !sForceViewport)
        return;
    mViewportSize = size;
    mViewportCameraVariant = inCameraVariant;
    const QVGpuViewport viewport{0.0f, 0.0f, size.x, size.y, 0.0f, 1.0f};
    mpContext->RSSetViewports(1, &viewport);
    if (mParts.mPerFrameConstantsUpdate)
        mParts.mPerFrameConstantsUpdate(*this, inCameraVariant, size);
}

// A null texture empties its slot, so each call replaces the whole set of inputs and nothing
// carries over from the previous one.
void QVRenderer::SetTextures(QVTexture* inT0, QVTexture* inT1, QVTexture* inT2, QVTexture* inT3, QVTexture* inT4)
{
    if (!mpContext)
        return;
    QVTexture* const textures[5] = {inT0, inT1, inT2, inT3, inT4};
    QVGpuShaderResourceView* views[kTextureSlots] = {};
    for (uint32_t i = 0; i < 5; ++i)
        views[i] = textures[i] ? textures[i]->GetShaderResourceView() : nullptr;
    mpContext->PSSetShaderResources(0, kTextureSlots, views);
}

// Draws the whole index list. Geometry without indices still issues a draw of 0 and is counted.
void QVRenderer::Draw(QVGeometry* inGeometry)
{
    if (!mpContext || !inGeometry)
        return;
    BindBuffers(*mpContext.Get(), *inGeometry);
    mpContext->DrawIndexed(IndexCount(*inGeometry), 0, 0);
    CountDrawCall();
}

// Entries after the first add to the instance count and are not read: a list of 3 draws the first
// geometry 3 times.
void QVRenderer::DrawInstanced(const QVArray<QVGeometry*>& inInstances)
{
    // The buffers come from the first entry; a list without one has nothing to draw.
    if (!mpContext || inInstances.IsEmpty() || !inInstances[0])
        return;
    const QVGeometry& first = *inInstances[0];
    BindBuffers(*mpContext.Get(), first);
    mpContext->DrawIndexedInstanced(IndexCount(first), static_cast<uint32_t>(inInstances.GetCount()), 0, 0, 0);
    CountDrawCall();
}

// Built on the first call and kept by the renderer, which owns the returned pointer. The corners
// span -1 to 1, and v is 0 at the top edge (y = 1).
QVGeometry* QVRenderer::GetFullScreenQuad()
{
    if (mpQuad)
        return mpQuad.Get();
    const QVVector normal(0.0f, 0.0f, -1.0f);
    QVArray<QVVertex> vertices(4);
    vertices.Add(QVVertex(QVVector(-1.0f, -1.0f, 0.0f), normal, 0.0f, 1.0f));
    vertices.Add(QVVertex(QVVector(1.0f, -1.0f, 0.0f), normal, 1.0f, 1.0f));
    vertices.Add(QVVertex(QVVector(-1.0f, 1.0f, 0.0f), normal, 0.0f, 0.0f));
    vertices.Add(QVVertex(QVVector(1.0f, 1.0f, 0.0f), normal, 1.0f, 0.0f));
    QVArray<int32_t> indices(6);
    // The triangles share the edge from 1 to 2 and both run counterclockwise with y up, so culling
    // treats them alike.
    for (const int32_t index : {0, 1, 2, 2, 1, 3})
        indices.Add(index);
    mpQuad = QVSmartReference<QVGeometry>(new QVGeometry());
    mpQuad->SetGeometryData(vertices, indices);
    // The buffers are made here, with this renderer, as attaching to no scene view would.
    mpQuad->CreateBuffers(*this);
    return mpQuad.Get();
}
