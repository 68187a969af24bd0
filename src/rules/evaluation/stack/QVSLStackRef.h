#pragma once

#include <cstdint>

// The kinds of a definition's stack reference; the index counts within the kind's own list.
enum QVSLStackRefKind : int32_t
{
    QVSL_REF_PARAMETER = 0,   // a parameter of the rule
    QVSL_REF_LOCAL = 1,       // a constant atom of the body (mLocalAtoms)
    QVSL_REF_NEW_CONCEPT = 2, // a concept the production creates (mNewConceptNames)
    QVSL_REF_VARIABLE = 3,    // a variable or temporary of the body (mVariableNames)
};

// An operand of a statement, fact or production call as the compiler writes it: which list
// and which position. QVSLUserRuleDef::GetAbsoluteIndex turns it into a stack index.
struct QVSLStackRef
{
    int32_t mKind = QVSL_REF_PARAMETER;
    int32_t mIndex = 0;

    friend bool operator==(const QVSLStackRef& a, const QVSLStackRef& b)
    {
        return a.mKind == b.mKind && a.mIndex == b.mIndex;
    }
};
