#pragma once

#include "rules/values/QVSLAtom.h"
#include "rules/values/QVSLTable.h"

#include <cstdint>

// Reads of generation parameters out of rule tables: a missing key, or one of another kind,
// gives the default. Two-number keys ("SizeRangeX": {low, high}) are tables whose elements 0
// and 1 default separately.

// The atom under a string key (nil when absent or without a table).
inline QVSLAtom QVRuleAtom(const QVSLTable* inTable, const char* inKey)
{
    return inTable ? inTable->GetAtom(QVSLAtom::MakeString(inKey)) : QVSLAtom();
}

// The table under a string key; null when the key holds no table.
inline QVSLTable* QVRuleSubTable(const QVSLTable* inTable, const char* inKey)
{
    const QVSLAtom atom = QVRuleAtom(inTable, inKey);
    return atom.GetType() == QVSL_ATOM_TABLE ? atom.GetTable() : nullptr;
}

// The number at integer key inIndex of a list table.
inline float QVRuleElement(const QVSLTable* inTable, int32_t inIndex, float inDefault)
{
    if (!inTable)
        return inDefault;
    const QVSLAtom atom = inTable->GetAtom(QVSLAtom::MakeNumber(inIndex));
    return atom.IsNumeric() ? static_cast<float>(atom.GetRawNumber()) : inDefault;
}

// The number under a string key.
inline float QVRuleFloat(const QVSLTable* inTable, const char* inKey, float inDefault)
{
    const QVSLAtom atom = QVRuleAtom(inTable, inKey);
    return atom.IsNumeric() ? static_cast<float>(atom.GetRawNumber()) : inDefault;
}

// The name under a string key.
inline QVEnum QVRuleName(const QVSLTable* inTable, const char* inKey)
{
    const QVSLAtom atom = QVRuleAtom(inTable, inKey);
    return atom.GetType() == QVSL_ATOM_STRING ? atom.GetString() : QVEnum();
}
