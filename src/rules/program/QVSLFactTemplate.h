#pragma once

#include "rules/evaluation/facts/QVSLFact.h"
#include "rules/evaluation/facts/QVSLFactChange.h"
#include "runtime/containers/QVArray.h"

#include <cstdint>
#include <iosfwd>

class QVSLRuleEntryPoint;
class QVSLStack;
class QVSLUserRuleDef;

// One fact or production call of a compiled definition: the callee's variant-0 entry point
// and the stack indices of its arguments.
struct QVSLFactTemplate
{
    QVSLRuleEntryPoint* mpEntryPoint = nullptr;
    QVArray<int32_t> mArguments;

    // The entry point and the values at the argument indices (references followed); false
    // without an entry point.
    bool Resolve(const QVSLStack& inStack, QVSLFactChange& outFact) const;
    // The callee rule and the values as a fact (a wrong count is reported by the fact); false
    // without an entry point.
    bool ResolveProductionCall(const QVSLStack& inStack, QVSLFact& outCall) const;
    // "let " + rule name + "(" + the argument names + ")"; nothing without an entry point.
    void Print(std::ostream& ioStream, const QVSLUserRuleDef& inDefinition) const;
};
