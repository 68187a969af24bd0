/*
 * Runs one compiled definition over the caller's stack, as a query or as a production. Both runs
 * build the same frame behind the arguments, execute the call chain, and resolve the templates
 * inside the solution callback, while that solution's values are still on the stack. A query hands
 * its facts to the program at once; a production only fills the caller's lists, so that the caller
 * can choose among candidates before anything is applied.
 */
#include "rules/evaluation/entrypoints/QVSLUserRuleEntryPointDef.h"

#include "rules/evaluation/calls/QVSLProgramInterface.h"
#include "rules/evaluation/calls/QVSLRuleCall.h"
#include "rules/evaluation/stack/QVSLStack.h"
#include "rules/parser/core/QVSLIndentingWOStream.h"
#include "rules/program/QVSLUserRuleDef.h"
#include "rules/values/QVSLConcept.h"
#include "runtime/core/QVErrorReporter.h"

#include <ostream>
#include <utility>

namespace
{
constexpr const char* QV_SOURCE = "..\\QVSLUserRuleEntryPointDef";

// Pushes the definition's constant atoms, as values.
void PushLocalAtoms(const QVSLUserRuleDef& inDefinition, QVSLStack& ioStack)
{
    for (const QVSLAtom& atom : inDefinition.GetLocalAtoms())
        ioStack.Push(atom);
}
} // namespace

// The definition must not be null, since its span is read here. It stays owned elsewhere; only the
// chain is deleted with this object.
QVSLUserRuleEntryPointDef::QVSLUserRuleEntryPointDef(QVSLUserRuleDef* inDefinition, int32_t inVariant,
                                                     QVArray<QVSLFactTemplate> inFacts,
                                                     QVArray<QVSLFactTemplate> inProductionCalls,
                                                     QVSLRuleCall* inFirstCall)
    : mpDef(inDefinition), mVariant(inVariant), mFacts(std::move(inFacts)),
      mProductionCalls(std::move(inProductionCalls)), mpFirstCall(inFirstCall), mSpan(inDefinition->GetSpan())
{
}

QVSLUserRuleEntryPointDef::~QVSLUserRuleEntryPointDef()
{
    delete mpFirstCall;
}

int32_t QVSLUserRuleEntryPointDef::Evaluate(QVSLProgramInterface& ioProgram, QVSLStack& ioStack,
                                            QVSLCallback inCallback) const
{
    // Marks where the frame starts. If the stack holds just two arguments, one constant, one new
    // concept and two variables go to 2, 3 and 4 to 5, and cutting back to 2 leaves the arguments.
    const int32_t entryCount = ioStack.GetCount();
    PushLocalAtoms(*mpDef, ioStack);
    // A query never creates concepts; nil entries keep the variables at the indices the plan
    // was compiled for.
    for (int32_t i = 0; i < mpDef->GetNewConceptNames().GetCount(); ++i)
        ioStack.Push(QVSLAtom());
    ioStack.PushPlaceholders(mpDef->GetVariableNames().GetCount());

    int32_t result = 0;
    if (mpFirstCall)
    {
        result = mpFirstCall->Execute(ioProgram, ioStack, [&]() -> QVSLEnumeration {
            // The answer is held until the facts are queued, so a solution that stops the search,
            // or that the callback passes over as a repeat, still asserts its facts.
            const QVSLEnumeration answer = inCallback();
            AssertFacts(ioProgram, ioStack);
            return answer;
        });
    }
    else
    {
        AssertFacts(ioProgram, ioStack);
    }
    ioStack.CutBack(entryCount);
    return result;
}

int32_t QVSLUserRuleEntryPointDef::EvaluateProduction(QVSLProgramInterface& ioProgram, QVSLStack& ioStack,
                                                      QVArray<QVSLFactChange>& ioFacts, QVArray<QVSLFact>& ioCalls,
                                                      QVArray<QVSLAtom>& ioConcepts, QVSLCallback inCallback) const
{
    const int32_t entryCount = ioStack.GetCount();
    PushLocalAtoms(*mpDef, ioStack);
    for (QVEnum name : mpDef->GetNewConceptNames())
    {
        // The stack and ioConcepts get the same concept, so a "Seed" table set later through the
        // list is also seen by the calls collected from the stack. Concepts are made once per run,
        // before the chain: all its solutions share them.
        const QVSLAtom conceptAtom = QVSLAtom::MakeConcept(new QVSLConcept(name));
        ioStack.Push(conceptAtom);
        ioConcepts.Add(conceptAtom);
    }
    ioStack.PushPlaceholders(mpDef->GetVariableNames().GetCount());

    // Produce accepts a candidate from 1 upwards, so a definition without a plan stays eligible.
    // With a plan the chain's count replaces this, and 0 rules the candidate out.
    int32_t result = 1;
    if (mpFirstCall)
    {
        result = mpFirstCall->Execute(ioProgram, ioStack, [&]() -> QVSLEnumeration {
            const QVSLEnumeration answer = inCallback();
            // Collected for repeats too: with two fact templates that resolve, a repeat followed
            // by a new solution leaves four facts in the list.
            CollectFacts(ioStack, ioFacts);
            CollectProductionCalls(ioStack, ioCalls);
            return answer;
        });
    }
    else
    {
        CollectFacts(ioStack, ioFacts);
        CollectProductionCalls(ioStack, ioCalls);
    }
    ioStack.CutBack(entryCount);
    return result;
}

void QVSLUserRuleEntryPointDef::AssertFacts(QVSLProgramInterface& ioProgram, const QVSLStack& inStack) const
{
    // Called once per solution; most definitions assert nothing.
    if (mFacts.IsEmpty())
        return;
    QVSLFactChange fact;
    for (const QVSLFactTemplate& factTemplate : mFacts)
    {
        if (!factTemplate.Resolve(inStack, fact))
        {
            QVReportError("Could not get an entryPoint fact!", QV_SOURCE, __LINE__);
            continue;
        }
        ioProgram.DeferFactAddition(fact.mpEntryPoint, fact.mAtoms);
    }
}

void QVSLUserRuleEntryPointDef::CollectFacts(const QVSLStack& inStack, QVArray<QVSLFactChange>& ioFacts) const
{
    for (const QVSLFactTemplate& factTemplate : mFacts)
    {
        // Made anew for each template because its contents are moved into the list; AssertFacts
        // moves nothing out and refills a single one.
        QVSLFactChange fact;
        if (!factTemplate.Resolve(inStack, fact))
        {
            QVReportError("Could not get an entryPoint fact!", QV_SOURCE, __LINE__);
            continue;
        }
        ioFacts.Add(std::move(fact));
    }
}

void QVSLUserRuleEntryPointDef::CollectProductionCalls(const QVSLStack& inStack, QVArray<QVSLFact>& ioCalls) const
{
    for (const QVSLFactTemplate& callTemplate : mProductionCalls)
    {
        QVSLFact call;
        if (!callTemplate.ResolveProductionCall(inStack, call))
        {
            QVReportError("Could not get an entryPoint production!", QV_SOURCE, __LINE__);
            continue;
        }
        // Order matters: Apply seeds each call by its position in this list. If the second of
        // three calls does not resolve, the third moves from position 2 to 1 and draws its seed
        // from there.
        ioCalls.Add(std::move(call));
    }
}

void QVSLUserRuleEntryPointDef::Print(std::ostream& ioStream) const
{
    auto section = [&](const char* inHeading, auto&& inPrintContent) {
        ioStream << inHeading << "\n";
        {
            // Lives in its own block so that it is gone before the closing heading is written to
            // the outer stream.
            QVSLIndentingWOStream content(ioStream);
            inPrintContent(content);
        }
        ioStream << inHeading << "\n";
    };
    section("-- Local Stack --", [&](std::ostream& ioContent) { mpDef->PrintStack(ioContent); });
    if (mpFirstCall)
        section("-- Rules --", [&](std::ostream& ioContent) { mpFirstCall->Print(ioContent, *mpDef); });
    if (!mFacts.IsEmpty())
    {
        section("-- Local Facts --", [&](std::ostream& ioContent) {
            for (const QVSLFactTemplate& factTemplate : mFacts)
                factTemplate.Print(ioContent, *mpDef);
        });
    }
    if (!mProductionCalls.IsEmpty())
    {
        section("-- Production Calls --", [&](std::ostream& ioContent) {
            for (const QVSLFactTemplate& callTemplate : mProductionCalls)
                callTemplate.Print(ioContent, *mpDef);
        });
    }
}
