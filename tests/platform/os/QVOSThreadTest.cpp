/*
 * Checks thread naming, the life cycle of a thread object and the per-thread override of the
 * performance counter. The thread bodies write to locals of the test by reference, so each result
 * is read only after a join, or through an atomic. The counter test sets and clears its override
 * on the test's own thread.
 */
#include "platform/os/QVOSClock.h"

#include "common/QVTestSupport.h"
#include "platform/os/QVOSThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

TEST(QVOSThread, NamesTheThreadAndCutsLongNamesToFifteenCharacters)
{
    struct Case
    {
        const char* given;
        const char* kept;
    };
    // Linux holds 16 bytes for a thread name including the final zero, so the 20 letters A to T
    // are cut after O.
    const Case cases[] = {{"Render", "Render"}, {"Generation", "Generation"}, {"ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNO"}};
    for (const Case& c : cases)
    {
        std::string seen;
        QVOSThread thread;
        ASSERT_EQ(thread.Start([&] {
            QVOSThread::SetCurrentName(c.given);
            seen = QVOSThread::GetCurrentName();
        }),
                  0);
        thread.Join();
        EXPECT_EQ(seen, c.kept);
    }
}

TEST(QVOSThread, AliveUntilTheBodyReturnsAndJoinedBeforeItGoes)
{
    std::atomic<bool> release{false};
    std::atomic<int> runs{0};
    QVOSThread thread;
    EXPECT_FALSE(thread.HasThread());
    EXPECT_FALSE(thread.IsAlive());
    thread.Join(); // nothing to wait for

    // The body waits for release, so the thread is still running when the checks below look at it.
    ASSERT_EQ(thread.Start([&] {
        QVWaitUntil([&] { return release.load(); });
        ++runs;
    }),
              0);
    EXPECT_TRUE(thread.HasThread());
    EXPECT_TRUE(thread.IsAlive());
    release = true;
    ASSERT_TRUE(QVWaitUntil([&] { return !thread.IsAlive(); }));
    EXPECT_TRUE(thread.HasThread()) << "ended but not yet joined";
    // A second start waits for the first thread before making the next.
    ASSERT_EQ(thread.Start([&] { ++runs; }), 0);
    thread.Join();
    EXPECT_FALSE(thread.HasThread());
    EXPECT_EQ(runs.load(), 2);

    {
        // Leaving this scope without a Join leaves the waiting to the destructor; the count of 3
        // is certain only if it waits.
        QVOSThread unjoined;
        unjoined.Start([&] { ++runs; });
    }
    EXPECT_EQ(runs.load(), 3) << "the destructor waited for the thread";
}

TEST(QVOSClock, CounterOverrideBelongsToTheCallingThreadOnly)
{
    const int64_t fake = 42;
    QVOSSetThreadCounterOverride(&fake);
    EXPECT_EQ(QVOSGetPerformanceCounter(), 42);
    int64_t other = 0;
    std::thread([&] { other = QVOSGetPerformanceCounter(); }).join();
    EXPECT_NE(other, 42);
    QVOSSetThreadCounterOverride(nullptr);
    const int64_t a = QVOSGetPerformanceCounter();
    const int64_t b = QVOSGetPerformanceCounter();
    // Two reads may fall on the same tick, so equal values pass.
    EXPECT_GE(b, a);
    EXPECT_GT(QVOSGetPerformanceFrequency(), 0);
}
