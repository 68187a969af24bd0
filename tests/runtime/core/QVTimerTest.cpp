/*
 * Checks the frame timer and the time tracker built on it against a counter the test moves by
 * hand. The fixture points the thread's performance counter at its own field, so adding to that
 * field is how time passes until the next Update. The last test leaves the fixture out and runs on
 * the real counter.
 */
#include "platform/os/QVOSClock.h"
#include "runtime/core/QVTimeTracker.h"
#include "runtime/core/QVTimer.h"

#include <gtest/gtest.h>

namespace
{
// Steers the performance counter of the test's own thread.
class QVTimerTest : public testing::Test
{
protected:
    // The clock is given the field's address, so later changes to mCounter show at once. TearDown
    // must take the pointer back before the fixture is destroyed.
    void SetUp() override { QVOSSetThreadCounterOverride(&mCounter); }
    void TearDown() override { QVOSSetThreadCounterOverride(nullptr); }

    int64_t mCounter = 1000000;
};
} // namespace

TEST_F(QVTimerTest, ConstructionStartsAtTheCurrentCounter)
{
    QVTimer timer;
    EXPECT_EQ(timer.GetLastCounter(), mCounter);
    EXPECT_EQ(timer.GetFrequency(), QVOSGetPerformanceFrequency());
    EXPECT_GT(timer.GetFrequency(), 0);
    EXPECT_EQ(QVTimer::Now(), mCounter);
}

TEST_F(QVTimerTest, DeltaIsClampedBetweenOneTickAndATenthOfASecond)
{
    QVTimer timer;
    const int64_t frequency = timer.GetFrequency();
    struct Step
    {
        const char* what;
        int64_t advance;
        int64_t delta;
        int64_t rawDelta;
    };
    // The steps build on each other with one timer. The last counter follows even a backward step,
    // so after -250 a single tick gives a delta of 1, not -249.
    const Step steps[] = {
        {"no counter change", 0, 1, 0},
        {"an ordinary frame", frequency / 60, frequency / 60, frequency / 60},
        {"exactly a tenth", frequency / 10, frequency / 10, frequency / 10},
        {"stopped for 5 seconds", 5 * frequency, frequency / 10, 5 * frequency},
        {"counter went backwards", -250, 1, -250},
        {"one tick", 1, 1, 1},
    };
    for (const Step& step : steps)
    {
        mCounter += step.advance;
        timer.Update();
        EXPECT_EQ(timer.GetDelta(), step.delta) << step.what;
        EXPECT_EQ(timer.GetRawDelta(), step.rawDelta) << step.what;
        EXPECT_EQ(timer.GetLastCounter(), mCounter) << step.what;
    }
}

TEST_F(QVTimerTest, TimeTrackerAddsClampedSecondsAndKeepsMeasurementsUntilCleared)
{
    QVTimeTracker tracker;
    const int64_t frequency = tracker.GetTimer().GetFrequency();
    mCounter += frequency / 20;
    tracker.Update();
    EXPECT_FLOAT_EQ(tracker.GetTotalTime(), 0.05f);
    // Three seconds are clamped to 0.1, so the total goes from 0.05 to 0.15.
    mCounter += 3 * frequency;
    tracker.Update();
    EXPECT_FLOAT_EQ(tracker.GetTotalTime(), 0.15f) << "a stall counts as a tenth of a second";

    // Values under the same key add up (100 + 20 = 120), and the count is of distinct keys.
    tracker.AddMeasurement(7, 100);
    tracker.AddMeasurement(7, 20);
    tracker.AddMeasurement(9, 5);
    EXPECT_EQ(tracker.GetMeasurement(7), 120);
    EXPECT_EQ(tracker.GetMeasurementCount(), 2);
    tracker.ClearMeasurements();
    EXPECT_EQ(tracker.GetMeasurement(7), 0);
    EXPECT_EQ(tracker.GetMeasurementCount(), 0);
}

TEST(QVTimerClock, RealCounterNeverRunsBackwards)
{
    QVTimer timer;
    int64_t last = timer.GetLastCounter();
    for (int i = 0; i < 1000; ++i)
    {
        timer.Update();
        // Two updates within the same tick still give 1, the lower clamp.
        EXPECT_GE(timer.GetDelta(), 1);
        EXPECT_GE(timer.GetLastCounter(), last);
        last = timer.GetLastCounter();
    }
}
