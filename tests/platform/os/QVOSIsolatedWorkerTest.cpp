#include "platform/os/QVOSIsolatedWorker.h"

#include <gtest/gtest.h>

#include <csignal>
#include <optional>
#include <string>
#include <unistd.h>

namespace
{
// The requests the test handler knows: its answer is the request's text after "echo:", or the
// length of a large answer, or the way it should end.
std::string Handle(const std::string& inRequest)
{
    if (inRequest == "fault")
        raise(SIGSEGV);
    if (inRequest == "abort")
        raise(SIGABRT);
    if (inRequest == "exit")
        _exit(3);
    if (inRequest == "hang")
        while (true)
            pause();
    if (inRequest == "large")
        return std::string(300000, 'x');
    if (inRequest == "pid")
        return std::to_string(getpid());
    return inRequest.substr(inRequest.find(':') + 1);
}

struct Call
{
    QVOSIsolatedWorker::Outcome outcome;
    std::string answer;
    std::string failure;
};

Call Ask(QVOSIsolatedWorker& ioWorker, const std::string& inRequest)
{
    // A short time for the hang only: a busy machine may take long to copy the process.
    const int timeoutMs = inRequest == "hang" ? 300 : 60000;
    Call call;
    call.answer = "left over";
    call.outcome = ioWorker.Call(inRequest, timeoutMs, call.answer, call.failure);
    return call;
}
} // namespace

// One child serves request after request; each way it can end is told apart, and the next
// request after a crash or a hang gets a new child that answers again.
TEST(QVOSIsolatedWorkerTest, OneChildServesRequestsAndANewOneFollowsACrash)
{
    QVOSIsolatedWorker worker(&Handle);
    EXPECT_EQ(worker.GetChild(), 0) << "made at the first request";

    const Call first = Ask(worker, "pid");
    ASSERT_EQ(first.outcome, QVOSIsolatedWorker::QV_ISOLATED_DONE);
    EXPECT_NE(first.answer, std::to_string(getpid())) << "answered by another process";
    EXPECT_EQ(std::to_string(worker.GetChild()), first.answer);
    EXPECT_EQ(Ask(worker, "pid").answer, first.answer) << "the same child serves the next request";

    struct Case
    {
        const char* request;
        QVOSIsolatedWorker::Outcome outcome;
        std::string answer;
        const char* failure;
    };
    const Case cases[] = {
        {"echo:SPIR\nV", QVOSIsolatedWorker::QV_ISOLATED_DONE, "SPIR\nV", ""},
        {"echo:", QVOSIsolatedWorker::QV_ISOLATED_DONE, "", ""},
        {"large", QVOSIsolatedWorker::QV_ISOLATED_DONE, std::string(300000, 'x'), ""},
        {"fault", QVOSIsolatedWorker::QV_ISOLATED_CRASHED, "", "stopped by signal 11"},
        {"echo:again", QVOSIsolatedWorker::QV_ISOLATED_DONE, "again", ""},
        {"abort", QVOSIsolatedWorker::QV_ISOLATED_CRASHED, "", "stopped by signal 6"},
        {"exit", QVOSIsolatedWorker::QV_ISOLATED_CRASHED, "", "ended with exit code 3"},
        {"hang", QVOSIsolatedWorker::QV_ISOLATED_TIMED_OUT, "", "no answer within"},
        {"echo:after the hang", QVOSIsolatedWorker::QV_ISOLATED_DONE, "after the hang", ""},
    };
    for (const Case& test : cases)
    {
        const Call call = Ask(worker, test.request);
        EXPECT_EQ(call.outcome, test.outcome) << test.request;
        EXPECT_EQ(call.answer, test.answer) << test.request;
        EXPECT_EQ(call.failure.rfind(test.failure, 0), 0u) << test.request << ": " << call.failure;
    }
    EXPECT_NE(std::to_string(worker.GetChild()), first.answer) << "a new child after the crashes";

    // Going, the worker ends its child.
    std::optional<QVOSIsolatedWorker> gone;
    gone.emplace(&Handle);
    ASSERT_EQ(Ask(*gone, "echo:x").outcome, QVOSIsolatedWorker::QV_ISOLATED_DONE);
    const pid_t goneChild = gone->GetChild();
    ASSERT_GT(goneChild, 0);
    gone.reset();
    EXPECT_NE(kill(goneChild, 0), 0) << "the child is gone with its worker";
}
