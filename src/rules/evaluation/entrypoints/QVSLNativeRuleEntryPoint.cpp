/*
 * Adapts a native rule to the entry point interface by passing calls to the rule object. Only
 * Query hands the variant on; facts go to the rule without it, so entry points for different
 * variants of one rule work on the same facts.
 */
#include "rules/evaluation/entrypoints/QVSLNativeRuleEntryPoint.h"

#include "rules/evaluation/native/QVSLNativeRule.h"

#include <ostream>

int32_t QVSLNativeRuleEntryPoint::Query(QVSLProgramInterface&, QVSLStack& ioStack, QVSLCallback inCallback)
{
    return mpRule->Evaluate(ioStack, mVariant, inCallback);
}

void QVSLNativeRuleEntryPoint::ForEachFact(QVSLFactCallback inCallback)
{
    mpRule->ForEachFact(inCallback);
}

int32_t QVSLNativeRuleEntryPoint::Produce(QVSLProgramInterface&, QVSLStack&, int32_t)
{
    // Zero tells the caller that nothing was produced.
    return 0;
}

QVSLRuleVariant QVSLNativeRuleEntryPoint::GetKey() const
{
    return QVSLRuleVariant{mpRule, mVariant};
}

bool QVSLNativeRuleEntryPoint::AddFact(const QVArray<QVSLAtom>& inTuple)
{
    return mpRule->AssertFact(inTuple);
}

void QVSLNativeRuleEntryPoint::RemoveFact(const QVArray<QVSLAtom>& inTuple)
{
    mpRule->RetractFact(inTuple);
}

void QVSLNativeRuleEntryPoint::Print(std::ostream& ioStream) const
{
    ioStream << "Entry Point for Native Rule " << mpRule->GetName().c_str() << ", " << mVariant << "\n";
}
