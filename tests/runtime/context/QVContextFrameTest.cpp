#include "common/QVTestSupport.h"
#include "runtime/containers/QVSmartReference.h"
#include "runtime/context/QVContextBlock.h"
#include "runtime/context/QVContextMessages.h"
#include "runtime/context/QVScopedCurrentContext.h"
#include "runtime/context/QVScriptedTestContext.h"
#include "runtime/context/QVThreadTask.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/math/QVRandom.h"

#include <gtest/gtest.h>

#include <lua.hpp>
#include <signal.h>
#include <time.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace
{
QV_ENUM(QV_MSG_TEST_FRAME);
QV_ENUM(QV_MSG_TEST_QUEUED);

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point inStart)
{
    return std::chrono::duration<double>(Clock::now() - inStart).count();
}

void RunFrames(QVContext& ioContext, int inCount)
{
    for (int i = 0; i < inCount; ++i)
    {
        ioContext.BeginFrame();
        ioContext.RunFrame(false);
        ioContext.EndFrame();
    }
}

// True when the calling thread has an alternate signal stack of its own.
bool HasCrashStack()
{
    stack_t stack{};
    return sigaltstack(nullptr, &stack) == 0 && (stack.ss_flags & SS_DISABLE) == 0 && stack.ss_size > 0;
}

// The main thread's block for a test: gameplay current, the three contexts by kind; the
// previous block comes back afterwards.
class ScopedMainBlock
{
public:
    ScopedMainBlock(QVContext* inGameplay, QVContext* inRender, QVContext* inGeneration)
        : mSaved(QVContextBlock::GetForThread())
    {
        for (QVContext* context : {inGameplay, inRender, inGeneration})
        {
            if (context)
                context->SetContexts(inGameplay, inRender, inGeneration);
        }
        QVContextBlock::GetForThread() = QVContextBlock{inGameplay, inGameplay, inRender, inGeneration};
    }
    ~ScopedMainBlock() { QVContextBlock::GetForThread() = mSaved; }

private:
    QVContextBlock mSaved;
};

// Gameplay and render contexts wired for the lock-step tests: every gameplay frame k posts
// a message carrying k to the render context, which records (k, the render frame handling
// it). The gameplay frame also checks the lock-step from its side: at gameplay frame k the
// render context has finished frame k - 1 and has not started frame k + 1.
struct LockStepPair
{
    LockStepPair() : gameplay(QVContext::QV_KIND_GAMEPLAY, "Gameplay"), render(QVContext::QV_KIND_RENDER, "Render")
    {
        gameplay.onUpdate = [this](QVScriptedTestContext& ioSelf) {
            const int k = ioSelf.framesStarted.load();
            if (render.framesStarted.load() > k || render.framesUpdated.load() < k - 1)
                ++lockStepBroken;
            QVMessage* message = QVMessage::Acquire(QV_MSG_TEST_FRAME);
            message->AddArgument(static_cast<int32_t>(k));
            message->Send(QVContext::QV_KIND_RENDER);
        };
        render.onMessage = [this](QVScriptedTestContext& ioSelf, QVMessage* inMessage) {
            if (inMessage->GetType() != QV_MSG_TEST_FRAME)
                return false;
            handled.emplace_back(inMessage->GetArgument<int32_t>(0), ioSelf.framesStarted.load());
            handlerThreads.push_back(std::this_thread::get_id());
            return true;
        };
        render.onUpdate = [this](QVScriptedTestContext&) {
            currentDuringRender.push_back(QVContext::GetCurrentContext());
        };
    }

    QVScriptedTestContext gameplay;
    QVScriptedTestContext render;
    std::atomic<int> lockStepBroken{0};
    // Written on the render context's thread; read after it was joined or waited for.
    std::vector<std::pair<int, int>> handled;
    std::vector<std::thread::id> handlerThreads;
    std::vector<QVContext*> currentDuringRender;
};
} // namespace

TEST(QVContextFrame, GarbageCollectionStepComesFromTheOptionEveryFrame)
{
    QVScriptedTestContext context(QVContext::QV_KIND_RENDER);
    RunFrames(context, 1);
    EXPECT_EQ(context.GetGarbageCollectionStep(), 100) << "no script state: the default";

    context.InitScriptState();
    const struct
    {
        const char* value;
        int32_t step;
    } cases[] = {{"7", 7}, {"nil", 100}, {"'many'", 100}, {"2.5", 2}, {"3.5", 4}};
    for (const auto& entry : cases)
    {
        context.Run(std::string("Options.CollectGarbageAmount = ") + entry.value);
        RunFrames(context, 1);
        EXPECT_EQ(context.GetGarbageCollectionStep(), entry.step) << entry.value;
    }
}

TEST(QVContextFrame, FrameCollectsTheGarbageScriptsLeftBehind)
{
    QVScriptedTestContext context(QVContext::QV_KIND_RENDER);
    context.InitScriptState();
    context.Run("local t = {} for i = 1, 200000 do t[i] = { i } end Garbage = t");
    const int32_t full = context.GetScript()->GetMemoryKilobytes();
    context.Run("Garbage = nil");
    // Each frame steps the collector until a step frees nothing (a marking step frees nothing
    // either), so the garbage goes over a number of frames, with no script code running.
    int frames = 0;
    while (context.GetScript()->GetMemoryKilobytes() >= full / 4 && frames < 2000)
    {
        RunFrames(context, 1);
        ++frames;
    }
    EXPECT_LT(context.GetScript()->GetMemoryKilobytes(), full / 4) << "after " << frames << " frames";
}

TEST(QVContextFrame, PacingHoldsTheMaximumFrameRate)
{
    QVScriptedTestContext gameplay(QVContext::QV_KIND_GAMEPLAY);
    gameplay.InitScriptState();
    gameplay.Run("Options.MaxFramerate = 100");
    constexpr int kFrames = 10;
    const Clock::time_point start = Clock::now();
    RunFrames(gameplay, kFrames);
    const double seconds = SecondsSince(start);
    // Every frame lasts at least 1/100 s from its timer step: a hard lower bound. The upper
    // bound only catches a pacing that is far off; the machine may be busy.
    EXPECT_GE(seconds, kFrames / 100.0 - 1e-3);
    EXPECT_LT(seconds, 2.0);
}

TEST(QVContextFrame, UnpacedContextsAndNoLimitReturnWithoutWaiting)
{
    // The render and generation contexts are never paced, whatever the option says.
    QVScriptedTestContext render(QVContext::QV_KIND_RENDER);
    render.InitScriptState();
    render.Run("Options.MaxFramerate = 1");
    Clock::time_point start = Clock::now();
    RunFrames(render, 3);
    EXPECT_LT(SecondsSince(start), 2.0) << "paced, three frames would take three seconds";

    // A limit of 0 or below would never be reached: it means no limit.
    QVScriptedTestContext gameplay(QVContext::QV_KIND_GAMEPLAY);
    gameplay.InitScriptState();
    for (const char* limit : {"0", "-5", "0/0"})
    {
        gameplay.Run(std::string("Options.MaxFramerate = ") + limit);
        start = Clock::now();
        RunFrames(gameplay, 3);
        EXPECT_LT(SecondsSince(start), 2.0) << limit;
    }

    // Anything but a number gives the default of 90 frames a second.
    gameplay.Run("Options.MaxFramerate = 'fast'");
    start = Clock::now();
    RunFrames(gameplay, 3);
    EXPECT_GE(SecondsSince(start), 3 / 90.0 - 1e-3);
}

TEST(QVContextFrame, RelaxSleepsAMillisecondOnlyWhenAsked)
{
    QVScriptedTestContext context(QVContext::QV_KIND_GAMEPLAY);
    context.InitScriptState();
    context.Run("Options.RelaxCPUUsage = true");
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < 20; ++i)
        context.RelaxCPU();
    EXPECT_GE(SecondsSince(start), 0.020);
}

namespace
{
// The processor time the whole test process used while inWait ran, as a share of the wall
// time it took. A thread that spins while it waits costs close to 1; a blocked one nearly 0.
template <class Wait>
double ProcessorShareDuring(Wait inWait)
{
    timespec cpuStart{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpuStart);
    const Clock::time_point start = Clock::now();
    inWait();
    const double wall = SecondsSince(start);
    timespec cpuEnd{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpuEnd);
    const double cpu = static_cast<double>(cpuEnd.tv_sec - cpuStart.tv_sec) +
                       static_cast<double>(cpuEnd.tv_nsec - cpuStart.tv_nsec) * 1e-9;
    return cpu / wall;
}
} // namespace

// The waits between frames block instead of spinning: the render thread waiting for its next
// frame, the owner waiting for the render frame, and the frame limiter. The bound is loose (a
// spinning wait uses a whole processor); it tells a blocked wait from a busy one, nothing more.
TEST(QVContextFrame, WaitsBetweenFramesBlockInsteadOfSpinning)
{
    {
        // The render thread, its first frame done, waits for the owner's hand-over.
        LockStepPair pair;
        ScopedMainBlock block(&pair.gameplay, &pair.render, nullptr);
        pair.render.StartThread();
        pair.render.WaitForFrameDone(pair.gameplay);
        EXPECT_LT(ProcessorShareDuring([] { std::this_thread::sleep_for(std::chrono::milliseconds(300)); }), 0.3);
        QVContext::StopContexts({&pair.gameplay, &pair.render});
    }
    {
        // The owner waits for a render frame that takes its time.
        LockStepPair pair;
        ScopedMainBlock block(&pair.gameplay, &pair.render, nullptr);
        pair.render.onUpdate = [](QVScriptedTestContext& ioSelf) {
            if (ioSelf.framesUpdated.load() == 1)
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
        };
        pair.render.StartThread();
        pair.render.WaitForFrameDone(pair.gameplay);
        pair.render.ReleaseNextFrame();
        EXPECT_LT(ProcessorShareDuring([&] { pair.render.WaitForFrameDone(pair.gameplay); }), 0.3);
        EXPECT_EQ(pair.render.framesUpdated.load(), 2);
        QVContext::StopContexts({&pair.gameplay, &pair.render});
    }
    {
        // The frame limiter of a gameplay context at 4 frames a second.
        QVScriptedTestContext gameplay(QVContext::QV_KIND_GAMEPLAY);
        gameplay.InitScriptState();
        gameplay.Run("Options.MaxFramerate = 4");
        EXPECT_LT(ProcessorShareDuring([&] { RunFrames(gameplay, 1); }), 0.3);
    }
}

TEST(QVContextFrame, MessageOfGameplayFrameKIsHandledInRenderFrameKPlusOneOnTheRenderThread)
{
    LockStepPair pair;
    ScopedMainBlock block(&pair.gameplay, &pair.render, nullptr);
    pair.render.StartThread();
    // The render thread's first frame runs at once; the owner's frames follow it.
    pair.render.WaitForFrameDone(pair.gameplay);

    constexpr int kFrames = 20;
    for (int k = 1; k <= kFrames; ++k)
        QVContext::RunOwnerFrame(pair.gameplay, pair.render);
    // The last gameplay frame's message is handled by the render frame released last.
    pair.render.WaitForFrameDone(pair.gameplay);
    QVContext::StopContexts({&pair.gameplay, &pair.render});
    EXPECT_FALSE(pair.render.HasThread());

    EXPECT_EQ(pair.lockStepBroken.load(), 0);
    ASSERT_EQ(pair.handled.size(), static_cast<size_t>(kFrames));
    for (int k = 1; k <= kFrames; ++k)
    {
        EXPECT_EQ(pair.handled[k - 1].first, k);
        EXPECT_EQ(pair.handled[k - 1].second, k + 1) << "gameplay frame " << k;
    }
    for (const std::thread::id& thread : pair.handlerThreads)
        EXPECT_NE(thread, std::this_thread::get_id());
    EXPECT_EQ(QVContext::GetCurrentContext(), &pair.gameplay);
}

TEST(QVContextFrame, WithoutARenderThreadTheMainThreadRunsTheRenderFrameAsItsCurrentContext)
{
    LockStepPair pair;
    ScopedMainBlock block(&pair.gameplay, &pair.render, nullptr);
    constexpr int kFrames = 5;
    for (int k = 1; k <= kFrames; ++k)
        QVContext::RunOwnerFrame(pair.gameplay, pair.render);

    EXPECT_EQ(pair.render.framesStarted.load(), kFrames);
    // Render frame k runs after gameplay frame k, but handles only what the hand-over of the
    // owner's previous frame took: gameplay frame k's message waits for render frame k + 1.
    // Only the very first render frame, with nothing handed over yet, takes its inbox itself.
    ASSERT_EQ(pair.handled.size(), static_cast<size_t>(kFrames - 1));
    EXPECT_EQ(pair.handled[0], std::make_pair(1, 1));
    for (int k = 2; k < kFrames; ++k)
        EXPECT_EQ(pair.handled[k - 1], std::make_pair(k, k + 1)) << "gameplay frame " << k;
    for (const std::thread::id& thread : pair.handlerThreads)
        EXPECT_EQ(thread, std::this_thread::get_id());
    for (QVContext* current : pair.currentDuringRender)
        EXPECT_EQ(current, &pair.render);
    EXPECT_EQ(QVContext::GetCurrentContext(), &pair.gameplay) << "the gameplay context is current again";
    EXPECT_TRUE(pair.render.IsRunning()) << "a context without a thread is never stopped by its frames";
}

TEST(QVContextFrame, QueuedRenderMessagesWaitForTheFlush)
{
    QVReportRecorder reports;
    QVScriptedTestContext gameplay(QVContext::QV_KIND_GAMEPLAY, "Gameplay");
    QVScriptedTestContext render(QVContext::QV_KIND_RENDER, "Render");
    ScopedMainBlock block(&gameplay, &render, nullptr);
    std::atomic<int> queued{0};
    render.onMessage = [&](QVScriptedTestContext&, QVMessage* inMessage) {
        const bool mine = inMessage->GetType() == QV_MSG_TEST_QUEUED;
        queued += mine ? 1 : 0;
        return mine;
    };

    gameplay.QueueRenderMessage(QVMessage::Acquire(QV_MSG_TEST_QUEUED));
    gameplay.QueueRenderMessage(QVMessage::Acquire(QV_MSG_TEST_QUEUED));
    render.ProcessMessages();
    EXPECT_EQ(queued.load(), 0) << "still in the gameplay context's outbox";
    gameplay.FlushOutgoingMessages();
    render.ProcessMessages();
    EXPECT_EQ(queued.load(), 2);
    gameplay.FlushOutgoingMessages();
    render.ProcessMessages();
    EXPECT_EQ(queued.load(), 2) << "the outbox was emptied";
    EXPECT_EQ(reports.GetCount(), 0u);

    // Another thread may not touch the outbox: the call is reported and the message takes the
    // locked way into the render context's inbox.
    std::thread other([&] { gameplay.QueueRenderMessage(QVMessage::Acquire(QV_MSG_TEST_QUEUED)); });
    other.join();
    ASSERT_EQ(reports.GetCount(), 1u);
    EXPECT_EQ(reports.GetReports()[0].text, "Assertion failed: this == GetCurrentContext()");
    render.ProcessMessages();
    EXPECT_EQ(queued.load(), 3);
}

TEST(QVContextFrame, FlushWithoutATargetReportsAndReturnsTheMessages)
{
    QVReportRecorder reports;
    QVScriptedTestContext generation(QVContext::QV_KIND_GENERATION);
    ScopedMainBlock block(&generation, nullptr, nullptr);
    QVScopedCurrentContext current(&generation);
    QVMessage::ClearPool();
    generation.QueueRenderMessage(QVMessage::Acquire(QV_MSG_TEST_QUEUED));
    generation.FlushOutgoingMessages();
    EXPECT_EQ(reports.GetCount(), 1u);
    EXPECT_EQ(QVMessage::GetPoolCount(), 1);
}

TEST(QVContextFrame, DebugValuesArePublishedAtTheEndOfTheFrameWhileDebugInfoIsOn)
{
    QVScriptedTestContext context(QVContext::QV_KIND_RENDER);
    context.onUpdate = [](QVScriptedTestContext& ioSelf) {
        ioSelf.SetDebugInfo("Frame Text", QVString("busy"));
        ioSelf.SetDebugInfo("Frame Count", ioSelf.framesStarted.load());
        ioSelf.SetDebugInfo("Frame Half", 0.5);
    };
    std::unordered_map<QVEnum, QVString> texts;
    RunFrames(context, 1);
    context.GetDebugInfo(texts);
    EXPECT_TRUE(texts.empty()) << "debug info starts off";

    QVMessage* on = QVMessage::Acquire(QV_MSG_TOGGLE_DEBUG_INFO);
    on->AddArgument(true);
    context.PostMessage(on);
    RunFrames(context, 1);
    context.GetDebugInfo(texts);
    EXPECT_TRUE(context.IsDebugInfoOn());
    EXPECT_EQ(texts[QVEnum("Frame Text")], "busy");
    EXPECT_EQ(texts[QVEnum("Frame Count")], "2");
    EXPECT_EQ(texts[QVEnum("Frame Half")], "0.500000");

    QVMessage* off = QVMessage::Acquire(QV_MSG_TOGGLE_DEBUG_INFO);
    off->AddArgument(false);
    context.PostMessage(off);
    RunFrames(context, 1);
    context.GetDebugInfo(texts);
    EXPECT_FALSE(context.IsDebugInfoOn());
    EXPECT_EQ(texts[QVEnum("Frame Count")], "2") << "the last published values stay";
}

TEST(QVContextFrame, ProfilerSwitchedBackOnDoesNotChargeTheTimeItWasOff)
{
    QVScriptedTestContext context(QVContext::QV_KIND_RENDER);
    context.SetDebugInfoOn(true);
    context.BeginFrame();
    context.RunFrame(false); // section 77 is left open here
    context.SetDebugInfoOn(false);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    context.SetDebugInfoOn(true);
    context.EndFrame();
    float times[QVContext::QV_PROFILE_SECTION_COUNT];
    EXPECT_EQ(context.GetProfileTimes(times), 1);
    EXPECT_LT(times[QVContext::QV_PROFILE_NONE], 150.0f) << "milliseconds";
}

TEST(QVContextFrame, ContextThreadsCarryTheRandomTraceAndCrashStackHooks)
{
    // On a context thread: the current context's generator and an alternate signal stack.
    QVScriptedTestContext context(QVContext::QV_KIND_GENERATION);
    std::atomic<bool> ownRandom{false};
    std::atomic<bool> crashStack{false};
    context.onUpdate = [&](QVScriptedTestContext& ioSelf) {
        ownRandom = &QVGetCurrentRandom() == ioSelf.GetRandom();
        crashStack = HasCrashStack();
        ioSelf.SetFrameGo();
    };
    context.StartThread();
    ASSERT_TRUE(QVWaitUntil([&] { return context.framesUpdated.load() > 0; }));
    context.StopThread();
    EXPECT_TRUE(ownRandom.load());
    EXPECT_TRUE(crashStack.load());

    // On a task thread: the alternate signal stack as well.
    struct Task : QVThreadTask
    {
        void Start() override { crashStack = HasCrashStack(); }
        std::atomic<bool> crashStack{false};
    };
    QVSmartReference<Task> task(new Task());
    task->Launch();
    ASSERT_TRUE(QVWaitUntil([&] { return task->IsFinished(); }));
    EXPECT_TRUE(task->crashStack.load());
}

namespace
{
std::string sCapturedTrace;

int CaptureTrace(lua_State*)
{
    sCapturedTrace = QVGetLuaStackTrace().GetStd();
    return 0;
}
} // namespace

TEST(QVContextFrame, ReportsTakeTheScriptTraceOfTheCurrentContext)
{
    QVScriptedTestContext context(QVContext::QV_KIND_RENDER);
    context.InitScriptState();
    lua_register(context.GetScript()->GetState(), "CaptureTrace", &CaptureTrace);
    {
        QVScopedCurrentContext current(&context);
        context.Run("function Inner() CaptureTrace() end\nInner()");
        EXPECT_EQ(sCapturedTrace.rfind("Lua stack trace:\n\n", 0), 0u) << sCapturedTrace;
        EXPECT_NE(sCapturedTrace.find(": Inner"), std::string::npos) << sCapturedTrace;
        EXPECT_EQ(QVGetLuaStackTrace(), "") << "no script code runs now";
    }
    context.Run("Inner()");
    EXPECT_EQ(sCapturedTrace, "") << "the context is not this thread's current one";
}
