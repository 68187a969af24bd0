/*
 * Covers the two halves of a crash report. A table feeds the signal mapping plain numbers, so no
 * signal is raised, and the stack test captures its own live addresses and resolves them to
 * function, file, line and module. The second half works only while the test binary carries
 * symbols and line information.
 */
#include "platform/crash/QVCrashSignals.h"
#include "platform/crash/QVExceptionCodes.h"
#include "platform/crash/QVStackCapture.h"

#include <gtest/gtest.h>

#include <csignal>

TEST(QVCrashSignals, SignalsAsExceptionCodes)
{
    struct Case
    {
        const char* name;
        int signal;
        int code;
        uintptr_t fault;
        uintptr_t stack;
        uint32_t expected;
    };
    // The SIGSEGV rows turn on the distance from here down to the fault: 65536 bytes below still
    // counts as stack overflow, 65537 is an access violation. With a stack pointer of 0 that
    // distance says nothing, so the fault at 8 stays an access violation.
    const uintptr_t sp = 0x7ffd00100000;
    const Case cases[] = {
        {"null pointer", SIGSEGV, SEGV_MAPERR, 0x0, sp, QV_EXCEPTION_ACCESS_VIOLATION},
        {"wild pointer", SIGSEGV, SEGV_ACCERR, 0x400000, sp, QV_EXCEPTION_ACCESS_VIOLATION},
        {"just below the stack pointer", SIGSEGV, SEGV_MAPERR, sp - 8, sp, QV_EXCEPTION_STACK_OVERFLOW},
        {"64 KiB below the stack pointer", SIGSEGV, SEGV_ACCERR, sp - 64 * 1024, sp, QV_EXCEPTION_STACK_OVERFLOW},
        {"farther away", SIGSEGV, SEGV_ACCERR, sp - 64 * 1024 - 1, sp, QV_EXCEPTION_ACCESS_VIOLATION},
        {"no stack pointer known", SIGSEGV, SEGV_MAPERR, 8, 0, QV_EXCEPTION_ACCESS_VIOLATION},
        {"integer division", SIGFPE, FPE_INTDIV, 0, sp, QV_EXCEPTION_INT_DIVIDE_BY_ZERO},
        {"integer overflow", SIGFPE, FPE_INTOVF, 0, sp, QV_EXCEPTION_INT_OVERFLOW},
        {"float division", SIGFPE, FPE_FLTDIV, 0, sp, QV_EXCEPTION_FLT_DIVIDE_BY_ZERO},
        {"float overflow", SIGFPE, FPE_FLTOVF, 0, sp, QV_EXCEPTION_FLT_OVERFLOW},
        {"float underflow", SIGFPE, FPE_FLTUND, 0, sp, QV_EXCEPTION_FLT_UNDERFLOW},
        {"float inexact", SIGFPE, FPE_FLTRES, 0, sp, QV_EXCEPTION_FLT_INEXACT_RESULT},
        {"float invalid", SIGFPE, FPE_FLTINV, 0, sp, QV_EXCEPTION_FLT_INVALID_OPERATION},
        {"subscript out of range", SIGFPE, FPE_FLTSUB, 0, sp, QV_EXCEPTION_ARRAY_BOUNDS_EXCEEDED},
        {"illegal opcode", SIGILL, ILL_ILLOPC, 0, sp, QV_EXCEPTION_ILLEGAL_INSTRUCTION},
        {"privileged opcode", SIGILL, ILL_PRVOPC, 0, sp, QV_EXCEPTION_PRIV_INSTRUCTION},
        {"misaligned access", SIGBUS, BUS_ADRALN, 0x1001, sp, QV_EXCEPTION_DATATYPE_MISALIGNMENT},
        {"mapped file page lost", SIGBUS, BUS_ADRERR, 0x1000, sp, QV_EXCEPTION_IN_PAGE_ERROR},
        {"abort", SIGABRT, SI_TKILL, 0, sp, QV_EXCEPTION_FATAL_APP_EXIT},
        {"not a fatal signal", SIGUSR1, 0, 0, sp, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QVMapSignalToExceptionCode(c.signal, c.code, c.fault, c.stack), c.expected) << c.name;

    EXPECT_STREQ(QVGetSignalName(SIGSEGV), "SIGSEGV");
    EXPECT_STREQ(QVGetSignalName(SIGABRT), "SIGABRT");
    // Signals without a name of their own share one generic text.
    EXPECT_STREQ(QVGetSignalName(SIGUSR1), "SIGNAL");
}

namespace
{
// This function needs a frame of its own for the test to find. Inlining is switched off, and the
// work after the capture keeps the call from becoming a tail call.
[[gnu::noinline]] std::vector<uintptr_t> CaptureHere()
{
    std::vector<uintptr_t> addresses = QVCaptureStackAddresses();
    addresses.push_back(0);
    return addresses;
}
} // namespace

TEST(QVStackCapture, AddressesResolveToFunctionsAndLines)
{
    const std::vector<uintptr_t> addresses = CaptureHere();
    // One entry is the appended 0, so at least two captured addresses are required.
    ASSERT_GE(addresses.size(), 3u);
    const QVStackFrame capture = QVResolveStackFrame(addresses[0], true);
    EXPECT_NE(capture.function.find("QVCaptureStackAddresses"), std::string::npos) << capture.function;
    const QVStackFrame caller = QVResolveStackFrame(addresses[1], true);
    EXPECT_NE(caller.function.find("CaptureHere"), std::string::npos) << caller.function;
    EXPECT_NE(caller.sourceFile.find("QVCrashSignalsTest.cpp"), std::string::npos) << caller.sourceFile;
    EXPECT_GT(caller.line, 0);
    // The module is the test executable's name, so renaming that target breaks this check.
    EXPECT_EQ(caller.module, "test_platform_crash");

    const QVStackFrame none = QVResolveStackFrame(0, true);
    EXPECT_TRUE(none.function.empty());
    EXPECT_TRUE(none.module.empty());
}
