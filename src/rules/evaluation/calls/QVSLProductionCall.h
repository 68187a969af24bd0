#pragma once

#include "rules/values/QVSLAtom.h"
#include "runtime/containers/QVArray.h"

#include <cstdint>

class QVSLRule;

// A production waiting to run: the rule, its bound arguments and the seed it runs with.
struct QVSLProductionCall
{
    QVSLRule* mpRule = nullptr;
    QVArray<QVSLAtom> mAtoms;
    int32_t mSeed = 0;
};
