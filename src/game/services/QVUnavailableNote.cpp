/*
 * Writes a subsystem's log line once, using mNoted as the latch.
 */
#include "game/services/QVUnavailableNote.h"

#include "runtime/core/QVLog.h"

void QVUnavailableNote::Note()
{
    if (mNoted)
        return;
    mNoted = true;
    QVLog::Write(mpSubsystem, " is not available yet");
}
