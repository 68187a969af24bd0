#include "runtime/QVEnum.h"
#include "runtime/QVErrorReporter.h"
#include "runtime/QVLog.h"
#include "shell/QVCrashHandler.h"
#include "shell/QVMemoryStats.h"
#include "shell/QVVersion.h"

// The executable's entry point. Today it opens the log, writes its header, the memory statistics
// and its footer and exits.
int main()
{
    // First of all: a crash from here on leaves a crash file, a log line and a box.
    QVInstallCrashHandler();
    QVLog::Init("TolvarLog");
    QVLog::Write();
    QVLog::Write("BEGIN LOG: ", QVGetCurrentDateTimeString());
    QVLog::Write("VERSION ID: ", static_cast<int>(QV_VERSION_ID));
    QVLog::Write("Game Variant: Standalone Version");
    QVLogMemoryStats();
    // The game will run here; the statistics are written again at its end.
    QVLogMemoryStats();
    QVLog::Write();
    QVLog::Write("END LOG");
    QVLog::Close();
    QVEnum::StaticCleanup();
    QVClearReportedErrors();
    return 0;
}
