#include "shell/QVMemoryStats.h"

#include "common/QVTestSupport.h"
#include "platform/os/QVOSMemory.h"
#include "runtime/core/QVLog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
std::vector<std::string> ToStrings(const QVArray<QVString>& inLines)
{
    std::vector<std::string> lines;
    for (const QVString& line : inLines)
        lines.push_back(line.GetStd());
    return lines;
}
} // namespace

// A folder laid out like /proc with a handful of made-up processes.
class QVMemoryStatsTest : public testing::Test
{
protected:
    void SetUp() override { QVOSSetProcFolder(mProc.GetPath().string()); }
    void TearDown() override { QVOSSetProcFolder(""); }

    // A process with a status text and, when inExe is given, an executable link.
    void AddProcess(int inId, const std::string& inStatus, const char* inExe) const
    {
        const std::string folder = std::to_string(inId);
        mProc.WriteFile(folder + "/status", "Name:\tx\n" + inStatus + "Threads:\t1\n");
        if (inExe)
            std::filesystem::create_symlink(inExe, mProc.GetPath() / folder / "exe");
    }

    QVTempFolder mProc;
};

TEST_F(QVMemoryStatsTest, FiguresAndTheProcessList)
{
    mProc.WriteFile("self/status", "Name:\ttolvar\nVmPeak:\t 999999 kB\nVmRSS:\t  524288 kB\n");
    // 8589934592 bytes of memory, half of it available.
    mProc.WriteFile("meminfo", "MemTotal:        8388608 kB\nMemFree:          100000 kB\nMemAvailable:    4194304 kB\n");
    // Working sets in bytes (a unitless figure) for the edge of the 1 MB limit.
    AddProcess(100, "VmRSS:\t1000000\n", "/usr/bin/exactly");
    AddProcess(101, "VmRSS:\t1000001\n", "/usr/bin/justabove");
    // Above 2 GB: must not wrap.
    AddProcess(200, "VmRSS:\t 3000000 kB\n", "/opt/big/big");
    // A process whose executable cannot be read.
    AddProcess(300, "VmRSS:\t    2048 kB\n", nullptr);
    // Equal working sets: the one met later comes first.
    AddProcess(400, "VmRSS:\t    1500 kB\n", "/usr/bin/twinA");
    AddProcess(401, "VmRSS:\t    1500 kB\n", "/usr/bin/twinB");
    // A kernel thread has no working set.
    AddProcess(500, "", nullptr);
    // A process that went away (no status) is left out.
    std::filesystem::create_directories(mProc.GetPath() / "600");

    const std::vector<std::string> expected = {
        "",
        "TOLVAR MEMORY STATS",
        "Tolvar Memory Usage ... 536MB",
        "Available Memory ... 4294MB",
        "Total Memory ... 8589MB",
        "Total Memory Usage ... 50%",
        "",
        "TOP MEMORY-CONSUMING PROCESSES",
        "3072MB\t\tbig",
        "2MB\t\t<unknown>",
        "1MB\t\ttwinB",
        "1MB\t\ttwinA",
        "1MB\t\tjustabove",
    };
    QVReportRecorder reports;
    EXPECT_EQ(ToStrings(QVGetMemoryStatsLines()), expected);
    EXPECT_EQ(reports.GetCount(), 0u);

    // The log gets the same lines.
    QVTempFolder logFolder;
    const std::filesystem::path logPath = logFolder.GetPath() / "TolvarLog.txt";
    QVLog::Open(QVString(logPath.string()));
    QVLogMemoryStats();
    QVLog::Close();
    std::ifstream file(logPath, std::ios::binary);
    std::vector<std::string> logged;
    for (std::string line; std::getline(file, line);)
        logged.push_back(line.substr(line.find("<LOG>\t: ") + 8, line.size() - line.find("<LOG>\t: ") - 9));
    EXPECT_EQ(logged, expected);
}

TEST_F(QVMemoryStatsTest, MissingProcessTableIsReported)
{
    QVOSSetProcFolder((mProc.GetPath() / "absent").string());
    QVReportRecorder reports;
    const std::vector<std::string> lines = ToStrings(QVGetMemoryStatsLines());
    ASSERT_EQ(reports.GetCount(), 1u);
    EXPECT_EQ(reports.GetReports()[0].text.GetStd().rfind("EnumProcesses failed: No such file or directory", 0), 0u)
        << reports.GetReports()[0].text.GetStd();
    // The statistics are still written, with nothing known.
    const std::vector<std::string> expected = {
        "", "TOLVAR MEMORY STATS", "Tolvar Memory Usage ... 0MB", "Available Memory ... 0MB", "Total Memory ... 0MB",
        "Total Memory Usage ... 0%", "", "TOP MEMORY-CONSUMING PROCESSES",
    };
    EXPECT_EQ(lines, expected);
}

TEST(QVMemoryStats, ThisMachine)
{
    QVOSMemoryStatus status;
    ASSERT_EQ(QVOSGetMemoryStatus(status), 0);
    EXPECT_GT(status.totalPhysical, 0u);
    EXPECT_LE(status.availablePhysical, status.totalPhysical);
    EXPECT_LE(status.memoryLoad, 100u);
    uint64_t own = 0;
    ASSERT_EQ(QVOSGetOwnWorkingSet(own), 0);
    EXPECT_GT(own, 0u);
}
