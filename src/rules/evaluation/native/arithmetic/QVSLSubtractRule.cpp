/*
 * Supplies the three operations of subtraction to the shared arithmetic rule; parameter 0 is
 * solved by adding, parameter 1 by subtracting again.
 */
#include "rules/evaluation/native/arithmetic/QVSLSubtractRule.h"

#include "rules/values/QVSLNumberOperations.h"

namespace
{
// Parameter 0 from (b, c).
bool SolveSubtractFirst(const QVSLAtom& inB, const QVSLAtom& inC, QVSLAtom& ioA)
{
    return QVSLAddNumbers(inC, inB, ioA);
}

// Parameter 1 from (a, c).
bool SolveSubtractSecond(const QVSLAtom& inA, const QVSLAtom& inC, QVSLAtom& ioB)
{
    // The order matters, as b is a - c: with a = 7 and c = 4, b is 3, not -3.
    return QVSLSubtractNumbers(inA, inC, ioB);
}
} // namespace

QVSLSubtractRule::QVSLSubtractRule()
    : QVSLArithmeticRule("_sub", "..\\QVSLSubtractRule", QVSLSubtractNumbers, SolveSubtractFirst, SolveSubtractSecond)
{
}
