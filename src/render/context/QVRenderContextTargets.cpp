/*
 * Sizes and creates the textures of a render target set, picks a sample count the device reports
 * for the formats in use, and keeps a table of textures by id. CreateRenderTargets takes the
 * sizes, sample count and name from the set it is given, so these must be filled in before the
 * call. LimitSampleCount changes no set; it only returns a number. The current set is looked up by
 * its key on every request, so a set that is gone gives null.
 */
#include "render/context/QVRenderContext.h"

#include "render/renderer/QVRenderer.h"
#include "render/renderer/QVResultText.h"
#include "render/textures/QVTextureFormats.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/core/QVLog.h"

#include <algorithm>

namespace
{
QVVector Scaled(const QVVector& inSize, float inFactor)
{
    return QVVector(inSize.x * inFactor, inSize.y * inFactor, inSize.z * inFactor);
}
} // namespace

const QVRenderTargetSet* QVRenderContext::FindRenderTargetSet(QVID inKey) const
{
    const auto found = mRenderTargetSets.find(inKey);
    return found == mRenderTargetSets.end() ? nullptr : &found->second;
}

QVTexture* QVRenderContext::FindTextureByID(QVID inID) const
{
    const auto found = mTexturesByID.find(inID);
    return found == mTexturesByID.end() ? nullptr : found->second.Get();
}

// Passing null removes the entry instead of storing an empty one, so the table does not fill up
// with dead ids.
void QVRenderContext::SetTextureByID(QVID inID, QVTexture* inTexture)
{
    if (inTexture)
        mTexturesByID[inID] = inTexture;
    else
        mTexturesByID.erase(inID);
}

QVRenderTargetSet* QVRenderContext::GetCurrentRenderTargetSet()
{
    const auto found = mRenderTargetSets.find(mCurrentRenderTargetKey);
    return found == mRenderTargetSets.end() ? nullptr : &found->second;
}

void QVRenderContext::CreateRenderTargets(QVRenderTargetSet& ioSet)
{
    const QVVector& size = ioSet.mSize;
    const int32_t n = ioSet.mSampleCount;
    QVLog::Write("Creating Render Targets... Size: ", size.x, " x ", size.y, " ... MSAA: ", n);
    // Retro mode draws at the reduced size already: its blur and bloom targets are not reduced again.
    const float half = mRetroMode ? 1.0f : 0.5f;
    const float quarter = mRetroMode ? 1.0f : 0.25f;
    // One factor for each target, in slot order. At 1920 x 1080, slot 2 becomes 480 x 270, slots 7
    // and 8 become 960 x 540 and slots 9 and 10 become 480 x 270; in retro mode slots 7 to 10 keep
    // the full size.
    const float factors[QVRenderTargetSet::QV_TARGET_COUNT] = {1.0f, 1.0f,    0.25f,   1.0f,    1.0f, 1.0f, 1.0f,
                                                               half, half,    quarter, quarter, 1.0f, 1.0f};
    // The old targets go when the last pass or view holding them lets go.
    for (int32_t i = 0; i < QVRenderTargetSet::QV_TARGET_COUNT; ++i)
    {
        ioSet.mTargets[i] = QVSmartReference<QVTexture>(new QVTexture());
        ioSet.mTargets[i]->SetSize(
            Scaled(i == QVRenderTargetSet::QV_TARGET_FULL ? ioSet.mFullSize : size, factors[i]));
    }
    // Before the view size is known the resolution is 0 x 0: the set gets its texture objects
    // but no GPU resources, which the next option application makes at the real size.
    if (!mpRenderer || !mpRenderer->HasDevice() || size.x < 1.0f || size.y < 1.0f)
        return;
    const QVString name = ioSet.mName.GetString();
    QVSmartReference<QVTexture>* targets = ioSet.mTargets;
    mpRenderer->CreateDepthStencil(targets[0].Get(), n);
    mpRenderer->CreateRenderTarget(targets[1].Get(), TEXTURE_FORMAT_FLOAT1, n, name);
    mpRenderer->CreateRenderTarget(targets[12].Get(), TEXTURE_FORMAT_FLOAT1, n, name);
    // This target has one sample whatever the set's count is, while the others created here use n.
    mpRenderer->CreateRenderTarget(targets[2].Get(), TEXTURE_FORMAT_UNORM4, 1, name);
    mpRenderer->CreateRenderTarget(targets[3].Get(), TEXTURE_FORMAT_16_FLOAT4, n, name);
    mpRenderer->CreateRenderTarget(targets[4].Get(), TEXTURE_FORMAT_16_FLOAT4, n, name);
    mpRenderer->CreateRenderTarget(targets[5].Get(), TEXTURE_FORMAT_16_FLOAT1, n, name);
    for (int32_t i = 6; i <= 11; ++i)
        mpRenderer->CreateRenderTarget(targets[i].Get(), TEXTURE_FORMAT_16_FLOAT4, n, name);
}

int32_t QVRenderContext::LimitSampleCount(int32_t inRequested)
{
    if (inRequested <= 1 || !mpRenderer || !mpRenderer->HasDevice())
        return 1;
    // Depth-stencil, RGBA8, RGBA8 integer, RGBA32F and R32F.
    static const uint32_t formats[] = {45, 28, 30, 2, 41};
    // Each format can only lower the result: if four formats reach 8 and one reaches 4, a request
    // for 8 returns 4.
    int32_t result = inRequested;
    for (const uint32_t format : formats)
    {
        // Single sampling is the floor. The loop keeps the highest count with quality levels and
        // passes over gaps: a request for 6 where only 1, 2 and 4 have levels gives 4.
        int32_t supported = 1;
        for (int32_t count = 1; count <= inRequested; ++count)
        {
            uint32_t levels = 0;
            const QVResult check =
                mpRenderer->GetDevice()->CheckMultisampleQualityLevels(format, static_cast<uint32_t>(count), &levels);
            if (QVFailed(check))
            {
                QVReportError("QVRenderContext", static_cast<uint32_t>(__LINE__),
                              QVString("Check multisample quality levels error: ") + QVGetResultText(check));
                // A failed check counts as an unsupported count, and the higher counts are still
                // tried.
                continue;
            }
            if (levels > 0)
                supported = count;
        }
        result = std::min(result, supported);
    }
    return std::max(1, result);
}
