#pragma once

#include "rules/values/QVSLAtom.h"

// The number operations of the arithmetic rules. Each takes two atoms; when both are number
// atoms it stores the number atom of a + b, a - b, a x b or a / b (double arithmetic: a division
// by zero gives an infinity or a NaN) into ioResult and answers true; otherwise it answers
// false and leaves ioResult unchanged.
bool QVSLAddNumbers(const QVSLAtom& inA, const QVSLAtom& inB, QVSLAtom& ioResult);
bool QVSLSubtractNumbers(const QVSLAtom& inA, const QVSLAtom& inB, QVSLAtom& ioResult);
bool QVSLMultiplyNumbers(const QVSLAtom& inA, const QVSLAtom& inB, QVSLAtom& ioResult);
bool QVSLDivideNumbers(const QVSLAtom& inA, const QVSLAtom& inB, QVSLAtom& ioResult);
