#include "common/QVTestMain.h"

#include "runtime/core/QVErrorReporter.h"

// The tests of the runtime and of what sits on it without reaching the script bindings.
int main(int argc, char** argv)
{
    return QVRunTests(argc, argv, [] {
        // Tests run without a person: every report is logged and the run goes on.
        QVErrorReporter::SetAnswerPolicy(QVReportAnswer::QV_ANSWER_CONTINUE);
    });
}
