/*
 * Tests or binds the equality of two arguments and, as a fact, stores or clears a concept's value.
 * Evaluate returns 1 after running the continuation once, and 0 when it never ran.
 */
#include "rules/evaluation/native/comparison/QVSLEqualsRule.h"

#include "rules/evaluation/stack/QVSLStack.h"
#include "rules/values/QVSLConcept.h"

QVSLEqualsRule::QVSLEqualsRule() : QVSLNativeRule("_equals", 2, {0, 1, 2}, "..\\QVSLEqualsRule")
{
}

int32_t QVSLEqualsRule::Evaluate(QVSLStack& ioStack, int32_t inVariant, QVSLCallback inContinuation)
{
    switch (inVariant)
    {
    case 0:
        if (ioStack.Peek(0).Resolve() != ioStack.Peek(1).Resolve())
            return 0;
        break;
    case 1:
        // For _equals(x, 5), 5 goes through entry 0, into the caller's placeholder if that entry
        // is a reference; the continuation must run after this to see it.
        ioStack.SetPlaceholder(0, ioStack.Peek(1).Resolve());
        break;
    case 2:
        ioStack.SetPlaceholder(1, ioStack.Peek(0).Resolve());
        break;
    default:
        ReportUnsupportedVariant("_equals", __LINE__);
        return 0;
    }
    inContinuation();
    return 1;
}

bool QVSLEqualsRule::AssertFact(QVArray<QVSLAtom> inAtoms)
{
    if (inAtoms.GetCount() != 2 || inAtoms[0].GetType() != QVSL_ATOM_CONCEPT)
        return false;
    inAtoms[0].GetConcept()->SetValue(inAtoms[1].Resolve());
    return true;
}

void QVSLEqualsRule::RetractFact(QVArray<QVSLAtom> inAtoms)
{
    if (inAtoms.GetCount() != 2 || inAtoms[0].GetType() != QVSL_ATOM_CONCEPT)
        return;
    inAtoms[0].GetConcept()->SetValue(QVSLAtom());
}
