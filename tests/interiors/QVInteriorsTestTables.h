#pragma once

#include "rules/values/QVSLAtom.h"
#include "rules/values/QVSLTable.h"
#include "runtime/containers/QVSmartReference.h"

#include <initializer_list>
#include <utility>

// Rule tables for the interiors' tests, written as the rule files' literals would give them:
// Table({{"Radius", Num(2)}, {"SizeRangeX", List({2, 3})}}).
inline QVSLAtom Num(double inValue)
{
    return QVSLAtom::MakeNumber(inValue);
}

inline QVSLAtom Str(const char* inText)
{
    return QVSLAtom::MakeString(inText);
}

inline QVSLAtom Table(std::initializer_list<std::pair<const char*, QVSLAtom>> inPairs)
{
    QVSmartReference<QVSLTable> table(QVSLTable::TakeFromPool());
    for (const auto& [key, value] : inPairs)
        table->SetAtom(QVSLAtom::MakeString(key), value);
    return QVSLAtom(table.Get());
}

// A list: the values under the numbers 0, 1, 2 ...
inline QVSLAtom List(std::initializer_list<QVSLAtom> inValues)
{
    QVSmartReference<QVSLTable> table(QVSLTable::TakeFromPool());
    int index = 0;
    for (const QVSLAtom& value : inValues)
        table->SetAtom(QVSLAtom::MakeNumber(index++), value);
    return QVSLAtom(table.Get());
}

inline QVSLAtom List(std::initializer_list<double> inValues)
{
    QVSmartReference<QVSLTable> table(QVSLTable::TakeFromPool());
    int index = 0;
    for (const double value : inValues)
        table->SetAtom(QVSLAtom::MakeNumber(index++), QVSLAtom::MakeNumber(value));
    return QVSLAtom(table.Get());
}
