/*
 * Checks the life of a QVThreadTask: its flags, its run count, and who keeps it in memory while
 * its thread runs. GatedTask records what happens to it in an Observations object owned by the
 * test, and its body waits at a Gate until the test opens it. That lets a test look at the task in
 * the middle of a run, or drop its reference there, without depending on timing.
 */
#include "runtime/containers/QVSmartReference.h"

#include "common/QVTestSupport.h"
#include "runtime/context/QVThreadTask.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace
{
// A one-shot gate the task body waits at, so a test holds the body in the middle of its run.
class Gate
{
public:
    // The gate stays open for good, so a Wait that comes later passes at once. Tests that do not
    // need to hold the body open it before Launch.
    void Open()
    {
        std::lock_guard lock(mLock);
        mOpen = true;
        mChanged.notify_all();
    }
    void Wait()
    {
        std::unique_lock lock(mLock);
        // The condition is checked under the lock, so an Open that came first is not missed. After
        // ten seconds the wait fails the test but still returns, which lets the body finish.
        EXPECT_TRUE(mChanged.wait_for(lock, std::chrono::seconds(10), [this] { return mOpen; }))
            << "the gate was never opened";
    }

private:
    std::mutex mLock;
    std::condition_variable mChanged;
    bool mOpen = false;
};

// Kept outside the task so that it can be read after the task is gone. It must outlive the task's
// thread, which writes to it through a reference.
struct Observations
{
    Gate gate;
    std::atomic<int> bodies{0};
    std::atomic<bool> bodyReturned{false};
    std::atomic<bool> destroyed{false};
    // Whether the body had returned when the destructor ran.
    std::atomic<bool> destroyedAfterBody{false};
    std::atomic<bool> bodyEntered{false};
};

class GatedTask : public QVThreadTask
{
public:
    explicit GatedTask(Observations& ioSeen) : mrSeen(ioSeen) {}
    ~GatedTask() override
    {
        // Written before the destroyed flag, so a test that has seen destroyed turn true can rely
        // on this value.
        mrSeen.destroyedAfterBody = mrSeen.bodyReturned.load();
        mrSeen.destroyed = true;
    }

    void Start() override
    {
        mrSeen.bodyEntered = true;
        mrSeen.gate.Wait();
        // Uses the task's own memory after the wait: freed memory here would show under the
        // sanitizers.
        mPayload += 1;
        ++mrSeen.bodies;
        // Set as the last step of the body, so a destructor that finds it true ran after the
        // body's work was done.
        mrSeen.bodyReturned = true;
    }

private:
    Observations& mrSeen;
    int mPayload = 0;
};

} // namespace

TEST(QVThreadTask, NeverLaunchedTaskIsNeitherStartedNorFinishedNorAlive)
{
    QVSmartReference<QVThreadTask> task(new QVThreadTask());
    EXPECT_FALSE(task->IsStarted());
    EXPECT_FALSE(task->IsFinished());
    EXPECT_FALSE(task->IsThreadAlive());
    EXPECT_EQ(task->GetRunCount(), 0);
}

TEST(QVThreadTask, FlagsFollowTheBodyFromLaunchToFinish)
{
    Observations seen;
    QVSmartReference<GatedTask> task(new GatedTask(seen));
    task->Launch();
    // Checked straight after Launch with no wait, so the started flag and the run count must be
    // set by Launch itself and not by the new thread.
    EXPECT_TRUE(task->IsStarted());
    EXPECT_EQ(task->GetRunCount(), 1);
    // Once the body has been entered and the gate is still shut, the task is certain to be
    // mid-run, which makes the next two checks independent of timing.
    ASSERT_TRUE(QVWaitUntil([&] { return seen.bodyEntered.load(); }));
    EXPECT_FALSE(task->IsFinished());
    EXPECT_TRUE(task->IsThreadAlive());

    seen.gate.Open();
    // Waits for the thread to end as well as for the finished flag. Only then is the test's
    // reference the last one, so the Reset below destroys the task at once and needs no further
    // wait.
    ASSERT_TRUE(QVWaitUntil([&] { return task->IsFinished() && !task->IsThreadAlive(); }));
    EXPECT_TRUE(task->IsStarted()) << "flags are never cleared";
    EXPECT_EQ(seen.bodies.load(), 1);
    task.Reset();
    EXPECT_TRUE(seen.destroyed.load());
}

TEST(QVThreadTask, RelaunchRunsTheBodyAgainAndCountsIt)
{
    Observations seen;
    seen.gate.Open();
    QVSmartReference<GatedTask> task(new GatedTask(seen));
    task->Launch();
    // The first run must be over before the second Launch, so the two bodies never overlap.
    ASSERT_TRUE(QVWaitUntil([&] { return !task->IsThreadAlive(); }));
    task->Launch();
    ASSERT_TRUE(QVWaitUntil([&] { return !task->IsThreadAlive(); }));
    EXPECT_EQ(task->GetRunCount(), 2);
    EXPECT_EQ(seen.bodies.load(), 2);
    EXPECT_TRUE(task->IsFinished());
}

TEST(QVThreadTask, OwnerDroppingItsReferenceMidRunDoesNotFreeTheTaskUnderItsThread)
{
    Observations seen;
    {
        QVSmartReference<GatedTask> task(new GatedTask(seen));
        task->Launch();
        ASSERT_TRUE(QVWaitUntil([&] { return seen.bodyEntered.load(); }));
    }
    // The gate is still closed, so the body cannot have ended; only the thread's own reference can
    // be keeping the task alive.
    EXPECT_FALSE(seen.destroyed.load()) << "the running thread keeps its task";
    seen.gate.Open();
    // Waiting here also keeps the observations in scope until the destructor has made its last
    // write to them.
    ASSERT_TRUE(QVWaitUntil([&] { return seen.destroyed.load(); }));
    EXPECT_TRUE(seen.destroyedAfterBody.load());
}

TEST(QVThreadTask, TaskIsDestroyedOnlyAfterItsBodyReturned)
{
    // The owner polls until the thread is no longer alive, then lets go.
    Observations seen;
    seen.gate.Open();
    QVSmartReference<GatedTask> task(new GatedTask(seen));
    task->Launch();
    ASSERT_TRUE(QVWaitUntil([&] { return task->IsFinished(); }));
    task.Reset();
    // The thread may still hold its reference when the finished flag turns true, so destruction
    // can come slightly after Reset and has to be waited for.
    ASSERT_TRUE(QVWaitUntil([&] { return seen.destroyed.load(); }));
    EXPECT_TRUE(seen.destroyedAfterBody.load());
    EXPECT_EQ(seen.bodies.load(), 1);
}
