/*
 * Runs the download queue against a local HTTP server and checks what it leaves behind: the file
 * on disk, the log lines, the error reports and the script callback. A test adds downloads, then
 * polls; the first poll after an add launches the download, its transfer runs on another thread,
 * and a later poll calls the scripts and drops it from the queue. Game time reaches the queue only
 * through the value passed to each poll, so a test can hold the idle clock still or push it past
 * the time-out at once. The fixture's Lua function records each callback as one string, which the
 * tests compare with strings built in the same form.
 */
#include "shell/QVDownloadQueue.h"

#include "common/QVLogCapture.h"
#include "common/QVTestHttpServer.h"
#include "common/QVTestSupport.h"
#include "platform/net/QVOSDownload.h"
#include "platform/os/QVOSPath.h"
#include "runtime/script/QVScript.h"
#include "runtime/script/QVScriptVar.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// Downloads from a loopback HTTP server, polled the way the gameplay context polls them: the
// scripts hear of each one through "OnDownloadComplete" and the log shows its steps.

namespace
{
using Lines = std::vector<std::string>;

// The lines of inPart appear in inWhole in their order (others may come between).
bool IsSubsequence(const Lines& inPart, const Lines& inWhole)
{
    // Index of the first line of inPart not yet matched, so the search is greedy and repeated
    // lines must be found once each. With {A, B} in {A, C, B} it goes 0, 1, 1, 2 and the result is
    // true; an empty inPart is always found.
    size_t next = 0;
    for (const std::string& line : inWhole)
    {
        // The size check comes first because next equals inPart.size() once everything is matched,
        // and indexing there would run past the end.
        if (next < inPart.size() && line == inPart[next])
            ++next;
    }
    return next == inPart.size();
}

} // namespace

// googletest builds a new fixture for each test, so server, folder, log, script state and queue
// start fresh every time.
class QVDownloadQueueTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The callback has to exist before the first poll that finishes a download, or its
        // completion would go unrecorded. A fatal failure here keeps the test body from running.
        ASSERT_TRUE(mScript.Open());
        ASSERT_TRUE(mScript.RunString("gDone = {}\n"
                                      "function OnDownloadComplete(url, file, ok)\n"
                                      "  gDone[#gDone + 1] = url .. '|' .. file .. '|' .. tostring(ok)\n"
                                      "end\n"));
    }
    // The hook is set on the class and not on an object, so it would outlive the test that set it
    // and make downloads of later tests fail.
    void TearDown() override { QVOSDownload::SetFaultHook(nullptr); }

    // The logical path of a file in the test's folder.
    QVString Destination(const std::string& inName) const
    {
        return QVString(QVOSToLogicalPath(mFolder.GetPath().string()) + "\\" + inName);
    }
    bool Exists(const std::string& inName) const { return std::filesystem::exists(mFolder.GetPath() / inName); }
    std::string Read(const std::string& inName) const
    {
        // Binary mode keeps line endings untouched, so the result compares byte for byte. A
        // missing file reads as an empty string; use Exists() to tell the two apart.
        std::ifstream file(mFolder.GetPath() / inName, std::ios::binary);
        std::stringstream bytes;
        bytes << file.rdbuf();
        return bytes.str();
    }

    void Poll(float inFrameSeconds) { mQueue.Update(inFrameSeconds, mScript.GetGlobals()); }
    // Polls frame after frame, each worth inFrameSeconds of game time, until every download was
    // reported.
    bool RunUntilDone(float inFrameSeconds)
    {
        // The 30 seconds are real waiting time, separate from the game time given to the polls.
        // With 0 as the frame time the loop can go on without moving any idle clock.
        return QVWaitUntil([&] {
            Poll(inFrameSeconds);
            return mQueue.GetCount() == 0;
        }, std::chrono::seconds(30));
    }

    // "URL|destination|true" for every completion the scripts heard of, in order.
    Lines Completions()
    {
        Lines calls;
        const QVScriptVar done = mScript.GetGlobal("gDone");
        // Lua lists start at 1, and the first index that holds no string ends the list.
        for (int32_t i = 1; done.GetTableValue(i).IsString(); ++i)
            calls.push_back(done.GetTableValue(i).AsString("").GetStd());
        return calls;
    }

    // The log's download lines.
    Lines DownloadLines() const
    {
        Lines lines;
        for (const std::string& text : mLog.GetTexts())
        {
            // Searching backwards from position 0 can only match at the very start, so this is a
            // prefix test that drops all other log lines.
            if (text.rfind("Downloading: ", 0) == 0)
                lines.push_back(text);
        }
        return lines;
    }

    // Must build the same string as the Lua function in SetUp(), including the words true and
    // false that tostring() gives.
    static std::string Completion(const std::string& inURL, const QVString& inDestination, bool inSucceeded)
    {
        return inURL + "|" + inDestination.GetStd() + (inSucceeded ? "|true" : "|false");
    }

    // The steps of a download whose body takes several reads.
    static Lines StepsOfLargeFile(const std::string& inURL, const std::string& inContentType)
    {
        // The list has a fixed length however many reads the body takes, because reports that
        // repeat the current state add no step.
        return {"Downloading: Begin: " + inURL,
                "Downloading: Connecting",
                "Downloading: Sending request",
                "Downloading: MIME type available: " + inContentType,
                "Downloading: Begin download",
                "Downloading: Downloading",
                "Downloading: Download Complete"};
    }

    QVTestHttpServer mServer;
    QVTempFolder mFolder;
    QVLogCapture mLog;
    QVReportRecorder mReports;
    QVScript mScript;
    // Declared last and so destroyed first, while the script state, log, folder and server it
    // works with are still there.
    QVDownloadQueue mQueue;
};

TEST_F(QVDownloadQueueTest, ADownloadLogsItsStepsAndTellsTheScripts)
{
    // Larger than one read, so the body arrives as "Begin download" and then "Downloading".
    const std::string body(100000, 'x');
    mServer.AddFile("/data.bin", body, "text/plain");
    const std::string url = mServer.GetURL("/data.bin");
    const QVString destination = Destination("data.bin");

    EXPECT_EQ(mQueue.GetProgress(), 0.0f);
    const auto task = mQueue.Add(url, destination);
    EXPECT_EQ(mQueue.GetProgress(), 0.0f) << "queued, not launched";
    // Adding only queues the task; this poll launches it.
    Poll(0.01f);
    ASSERT_TRUE(task->IsStarted());
    // Waits without polling on purpose: the transfer finishes by itself, but the task stays in the
    // queue with progress 1 and no callback until the next poll.
    ASSERT_TRUE(QVWaitUntil([&] { return task->IsFinished(); }, std::chrono::seconds(30)));
    EXPECT_EQ(mQueue.GetProgress(), 1.0f);
    EXPECT_TRUE(Completions().empty()) << "reported by a poll, on the polling thread";

    ASSERT_TRUE(RunUntilDone(0.01f));
    EXPECT_EQ(Completions(), Lines{Completion(url, destination, true)});
    EXPECT_EQ(DownloadLines(), StepsOfLargeFile(url, "text/plain"));
    EXPECT_EQ(Read("data.bin"), body);
    EXPECT_FALSE(task->HasFailed());
    EXPECT_EQ(task->GetBytes(), body.size());
    EXPECT_EQ(task->GetTotalBytes(), body.size());
    // Back to 0 because the finished task has left the queue; an empty queue reads 0, as it did at
    // the start.
    EXPECT_EQ(mQueue.GetProgress(), 0.0f);
    EXPECT_EQ(mReports.GetCount(), 0u);
}

TEST_F(QVDownloadQueueTest, FailuresTellTheScriptsWithTheReasonAndLeaveNoFile)
{
    // A port nobody listens on any more: the connection is refused.
    std::string refusedURL;
    {
        QVTestHttpServer gone;
        refusedURL = gone.GetURL("/file.txt");
    }
    const std::string missingURL = mServer.GetURL("/missing.txt");
    const auto missing = mQueue.Add(missingURL, Destination("missing.txt"));
    const auto refused = mQueue.Add(refusedURL, Destination("refused.txt"));
    ASSERT_TRUE(RunUntilDone(0.01f));

    // The outer parentheses keep the comma between the list's elements from splitting the macro's
    // arguments.
    EXPECT_EQ(Completions(), (Lines{Completion(missingURL, Destination("missing.txt"), false),
                                    Completion(refusedURL, Destination("refused.txt"), false)}));
    EXPECT_TRUE(missing->HasFailed());
    EXPECT_TRUE(refused->HasFailed());
    const Lines lines = DownloadLines();
    // Four lines for the missing file, which gets as far as sending its request, and three for the
    // refused one, which fails while connecting. The check is fatal because the lines are indexed
    // below.
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0], "Downloading: Begin: " + missingURL);
    EXPECT_EQ(lines[1], "Downloading: Connecting");
    EXPECT_EQ(lines[2], "Downloading: Sending request");
    EXPECT_EQ(lines[3], "Downloading: Download Failed:The requested URL returned error: 404");
    EXPECT_EQ(lines[4], "Downloading: Begin: " + refusedURL);
    EXPECT_EQ(lines[5], "Downloading: Connecting");
    // The failure text follows the prefix directly.
    EXPECT_EQ(lines[6].rfind("Downloading: Download Failed:", 0), 0u) << lines[6];
    // The reason itself is not compared, only that some text follows the prefix.
    EXPECT_GT(lines[6].size(), std::string("Downloading: Download Failed:").size());
    for (const char* file : {"missing.txt", "missing.txt.part", "refused.txt", "refused.txt.part"})
        EXPECT_FALSE(Exists(file)) << file;
}

TEST_F(QVDownloadQueueTest, AStalledDownloadTimesOutAndTheNextOneRuns)
{
    // The server announces 1000000 bytes but sends only the 11 of "first bytes".
    mServer.AddStall("/stall.bin", "first bytes", 1000000);
    const std::string body(100000, 'n');
    mServer.AddFile("/next.bin", body, "application/x-next");
    const std::string stallURL = mServer.GetURL("/stall.bin");
    const std::string nextURL = mServer.GetURL("/next.bin");
    const QVString stallFile = Destination("stall.bin");
    const QVString nextFile = Destination("next.bin");
    const auto stalled = mQueue.Add(stallURL, stallFile);
    const auto next = mQueue.Add(nextURL, nextFile);

    // No game time passes until the server has sent its first bytes and gone silent.
    ASSERT_TRUE(QVWaitUntil([&] {
        // Zero game time keeps the idle clock still, so a slow machine cannot cause the time-out
        // early.
        Poll(0.0f);
        return stalled->GetBytes() > 0;
    }, std::chrono::seconds(30)));
    EXPECT_FALSE(next->IsStarted()) << "one download at a time";
    // 11 bytes of 1000000; the download still waiting behind it does not change the value.
    EXPECT_FLOAT_EQ(mQueue.GetProgress(), 11.0f / 1000000.0f);
    const uint32_t bytes = stalled->GetBytes();

    // Ten seconds of game time without a progress report: the download fails and is reported
    // in that same poll, while its thread may still be letting go of the silent transfer, and
    // the next one starts at the following poll.
    Poll(QVDownloadTask::QV_DEFAULT_TIME_OUT);
    // One poll is enough because reaching the time-out exactly already counts as failure.
    EXPECT_TRUE(stalled->HasFailed());
    EXPECT_EQ(Completions(), (Lines{Completion(stallURL, stallFile, false)}));
    EXPECT_EQ(mQueue.GetCount(), 1);
    Poll(0.0f);
    EXPECT_TRUE(next->IsStarted()) << "the timed-out download does not hold back the queue";
    // No further game time and no further report is needed for the silent transfer to end.
    ASSERT_TRUE(RunUntilDone(0.0f));
    // An empty queue does not mean that every thread has ended: a timed-out download is counted
    // here until its thread is done. Its last log line comes only then, so the log must not be
    // read earlier.
    ASSERT_TRUE(QVWaitUntil([&] {
        Poll(0.0f);
        return mQueue.GetFinishingCount() == 0;
    }, std::chrono::seconds(30)));
    EXPECT_EQ(stalled->GetBytes(), bytes) << "no progress arrived after the stall";

    EXPECT_EQ(Completions(), (Lines{Completion(stallURL, stallFile, false), Completion(nextURL, nextFile, true)}));
    // The two downloads' steps interleave in the log (the stalled one's last step is logged when
    // its thread has ended); each keeps its own order.
    const Lines stallSteps = {"Downloading: Begin: " + stallURL,
                              "Downloading: Connecting",
                              "Downloading: Sending request",
                              "Downloading: MIME type available: application/octet-stream",
                              "Downloading: Begin download",
                              "Downloading: Download timed out! Connection lost?"};
    const Lines nextSteps = StepsOfLargeFile(nextURL, "application/x-next");
    const Lines lines = DownloadLines();
    // Six steps and seven make 13 lines. The count is needed beside the order checks, since a line
    // such as "Downloading: Connecting" is in both lists and a single one could satisfy both.
    EXPECT_EQ(lines.size(), stallSteps.size() + nextSteps.size());
    EXPECT_TRUE(IsSubsequence(stallSteps, lines));
    EXPECT_TRUE(IsSubsequence(nextSteps, lines));
    EXPECT_FALSE(Exists("stall.bin"));
    EXPECT_FALSE(Exists("stall.bin.part"));
    EXPECT_EQ(Read("next.bin"), body);
}

TEST_F(QVDownloadQueueTest, OnlyHttpAndHttpsAreFetchedAlsoAcrossRedirects)
{
    const std::string body(5000, 'd');
    mServer.AddFile("/data.txt", body, "text/plain");
    // The first address is plain http here, so the scheme must be checked again for the redirect's
    // target.
    mServer.AddRedirect("/to-file", "file:///etc/hostname");
    mServer.AddRedirect("/to-data", mServer.GetURL("/data.txt"));
    const struct
    {
        std::string url;
        const char* file;
        bool succeeds;
    } cases[] = {
        {"file:///etc/hostname", "plain-file.txt", false},
        {"ftp://127.0.0.1/data.txt", "ftp.txt", false},
        {mServer.GetURL("/to-file"), "redirected-file.txt", false},
        {mServer.GetURL("/to-data"), "redirected-data.txt", true},
    };
    Lines expected;
    for (const auto& c : cases)
    {
        // Queue order is table order, so the expected completions can be collected in the same
        // loop.
        mQueue.Add(c.url, Destination(c.file));
        expected.push_back(Completion(c.url, Destination(c.file), c.succeeds));
    }
    ASSERT_TRUE(RunUntilDone(0.01f));

    EXPECT_EQ(Completions(), expected);
    for (const auto& c : cases)
    {
        EXPECT_EQ(Exists(c.file), c.succeeds) << c.url;
        EXPECT_FALSE(Exists(std::string(c.file) + ".part")) << c.url;
    }
    EXPECT_EQ(Read("redirected-data.txt"), body);
    const Lines lines = DownloadLines();
    int refusedSchemes = 0;
    for (const std::string& line : lines)
        refusedSchemes += line == "Downloading: Download Failed:Only http and https addresses can be downloaded." ? 1 : 0;
    // Three cases fail but only two give this text: the file and ftp addresses asked for directly.
    // The redirect to a file fails with another message.
    EXPECT_EQ(refusedSchemes, 2);
}

TEST_F(QVDownloadQueueTest, RunningOutOfMemoryIsReportedAndTellsTheScriptsOfAFailure)
{
    // Ignores its argument, so every launch meets the fault; it has to be set before the first
    // poll launches the task.
    QVOSDownload::SetFaultHook([](const std::string&) { return QVOSDownload::Fault::QV_OUT_OF_MEMORY; });
    mServer.AddFile("/data.txt", "abc");
    const std::string url = mServer.GetURL("/data.txt");
    const QVString destination = Destination("data.txt");
    const auto task = mQueue.Add(url, destination);
    ASSERT_TRUE(RunUntilDone(0.01f));

    EXPECT_EQ(Completions(), Lines{Completion(url, destination, false)});
    EXPECT_TRUE(task->HasFailed());
    const auto reports = mReports.GetReports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].text, "QVDownloadTask::Start() - The buffer length is invalid, or there is insufficient "
                               "memory to complete the operation.");
    EXPECT_EQ(reports[0].siteKey.GetStd().rfind("QVDownloadTask_", 0), 0u) << reports[0].siteKey.GetStd();
    // The fault strikes before the connecting step, and the reason goes to the error report
    // instead of a "Download Failed" line.
    EXPECT_EQ(DownloadLines(), Lines{"Downloading: Begin: " + url});
    EXPECT_FALSE(Exists("data.txt"));
}

TEST_F(QVDownloadQueueTest, ABodyPastTheSizeLimitFails)
{
    const std::string body(100000, 's');
    mServer.AddFile("/sized.bin", body);
    mServer.AddUnsizedFile("/unsized.bin", body);
    const std::string sizedURL = mServer.GetURL("/sized.bin");
    const std::string unsizedURL = mServer.GetURL("/unsized.bin");
    // Announced and unannounced lengths both stop at the limit; without a limit the unsized body
    // arrives whole, its size unknown throughout.
    mQueue.Add(sizedURL, Destination("sized.bin"))->SetSizeLimit(1000);
    // The limit belongs to the one task and is set before any poll can launch it. The third
    // download fetches the same address without a limit and succeeds.
    mQueue.Add(unsizedURL, Destination("unsized.bin"))->SetSizeLimit(1000);
    const auto whole = mQueue.Add(unsizedURL, Destination("whole.bin"));
    ASSERT_TRUE(RunUntilDone(0.01f));

    EXPECT_EQ(Completions(), (Lines{Completion(sizedURL, Destination("sized.bin"), false),
                                    Completion(unsizedURL, Destination("unsized.bin"), false),
                                    Completion(unsizedURL, Destination("whole.bin"), true)}));
    int tooLarge = 0;
    for (const std::string& line : DownloadLines())
        tooLarge += line == "Downloading: Download Failed:The file is larger than the limit of 1000 bytes." ? 1 : 0;
    EXPECT_EQ(tooLarge, 2);
    EXPECT_FALSE(Exists("sized.bin"));
    EXPECT_FALSE(Exists("unsized.bin"));
    EXPECT_EQ(Read("whole.bin"), body);
    EXPECT_EQ(whole->GetBytes(), body.size());
    // A total of 0 stands for an unannounced size, even after all 100000 bytes have arrived, so it
    // must not be read as an empty file.
    EXPECT_EQ(whole->GetTotalBytes(), 0u);
}
