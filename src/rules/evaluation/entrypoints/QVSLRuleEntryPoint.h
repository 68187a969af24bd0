#pragma once

#include "rules/evaluation/entrypoints/QVSLRuleVariant.h"
#include "rules/values/QVSLAtom.h"
#include "rules/values/QVSLCallbacks.h"
#include "runtime/containers/QVArray.h"

#include <cstdint>
#include <iosfwd>

class QVSLProgramInterface;
class QVSLStack;

// One rule compiled for one variant: what queries, productions, rule calls and facts run.
class QVSLRuleEntryPoint
{
public:
    QVSLRuleEntryPoint() = default;
    QVSLRuleEntryPoint(const QVSLRuleEntryPoint&) = delete;
    QVSLRuleEntryPoint& operator=(const QVSLRuleEntryPoint&) = delete;

    // Finds the solutions for the arguments on the stack (entries 0 to P-1), calling the
    // callback once per solution; answers the number of solutions counted (callers only
    // compare it with 0).
    virtual int32_t Query(QVSLProgramInterface& ioProgram, QVSLStack& ioStack, QVSLCallback inCallback) = 0;
    // Calls the callback with each stored fact of the rule.
    virtual void ForEachFact(QVSLFactCallback inCallback) = 0;
    // Runs the rule as a production with every argument bound; answers a count above 0 when
    // something was produced.
    virtual int32_t Produce(QVSLProgramInterface& ioProgram, QVSLStack& ioStack, int32_t inSeed) = 0;
    // The rule and variant it was made for.
    virtual QVSLRuleVariant GetKey() const = 0;
    // Stores a fact; answers whether it was stored or applied.
    virtual bool AddFact(const QVArray<QVSLAtom>& inTuple) = 0;
    // Removes a stored fact.
    virtual void RemoveFact(const QVArray<QVSLAtom>& inTuple) = 0;
    // Debug text.
    virtual void Print(std::ostream& ioStream) const = 0;
    virtual ~QVSLRuleEntryPoint();
};
