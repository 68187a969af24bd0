#include "rules/evaluation/entrypoints/QVSLUserRuleEntryPoint.h"

#include "rules/evaluation/calls/QVSLProgramInterface.h"
#include "rules/evaluation/calls/QVSLSolutionRecord.h"
#include "rules/evaluation/entrypoints/QVSLUserRuleEntryPointDef.h"
#include "rules/evaluation/entrypoints/QVSLUserRuleTrivialEntryPointDef.h"
#include "rules/evaluation/stack/QVSLStack.h"
#include "rules/program/QVSLUserRule.h"
#include "rules/program/QVSLUserRuleDef.h"
#include "rules/values/QVSLConcept.h"
#include "rules/values/QVSLTable.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/math/QVRandom.h"
#include "runtime/text/QVString.h"

#include <optional>
#include <ostream>

namespace
{
// The duplicate filter of the definitions after the first and of the facts: a solution whose
// argument values were reported before is passed over (answering the stop flag as it stands);
// a new one is recorded and reported.
// The answer of a production's search: its first (new) solution is enough.
QVSLEnumeration StopAtFirst()
{
    return QVSL_STOP;
}

class DuplicateFilter
{
public:
    DuplicateFilter(QVSLStack& ioStack, int32_t inParameterCount, QVSLSolutionRecord& ioRecord)
        : mrStack(ioStack), mParameterCount(inParameterCount), mrRecord(ioRecord)
    {
    }

    // True when the stack's arguments were recorded before; Record then files them.
    bool IsRepeat()
    {
        mScratch.Reset();
        mrStack.GetValues(mParameterCount, mScratch);
        return mrRecord.Contains(mScratch);
    }
    void Record() { mrRecord.Add(mScratch); }

    // One solution. Filtered, a repeat of recorded values is passed over (ioLast is answered
    // again) and a new one is recorded once answered; unfiltered, every solution is answered.
    // ioLast becomes inAnswer's answer.
    template <typename TAnswer>
    QVSLEnumeration Pass(bool inFiltered, QVSLEnumeration& ioLast, TAnswer&& inAnswer)
    {
        if (inFiltered && IsRepeat())
            return ioLast;
        ioLast = inAnswer();
        if (inFiltered)
            Record();
        return ioLast;
    }

private:
    QVSLStack& mrStack;
    int32_t mParameterCount;
    QVSLSolutionRecord& mrRecord;
    QVArray<QVSLAtom> mScratch;
};
} // namespace

QVSLUserRuleEntryPoint::~QVSLUserRuleEntryPoint()
{
    for (QVSLUserRuleEntryPointDef* definition : mDefs)
        delete definition;
    delete mpTrivialDef;
}

void QVSLUserRuleEntryPoint::SetTrivialDefinition(QVSLUserRuleTrivialEntryPointDef* inDefinition)
{
    if (inDefinition == mpTrivialDef)
        return;
    delete mpTrivialDef;
    mpTrivialDef = inDefinition;
}

int32_t QVSLUserRuleEntryPoint::Query(QVSLProgramInterface& ioProgram, QVSLStack& ioStack, QVSLCallback inCallback)
{
    QVSLSolutionRecord record;
    DuplicateFilter filter(ioStack, mpRule->GetParameterCount(), record);
    int32_t total = 0;

    for (int32_t i = 0; i < mDefs.GetCount(); ++i)
    {
        QVSLEnumeration stop = QVSL_CONTINUE;
        // The first definition's solutions are neither filtered nor recorded: a later definition
        // or a fact may report the same values again.
        const bool filtered = i > 0;
        total += mDefs[i]->Evaluate(ioProgram, ioStack, [&]() -> QVSLEnumeration {
            return filter.Pass(filtered, stop, inCallback);
        });
        if (stop == QVSL_STOP)
            break;
    }

    // The facts are enumerated even after a stop.
    if (mpTrivialDef)
    {
        const bool filtered = !mDefs.IsEmpty();
        QVSLEnumeration factStop = QVSL_CONTINUE;
        total += mpTrivialDef->Evaluate(ioStack, [&]() -> QVSLEnumeration {
            return filter.Pass(filtered, factStop, inCallback);
        });
    }
    return total;
}

int32_t QVSLUserRuleEntryPoint::Produce(QVSLProgramInterface& ioProgram, QVSLStack& ioStack, int32_t inSeed)
{
    const int32_t definitionCount = mDefs.GetCount();
    QVArray<QVSLProductionCandidate> candidates(definitionCount);
    QVSLSolutionRecord record;
    DuplicateFilter filter(ioStack, mpRule->GetParameterCount(), record);
    QVRandom random(inSeed);
    int32_t total = 0;

    for (int32_t i = 0; i < definitionCount; ++i)
    {
        QVSLProductionCandidate& candidate = candidates.AddDefault();
        candidate.mSeed = random.NextInt();
        // The first definition stops at its first solution; a later one stops at its first
        // solution with values not recorded yet.
        QVSLEnumeration stop = QVSL_CONTINUE;
        const bool filtered = i > 0;
        const int32_t produced =
            mDefs[i]->EvaluateProduction(ioProgram, ioStack, candidate.mFacts, candidate.mProductionCalls,
                                         candidate.mNewConcepts, [&]() -> QVSLEnumeration {
                                             return filter.Pass(filtered, stop, StopAtFirst);
                                         });
        total += produced;
        if (produced >= 1)
        {
            candidate.mValid = true;
            candidate.mPriority = mDefs[i]->GetDefinition()->GetPriority();
        }
        else
        {
            candidate.mPriority = -1.0;
        }
        candidate.mWeight = mDefs[i]->GetDefinition()->GetWeight();
    }

    // The stored facts only add to the count.
    if (mpTrivialDef)
    {
        const bool filtered = !mDefs.IsEmpty();
        QVSLEnumeration factStop = QVSL_CONTINUE;
        total += mpTrivialDef->Evaluate(ioStack, [&]() -> QVSLEnumeration {
            return filter.Pass(filtered, factStop, StopAtFirst);
        });
    }

    if (candidates.IsEmpty())
    {
        QVReportError("..\\QVSLUserRuleEntryPoint", __LINE__,
                      QVString("Production ") + mpRule->GetName().c_str() + "resulted in no valid productions");
        return total;
    }

    Apply(ioProgram, inSeed, candidates[ChooseProduction(random, candidates)]);
    return total;
}

void QVSLUserRuleEntryPoint::Apply(QVSLProgramInterface& ioProgram, int32_t inSeed,
                                   QVSLProductionCandidate& ioCandidate) const
{
    // Seeding a generator is the dearest step of a production: the concepts' generator is made
    // only when there are concepts to seed.
    std::optional<QVRandom> conceptRandom;
    if (!ioCandidate.mNewConcepts.IsEmpty())
        conceptRandom.emplace(inSeed, ioCandidate.mSeed);
    for (const QVSLAtom& atom : ioCandidate.mNewConcepts)
    {
        // One draw per element, concept or not, so the seeds do not depend on the atoms.
        const int32_t seed = conceptRandom->NextInt() % QVRandom::QV_DRAW_MAX + 1;
        if (atom.GetType() != QVSL_ATOM_CONCEPT)
            continue;
        QVSLTable* table = QVSLTable::TakeFromPool();
        const QVSLAtom tableAtom(table);
        table->SetAtom(QVSLAtom::MakeString("Seed"), QVSLAtom::MakeNumber(static_cast<double>(seed)));
        atom.GetConcept()->SetValue(tableAtom);
    }

    for (const QVSLFactChange& fact : ioCandidate.mFacts)
        ioProgram.DeferFactAddition(fact.mpEntryPoint, fact.mAtoms);

    for (int32_t j = 0; j < ioCandidate.mProductionCalls.GetCount(); ++j)
    {
        const QVSLFact& call = ioCandidate.mProductionCalls[j];
        int32_t parentSeed = 0;
        if (!call.mArguments.IsEmpty() && call.mArguments[0].GetType() == QVSL_ATOM_CONCEPT)
        {
            const QVSLAtom& value = call.mArguments[0].GetConcept()->GetValue();
            if (value.GetType() == QVSL_ATOM_TABLE)
                parentSeed = value.GetTable()->GetInt("Seed", 0);
        }
        QVRandom callRandom(parentSeed, j);
        ioProgram.QueueProductionCall(call.mpRule, call.mArguments, callRandom.NextInt());
    }
}

int32_t QVSLUserRuleEntryPoint::ChooseProduction(QVRandom& ioRandom,
                                                 const QVArray<QVSLProductionCandidate>& inCandidates)
{
    return ChooseProductionForDraw(ioRandom.NextInt(), inCandidates);
}

int32_t QVSLUserRuleEntryPoint::ChooseProductionForDraw(int32_t inDraw,
                                                        const QVArray<QVSLProductionCandidate>& inCandidates)
{
    // The comparisons are written so that a priority that is not a number behaves as the
    // engine always chose: it replaces the running maximum and is never eligible.
    double highest = 0.0;
    for (const QVSLProductionCandidate& candidate : inCandidates)
    {
        if (!(highest > candidate.mPriority))
            highest = candidate.mPriority;
    }
    double totalWeight = 0.0;
    for (const QVSLProductionCandidate& candidate : inCandidates)
    {
        if (candidate.mPriority >= highest)
            totalWeight += candidate.mWeight;
    }
    double x = static_cast<double>(inDraw) / 2147483647.0 * totalWeight;
    for (int32_t i = 0; i < inCandidates.GetCount(); ++i)
    {
        const QVSLProductionCandidate& candidate = inCandidates[i];
        if (!(candidate.mPriority >= highest))
            continue;
        if (x < candidate.mWeight)
            return i;
        x -= candidate.mWeight;
    }
    return 0;
}

QVSLRuleVariant QVSLUserRuleEntryPoint::GetKey() const
{
    return QVSLRuleVariant{mpRule, mVariant};
}

void QVSLUserRuleEntryPoint::ForEachFact(QVSLFactCallback inCallback)
{
    if (mpTrivialDef)
        mpTrivialDef->ForEachFact(inCallback);
}

bool QVSLUserRuleEntryPoint::AddFact(const QVArray<QVSLAtom>& inTuple)
{
    return mpTrivialDef ? mpTrivialDef->AddFact(inTuple) : false;
}

void QVSLUserRuleEntryPoint::RemoveFact(const QVArray<QVSLAtom>& inTuple)
{
    if (mpTrivialDef)
        mpTrivialDef->RemoveFact(inTuple);
}

void QVSLUserRuleEntryPoint::Print(std::ostream& ioStream) const
{
    ioStream << "Entry Point for " << mpRule->GetName().c_str() << "(";
    for (int32_t i = 0; i < mpRule->GetParameterCount(); ++i)
        ioStream << (i > 0 ? ", " : "") << (((mVariant >> i) & 1) != 0 ? "?" : "") << "arg" << i;
    ioStream << ")\n";
    for (int32_t i = 0; i < mDefs.GetCount(); ++i)
    {
        ioStream << "Variant " << i << "\n";
        mDefs[i]->Print(ioStream);
    }
}
