/*
 * Joins the resolved text of all arguments into one line, writes it in a single call, then runs
 * the continuation once.
 */
#include "rules/evaluation/native/QVSLPrintRule.h"

#include "rules/evaluation/stack/QVSLStack.h"
#include "rules/program/QVSLDebugOutput.h"

QVSLPrintRule::QVSLPrintRule(int32_t inParameterCount)
    : QVSLNativeRule("Print", inParameterCount, {0}, "..\\QVSLPrintRule")
{
}

int32_t QVSLPrintRule::Evaluate(QVSLStack& ioStack, int32_t inVariant, QVSLCallback inContinuation)
{
    if (inVariant != 0)
    {
        ReportUnsupportedVariant("Print", __LINE__);
        return 0;
    }
    QVString line;
    for (int32_t i = 0; i < mParameterCount; ++i)
    {
        if (i > 0)
            line += ", ";
        line += ioStack.Peek(i).ToStringDetailed();
    }
    line += "\n";
    QVSLWriteDebugOutput(line);
    // The answer is ignored because there is no further solution that QVSL_STOP could prevent.
    inContinuation();
    return 1;
}
