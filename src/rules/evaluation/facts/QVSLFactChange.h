#pragma once

#include "rules/values/QVSLAtom.h"
#include "runtime/containers/QVArray.h"

class QVSLRuleEntryPoint;

// A fact waiting to be asserted or retracted: the variant-0 entry point of its rule and its
// atoms. Facts produced while a query or a batch of productions runs wait in the program until
// the request ends, so the request sees one unchanging set of facts.
struct QVSLFactChange
{
    QVSLRuleEntryPoint* mpEntryPoint = nullptr;
    QVArray<QVSLAtom> mAtoms;
};
