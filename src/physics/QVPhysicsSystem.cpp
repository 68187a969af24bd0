/*
 * Starts and stops the Havok kit, with mStarted making a second Init fail and a second Shutdown do
 * nothing. The destructor shuts down too, so an explicit call beforehand is optional.
 */
#include "physics/QVPhysicsSystem.h"

#include "runtime/QVLog.h"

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
    QVKitSystem::DisableReport(0xade4ead2u);
    return true;
}

void QVPhysicsSystem::ShutdownWorkers()
{
    // mStarted stays set here, because the full Shutdown still has to follow.
    if (mStarted)
        QVKitSystem::ShutdownWorkers();
}

void QVPhysicsSystem::Shutdown()
{
    if (!mStarted)
        return;
    QVKitSystem::Shutdown();
    mStarted = false;
}

void QVPhysicsSystem::GetMemoryStatistics(QVKitMemoryStatistics& outStatistics)
{
    QVKitSystem::GetMemoryStatistics(outStatistics);
}

void QVPhysicsSystem::OnKitError(const char* inText)
{
    QVLog::Write("Havok Error:", inText ? inText : "");
}
