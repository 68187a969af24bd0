/*
 * Runs the pool fill on its own thread, or within the constructor if that thread cannot start;
 * destruction raises the stop flag, then joins.
 */
#include "planets/QVHeightfieldPoolFiller.h"

#include "planets/QVHeightfieldRender.h"
#include "runtime/core/QVLog.h"

#include "platform/crash/QVCrashSignals.h"

QVHeightfieldPoolFiller::QVHeightfieldPoolFiller()
{
    const int error = mThread.Start([this] {
        // A stack of its own for the crash handler, as every engine thread has.
        QVInstallCrashThreadStack();
        QVOSThread::SetCurrentName("Heightfields");
        QVHeightfieldRender::FillPools(&mStop);
    });
    if (error != 0)
    {
        QVLog::Write("No thread for the heightfield pools (error ", error, "): they are filled at once");
        QVHeightfieldRender::FillPools(nullptr);
    }
}

QVHeightfieldPoolFiller::~QVHeightfieldPoolFiller()
{
    // Relaxed order is enough: the flag carries no other data, and the join orders the thread's
    // writes.
    mStop.store(true, std::memory_order_relaxed);
    mThread.Join();
}

void QVHeightfieldPoolFiller::Wait()
{
    mThread.Join();
}
