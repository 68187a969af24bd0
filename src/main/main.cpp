#include "runtime/QVEnum.h"
#include "runtime/QVLog.h"

// The executable's entry point. Today it opens the log, writes its header and footer and exits.
int main()
{
    QVLog::Init("TolvarLog");
    QVLog::Write("BEGIN LOG: ", QVGetCurrentDateTimeString());
    QVLog::Write("VERSION ID: ", 1060500);
    QVLog::Write("Game Variant: Standalone Version");
    QVLog::Write("END LOG");
    QVLog::Close();
    QVEnum::StaticCleanup();
    return 0;
}
