#pragma once

#include "rules/evaluation/facts/QVSLUserRuleTrivialFacts.h"
#include "rules/values/QVSLCallbacks.h"
#include "runtime/containers/QVSmartReference.h"

#include <cstdint>

class QVSLStack;
class QVSLUserRule;

// A rule's stored facts seen through one variant: a query matches its bound arguments against
// every stored tuple and writes the tuple's values into its free arguments.
class QVSLUserRuleTrivialEntryPointDef
{
public:
    QVSLUserRuleTrivialEntryPointDef(QVSLUserRule* inRule, int32_t inVariant, QVSLUserRuleTrivialFacts* inFacts)
        : mpRule(inRule), mVariant(inVariant), mFacts(inFacts)
    {
    }
    virtual ~QVSLUserRuleTrivialEntryPointDef();

    QVSLUserRule* GetRule() const { return mpRule; }
    int32_t GetVariant() const { return mVariant; }
    QVSLUserRuleTrivialFacts* GetFacts() const { return mFacts.Get(); }

    // For each stored tuple whose values equal the bound arguments (stack entries whose variant
    // bit is clear): writes its values into the free arguments' placeholders and calls the
    // callback. Answers the number of matching tuples visited; QVSL_STOP ends the walk.
    // Placeholders keep the last written values afterwards.
    int32_t Evaluate(QVSLStack& ioStack, QVSLCallback inCallback) const;
    void ForEachFact(QVSLFactCallback inCallback) const { mFacts->ForEach(inCallback); }
    bool AddFact(const QVArray<QVSLAtom>& inTuple) { return mFacts->AddFact(inTuple); }
    void RemoveFact(const QVArray<QVSLAtom>& inTuple) { mFacts->RemoveFact(inTuple); }

private:
    QVSLUserRule* mpRule;
    int32_t mVariant;
    QVSmartReference<QVSLUserRuleTrivialFacts> mFacts;
};
