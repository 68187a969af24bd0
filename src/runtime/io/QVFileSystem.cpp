/*
 * Carries out file and folder work through the platform layer and turns its error codes into
 * reports, log lines and return values. The name listing, the search for changed files and the
 * cleaning all go through QVListDirectory, so they see the same set of files; subfolders are
 * gathered separately. Moving and backing up are built from the existence test and the delete and
 * copy functions here, so one call can write several log lines.
 */
#include "runtime/io/QVFileSystem.h"

#include "platform/os/QVOSFiles.h"
#include "platform/os/QVOSPath.h"
#include "platform/os/QVOSTime.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/core/QVLog.h"
#include "runtime/core/QVWindowsError.h"
#include "runtime/io/QVSafePath.h"

#include <cerrno>
#include <vector>

namespace
{
// The folder's entries, or false when it cannot be searched (or has no name).
bool ListFolder(const QVString& inFolder, std::vector<QVOSFileInfo>& outEntries)
{
    return !inFolder.IsEmpty() && QVOSListFolder(inFolder.GetStd(), outEntries) == 0;
}
} // namespace

bool QVListDirectory(const QVString& inFolder, QVArray<QVFilePath>& ioEntries)
{
    std::vector<QVOSFileInfo> entries;
    if (!ListFolder(inFolder, entries))
        return false;
    for (const QVOSFileInfo& entry : entries)
    {
        // Only files with content: folders and empty files are never listed.
        if (entry.isDirectory || entry.size == 0)
            continue;
        QVFilePath& path = ioEntries.AddDefault();
        // Parse sets the times and size back to 0, so it has to come before the setters. No
        // separator is added between folder and name: "Logs" and "a.txt" would become a file
        // "Logsa.txt" without a folder.
        path.Parse(inFolder + QVString(entry.name));
        path.SetCreationTime(entry.creationTime);
        path.SetLastWriteTime(entry.lastWriteTime);
        path.SetSize(entry.size);
    }
    return true;
}

bool QVListFileNames(const QVString& inFolder, QVArray<QVString>& ioNames)
{
    QVArray<QVFilePath> entries;
    if (!QVListDirectory(inFolder, entries))
        return false;
    // The caller's folder text is used as given, because the parsed entry no longer holds a drive.
    for (const QVFilePath& entry : entries)
        ioNames.Add(inFolder + entry.GetFileName());
    return true;
}

bool QVListSubdirectories(const QVString& inFolder, QVArray<QVString>& ioNames)
{
    std::vector<QVOSFileInfo> entries;
    if (!ListFolder(inFolder, entries))
        return false;
    // Folders by their attribute: an empty file is not a folder.
    for (const QVOSFileInfo& entry : entries)
    {
        if (entry.isDirectory)
            ioNames.Add(inFolder + QVString(entry.name) + "\\");
    }
    return true;
}

// The test is strictly later, so a file whose time equals the returned value is not listed again
// on the next call. With inSince 100 and times 90, 100, 120 and 150, the last two files are added
// and 150 is returned. A folder that cannot be listed adds nothing and gives inSince back.
int64_t QVGetFilesModifiedSince(const QVString& inFolder, QVArray<QVString>& ioPaths, int64_t inSince)
{
    int64_t newest = inSince;
    QVArray<QVFilePath> entries;
    QVListDirectory(inFolder, entries);
    for (const QVFilePath& entry : entries)
    {
        if (entry.GetLastWriteTime() > inSince)
        {
            ioPaths.Add(entry.GetFullPath());
            if (entry.GetLastWriteTime() > newest)
                newest = entry.GetLastWriteTime();
        }
    }
    return newest;
}

bool QVGetFileData(const QVString& inPath, QVFilePath& outEntry)
{
    const int64_t now = QVOSGetSystemFileTime();
    outEntry = QVFilePath();
    outEntry.SetCreationTime(now);
    outEntry.SetLastWriteTime(now);
    if (inPath.IsEmpty())
        return true;

    // Both queries below use this one open file, so the times and the size belong to the same file
    // even if the name is reused meanwhile.
    QVOSReadFile file;
    if (file.Open(inPath.GetStd()) != 0)
    {
        QV_REPORT_ERROR("QVGetFileData() Cannot find file: " + inPath);
        return false;
    }
    int64_t creationTime = 0;
    int64_t lastWriteTime = 0;
    const int timesError = file.GetTimes(creationTime, lastWriteTime);
    if (timesError)
    {
        QVReportWindowsError("GetFileTime() failed for path: " + inPath, timesError);
        creationTime = 0;
        lastWriteTime = 0;
    }
    uint64_t size = 0;
    const int sizeError = file.GetSize(size);
    if (sizeError)
    {
        QVReportWindowsError("GetFileSizeEx() failed for path: " + inPath, sizeError);
        size = 0;
    }
    // Parse clears the whole entry, so the values found are set after it. When the open fails,
    // this point is not reached and the entry keeps the current time from above.
    outEntry.Parse(inPath);
    outEntry.SetCreationTime(creationTime);
    outEntry.SetLastWriteTime(lastWriteTime);
    outEntry.SetSize(size);
    // The entry is filled in even after a failed query; only this result tells a 0 put in for an
    // error from a real one.
    return timesError == 0 && sizeError == 0;
}

bool QVFileExists(const QVString& inPath)
{
    QVOSFileInfo info;
    // A failed query counts as "does not exist", and so does a folder, so false does not prove
    // that the name is free.
    return !inPath.IsEmpty() && QVOSGetFileInfo(inPath.GetStd(), info) == 0 && !info.isDirectory;
}

void QVCleanDirectory(const QVString& inFolder)
{
    QVArray<QVFilePath> entries;
    QVListDirectory(inFolder, entries);
    // The list was taken before the first deletion, and an entry leaves it whether or not its file
    // could be deleted, so a file that cannot be deleted does not hold up the loop.
    while (!entries.IsEmpty())
        QVDeleteFile(entries.Pop().GetFullPath());
    QVLog::Write("Directory Cleaned: ", inFolder);
}

void QVMakeDirectory(const QVString& inPath)
{
    const int error = QVOSMakeFolder(inPath.GetStd());
    // Any existing entry of that name counts as there already.
    if (error && error != EEXIST)
        QVReportWindowsError("QVMakeDirectory Error: ", error);
}

bool QVMoveFile(const QVString& inSource, const QVString& inDestination, bool inOverwrite)
{
    if (inOverwrite && QVFileExists(inDestination))
        QVDeleteFile(inDestination);
    // Asked again because QVDeleteFile returns nothing: the destination is still there either when
    // overwriting was not allowed or when the deletion failed. A folder of that name passes this
    // test and is left to the move itself.
    if (QVFileExists(inDestination))
    {
        QVLog::LogError("QVMoveFile failed to delete existing file: ", inDestination);
        return false;
    }
    const int error = QVOSMoveFile(inSource.GetStd(), inDestination.GetStd());
    if (error)
    {
        QVReportWindowsError("Move file failed: from \"" + inSource + "\" to \"" + inDestination + "\"\n\n", error);
        return false;
    }
    QVLog::Write("Move file succeeded: from \"", inSource, "\" to \"", inDestination);
    return true;
}

void QVCopyFile(const QVString& inSource, const QVString& inDestination, bool inOverwrite)
{
    // The last argument has the opposite sense of inOverwrite: true makes an existing destination
    // an error.
    const int error = QVOSCopyFile(inSource.GetStd(), inDestination.GetStd(), !inOverwrite);
    if (error)
        QVReportWindowsError("Copy file failed: from \"" + inSource + "\" to \"" + inDestination + "\"\n\n", error);
}

void QVDeleteFile(const QVString& inPath)
{
    const int error = QVOSDeleteFile(inPath.GetStd());
    if (error)
        QVReportWindowsError("Delete file failed: \"" + inPath + "\"\n\n", error);
    else
        QVLog::Write("Delete file succeeded:", inPath);
}

bool QVIsValidFileName(const QVString& inName)
{
    return !inName.IsEmpty() && inName.GetStd().find_first_of("\"*/:<>?|") == std::string::npos;
}

void QVBackupFile(const QVString& inPath, int32_t inCount)
{
    const QVFilePath path(inPath);
    // Only the file name is tested, as a drive's colon in the full path would make it invalid. A
    // numbered path is itself a copy and gets no copies of its own.
    if (path.IsNumbered() || !QVIsValidFileName(path.GetFileName()))
        return;
    // Save names come from players: a backup chain never reaches outside the file's folder.
    if (QVHasParentReference(inPath))
    {
        QV_REPORT_ERROR("QVBackupFile refused a path that leaves its folder: " + inPath);
        return;
    }
    // The oldest copy is overwritten first, so every copy moves one number up.
    for (int32_t n = inCount; n >= 1; --n)
    {
        QVFilePath destination = path;
        destination.SetNumber(n);
        QVFilePath source = path;
        // For copy 1 the source stays without a number, which is the file itself.
        if (n > 1)
            source.SetNumber(n - 1);
        // A missing copy is passed over, so a chain that is not yet full raises no errors.
        if (QVFileExists(source.GetFullPath()))
            QVCopyFile(source.GetFullPath(), destination.GetFullPath(), true);
    }
}

QVString QVGetWorkingDirectoryName()
{
    std::string folder;
    if (QVOSGetWorkingFolder(folder) != 0)
    {
        QV_REPORT_ERROR("Error in QVGetWorkingDirectoryName()");
        return QVString();
    }
    std::string logical = QVOSToLogicalPath(folder);
    // A lone "\" is kept: removing it would give the empty string that stands for failure.
    if (logical.size() > 1 && logical.back() == '\\')
        logical.pop_back();
    return QVString(std::move(logical));
}
