#pragma once

#include "rules/evaluation/stack/QVSLStackRef.h"
#include "rules/program/QVSLRuleRef.h"
#include "rules/values/QVSLAtom.h"
#include "rules/values/QVSLSourceSpan.h"
#include "runtime/containers/QVArray.h"
#include "runtime/core/QVEnum.h"

#include <cstdint>
#include <iosfwd>

class QVSLRule;
class QVSLRuleStatement;
class QVSLUserRule;

// One rule, process or production block of a rule file: what the compiler found in it. The
// compiler fills it; the program compiles it once per variant of its rule.
//
// Stack layout of a run, with P parameters (the rule's parameter count), L local atoms, N new
// concepts and V variables: entries 0..P-1 are the parameters, then the local atoms, the new
// concepts and the variables, in that order.
class QVSLUserRuleDef
{
public:
    QVSLUserRuleDef(QVSLUserRule* inRule, const QVSLSourceSpan& inSpan);
    ~QVSLUserRuleDef();
    QVSLUserRuleDef(const QVSLUserRuleDef&) = delete;
    QVSLUserRuleDef& operator=(const QVSLUserRuleDef&) = delete;

    // --- filling (the compiler) ---
    // A constant atom of the body; answers its local reference.
    QVSLStackRef AddLocalAtom(const QVSLAtom& inAtom);
    // A variable; a name already present is reported ("Local atom ... already defined in rule
    // ...") and still added. Answers the new variable's reference.
    QVSLStackRef AddVariable(QVEnum inName);
    // A head parameter's name.
    void AddParameterName(QVEnum inName) { mParameterNames.Add(inName); }
    // A concept the production creates; answers its reference.
    QVSLStackRef AddNewConceptName(QVEnum inName);
    // A fact the body asserts (a let line). A wrong argument count is reported twice (here and
    // by the rule reference) and the fact is added anyway.
    void AddLocalFact(QVSLRule* inRule, const QVArray<QVSLStackRef>& inArguments);
    // A production the body calls; checked and added like a local fact.
    void AddProductionCall(QVSLRule* inRule, const QVArray<QVSLStackRef>& inArguments);
    // A sub-rule condition of the body; checked like a local fact, added as a statement.
    void AddRuleReference(QVSLRule* inRule, const QVArray<QVSLStackRef>& inArguments, const QVSLSourceSpan& inSpan);
    void SetWeight(double inWeight) { mWeight = inWeight; }
    void SetPriority(double inPriority) { mPriority = inPriority; }

    // --- reading ---
    QVSLUserRule* GetRule() const { return mpRule; }
    const QVSLSourceSpan& GetSpan() const { return mSpan; }
    double GetWeight() const { return mWeight; }
    double GetPriority() const { return mPriority; }
    const QVArray<QVSLAtom>& GetLocalAtoms() const { return mLocalAtoms; }
    const QVArray<QVSLRuleRef>& GetLocalFacts() const { return mLocalFacts; }
    const QVArray<QVSLRuleRef>& GetProductionCalls() const { return mProductionCalls; }
    const QVArray<QVEnum>& GetParameterNames() const { return mParameterNames; }
    const QVArray<QVEnum>& GetVariableNames() const { return mVariableNames; }
    const QVArray<QVEnum>& GetNewConceptNames() const { return mNewConceptNames; }
    const QVArray<QVSLRuleStatement*>& GetStatements() const { return mStatements; }
    // Statements, local facts, production calls or new concepts: a definition without any of
    // them (of a rule that is not a production) answers from the rule's stored facts.
    bool HasContent() const
    {
        return !mStatements.IsEmpty() || !mLocalFacts.IsEmpty() || !mProductionCalls.IsEmpty() ||
               !mNewConceptNames.IsEmpty();
    }

    // The stack index of a reference by the layout above; 0 for an unknown kind.
    int32_t GetAbsoluteIndex(const QVSLStackRef& inReference) const;
    // The name of a stack index: the parameter's name, the local atom's text, the new concept's
    // or the variable's name. Here P is the number of parameter names. An index past the end is
    // reported ("Invalid Stack Index!") and named "{Invalid Stack Value}".
    QVEnum GetStackName(int32_t inIndex) const;

    // --- debug text ---
    // The rule's name + "(" + the parameter names + ")".
    void PrintSignature(std::ostream& ioStream) const;
    // The parameters, local atoms, new concepts, variables, facts, weight, priority, production
    // calls and statements (or "Trivial Variant").
    void Print(std::ostream& ioStream) const;
    // One line per stack entry, by absolute index and region.
    void PrintStack(std::ostream& ioStream) const;

private:
    // Reports a wrong argument count of a fact, call or statement ("<inWhat> name requires N
    // parameters, but M were passed in.").
    void CheckArgumentCount(const char* inWhat, QVSLRule* inRule, int32_t inArgumentCount, uint32_t inLine) const;

    QVArray<QVSLAtom> mLocalAtoms;
    QVArray<QVSLRuleRef> mLocalFacts;
    QVArray<QVSLRuleRef> mProductionCalls;
    QVArray<QVEnum> mParameterNames;
    QVArray<QVEnum> mVariableNames;
    QVArray<QVEnum> mNewConceptNames;
    double mWeight = 1.0;
    double mPriority = 0.0;
    QVArray<QVSLRuleStatement*> mStatements; // owned
    QVSLUserRule* mpRule;
    QVSLSourceSpan mSpan;
};
