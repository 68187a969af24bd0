/*
 * Keeps one file's name, path and write time, and moves them to and from a table. Refresh fills
 * the record from the file system, Save splits the 64-bit time into two 32-bit halves, and Load
 * joins them again.
 */
#include "content/records/QVDataShaderCache.h"

#include "runtime/containers/QVTable.h"
#include "runtime/core/QVDate.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/io/QVFilePath.h"
#include "runtime/io/QVFileSystem.h"

void QVDataShaderCache::Load(const QVTable* inTable)
{
    if (!inTable)
        return;
    mName = inTable->GetEnum("Name", mName);
    mPath = inTable->GetEnum("Path", mPath);
    // The halves are unsigned 32-bit numbers; a Lua number holds them exactly.
    const uint32_t high = inTable->GetUInt("TimeHigh", 0);
    const uint32_t low = inTable->GetUInt("TimeLow", 0);
    // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
    // High 1 and low 2 give 4294967298.
    mTime = static_cast<int64_t>((static_cast<uint64_t>(high) << 32) | low);
}

void QVDataShaderCache::Save(QVTable& ioTable) const
{
    const uint64_t time = static_cast<uint64_t>(mTime);
    ioTable.SetEnum("Name", mName);
    ioTable.SetEnum("Path", mPath);
    ioTable.SetUInt("TimeHigh", static_cast<uint32_t>(time >> 32));
    ioTable.SetUInt("TimeLow", static_cast<uint32_t>(time & 0xFFFFFFFFu));
    const QVDate date(mTime);
    ioTable.SetString("TimeDisplay", date.GetDateString() + " " + date.GetTimeString());
}

void QVDataShaderCache::Refresh(QVEnum inName, QVEnum inPath)
{
    if (mName == inName && mPath == inPath)
        return;
    QVFilePath file;
    if (!QVGetFileData(inPath.GetString(), file))
    {
        // Returning before the assignments below keeps name, path and time from one and the same
        // file.
        QVReportError("..\\QVDataShaderCache", static_cast<uint32_t>(__LINE__),
                      "Shader Cache Error - file: " + inPath.GetString());
        return;
    }
    mName = QVEnum(file.GetName());
    mPath = QVEnum(file.GetFullPath());
    mTime = file.GetLastWriteTime();
}
