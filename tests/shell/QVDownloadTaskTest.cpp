#include "shell/QVDownloadTask.h"

#include "common/QVLogCapture.h"
#include "runtime/containers/QVSmartReference.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The task's bookkeeping, driven directly as the transfer and the owner would drive it, without
// a thread or a network.

namespace
{
std::vector<std::string> StepTexts(QVDownloadTask& inTask)
{
    std::vector<std::string> texts;
    for (const QVDownloadTask::ProgressStep& step : inTask.GetProgressSteps())
        texts.push_back(step.mText.GetStd());
    return texts;
}

QVSmartReference<QVDownloadTask> MakeTask()
{
    QVSmartReference<QVDownloadTask> task(new QVDownloadTask());
    task->SetRequest("http://127.0.0.1/file", "Temp\\file.");
    return task;
}
} // namespace

TEST(QVDownloadTask, StatusTexts)
{
    const struct
    {
        uint32_t status;
        const char* text;
    } cases[] = {
        {1, "Resolving DNS"},        {2, "Connecting"},           {4, "Begin download"},
        {5, "Downloading"},          {6, "Download Complete"},    {11, "Sending request"},
        {13, "MIME type available"}, {14, "Cache file available"}, {32, "Detecting proxy"},
        {0, "UNRECOGNIZED STATE"},   {3, "UNRECOGNIZED STATE"},   {7, "UNRECOGNIZED STATE"},
        {99, "UNRECOGNIZED STATE"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(QVDownloadTask::GetStatusText(c.status), c.text) << c.status;
}

TEST(QVDownloadTask, OneStepPerDistinctStateInARow)
{
    auto task = MakeTask();
    EXPECT_TRUE(task->OnProgress(0, 0, 2, ""));
    EXPECT_TRUE(task->OnProgress(0, 0, 2, ""));
    EXPECT_TRUE(task->OnProgress(0, 0, 13, "text/html"));
    EXPECT_TRUE(task->OnProgress(10, 0, 4, ""));
    EXPECT_TRUE(task->OnProgress(20, 0, 5, ""));
    EXPECT_TRUE(task->OnProgress(30, 90, 5, "ignored: same state"));
    // A state that comes back after another one is a new step.
    EXPECT_TRUE(task->OnProgress(30, 90, 13, ""));
    EXPECT_TRUE(task->OnProgress(40, 90, 5, ""));
    EXPECT_TRUE(task->OnProgress(40, 90, 77, "odd"));
    EXPECT_EQ(StepTexts(*task), (std::vector<std::string>{"Connecting", "MIME type available: text/html",
                                                          "Begin download", "Downloading", "MIME type available",
                                                          "Downloading", "UNRECOGNIZED STATE: odd"}));
    EXPECT_EQ(task->GetBytes(), 40u);
    EXPECT_EQ(task->GetTotalBytes(), 90u);
    EXPECT_FALSE(task->HasFailed());
}

TEST(QVDownloadTask, TheIdleClockTimesOutOnceAndProgressRestartsIt)
{
    auto task = MakeTask();
    EXPECT_FALSE(task->AddTime(9.5f));
    EXPECT_TRUE(task->OnProgress(1, 0, 5, ""));
    // The report restarted the clock: 9.5 more seconds are still within the time-out.
    EXPECT_FALSE(task->AddTime(9.5f));
    EXPECT_FALSE(task->HasFailed());
    EXPECT_TRUE(task->AddTime(0.5f));
    EXPECT_TRUE(task->HasFailed());
    // Once: a failed task's clock stands still.
    EXPECT_FALSE(task->AddTime(100.0f));

    // The next report is told to stop, still updates the counts, and does not restart the clock.
    EXPECT_FALSE(task->OnProgress(2, 5, 5, ""));
    EXPECT_EQ(task->GetBytes(), 2u);
    EXPECT_TRUE(task->HasFailed());

    // A new request rearms the task with a fresh clock.
    task->SetRequest("http://127.0.0.1/other", "Temp\\other.");
    EXPECT_FALSE(task->HasFailed());
    EXPECT_EQ(task->GetBytes(), 0u);
    EXPECT_FALSE(task->AddTime(1.0f));
    EXPECT_EQ(task->GetURL(), "http://127.0.0.1/other");
    EXPECT_EQ(task->GetDestination(), "Temp\\other.");
    EXPECT_TRUE(task->OnProgress(1, 0, 2, ""));
    EXPECT_TRUE(task->AddTime(QVDownloadTask::QV_DEFAULT_TIME_OUT));
}

TEST(QVDownloadTask, LogsEachStepOnce)
{
    QVLogCapture log;
    auto task = MakeTask();
    task->OnProgress(0, 0, 2, "");
    task->OnProgress(0, 0, 4, "");
    task->LogNewDownloads();
    task->LogNewDownloads();
    task->OnProgress(5, 5, 6, "");
    task->LogNewDownloads();
    EXPECT_EQ(log.GetTexts(), (std::vector<std::string>{"Downloading: Connecting", "Downloading: Begin download",
                                                        "Downloading: Download Complete"}));
}

// A task whose thread never started has not succeeded: the owner reads it as failed.
TEST(QVDownloadTask, AThreadThatCouldNotStartIsAFailure)
{
    QVSmartReference<QVDownloadTask> task = MakeTask();
    task->OnLaunchFailed();
    EXPECT_TRUE(task->HasFailed());
    EXPECT_EQ(StepTexts(*task), std::vector<std::string>{"Download Failed:Could not start the download thread"});
}
