#pragma once

#include "rules/evaluation/native/QVSLNativeRule.h"

// The common form of the four arithmetic rules: three numbers a, b, c with a (op) b = c.
// Variant 0 tests the relation (exact double equality); variants 1, 2 and 4 compute parameter
// 0, 1 or 2 from the other two. An operand that is not a number atom is reported "Incompatible
// atom types" and gives no solution.
class QVSLArithmeticRule : public QVSLNativeRule
{
public:
    int32_t Evaluate(QVSLStack& ioStack, int32_t inVariant, QVSLCallback inContinuation) override;

protected:
    // One of the QVSLAddNumbers family.
    using Operation = bool (*)(const QVSLAtom& inA, const QVSLAtom& inB, QVSLAtom& ioResult);

    // inForward computes c from (a, b); inSolveFirst computes a from (b, c); inSolveSecond
    // computes b from (a, c).
    QVSLArithmeticRule(const char* inName, const char* inMessageSource, Operation inForward, Operation inSolveFirst,
                       Operation inSolveSecond);

private:
    Operation mpForward;
    Operation mpSolveFirst;
    Operation mpSolveSecond;
};
