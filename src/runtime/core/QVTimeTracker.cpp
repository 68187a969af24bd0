/*
 * Steps the timer before reading its delta, and looks up measurements without adding an entry for
 * a missing key.
 */
#include "runtime/core/QVTimeTracker.h"

void QVTimeTracker::Update()
{
    mTimer.Update();
    mTotalTime += static_cast<float>(static_cast<double>(mTimer.GetDelta()) / static_cast<double>(mTimer.GetFrequency()));
}

int64_t QVTimeTracker::GetMeasurement(uint32_t inKey) const
{
    const auto found = mMeasurements.find(inKey);
    return found == mMeasurements.end() ? 0 : found->second.ticks;
}
