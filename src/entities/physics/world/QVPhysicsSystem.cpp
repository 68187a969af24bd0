/*
 * Starts and stops the physics kit and publishes the started instance through an atomic pointer.
 * Init stores it with release once the kit is up and GetCurrent loads it with acquire, so a thread
 * that sees the pointer also sees mStarted set.
 */
#include "entities/physics/world/QVPhysicsSystem.h"

#include "runtime/core/QVLog.h"

#include <atomic>

namespace
{
std::atomic<QVPhysicsSystem*> sCurrent{nullptr};
} // namespace

QVPhysicsSystem* QVPhysicsSystem::GetCurrent()
{
    return sCurrent.load(std::memory_order_acquire);
}

QVPhysicsSystem::~QVPhysicsSystem()
{
    Shutdown();
}

bool QVPhysicsSystem::Init(int32_t inHardwareThreads)
{
    if (mStarted)
        return false;
    QVKitSystemDesc desc;
    desc.mErrorSink = &QVPhysicsSystem::OnKitError;
    desc.mHardwareThreads = inHardwareThreads;
    if (!QVKitSystem::Init(desc))
        return false;
    mStarted = true;
    sCurrent.store(this, std::memory_order_release);
    QVKitSystem::DisableReport(0xade4ead2u);
    return true;
}

void QVPhysicsSystem::ShutdownWorkers()
{
    if (mStarted)
        QVKitSystem::ShutdownWorkers();
}

void QVPhysicsSystem::Shutdown()
{
    if (!mStarted)
        return;
    QVKitSystem::Shutdown();
    mStarted = false;
    QVPhysicsSystem* self = this;
    // Clears the pointer only if it still names this instance. A failed exchange overwrites its
    // first argument, hence the local copy.
    sCurrent.compare_exchange_strong(self, nullptr, std::memory_order_acq_rel);
}

void QVPhysicsSystem::GetMemoryStatistics(QVKitMemoryStatistics& outStatistics)
{
    QVKitSystem::GetMemoryStatistics(outStatistics);
}

void QVPhysicsSystem::OnKitError(const char* inText)
{
    QVLog::Write("Havok Error:", inText ? inText : "");
}
