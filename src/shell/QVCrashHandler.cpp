#include "shell/QVCrashHandler.h"

#include "runtime/core/QVErrorReporter.h"
#include "runtime/core/QVLog.h"
#include "shell/QVMemoryStats.h"
#include "shell/QVMinidump.h"

#include "platform/crash/QVCrashSignals.h"
#include "platform/crash/QVExceptionCodes.h"

#include <atomic>

namespace
{
// A crash path that hangs (a lock the dead code held) ends the process after this long.
constexpr unsigned kCrashPathSeconds = 30;
// The crash box waits this long for the person; then the process ends without the answer (a
// box nobody can see or answer must not keep a dead game in the process list).
std::atomic<unsigned> sCrashBoxSeconds{300};

void OnFatalSignal(const QVCrashInfo& inCrash)
{
    QVUnhandledExceptionFilter(&inCrash);
}
} // namespace

void QVSetCrashBoxSeconds(unsigned inSeconds)
{
    sCrashBoxSeconds.store(inSeconds > 0 ? inSeconds : 1);
}

void QVInstallCrashHandler()
{
    QVInstallCrashHandlers(&OnFatalSignal);
}

long QVUnhandledExceptionFilter(const QVCrashInfo* inCrash)
{
    QVHandleCrash(inCrash ? inCrash->exceptionCode : 0, inCrash);
    return 1;
}

const char* QVGetExceptionName(uint32_t inExceptionCode)
{
    switch (inExceptionCode)
    {
    case QV_EXCEPTION_DATATYPE_MISALIGNMENT: return "DATATYPE_MISALIGNMENT";
    case QV_EXCEPTION_BREAKPOINT: return "BREAKPOINT";
    case QV_EXCEPTION_SINGLE_STEP: return "SINGLE_STEP";
    case QV_EXCEPTION_ACCESS_VIOLATION: return "ACCESS_VIOLATION";
    case QV_EXCEPTION_IN_PAGE_ERROR: return "IN_PAGE_ERROR";
    case QV_EXCEPTION_ILLEGAL_INSTRUCTION: return "ILLEGAL_INSTRUCTION";
    case QV_EXCEPTION_NONCONTINUABLE_EXCEPTION: return "NONCONTINUABLE_EXCEPTION";
    case QV_EXCEPTION_INVALID_DISPOSITION: return "INVALID_DISPOSITION";
    case QV_EXCEPTION_ARRAY_BOUNDS_EXCEEDED: return "ARRAY_BOUNDS_EXCEEDED";
    case QV_EXCEPTION_FLT_DENORMAL_OPERAND: return "FLT_DENORMAL_OPERAND";
    case QV_EXCEPTION_FLT_DIVIDE_BY_ZERO: return "FLT_DIVIDE_BY_ZERO";
    case QV_EXCEPTION_FLT_INEXACT_RESULT: return "FLT_INEXACT_RESULT";
    case QV_EXCEPTION_FLT_INVALID_OPERATION: return "FLT_INVALID_OPERATION";
    case QV_EXCEPTION_FLT_OVERFLOW: return "FLT_OVERFLOW";
    case QV_EXCEPTION_FLT_STACK_CHECK: return "FLT_STACK_CHECK";
    case QV_EXCEPTION_FLT_UNDERFLOW: return "FLT_UNDERFLOW";
    case QV_EXCEPTION_INT_DIVIDE_BY_ZERO: return "INT_DIVIDE_BY_ZERO";
    case QV_EXCEPTION_INT_OVERFLOW: return "INT_OVERFLOW";
    case QV_EXCEPTION_PRIV_INSTRUCTION: return "PRIV_INSTRUCTION";
    case QV_EXCEPTION_STACK_OVERFLOW: return "STACK_OVERFLOW";
    default: return "UNKNOWN EXCEPTION";
    }
}

void QVHandleCrash(uint32_t inExceptionCode, const QVCrashInfo* inCrash)
{
    // From here on nothing waits for a lock without limit: the dead code may hold one.
    QVErrorReporter::EnterCrashMode();
    QVLog::EnterCrashMode();
    // What the log holds reaches the file first, before the crash file's work (which may fail).
    QVLog::FlushUnlocked();
    QVSetCrashWatchdog(kCrashPathSeconds);
    // The program cannot shut down in order any more: being asked to end, it ends.
    QVEndOnTerminationSignals();

    const char* name = QVGetExceptionName(inExceptionCode);
    const QVString title = QVString("EXCEPTION ") + name;
    // Gathered once for the crash file and the log: it lists every process.
    const QVArray<QVString> memoryStats = QVGetMemoryStatsLines();
    QVCreateMinidump(title, inCrash, &memoryStats);
    QVLog::LogError("EXCEPTION: ", name);
    for (const QVString& line : memoryStats)
        QVLog::Write(line);
    QVLog::FlushUnlocked();
    QVErrorReporter::ReleaseCursor();
    QVSetCrashWatchdog(sCrashBoxSeconds.load());

    const QVString text = "Tolvar has run into a problem it cannot recover from and is about to close.\n\n"
                          "Please send these files from the game's folder to the developers:\n\n"
                          "* " + QVGetMinidumpName(title) + "\n"
                          "* TolvarLog.txt\n\n"
                          "We are sorry for the trouble.";
    QVErrorReporter::AskPerson(text, QVReportBox::QV_BOX_CRASH);
}
