#pragma once

#include "rules/evaluation/entrypoints/QVSLRuleEntryPoint.h"

class QVSLNativeRule;

// A native rule for one of its variants: every operation forwards to the rule.
class QVSLNativeRuleEntryPoint : public QVSLRuleEntryPoint
{
public:
    QVSLNativeRuleEntryPoint(QVSLNativeRule* inRule, int32_t inVariant) : mpRule(inRule), mVariant(inVariant) {}

    // The rule's Evaluate: 1 or 0 however often the callback ran.
    int32_t Query(QVSLProgramInterface& ioProgram, QVSLStack& ioStack, QVSLCallback inCallback) override;
    void ForEachFact(QVSLFactCallback inCallback) override;
    // Native rules are never productions: 0, nothing done.
    int32_t Produce(QVSLProgramInterface& ioProgram, QVSLStack& ioStack, int32_t inSeed) override;
    QVSLRuleVariant GetKey() const override;
    // The rule's AssertFact with a copy of the tuple.
    bool AddFact(const QVArray<QVSLAtom>& inTuple) override;
    // The rule's RetractFact with a copy of the tuple.
    void RemoveFact(const QVArray<QVSLAtom>& inTuple) override;
    // "Entry Point for Native Rule " + name + ", " + variant, and an end of line.
    void Print(std::ostream& ioStream) const override;

private:
    QVSLNativeRule* mpRule;
    int32_t mVariant;
};
