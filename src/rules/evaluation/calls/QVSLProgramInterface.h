#pragma once

#include "rules/evaluation/entrypoints/QVSLRuleVariant.h"
#include "rules/values/QVSLAtom.h"
#include "runtime/containers/QVArray.h"

#include <cstdint>

class QVSLRule;
class QVSLRuleEntryPoint;

// What rule evaluation asks of the program that owns the rules: entry points (compiled on
// demand), whether a rule can run with a binding pattern, and the two queues that outlive one
// evaluation. Entry points, compiled definitions, the binding-order planner and resolved facts
// see the program only through this interface; the rule program implements it.
class QVSLProgramInterface
{
public:
    virtual ~QVSLProgramInterface() = default;

    // The entry point of a rule for a variant: an existing user or native one, else a user
    // variant compiled now. Null for a native rule without that variant, and for a user variant
    // that failed or is being compiled (a production in compilation answers its entry point
    // being filled); those cases are reported.
    virtual QVSLRuleEntryPoint* GetEntryPoint(const QVSLRuleVariant& inKey) = 0;
    // Whether the rule can run with the variant: always for variant 0; for a native rule when
    // it lists the variant; for a user rule when the variant compiled (compiling it now when
    // needed).
    virtual bool IsVariantAvailable(const QVSLRuleVariant& inKey) = 0;
    // A fact to assert when the current request ends.
    virtual void DeferFactAddition(QVSLRuleEntryPoint* inEntryPoint, const QVArray<QVSLAtom>& inAtoms) = 0;
    // A production to run in the next pass over the production queue.
    virtual void QueueProductionCall(QVSLRule* inRule, const QVArray<QVSLAtom>& inAtoms, int32_t inSeed) = 0;
};
