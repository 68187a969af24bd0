#pragma once

#include "runtime/containers/QVRefObject.h"

#include <cstdint>

// The frame timer on the performance counter. Each Update measures the ticks since the last
// one; the clamped delta lies between one tick and a tenth of a second, so a frame that follows
// a long stall (a debugger break, a window drag) still advances the game by a sane step and no
// frame advances by zero. Owners turn ticks into seconds themselves: delta / frequency.
// Belongs to one thread (its owner's) and takes no lock.
class QVTimer : public QVRefObject
{
public:
    QVTimer();

    // One step: raw delta = counter now - last counter; delta = raw delta clamped to
    // [1 tick, frequency / 10].
    void Update();

    // The performance counter at the moment of the call.
    static int64_t Now();

    int64_t GetFrequency() const { return mFrequency; }
    int64_t GetDelta() const { return mDelta; }
    int64_t GetRawDelta() const { return mRawDelta; }
    int64_t GetLastCounter() const { return mLastCounter; }

private:
    int64_t mFrequency = 0;
    int64_t mDelta = 0;
    int64_t mRawDelta = 0;
    int64_t mLastCounter = 0;
};
