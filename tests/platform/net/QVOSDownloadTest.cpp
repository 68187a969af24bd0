/*
 * Runs downloads against a local test server and checks both the returned result and what is left
 * on disk. A transfer reports through a progress callback and asks a second callback whether to
 * give up. The tests cover a complete download, refused or missing sources, and stalled transfers
 * ended either by the caller or by the download's own limit.
 */
#include "platform/net/QVOSDownload.h"

#include "common/QVTestHttpServer.h"
#include "common/QVTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <sstream>
#include <vector>

namespace
{
// One progress call, copied so that the order of states can be checked after the transfer.
struct Step
{
    uint32_t state;
    std::string text;
};
} // namespace

TEST(QVOSDownload, DownloadsAFileAndReportsItsSteps)
{
    QVTestHttpServer server;
    const std::string body(100000, 'x');
    server.AddFile("/data.bin", body, "application/x-test");
    QVTempFolder folder;
    const auto destination = folder.GetPath() / "data.bin";

    std::vector<Step> steps;
    uint32_t lastBytes = 0, lastTotal = 0;
    const auto result = QVOSDownload::DownloadToFile(
        server.GetURL("/data.bin"), destination.string(),
        [&](uint32_t inBytes, uint32_t inTotal, uint32_t inState, const std::string& inText) {
            steps.push_back({inState, inText});
            lastBytes = inBytes;
            lastTotal = inTotal;
            return true;
        },
        [] { return false; }, 10);
    ASSERT_TRUE(result.succeeded) << result.errorText;
    EXPECT_EQ(QVReadFileBytes(destination), body);
    // After success nothing may remain under the .part name.
    EXPECT_FALSE(std::filesystem::exists(destination.string() + ".part"));
    // The last report carries the full count, 100000 of 100000 bytes.
    EXPECT_EQ(lastBytes, body.size());
    EXPECT_EQ(lastTotal, body.size());
    // An assertion rather than an expectation, since front() and back() need a non-empty list.
    ASSERT_GE(steps.size(), 5u);
    EXPECT_EQ(steps.front().state, QV_DOWNLOAD_CONNECTING);
    EXPECT_EQ(steps.back().state, QV_DOWNLOAD_END_DATA);
    bool sawMime = false, sawBegin = false;
    // These two states are looked for anywhere between the ends; the MIME report carries the type
    // as its text.
    for (const Step& step : steps)
    {
        sawMime |= step.state == QV_DOWNLOAD_MIME_TYPE && step.text == "application/x-test";
        sawBegin |= step.state == QV_DOWNLOAD_BEGIN_DATA;
    }
    EXPECT_TRUE(sawMime);
    EXPECT_TRUE(sawBegin);
}

TEST(QVOSDownload, FailuresLeaveTheExistingFileAlone)
{
    QVTestHttpServer server;
    QVTempFolder folder;
    const auto destination = folder.WriteFile("kept.txt", "old contents");
    auto ignore = [](uint32_t, uint32_t, uint32_t, const std::string&) { return true; };
    auto never = [] { return false; };

    // An HTTP error counts as a failure, so the server's error answer must not replace the file,
    // and the status code appears in the text.
    const auto missing = QVOSDownload::DownloadToFile(server.GetURL("/missing"), destination.string(), ignore, never, 10);
    EXPECT_FALSE(missing.succeeded);
    EXPECT_NE(missing.errorText.find("404"), std::string::npos) << missing.errorText;
    EXPECT_EQ(QVReadFileBytes(destination), "old contents");

    // Other schemes are refused, even where the client library might support them.
    for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/x", "gopher://x"})
    {
        const auto refused = QVOSDownload::DownloadToFile(url, destination.string(), ignore, never, 10);
        EXPECT_FALSE(refused.succeeded) << url;
        EXPECT_EQ(QVReadFileBytes(destination), "old contents");
    }
    // The scheme is compared without regard to case. This checks the URL alone and opens no
    // connection.
    EXPECT_TRUE(QVOSDownload::IsAllowedURL("HTTPS://example.invalid/"));
}

TEST(QVOSDownload, AStalledDownloadIsAbortedWithoutFurtherProgress)
{
    QVTestHttpServer server;
    server.AddStall("/stall", "first bytes", 1000000);
    QVTempFolder folder;
    // Polls are counted only once data has arrived, and the third one asks to abort. The download
    // must therefore keep polling while the connection is silent.
    std::atomic<int> polls{0};
    int progressAfterData = 0;
    const auto result = QVOSDownload::DownloadToFile(
        server.GetURL("/stall"), (folder.GetPath() / "stall.bin").string(),
        [&](uint32_t inBytes, uint32_t, uint32_t, const std::string&) {
            if (inBytes > 0)
                ++progressAfterData;
            return true;
        },
        // The owner's clock runs out after a few polls although no new progress arrives.
        [&] { return progressAfterData > 0 && ++polls >= 3; }, 30);
    EXPECT_FALSE(result.succeeded);
    // The flag sets a caller's abort apart from other failures.
    EXPECT_TRUE(result.aborted);
    EXPECT_EQ(progressAfterData, 1) << "idle ticks are not reported as progress";
    EXPECT_FALSE(std::filesystem::exists(folder.GetPath() / "stall.bin"));
}

TEST(QVOSDownload, TheStallSafetyNetEndsATransferNobodyAborts)
{
    QVTestHttpServer server;
    server.AddStall("/stall", "x", 1000);
    QVTempFolder folder;
    // Neither callback ever asks to stop, so the failure must come from the download's own limit.
    const auto result = QVOSDownload::DownloadToFile(
        server.GetURL("/stall"), (folder.GetPath() / "s.bin").string(),
        [](uint32_t, uint32_t, uint32_t, const std::string&) { return true; }, [] { return false; }, 1);
    EXPECT_FALSE(result.succeeded);
    EXPECT_FALSE(result.errorText.empty());
}
