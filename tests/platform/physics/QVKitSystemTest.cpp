/*
 * Exercises the kit's process-wide side: worker threads and jobs, memory figures, the warning
 * sink, and worlds or bodies used from several threads. Each test starts the kit through a
 * ScopedKit on its own stack, and the tests destroy their worlds, bodies and shapes before that
 * object goes out of scope and shuts the kit down. The thread count handed to it decides where
 * jobs run: with 1 there are no workers and Submit runs the job in the caller. RunStack gives a
 * repeatable simulation reduced to one height, so runs on other threads or with other pool sizes
 * can be compared with a reference run.
 */
#include "QVKitTestData.h"
#include "platform/physics/QVKitBody.h"
#include "platform/physics/QVKitShape.h"
#include "platform/physics/QVKitSystem.h"
#include "platform/physics/QVKitWorld.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Starts the kit for one test and stops it at the end.
struct ScopedKit
{
    explicit ScopedKit(int32_t inThreads, std::function<void(const char*)> inSink = nullptr)
    {
        QVKitSystemDesc desc;
        desc.mHardwareThreads = inThreads;
        desc.mErrorSink = std::move(inSink);
        // A gtest ASSERT_ cannot be used in a constructor, so the result is kept for the test to
        // check.
        mStarted = QVKitSystem::Init(desc);
    }
    // Runs on any way out of the scope, also when a failed ASSERT_ returns early, so the kit is
    // not left running for the next test.
    ~ScopedKit() { QVKitSystem::Shutdown(); }
    bool mStarted = false;
};

// A world with a floor and a stack of five falling boxes (five touching pairs once it rests),
// stepped n times; returns the top's height.
float RunStack(int inSteps, int32_t inPairPoolSize = QVKitWorldDesc{}.mPairPoolSize)
{
    QVKitWorldDesc desc;
    desc.mGravity = {0.0f, 0.0f, -9.8f};
    desc.mPairPoolSize = inPairPoolSize;
    QVKitWorld* world = QVKitWorld::Create(desc);
    QVKitShape* floorShape = QVKitShape::CreateBox({10.0f, 10.0f, 1.0f});
    QVKitShape* boxShape = QVKitShape::CreateBox({0.5f, 0.5f, 0.5f});
    std::vector<QVKitBody*> bodies;
    bodies.push_back(QVKitTestMakeBody(floorShape, {0.0f, 0.0f, -1.0f}, QVKitMotion::Fixed));
    // The boxes are 1 high and their centres 1.1 apart, so there is a gap of 0.1 under each one:
    // the top starts at 0.6 + 4.4 = 5.0 and settles near 4.5.
    for (int i = 0; i < 5; ++i)
        bodies.push_back(QVKitTestMakeBody(boxShape, {0.0f, 0.0f, 0.6f + 1.1f * static_cast<float>(i)}));
    for (QVKitBody* body : bodies)
        world->AddBody(body);
    for (int i = 0; i < inSteps; ++i)
        world->Step(1.0f / 60.0f);
    // Read before the bodies are destroyed below.
    const float top = bodies.back()->GetPosition().z;
    for (QVKitBody* body : bodies)
        body->Destroy();
    world->Destroy();
    floorShape->Release();
    boxShape->Release();
    return top;
}
} // namespace

TEST(QVKitSystem, WorkerCountFollowsTheHardwareThreads)
{
    // Thread count, then the workers expected: one fewer, so 8 gives 7 and 1 gives none.
    const std::pair<int32_t, int32_t> cases[] = {{1, 0}, {8, 7}, {2, 1}};
    for (const auto& [threads, workers] : cases)
    {
        // Declared inside the loop, so one kit is shut down before the next pass starts another.
        ScopedKit kit(threads);
        ASSERT_TRUE(kit.mStarted);
        EXPECT_EQ(QVKitSystem::GetWorkerCount(), workers) << threads << " threads";
    }
    // A system that reports no count (0 asks it) still gives at least no negative count.
    ScopedKit kit(0);
    // The result depends on the machine here, so just the lower bound can be checked.
    EXPECT_GE(QVKitSystem::GetWorkerCount(), 0);
}

TEST(QVKitSystem, JobsRunOnWorkersOrInline)
{
    {
        ScopedKit kit(4);
        std::mutex mutex;
        std::condition_variable done;
        int count = 0;
        std::vector<std::string> names;
        for (int i = 0; i < 20; ++i)
            QVKitSystem::Submit([&] {
                // Linux limits a thread name to 16 bytes with its terminator, so this holds any
                // name.
                char name[16] = {};
                pthread_getname_np(pthread_self(), name, sizeof(name));
                // Several workers append at once, so the list and the count share this lock.
                // Notifying while it is held means the last job is done with the condition
                // variable before the waiter can see 20 and go on.
                std::lock_guard lock(mutex);
                names.emplace_back(name);
                ++count;
                done.notify_all();
            });
        std::unique_lock lock(mutex);
        ASSERT_TRUE(done.wait_for(lock, std::chrono::seconds(10), [&] { return count == 20; }));
        for (const std::string& name : names)
            EXPECT_EQ(name, "KitWorker");
    }
    {
        ScopedKit kit(1);
        const std::thread::id caller = std::this_thread::get_id();
        // A default id stands for no thread, so the comparison below also fails if the job did not
        // run at all. It is read without a lock, which is right just because Submit has run the
        // job before returning.
        std::thread::id ranOn;
        QVKitSystem::Submit([&] { ranOn = std::this_thread::get_id(); });
        EXPECT_EQ(ranOn, caller);
    }
}

TEST(QVKitSystem, ShutdownWorkersRunsQueuedJobsAndLaterJobsInline)
{
    ScopedKit kit(3);
    std::atomic<int> count{0};
    for (int i = 0; i < 50; ++i)
        QVKitSystem::Submit([&] { count.fetch_add(1); });
    QVKitSystem::ShutdownWorkers();
    // Checked without waiting: ShutdownWorkers must not return before the jobs still queued have
    // run.
    EXPECT_EQ(count.load(), 50);
    EXPECT_EQ(QVKitSystem::GetWorkerCount(), 0);
    QVKitSystem::Submit([&] { count.fetch_add(1); });
    EXPECT_EQ(count.load(), 51);
}

TEST(QVKitSystem, MemoryFiguresCountTheLayersObjects)
{
    ScopedKit kit(1);
    QVKitMemoryStatistics before;
    // The kit may hold memory of its own, so the world's share is judged against this baseline and
    // not against zero.
    QVKitSystem::GetMemoryStatistics(before);
    QVKitWorld* world = QVKitWorld::Create(QVKitWorldDesc{});
    QVKitMemoryStatistics during;
    QVKitSystem::GetMemoryStatistics(during);
    world->Destroy();
    QVKitMemoryStatistics after;
    QVKitSystem::GetMemoryStatistics(after);
    EXPECT_GT(during.mInUse, before.mInUse);
    EXPECT_GT(during.mAllocated, before.mAllocated);
    EXPECT_GE(during.mPeakInUse, during.mInUse);
    // Back to the baseline exactly: a world that left anything allocated would show here.
    EXPECT_EQ(after.mInUse, before.mInUse);
    EXPECT_EQ(after.mAvailable, -1);
    EXPECT_EQ(after.mTotalAvailable, -1);
}

TEST(QVKitSystem, WarningsReachTheSinkUnlessDisabled)
{
    // Declared before the kit, so it is destroyed after Shutdown and outlives the sink that writes
    // to it.
    std::vector<std::string> warnings;
    ScopedKit kit(1, [&](const char* inText) { warnings.emplace_back(inText); });
    QVKitWorld* world = QVKitWorld::Create(QVKitWorldDesc{});
    QVKitSystem::SetTestFault(QV_KIT_FAULT_WARNING_ON_NEXT_STEP);
    world->Step(1.0f / 60.0f);
    // The fault is spent by the first step; this second one adds no warning, so the count stays at
    // 1.
    world->Step(1.0f / 60.0f);
    EXPECT_EQ(warnings.size(), 1u);
    QVKitSystem::DisableReport(QV_KIT_WARN_TEST_FAULT);
    // Armed again because the earlier fault is used up; this time the disabled report keeps the
    // sink from being called.
    QVKitSystem::SetTestFault(QV_KIT_FAULT_WARNING_ON_NEXT_STEP);
    world->Step(1.0f / 60.0f);
    EXPECT_EQ(warnings.size(), 1u);
    world->Destroy();
}

TEST(QVKitSystem, BodiesBuiltOnAnotherThreadJoinAWorldHere)
{
    ScopedKit kit(1);
    QVKitShape* shape = nullptr;
    QVKitBody* body = nullptr;
    std::thread builder([&] {
        // Registered and unregistered on the thread itself, around its use of the kit.
        QVKitSystem::RegisterThread("Generation");
        shape = QVKitShape::CreateBox({1.0f, 1.0f, 1.0f});
        body = QVKitTestMakeBody(shape, {}, QVKitMotion::Fixed);
        QVKitSystem::UnregisterThread();
    });
    // The join also makes the builder's writes to shape and body visible here, so neither needs a
    // lock.
    builder.join();
    QVKitWorld* world = QVKitWorld::Create(QVKitWorldDesc{});
    world->AddBody(body);
    std::vector<QVKitRayHit> hits;
    world->CastRay({0.0f, 0.0f, 5.0f}, {0.0f, 0.0f, -5.0f}, 13, hits);
    EXPECT_EQ(hits.size(), 1u);
    body->Destroy();
    world->Destroy();
    shape->Release();
}

TEST(QVKitSystem, WorldsStepConcurrentlyOnTheirOwnThreads)
{
    ScopedKit kit(4);
    const float alone = RunStack(240);
    std::vector<float> tops(4, 0.0f);
    std::vector<std::thread> threads;
    // The index is captured by value because the loop goes on changing it. Each thread writes its
    // own element and the vector is not resized, so no lock is needed.
    for (size_t i = 0; i < tops.size(); ++i)
        threads.emplace_back([&tops, i] { tops[i] = RunStack(240); });
    for (std::thread& thread : threads)
        thread.join();
    // Each world is deterministic and untouched by the others.
    for (float top : tops)
        EXPECT_FLOAT_EQ(top, alone);
    // Four boxes of height 1 below and half of the top one: 4.5. Without this check, equal heights
    // could also come from stacks that had all fallen over.
    EXPECT_NEAR(alone, 4.5f, 0.1f);
}

TEST(QVKitSystem, PairsBeyondTheWorldsPoolSimulateAsPooledOnes)
{
    ScopedKit kit(1);
    // The default pool size gives the reference; the height check after it shows that the stack
    // really stands before other sizes are compared with it.
    const float pooled = RunStack(240);
    EXPECT_NEAR(pooled, 4.5f, 0.1f);
    // Pools smaller than the stack's pairs (sizes below 1 count as 1): the rest come from the
    // heap, and the stack lands and rests exactly as with Bullet's default pool.
    for (const int32_t size : {1, 2, 0, -3})
        EXPECT_FLOAT_EQ(RunStack(240, size), pooled) << "pool of " << size;
}
