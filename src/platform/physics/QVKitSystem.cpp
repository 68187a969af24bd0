/*
 * Holds the process-wide state of the physics layer: memory counters behind Bullet's allocator, a
 * worker pool fed from one queue, and the warning sink. Init installs the Bullet hooks and starts
 * the workers; Submit queues a job or runs it inline, and ShutdownWorkers drains the queue. One
 * mutex guards the pool, sink and disabled ids, and is released before a job or the sink is
 * called. The counters and test faults are atomics outside that mutex.
 */
#include "platform/physics/QVKitSystem.h"

#include "platform/physics/QVKitPrivate.h"

#include <LinearMath/btAlignedAllocator.h>
#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace
{
// --- counting allocator: a 16-byte header in front of every block keeps its size ---
constexpr size_t QV_HEADER = 16;

std::atomic<int64_t> sAllocated{0};
std::atomic<int64_t> sInUse{0};
std::atomic<int64_t> sPeak{0};
std::once_flag sAllocatorOnce;

// Stores the requested size ahead of the block so that CountingFree can subtract it. A request for
// 100 bytes takes 116 from malloc, counts 100 and returns the address 16 bytes in, which preserves
// malloc's 16-byte alignment.
void* CountingAlloc(size_t inSize)
{
    char* block = static_cast<char*>(std::malloc(inSize + QV_HEADER));
    if (!block)
        return nullptr;
    std::memcpy(block, &inSize, sizeof(inSize));
    sAllocated.fetch_add(static_cast<int64_t>(inSize), std::memory_order_relaxed);
    const int64_t inUse = sInUse.fetch_add(static_cast<int64_t>(inSize), std::memory_order_relaxed) + static_cast<int64_t>(inSize);
    int64_t peak = sPeak.load(std::memory_order_relaxed);
    // A failed exchange reloads peak, so the loop ends once this value is stored or another thread
    // has recorded one at least as high.
    while (inUse > peak && !sPeak.compare_exchange_weak(peak, inUse, std::memory_order_relaxed))
    {
    }
    return block + QV_HEADER;
}

void CountingFree(void* inMemory)
{
    if (!inMemory)
        return;
    char* block = static_cast<char*>(inMemory) - QV_HEADER;
    size_t size = 0;
    std::memcpy(&size, block, sizeof(size));
    // Only the in-use figure drops; sAllocated is a running total.
    sInUse.fetch_sub(static_cast<int64_t>(size), std::memory_order_relaxed);
    std::free(block);
}

// Pairs combine friction and restitution by their geometric mean.
btScalar GeometricFriction(const btCollisionObject* a, const btCollisionObject* b)
{
    // Factors of 0.25 and 1 combine to 0.5, and a zero on either side gives zero. The clamp keeps
    // a negative product out of the square root.
    return std::sqrt(std::max(0.0f, a->getFriction() * b->getFriction()));
}
btScalar GeometricRestitution(const btCollisionObject* a, const btCollisionObject* b)
{
    return std::sqrt(std::max(0.0f, a->getRestitution() * b->getRestitution()));
}
btScalar GeometricRollingFriction(const btCollisionObject* a, const btCollisionObject* b)
{
    return std::sqrt(std::max(0.0f, a->getRollingFriction() * b->getRollingFriction()));
}

// --- workers, sink and switches, guarded by sMutex ---
std::mutex sMutex;
std::condition_variable sWake;
std::deque<std::function<void()>> sJobs;
std::vector<std::thread> sWorkers;
bool sStopping = false;
bool sInitialised = false;
std::function<void(const char*)> sSink;
std::set<uint32_t> sDisabled;
std::atomic<uint32_t> sFaults{0};
thread_local bool tRegistered = false;

void WorkerLoop()
{
    pthread_setname_np(pthread_self(), "KitWorker");
    for (;;)
    {
        std::function<void()> job;
        {
            std::unique_lock lock(sMutex);
            // The predicate also covers a stop or a job that came before the wait. While stopping,
            // a worker keeps taking jobs until the queue is empty.
            sWake.wait(lock, [] { return sStopping || !sJobs.empty(); });
            if (sJobs.empty())
                return; // stopping and drained
            job = std::move(sJobs.front());
            sJobs.pop_front();
        }
        // Runs with the lock released, so a job may itself call Submit or Warn, which take sMutex.
        job();
    }
}
} // namespace

void QVKitInstallAllocator()
{
    // Shape factories call this too, so the hooks are in place even for a shape made before Init.
    std::call_once(sAllocatorOnce, [] {
        btAlignedAllocSetCustom(CountingAlloc, CountingFree);
        gCalculateCombinedFrictionCallback = GeometricFriction;
        gCalculateCombinedRestitutionCallback = GeometricRestitution;
        gCalculateCombinedRollingFrictionCallback = GeometricRollingFriction;
        gContactAddedCallback = QVKitOnContactAdded;
    });
}

bool QVKitSystem::Init(const QVKitSystemDesc& inDesc)
{
    QVKitInstallAllocator();

    std::lock_guard lock(sMutex);
    if (sInitialised)
        return false;
    sInitialised = true;
    sSink = inDesc.mErrorSink;
    sStopping = false;
    sAllocated.store(0, std::memory_order_relaxed);
    // Blocks from before Init may still be alive. Their bytes stay in sInUse, because freeing them
    // will subtract them, and the new peak starts from that figure.
    sPeak.store(sInUse.load(std::memory_order_relaxed), std::memory_order_relaxed);

    int32_t threads = inDesc.mHardwareThreads;
    if (threads <= 0)
        threads = static_cast<int32_t>(std::thread::hardware_concurrency());
    threads = std::max(threads, 1);
    // The calling thread counts as one: 8 hardware threads give 7 workers, and 1 gives none, which
    // makes Submit run jobs inline.
    for (int32_t i = 0; i < threads - 1; ++i)
        sWorkers.emplace_back(WorkerLoop);
    return true;
}

void QVKitSystem::ShutdownWorkers()
{
    std::vector<std::thread> workers;
    {
        std::lock_guard lock(sMutex);
        sStopping = true;
        // Taking the threads out of sWorkers allows joining without the lock, which the workers
        // need in order to finish.
        workers.swap(sWorkers);
    }
    sWake.notify_all();
    for (std::thread& worker : workers)
        worker.join();
    // Jobs queued while the last worker was leaving still run, here.
    for (;;)
    {
        std::function<void()> job;
        {
            std::lock_guard lock(sMutex);
            if (sJobs.empty())
                break;
            job = std::move(sJobs.front());
            sJobs.pop_front();
        }
        job();
    }
}

void QVKitSystem::Shutdown()
{
    // Must run before the lock below, since it takes the same non-recursive mutex. The sink is
    // still set at this point, so the last jobs can send warnings.
    ShutdownWorkers();
    std::lock_guard lock(sMutex);
    sInitialised = false;
    sSink = nullptr;
    sDisabled.clear();
    sFaults.store(0, std::memory_order_relaxed);
}

bool QVKitSystem::IsInitialised()
{
    std::lock_guard lock(sMutex);
    return sInitialised;
}

int32_t QVKitSystem::GetWorkerCount()
{
    std::lock_guard lock(sMutex);
    return static_cast<int32_t>(sWorkers.size());
}

void QVKitSystem::Submit(std::function<void()> inJob)
{
    {
        std::lock_guard lock(sMutex);
        // Tested and queued under one lock, so no job can enter the queue once ShutdownWorkers has
        // set sStopping.
        if (!sWorkers.empty() && !sStopping)
        {
            sJobs.push_back(std::move(inJob));
            sWake.notify_one();
            return;
        }
    }
    inJob();
}

void QVKitSystem::Warn(uint32_t inId, const char* inText)
{
    std::function<void(const char*)> sink;
    {
        std::lock_guard lock(sMutex);
        if (sDisabled.count(inId) != 0)
            return;
        // The copy is called after unlocking, so a sink may call back into this class, and
        // Shutdown can clear sSink during the call.
        sink = sSink;
    }
    if (sink)
        sink(inText);
}

void QVKitSystem::DisableReport(uint32_t inId)
{
    std::lock_guard lock(sMutex);
    sDisabled.insert(inId);
}

void QVKitSystem::RegisterThread(const char*) { tRegistered = true; }
void QVKitSystem::UnregisterThread() { tRegistered = false; }

void QVKitSystem::GetMemoryStatistics(QVKitMemoryStatistics& outStatistics)
{
    outStatistics.mAllocated = sAllocated.load(std::memory_order_relaxed);
    outStatistics.mInUse = sInUse.load(std::memory_order_relaxed);
    // The counters are read separately, and an allocation raises sInUse before sPeak. Taking the
    // larger keeps the reported peak from falling below the bytes in use.
    outStatistics.mPeakInUse = std::max(sPeak.load(std::memory_order_relaxed), outStatistics.mInUse);
    outStatistics.mAvailable = -1;
    outStatistics.mTotalAvailable = -1;
}

void QVKitSystem::SetTestFault(uint32_t inFaults) { sFaults.store(inFaults, std::memory_order_relaxed); }

bool QVKitSystem::TakeTestFault(QVKitTestFault inFault)
{
    // Reading and clearing are one atomic step, so of two threads asking for the same fault only
    // one gets true.
    return (sFaults.fetch_and(~static_cast<uint32_t>(inFault), std::memory_order_relaxed) & inFault) != 0;
}
