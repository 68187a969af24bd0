#pragma once

#include "rules/values/QVSLAtom.h"
#include "runtime/containers/QVArray.h"

class QVSLProgramInterface;
class QVSLRule;
class QVSLRuleEntryPoint;

// A fact given by code, with the entry point of its rule's variant 0, which asserts it.
struct QVSLResolvedFact
{
    QVSLRuleEntryPoint* mpEntryPoint = nullptr;
    QVArray<QVSLAtom> mArguments;

    // Copies the atoms and asks the program for the entry point of (rule, 0), compiling it when
    // needed. Without one it reports "Could not find an entry point for rule" and keeps a null
    // entry point.
    QVSLResolvedFact(QVSLProgramInterface& ioProgram, QVSLRule* inRule, const QVArray<QVSLAtom>& inAtoms);
};
