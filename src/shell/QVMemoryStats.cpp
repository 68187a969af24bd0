/*
 * Turns memory figures from the platform layer into text lines, handed to a caller or written to
 * the log. The machine and own-process figures come first; then one pass over the process ids
 * builds a sorted list, and a second pass prints it. Nothing is kept between calls, so each call
 * measures afresh.
 */
#include "shell/QVMemoryStats.h"

#include "runtime/core/QVLog.h"
#include "runtime/core/QVWindowsError.h"

#include "platform/os/QVOSMemory.h"

#include <cstdint>
#include <string>
#include <vector>

namespace
{
constexpr uint64_t kMegabyte = 1000000;

struct ProcessEntry
{
    QVString name;
    uint64_t workingSet = 0;
};

QVString Line(std::string inText)
{
    return QVString(std::move(inText));
}
} // namespace

QVArray<QVString> QVGetMemoryStatsLines()
{
    QVArray<QVString> lines;
    uint64_t ownWorkingSet = 0;
    QVOSGetOwnWorkingSet(ownWorkingSet);
    QVOSMemoryStatus status;
    QVOSGetMemoryStatus(status);

    lines.Add(QVString());
    lines.Add(QVString("TOLVAR MEMORY STATS"));
    lines.Add(Line("Tolvar Memory Usage ... " + std::to_string(static_cast<int32_t>(ownWorkingSet / kMegabyte)) + "MB"));
    lines.Add(Line("Available Memory ... " + std::to_string(status.availablePhysical / kMegabyte) + "MB"));
    lines.Add(Line("Total Memory ... " + std::to_string(status.totalPhysical / kMegabyte) + "MB"));
    lines.Add(Line("Total Memory Usage ... " + std::to_string(static_cast<int32_t>(status.memoryLoad)) + "%"));

    // Largest first; a process goes before the first entry that is not larger, so among equal
    // working sets the one met last comes first. Working sets are 64-bit: a process above 2 GB
    // must not wrap to a negative size.
    QVArray<ProcessEntry> processes;
    std::vector<int32_t> ids;
    if (const int error = QVOSListProcessIds(ids))
    {
        QVReportWindowsError("EnumProcesses failed: ", error);
        // A failed listing costs only the process entries: the figures above and the heading below
        // are still returned.
        ids.clear();
    }
    for (const int32_t id : ids)
    {
        QVOSProcessMemory process;
        // Id 0 and a process whose memory cannot be read are passed over, so one failed query does
        // not end the listing.
        if (id == 0 || QVOSGetProcessMemory(id, process) != 0)
            continue;
        ProcessEntry entry{QVString(process.name), process.workingSet};
        int32_t at = 0;
        while (at < processes.GetCount() && processes[at].workingSet > entry.workingSet)
            ++at;
        processes.Insert(at, entry);
    }

    lines.Add(QVString());
    lines.Add(QVString("TOP MEMORY-CONSUMING PROCESSES"));
    for (const ProcessEntry& entry : processes)
    {
        // The test is on bytes, before the division: exactly 1000000 is left out, while 1000001 is
        // listed as 1MB.
        if (entry.workingSet > kMegabyte)
            lines.Add(Line(std::to_string(entry.workingSet / kMegabyte) + "MB\t\t" + entry.name.GetStd()));
    }
    return lines;
}

void QVLogMemoryStats()
{
    for (const QVString& line : QVGetMemoryStatsLines())
        QVLog::Write(line);
}
