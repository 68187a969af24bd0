#include "render/context/QVRenderContext.h"

#include "render/renderer/QVRenderer.h"
#include "runtime/script/QVScriptVar.h"

#include <cstring>

void QVRenderContext::BeginFrame()
{
    QVGpuDevice* device = mpRenderer->GetDevice();
    if (device && !QVGpuDevice::IsGLThread())
        device->AttachThread();
    QVContext::BeginFrame();
    mGPUFrameOpen = false;
    if (mGPUTimingOff || !device)
        return;
    QVGPUFrameTiming frame;
    const QVGpuQueryDesc desc{QV_QUERY_TIMESTAMP_DISJOINT, 0};
    // Without the disjoint query nothing of the frame could be resolved: the frame goes untimed.
    if (QVFailed(device->CreateQuery(&desc, frame.mpDisjointQuery.ReleaseAndGetAddressOf())) ||
        !frame.mpDisjointQuery)
        return;
    mpRenderer->GetContext()->Begin(frame.mpDisjointQuery.Get());
    mGPUFrames.Add(std::move(frame));
    mGPUFrameOpen = true;
    MarkGPUTime(0);
}

void QVRenderContext::MarkGPUTime(int32_t inSection)
{
    if (!mGPUTimingOff)
        AddGPUMarker(inSection);
}

void QVRenderContext::AddGPUMarker(int32_t inSection)
{
    if (!mGPUFrameOpen)
        return;
    QVProfileQuery marker;
    marker.mSection = inSection;
    const QVGpuQueryDesc desc{QV_QUERY_TIMESTAMP, 0};
    // A marker whose query could not be made is left out; the interval runs to the next one.
    if (QVFailed(mpRenderer->GetDevice()->CreateQuery(&desc, marker.mpQuery.ReleaseAndGetAddressOf())) ||
        !marker.mpQuery)
        return;
    mpRenderer->GetContext()->End(marker.mpQuery.Get());
    mGPUFrames[mGPUFrames.GetCount() - 1].mMarkers.Add(std::move(marker));
}

void QVRenderContext::EndFrame()
{
    // A frame that was begun is always closed, even when timing was switched off during it:
    // a record without its end marker and disjoint end could never answer and would hold back
    // every later one.
    if (mGPUFrameOpen)
    {
        AddGPUMarker(QVProfileQuery::QV_SECTION_NONE);
        mpRenderer->GetContext()->End(mGPUFrames[mGPUFrames.GetCount() - 1].mpDisjointQuery.Get());
        mGPUFrameOpen = false;
    }
    // Records still pending when timing goes off are dropped with their queries at once.
    if (mGPUTimingOff)
        mGPUFrames.Clear();
    else
        ResolveGPUFrames();
    {
        QVScopedLock lock(mGPUTimesLock);
        std::memcpy(mPublishedGPUTimes, mGPUTimes, sizeof(mPublishedGPUTimes));
    }
    QVContext::EndFrame();
}

void QVRenderContext::ResolveGPUFrames()
{
    QVGpuContext* context = mpRenderer->GetContext();
    if (!context)
        return;
    // Oldest first; a record that has not answered yet holds back the later ones.
    while (!mGPUFrames.IsEmpty())
    {
        QVGPUFrameTiming& frame = mGPUFrames[0];
        const QVResult result = frame.Poll(*context);
        if (result == QV_S_FALSE)
            return;
        // A query that failed will never answer: its record is dropped like a disjoint one.
        if (result == QV_S_OK)
            frame.GetTimes(mGPUTimes);
        mGPUFrames.RemoveAt(0);
    }
}

void QVRenderContext::UpdateGPUTimingSwitch()
{
    const QVScriptVar disable = GetOption("DisableGPUTiming");
    mGPUTimingOff = (disable.IsBool() && disable.AsBool(false)) || !IsDebugInfoOn();
}

void QVRenderContext::GetGPUTimes(float* outTimes)
{
    if (!outTimes)
        return;
    QVScopedLock lock(mGPUTimesLock);
    std::memcpy(outTimes, mPublishedGPUTimes, sizeof(mPublishedGPUTimes));
}
