#pragma once

#include "rules/values/QVSLAtom.h"
#include "runtime/containers/QVArray.h"

class QVSLRule;

// A rule and argument atoms: a production call to queue, or a query or fact given by code.
struct QVSLFact
{
    QVSLRule* mpRule = nullptr;
    QVArray<QVSLAtom> mArguments;

    QVSLFact() = default;
    // Copies the atoms. A count that differs from the rule's parameter count is reported ("Fact
    // name requires N parameters, but M were passed in.") and the atoms are kept anyway; a null
    // rule is not checked (whoever runs the fact refuses it).
    QVSLFact(QVSLRule* inRule, const QVArray<QVSLAtom>& inAtoms);
};
