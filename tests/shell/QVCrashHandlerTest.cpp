#include "shell/QVCrashHandler.h"
#include "common/QVScopedCurrentPath.h"
#include "shell/QVMinidump.h"

#include "common/QVTestSupport.h"
#include "platform/crash/QVExceptionCodes.h"
#include "platform/os/QVOSQuitSignals.h"
#include "platform/os/QVOSThread.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/core/QVLog.h"

#include <gtest/gtest.h>

#include <optional>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <atomic>
#include <functional>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace
{
// The faults, each in a function of its own so the crash file's call stack can name it. The
// division is left to the processor's trap even in UBSan builds, whose check would end the
// process before the signal the test is about.
[[gnu::noinline, gnu::no_sanitize("integer-divide-by-zero")]] int DivideBy(int inDivisor)
{
    volatile int dividend = 100;
    return dividend / inDivisor;
}

[[gnu::noinline]] void WriteThroughBadPointer(uintptr_t inAddress)
{
    *reinterpret_cast<volatile int*>(inAddress) = 1;
}

// Arguments come through volatile variables, so the compiler cannot see the fault coming (it
// would put a trap instruction in its place).
volatile int gZero = 0;
volatile uintptr_t gBadAddress = 0x10;
volatile int gNever = -1;

[[gnu::noinline]] int RecurseWithoutEnd(int inDepth)
{
    if (inDepth == gNever)
        return 0;
    volatile char frame[1024];
    frame[0] = static_cast<char>(inDepth);
    return RecurseWithoutEnd(inDepth + 1) + frame[0];
}

void CrashOnNamedThread()
{
    std::thread worker([] {
        QVOSThread::SetCurrentName("Generation");
        WriteThroughBadPointer(gBadAddress);
    });
    worker.join();
}

// Starts inBody in a child process whose working folder is inFolder, as the game runs: log
// opened by QVLog::Init, crash handling installed, a line written and not flushed.
pid_t StartCrashingChild(const std::filesystem::path& inFolder, const std::function<void()>& inBody)
{
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = fork();
    if (child == 0)
    {
        // No core files in the test folders.
        const rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        if (chdir(inFolder.c_str()) != 0)
            _exit(101);
        QVErrorReporter::SetAnswerPolicy(QVReportAnswer::QV_ANSWER_CONTINUE);
        QVLog::Init("TolvarLog");
        QVLog::Write("written before the crash");
        QVInstallCrashHandler();
        inBody();
        _exit(100);
    }
    return child;
}

// Waits up to inSeconds for the child; one still running then is killed (the status then shows
// SIGKILL), so a crash path that hangs fails the test instead of holding up the run.
int WaitForCrashingChild(pid_t inChild, int inSeconds)
{
    int status = 0;
    for (int waited = 0; waitpid(inChild, &status, WNOHANG) == 0; ++waited)
    {
        if (waited == inSeconds * 100)
        {
            kill(inChild, SIGKILL);
            waitpid(inChild, &status, 0);
            break;
        }
        usleep(10000);
    }
    return status;
}

// Runs inBody in a crashing child (StartCrashingChild) and returns its wait status; it gets a
// minute.
int RunCrashingChild(const std::filesystem::path& inFolder, const std::function<void()>& inBody)
{
    return WaitForCrashingChild(StartCrashingChild(inFolder, inBody), 60);
}

// True while the process exists and is not a zombie.
bool IsRunning(pid_t inProcess)
{
    std::ifstream stat("/proc/" + std::to_string(inProcess) + "/stat");
    std::string text;
    if (!std::getline(stat, text))
        return false;
    const size_t close = text.rfind(')');
    return close != std::string::npos && close + 2 < text.size() && text[close + 2] != 'Z';
}

bool IsSanitizedBuild()
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    return true;
#else
    return false;
#endif
}
} // namespace

TEST(QVCrashHandler, ExceptionNames)
{
    struct Case
    {
        uint32_t code;
        const char* name;
    };
    const Case cases[] = {
        {QV_EXCEPTION_DATATYPE_MISALIGNMENT, "DATATYPE_MISALIGNMENT"},
        {QV_EXCEPTION_BREAKPOINT, "BREAKPOINT"},
        {QV_EXCEPTION_SINGLE_STEP, "SINGLE_STEP"},
        {QV_EXCEPTION_ACCESS_VIOLATION, "ACCESS_VIOLATION"},
        {QV_EXCEPTION_IN_PAGE_ERROR, "IN_PAGE_ERROR"},
        {QV_EXCEPTION_ILLEGAL_INSTRUCTION, "ILLEGAL_INSTRUCTION"},
        {QV_EXCEPTION_NONCONTINUABLE_EXCEPTION, "NONCONTINUABLE_EXCEPTION"},
        {QV_EXCEPTION_INVALID_DISPOSITION, "INVALID_DISPOSITION"},
        {QV_EXCEPTION_ARRAY_BOUNDS_EXCEEDED, "ARRAY_BOUNDS_EXCEEDED"},
        {QV_EXCEPTION_FLT_DENORMAL_OPERAND, "FLT_DENORMAL_OPERAND"},
        {QV_EXCEPTION_FLT_DIVIDE_BY_ZERO, "FLT_DIVIDE_BY_ZERO"},
        {QV_EXCEPTION_FLT_INEXACT_RESULT, "FLT_INEXACT_RESULT"},
        {QV_EXCEPTION_FLT_INVALID_OPERATION, "FLT_INVALID_OPERATION"},
        {QV_EXCEPTION_FLT_OVERFLOW, "FLT_OVERFLOW"},
        {QV_EXCEPTION_FLT_STACK_CHECK, "FLT_STACK_CHECK"},
        {QV_EXCEPTION_FLT_UNDERFLOW, "FLT_UNDERFLOW"},
        {QV_EXCEPTION_INT_DIVIDE_BY_ZERO, "INT_DIVIDE_BY_ZERO"},
        {QV_EXCEPTION_INT_OVERFLOW, "INT_OVERFLOW"},
        {QV_EXCEPTION_PRIV_INSTRUCTION, "PRIV_INSTRUCTION"},
        {QV_EXCEPTION_STACK_OVERFLOW, "STACK_OVERFLOW"},
        {QV_EXCEPTION_FATAL_APP_EXIT, "UNKNOWN EXCEPTION"},
        {0, "UNKNOWN EXCEPTION"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(QVGetExceptionName(c.code), c.name) << std::hex << c.code;
}

TEST(QVCrashHandler, CrashFileNames)
{
    EXPECT_EQ(QVGetMinidumpName("EXCEPTION INT_DIVIDE_BY_ZERO"), "TOLVAR DUMP 1060500 - EXCEPTION INT_DIVIDE_BY_ZERO.mdmp");
    EXPECT_EQ(QVGetMinidumpName("EXCEPTION UNKNOWN EXCEPTION"), "TOLVAR DUMP 1060500 - EXCEPTION UNKNOWN EXCEPTION.mdmp");
    EXPECT_EQ(QVGetMinidumpName("QVGameplayContext_57"), "TOLVAR DUMP 1060500 - QVGameplayContext_57.mdmp");
    // A title never names a folder.
    EXPECT_EQ(QVGetMinidumpName("..\\..\\x/y"), "TOLVAR DUMP 1060500 - .._.._x_y.mdmp");
}

TEST(QVCrashHandler, CrashFilesReplaceAndReportFailures)
{
    QVTempFolder folder;
    std::optional<QVScopedCurrentPath> inside(folder.GetPath());
    QVReportRecorder reports;

    // A second file under the same title replaces the first.
    folder.WriteFile("TOLVAR DUMP 1060500 - Again.mdmp", std::string(100000, 'x'));
    QVCreateMinidump("Again", nullptr);
    const std::string text = QVReadFileBytes(folder.GetPath() / "TOLVAR DUMP 1060500 - Again.mdmp");
    EXPECT_EQ(text.find('x' + std::string(100, 'x')), std::string::npos);
    EXPECT_EQ(text.rfind("TOLVAR DUMP\r\n", 0), 0u) << text;
    EXPECT_NE(text.find("Title: Again\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Thread: "), std::string::npos) << text;
    EXPECT_NE(text.find("QVCrashHandler_CrashFilesReplaceAndReportFailures_Test::TestBody()"), std::string::npos) << text;
    EXPECT_EQ(reports.GetCount(), 0u);

    // A file that cannot be created is reported, and nothing else happens.
    std::filesystem::create_directory(folder.GetPath() / "TOLVAR DUMP 1060500 - Blocked.mdmp");
    QVCreateMinidump("Blocked", nullptr);
    inside.reset();
    ASSERT_EQ(reports.GetCount(), 1u);
    EXPECT_EQ(reports.GetReports()[0].text.GetStd().rfind("QVCreateMinidump() CreateFile failed. Error: ", 0), 0u)
        << reports.GetReports()[0].text.GetStd();
}

TEST(QVCrashHandler, CrashesLeaveTheirEvidence)
{
    struct Case
    {
        const char* name;
        std::function<void()> body;
        int signal;
        const char* signalName;
        const char* exception;
        const char* frame;  // a function the crash file's call stack names
        bool frameFirst;    // that function is the stack's first line
        const char* thread; // the crashing thread's name
    };
    const Case cases[] = {
        {"integer division by zero", [] { std::printf("%d\n", DivideBy(gZero)); }, SIGFPE, "SIGFPE", "INT_DIVIDE_BY_ZERO",
         "DivideBy(int)", true, "test_shell"},
        {"write through a bad pointer", [] { WriteThroughBadPointer(gBadAddress); }, SIGSEGV, "SIGSEGV", "ACCESS_VIOLATION",
         "WriteThroughBadPointer(unsigned long)", true, "test_shell"},
        {"a fault on another thread", [] { CrashOnNamedThread(); }, SIGSEGV, "SIGSEGV", "ACCESS_VIOLATION",
         "WriteThroughBadPointer(unsigned long)", true, "Generation"},
        {"abort", [] { std::abort(); }, SIGABRT, "SIGABRT", "UNKNOWN EXCEPTION",
         "QVCrashHandler_CrashesLeaveTheirEvidence_Test", false, "test_shell"},
        {"stack overflow", [] { std::printf("%d\n", RecurseWithoutEnd(0)); }, SIGSEGV, "SIGSEGV", "STACK_OVERFLOW",
         "RecurseWithoutEnd(int)", true, "test_shell"},
    };
    for (const Case& c : cases)
    {
        if (IsSanitizedBuild() && c.signal == SIGSEGV && std::string(c.exception) == "STACK_OVERFLOW")
            continue;
        SCOPED_TRACE(c.name);
        QVTempFolder folder;
        const int status = RunCrashingChild(folder.GetPath(), c.body);
        ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << status;
        EXPECT_EQ(WTERMSIG(status), c.signal);

        // The log: the earlier line survived (the crash path flushed it), then the exception
        // line, then the memory statistics.
        const std::string log = QVReadFileBytes(folder.GetPath() / "TolvarLog.txt");
        const size_t before = log.find("<LOG>\t: written before the crash\r\n");
        const size_t exception = log.find(std::string("<ERROR>\t: EXCEPTION: ") + c.exception + "\r\n");
        const size_t stats = log.find("<LOG>\t: TOLVAR MEMORY STATS\r\n");
        ASSERT_NE(before, std::string::npos) << log;
        ASSERT_NE(exception, std::string::npos) << log;
        ASSERT_NE(stats, std::string::npos) << log;
        EXPECT_LT(before, exception);
        EXPECT_LT(exception, stats);
        EXPECT_NE(log.find("<LOG>\t: Tolvar Memory Usage ... ", stats), std::string::npos) << log;
        EXPECT_NE(log.find("<LOG>\t: Total Memory ... ", stats), std::string::npos) << log;
        EXPECT_NE(log.find("<LOG>\t: TOP MEMORY-CONSUMING PROCESSES\r\n", stats), std::string::npos) << log;
        // The crashing process itself is among the processes.
        EXPECT_NE(log.find("MB\t\ttest_shell\r\n", stats), std::string::npos) << log;

        // The crash file in place of the minidump.
        const std::filesystem::path crashFile =
            folder.GetPath() / (std::string("TOLVAR DUMP 1060500 - EXCEPTION ") + c.exception + ".mdmp");
        ASSERT_TRUE(std::filesystem::exists(crashFile));
        const std::string report = QVReadFileBytes(crashFile);
        EXPECT_NE(report.find(std::string("Exception: ") + c.exception + " (0x"), std::string::npos) << report;
        EXPECT_NE(report.find(std::string("Signal: ") + c.signalName + " ("), std::string::npos) << report;
        EXPECT_NE(report.find(std::string("\"") + c.thread + "\"\r\n"), std::string::npos) << report;
        const size_t stack = report.find("Call stack:\r\n");
        ASSERT_NE(stack, std::string::npos) << report;
        const size_t firstLineEnd = report.find("\r\n", stack + 13);
        // The stack begins where the fault happened, not in the handler.
        if (c.frameFirst)
            EXPECT_NE(report.substr(stack, firstLineEnd - stack).find(c.frame), std::string::npos) << report;
        else
            EXPECT_NE(report.find(c.frame, stack), std::string::npos) << report;
        EXPECT_EQ(report.find("OnFatalSignal"), std::string::npos) << report;
        EXPECT_NE(report.find("TOLVAR MEMORY STATS\r\n"), std::string::npos) << report;
    }
}

TEST(QVCrashHandler, ACrashWhileABoxIsOpenDoesNotWaitForIt)
{
    QVTempFolder folder;
    // The crash file cannot be created, so the crash path reports while another thread holds the
    // report lock with its box open.
    std::filesystem::create_directory(folder.GetPath() / "TOLVAR DUMP 1060500 - EXCEPTION ACCESS_VIOLATION.mdmp");
    const int status = RunCrashingChild(folder.GetPath(), [] {
        std::atomic<bool> boxOpen{false};
        // The report's box stays open for good; the crash box is answered at once.
        QVErrorReporter::SetBoxAnswerer([&](const QVString&, QVReportBox inBox) {
            if (inBox == QVReportBox::QV_BOX_CRASH)
                return QVReportAnswer::QV_ANSWER_CONTINUE;
            boxOpen = true;
            for (;;)
                pause();
        });
        std::thread reporter([] { QVReportError("QVBoxOpen", 1, QVString("waiting for a person")); });
        reporter.detach();
        QVWaitUntil([&] { return boxOpen.load(); });
        WriteThroughBadPointer(gBadAddress);
    });
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << status;
    EXPECT_EQ(WTERMSIG(status), SIGSEGV);
    const std::string log = QVReadFileBytes(folder.GetPath() / "TolvarLog.txt");
    EXPECT_NE(log.find(": QVCreateMinidump() CreateFile failed. Error: Is a directory"), std::string::npos) << log;
    EXPECT_NE(log.find("<ERROR>\t: EXCEPTION: ACCESS_VIOLATION\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find("<LOG>\t: TOP MEMORY-CONSUMING PROCESSES\r\n"), std::string::npos) << log;
}

// The crash box shown from a process of its own (as the box library does) that nobody answers:
// asked to end (SIGTERM, which the running game only takes as a request to shut down in order),
// or left alone past the box's time, the crashed game ends at once, and its box process too.
TEST(QVCrashHandler, AnUnansweredCrashBoxEndsOnSigtermOrAfterItsTime)
{
    const struct
    {
        const char* name;
        bool sendTerminate;
        int signal; // how the crashed process ends
    } cases[] = {
        {"SIGTERM while the box is open", true, SIGTERM},
        {"the box's time runs out", false, SIGSEGV},
    };
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(entry.name);
        QVTempFolder folder;
        const std::filesystem::path boxFile = folder.GetPath() / "box.pid";
        const pid_t child = StartCrashingChild(folder.GetPath(), [&] {
            QVOSInstallQuitSignals();
            QVSetCrashBoxSeconds(2);
            QVErrorReporter::SetBoxAnswerer([&](const QVString&, QVReportBox) {
                std::fflush(stdout);
                const pid_t box = fork();
                if (box == 0)
                {
                    for (;;)
                        pause();
                }
                std::ofstream(boxFile) << box;
                int status = 0;
                while (waitpid(box, &status, 0) < 0 && errno == EINTR)
                {
                }
                return QVReportAnswer::QV_ANSWER_CONTINUE;
            });
            WriteThroughBadPointer(gBadAddress);
        });
        ASSERT_GT(child, 0);
        pid_t box = 0;
        ASSERT_TRUE(QVWaitUntil([&] {
            std::ifstream file(boxFile);
            return static_cast<bool>(file >> box);
        }, std::chrono::seconds(30)));
        if (entry.sendTerminate)
            kill(child, SIGTERM);
        const int status = WaitForCrashingChild(child, 20);
        ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << status;
        EXPECT_EQ(WTERMSIG(status), entry.signal);
        EXPECT_TRUE(QVWaitUntil([&] { return !IsRunning(box); }, std::chrono::seconds(10)))
            << "the box process is still there";
        if (IsRunning(box))
            kill(box, SIGKILL);
        const std::string log = QVReadFileBytes(folder.GetPath() / "TolvarLog.txt");
        EXPECT_NE(log.find("<ERROR>\t: EXCEPTION: ACCESS_VIOLATION\r\n"), std::string::npos) << log;
    }
}
