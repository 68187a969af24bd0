#pragma once

#include <cstdint>

// Fatal signals as the engine's unhandled exceptions. The handlers run the engine's crash
// callback on an alternate signal stack (so a stack overflow is handled too), then let the
// signal end the process with its default action.

// What the crash callback learns about the fault. Plain values: it is filled inside the handler.
struct QVCrashInfo
{
    int signalNumber = 0;          // SIGSEGV, SIGFPE, SIGILL, SIGBUS or SIGABRT
    int signalCode = 0;            // the siginfo code (FPE_INTDIV, SEGV_MAPERR...)
    const char* signalName = "";   // "SIGSEGV"...
    uint32_t exceptionCode = 0;    // the Windows exception code (QVExceptionCodes.h)
    uintptr_t faultAddress = 0;    // the address that was accessed, or 0
    uintptr_t instructionAddress = 0; // the faulting instruction, or 0 when unknown
    uintptr_t stackPointer = 0;
    int64_t threadId = 0;          // the kernel's thread id
    char threadName[32] = {};      // the thread's name (15 characters at most on Linux)
};

// Called once, on the faulting thread, on its alternate stack. Other threads keep running; a
// second fault on another thread waits until the first callback has ended the process.
using QVCrashCallback = void (*)(const QVCrashInfo& inInfo);

// Installs the handlers of SIGSEGV, SIGFPE, SIGILL, SIGBUS and SIGABRT and an alternate stack
// for the calling thread. Returns false when a handler could not be installed.
bool QVInstallCrashHandlers(QVCrashCallback inCallback);
// Gives the calling thread its own alternate signal stack, freed when the thread ends. Threads
// without one handle crashes on their own stack, which fails for a stack overflow.
bool QVInstallCrashThreadStack();
// Ends the process after inSeconds unless called again (0 cancels): a crash path that hangs
// (a lock held by the dead code, a box nobody answers) must not keep a dying process alive.
// Processes the crash path started (the box's) end with it.
void QVSetCrashWatchdog(unsigned inSeconds);
// For the rest of the crash path, SIGTERM, SIGINT and SIGHUP end the process at once, with the
// processes the crash path started, instead of asking the program to shut down in order.
void QVEndOnTerminationSignals();

// The Windows exception code for a fatal signal and its siginfo code. A segmentation fault
// within 64 KiB of the stack pointer is a stack overflow.
uint32_t QVMapSignalToExceptionCode(int inSignal, int inCode, uintptr_t inFaultAddress, uintptr_t inStackPointer);
// "SIGSEGV", "SIGFPE"...; "SIGNAL" for others.
const char* QVGetSignalName(int inSignal);
