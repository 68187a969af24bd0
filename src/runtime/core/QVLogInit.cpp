#include "runtime/core/QVLog.h"

#include "runtime/containers/QVArray.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/core/QVWindowsError.h"
#include "runtime/io/QVFilePath.h"
#include "runtime/io/QVFileSystem.h"
#include "runtime/text/QVCompareString.h"

#include "platform/os/QVOSFiles.h"
#include "platform/os/QVOSTime.h"

#include <ctime>

// Start-up of the log: the previous run's log is kept under a name made from its date and time,
// old kept logs are pruned, and a fresh log is opened.
//
// The date and time of a kept log are its creation time. Linux keeps none that can be relied on,
// so the file services report the last modification time: a kept log is named after the moment
// its run last wrote to it (normally the end of that run) rather than its start. Nothing has to
// stamp the fresh log's creation time, as the Windows build did, since every line moves it.

namespace
{
// The local calendar time of a file time.
std::tm ToLocalTime(int64_t inFileTime)
{
    int64_t ticks = inFileTime - QV_OS_UNIX_EPOCH_TICKS;
    int64_t seconds = ticks / QV_OS_TICKS_PER_SECOND;
    if (ticks % QV_OS_TICKS_PER_SECOND < 0)
        --seconds;
    const std::time_t time = static_cast<std::time_t>(seconds);
    std::tm local{};
    localtime_r(&time, &local);
    return local;
}

// Deletes the first kept log in byte order of the names when QV_KEPT_LOG_LIMIT or more are
// there; one per start.
void PruneKeptLogs(const QVString& inName, const QVString& inFolder)
{
    QVArray<QVFilePath> entries;
    QVListDirectory(inFolder, entries);
    const QVString prefix = inName + "_";
    QVArray<QVString> kept;
    for (const QVFilePath& entry : entries)
    {
        const QVString base = entry.GetName();
        if (base.Length() >= prefix.Length() && base.GetView().substr(0, static_cast<size_t>(prefix.Length())) == prefix.GetView())
            kept.Add(entry.GetFileName());
    }
    if (kept.GetCount() > 1)
    {
        kept.QuickSort(0, kept.GetCount() - 1,
                       [](const QVString* inA, const QVString* inB) { return QVCompareString(*inA, *inB); });
    }
    if (kept.GetCount() >= QVLog::QV_KEPT_LOG_LIMIT)
        QVDeleteFile(inFolder + kept[0]);
}

// Moves the current log to its kept name. Two runs that end within the same second would give
// the same name, and the earlier kept log would block the move (the fresh log would then
// truncate the previous one): the second gets a number after the time.
void KeepPreviousLog(const QVString& inName, const QVString& inFolder, const QVString& inCurrent)
{
    QVFilePath data;
    if (!QVGetFileData(inCurrent, data))
        return;
    const std::tm local = ToLocalTime(data.GetCreationTime());
    const QVString keptName = QVLog::MakeKeptLogName(inName, local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                                                     local.tm_hour, local.tm_min, local.tm_sec);
    QVString destination = inFolder + keptName;
    for (int32_t number = 2; QVFileExists(destination) && number < 1000; ++number)
        destination = inFolder + QVRemoveFileExtension(keptName) + "_" + QVString(number) + ".txt";

    const int error = QVOSMoveFile(inCurrent.GetStd(), destination.GetStd());
    if (error)
        QVReportError("QVLog", __LINE__, "QVLog::Init() Error while renaming old log: " + QVGetWindowsErrorText(error));
}
} // namespace

void QVLog::Init(const QVString& inName, const QVString& inFolder)
{
    PruneKeptLogs(inName, inFolder);
    const QVString current = inFolder + inName + ".txt";
    if (QVFileExists(current))
        KeepPreviousLog(inName, inFolder, current);
    Open(current);
}
