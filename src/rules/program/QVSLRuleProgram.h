#pragma once

#include "rules/evaluation/calls/QVSLProductionCall.h"
#include "rules/evaluation/calls/QVSLProgramInterface.h"
#include "rules/evaluation/entrypoints/QVSLRuleVariant.h"
#include "rules/evaluation/facts/QVSLFact.h"
#include "rules/evaluation/facts/QVSLFactChange.h"
#include "rules/values/QVSLAtom.h"
#include "rules/values/QVSLCallbacks.h"
#include "runtime/containers/QVArray.h"
#include "runtime/containers/QVSmartReference.h"
#include "runtime/core/QVEnum.h"

#include <cstdint>
#include <unordered_map>

class QVSLNativeRule;
class QVSLNativeRuleEntryPoint;
class QVSLRule;
class QVSLUserRule;
class QVSLUserRuleDef;
class QVSLUserRuleEntryPoint;
class QVSLUserRuleEntryPointDef;
class QVSLUserRuleTrivialFacts;

// The rules of a compiled production-rule program and the requests they answer: the registry
// of user and native rules, the compilation of every (rule, variant) pair into an entry point
// (with the binding-order planner), the stored facts, queries, fact assertions and productions
// with their queues. The program object of the rule files builds on it (global scope, file
// compilation).
//
// User rules created since the last request are prepared lazily by the next query, fact
// assertion or production: every variant 0 to 2^n - 1 of each is compiled then. Compilation is
// guarded against recursion: a pair being compiled is refused (reported) except for
// productions, whose calls go through the entry point being filled.
//
// Facts that rules assert while a request runs wait until the request ends (a query) or the
// current pass over the production queue ends; removals are applied before additions.
//
// The program belongs to one thread (the generation context's) and takes no locks.
class QVSLRuleProgram : public QVSLProgramInterface
{
public:
    // The most parameters a user rule can have: its 2^n variants are numbered by 32-bit masks.
    // A rule with more is reported when it is made and never compiled.
    static constexpr int32_t QV_MAX_PARAMETERS = 30;

    // Where a (rule, variant) pair stands.
    enum class QVVariantState
    {
        QV_UNKNOWN,
        QV_IN_GENERATION,
        QV_GENERATED,
        QV_FAILED,
    };

    // Makes and registers the 14 native rules.
    QVSLRuleProgram();
    ~QVSLRuleProgram() override;
    QVSLRuleProgram(const QVSLRuleProgram&) = delete;
    QVSLRuleProgram& operator=(const QVSLRuleProgram&) = delete;

    // --- registry ---
    // Appends the rule to the native rules and makes an entry point for each of its variants.
    // The program deletes it.
    void RegisterNativeRule(QVSLNativeRule* inRule);
    // A new user rule, waiting to be prepared. A parameter count outside 0 to QV_MAX_PARAMETERS
    // is reported; such a rule keeps its definitions but is never compiled.
    QVSLUserRule* AddUserRule(QVEnum inName, int32_t inParameterCount);
    // A new user rule without parameters, also listed as a process.
    QVSLUserRule* AddProcess(QVEnum inName);
    // A new production rule, also listed as a production.
    QVSLUserRule* AddProduction(QVEnum inName, int32_t inParameterCount);
    // The first user rule with the name and count: prepared rules, then waiting ones.
    QVSLUserRule* FindUserRule(QVEnum inName, int32_t inParameterCount) const;
    QVSLUserRule* FindProcess(QVEnum inName) const;
    QVSLUserRule* FindProduction(QVEnum inName, int32_t inParameterCount) const;
    // A user rule (FindUserRule), else the first native rule with the name and count.
    QVSLRule* FindRule(QVEnum inName, int32_t inParameterCount) const;

    // --- compilation ---
    bool HasNewRules() const { return !mNewRules.IsEmpty(); }
    // Compiles every variant of every waiting rule and makes their fact lists.
    void PrepareNewRules();
    // Compiles a user rule's pair into its entry point; null when it failed. A pair compiled,
    // failed or in compilation before answers the existing entry point for a production and is
    // refused (reported) for any other rule.
    QVSLUserRuleEntryPoint* GenerateVariant(const QVSLRuleVariant& inKey);
    // The user entry point of the pair, made empty when there is none.
    QVSLUserRuleEntryPoint* GetOrCreateUserEntryPoint(const QVSLRuleVariant& inKey);
    // One definition for one variant: its statements planned into a chain of calls, its facts
    // and production calls into templates. Null when it cannot be compiled (reported for
    // variant 0).
    QVSLUserRuleEntryPointDef* CompileRule(QVSLUserRuleDef* inDefinition, int32_t inVariant);
    QVVariantState GetVariantState(const QVSLRuleVariant& inKey) const;

    // --- what evaluation asks of the program ---
    QVSLRuleEntryPoint* GetEntryPoint(const QVSLRuleVariant& inKey) override;
    bool IsVariantAvailable(const QVSLRuleVariant& inKey) override;
    void DeferFactAddition(QVSLRuleEntryPoint* inEntryPoint, const QVArray<QVSLAtom>& inAtoms) override;
    void QueueProductionCall(QVSLRule* inRule, const QVArray<QVSLAtom>& inAtoms, int32_t inSeed) override;
    // A fact to remove when the current request ends (before the additions).
    void DeferFactRemoval(QVSLRuleEntryPoint* inEntryPoint, const QVArray<QVSLAtom>& inAtoms);
    // An existing entry point of the pair (user, then native); nothing is compiled.
    QVSLRuleEntryPoint* FindExistingEntryPoint(const QVSLRuleVariant& inKey) const;

    // --- requests ---
    // Finds every binding of the nil atoms that makes the rule with the name and the atoms'
    // count true, calling the callback with the stack once per solution; true when there was
    // at least one. A rule that does not exist is reported and answers false.
    bool Query(const char* inName, const QVArray<QVSLAtom>& inAtoms, QVSLQueryCallback inCallback);
    bool Query(const char* inName, const QVSLAtom* inFirst, const QVSLAtom* inEnd, QVSLQueryCallback inCallback);
    bool Query(const QVSLFact& inFact, QVSLQueryCallback inCallback);
    // Stores a fact of the rule at once (its variant-0 entry point's AddFact); true when stored.
    bool AddFact(QVSLRule* inRule, const QVArray<QVSLAtom>& inAtoms);
    bool AddFact(QVSLRule* inRule, const QVSLAtom* inFirst, const QVSLAtom* inEnd);
    // Forgets every stored fact of every rule.
    void ClearFacts();
    // Runs the production with the name and the atoms' count and everything it queues, pass
    // after pass. A rule that does not exist is reported and answers false.
    bool CallProduction(const char* inName, int32_t inSeed, const QVArray<QVSLAtom>& inAtoms);
    bool CallProduction(const char* inName, int32_t inSeed, const QVSLAtom* inFirst, const QVSLAtom* inEnd);
    // Runs the queue: each pass takes every queued call, runs them in order, then applies the
    // waiting facts; calls queued meanwhile run in the next pass.
    void RunProductionCalls();
    // Runs one queued call; true when it produced something.
    bool RunProductionCall(const QVSLProductionCall& inCall);
    // Removes the waiting removals, then adds the waiting additions, in order.
    void ApplyDeferredFacts();

    // --- inspection ---
    const QVArray<QVSLNativeRule*>& GetNativeRules() const { return mNativeRules; }
    const QVArray<QVSLUserRule*>& GetRules() const { return mRules; }
    const QVArray<QVSLUserRule*>& GetNewRules() const { return mNewRules; }
    const QVArray<QVSLUserRuleEntryPoint*>& GetUserEntryPoints() const { return mUserEntryPoints; }
    const QVArray<QVSLNativeRuleEntryPoint*>& GetNativeEntryPoints() const { return mNativeEntryPoints; }
    const QVArray<QVSLFactChange>& GetDeferredFactAdditions() const { return mDeferredFactAdditions; }
    const QVArray<QVSLFactChange>& GetDeferredFactRemovals() const { return mDeferredFactRemovals; }
    const QVArray<QVSLProductionCall>& GetPendingProductionCalls() const { return mPendingProductionCalls; }
    // The fact list of a prepared (or preparing) user rule; null before.
    QVSLUserRuleTrivialFacts* GetFactStore(const QVSLUserRule* inRule) const;

private:
    static bool IsParameterCountSupported(int32_t inParameterCount)
    {
        return inParameterCount >= 0 && inParameterCount <= QV_MAX_PARAMETERS;
    }
    void CheckParameterCount(QVEnum inName, int32_t inParameterCount) const;
    void SetVariantState(const QVSLRuleVariant& inKey, QVVariantState inState) { mVariantStates[inKey] = inState; }
    // The compiled definitions or the trivial definition of every definition of the rule for
    // the variant, into the entry point; false (nothing kept) when one failed.
    bool CompileDefinitions(const QVSLRuleVariant& inKey, QVSLUserRule* inRule);

    QVArray<QVSLUserRule*> mProcesses;
    QVArray<QVSLUserRule*> mProductions;
    QVArray<QVSLUserRule*> mNewRules;                      // owned
    QVArray<QVSLUserRule*> mRules;                         // owned
    QVArray<QVSLNativeRule*> mNativeRules;                 // owned
    QVArray<QVSLUserRuleEntryPoint*> mUserEntryPoints;     // owned
    QVArray<QVSLNativeRuleEntryPoint*> mNativeEntryPoints; // owned
    QVArray<QVSmartReference<QVSLUserRuleTrivialFacts>> mFactStores;
    QVArray<QVSLRuleVariant> mPendingVariants;
    QVArray<QVSLFactChange> mDeferredFactAdditions;
    QVArray<QVSLFactChange> mDeferredFactRemovals;
    QVArray<QVSLProductionCall> mPendingProductionCalls;

    // Lookups by key (the lists above keep the order).
    std::unordered_map<QVSLRuleVariant, QVVariantState> mVariantStates;
    std::unordered_map<QVSLRuleVariant, QVSLRuleEntryPoint*> mEntryPointsByKey;
    std::unordered_map<const QVSLUserRule*, QVSLUserRuleTrivialFacts*> mFactStoresByRule;
};
