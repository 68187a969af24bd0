#include "runtime/core/QVMutex.h"

#include "common/QVTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>

namespace
{
// The ways the engine takes a QVMutex.
const std::function<void(QVMutex&)> kTakings[] = {
    [](QVMutex& ioMutex) {
        ioMutex.Lock();
        ioMutex.Unlock();
    },
    [](QVMutex& ioMutex) { QVScopedLock lock(ioMutex); },
    [](QVMutex& ioMutex) { std::unique_lock<QVMutex> lock(ioMutex); },
};
} // namespace

TEST(QVMutexTest, ALockTakenAtTheFirstTryCountsNoWait)
{
    QVMutex mutex;
    const QVLockWaits before = QVMutex::GetThreadWaits();
    for (const auto& take : kTakings)
        take(mutex);
    EXPECT_TRUE(mutex.TryLock());
    mutex.Unlock();
    const QVLockWaits after = QVMutex::GetThreadWaits();
    EXPECT_EQ(after.mCount, before.mCount);
    EXPECT_EQ(after.mNanoseconds, before.mNanoseconds);
}

TEST(QVMutexTest, AWaitBehindAnotherThreadCountsForTheWaiterOnly)
{
    for (size_t way = 0; way < std::size(kTakings); ++way)
    {
        QVMutex mutex;
        std::atomic<bool> held{false};
        std::atomic<bool> waiting{false};
        std::atomic<bool> nextRound{false};
        std::atomic<bool> stop{false};
        uint64_t holderWaitCount = 0;
        // Each round the holder takes the lock and gives it up a moment after the waiter says
        // it is about to ask for it; the waiter has let go again before the next round starts.
        std::thread holder([&] {
            const uint64_t before = QVMutex::GetThreadWaits().mCount;
            while (!stop.load())
            {
                mutex.Lock();
                held.store(true);
                while (!waiting.load() && !stop.load())
                    std::this_thread::yield();
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                waiting.store(false);
                held.store(false);
                mutex.Unlock();
                while (!nextRound.exchange(false) && !stop.load())
                    std::this_thread::yield();
            }
            holderWaitCount = QVMutex::GetThreadWaits().mCount - before;
        });

        // A round whose waiter came to the lock only after the holder had let go counts no wait,
        // so rounds go on until one wait is seen.
        const QVLockWaits before = QVMutex::GetThreadWaits();
        uint64_t rounds = 0;
        const bool seen = QVWaitUntil([&] {
            while (!held.load())
                std::this_thread::yield();
            ++rounds;
            waiting.store(true);
            kTakings[way](mutex);
            nextRound.store(true);
            return QVMutex::GetThreadWaits().mCount > before.mCount;
        });
        const QVLockWaits after = QVMutex::GetThreadWaits();
        stop.store(true);
        holder.join();

        EXPECT_TRUE(seen) << "way " << way;
        // At most one wait a round, and a counted wait took time.
        EXPECT_GE(after.mCount - before.mCount, 1u) << "way " << way;
        EXPECT_LE(after.mCount - before.mCount, rounds) << "way " << way;
        EXPECT_GT(after.mNanoseconds, before.mNanoseconds) << "way " << way;
        // The holder always found the lock free.
        EXPECT_EQ(holderWaitCount, 0u) << "way " << way;
    }
}
