#include "render/QVRenderTestFixture.h"

#include "render/timing/QVGPUFrameTiming.h"

#include <atomic>
#include <cmath>
#include <thread>

namespace
{
constexpr int32_t kTimes = QVGPUFrameTiming::QV_TIME_COUNT;

struct Mark
{
    int32_t section;
    uint64_t nanoseconds;
};

QVGPUFrameTiming MakeFrame(std::initializer_list<Mark> inMarks, bool inDisjoint = false,
                           uint64_t inFrequency = 1000000000u)
{
    QVGPUFrameTiming frame;
    for (const Mark& mark : inMarks)
    {
        QVProfileQuery& marker = frame.mMarkers.AddDefault();
        marker.mSection = mark.section;
        marker.mTimestamp = mark.nanoseconds;
    }
    frame.mDisjoint.Frequency = inFrequency;
    frame.mDisjoint.Disjoint = inDisjoint;
    return frame;
}

std::vector<float> Published(QVRenderContext& ioContext)
{
    std::vector<float> times(kTimes, -1.0f);
    ioContext.GetGPUTimes(times.data());
    return times;
}
} // namespace

// Each interval belongs to the section of the marker it starts at; a section marked again
// keeps its last interval, the total sums them all, and the end marker is in no section.
TEST(QVGPUFrameTiming, IntervalsBecomeSectionTimes)
{
    const QVGPUFrameTiming frame = MakeFrame({{0, 1000000},
                                              {31, 2000000},
                                              {36, 2500000},
                                              {37, 3000000},
                                              {36, 5000000},
                                              {37, 5500000},
                                              {44, 6250000},
                                              {79, 8250000}});
    float times[kTimes];
    for (float& time : times)
        time = 123.0f;
    ASSERT_TRUE(frame.GetTimes(times));
    std::vector<float> expected(kTimes, 0.0f);
    expected[0] = 1.0f;
    expected[31] = 0.5f;
    expected[36] = 0.5f;
    expected[37] = 0.75f;
    expected[44] = 2.0f;
    expected[79] = 1.0f + 0.5f + 0.5f + 2.0f + 0.5f + 0.75f + 2.0f;
    for (int32_t i = 0; i < kTimes; ++i)
        EXPECT_FLOAT_EQ(times[i], expected[i]) << "entry " << i;

    // Ticks are divided by the frequency: 1 MHz ticks are microseconds.
    const QVGPUFrameTiming slow = MakeFrame({{35, 100}, {79, 350}}, false, 1000000u);
    ASSERT_TRUE(slow.GetTimes(times));
    EXPECT_FLOAT_EQ(times[35], 0.25f);
    EXPECT_FLOAT_EQ(times[79], 0.25f);
    EXPECT_FLOAT_EQ(times[0], 0.0f);
}

// A disjoint frame (or one without a usable frequency) leaves the table as it was; a frame of
// one marker has no interval.
TEST(QVGPUFrameTiming, UnusableFramesLeaveTheTable)
{
    struct Case
    {
        const char* what;
        QVGPUFrameTiming frame;
        bool used;
    };
    const Case cases[] = {
        {"disjoint", MakeFrame({{0, 0}, {79, 1000000}}, true), false},
        {"no frequency", MakeFrame({{0, 0}, {79, 1000000}}, false, 0), false},
        {"one marker", MakeFrame({{0, 0}}), true},
    };
    for (const Case& test : cases)
    {
        float times[kTimes];
        for (float& time : times)
            time = 7.0f;
        EXPECT_EQ(test.frame.GetTimes(times), test.used) << test.what;
        for (const float time : times)
            ASSERT_EQ(time, test.used ? 0.0f : 7.0f) << test.what;
    }
}

// The initialised render context with debug information on and its GL context on the test
// thread; frames are run by hand, with GPU work between the markers.
class QVRenderContextTimingTest : public QVRenderTest
{
protected:
    void SetUp() override
    {
        QVRenderTest::SetUp();
        if (IsSkipped())
            return;
        mRender->Init();
        ASSERT_TRUE(mRender->GetRenderer()->HasDevice());
        mRender->SetDebugInfoOn(true);
        mRender->UpdateGPUTimingSwitch();
        ASSERT_FALSE(mRender->IsGPUTimingOff());
    }

    QVGpuContext& Gpu() { return *mRender->GetRenderer()->GetContext(); }

    // BeginFrame, markers 31, 36 and 37 around clears of the main set, EndFrame.
    void RunFrame()
    {
        mRender->BeginFrame();
        mRender->MarkGPUTime(31);
        mRender->GetRenderer()->ClearFrame();
        mRender->MarkGPUTime(36);
        mRender->GetRenderer()->ClearFrame();
        mRender->MarkGPUTime(37);
        mRender->GetRenderer()->ClearFrame();
        mRender->EndFrame();
    }

    // Runs frames until the published total is above 0; false when none is after inFrames.
    bool RunUntilPublished(int32_t inFrames)
    {
        for (int32_t i = 0; i < inFrames; ++i)
        {
            RunFrame();
            if (Published(*mRender)[79] > 0.0f)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
};

// While the GPU has not answered, every frame end asks once, without flushing, and goes on:
// the records wait and the published table stays; once the answers come the frames are
// published in order. Whether the GPU has caught up by a frame's end depends on the machine
// and its load, so no test asks for it.
TEST_F(QVRenderContextTimingTest, TimesArePublishedLaterWithoutWaiting)
{
    QVGpuFaults::SetQueriesNotReady(true);
    for (int32_t frame = 1; frame <= 3; ++frame)
    {
        const uint64_t polls = Gpu().GetQueryPollCount();
        RunFrame();
        EXPECT_EQ(Gpu().GetQueryPollCount(), polls + 1) << "one look at the oldest record, no waiting";
        EXPECT_EQ(mRender->GetPendingGPUFrameCount(), frame);
        EXPECT_EQ(Published(*mRender), std::vector<float>(kTimes, 0.0f));
    }
    EXPECT_EQ(Gpu().GetFlushingQueryPollCount(), 0u);

    QVGpuFaults::SetQueriesNotReady(false);
    ASSERT_TRUE(RunUntilPublished(500)) << "the GPU answers within 500 frames";
    EXPECT_EQ(Gpu().GetFlushingQueryPollCount(), 0u);
}

// Real GPU times: non-negative, finite, the total the sum of the sections, and only the
// marked sections filled.
TEST_F(QVRenderContextTimingTest, PublishedTimesAreSane)
{
    ASSERT_TRUE(RunUntilPublished(500));
    const std::vector<float> times = Published(*mRender);
    double sum = 0.0;
    for (int32_t i = 0; i < 79; ++i)
    {
        EXPECT_TRUE(std::isfinite(times[i]) && times[i] >= 0.0f && times[i] < 10000.0f) << i << ": " << times[i];
        if (i != 0 && i != 31 && i != 36 && i != 37)
        {
            EXPECT_EQ(times[i], 0.0f) << i;
        }
        sum += times[i];
    }
    EXPECT_NEAR(times[79], sum, 1e-3 * std::max(1.0, sum));
}

// With timing off (the option, or debug information off) no query is made and the table keeps
// its last values; records pending when timing went off are dropped, and timing works again
// when it is switched back on.
TEST_F(QVRenderContextTimingTest, TimingOffMakesNoQueriesAndKeepsTheTable)
{
    ASSERT_TRUE(RunUntilPublished(500));
    const std::vector<float> last = Published(*mRender);

    struct Case
    {
        const char* what;
        const char* option;
        bool debugInfo;
    };
    for (const Case& test : {Case{"DisableGPUTiming", "true", true}, Case{"debug information off", "false", false}})
    {
        SCOPED_TRACE(test.what);
        SetOption("DisableGPUTiming", test.option);
        mRender->SetDebugInfoOn(test.debugInfo);
        // Switched off inside a frame: its record is still closed, and then dropped.
        QVGpuFaults::SetQueriesNotReady(true);
        mRender->BeginFrame();
        mRender->MarkGPUTime(35);
        mRender->UpdateGPUTimingSwitch();
        EXPECT_TRUE(mRender->IsGPUTimingOff());
        mRender->EndFrame();
        EXPECT_EQ(mRender->GetPendingGPUFrameCount(), 0);
        QVGpuFaults::SetQueriesNotReady(false);

        const uint64_t polls = Gpu().GetQueryPollCount();
        for (int32_t i = 0; i < 3; ++i)
            RunFrame();
        EXPECT_EQ(Gpu().GetQueryPollCount(), polls);
        EXPECT_EQ(mRender->GetPendingGPUFrameCount(), 0);
        EXPECT_EQ(Published(*mRender), last);

        SetOption("DisableGPUTiming", "false");
        mRender->SetDebugInfoOn(true);
        mRender->UpdateGPUTimingSwitch();
        EXPECT_FALSE(mRender->IsGPUTimingOff());
    }
    // A timing switched on in the middle of a frame starts with the next frame.
    SetOption("DisableGPUTiming", "true");
    mRender->UpdateGPUTimingSwitch();
    const uint64_t polls = Gpu().GetQueryPollCount();
    mRender->BeginFrame();
    SetOption("DisableGPUTiming", "false");
    mRender->UpdateGPUTimingSwitch();
    mRender->MarkGPUTime(36);
    mRender->EndFrame();
    EXPECT_EQ(mRender->GetPendingGPUFrameCount(), 0);
    EXPECT_EQ(Gpu().GetQueryPollCount(), polls);
    RunFrame();
    EXPECT_GT(Gpu().GetQueryPollCount(), polls);
}

// A disjoint frame is resolved and dropped without touching the tables.
TEST_F(QVRenderContextTimingTest, DisjointFramesAreDropped)
{
    ASSERT_TRUE(RunUntilPublished(500));
    const std::vector<float> last = Published(*mRender);
    QVGpuFaults::SetDisjoint(true);
    for (int32_t i = 0; i < 20 && (i < 3 || mRender->GetPendingGPUFrameCount() > 0); ++i)
    {
        mRender->BeginFrame();
        mRender->MarkGPUTime(44);
        mRender->EndFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(Published(*mRender), last);
}

// A query the device cannot make leaves its frame or marker out; nothing waits or breaks.
TEST_F(QVRenderContextTimingTest, FailedQueriesAreLeftOut)
{
    QVGpuFaults::FailNext(QVGpuFaultOp::QV_CREATE_QUERY, 1, QV_E_OUTOFMEMORY);
    mRender->BeginFrame();
    mRender->MarkGPUTime(36);
    mRender->EndFrame();
    EXPECT_EQ(mRender->GetPendingGPUFrameCount(), 0) << "a frame without its disjoint query is not timed";

    // The first marker after section 0 fails: section 0 then runs to the next marker.
    mRender->BeginFrame();
    QVGpuFaults::FailNext(QVGpuFaultOp::QV_CREATE_QUERY, 1, QV_E_OUTOFMEMORY);
    mRender->MarkGPUTime(36);
    mRender->MarkGPUTime(37);
    mRender->EndFrame();
    ASSERT_TRUE(RunUntilPublished(500));
    EXPECT_TRUE(mReports.GetReports().empty());
}

// The profiler reads the published table from its own thread while frames publish it.
TEST_F(QVRenderContextTimingTest, PublishedTableIsReadFromAnotherThread)
{
    std::atomic<bool> done{false};
    std::atomic<int32_t> reads{0};
    std::thread reader([&] {
        float times[kTimes];
        while (!done.load())
        {
            mRender->GetGPUTimes(times);
            reads.fetch_add(1);
        }
    });
    const bool published = RunUntilPublished(500);
    // Frames go on until the reader has read during them: on a loaded machine its thread
    // may start only after the first frames (bounded, so a reader that never runs fails).
    const int32_t readsBefore = reads.load();
    for (int32_t i = 0; i < 5 || (reads.load() <= readsBefore && i < 20000); ++i)
    {
        RunFrame();
        if (i >= 5)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    done.store(true);
    reader.join();
    EXPECT_TRUE(published);
    EXPECT_GT(reads.load(), readsBefore);
}
