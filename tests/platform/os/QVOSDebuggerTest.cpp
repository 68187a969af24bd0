/*
 * Checks how the tracer's process number is read from status text, and that a message box can be
 * forced to fail.
 */
#include "platform/os/QVOSDebugger.h"
#include "platform/os/QVOSMessageBox.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

TEST(QVOSDebugger, TracerPidField)
{
    struct Case
    {
        const char* status;
        int pid;
    };
    // A missing field, empty text and a longer name that merely ends in TracerPid give 0, the same
    // as no tracer.
    const Case cases[] = {
        {"Name:\tgame\nState:\tR (running)\nTracerPid:\t0\nUid:\t0\n", 0},
        {"Name:\tgame\nTracerPid:\t4711\nUid:\t0\n", 4711},
        {"TracerPid:\t12", 12},
        {"Name:\tgame\nUid:\t0\n", 0},
        {"NotTracerPid:\t5\n", 0},
        {"", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QVOSParseTracerPid(c.status), c.pid) << c.status;

    // The answer for this process agrees with its own status file.
    std::ifstream file("/proc/self/status");
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_EQ(QVOSIsDebuggerPresent(), QVOSParseTracerPid(text.str()) != 0);
}

TEST(QVOSMessageBox, ForcedFailureAnswersAtOnce)
{
    // The switch outlives the call, so it is turned off again for later tests.
    QVOSForceMessageBoxFailure(true);
    EXPECT_EQ(QVOSShowMessageBox("Error", "text", QVOSBoxButtons::QV_OS_BOX_OK_CANCEL), QVOSBoxAnswer::QV_OS_ANSWER_FAILED);
    QVOSForceMessageBoxFailure(false);
}
