#pragma once

#include "rules/evaluation/stack/QVSLStackRef.h"
#include "runtime/containers/QVArray.h"
#include "runtime/core/QVEnum.h"

#include <cstdint>

// The names visible in one rule, process or production body while it compiles: the head's
// parameters, the body's constants (its own, the global atoms and property names it copied in,
// and the placeholder names of literals), its variables and temporaries, and the concepts a
// production makes. The position of a name in its list is the index of its stack reference, since
// the compiler appends every name exactly when it appends the matching entry to the definition.
class QVSLRuleScope
{
public:
    QVSLRuleScope();

    // True when no list holds the name.
    bool IsNameFree(QVEnum inName) const;
    // The reference of the name: parameters, then constants, variables and new concepts, each
    // list from its last entry back (a name present twice resolves to its later position).
    bool Resolve(QVEnum inName, QVSLStackRef& outReference) const;
    // The next temporary's name, "_var_" + the running counter of the body (from 0).
    QVEnum NewTemporaryName();

    void AddParameterName(QVEnum inName) { mParameterNames.Add(inName); }
    void AddLocalName(QVEnum inName) { mLocalNames.Add(inName); }
    void AddVariableName(QVEnum inName) { mVariableNames.Add(inName); }
    void AddNewConceptName(QVEnum inName) { mNewConceptNames.Add(inName); }

    const QVArray<QVEnum>& GetParameterNames() const { return mParameterNames; }
    const QVArray<QVEnum>& GetLocalNames() const { return mLocalNames; }
    const QVArray<QVEnum>& GetVariableNames() const { return mVariableNames; }
    const QVArray<QVEnum>& GetNewConceptNames() const { return mNewConceptNames; }

private:
    QVArray<QVEnum> mParameterNames;
    QVArray<QVEnum> mLocalNames;
    QVArray<QVEnum> mVariableNames;
    QVArray<QVEnum> mNewConceptNames;
    int32_t mTemporaryCounter = 0;
};
