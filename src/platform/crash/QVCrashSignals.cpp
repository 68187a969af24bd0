#include "platform/crash/QVCrashSignals.h"

#include "platform/crash/QVExceptionCodes.h"

#include <atomic>
#include <csignal>
#include <pthread.h>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <ucontext.h>
#include <unistd.h>

namespace
{
constexpr int kFatalSignals[] = {SIGSEGV, SIGFPE, SIGILL, SIGBUS, SIGABRT};
constexpr int kTerminationSignals[] = {SIGTERM, SIGINT, SIGHUP};
// Room for the crash path: stack walking with symbol lookup, /proc reads, the crash box.
constexpr size_t kAltStackSize = 1024 * 1024;
constexpr uintptr_t kStackOverflowReach = 64 * 1024;

std::atomic<QVCrashCallback> sCallback{nullptr};
// The thread that is running the crash path, 0 while none is.
std::atomic<pid_t> sCrashingThread{0};
// The signal being handled, for the watchdog.
std::atomic<int> sCrashSignal{0};

// The calling thread's alternate stack, released when the thread ends.
struct AltStack
{
    void* memory = nullptr;
    size_t size = 0;

    ~AltStack()
    {
        if (!memory)
            return;
        stack_t disable{};
        disable.ss_flags = SS_DISABLE;
        sigaltstack(&disable, nullptr);
        munmap(memory, size);
    }
};
thread_local AltStack tAltStack;

void ReadMachineContext(const void* inContext, uintptr_t& outInstruction, uintptr_t& outStack)
{
    outInstruction = 0;
    outStack = 0;
    if (!inContext)
        return;
    const auto* context = static_cast<const ucontext_t*>(inContext);
#if defined(__x86_64__)
    outInstruction = static_cast<uintptr_t>(context->uc_mcontext.gregs[REG_RIP]);
    outStack = static_cast<uintptr_t>(context->uc_mcontext.gregs[REG_RSP]);
#elif defined(__aarch64__)
    outInstruction = static_cast<uintptr_t>(context->uc_mcontext.pc);
    outStack = static_cast<uintptr_t>(context->uc_mcontext.sp);
#else
    (void)context;
#endif
}

// Lets the signal do what it would have done without us: end the process (with a core file
// where the system keeps them). The signal stays blocked until the handler returns, so it is
// delivered right after; a fault that is not raised again by the signal itself is raised here.
void EndWithSignal(int inSignal)
{
    signal(inSignal, SIG_DFL);
    raise(inSignal);
}

void OnFatalSignal(int inSignal, siginfo_t* inInfo, void* inContext)
{
    const pid_t self = gettid();
    pid_t expected = 0;
    if (!sCrashingThread.compare_exchange_strong(expected, self))
    {
        // A fault inside the crash path itself: give up on the evidence and end at once.
        if (expected == self)
        {
            EndWithSignal(inSignal);
            return;
        }
        // Another thread is writing the evidence and will end the process.
        for (;;)
            pause();
    }

    sCrashSignal.store(inSignal);
    QVCrashInfo info;
    info.signalNumber = inSignal;
    info.signalCode = inInfo ? inInfo->si_code : 0;
    info.signalName = QVGetSignalName(inSignal);
    info.faultAddress = inInfo ? reinterpret_cast<uintptr_t>(inInfo->si_addr) : 0;
    ReadMachineContext(inContext, info.instructionAddress, info.stackPointer);
    // A signal sent by another process (kill, abort) has no fault address.
    if (inSignal == SIGABRT || (inInfo && inInfo->si_code <= 0))
        info.faultAddress = 0;
    info.exceptionCode = QVMapSignalToExceptionCode(inSignal, info.signalCode, info.faultAddress, info.stackPointer);
    info.threadId = self;
    char name[17] = {};
    prctl(PR_GET_NAME, name, 0, 0, 0);
    std::memcpy(info.threadName, name, sizeof(name));

    if (const QVCrashCallback callback = sCallback.load())
        callback(info);
    EndWithSignal(inSignal);
}

// Ends the processes started by the crashing thread: the box library shows its box from a
// process of its own, which would stay on the screen after we are gone. Signal-safe: the list
// comes from /proc/self/task/<thread>/children, read with plain system calls.
void EndCrashPathChildren()
{
    const pid_t thread = sCrashingThread.load();
    if (thread <= 0)
        return;
    char path[64] = "/proc/self/task/";
    size_t length = std::strlen(path);
    char digits[16];
    size_t count = 0;
    for (pid_t rest = thread; rest > 0 && count < sizeof(digits); rest /= 10)
        digits[count++] = static_cast<char>('0' + rest % 10);
    while (count > 0)
        path[length++] = digits[--count];
    std::memcpy(path + length, "/children", sizeof("/children"));
    const int file = open(path, O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return;
    char text[512];
    const ssize_t got = ::read(file, text, sizeof(text) - 1);
    close(file);
    pid_t child = 0;
    for (ssize_t i = 0; i < (got > 0 ? got : 0); ++i)
    {
        if (text[i] >= '0' && text[i] <= '9')
        {
            child = child * 10 + (text[i] - '0');
            continue;
        }
        if (child > 0)
            kill(child, SIGKILL);
        child = 0;
    }
    if (child > 0)
        kill(child, SIGKILL);
}

void OnTerminationInCrash(int inSignal)
{
    EndCrashPathChildren();
    EndWithSignal(inSignal);
}

void OnWatchdog(int)
{
    EndCrashPathChildren();
    // The crash path hangs: end the process the way the fault would have. This runs on a
    // thread that does not block the signal, so the default action takes the process at once.
    const int fatal = sCrashSignal.load();
    if (fatal == 0)
        _exit(128 + SIGALRM);
    // When the alarm lands on the crashing thread, the fault's signal is blocked there.
    sigset_t unblock;
    sigemptyset(&unblock);
    sigaddset(&unblock, fatal);
    pthread_sigmask(SIG_UNBLOCK, &unblock, nullptr);
    EndWithSignal(fatal);
    _exit(128 + fatal);
}
} // namespace

bool QVInstallCrashThreadStack()
{
    if (tAltStack.memory)
        return true;
    void* memory = mmap(nullptr, kAltStackSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
    if (memory == MAP_FAILED)
        return false;
    stack_t stack{};
    stack.ss_sp = memory;
    stack.ss_size = kAltStackSize;
    stack.ss_flags = 0;
    if (sigaltstack(&stack, nullptr) != 0)
    {
        munmap(memory, kAltStackSize);
        return false;
    }
    tAltStack.memory = memory;
    tAltStack.size = kAltStackSize;
    return true;
}

bool QVInstallCrashHandlers(QVCrashCallback inCallback)
{
    sCallback.store(inCallback);
    QVInstallCrashThreadStack();
    bool installed = true;
    for (const int fatal : kFatalSignals)
    {
        struct sigaction action{};
        action.sa_sigaction = OnFatalSignal;
        action.sa_flags = SA_SIGINFO | SA_ONSTACK;
        sigemptyset(&action.sa_mask);
        if (sigaction(fatal, &action, nullptr) != 0)
            installed = false;
    }
    return installed;
}

void QVSetCrashWatchdog(unsigned inSeconds)
{
    if (inSeconds > 0)
    {
        struct sigaction action{};
        action.sa_handler = OnWatchdog;
        sigemptyset(&action.sa_mask);
        sigaction(SIGALRM, &action, nullptr);
    }
    alarm(inSeconds);
}

void QVEndOnTerminationSignals()
{
    sigset_t unblock;
    sigemptyset(&unblock);
    for (const int termination : kTerminationSignals)
    {
        struct sigaction action{};
        action.sa_handler = OnTerminationInCrash;
        sigemptyset(&action.sa_mask);
        sigaction(termination, &action, nullptr);
        sigaddset(&unblock, termination);
    }
    pthread_sigmask(SIG_UNBLOCK, &unblock, nullptr);
}

uint32_t QVMapSignalToExceptionCode(int inSignal, int inCode, uintptr_t inFaultAddress, uintptr_t inStackPointer)
{
    switch (inSignal)
    {
    case SIGSEGV:
    {
        // A fault just below (or at) the stack pointer is the stack running out.
        const uintptr_t distance = inFaultAddress > inStackPointer ? inFaultAddress - inStackPointer
                                                                   : inStackPointer - inFaultAddress;
        if (inFaultAddress != 0 && inStackPointer != 0 && distance <= kStackOverflowReach)
            return QV_EXCEPTION_STACK_OVERFLOW;
        return QV_EXCEPTION_ACCESS_VIOLATION;
    }
    case SIGFPE:
        switch (inCode)
        {
        case FPE_INTDIV: return QV_EXCEPTION_INT_DIVIDE_BY_ZERO;
        case FPE_INTOVF: return QV_EXCEPTION_INT_OVERFLOW;
        case FPE_FLTDIV: return QV_EXCEPTION_FLT_DIVIDE_BY_ZERO;
        case FPE_FLTOVF: return QV_EXCEPTION_FLT_OVERFLOW;
        case FPE_FLTUND: return QV_EXCEPTION_FLT_UNDERFLOW;
        case FPE_FLTRES: return QV_EXCEPTION_FLT_INEXACT_RESULT;
        case FPE_FLTINV: return QV_EXCEPTION_FLT_INVALID_OPERATION;
        case FPE_FLTSUB: return QV_EXCEPTION_ARRAY_BOUNDS_EXCEEDED;
        default: return QV_EXCEPTION_FLT_INVALID_OPERATION;
        }
    case SIGILL:
        return inCode == ILL_PRVOPC || inCode == ILL_PRVREG ? QV_EXCEPTION_PRIV_INSTRUCTION
                                                            : QV_EXCEPTION_ILLEGAL_INSTRUCTION;
    case SIGBUS:
        // A misaligned access, or a page of a mapped file that could not be read in.
        return inCode == BUS_ADRALN ? QV_EXCEPTION_DATATYPE_MISALIGNMENT : QV_EXCEPTION_IN_PAGE_ERROR;
    case SIGABRT:
        return QV_EXCEPTION_FATAL_APP_EXIT;
    case SIGTRAP:
        return QV_EXCEPTION_BREAKPOINT;
    default:
        return 0;
    }
}

const char* QVGetSignalName(int inSignal)
{
    switch (inSignal)
    {
    case SIGSEGV: return "SIGSEGV";
    case SIGFPE: return "SIGFPE";
    case SIGILL: return "SIGILL";
    case SIGBUS: return "SIGBUS";
    case SIGABRT: return "SIGABRT";
    case SIGTRAP: return "SIGTRAP";
    default: return "SIGNAL";
    }
}
