/*
 * Turns a compiled template into a concrete fact or call by reading the stack at the recorded
 * argument indices, so the stack must already hold the definition's entries. Without an entry
 * point both resolvers answer false before touching their output.
 */
#include "rules/program/QVSLFactTemplate.h"

#include "rules/evaluation/entrypoints/QVSLRuleEntryPoint.h"
#include "rules/evaluation/stack/QVSLStack.h"
#include "rules/program/QVSLRule.h"
#include "rules/program/QVSLUserRuleDef.h"

#include <ostream>

bool QVSLFactTemplate::Resolve(const QVSLStack& inStack, QVSLFactChange& outFact) const
{
    if (!mpEntryPoint)
        return false;
    outFact.mpEntryPoint = mpEntryPoint;
    // Drops atoms left from an earlier use, so one outFact can serve several templates.
    outFact.mAtoms.Reset();
    for (int32_t index : mArguments)
        outFact.mAtoms.Add(inStack.Peek(index));
    return true;
}

bool QVSLFactTemplate::ResolveProductionCall(const QVSLStack& inStack, QVSLFact& outCall) const
{
    if (!mpEntryPoint)
        return false;
    QVArray<QVSLAtom> tuple;
    for (int32_t index : mArguments)
        tuple.Add(inStack.Peek(index));
    outCall = QVSLFact(mpEntryPoint->GetKey().mpRule, tuple);
    return true;
}

void QVSLFactTemplate::Print(std::ostream& ioStream, const QVSLUserRuleDef& inDefinition) const
{
    if (!mpEntryPoint)
        return;
    const QVSLRuleVariant key = mpEntryPoint->GetKey();
    ioStream << "let " << key.mpRule->GetName().c_str() << "(";
    for (int32_t i = 0; i < mArguments.GetCount(); ++i)
    {
        // Bit i of the variant marks argument i as open: variant 2 with arguments a and b prints
        // "a, ?b".
        ioStream << (i > 0 ? ", " : "") << (((key.mVariant >> i) & 1) != 0 ? "?" : "")
                 << inDefinition.GetStackName(mArguments[i]).c_str();
    }
    ioStream << ")\n";
}
