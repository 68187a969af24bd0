#include "rules/evaluation/native/comparison/QVSLNotEqualsRule.h"

#include "rules/evaluation/stack/QVSLStack.h"

// Its messages share the source and the rule name of _equals.
QVSLNotEqualsRule::QVSLNotEqualsRule() : QVSLNativeRule("_notequals", 2, {0}, "..\\QVSLEqualsRule")
{
}

int32_t QVSLNotEqualsRule::Evaluate(QVSLStack& ioStack, int32_t inVariant, QVSLCallback inContinuation)
{
    if (inVariant != 0)
    {
        ReportUnsupportedVariant("_equals", __LINE__);
        return 0;
    }
    if (ioStack.Peek(0).Resolve() == ioStack.Peek(1).Resolve())
        return 0;
    inContinuation();
    return 1;
}
