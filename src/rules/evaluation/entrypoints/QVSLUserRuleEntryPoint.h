#pragma once

#include "rules/evaluation/calls/QVSLProductionCandidate.h"
#include "rules/evaluation/entrypoints/QVSLRuleEntryPoint.h"
#include "runtime/containers/QVArray.h"

#include <cstdint>

class QVRandom;
class QVSLUserRule;
class QVSLUserRuleEntryPointDef;
class QVSLUserRuleTrivialEntryPointDef;

// A user rule compiled for one variant: its compiled definitions in the rule's order and, when
// the rule has a definition without a body, its stored facts.
//
// A query runs every definition, then the facts; a solution that repeats values already
// reported by a definition after the first (or by one of them, for the facts) is not reported
// again. A production runs every definition, chooses one candidate by priority, weight and a
// seeded draw, and applies it: new concepts get "Seed" tables, facts wait in the program and
// production calls join the program's queue.
class QVSLUserRuleEntryPoint : public QVSLRuleEntryPoint
{
public:
    QVSLUserRuleEntryPoint(QVSLUserRule* inRule, int32_t inVariant) : mpRule(inRule), mVariant(inVariant) {}
    ~QVSLUserRuleEntryPoint() override;

    int32_t Query(QVSLProgramInterface& ioProgram, QVSLStack& ioStack, QVSLCallback inCallback) override;
    // The stored facts, when the rule has them.
    void ForEachFact(QVSLFactCallback inCallback) override;
    int32_t Produce(QVSLProgramInterface& ioProgram, QVSLStack& ioStack, int32_t inSeed) override;
    QVSLRuleVariant GetKey() const override;
    // Stores the fact when the rule has stored facts; false otherwise (or when refused).
    bool AddFact(const QVArray<QVSLAtom>& inTuple) override;
    void RemoveFact(const QVArray<QVSLAtom>& inTuple) override;
    // "Entry Point for " + name + "(" + "?arg0, arg1" ... + ")", then each compiled definition
    // under "Variant " + its position.
    void Print(std::ostream& ioStream) const override;

    // Filled by the program when it compiles the pair. Both are owned from then on.
    void AddDefinition(QVSLUserRuleEntryPointDef* inDefinition) { mDefs.Add(inDefinition); }
    void SetTrivialDefinition(QVSLUserRuleTrivialEntryPointDef* inDefinition);
    const QVArray<QVSLUserRuleEntryPointDef*>& GetDefinitions() const { return mDefs; }
    const QVSLUserRuleTrivialEntryPointDef* GetTrivialDefinition() const { return mpTrivialDef; }

    // The candidate a production applies, with one draw from ioRandom.
    static int32_t ChooseProduction(QVRandom& ioRandom, const QVArray<QVSLProductionCandidate>& inCandidates);
    // The same for a given draw r in [0, 2147483647]: among the candidates whose priority is
    // at least the largest priority (and at least 0), the draw's share r / 2147483647 of their
    // total weight falls into one candidate's weight; 0 when none is picked.
    static int32_t ChooseProductionForDraw(int32_t inDraw, const QVArray<QVSLProductionCandidate>& inCandidates);

private:
    // Applies candidate k: concept seeds from the child generator of (seed, candidate seed),
    // facts to the program's pending assertions, production calls to its queue.
    void Apply(QVSLProgramInterface& ioProgram, int32_t inSeed, QVSLProductionCandidate& ioCandidate) const;

    QVSLUserRule* mpRule;
    int32_t mVariant;
    QVArray<QVSLUserRuleEntryPointDef*> mDefs;                // owned
    QVSLUserRuleTrivialEntryPointDef* mpTrivialDef = nullptr; // owned
};
