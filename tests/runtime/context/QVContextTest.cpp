#include "common/QVLogCapture.h"
#include "common/QVTestSupport.h"
#include "platform/os/QVOSThread.h"
#include "runtime/context/QVContext.h"
#include "runtime/context/QVContextBlock.h"
#include "runtime/context/QVMessage.h"
#include "runtime/math/QVRandom.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace
{
QV_ENUM(QV_MSG_TEST_PING);
QV_ENUM(QV_MSG_TEST_ECHO);
QV_ENUM(QV_MSG_TEST_UNKNOWN);

struct ContextCounted : QVRefObject
{
    explicit ContextCounted(std::atomic<int>& ioDeleted) : mrDeleted(ioDeleted) {}
    ~ContextCounted() override { ++mrDeleted; }
    std::atomic<int>& mrDeleted;
};

// A context that records what its frames and its handler saw. Fields written on the context's
// thread are atomics or are read only after the thread was joined.
class TestContext : public QVContext
{
public:
    explicit TestContext(int32_t inKind = QV_KIND_GAMEPLAY) : QVContext(inKind) {}
    ~TestContext() override { StopThread(); }

    const char* GetName() const override { return "Tester"; }

    void Update() override
    {
        if (frames.load() == 0)
        {
            threadName = QVOSThread::GetCurrentName();
            block = QVContextBlock::GetForThread();
            updateThread = std::this_thread::get_id();
        }
        ++frames;
    }

    bool HandleMessage(QVMessage* inMessage) override
    {
        inMessage->SetHandled(inMessage->GetType() == QV_MSG_TEST_PING);
        if (inMessage->GetType() == QV_MSG_TEST_PING)
        {
            handlerThread = std::this_thread::get_id();
            ++pings;
            if (echoOnPing)
                PostMessage(QVMessage::Acquire(QV_MSG_TEST_ECHO));
        }
        inMessage->SetHandled(inMessage->GetType() == QV_MSG_TEST_ECHO);
        if (inMessage->GetType() == QV_MSG_TEST_ECHO)
            ++echoes;
        return QVContext::HandleMessage(inMessage);
    }

    void OnThreadExit() override { exitThread = std::this_thread::get_id(); }

    std::atomic<int> frames{0};
    std::atomic<int> pings{0};
    std::atomic<int> echoes{0};
    bool echoOnPing = false;
    std::string threadName;
    QVContextBlock block;
    std::thread::id updateThread;
    std::thread::id handlerThread;
    std::thread::id exitThread;
};

} // namespace

TEST(QVContext, ConstructionGivesTheDocumentedStartingState)
{
    TestContext context(QVContext::QV_KIND_RENDER);
    EXPECT_EQ(context.GetKind(), QVContext::QV_KIND_RENDER);
    EXPECT_TRUE(context.IsRunning()) << "running starts set";
    EXPECT_FALSE(context.HasThread());
    EXPECT_TRUE(context.GetLimitFrameRate());
    EXPECT_EQ(context.GetGameplayContext(), nullptr);
    EXPECT_EQ(context.GetScript(), nullptr);
    EXPECT_GT(context.GetTimer().GetFrequency(), 0);
    ASSERT_NE(context.GetTimeTracker(), nullptr);
    ASSERT_NE(context.GetRandom(), nullptr);
    EXPECT_EQ(context.GetRandom()->GetSeed(), 34053853);
    EXPECT_EQ(context.GetFrameDelta(), 0.0f);
    EXPECT_TRUE(context.GetModFolders().IsEmpty());
    EXPECT_FALSE(context.IsFrameDone());
}

TEST(QVContext, ThreadFillsItsBlockNamesItselfAndRunsInLockStep)
{
    QVLogCapture log;
    TestContext gameplay, render(QVContext::QV_KIND_RENDER), generation(QVContext::QV_KIND_GENERATION);
    for (TestContext* context : {&gameplay, &render, &generation})
        context->SetContexts(&gameplay, &render, &generation);

    render.StartThread();
    EXPECT_TRUE(render.HasThread());
    ASSERT_TRUE(QVWaitUntil([&] { return render.IsFrameDone(); }));
    EXPECT_EQ(render.frames.load(), 1);

    // The thread waits for the hand-over: a posted message stays in the inbox meanwhile.
    render.PostMessage(QVMessage::Acquire(QV_MSG_TEST_PING));
    for (int i = 0; i < 1000; ++i)
        std::this_thread::yield();
    EXPECT_EQ(render.frames.load(), 1);
    EXPECT_EQ(render.pings.load(), 0);

    render.SetFrameGo();
    ASSERT_TRUE(QVWaitUntil([&] { return render.pings.load() == 1 && render.frames.load() == 2; }));

    QVContext::StopContexts({&gameplay, &render, &generation});
    EXPECT_FALSE(render.IsRunning());
    EXPECT_FALSE(render.HasThread()) << "the thread was waited for";

    EXPECT_EQ(render.threadName, "Tester");
    EXPECT_EQ(render.block.mpCurrent, &render);
    EXPECT_EQ(render.block.mpGameplay, &gameplay);
    EXPECT_EQ(render.block.mpRender, &render);
    EXPECT_EQ(render.block.mpGeneration, &generation);
    EXPECT_NE(render.updateThread, std::this_thread::get_id());
    EXPECT_EQ(render.handlerThread, render.updateThread);
    EXPECT_EQ(render.exitThread, render.updateThread) << "OnThreadExit runs on the context's thread";
    EXPECT_EQ(QVContext::GetCurrentContext(), nullptr) << "the test thread's block is its own";

    EXPECT_EQ(log.Count("TesterContext Thread Start"), 1);
    // Every context whose running flag was still set logs its stop, threaded or not.
    EXPECT_EQ(log.Count("TesterContext Stop"), 3);
}

TEST(QVContext, StopReleasesAWaitingThreadAndClearingRunningEndsItsLoop)
{
    TestContext context;
    context.StartThread();
    ASSERT_TRUE(QVWaitUntil([&] { return context.IsFrameDone(); }));
    EXPECT_EQ(context.frames.load(), 1);

    // Stop ends the wait for frame go: frames run freely until running is cleared.
    context.RequestStop();
    ASSERT_TRUE(QVWaitUntil([&] { return context.frames.load() >= 3; }));
    context.StopThread();
    const int frames = context.frames.load();
    EXPECT_FALSE(context.HasThread());
    for (int i = 0; i < 100; ++i)
        std::this_thread::yield();
    EXPECT_EQ(context.frames.load(), frames) << "no frame after the loop ended";
}

TEST(QVContext, ClearingRunningAloneEndsAWaitingThreadAfterItsFrame)
{
    TestContext context;
    context.StartThread();
    ASSERT_TRUE(QVWaitUntil([&] { return context.IsFrameDone(); }));
    context.StopThread();
    EXPECT_EQ(context.frames.load(), 1) << "the frame in progress ends and no other starts";
    EXPECT_EQ(context.exitThread, context.updateThread);
}

TEST(QVContext, DestructionLogsStopOnlyWhileRunningIsSet)
{
    QVLogCapture log;
    {
        TestContext neverStarted;
    }
    EXPECT_EQ(log.Count("TesterContext Stop"), 1) << "running starts set, so destruction stops it";
    {
        TestContext stopped;
        QVContext::StopContexts({&stopped});
        EXPECT_EQ(log.Count("TesterContext Stop"), 2);
    }
    EXPECT_EQ(log.Count("TesterContext Stop"), 2) << "nothing more after the owner's stop";
    {
        TestContext threaded;
        threaded.StartThread();
        ASSERT_TRUE(QVWaitUntil([&] { return threaded.IsFrameDone(); }));
    }
    EXPECT_EQ(log.Count("TesterContext Stop"), 3) << "the subclass stops its own thread, under its own name";
}

TEST(QVContext, DestructionReturnsQueuedMessagesAndReleasesTheirObjects)
{
    std::atomic<int> deleted{0};
    QVMessage::ClearPool();
    {
        TestContext context;
        for (int i = 0; i < 3; ++i)
        {
            QVMessage* message = QVMessage::Acquire(QV_MSG_TEST_PING);
            message->AddArgument(new ContextCounted(deleted));
            context.PostMessage(message);
        }
        EXPECT_EQ(deleted.load(), 0);
    }
    EXPECT_EQ(deleted.load(), 3);
    EXPECT_EQ(QVMessage::GetPoolCount(), 3);
}

TEST(QVContext, UnrecognisedMessageIsReportedReleasedAndFreesItsObject)
{
    std::atomic<int> deleted{0};
    TestContext context;
    QVMessage::ClearPool();
    QVMessage* message = QVMessage::Acquire(QV_MSG_TEST_UNKNOWN);
    message->AddArgument(new ContextCounted(deleted));
    context.PostMessage(message);
    context.PostMessage(nullptr);

    QVReportRecorder recorder;
    context.ProcessMessages();
    ASSERT_EQ(recorder.GetCount(), 1u);
    EXPECT_EQ(recorder.GetReports()[0].text, "Unrecognized message type for Tester: QV_MSG_TEST_UNKNOWN");
    EXPECT_EQ(recorder.GetReports()[0].siteKey.GetStd().rfind("QVContext_", 0), 0u);
    EXPECT_EQ(deleted.load(), 1);
    EXPECT_EQ(QVMessage::GetPoolCount(), 1);
}

TEST(QVContext, MessagePostedWhileHandlingWaitsForTheNextFrame)
{
    TestContext context;
    context.echoOnPing = true;
    QVArray<QVMessage*> batch;
    batch.Add(QVMessage::Acquire(QV_MSG_TEST_PING));
    batch.Add(QVMessage::Acquire(QV_MSG_TEST_PING));
    context.PostMessages(batch);
    context.ProcessMessages();
    EXPECT_EQ(context.pings.load(), 2);
    EXPECT_EQ(context.echoes.load(), 0);
    context.ProcessMessages();
    EXPECT_EQ(context.echoes.load(), 2);
}

TEST(QVContext, HandlersRunWithoutAContextLockHeld)
{
    // A handler that waits for another thread taking this context's inbox must not block it.
    class Blocking : public TestContext
    {
    public:
        bool HandleMessage(QVMessage* inMessage) override
        {
            if (inMessage->GetType() == QV_MSG_TEST_ECHO && !helped)
            {
                helped = true;
                std::thread helper([this] {
                    PostMessage(QVMessage::Acquire(QV_MSG_TEST_PING));
                    TakeIncomingMessages();
                });
                helper.join();
            }
            return TestContext::HandleMessage(inMessage);
        }
        bool helped = false;
    };
    Blocking context;
    context.PostMessage(QVMessage::Acquire(QV_MSG_TEST_ECHO));
    context.ProcessMessages();
    EXPECT_EQ(context.echoes.load(), 1);
    EXPECT_EQ(context.pings.load(), 0) << "taken during the frame, handled in the next";
    context.ProcessMessages();
    EXPECT_EQ(context.pings.load(), 1);
}

TEST(QVContext, TakenInboxIsHandledByTheNextFrameOnly)
{
    // The owner's hand-over: it takes the inbox itself; later posts wait for the frame after.
    TestContext context;
    context.PostMessage(QVMessage::Acquire(QV_MSG_TEST_PING));
    context.TakeIncomingMessages();
    context.PostMessage(QVMessage::Acquire(QV_MSG_TEST_PING));
    context.ProcessMessages();
    EXPECT_EQ(context.pings.load(), 1);
    context.ProcessMessages();
    EXPECT_EQ(context.pings.load(), 2);
}

TEST(QVContext, FrameOnTheCallingThreadAdvancesTimeAndSetsFrameDone)
{
    TestContext context(QVContext::QV_KIND_RENDER);
    context.BeginFrame();
    context.RunFrame(false);
    context.EndFrame();
    EXPECT_EQ(context.frames.load(), 1);
    EXPECT_TRUE(context.IsFrameDone());
    EXPECT_GT(context.GetFrameDelta(), 0.0f);
    EXPECT_LE(context.GetFrameDelta(), 0.1f);
    EXPECT_GE(context.GetElapsedTime(), context.GetFrameDelta()) << "elapsed time adds the raw deltas";
    EXPECT_GT(context.GetTimeTracker()->GetTotalTime(), 0.0f);
}

TEST(QVContext, ProfileIsPublishedOnlyWhileDebugInfoIsOn)
{
    TestContext context(QVContext::QV_KIND_RENDER);
    float times[QVContext::QV_PROFILE_SECTION_COUNT];
    context.BeginFrame();
    context.RunFrame(false);
    context.EndFrame();
    EXPECT_EQ(context.GetProfileTimes(times), 0);

    context.SetDebugInfoOn(true);
    for (int frame = 0; frame < 2; ++frame)
    {
        context.BeginFrame();
        context.RunFrame(false);
        context.EndFrame();
    }
    EXPECT_EQ(context.GetProfileTimes(times), 2);
    float sections = 0.0f;
    for (int i = 0; i < QVContext::QV_PROFILE_NONE; ++i)
    {
        EXPECT_GE(times[i], 0.0f);
        sections += times[i];
    }
    EXPECT_NEAR(times[QVContext::QV_PROFILE_NONE], sections, 1e-3f) << "section 79 holds the frame total";

    context.SetDebugInfoOn(false);
    context.BeginFrame();
    context.RunFrame(false);
    context.EndFrame();
    EXPECT_EQ(context.GetProfileTimes(times), 2) << "the last published times stay readable";

    // The generation context keeps its profile to itself.
    TestContext generation(QVContext::QV_KIND_GENERATION);
    generation.SetDebugInfoOn(true);
    generation.BeginFrame();
    generation.RunFrame(false);
    generation.EndFrame();
    EXPECT_EQ(generation.GetProfileTimes(times), 0);
}

// Senders on several threads post single messages and batches (with null entries) while the
// context takes its inbox: every message arrives once, and each sender's messages arrive in the
// order it posted them.
TEST(QVContext, PostedMessagesKeepEachSendersOrder)
{
    class Recorder : public TestContext
    {
    public:
        bool HandleMessage(QVMessage* inMessage) override
        {
            inMessage->SetHandled(true);
            received.push_back(inMessage->GetArgument<int32_t>(0));
            return QVContext::HandleMessage(inMessage);
        }
        std::vector<int32_t> received;
    };
    constexpr int kSenders = 4;
    constexpr int kPerSender = 3000;
    Recorder receiver;
    std::vector<std::thread> senders;
    for (int s = 0; s < kSenders; ++s)
    {
        senders.emplace_back([&, s] {
            QVArray<QVMessage*> batch;
            for (int i = 0; i < kPerSender; ++i)
            {
                QVMessage* message = QVMessage::Acquire(QV_MSG_TEST_PING);
                message->AddArgument(static_cast<int32_t>(s * kPerSender + i));
                // Runs of three singles, then a batch of three with a null among them.
                if ((i / 3) % 2 == 0)
                {
                    receiver.PostMessage(message);
                    continue;
                }
                batch.Add(message);
                if (batch.GetCount() == 2)
                    batch.Add(nullptr);
                if (i % 3 == 2 || i + 1 == kPerSender)
                {
                    receiver.PostMessages(batch);
                    batch.Reset();
                }
            }
        });
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (receiver.received.size() < static_cast<size_t>(kSenders * kPerSender) &&
           std::chrono::steady_clock::now() < deadline)
        receiver.ProcessMessages();
    for (std::thread& sender : senders)
        sender.join();
    receiver.ProcessMessages();

    ASSERT_EQ(receiver.received.size(), static_cast<size_t>(kSenders * kPerSender));
    std::vector<int32_t> next(kSenders, 0);
    for (const int32_t value : receiver.received)
    {
        const int sender = value / kPerSender;
        ASSERT_EQ(value % kPerSender, next[static_cast<size_t>(sender)]) << "sender " << sender;
        ++next[static_cast<size_t>(sender)];
    }
}

namespace
{
// A context that runs its own frames like the generation context: woken by posted messages,
// and running frames back to back while it has pending work. Its ping handler can be held
// open so that a test sees the context in the middle of handling.
class SelfReleasingContext : public TestContext
{
public:
    SelfReleasingContext() : TestContext(QVContext::QV_KIND_GENERATION)
    {
        SetWakesOnMessages(true);
        SetLimitFrameRate(false);
    }

    bool HasPendingWork() override { return busy.load(); }

    bool HandleMessage(QVMessage* inMessage) override
    {
        if (inMessage->GetType() == QV_MSG_TEST_PING)
        {
            handling = true;
            while (hold.load())
                std::this_thread::yield();
            handling = false;
        }
        return TestContext::HandleMessage(inMessage);
    }

    std::atomic<bool> busy{false};
    std::atomic<bool> hold{false};
    std::atomic<bool> handling{false};
};
} // namespace

namespace
{
// A self-releasing context whose ping schedules work of its own a moment later: nothing but
// the passing time makes that work due, no message follows.
class DueWorkContext : public TestContext
{
public:
    DueWorkContext() : TestContext(QVContext::QV_KIND_GENERATION)
    {
        SetWakesOnMessages(true);
        SetLimitFrameRate(false);
    }

    bool HasPendingWork() override { return mDueTime != 0 && QVTimer::Now() >= mDueTime; }
    int64_t GetPendingWorkTime() override { return mDueTime; }

    bool HandleMessage(QVMessage* inMessage) override
    {
        if (inMessage->GetType() == QV_MSG_TEST_PING)
            mDueTime = QVTimer::Now() + GetTimer().GetFrequency() / 50;
        return TestContext::HandleMessage(inMessage);
    }

    void Update() override
    {
        TestContext::Update();
        if (mDueTime != 0 && QVTimer::Now() >= mDueTime)
        {
            mDueTime = 0;
            ++dueRuns;
        }
    }

    std::atomic<int> dueRuns{0};

private:
    // Context thread only.
    int64_t mDueTime = 0;
};
} // namespace

// A context asleep between frames wakes for its own work when that falls due, not only for a
// message (the generation context's held stages).
TEST(QVContextFrame, AContextWakesWhenItsOwnWorkFallsDue)
{
    DueWorkContext context;
    context.StartThread();
    ASSERT_TRUE(QVWaitUntil([&] { return context.IsIdleBetweenFrames(); }));
    context.PostMessage(QVMessage::Acquire(QV_MSG_TEST_PING));
    ASSERT_TRUE(QVWaitUntil([&] { return context.dueRuns.load() == 1; }));
    // With the work done the thread sleeps again instead of running frames.
    ASSERT_TRUE(QVWaitUntil([&] { return context.IsIdleBetweenFrames(); }));
    const int frames = context.frames.load();
    EXPECT_FALSE(QVWaitUntil([&] { return context.frames.load() > frames; }, std::chrono::milliseconds(200)));
    context.StopThread();
    EXPECT_EQ(context.pings.load(), 1);
    EXPECT_EQ(context.dueRuns.load(), 1);
}

// What a reset waits for: a context between frames with an empty inbox has handled everything
// posted to it earlier, and one that runs frames back to back finishes frames that began after
// the wait did, though it is almost never seen between two of them.
TEST(QVContextFrame, IdleAndFinishedFramesTellWhenPostedMessagesWereHandled)
{
    SelfReleasingContext context;
    EXPECT_FALSE(context.IsIdleBetweenFrames()) << "no frame has run yet";
    EXPECT_EQ(context.GetFinishedFrameCount(), 0u);
    context.StartThread();
    ASSERT_TRUE(QVWaitUntil([&] { return context.IsIdleBetweenFrames(); }));
    const uint64_t before = context.GetFinishedFrameCount();
    EXPECT_GE(before, 1u);

    // A posted message: not idle while it waits in the inbox or is being handled.
    context.hold = true;
    context.PostMessage(QVMessage::Acquire(QV_MSG_TEST_PING));
    EXPECT_FALSE(context.IsIdleBetweenFrames()) << "the message waits in the inbox";
    ASSERT_TRUE(QVWaitUntil([&] { return context.handling.load(); }));
    EXPECT_FALSE(context.IsIdleBetweenFrames()) << "the frame handling it has not ended";
    context.hold = false;
    ASSERT_TRUE(QVWaitUntil([&] { return context.IsIdleBetweenFrames(); }));
    EXPECT_EQ(context.pings.load(), 1);
    EXPECT_GT(context.GetFinishedFrameCount(), before);

    // Busy: frames follow each other, and the count passes any mark set while they run.
    context.busy = true;
    context.PostMessage(QVMessage::Acquire(QV_MSG_TEST_ECHO));
    const uint64_t mark = context.GetFinishedFrameCount() + 2;
    ASSERT_TRUE(QVWaitUntil([&] { return context.GetFinishedFrameCount() >= mark; }));
    context.busy = false;
    context.StopThread();
    EXPECT_EQ(context.echoes.load(), 1);
}
