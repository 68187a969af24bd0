#include "platform/gpu/QVGpuFaults.h"

#include <mutex>

namespace
{
struct Pending
{
    int32_t count = 0;
    QVResult code = QV_S_OK;
};

std::mutex sLock;
Pending sPending[static_cast<int>(QVGpuFaultOp::QV_COUNT)];
bool sHasFakeAdapters = false;
std::vector<QVGpuFaults::FakeAdapter> sFakeAdapters;
uint32_t sMaxWidth = 0;
uint32_t sMaxHeight = 0;
bool sNoAnnotation = false;
bool sStillDrawing = false;
bool sQueriesNotReady = false;
bool sDisjoint = false;
} // namespace

void QVGpuFaults::FailNext(QVGpuFaultOp inOp, int32_t inCount, QVResult inCode)
{
    std::lock_guard lock(sLock);
    sPending[static_cast<int>(inOp)] = Pending{inCount, inCode};
}

bool QVGpuFaults::Take(QVGpuFaultOp inOp, QVResult& outCode)
{
    std::lock_guard lock(sLock);
    Pending& pending = sPending[static_cast<int>(inOp)];
    if (pending.count <= 0)
        return false;
    --pending.count;
    outCode = pending.code;
    return true;
}

void QVGpuFaults::SetFakeAdapters(const std::vector<FakeAdapter>& inAdapters)
{
    std::lock_guard lock(sLock);
    sHasFakeAdapters = true;
    sFakeAdapters = inAdapters;
}

bool QVGpuFaults::GetFakeAdapters(std::vector<FakeAdapter>& outAdapters)
{
    std::lock_guard lock(sLock);
    if (sHasFakeAdapters)
        outAdapters = sFakeAdapters;
    return sHasFakeAdapters;
}

void QVGpuFaults::SetMaxSwapChainSize(uint32_t inWidth, uint32_t inHeight)
{
    std::lock_guard lock(sLock);
    sMaxWidth = inWidth;
    sMaxHeight = inHeight;
}

void QVGpuFaults::GetMaxSwapChainSize(uint32_t& outWidth, uint32_t& outHeight)
{
    std::lock_guard lock(sLock);
    outWidth = sMaxWidth;
    outHeight = sMaxHeight;
}

void QVGpuFaults::SetNoAnnotation(bool inOn)
{
    std::lock_guard lock(sLock);
    sNoAnnotation = inOn;
}

bool QVGpuFaults::IsNoAnnotation()
{
    std::lock_guard lock(sLock);
    return sNoAnnotation;
}

void QVGpuFaults::SetStillDrawing(bool inOn)
{
    std::lock_guard lock(sLock);
    sStillDrawing = inOn;
}

bool QVGpuFaults::IsStillDrawing()
{
    std::lock_guard lock(sLock);
    return sStillDrawing;
}

void QVGpuFaults::SetQueriesNotReady(bool inOn)
{
    std::lock_guard lock(sLock);
    sQueriesNotReady = inOn;
}

bool QVGpuFaults::IsQueriesNotReady()
{
    std::lock_guard lock(sLock);
    return sQueriesNotReady;
}

void QVGpuFaults::SetDisjoint(bool inOn)
{
    std::lock_guard lock(sLock);
    sDisjoint = inOn;
}

bool QVGpuFaults::IsDisjoint()
{
    std::lock_guard lock(sLock);
    return sDisjoint;
}

void QVGpuFaults::Reset()
{
    std::lock_guard lock(sLock);
    for (Pending& pending : sPending)
        pending = Pending{};
    sHasFakeAdapters = false;
    sFakeAdapters.clear();
    sMaxWidth = 0;
    sMaxHeight = 0;
    sNoAnnotation = false;
    sStillDrawing = false;
    sQueriesNotReady = false;
    sDisjoint = false;
}
