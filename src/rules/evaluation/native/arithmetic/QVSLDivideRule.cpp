/*
 * Supplies the three operations of division to the shared arithmetic rule; the dividend is solved
 * by multiplying, the divisor by dividing again.
 */
#include "rules/evaluation/native/arithmetic/QVSLDivideRule.h"

#include "rules/values/QVSLNumberOperations.h"

namespace
{
// Parameter 0 from (b, c).
bool SolveDivideFirst(const QVSLAtom& inB, const QVSLAtom& inC, QVSLAtom& ioA)
{
    return QVSLMultiplyNumbers(inC, inB, ioA);
}

// Parameter 1 from (a, c).
bool SolveDivideSecond(const QVSLAtom& inA, const QVSLAtom& inC, QVSLAtom& ioB)
{
    // The divisor is a / c, not c / a: with a = 12 and c = 3, b is 4.
    return QVSLDivideNumbers(inA, inC, ioB);
}
} // namespace

QVSLDivideRule::QVSLDivideRule()
    : QVSLArithmeticRule("_div", "..\\QVSLDivideRule", QVSLDivideNumbers, SolveDivideFirst, SolveDivideSecond)
{
}
