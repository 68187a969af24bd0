/*
 * Collects a frame's GPU timestamps and turns them into milliseconds per section. Poll must have
 * returned QV_S_OK before GetTimes is called, because GetTimes does not check that the results
 * arrived.
 */
#include "render/timing/QVGPUFrameTiming.h"

#include "platform/gpu/QVGpuContext.h"

QVResult QVGPUFrameTiming::Poll(QVGpuContext& ioContext)
{
    if (!mpDisjointQuery)
        return QV_E_FAIL;
    QVResult result = ioContext.GetData(mpDisjointQuery.Get(), &mDisjoint, sizeof(mDisjoint),
                                        QV_ASYNC_GETDATA_DONOTFLUSH);
    // The first result other than QV_S_OK ends the loop and is returned as it is; the next Poll
    // starts over from the disjoint query.
    for (int32_t i = 0; i < mMarkers.GetCount() && result == QV_S_OK; ++i)
    {
        QVProfileQuery& marker = mMarkers[i];
        result = marker.mpQuery ? ioContext.GetData(marker.mpQuery.Get(), &marker.mTimestamp,
                                                    sizeof(marker.mTimestamp), QV_ASYNC_GETDATA_DONOTFLUSH)
                                : QV_E_FAIL;
    }
    return result;
}

bool QVGPUFrameTiming::GetTimes(float (&ioTimes)[QV_TIME_COUNT]) const
{
    // A disjoint frame's clock jumped (frequency change, power state): its ticks mean nothing.
    if (mDisjoint.Disjoint || mDisjoint.Frequency == 0)
        return false;
    for (float& time : ioTimes)
        time = 0.0f;
    const double millisecondsPerTick = 1000.0 / static_cast<double>(mDisjoint.Frequency);
    // The last marker only closes the interval before it. At a frequency of 1,000,000, ticks 5000
    // and 7500 give 2.5 ms.
    for (int32_t i = 0; i + 1 < mMarkers.GetCount(); ++i)
    {
        const QVProfileQuery& marker = mMarkers[i];
        const int64_t ticks = static_cast<int64_t>(mMarkers[i + 1].mTimestamp - marker.mTimestamp);
        const float milliseconds = static_cast<float>(static_cast<double>(ticks) * millisecondsPerTick);
        if (marker.mSection >= 0 && marker.mSection < QVProfileQuery::QV_SECTION_NONE)
        {
            ioTimes[marker.mSection] = milliseconds;
            // The total keeps every interval of a repeated section: 2 ms and then 3 ms leave 3 in
            // the section's entry but add 5 here.
            ioTimes[QV_TIME_COUNT - 1] += milliseconds;
        }
    }
    return true;
}
