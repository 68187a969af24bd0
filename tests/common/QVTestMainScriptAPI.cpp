#include "common/QVTestMain.h"

#include "runtime/core/QVErrorReporter.h"
#include "scriptapi/core/QVScriptAPI.h"

// The tests that make the game's contexts (gameplay, render, generation) or bind their script
// interfaces: the script bindings are installed as the executable installs them.
int main(int argc, char** argv)
{
    return QVRunTests(argc, argv, [] {
        // Tests run without a person: every report is logged and the run goes on.
        QVErrorReporter::SetAnswerPolicy(QVReportAnswer::QV_ANSWER_CONTINUE);
        // As the executable does: contexts made by tests get their script interfaces.
        QVInstallScriptAPI();
    });
}
