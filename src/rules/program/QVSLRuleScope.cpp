/*
 * Turns names in a rule body into stack references by searching four lists, where the position in
 * a list becomes the index. Adding does not check for duplicates, so a caller that needs unique
 * names asks IsNameFree first.
 */
#include "rules/program/QVSLRuleScope.h"

#include "runtime/text/QVString.h"

namespace
{
// The last position of the name in the list; -1 when absent.
int32_t FindLast(const QVArray<QVEnum>& inNames, QVEnum inName)
{
    for (int32_t i = inNames.GetCount() - 1; i >= 0; --i)
    {
        if (inNames[i] == inName)
            return i;
    }
    return -1;
}
} // namespace

QVSLRuleScope::QVSLRuleScope() : mParameterNames(1), mLocalNames(1), mVariableNames(1), mNewConceptNames(1) {}

bool QVSLRuleScope::IsNameFree(QVEnum inName) const
{
    return !mParameterNames.Contains(inName) && !mLocalNames.Contains(inName) && !mVariableNames.Contains(inName) &&
           !mNewConceptNames.Contains(inName);
}

bool QVSLRuleScope::Resolve(QVEnum inName, QVSLStackRef& outReference) const
{
    const struct
    {
        const QVArray<QVEnum>* mpNames;
        int32_t mKind;
    } lists[] = {
        {&mParameterNames, QVSL_REF_PARAMETER},
        {&mLocalNames, QVSL_REF_LOCAL},
        {&mVariableNames, QVSL_REF_VARIABLE},
        {&mNewConceptNames, QVSL_REF_NEW_CONCEPT},
    };
    // The first list with a match wins, so a parameter hides a variable of the same name. In a
    // list a, b, a the name a gives index 2. When nothing matches, outReference is left unchanged.
    for (const auto& list : lists)
    {
        const int32_t index = FindLast(*list.mpNames, inName);
        if (index >= 0)
        {
            outReference = QVSLStackRef{list.mKind, index};
            return true;
        }
    }
    return false;
}

// Only makes the name; the caller adds it to a list.
QVEnum QVSLRuleScope::NewTemporaryName()
{
    const QVString name = QVString("_var_") + mTemporaryCounter;
    ++mTemporaryCounter;
    return QVEnum(name.c_str());
}
