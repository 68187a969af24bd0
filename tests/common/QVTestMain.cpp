#include "runtime/QVErrorReporter.h"

#include <gtest/gtest.h>

// Tests run without a person: every report is logged and the run goes on.
int main(int argc, char** argv)
{
    QVErrorReporter::SetAnswerPolicy(QVReportAnswer::QV_ANSWER_CONTINUE);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
