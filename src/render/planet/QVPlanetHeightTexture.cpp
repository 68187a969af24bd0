/*
 * Carries a planet's generated heights from the GPU to a heightfield on the CPU without stalling
 * the frame. A texture is taken from the pool, given a heightfield and drawn into; RequestReadback
 * then queues the GPU copy and TryReadback is repeated until both copies can be mapped. Dropping
 * the last reference clears the request and the heightfield and puts the object, with its GPU
 * textures, back under its size for the next taker.
 */
#include "render/planet/QVPlanetHeightTexture.h"

#include "platform/gpu/QVGpuContext.h"
#include "render/context/QVRenderContext.h"
#include "render/renderer/QVRenderer.h"
#include "render/renderer/QVResultText.h"
#include "render/textures/QVTextureFormats.h"
#include "render/textures/QVTexturePool.h"
#include "render/passes/QVRenderPassState.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/core/QVLog.h"

#include <atomic>
#include <cstdio>

namespace
{
// Counts objects, not uses: a texture resting in the pool is still alive and still counted.
std::atomic<int32_t> sPlanetHeightTextureLiveCount{0};

// The sizes the terrain requests most and how many of each the start-up makes.
struct PrewarmSize
{
    int32_t mSize;
    int32_t mCount;
};
constexpr PrewarmSize kPrewarm[] = {{3, 15}, {17, 15}, {33, 25}, {65, 11}, {129, 12}};

// Both the target and its readable copy of one texture, made only where missing.
void CreateMissing(QVRenderer& ioRenderer, QVTexture& ioTexture)
{
    // The two checks let Create run again on a pooled texture without making its GPU resources a
    // second time.
    if (!ioTexture.GetReadableTexture())
        ioRenderer.CreateReadableTexture(&ioTexture, TEXTURE_FORMAT_FLOAT4, 1);
    if (!ioTexture.GetRenderTargetView())
        ioRenderer.CreateRenderTarget(&ioTexture, TEXTURE_FORMAT_FLOAT4, 1, "Planet Height");
}

// Copies the render target behind the texture's target view into its readable copy.
void CopyToReadable(QVGpuContext& ioContext, QVTexture& ioTexture)
{
    QVGpuRenderTargetView* target = ioTexture.GetRenderTargetView();
    QVGpuTexture2D* readable = ioTexture.GetReadableTexture();
    if (!target || !readable)
        return;
    // GetResource adds a reference to what it returns; the smart pointer gives it back at the end
    // of the scope.
    QVGpuPtr<QVGpuResource> resource;
    target->GetResource(resource.ReleaseAndGetAddressOf());
    // This only queues the copy on the GPU. The data is not there yet when the call returns, which
    // is why TryReadback has to poll.
    ioContext.CopyResource(readable, resource.Get());
}
} // namespace

QVPlanetHeightTexture::QVPlanetHeightTexture()
{
    ++sPlanetHeightTextureLiveCount;
}

QVPlanetHeightTexture::~QVPlanetHeightTexture()
{
    --sPlanetHeightTextureLiveCount;
}

int32_t QVPlanetHeightTexture::GetLiveCount()
{
    return sPlanetHeightTextureLiveCount.load();
}

QVTexturePool& QVPlanetHeightTexture::GetPool()
{
    static QVTexturePool pool;
    return pool;
}

QVPlanetHeightTexture* QVPlanetHeightTexture::TakeFromPool(QVRenderer& ioRenderer, int32_t inSize)
{
    QVRefObject* pooled = GetPool().TakeLastTexture(inSize);
    auto* texture = pooled ? static_cast<QVPlanetHeightTexture*>(pooled) : new QVPlanetHeightTexture();
    // Create runs for pooled textures too; there it sets the same size again and fills in a GPU
    // texture only where one is lacking.
    texture->Create(ioRenderer, inSize);
    return texture;
}

void QVPlanetHeightTexture::Create(QVRenderer& ioRenderer, int32_t inSize)
{
    mSize = inSize;
    const QVVector size(static_cast<float>(inSize), static_cast<float>(inSize), 0.0f);
    mHeightTexture.SetSize(size);
    mFeaturesTexture.SetSize(size);
    CreateMissing(ioRenderer, mHeightTexture);
    CreateMissing(ioRenderer, mFeaturesTexture);
}

void QVPlanetHeightTexture::PrewarmPool(QVRenderer& ioRenderer)
{
    for (const PrewarmSize& entry : kPrewarm)
    {
        // The array keeps all textures of one size referenced until the count is reached. Released
        // one at a time, each would return to the pool and be handed out again by the next
        // TakeFromPool, leaving one texture instead of, say, 25 of size 33.
        QVArray<QVSmartReference<QVPlanetHeightTexture>> taken(entry.mCount);
        for (int32_t i = 0; i < entry.mCount; ++i)
            taken.Add(QVSmartReference<QVPlanetHeightTexture>(TakeFromPool(ioRenderer, entry.mSize)));
        // Releasing them gives every one back to the pool.
    }
}

void QVPlanetHeightTexture::ReportAndClearPool()
{
    QVTexturePool& pool = GetPool();
    for (const int32_t size : pool.GetSizeKeys())
    {
        char line[96];
        std::snprintf(line, sizeof(line), "PlanetHeightTexture of size (%d) count: %d", size, pool.GetCount(size));
        QVLog::Write(line);
    }
    pool.Clear();
}

void QVPlanetHeightTexture::ReleaseHeightfield()
{
    mpHeightfield = nullptr;
    mCopyRequested = false;
}

void QVPlanetHeightTexture::RequestReadback(QVGpuContext* inContext)
{
    // Without a device context the GPU copy is skipped, but the texture is still marked and queued
    // below.
    if (inContext)
    {
        CopyToReadable(*inContext, mHeightTexture);
        CopyToReadable(*inContext, mFeaturesTexture);
    }
    mCopyRequested = true;
    if (QVRenderContext* context = QVRenderPassState::GetRenderContext())
        context->AddPendingHeightReadback(this);
}

bool QVPlanetHeightTexture::TryReadback(QVGpuContext& ioContext)
{
    QVGpuTexture2D* heightCopy = mHeightTexture.GetReadableTexture();
    QVGpuTexture2D* featuresCopy = mFeaturesTexture.GetReadableTexture();
    if (!heightCopy || !featuresCopy || !mCopyRequested)
        return false;
    QVGpuMappedSubresource heights{};
    QVGpuMappedSubresource features{};
    // With the do-not-wait flag, Map returns "still drawing" instead of blocking until the GPU has
    // finished. That result is the normal case in the first frames, so it is not reported.
    const QVResult heightResult = ioContext.Map(heightCopy, 0, QV_MAP_READ, QV_MAP_FLAG_DO_NOT_WAIT, &heights);
    if (QVFailed(heightResult) && heightResult != QV_DXGI_ERROR_WAS_STILL_DRAWING)
        QV_REPORT_ERROR("Read height texture error: " + QVGetResultText(heightResult));
    const QVResult featuresResult = ioContext.Map(featuresCopy, 0, QV_MAP_READ, QV_MAP_FLAG_DO_NOT_WAIT, &features);
    if (QVFailed(featuresResult) && featuresResult != QV_DXGI_ERROR_WAS_STILL_DRAWING)
        QV_REPORT_ERROR("Read features texture error: " + QVGetResultText(featuresResult));

    // Heights and features are used together or not at all. Without a heightfield the answer is
    // still true once both map, and the data is dropped.
    const bool done = !QVFailed(heightResult) && !QVFailed(featuresResult);
    if (done && mpHeightfield)
    {
        QVGpuTexture2DDesc desc{};
        heightCopy->GetDesc(&desc);
        mpHeightfield->FillFromReadback(static_cast<const float*>(heights.pData), heights.RowPitch,
                                        static_cast<int32_t>(desc.Width), static_cast<int32_t>(desc.Height),
                                        static_cast<const float*>(features.pData));
    }
    // Each copy is unmapped by its own result, because one can map while the other is still
    // drawing; left mapped, it could not be the target of the next GPU copy.
    if (!QVFailed(heightResult))
        ioContext.Unmap(heightCopy, 0);
    if (!QVFailed(featuresResult))
        ioContext.Unmap(featuresCopy, 0);
    return done;
}

void QVPlanetHeightTexture::OnLastRelease()
{
    mCopyRequested = false;
    // The heightfield is let go before pooling; otherwise an idle texture would keep it alive and
    // the next user would start with a foreign receiver.
    ReleaseHeightfield();
    GetPool().ReturnTexture(mSize, this);
}
