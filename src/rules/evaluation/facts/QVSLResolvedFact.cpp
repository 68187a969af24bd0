/*
 * Pairs a copy of the atoms with the entry point that will assert them.
 */
#include "rules/evaluation/facts/QVSLResolvedFact.h"

#include "rules/evaluation/calls/QVSLProgramInterface.h"
#include "runtime/core/QVErrorReporter.h"

QVSLResolvedFact::QVSLResolvedFact(QVSLProgramInterface& ioProgram, QVSLRule* inRule, const QVArray<QVSLAtom>& inAtoms)
    : mArguments(inAtoms)
{
    // A null rule skips the lookup and ends in the same report as a failed one.
    if (inRule)
        mpEntryPoint = ioProgram.GetEntryPoint(QVSLRuleVariant{inRule, 0});
    if (!mpEntryPoint)
        QVReportError("Could not find an entry point for rule", "..\\QVSLResolvedFact", __LINE__);
}
