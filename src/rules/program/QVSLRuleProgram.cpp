/*
 * Holds the rules, entry points and fact stores of a program and carries out the requests made on
 * them. A request finds its rule, has new rules prepared, and then works through the entry point
 * for the rule and a variant, whose bit i is set when argument i is open. Fact changes queued
 * meanwhile wait in two lists until ApplyDeferredFacts runs after the query or the batch of
 * production calls. The destructor frees rules and entry points, so pointers handed out by the
 * find methods must not outlive the program.
 */
#include "rules/program/QVSLRuleProgram.h"

#include "rules/evaluation/entrypoints/QVSLNativeRuleEntryPoint.h"
#include "rules/evaluation/entrypoints/QVSLUserRuleEntryPoint.h"
#include "rules/evaluation/facts/QVSLResolvedFact.h"
#include "rules/evaluation/facts/QVSLUserRuleTrivialFacts.h"
#include "rules/evaluation/native/arithmetic/QVSLAddRule.h"
#include "rules/evaluation/native/arithmetic/QVSLDivideRule.h"
#include "rules/evaluation/native/arithmetic/QVSLMultiplyRule.h"
#include "rules/evaluation/native/arithmetic/QVSLSubtractRule.h"
#include "rules/evaluation/native/comparison/QVSLEqualsRule.h"
#include "rules/evaluation/native/comparison/QVSLGreaterEqualThanRule.h"
#include "rules/evaluation/native/comparison/QVSLGreaterThanRule.h"
#include "rules/evaluation/native/comparison/QVSLLessEqualThanRule.h"
#include "rules/evaluation/native/comparison/QVSLLessThanRule.h"
#include "rules/evaluation/native/comparison/QVSLNotEqualsRule.h"
#include "rules/evaluation/native/QVSLAtRule.h"
#include "rules/evaluation/native/QVSLPrintRule1.h"
#include "rules/evaluation/native/QVSLPrintRule2.h"
#include "rules/evaluation/native/QVSLPrintRule3.h"
#include "rules/evaluation/stack/QVSLPooledStack.h"
#include "rules/evaluation/stack/QVSLStack.h"
#include "rules/program/QVSLUserRule.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/text/QVString.h"

#include <utility>

namespace
{
constexpr const char* QV_SL_RULE_PROGRAM_SOURCE = "..\\QVSL";

QVArray<QVSLAtom> MakeTuple(const QVSLAtom* inFirst, const QVSLAtom* inEnd)
{
    QVArray<QVSLAtom> tuple;
    // A null or empty range gives an empty tuple, which asks for a rule without parameters.
    if (inFirst && inEnd > inFirst)
        tuple.AddRange(inFirst, static_cast<int32_t>(inEnd - inFirst));
    return tuple;
}

// "\"name\" with n parameters", the way reports name a rule that was asked for.
QVString DescribeRequest(const char* inName, int32_t inCount)
{
    // A null name is shown as an empty one, since it is looked up that way too.
    return QVString("\"") + (inName ? inName : "") + "\" with " + inCount + " parameters";
}
} // namespace

// Each new rule is handed over to mNativeRules, and its entry points are made at once, so native
// rules need no later preparation.
QVSLRuleProgram::QVSLRuleProgram()
{
    RegisterNativeRule(new QVSLPrintRule1());
    RegisterNativeRule(new QVSLPrintRule2());
    RegisterNativeRule(new QVSLPrintRule3());
    RegisterNativeRule(new QVSLEqualsRule());
    RegisterNativeRule(new QVSLNotEqualsRule());
    RegisterNativeRule(new QVSLAddRule());
    RegisterNativeRule(new QVSLSubtractRule());
    RegisterNativeRule(new QVSLMultiplyRule());
    RegisterNativeRule(new QVSLDivideRule());
    RegisterNativeRule(new QVSLAtRule());
    RegisterNativeRule(new QVSLGreaterThanRule());
    RegisterNativeRule(new QVSLGreaterEqualThanRule());
    RegisterNativeRule(new QVSLLessThanRule());
    RegisterNativeRule(new QVSLLessEqualThanRule());
}

QVSLRuleProgram::~QVSLRuleProgram()
{
    // Entry points first: their compiled definitions point into the rules' definitions.
    for (QVSLUserRuleEntryPoint* entryPoint : mUserEntryPoints)
        delete entryPoint;
    for (QVSLNativeRuleEntryPoint* entryPoint : mNativeEntryPoints)
        delete entryPoint;
    // Queued entries refer to rules and entry points by raw pointer; they are dropped here without
    // being carried out.
    mPendingProductionCalls.Clear();
    mDeferredFactAdditions.Clear();
    mDeferredFactRemovals.Clear();
    for (int32_t i = mFactStores.GetCount() - 1; i >= 0; --i)
        mFactStores[i].Reset();
    // A rule must be in either mNewRules or mRules, never both, or it would be deleted twice.
    // mProcesses and mProductions merely refer to rules held in these lists, so they are not
    // walked here.
    for (QVSLUserRule* rule : mNewRules)
        delete rule;
    for (QVSLUserRule* rule : mRules)
        delete rule;
    for (QVSLNativeRule* rule : mNativeRules)
        delete rule;
}

// --- registry ---

void QVSLRuleProgram::RegisterNativeRule(QVSLNativeRule* inRule)
{
    mNativeRules.Add(inRule);
    for (int32_t variant : inRule->GetVariants())
    {
        QVSLNativeRuleEntryPoint* entryPoint = new QVSLNativeRuleEntryPoint(inRule, variant);
        // The array is what the destructor frees; the map is for lookup. If a rule listed a
        // variant twice, emplace would keep the first entry point and the array would still free
        // both.
        mNativeEntryPoints.Add(entryPoint);
        mEntryPointsByKey.emplace(QVSLRuleVariant{inRule, variant}, entryPoint);
    }
}

// Reports and nothing more: AddUserRule creates the rule all the same, so its callers get a usable
// pointer, and Query tests the count again before running anything.
void QVSLRuleProgram::CheckParameterCount(QVEnum inName, int32_t inParameterCount) const
{
    if (IsParameterCountSupported(inParameterCount))
        return;
    QVReportError(QV_SL_RULE_PROGRAM_SOURCE, __LINE__,
                  QVString("Rule ") + inName.c_str() + " has " + inParameterCount +
                      " parameters; a rule takes at most " + QV_MAX_PARAMETERS + ". It will not be compiled.");
}

// Makes no search for an existing rule. The find methods answer the first match, so a caller that
// wants to extend a rule has to look for it before adding one.
QVSLUserRule* QVSLRuleProgram::AddUserRule(QVEnum inName, int32_t inParameterCount)
{
    CheckParameterCount(inName, inParameterCount);
    QVSLUserRule* rule = new QVSLUserRule(inName, inParameterCount);
    mNewRules.Add(rule);
    return rule;
}

// A process is a user rule with no parameters, so FindUserRule with a count of 0 finds it as well
// as FindProcess.
QVSLUserRule* QVSLRuleProgram::AddProcess(QVEnum inName)
{
    QVSLUserRule* rule = AddUserRule(inName, 0);
    mProcesses.Add(rule);
    return rule;
}

QVSLUserRule* QVSLRuleProgram::AddProduction(QVEnum inName, int32_t inParameterCount)
{
    QVSLUserRule* rule = AddUserRule(inName, inParameterCount);
    rule->SetProduction(true);
    // A second reference for FindProduction; the rule itself is held by mNewRules.
    mProductions.Add(rule);
    return rule;
}

QVSLUserRule* QVSLRuleProgram::FindUserRule(QVEnum inName, int32_t inParameterCount) const
{
    // Searching mNewRules too lets a rule be found before it has been prepared. If both lists hold
    // a match, the one in mRules wins.
    for (const QVArray<QVSLUserRule*>* list : {&mRules, &mNewRules})
    {
        for (QVSLUserRule* rule : *list)
        {
            if (rule->GetName() == inName && rule->GetParameterCount() == inParameterCount)
                return rule;
        }
    }
    return nullptr;
}

QVSLUserRule* QVSLRuleProgram::FindProcess(QVEnum inName) const
{
    for (QVSLUserRule* rule : mProcesses)
    {
        if (rule->GetName() == inName)
            return rule;
    }
    return nullptr;
}

QVSLUserRule* QVSLRuleProgram::FindProduction(QVEnum inName, int32_t inParameterCount) const
{
    for (QVSLUserRule* rule : mProductions)
    {
        if (rule->GetName() == inName && rule->GetParameterCount() == inParameterCount)
            return rule;
    }
    return nullptr;
}

QVSLRule* QVSLRuleProgram::FindRule(QVEnum inName, int32_t inParameterCount) const
{
    // User rules come first, so one with the name and parameter count of a native rule hides the
    // native rule from this lookup.
    if (QVSLUserRule* rule = FindUserRule(inName, inParameterCount))
        return rule;
    for (QVSLNativeRule* rule : mNativeRules)
    {
        if (rule->GetName() == inName && rule->GetParameterCount() == inParameterCount)
            return rule;
    }
    return nullptr;
}

QVSLUserRuleTrivialFacts* QVSLRuleProgram::GetFactStore(const QVSLUserRule* inRule) const
{
    // A rule may have no store, so callers must be ready for null.
    const auto found = mFactStoresByRule.find(inRule);
    return found != mFactStoresByRule.end() ? found->second : nullptr;
}

// --- queues ---

void QVSLRuleProgram::DeferFactAddition(QVSLRuleEntryPoint* inEntryPoint, const QVArray<QVSLAtom>& inAtoms)
{
    // The change is only noted here; the stores stay as they are until ApplyDeferredFacts.
    mDeferredFactAdditions.Add(QVSLFactChange{inEntryPoint, inAtoms});
}

void QVSLRuleProgram::DeferFactRemoval(QVSLRuleEntryPoint* inEntryPoint, const QVArray<QVSLAtom>& inAtoms)
{
    mDeferredFactRemovals.Add(QVSLFactChange{inEntryPoint, inAtoms});
}

void QVSLRuleProgram::QueueProductionCall(QVSLRule* inRule, const QVArray<QVSLAtom>& inAtoms, int32_t inSeed)
{
    // The seed travels with the call and reaches Produce when the call is run. The atom count is
    // checked then, not here.
    mPendingProductionCalls.Add(QVSLProductionCall{inRule, inAtoms, inSeed});
}

void QVSLRuleProgram::ApplyDeferredFacts()
{
    // Taken out first: applying a fact never queues another, but the lists must be empty
    // whatever an entry point does.
    QVArray<QVSLFactChange> removals(std::move(mDeferredFactRemovals));
    QVArray<QVSLFactChange> additions(std::move(mDeferredFactAdditions));
    // Removals go before additions, so a fact that was queued for both ends up present, whichever
    // was queued first.
    for (const QVSLFactChange& change : removals)
    {
        if (change.mpEntryPoint)
            change.mpEntryPoint->RemoveFact(change.mAtoms);
    }
    for (const QVSLFactChange& change : additions)
    {
        if (change.mpEntryPoint)
            change.mpEntryPoint->AddFact(change.mAtoms);
    }
}

// --- requests ---

bool QVSLRuleProgram::Query(const char* inName, const QVArray<QVSLAtom>& inAtoms, QVSLQueryCallback inCallback)
{
    // The number of atoms selects the rule, so open arguments have to be passed as nil atoms
    // rather than left out: a query for r with one known and one open argument needs two atoms.
    QVSLRule* rule = FindRule(QVEnum(inName ? inName : ""), inAtoms.GetCount());
    if (!rule)
    {
        QVReportError(QV_SL_RULE_PROGRAM_SOURCE, __LINE__, QVString("Query: No rule ") + DescribeRequest(inName, inAtoms.GetCount()));
        return false;
    }
    return Query(QVSLFact(rule, inAtoms), inCallback);
}

bool QVSLRuleProgram::Query(const char* inName, const QVSLAtom* inFirst, const QVSLAtom* inEnd,
                            QVSLQueryCallback inCallback)
{
    return Query(inName, MakeTuple(inFirst, inEnd), inCallback);
}

bool QVSLRuleProgram::Query(const QVSLFact& inFact, QVSLQueryCallback inCallback)
{
    if (!inFact.mpRule)
    {
        QVReportError("Query: the fact names no rule", QV_SL_RULE_PROGRAM_SOURCE, __LINE__);
        return false;
    }
    const QVEnum name = inFact.mpRule->GetName();
    const int32_t count = inFact.mArguments.GetCount();
    // The rule reads exactly its parameter count of stack entries.
    if (count != inFact.mpRule->GetParameterCount() || !IsParameterCountSupported(count))
    {
        QVReportError(QV_SL_RULE_PROGRAM_SOURCE, __LINE__,
                      QVString("Query: rule \"") + name.c_str() + "\" takes " + inFact.mpRule->GetParameterCount() +
                          " parameters, not " + count);
        return false;
    }
    // Must come before the entry point is looked up, as the rule asked for may itself be new.
    if (HasNewRules())
        PrepareNewRules();

    QVSLPooledStack lent;
    QVSLStack& stack = lent.Get();
    int32_t variant = 0;
    for (int32_t i = 0; i < count; ++i)
    {
        // A nil atom is an open argument. It still takes a stack entry, so entry i belongs to
        // argument i. For atoms {5, nil, nil} the loop sets bits 1 and 2, which gives variant 2 +
        // 4 = 6.
        if (inFact.mArguments[i].IsNil())
        {
            stack.PushPlaceholders(1);
            variant |= 1 << i;
        }
        else
        {
            stack.Push(inFact.mArguments[i]);
        }
    }

    QVSLRuleEntryPoint* entryPoint = GetEntryPoint(QVSLRuleVariant{inFact.mpRule, variant});
    if (!entryPoint)
    {
        QVReportError(QV_SL_RULE_PROGRAM_SOURCE, __LINE__,
                      QVString("Query: No valid entry point for rule \"") + name.c_str() + "\" variant: " + variant);
        return false;
    }
    // The callback gets the working stack itself, so it should take the values it needs before it
    // returns. It has no way to stop the query, because the lambda answers QVSL_CONTINUE whatever
    // the callback did.
    const int32_t found = entryPoint->Query(*this, stack, [&]() -> QVSLEnumeration {
        inCallback(stack);
        return QVSL_CONTINUE;
    });
    // Runs after the enumeration has ended, so changes deferred by the rules do not alter the
    // facts while they are being read. Production calls queued meanwhile are left for
    // RunProductionCalls.
    ApplyDeferredFacts();
    return found > 0;
}

bool QVSLRuleProgram::AddFact(QVSLRule* inRule, const QVArray<QVSLAtom>& inAtoms)
{
    if (!inRule)
    {
        QVReportError("AddFact: the fact names no rule", QV_SL_RULE_PROGRAM_SOURCE, __LINE__);
        return false;
    }
    if (HasNewRules())
        PrepareNewRules();
    const QVSLResolvedFact fact(*this, inRule, inAtoms);
    // The fact is added at once, not through the deferred list. One that resolves to no entry
    // point answers false.
    return fact.mpEntryPoint ? fact.mpEntryPoint->AddFact(fact.mArguments) : false;
}

bool QVSLRuleProgram::AddFact(QVSLRule* inRule, const QVSLAtom* inFirst, const QVSLAtom* inEnd)
{
    return AddFact(inRule, MakeTuple(inFirst, inEnd));
}

void QVSLRuleProgram::ClearFacts()
{
    // Empties the stores but keeps them, so pointers from GetFactStore remain usable. Changes
    // still in the deferred lists are not dropped and take effect when they are next applied.
    for (QVSmartReference<QVSLUserRuleTrivialFacts>& store : mFactStores)
        store->Clear();
}

bool QVSLRuleProgram::CallProduction(const char* inName, int32_t inSeed, const QVArray<QVSLAtom>& inAtoms)
{
    QVSLRule* rule = FindRule(QVEnum(inName ? inName : ""), inAtoms.GetCount());
    if (!rule)
    {
        QVReportError(QV_SL_RULE_PROGRAM_SOURCE, __LINE__,
                      QVString("CallProduction: No rule ") + DescribeRequest(inName, inAtoms.GetCount()));
        return false;
    }
    // Joins the end of the queue, so calls already waiting run in the same batch, ahead of this
    // one. The true answer below says that the rule was found, not that the production had a
    // result.
    mPendingProductionCalls.Add(QVSLProductionCall{rule, inAtoms, inSeed});
    RunProductionCalls();
    return true;
}

bool QVSLRuleProgram::CallProduction(const char* inName, int32_t inSeed, const QVSLAtom* inFirst, const QVSLAtom* inEnd)
{
    return CallProduction(inName, inSeed, MakeTuple(inFirst, inEnd));
}

void QVSLRuleProgram::RunProductionCalls()
{
    while (!mPendingProductionCalls.IsEmpty())
    {
        // Moving the queue out lets productions queue further calls without disturbing the loop
        // over this batch. If A and B are waiting and A queues C, then A and B run, the deferred
        // facts are applied, and C runs in the next round. The loop ends once a batch queues
        // nothing more.
        QVArray<QVSLProductionCall> batch(std::move(mPendingProductionCalls));
        // The answer is ignored, so a call that fails does not hold back the ones behind it.
        for (const QVSLProductionCall& call : batch)
            RunProductionCall(call);
        ApplyDeferredFacts();
    }
}

bool QVSLRuleProgram::RunProductionCall(const QVSLProductionCall& inCall)
{
    // Tested for each call, since rules may have been added after the call was queued.
    if (HasNewRules())
        PrepareNewRules();
    if (!inCall.mpRule)
    {
        QVReportError("No valid entry point for rule", QV_SL_RULE_PROGRAM_SOURCE, __LINE__);
        return false;
    }
    // The production reads exactly its parameter count of stack entries.
    if (inCall.mAtoms.GetCount() != inCall.mpRule->GetParameterCount())
    {
        QVReportError(QV_SL_RULE_PROGRAM_SOURCE, __LINE__,
                      QVString("Production ") + inCall.mpRule->GetName().c_str() + " takes " +
                          inCall.mpRule->GetParameterCount() + " parameters, not " + inCall.mAtoms.GetCount());
        return false;
    }
    // Variant 0 means that no argument is open: unlike in Query, a nil atom is passed on as a
    // value here.
    QVSLRuleEntryPoint* entryPoint = GetEntryPoint(QVSLRuleVariant{inCall.mpRule, 0});
    if (!entryPoint)
    {
        QVReportError("No valid entry point for rule", QV_SL_RULE_PROGRAM_SOURCE, __LINE__);
        return false;
    }
    QVSLStack stack;
    // Room for the arguments is set before the pushes; a production without parameters still gets
    // a capacity of one.
    stack.SetCapacity(inCall.mAtoms.GetCount() > 0 ? inCall.mAtoms.GetCount() : 1);
    for (const QVSLAtom& atom : inCall.mAtoms)
        stack.Push(atom);
    // True when Produce reports more than zero, so false can also mean that the production ran
    // without a result.
    return entryPoint->Produce(*this, stack, inCall.mSeed) > 0;
}
