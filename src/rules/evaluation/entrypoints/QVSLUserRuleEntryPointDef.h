#pragma once

#include "rules/evaluation/facts/QVSLFact.h"
#include "rules/evaluation/facts/QVSLFactChange.h"
#include "rules/program/QVSLFactTemplate.h"
#include "rules/values/QVSLCallbacks.h"
#include "rules/values/QVSLSourceSpan.h"
#include "runtime/containers/QVArray.h"

#include <cstdint>
#include <iosfwd>

class QVSLProgramInterface;
class QVSLRuleCall;
class QVSLStack;
class QVSLUserRuleDef;

// One definition of a user rule compiled for one variant: the plan of its statements (a chain
// of calls), and its facts and production calls as templates over its stack.
//
// A run pushes the definition's local atoms, then its new concepts, then placeholders for its
// variables after the caller's arguments, and cuts the stack back when it returns.
class QVSLUserRuleEntryPointDef
{
public:
    // Takes over the chain (owned from now on) and the template lists.
    QVSLUserRuleEntryPointDef(QVSLUserRuleDef* inDefinition, int32_t inVariant, QVArray<QVSLFactTemplate> inFacts,
                              QVArray<QVSLFactTemplate> inProductionCalls, QVSLRuleCall* inFirstCall);
    virtual ~QVSLUserRuleEntryPointDef();
    QVSLUserRuleEntryPointDef(const QVSLUserRuleEntryPointDef&) = delete;
    QVSLUserRuleEntryPointDef& operator=(const QVSLUserRuleEntryPointDef&) = delete;

    QVSLUserRuleDef* GetDefinition() const { return mpDef; }
    int32_t GetVariant() const { return mVariant; }
    const QVArray<QVSLFactTemplate>& GetFacts() const { return mFacts; }
    const QVArray<QVSLFactTemplate>& GetProductionCalls() const { return mProductionCalls; }
    const QVSLRuleCall* GetFirstCall() const { return mpFirstCall; }
    const QVSLSourceSpan& GetSpan() const { return mSpan; }

    // The query run: every solution of the plan goes to the callback, and then the
    // definition's facts, with that solution's values, to the program's pending assertions.
    // Without a plan the facts are queued once and the answer is 0 (the callback never runs).
    // A definition that declares new concepts gets nil in their entries here: only productions
    // create concepts.
    int32_t Evaluate(QVSLProgramInterface& ioProgram, QVSLStack& ioStack, QVSLCallback inCallback) const;
    // The production run: creates the new concepts (ioConcepts receives them), and for every
    // solution of the plan calls the callback and collects the facts and production calls with
    // that solution's values, whatever the callback answered. Without a plan it collects once
    // and answers 1.
    int32_t EvaluateProduction(QVSLProgramInterface& ioProgram, QVSLStack& ioStack, QVArray<QVSLFactChange>& ioFacts,
                               QVArray<QVSLFact>& ioCalls, QVArray<QVSLAtom>& ioConcepts,
                               QVSLCallback inCallback) const;

    // The facts with the stack's values, to the program's pending assertions.
    void AssertFacts(QVSLProgramInterface& ioProgram, const QVSLStack& inStack) const;
    // The facts with the stack's values, into a list.
    void CollectFacts(const QVSLStack& inStack, QVArray<QVSLFactChange>& ioFacts) const;
    // The production calls with the stack's values, into a list.
    void CollectProductionCalls(const QVSLStack& inStack, QVArray<QVSLFact>& ioCalls) const;

    // The stack, the plan, the facts and the production calls, each section between two
    // heading lines.
    void Print(std::ostream& ioStream) const;

private:
    QVSLUserRuleDef* mpDef;
    int32_t mVariant;
    QVArray<QVSLFactTemplate> mFacts;
    QVArray<QVSLFactTemplate> mProductionCalls;
    QVSLRuleCall* mpFirstCall; // owned
    QVSLSourceSpan mSpan;
};
