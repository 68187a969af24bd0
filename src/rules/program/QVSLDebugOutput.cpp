/*
 * Keeps one process-wide sink behind a mutex; a writer copies it under the lock and calls the copy
 * outside.
 */
#include "rules/program/QVSLDebugOutput.h"

#include "platform/os/QVOSDebugger.h"
#include "runtime/core/QVMutex.h"

#include <cstdio>

namespace
{
QVMutex& GetSinkLock()
{
    static QVMutex lock;
    return lock;
}

QVSLDebugOutputSink& GetSink()
{
    static QVSLDebugOutputSink sink;
    return sink;
}
} // namespace

void QVSLWriteDebugOutput(const QVString& inText)
{
    QVSLDebugOutputSink sink;
    {
        QVScopedLock lock(GetSinkLock());
        sink = GetSink();
    }
    // The lock is already released, so a sink may write or install another sink without blocking
    // on it.
    if (sink)
    {
        sink(inText);
        return;
    }
    if (QVOSIsDebuggerPresent())
    {
        std::fputs(inText.c_str(), stderr);
        std::fflush(stderr);
    }
}

void QVSLSetDebugOutputSink(QVSLDebugOutputSink inSink)
{
    QVScopedLock lock(GetSinkLock());
    GetSink() = std::move(inSink);
}
