// The compilation side of QVSLRuleProgram: preparing new rules, compiling (rule, variant) pairs
// with their recursion guards, and compiling one definition for one variant.

#include "rules/evaluation/calls/QVSLRuleCall.h"
#include "rules/evaluation/entrypoints/QVSLUserRuleEntryPoint.h"
#include "rules/evaluation/entrypoints/QVSLUserRuleEntryPointDef.h"
#include "rules/evaluation/entrypoints/QVSLUserRuleTrivialEntryPointDef.h"
#include "rules/evaluation/facts/QVSLUserRuleTrivialFacts.h"
#include "rules/evaluation/native/QVSLNativeRule.h"
#include "rules/program/QVSLBindingPlanner.h"
#include "rules/program/QVSLRuleProgram.h"
#include "rules/program/QVSLRuleRefStatement.h"
#include "rules/program/QVSLUserRule.h"
#include "rules/program/QVSLUserRuleDef.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/text/QVString.h"

#include <utility>

namespace
{
// Passed to the error reporter as the source of every message raised below, next to the line
// number.
constexpr const char* QV_SL_RULE_PROGRAM_COMPILE_SOURCE = "..\\QVSL";

// The stack indices of a reference list by the definition's layout.
QVArray<int32_t> ToStackIndices(const QVSLUserRuleDef& inDefinition, const QVArray<QVSLStackRef>& inReferences)
{
    QVArray<int32_t> indices(inReferences.GetCount());
    // Order and duplicates are kept: entry i of the result is the stack index of argument i, which
    // lets a callee match arguments to its parameters by position.
    for (const QVSLStackRef& reference : inReferences)
        indices.Add(inDefinition.GetAbsoluteIndex(reference));
    return indices;
}
} // namespace

// A pair that was never touched has no entry in the map and reads as QV_UNKNOWN. The state is
// tracked apart from the entry point, because a production can already have an entry point while
// it is still QV_IN_GENERATION.
QVSLRuleProgram::QVVariantState QVSLRuleProgram::GetVariantState(const QVSLRuleVariant& inKey) const
{
    const auto found = mVariantStates.find(inKey);
    return found != mVariantStates.end() ? found->second : QVVariantState::QV_UNKNOWN;
}

QVSLRuleEntryPoint* QVSLRuleProgram::FindExistingEntryPoint(const QVSLRuleVariant& inKey) const
{
    const auto found = mEntryPointsByKey.find(inKey);
    return found != mEntryPointsByKey.end() ? found->second : nullptr;
}

// Works in three steps: list all pairs and make all fact lists, compile the pairs, then move the
// rules from the waiting list to the prepared one. The rules stay in mNewRules until every pair
// has been tried, and they move whether or not their variants compiled.
void QVSLRuleProgram::PrepareNewRules()
{
    mPendingVariants.Reset();

    for (QVSLUserRule* rule : mNewRules)
    {
        // A rule with too many parameters was reported when it was made; it gets no variants.
        if (IsParameterCountSupported(rule->GetParameterCount()))
        {
            // One bit per parameter: a rule with 2 parameters gets 1 << 2 = 4 variants, 0 to 3.
            // The limit of 30 parameters keeps the shift within int32_t.
            const int32_t variantCount = 1 << rule->GetParameterCount();
            for (int32_t variant = 0; variant < variantCount; ++variant)
                mPendingVariants.Add(QVSLRuleVariant{rule, variant});
        }
        // Every waiting rule gets its list before the first pair is compiled, since compiling one
        // rule can pull in another waiting rule whose definitions need their list. The smart
        // reference holds the list; the map beside it has a plain pointer for lookup.
        QVSLUserRuleTrivialFacts* store = new QVSLUserRuleTrivialFacts(rule);
        mFactStores.Add(QVSmartReference<QVSLUserRuleTrivialFacts>(store));
        mFactStoresByRule[rule] = store;
    }

    // Pairs compiled on the way as dependencies are passed over.
    for (int32_t i = 0; i < mPendingVariants.GetCount(); ++i)
    {
        const QVSLRuleVariant key = mPendingVariants[i];
        // Checking the state first matters: GenerateVariant reports an error when an ordinary
        // rule's pair comes to it a second time.
        if (GetVariantState(key) == QVVariantState::QV_UNKNOWN)
            GenerateVariant(key);
    }
    mPendingVariants.Reset();

    for (QVSLUserRule* rule : mNewRules)
        mRules.Add(rule);
    mNewRules.Reset();
}

// The key must name a user rule: the rule is used without a null check, and the cast holds only
// for user entry points. A new entry point goes into both the owning list and the key map, so
// later lookups get the same object.
QVSLUserRuleEntryPoint* QVSLRuleProgram::GetOrCreateUserEntryPoint(const QVSLRuleVariant& inKey)
{
    if (QVSLRuleEntryPoint* existing = FindExistingEntryPoint(inKey))
        return static_cast<QVSLUserRuleEntryPoint*>(existing);
    QVSLUserRuleEntryPoint* entryPoint = new QVSLUserRuleEntryPoint(inKey.mpRule->AsUserRule(), inKey.mVariant);
    mUserEntryPoints.Add(entryPoint);
    mEntryPointsByKey.emplace(inKey, entryPoint);
    return entryPoint;
}

// Moves a pair from QV_UNKNOWN through QV_IN_GENERATION to QV_GENERATED or QV_FAILED. Both end
// states are final here, so a failed pair is not tried again. A null or native rule answers null
// without recording a state.
QVSLUserRuleEntryPoint* QVSLRuleProgram::GenerateVariant(const QVSLRuleVariant& inKey)
{
    QVSLUserRule* rule = inKey.mpRule ? inKey.mpRule->AsUserRule() : nullptr;
    if (!rule)
        return nullptr;
    if (GetVariantState(inKey) != QVVariantState::QV_UNKNOWN)
    {
        // A production may call itself: its calls go through the entry point being filled.
        if (rule->IsProduction())
            return GetOrCreateUserEntryPoint(inKey);
        QVReportError("We shouldn't try to re-generate the same rule!", QV_SL_RULE_PROGRAM_COMPILE_SOURCE, __LINE__);
        return nullptr;
    }

    // Must be set before the definitions are compiled: compiling them can ask for this same pair
    // again, and the state is what stops an endless recursion.
    SetVariantState(inKey, QVVariantState::QV_IN_GENERATION);

    bool compiled = false;
    if (!IsParameterCountSupported(rule->GetParameterCount()))
    {
        // Reported when the rule was made.
    }
    else if ((static_cast<uint32_t>(inKey.mVariant) >> rule->GetParameterCount()) != 0)
    {
        QVReportError(QV_SL_RULE_PROGRAM_COMPILE_SOURCE, __LINE__,
                      QVString("Variant ") + inKey.mVariant + " is not a variant of rule " + rule->GetName().c_str());
    }
    else
    {
        compiled = CompileDefinitions(inKey, rule);
    }

    SetVariantState(inKey, compiled ? QVVariantState::QV_GENERATED : QVVariantState::QV_FAILED);
    return compiled ? static_cast<QVSLUserRuleEntryPoint*>(FindExistingEntryPoint(inKey)) : nullptr;
}

// All or nothing: results are collected locally and reach the entry point only when every
// definition has compiled, so a production calling itself meets an entry point without definitions
// until then. A rule with no definitions succeeds and gets an empty entry point.
bool QVSLRuleProgram::CompileDefinitions(const QVSLRuleVariant& inKey, QVSLUserRule* inRule)
{
    QVArray<QVSLUserRuleEntryPointDef*> compiledDefinitions;
    QVSLUserRuleTrivialEntryPointDef* trivial = nullptr;
    bool failed = false;
    for (QVSLUserRuleDef* definition : inRule->GetDefinitions())
    {
        // A definition without content only stands for the rule's stored facts and needs no call
        // chain. Productions are compiled even when empty, so they never get a trivial definition.
        if (definition->HasContent() || inRule->IsProduction())
        {
            QVSLUserRuleEntryPointDef* compiled = CompileRule(definition, inKey.mVariant);
            if (!compiled)
            {
                failed = true;
                break;
            }
            compiledDefinitions.Add(compiled);
            continue;
        }
        QVSLUserRuleTrivialFacts* store = GetFactStore(inRule);
        if (!store)
        {
            QVReportError("Not able to generate trivial variant of this rule", QV_SL_RULE_PROGRAM_COMPILE_SOURCE, __LINE__);
            failed = true;
            break;
        }
        // The fact list belongs to the whole rule, so one trivial definition serves however many
        // empty definitions the rule has. A second one would search the same facts twice.
        if (!trivial)
            trivial = new QVSLUserRuleTrivialEntryPointDef(inRule, inKey.mVariant, store);
    }

    if (failed)
    {
        // Nothing has been handed to an entry point yet, so the definitions gathered so far are
        // still owned here.
        for (QVSLUserRuleEntryPointDef* compiled : compiledDefinitions)
            delete compiled;
        delete trivial;
        return false;
    }
    // For a production that referred to itself this finds the entry point made during the
    // recursion, so the calls already compiled against it see the definitions added now.
    QVSLUserRuleEntryPoint* entryPoint = GetOrCreateUserEntryPoint(inKey);
    for (QVSLUserRuleEntryPointDef* compiled : compiledDefinitions)
        entryPoint->AddDefinition(compiled);
    if (trivial)
        entryPoint->SetTrivialDefinition(trivial);
    return true;
}

// Answers an existing entry point first, whatever the state of its pair, and otherwise compiles a
// user rule's pair on demand. Native entry points are made at registration, so a native pair not
// found in the map has none.
QVSLRuleEntryPoint* QVSLRuleProgram::GetEntryPoint(const QVSLRuleVariant& inKey)
{
    if (QVSLRuleEntryPoint* existing = FindExistingEntryPoint(inKey))
        return existing;
    if (!inKey.mpRule || inKey.mpRule->IsNative())
        return nullptr;
    const QVVariantState state = GetVariantState(inKey);
    const bool production = inKey.mpRule->AsUserRule()->IsProduction();
    if (state == QVVariantState::QV_FAILED)
    {
        QVReportError("The rule variant could not be compiled", QV_SL_RULE_PROGRAM_COMPILE_SOURCE, __LINE__);
        return nullptr;
    }
    if (state == QVVariantState::QV_IN_GENERATION && !production)
    {
        QVReportError("Recursion detected while compiling rule", QV_SL_RULE_PROGRAM_COMPILE_SOURCE, __LINE__);
        return nullptr;
    }
    // Two cases get here: an unknown pair, which is compiled now, and a production in generation
    // that has no entry point yet, for which GenerateVariant makes an empty one. The second lookup
    // picks up either result.
    GenerateVariant(inKey);
    return FindExistingEntryPoint(inKey);
}

// Unlike GetEntryPoint this answers only yes or no, but it may compile the pair to find out.
// Productions get no exception here: a pair with free parameters that is in generation is refused.
bool QVSLRuleProgram::IsVariantAvailable(const QVSLRuleVariant& inKey)
{
    // Variant 0, with every parameter bound, is taken as available without compiling it. Whether
    // it really compiles shows only when GetEntryPoint is asked for it.
    if (inKey.mVariant == 0)
        return true;
    if (!inKey.mpRule)
        return false;
    if (QVSLNativeRule* native = inKey.mpRule->AsNativeRule())
        return native->HasVariant(inKey.mVariant);
    switch (GetVariantState(inKey))
    {
    case QVVariantState::QV_GENERATED:
        return true;
    case QVVariantState::QV_FAILED:
        return false;
    case QVVariantState::QV_IN_GENERATION:
        QVReportError("Detected recursion while attempting to generate a rule!", QV_SL_RULE_PROGRAM_COMPILE_SOURCE, __LINE__);
        return false;
    case QVVariantState::QV_UNKNOWN:
        break;
    }
    GenerateVariant(inKey);
    // The state is read again because GenerateVariant has just changed it.
    switch (GetVariantState(inKey))
    {
    case QVVariantState::QV_GENERATED:
        return true;
    case QVVariantState::QV_FAILED:
        return false;
    default:
        QVReportError("The rule should either have succeeded or failed to generate!", QV_SL_RULE_PROGRAM_COMPILE_SOURCE, __LINE__);
        return false;
    }
}

// Plans the statements, links the chosen ones into a chain of calls, then resolves facts and
// production calls to entry points. Looking up those entry points can compile other rules, so this
// method can be re-entered for another pair before it returns. The caller owns the result.
QVSLUserRuleEntryPointDef* QVSLRuleProgram::CompileRule(QVSLUserRuleDef* inDefinition, int32_t inVariant)
{
    const QVSLUserRule* rule = inDefinition->GetRule();
    const int32_t parameterCount = rule->GetParameterCount();

    // Unbound: the free parameters, then every variable. Constants, new concepts and bound
    // parameters are known from the start.
    QVSLBindingPlanner planner(this);
    for (int32_t i = 0; i < parameterCount; ++i)
    {
        // A set bit means the parameter is free. With 2 parameters, variant 2 (binary 10) leaves
        // parameter 1 to be found and takes parameter 0 as given.
        if (((inVariant >> i) & 1) != 0)
            planner.AddUnbound(i);
    }
    for (int32_t i = 0; i < inDefinition->GetVariableNames().GetCount(); ++i)
        planner.AddUnbound(inDefinition->GetAbsoluteIndex(QVSLStackRef{QVSL_REF_VARIABLE, i}));

    for (const QVSLRuleStatement* statement : inDefinition->GetStatements())
    {
        // The type check is what makes the static_cast below valid. A statement of another type is
        // reported and left out of the plan.
        if (statement->GetType() != QVSLRuleRefStatement::QV_TYPE)
        {
            QVReportError("Invalid statement type", QV_SL_RULE_PROGRAM_COMPILE_SOURCE, __LINE__);
            continue;
        }
        const QVSLRuleRefStatement* reference = static_cast<const QVSLRuleRefStatement*>(statement);
        QVSLRule* callee = reference->GetReference().mpRule;
        const QVArray<QVSLStackRef>& arguments = reference->GetReference().mArguments;
        // The callee reads exactly its parameter count of entries from the call's stack: a
        // statement with another count (reported when it was added) cannot run.
        if (arguments.GetCount() != callee->GetParameterCount())
        {
            QVReportError(QV_SL_RULE_PROGRAM_COMPILE_SOURCE, __LINE__,
                          QVString("Subrule reference ") + callee->GetName().c_str() + " in rule " +
                              rule->GetName().c_str() + " has the wrong number of arguments; the rule is not compiled");
            return nullptr;
        }
        planner.AddStatement(callee, reference->GetSpan(), ToStackIndices(*inDefinition, arguments));
    }

    // A definition without statements is not searched: nothing in it can bind an entry.
    QVSLRuleCall* firstCall = nullptr;
    if (!planner.GetPending().IsEmpty())
    {
        if (!planner.Solve())
        {
            // The other variants leave parameters free and may simply have no workable order,
            // which is an expected outcome; with all parameters bound, the variables themselves
            // cannot be resolved.
            if (inVariant == 0)
            {
                QVString text("The rule could not be compiled, there are unresolvable variables\n");
                for (int32_t index : planner.GetFewestUnbound())
                    text += QVString(inDefinition->GetStackName(index).c_str()) + " is unresolved\n";
                QVReportError(QV_SL_RULE_PROGRAM_COMPILE_SOURCE, __LINE__, text);
            }
            return nullptr;
        }
        const QVArray<QVSLBindingPlanner::ChosenStatement>& chosen = planner.GetChosen();
        // Built from the last statement to the first, because each call takes its successor when
        // it is made. For chosen statements A, B, C it makes C with no successor, then B before C,
        // then A before B, and firstCall ends at A.
        for (int32_t i = chosen.GetCount() - 1; i >= 0; --i)
        {
            const QVSLBindingPlanner::ChosenStatement& step = chosen[i];
            // The mask chosen for the step is the callee's variant: its set bits are the arguments
            // this call has to find.
            QVSLRuleEntryPoint* entryPoint = GetEntryPoint(QVSLRuleVariant{step.mStatement.mpRule, step.mMask});
            if (!entryPoint)
            {
                QVReportError("Rule doesn't have an entry point yet", QV_SL_RULE_PROGRAM_COMPILE_SOURCE, __LINE__);
                continue;
            }
            firstCall = new QVSLRuleCall(step.mStatement.mArguments, entryPoint, firstCall, step.mStatement.mSpan);
        }
    }

    // Facts and production calls run with every argument bound: the callees' variant 0.
    bool failed = false;
    QVArray<QVSLFactTemplate> facts;
    for (const QVSLRuleRef& fact : inDefinition->GetLocalFacts())
    {
        // A reference without a rule counts as a missing entry point. An ordinary rule whose
        // variant 0 is in compilation is refused here as recursion, which fails the definition.
        QVSLRuleEntryPoint* entryPoint = fact.mpRule ? GetEntryPoint(QVSLRuleVariant{fact.mpRule, 0}) : nullptr;
        if (!entryPoint)
        {
            QVReportError("Could not find entry point for fact!", QV_SL_RULE_PROGRAM_COMPILE_SOURCE, __LINE__);
            failed = true;
            break;
        }
        facts.Add(QVSLFactTemplate{entryPoint, ToStackIndices(*inDefinition, fact.mArguments)});
    }
    QVArray<QVSLFactTemplate> productionCalls;
    // Production calls are looked up even after a fact failed (a lookup compiles the callee's
    // variant); the first missing one is reported.
    for (const QVSLRuleRef& call : inDefinition->GetProductionCalls())
    {
        // A production may name itself here: GetEntryPoint then answers the entry point that is
        // still being filled.
        QVSLRuleEntryPoint* entryPoint = call.mpRule ? GetEntryPoint(QVSLRuleVariant{call.mpRule, 0}) : nullptr;
        if (!entryPoint)
        {
            QVReportError("Could not find entry point for fact!", QV_SL_RULE_PROGRAM_COMPILE_SOURCE, __LINE__);
            failed = true;
            break;
        }
        if (failed)
            continue;
        productionCalls.Add(QVSLFactTemplate{entryPoint, ToStackIndices(*inDefinition, call.mArguments)});
    }
    if (failed)
    {
        delete firstCall;
        return nullptr;
    }
    return new QVSLUserRuleEntryPointDef(inDefinition, inVariant, std::move(facts), std::move(productionCalls),
                                         firstCall);
}
