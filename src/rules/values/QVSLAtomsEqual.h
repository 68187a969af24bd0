#pragma once

#include "rules/values/QVSLAtom.h"

// Atom equality (QVSLAtom::operator==) with the common plain types decided inline: fact
// matching and duplicate filtering compare atoms in their innermost loops.
inline bool QVSLAtomsEqual(const QVSLAtom& inA, const QVSLAtom& inB)
{
    if (inA.GetType() != inB.GetType())
        return false;
    if (inA.IsNumeric())
        return inA.GetRawNumber() == inB.GetRawNumber();
    if (inA.GetType() == QVSL_ATOM_STRING)
        return inA.GetString() == inB.GetString();
    return inA == inB;
}
