/*
 * Names and atoms sit in two parallel arrays, so the index found in one reads the other; searches
 * are linear.
 */
#include "rules/program/QVSLGlobalScope.h"

#include "runtime/core/QVErrorReporter.h"

QVSLGlobalScope::QVSLGlobalScope() : mAtomNames(1), mAtoms(1), mProperties(1) {}

bool QVSLGlobalScope::FindAtom(QVEnum inName, QVSLAtom& outAtom) const
{
    const int32_t index = mAtomNames.Find(inName);
    if (index < 0)
        return false;
    outAtom = mAtoms[index];
    return true;
}

void QVSLGlobalScope::AddAtom(QVEnum inName, const QVSLAtom& inAtom)
{
    // Returning before either Add keeps the two arrays equally long.
    if (mAtomNames.Contains(inName))
    {
        QVReportError("Concept already defined", "..\\QVSLGlobalScope", 40);
        return;
    }
    mAtomNames.Add(inName);
    mAtoms.Add(inAtom);
}

bool QVSLGlobalScope::FindProperty(QVEnum inName, QVSLAtom& outAtom) const
{
    for (const QVSLAtom& property : mProperties)
    {
        // The type test comes first, so GetString is asked of string atoms only.
        if (property.GetType() == QVSL_ATOM_STRING && property.GetString() == inName)
        {
            outAtom = property;
            return true;
        }
    }
    return false;
}

void QVSLGlobalScope::AddProperty(QVEnum inName)
{
    // Adds without a duplicate check; FindProperty answers the first match.
    mProperties.Add(QVSLAtom::MakeString(inName));
}
