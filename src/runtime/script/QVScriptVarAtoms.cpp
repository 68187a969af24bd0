// QVScriptVar as a table of rule atoms: the operations that it shares with the native rule
// table, on top of the conversions that the rule language installs.
#include "runtime/script/QVScriptVar.h"

#include "rules/values/QVSLAtom.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/core/QVMutex.h"

namespace
{
QVMutex sConversionsLock;
QVScriptVar::AtomConversions sConversions;

QVSLAtom MakeAtom(const QVScriptVar::AtomConversions& inConversions, const QVScriptVar& inValue)
{
    if (!inConversions.mpMakeAtom)
    {
        QV_REPORT_ERROR("No conversion of script values to rule atoms is installed");
        return QVSLAtom();
    }
    return inConversions.mpMakeAtom(inValue);
}

// The script key that an atom key names: a string atom gives its text, a number atom its
// number; any other kind names no field.
QVScriptVar MakeKey(const QVScriptVar::AtomConversions& inConversions, const QVSLAtom& inKey,
                    const QVScriptVar& inTable)
{
    if (inKey.GetType() != QVSL_ATOM_STRING && inKey.GetType() != QVSL_ATOM_NUMBER)
        return QVScriptVar();
    if (!inConversions.mpMakeScriptVar)
    {
        QV_REPORT_ERROR("No conversion of rule atoms to script values is installed");
        return QVScriptVar();
    }
    return inConversions.mpMakeScriptVar(inKey, inTable);
}
} // namespace

void QVScriptVar::SetAtomConversions(const AtomConversions& inConversions)
{
    QVScopedLock lock(sConversionsLock);
    sConversions = inConversions;
}

QVScriptVar::AtomConversions QVScriptVar::GetAtomConversions()
{
    QVScopedLock lock(sConversionsLock);
    return sConversions;
}

QVSLAtom QVScriptVar::GetAtom(const QVSLAtom& inKey) const
{
    if (!IsTable())
        return QVSLAtom();
    const AtomConversions conversions = GetAtomConversions();
    const QVScriptVar key = MakeKey(conversions, inKey, *this);
    if (key.IsEmpty())
        return QVSLAtom();
    return MakeAtom(conversions, GetTableValue(key));
}

void QVScriptVar::SetAtom(const QVSLAtom& inKey, const QVSLAtom& inValue)
{
    const AtomConversions conversions = GetAtomConversions();
    const QVScriptVar key = MakeKey(conversions, inKey, *this);
    if (key.IsEmpty())
        return;
    SetTableValue(key, conversions.mpMakeScriptVar(inValue, *this));
}

int32_t QVScriptVar::Remove(const QVSLAtom&)
{
    return 0;
}

void QVScriptVar::ForEach(const Callback& inCallback) const
{
    const AtomConversions conversions = GetAtomConversions();
    ForEachPair([&](const QVScriptVar& inKey, const QVScriptVar& inValue) {
        inCallback(MakeAtom(conversions, inKey), MakeAtom(conversions, inValue));
    });
}

void QVScriptVar::ForEachSorted(const Callback& inCallback) const
{
    const AtomConversions conversions = GetAtomConversions();
    ForEachPairSorted([&](const QVScriptVar& inKey, const QVScriptVar& inValue) {
        inCallback(MakeAtom(conversions, inKey), MakeAtom(conversions, inValue));
    });
}
