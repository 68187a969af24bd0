/*
 * Supplies the three operations of multiplication to the shared arithmetic rule; either factor is
 * the product divided by the other factor.
 */
#include "rules/evaluation/native/arithmetic/QVSLMultiplyRule.h"

#include "rules/values/QVSLNumberOperations.h"

namespace
{
// Parameter 0 from (b, c).
bool SolveMultiplyFirst(const QVSLAtom& inB, const QVSLAtom& inC, QVSLAtom& ioA)
{
    // The product comes first as the dividend: with b = 4 and c = 12, a is 3.
    return QVSLDivideNumbers(inC, inB, ioA);
}

// Parameter 1 from (a, c).
bool SolveMultiplySecond(const QVSLAtom& inA, const QVSLAtom& inC, QVSLAtom& ioB)
{
    return QVSLDivideNumbers(inC, inA, ioB);
}
} // namespace

QVSLMultiplyRule::QVSLMultiplyRule()
    : QVSLArithmeticRule("_mul", "..\\QVSLMultiplyRule", QVSLMultiplyNumbers, SolveMultiplyFirst, SolveMultiplySecond)
{
}
