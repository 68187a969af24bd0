#include "rules/evaluation/native/comparison/QVSLComparisonRule.h"

#include "rules/evaluation/stack/QVSLStack.h"

QVSLComparisonRule::QVSLComparisonRule(const char* inName, Relation inHolds)
    : QVSLNativeRule(inName, 2, {0}, "..\\QVSLComparisonRules"), mpHolds(inHolds)
{
}

int32_t QVSLComparisonRule::Evaluate(QVSLStack& ioStack, int32_t inVariant, QVSLCallback inContinuation)
{
    if (inVariant != 0)
    {
        ReportUnsupportedVariant(mName.c_str(), __LINE__);
        return 0;
    }
    const QVSLAtom a = ioStack.Peek(0).Resolve().Resolve();
    const QVSLAtom b = ioStack.Peek(1).Resolve().Resolve();
    if (a.GetType() != QVSL_ATOM_NUMBER || b.GetType() != QVSL_ATOM_NUMBER)
    {
        // The typed reads report the mismatch; a number made up for the other type would turn
        // into an answer nobody asked for.
        a.GetNumber();
        b.GetNumber();
        return 0;
    }
    if (!mpHolds(a.GetRawNumber(), b.GetRawNumber()))
        return 0;
    inContinuation();
    return 1;
}
