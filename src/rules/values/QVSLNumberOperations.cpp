/*
 * Runs the four operations through one template that checks both atom types, computes on the raw
 * doubles and stores a new number atom.
 */
#include "rules/values/QVSLNumberOperations.h"

namespace
{
template <typename Operation>
bool Apply(const QVSLAtom& inA, const QVSLAtom& inB, QVSLAtom& ioResult, Operation inOperation)
{
    // Unsigned and identifier atoms are refused too, although they also hold a raw number.
    if (inA.GetType() != QVSL_ATOM_NUMBER || inB.GetType() != QVSL_ATOM_NUMBER)
        return false;
    // Both operands are read before the assignment, so ioResult may be inA or inB.
    ioResult = QVSLAtom::MakeNumber(inOperation(inA.GetRawNumber(), inB.GetRawNumber()));
    return true;
}
} // namespace

bool QVSLAddNumbers(const QVSLAtom& inA, const QVSLAtom& inB, QVSLAtom& ioResult)
{
    return Apply(inA, inB, ioResult, [](double a, double b) { return a + b; });
}

bool QVSLSubtractNumbers(const QVSLAtom& inA, const QVSLAtom& inB, QVSLAtom& ioResult)
{
    return Apply(inA, inB, ioResult, [](double a, double b) { return a - b; });
}

bool QVSLMultiplyNumbers(const QVSLAtom& inA, const QVSLAtom& inB, QVSLAtom& ioResult)
{
    return Apply(inA, inB, ioResult, [](double a, double b) { return a * b; });
}

bool QVSLDivideNumbers(const QVSLAtom& inA, const QVSLAtom& inB, QVSLAtom& ioResult)
{
    return Apply(inA, inB, ioResult, [](double a, double b) { return a / b; });
}
