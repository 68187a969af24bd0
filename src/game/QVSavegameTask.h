#pragma once

#include "runtime/containers/QVSmartReference.h"
#include "runtime/context/QVThreadTask.h"
#include "runtime/text/QVString.h"

class QVSLTable;

// Writes one savegame on a thread of its own: the table is encoded as QVON bytes and the bytes
// replace the file in one step (temporary file, then rename), so a failed or interrupted write
// never leaves a truncated save in place of the old one. The task owns its table: the gameplay
// thread does not touch it after handing it over. Whether the write succeeded is read by the
// owner once the task has finished.
class QVSavegameTask : public QVThreadTask
{
public:
    QVSavegameTask(const QVString& inPath, QVSmartReference<QVSLTable> inTable);
    ~QVSavegameTask() override;

    void Start() override;
    void OnLaunchFailed() override;

    const QVString& GetPath() const { return mPath; }
    // True once the file was written in full and renamed into place.
    bool HasSucceeded();
    // The system's reason for a failed write (errno; 0 when none is known).
    int GetError();

private:
    const QVString mPath;
    QVSmartReference<QVSLTable> mpTable;
    bool mSucceeded = false;
    int mError = 0;
};
