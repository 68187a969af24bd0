/*
 * Builds a fact from a rule and its atoms, checking only that their counts agree.
 */
#include "rules/evaluation/facts/QVSLFact.h"

#include "rules/program/QVSLRule.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/text/QVString.h"

QVSLFact::QVSLFact(QVSLRule* inRule, const QVArray<QVSLAtom>& inAtoms) : mpRule(inRule), mArguments(inAtoms)
{
    // A mismatch is only reported, so code that reads mArguments can't assume it has the rule's
    // parameter count.
    if (mpRule && mpRule->GetParameterCount() != mArguments.GetCount())
    {
        QVReportError("..\\QVSLFact", __LINE__,
                      QVString("Fact ") + mpRule->GetName().c_str() + " requires " + mpRule->GetParameterCount() +
                          " parameters, but " + mArguments.GetCount() + " were passed in.");
    }
}
