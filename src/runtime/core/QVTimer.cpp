#include "runtime/core/QVTimer.h"

#include "platform/os/QVOSClock.h"

QVTimer::QVTimer()
{
    // The first step only sets the last counter to the construction time; the frequency is read
    // after it, so that step's clamp limit is 0 and its delta the one-tick floor.
    Update();
    mFrequency = QVOSGetPerformanceFrequency();
}

void QVTimer::Update()
{
    const int64_t now = QVOSGetPerformanceCounter();
    mRawDelta = now - mLastCounter;
    const int64_t limit = mFrequency / 10;
    mDelta = mRawDelta < limit ? mRawDelta : limit;
    if (mDelta < 1)
        mDelta = 1;
    mLastCounter = now;
}

int64_t QVTimer::Now()
{
    return QVOSGetPerformanceCounter();
}
