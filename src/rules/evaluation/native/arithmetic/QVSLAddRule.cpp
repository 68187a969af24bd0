/*
 * Supplies the three operations of addition to the shared arithmetic rule; both solvers subtract
 * the known addend from the sum.
 */
#include "rules/evaluation/native/arithmetic/QVSLAddRule.h"

#include "rules/values/QVSLNumberOperations.h"

namespace
{
// Parameter 0 from (b, c).
bool SolveFirst(const QVSLAtom& inB, const QVSLAtom& inC, QVSLAtom& ioA)
{
    return QVSLSubtractNumbers(inC, inB, ioA);
}

// Parameter 1 from (a, c).
bool SolveSecond(const QVSLAtom& inA, const QVSLAtom& inC, QVSLAtom& ioB)
{
    // With a = 2 and c = 5, b is 5 - 2 = 3.
    return QVSLSubtractNumbers(inC, inA, ioB);
}
} // namespace

QVSLAddRule::QVSLAddRule() : QVSLArithmeticRule("_add", "..\\QVSLAddRule", QVSLAddNumbers, SolveFirst, SolveSecond)
{
}
