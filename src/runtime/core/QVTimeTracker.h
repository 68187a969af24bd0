#pragma once

#include "runtime/containers/QVRefObject.h"
#include "runtime/core/QVTimer.h"

#include <cstdint>
#include <unordered_map>

// A context's time keeper: its own timer, the total time in seconds it has advanced, and a
// table of named tick measurements taken during the frame. The context advances it once per
// frame and empties the measurements right after. Belongs to the context's thread; no lock.
class QVTimeTracker : public QVRefObject
{
public:
    struct Measurement
    {
        int64_t ticks = 0;
    };

    // Advances the timer and adds its clamped delta, in seconds, to the total time.
    void Update();

    float GetTotalTime() const { return mTotalTime; }
    const QVTimer& GetTimer() const { return mTimer; }

    // Adds inTicks to the measurement filed under inKey (a name's hash or index).
    void AddMeasurement(uint32_t inKey, int64_t inTicks) { mMeasurements[inKey].ticks += inTicks; }
    // The ticks filed under inKey this frame; 0 when nothing was measured.
    int64_t GetMeasurement(uint32_t inKey) const;
    int32_t GetMeasurementCount() const { return static_cast<int32_t>(mMeasurements.size()); }
    void ClearMeasurements() { mMeasurements.clear(); }

private:
    QVTimer mTimer;
    std::unordered_map<uint32_t, Measurement> mMeasurements;
    float mTotalTime = 0.0f;
};
