/*
 * Builds a plain-text crash report and writes it to a file named after the title. The whole
 * report, with the call stack and the memory lines, is composed in memory first; its line breaks
 * are then converted and the bytes go out in one call. A crash and a request share this path: a
 * crash record supplies the exception, signal and thread, while null makes the report describe the
 * calling thread.
 */
#include "shell/QVMinidump.h"

#include "runtime/core/QVLog.h"
#include "runtime/core/QVStackWalker.h"
#include "runtime/core/QVWindowsError.h"
#include "shell/QVCrashHandler.h"
#include "shell/QVMemoryStats.h"
#include "shell/QVVersion.h"

#include "platform/crash/QVCrashFile.h"
#include "platform/crash/QVCrashSignals.h"
#include "platform/crash/QVStackCapture.h"

#include <algorithm>
#include <cstdio>

namespace
{
QVString Hex(uintptr_t inValue)
{
    char buffer[32];
    // The cast makes the argument match %llx whatever the width of uintptr_t; 255 gives "0xff".
    std::snprintf(buffer, sizeof(buffer), "0x%llx", static_cast<unsigned long long>(inValue));
    return QVString(buffer);
}

// The crash path's stack begins inside the signal handler: the trace starts at the frame the
// signal interrupted. Without a crash it begins at the caller of the crash file writer.
QVString BuildCallStack(const QVCrashInfo* inCrash)
{
    std::vector<uintptr_t> addresses = QVCaptureStackAddresses();
    uintptr_t interrupted = 0;
    if (inCrash && inCrash->instructionAddress != 0)
    {
        // Only an exact match trims the trace. If the address is not in the capture, interrupted
        // stays 0 and the trace is shown from its start, so a crash still gets a stack, with the
        // handler's frames on top.
        const auto at = std::find(addresses.begin(), addresses.end(), inCrash->instructionAddress);
        if (at != addresses.end())
        {
            // The matching entry itself is kept as the first frame: handler, handler, fault,
            // caller becomes fault, caller.
            addresses.erase(addresses.begin(), at);
            interrupted = inCrash->instructionAddress;
        }
    }
    QVStackWalker walker;
    if (interrupted == 0)
        walker.SetFramesToSkip(1); // the capture routine
    walker.ShowCallstack(addresses, interrupted);
    return walker.GetTraceText();
}
} // namespace

QVString QVGetMinidumpName(const QVString& inTitle)
{
    // The title becomes part of a file name in the working folder: it never names a folder.
    std::string title = inTitle.GetStd();
    std::replace(title.begin(), title.end(), '/', '_');
    std::replace(title.begin(), title.end(), '\\', '_');
    char version[16];
    std::snprintf(version, sizeof(version), "%u", QV_VERSION_ID);
    return QVString("TOLVAR DUMP ") + version + " - " + QVString(title) + ".mdmp";
}

QVString QVBuildCrashReport(const QVString& inTitle, const QVCrashInfo* inCrash,
                            const QVArray<QVString>* inMemoryStats)
{
    // The crashed thread as the signal handler saw it, else the calling thread.
    int64_t threadId = 0;
    std::string threadName;
    if (!inCrash)
        QVGetCurrentThreadIdentity(threadId, threadName);

    QVString text = "TOLVAR DUMP\n";
    text += QVString("Version: ") + QVString(static_cast<unsigned>(QV_VERSION_ID)) + "\n";
    text += "Title: " + inTitle + "\n";
    text += "Time: " + QVGetCurrentDateTimeString() + "\n";
    text += "Process: " + QVString(std::to_string(QVGetCurrentProcessId())) + "\n";
    if (inCrash)
    {
        text += QVString("Exception: ") + QVGetExceptionName(inCrash->exceptionCode) + " (" +
                Hex(inCrash->exceptionCode) + ")\n";
        text += QVString("Signal: ") + inCrash->signalName + " (" + QVString(std::to_string(inCrash->signalNumber)) +
                ", code " + QVString(std::to_string(inCrash->signalCode)) + ")\n";
        text += "Fault address: " + Hex(inCrash->faultAddress) + "\n";
        text += "Instruction address: " + Hex(inCrash->instructionAddress) + "\n";
        // Both cases share the thread line below, so the crash values must be in place before it;
        // otherwise a crash would show thread 0 with an empty name.
        threadId = inCrash->threadId;
        threadName = inCrash->threadName;
    }
    text += "Thread: " + QVString(std::to_string(threadId)) + " \"" + QVString(threadName) + "\"\n";
    text += "\nCall stack:\n";
    text += BuildCallStack(inCrash);
    // The slow gathering runs only for a null pointer. An empty array from the caller counts as
    // given and adds no lines.
    const QVArray<QVString> gathered = inMemoryStats ? QVArray<QVString>() : QVGetMemoryStatsLines();
    for (const QVString& line : inMemoryStats ? *inMemoryStats : gathered)
        text += line + "\n";
    return text;
}

void QVCreateMinidump(const QVString& inTitle, const QVCrashInfo* inCrash,
                      const QVArray<QVString>* inMemoryStats)
{
    const QVString report = QVBuildCrashReport(inTitle, inCrash, inMemoryStats);
    // A Windows text file, like the log.
    std::string bytes;
    // The 256 spare bytes are for the added carriage returns, one per line; a longer report merely
    // makes the string grow.
    bytes.reserve(static_cast<size_t>(report.Length()) + 256);
    for (const char c : report.GetView())
    {
        // The report must hold bare "\n" breaks: "a\nb" becomes "a\r\nb", but an existing "\r\n"
        // would get a second "\r".
        if (c == '\n')
            bytes += '\r';
        bytes += c;
    }
    bool createFailed = false;
    const int error = QVWriteCrashFile(QVGetMinidumpName(inTitle).GetStd(), bytes, createFailed);
    if (error == 0)
        return;
    if (createFailed)
        QVReportWindowsError("QVCreateMinidump() CreateFile failed. Error: ", error);
    else
        QVReportWindowsError("QVCreateMinidump() MiniDumpWriteDump failed. Error: ", error);
}
