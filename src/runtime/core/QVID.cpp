#include "runtime/core/QVID.h"

#include "runtime/core/QVErrorReporter.h"
#include "runtime/core/QVMutex.h"

namespace
{
QVMutex sIDLock;
uint32_t sNextID = 1;

void ReportExhausted()
{
    QV_REPORT_ERROR("Maximum ID number reached.");
}
} // namespace

QVID::QVID()
{
    bool exhausted = false;
    {
        QVScopedLock lock(sIDLock);
        if (sNextID == QV_ID_EXHAUSTED)
        {
            // Handing out more would wrap the counter and repeat identifiers.
            exhausted = true;
        }
        else
        {
            mValue = sNextID++;
            exhausted = sNextID == QV_ID_EXHAUSTED;
        }
    }
    // Reported outside the ID lock: the reporter may block on its box.
    if (exhausted)
        ReportExhausted();
}

QVID::QVID(uint32_t inValue) : mValue(inValue)
{
    bool exhausted = false;
    {
        QVScopedLock lock(sIDLock);
        const uint32_t next = inValue + 1u;
        if (next > sNextID)
        {
            sNextID = next;
            exhausted = sNextID == QV_ID_EXHAUSTED;
        }
    }
    if (exhausted)
        ReportExhausted();
}

uint32_t QVID::GetNextValue()
{
    QVScopedLock lock(sIDLock);
    return sNextID;
}

void QVID::SetNextValue(uint32_t inValue)
{
    QVScopedLock lock(sIDLock);
    sNextID = inValue == 0 ? 1 : inValue;
}
