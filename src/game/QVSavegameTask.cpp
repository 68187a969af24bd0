/*
 * Writes one save as a queued task: Start turns the table into bytes, replaces the file's contents
 * and records an errno-style result under the task lock, which the getters take too.
 */
#include "game/QVSavegameTask.h"

#include "content/qvon/QVONParser.h"
#include "platform/os/QVOSFiles.h"
#include "rules/values/QVSLTable.h"

#include <cerrno>

QVSavegameTask::QVSavegameTask(const QVString& inPath, QVSmartReference<QVSLTable> inTable)
    : mPath(inPath)
    , mpTable(std::move(inTable))
{
}

QVSavegameTask::~QVSavegameTask() = default;

void QVSavegameTask::Start()
{
    QVArray<char> bytes;
    if (mpTable)
    {
        QVONParser parser;
        parser.Write(*mpTable);
        parser.AppendEncoding(bytes);
    }
    const int error = mpTable ? QVOSReplaceFileContents(mPath.GetStd(), bytes.GetItems(),
                                                        static_cast<size_t>(bytes.GetCount()))
                              : EINVAL;
    // The table goes with this thread's work: nothing else holds it.
    mpTable = nullptr;
    // Taken only after the encoding and the write, so HasSucceeded and GetError do not wait for
    // the disk here.
    QVScopedLock lock(GetTaskLock());
    mSucceeded = error == 0;
    mError = error;
}

void QVSavegameTask::OnLaunchFailed()
{
    // Start has not run, so the file is untouched; PollSaveTask reports EAGAIN as text.
    QVScopedLock lock(GetTaskLock());
    mSucceeded = false;
    mError = EAGAIN;
}

bool QVSavegameTask::HasSucceeded()
{
    QVScopedLock lock(GetTaskLock());
    return mSucceeded;
}

int QVSavegameTask::GetError()
{
    QVScopedLock lock(GetTaskLock());
    return mError;
}
