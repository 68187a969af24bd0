#include "common/QVLogCapture.h"
#include "common/QVTestSupport.h"
#include "planets/QVGenerationContext.h"
#include "runtime/QVMessage.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace
{
// The generation context with a count of its frames and a pending-stage switch for the test.
class QVCountingGenerationContext : public QVGenerationContext
{
public:
    ~QVCountingGenerationContext() override { StopThread(); }
    void Update() override
    {
        QVGenerationContext::Update();
        ++frames;
    }
    bool HasPendingWork() override { return pending.load() || QVGenerationContext::HasPendingWork(); }

    std::atomic<int> frames{0};
    std::atomic<bool> pending{false};
};
} // namespace

TEST(QVGenerationContext, RunsOnItsOwnNamedThreadAndHandlesWhatIsPosted)
{
    QVLogCapture log;
    QVReportRecorder recorder;
    {
        QVGenerationContext context;
        EXPECT_EQ(context.GetKind(), QVContext::QV_KIND_GENERATION);
        EXPECT_STREQ(context.GetName(), "Generation");
        EXPECT_FALSE(context.GetLimitFrameRate());
        EXPECT_FALSE(context.HasPendingWork());

        context.StartThread();
        // Nobody hands frames over: each message posted wakes the context, whose next frame
        // handles it.
        for (size_t posted = 1; posted <= 3; ++posted)
        {
            context.PostMessage(QVMessage::Acquire("QV_MSG_TEST_GENERATION"));
            ASSERT_TRUE(QVWaitUntil([&] { return recorder.GetCount() >= posted; })) << "message " << posted;
        }
        QVContext::StopContexts({&context});
        EXPECT_FALSE(context.HasThread());
    }
    EXPECT_TRUE(recorder.Contains("Unrecognized message type for Generation: QV_MSG_TEST_GENERATION"));
    EXPECT_EQ(log.Count("GenerationContext Thread Start"), 1);
    EXPECT_EQ(log.Count("GenerationContext Stop"), 1);
}

// With nothing to do the thread sleeps: no frames run until a message arrives or a stage is
// pending; while a stage is pending frames run back to back.
TEST(QVGenerationContext, SleepsUntilAMessageOrAPendingStage)
{
    QVReportRecorder recorder;
    QVCountingGenerationContext context;
    context.StartThread();
    ASSERT_TRUE(QVWaitUntil([&] { return context.frames.load() >= 1; })) << "the first frame runs at once";
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const int idle = context.frames.load();
    EXPECT_LE(idle, 2) << "frames ran with nothing to do";

    context.PostMessage(QVMessage::Acquire("QV_MSG_TEST_GENERATION"));
    ASSERT_TRUE(QVWaitUntil([&] { return recorder.GetCount() >= 1u; })) << "the message woke the context";
    EXPECT_GT(context.frames.load(), idle);

    // A pending stage is noticed by the frame that ends; the message only wakes the thread.
    context.pending = true;
    context.PostMessage(QVMessage::Acquire("QV_MSG_TEST_GENERATION"));
    const int before = context.frames.load();
    EXPECT_TRUE(QVWaitUntil([&] { return context.frames.load() >= before + 50; })) << "pending work runs frames";

    context.pending = false;
    // The frame that sees no pending work is the last one.
    int settled = -1;
    ASSERT_TRUE(QVWaitUntil([&] {
        const int now = context.frames.load();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        settled = now;
        return context.frames.load() == now;
    }));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(context.frames.load(), settled);

    // Stopping wakes the sleeping thread at once.
    const auto start = std::chrono::steady_clock::now();
    QVContext::StopContexts({&context});
    EXPECT_FALSE(context.HasThread());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}
