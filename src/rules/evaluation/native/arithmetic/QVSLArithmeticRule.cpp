/*
 * Solves a relation of three numbers in two steps: Evaluate computes one value through the
 * operation the variant calls for, then compares it with parameter 2 or writes it to the free
 * placeholder. A set bit in the variant marks the free parameter, so 1, 2 and 4 stand for
 * parameters 0, 1 and 2.
 */
#include "rules/evaluation/native/arithmetic/QVSLArithmeticRule.h"

#include "rules/evaluation/stack/QVSLStack.h"

QVSLArithmeticRule::QVSLArithmeticRule(const char* inName, const char* inMessageSource, Operation inForward,
                                       Operation inSolveFirst, Operation inSolveSecond)
    : QVSLNativeRule(inName, 3, {0, 1, 2, 4}, inMessageSource), mpForward(inForward), mpSolveFirst(inSolveFirst),
      mpSolveSecond(inSolveSecond)
{
}

int32_t QVSLArithmeticRule::Evaluate(QVSLStack& ioStack, int32_t inVariant, QVSLCallback inContinuation)
{
    QVSLAtom result;
    bool computed = false;
    switch (inVariant)
    {
    case 0:
        computed = mpForward(ioStack.Peek(0).Resolve(), ioStack.Peek(1).Resolve(), result);
        break;
    case 1:
        computed = mpSolveFirst(ioStack.Peek(1).Resolve(), ioStack.Peek(2).Resolve(), result);
        break;
    case 2:
        computed = mpSolveSecond(ioStack.Peek(0).Resolve(), ioStack.Peek(2).Resolve(), result);
        break;
    case 4:
        computed = mpForward(ioStack.Peek(0).Resolve(), ioStack.Peek(1).Resolve(), result);
        break;
    default:
        ReportUnsupportedVariant(mName.c_str(), __LINE__);
        return 0;
    }
    // Checked before any placeholder is written, so a failed operation leaves the stack's
    // placeholders as they were.
    if (!computed)
    {
        Report("Incompatible atom types", __LINE__);
        return 0;
    }
    switch (inVariant)
    {
    case 0:
        // The comparison has no tolerance: 0.1 + 0.2 does not equal 0.3 in doubles, so that test
        // gives no solution.
        if (result != ioStack.Peek(2).Resolve())
            return 0;
        break;
    case 1:
        ioStack.SetPlaceholder(0, result);
        break;
    case 2:
        ioStack.SetPlaceholder(1, result);
        break;
    // Only variant 4 gets here, as the first switch has already returned for unsupported ones.
    default:
        ioStack.SetPlaceholder(2, result);
        break;
    }
    inContinuation();
    return 1;
}
